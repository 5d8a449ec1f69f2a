// Feeds arbitrary bytes to the recent-files list as its store file and checks the list
// it reads: at most maxFiles entries, none empty, none repeated, none holding a line
// break, a menu text for each; adding one of them puts it first without a second copy;
// and what the list saves reads back as the same list.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/RecentFiles.h"

namespace {

std::string folder;

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "recent files: %s\n", what);
  std::abort();
}

void checkList(const RecentFiles& recent) {
  const std::vector<std::string>& files = recent.files();
  check(static_cast<int>(files.size()) <= RecentFiles::maxFiles, "more entries than the list keeps");
  for (std::size_t i = 0; i < files.size(); ++i) {
    check(!files[i].empty(), "an empty entry");
    check(files[i].find('\n') == std::string::npos, "an entry with a line break");
    check(std::count(files.begin(), files.end(), files[i]) == 1, "an entry twice");
    check(!recent.menuText(static_cast<int>(i)).empty(), "an entry without menu text");
  }
  check(recent.menuText(static_cast<int>(files.size())).empty(), "menu text past the end");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every input writes and renames files: in memory when the system offers a folder there.
  std::error_code error;
  const char* top = std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "/tmp";
  folder = std::string(top) + "/scenolux-fuzz-recentfiles-" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string store = folder + "/recent";
  if (FILE* file = std::fopen(store.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    return 0;
  }
  RecentFiles recent(store);
  recent.load();
  checkList(recent);

  // Saved and read again: the same list.
  std::vector<std::string> before = recent.files();
  check(recent.save(), "the list could not be saved");
  RecentFiles again(store);
  again.load();
  check(again.files() == before, "the saved list reads back different");

  // The last entry added again comes first, once.
  if (!before.empty()) {
    std::string last = before.back();
    recent.add(last);
    checkList(recent);
    check(recent.files().front() == last, "an added entry is not first");
    check(recent.files().size() == before.size(), "adding a listed entry changed the count");
  }
  // A name made of the input's first bytes, added to a full or partly full list.
  std::string name(reinterpret_cast<const char*>(data), std::min<size_t>(size, 64));
  recent.add(name);
  checkList(recent);
  return 0;
}
