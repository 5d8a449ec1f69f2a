#include "platform/LargePages.h"

#include <gnu/libc-version.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

namespace {

constexpr const char* tunable = "glibc.malloc.hugetlb";

// True when transparent huge pages are given out on request only ("[madvise]").
bool hugePagesOnRequest() {
  std::FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
  if (!file) return false;
  char line[128] = {};
  bool onRequest = std::fgets(line, sizeof line, file) && std::strstr(line, "[madvise]");
  std::fclose(file);
  return onRequest;
}

// The allocator knows the tunable from version 2.35 on.
bool allocatorKnowsTunable() {
  int major = 0, minor = 0;
  if (std::sscanf(gnu_get_libc_version(), "%d.%d", &major, &minor) != 2) return false;
  return major > 2 || (major == 2 && minor >= 35);
}

}  // namespace

std::string tunablesWithLargePages(const char* current) {
  std::string value = current ? current : "";
  // The list is name=value pairs separated by colons.
  for (std::size_t start = 0; start <= value.size();) {
    std::size_t end = value.find(':', start);
    if (end == std::string::npos) end = value.size();
    std::string_view pair(value.data() + start, end - start);
    if (pair.substr(0, pair.find('=')) == tunable) return {};
    start = end + 1;
  }
  if (!value.empty() && value.back() != ':') value += ':';
  value += tunable;
  value += "=1";
  return value;
}

void restartWithLargePages(char** argv) {
  std::string value = tunablesWithLargePages(std::getenv("GLIBC_TUNABLES"));
  if (value.empty() || !argv || !argv[0] || !allocatorKnowsTunable() || !hugePagesOnRequest()) return;
  if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0) return;
  execv("/proc/self/exe", argv);
  // Not restarted (no /proc, say): the setting stays, so that nothing tries again.
}

}  // namespace platform
