// Where the program finds its button pictures: next to the executable (the build tree),
// in the data folder of an installation beside it, or in the current directory.
#include "app/resourceFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// prefix/bin/ holds the program; the pictures go where each case puts them.
class ResourceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(bin());
    fs::create_directories(data());
  }
  std::string bin() const { return prefix.path() + "/bin/"; }
  std::string data() const { return bin() + dataFolderFromProgram; }
  // path lies inside the prefix.
  void touch(const std::string& path) const { prefix.write(path.substr(prefix.path().size() + 1), "BM"); }

  testsupport::TempDir prefix;
};

TEST_F(ResourceFiles, TheInstalledDataFolderLiesBesideTheProgramFolder) {
  EXPECT_EQ(fs::weakly_canonical(data()), fs::weakly_canonical(prefix.path() + "/share/scenolux/"));
}

TEST_F(ResourceFiles, ACopyNextToTheProgramComesFirst) {
  touch(bin() + "Play.bmp");
  touch(data() + "Play.bmp");
  EXPECT_EQ(resourcePathFrom(bin(), "Play.bmp"), bin() + "Play.bmp");
}

TEST_F(ResourceFiles, AnInstallationFindsItsDataFolder) {
  touch(data() + "Pause.bmp");
  EXPECT_EQ(resourcePathFrom(bin(), "Pause.bmp"), data() + "Pause.bmp");
}

TEST_F(ResourceFiles, OtherwiseTheNameIsLeftForTheCurrentDirectory) {
  fs::create_directories(data() + "scenolux.bmp");  // a folder is not the picture
  EXPECT_EQ(resourcePathFrom(bin(), "scenolux.bmp"), "scenolux.bmp");
  EXPECT_EQ(resourcePathFrom("", "scenolux.bmp"), "scenolux.bmp");
}

}  // namespace
