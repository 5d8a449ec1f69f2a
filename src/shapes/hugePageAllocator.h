#pragma once

#include <cstddef>
#include <new>

// Memory for the large arrays of a mesh. Blocks of several megabytes are aligned to and
// advised for the system's huge pages: filling a million-triangle mesh then costs a few
// hundred page faults instead of tens of thousands. Small blocks come from operator new.
void* allocateLargeBlock(std::size_t bytes);
void freeLargeBlock(void* block, std::size_t bytes);

template <class T>
struct hugePageAllocator {
  using value_type = T;

  hugePageAllocator() = default;
  template <class U>
  hugePageAllocator(const hugePageAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(allocateLargeBlock(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) { freeLargeBlock(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const hugePageAllocator<U>&) const {
    return true;
  }
};
