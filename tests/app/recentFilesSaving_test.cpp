// The recent-files list is written whole or not at all: a list that cannot be saved
// leaves the one before it and nothing beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/RecentFiles.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

TEST(RecentFilesSaving, AListThatCannotBeSavedLeavesTheOldOneAndNothingBesideIt) {
  testsupport::TempDir dir;
  // A folder where the list should be.
  fs::create_directories(dir.file("folder/recent"));
  RecentFiles blocked(dir.file("folder/recent"));
  blocked.add("/scenes/a.vsc");
  EXPECT_FALSE(blocked.save());
  EXPECT_EQ(testsupport::namesIn(dir.file("folder")), std::vector<std::string>{"recent"});

  // A write that fails half-way (here beyond the largest file allowed, as on a full disk).
  std::string store = dir.write("config/recent", "/scenes/old.vsc\n");
  RecentFiles recent(store);
  for (int i = 0; i < 8; ++i) recent.add("/scenes/" + std::string(200, static_cast<char>('a' + i)) + ".vsc");
  bool saved;
  {
    testsupport::fileSizeLimit limit(512);
    saved = recent.save();
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(testsupport::readFile(store), "/scenes/old.vsc\n");
  EXPECT_EQ(testsupport::namesIn(dir.file("config")), std::vector<std::string>{"recent"});
  ASSERT_TRUE(recent.save());
  RecentFiles again(store);
  again.load();
  EXPECT_EQ(again.files(), recent.files());
}
