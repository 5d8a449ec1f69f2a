/*
 * Serves big requests from aligned_alloc and the others from operator new; freeing picks the
 * matching release from the size alone, so it must be given the byte count that was allocated.
 */
#include "shapes/hugePageAllocator.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;
constexpr std::size_t largeBlock = 2 * hugePage;  // smaller blocks are not worth rounding up

// Whole pages, so 5 MiB becomes 6 MiB.
std::size_t roundedUp(std::size_t bytes) { return (bytes + hugePage - 1) / hugePage * hugePage; }

}  // namespace

void* allocateLargeBlock(std::size_t bytes) {
  // The upper limit keeps the addition in roundedUp from wrapping.
  if (bytes >= largeBlock && bytes < static_cast<std::size_t>(-1) - hugePage) {
    std::size_t size = roundedUp(bytes);
    if (void* block = std::aligned_alloc(hugePage, size)) {
      madvise(block, size, MADV_HUGEPAGE);  // only advice: without huge pages it is plain memory
      return block;
    }
    throw std::bad_alloc();
  }
  return ::operator new(bytes);
}

void freeLargeBlock(void* block, std::size_t bytes) {
  if (!block) return;
  if (bytes >= largeBlock && bytes < static_cast<std::size_t>(-1) - hugePage) {
    std::free(block);
    return;
  }
  ::operator delete(block);
}
