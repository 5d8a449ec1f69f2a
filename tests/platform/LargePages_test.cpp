#include "platform/LargePages.h"

#include <gtest/gtest.h>

TEST(LargePages, AddsTheRequestOnceAndKeepsOtherTunables) {
  struct Case {
    const char* current;
    const char* expected;  // "" : nothing to add
  } cases[] = {
      {nullptr, "glibc.malloc.hugetlb=1"},
      {"", "glibc.malloc.hugetlb=1"},
      {"glibc.malloc.check=3", "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
      {"glibc.malloc.check=3:", "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
      // The user's own choice, whatever it is, stands; so does our earlier one.
      {"glibc.malloc.hugetlb=0", ""},
      {"glibc.malloc.check=3:glibc.malloc.hugetlb=2", ""},
      {"glibc.malloc.hugetlb", ""},
      // A longer name that merely starts alike is another tunable.
      {"glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::tunablesWithLargePages(c.current), c.expected) << (c.current ? c.current : "(unset)");
}
