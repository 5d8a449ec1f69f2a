#pragma once

#include <string>

// Big meshes and the OpenGL driver's copies of them fill hundreds of megabytes at once.
// In 4 KiB pages every first touch is a page fault, which is dear (on virtual machines
// very dear); in transparent huge pages it is one fault per 2 MiB.

namespace platform {

// Where the kernel hands out huge pages only on request and the C library's allocator
// can make that request (the tunable glibc.malloc.hugetlb, read only when a process
// starts), starts the program again with the tunable added to GLIBC_TUNABLES. Returns
// only when nothing is to be gained (already set, by us or the user; huge pages always
// or never on; an older C library) or the restart failed; the program then goes on as is.
void restartWithLargePages(char** argv);

// GLIBC_TUNABLES with the huge-page request added to `current` (null: unset), keeping
// what is there; empty when `current` already says something about it.
std::string tunablesWithLargePages(const char* current);

}  // namespace platform
