// Files written beside their name and put in its place only when whole: what is on the
// disk before is never lost to a failed, refused or killed write.
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace fs = std::filesystem;
using platform::AtomicFile;

namespace {

int temporariesIn(const std::string& folder) {
  int count = 0;
  for (const std::string& name : testsupport::namesIn(folder)) count += AtomicFile::isTemporaryName(name);
  return count;
}

bool writeWhole(AtomicFile& file, const std::string& text) { return file.write(text.data(), text.size()); }

// A file system of 64 KiB of its own, where a larger write runs out of space. Mounting
// needs the right to; without it the test that needs one is skipped.
class smallDisk {
 public:
  explicit smallDisk(const std::string& folder) : at(folder) {
    mounted = mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~smallDisk() {
    if (mounted) umount2(at.c_str(), MNT_DETACH);
  }
  smallDisk(const smallDisk&) = delete;
  smallDisk& operator=(const smallDisk&) = delete;
  bool ready() const { return mounted; }

 private:
  std::string at;
  bool mounted = false;
};

}  // namespace

TEST(AtomicFile, TheOldFileStaysUntilTheNewOneIsWholeAndNoTemporaryIsLeft) {
  testsupport::TempDir dir;
  std::string name = dir.write("picture.bmp", "old picture");
  {
    AtomicFile file;
    ASSERT_TRUE(file.create(name)) << file.reason();
    ASSERT_TRUE(writeWhole(file, "new picture"));
    EXPECT_EQ(testsupport::readFile(name), "old picture");  // while it is written
    EXPECT_EQ(fs::path(file.temporaryName()).parent_path(), fs::path(dir.path()));
    EXPECT_TRUE(AtomicFile::isTemporaryName(file.temporaryName()));
    ASSERT_TRUE(file.commit()) << file.reason();
  }
  EXPECT_EQ(testsupport::readFile(name), "new picture");
  EXPECT_EQ(testsupport::namesIn(dir.path()), std::vector<std::string>{"picture.bmp"});

  // Dropped, by discard() or by going without a commit: the old file as it was.
  {
    AtomicFile dropped;
    ASSERT_TRUE(dropped.create(name));
    ASSERT_TRUE(writeWhole(dropped, "half"));
    dropped.discard();
    AtomicFile forgotten;
    ASSERT_TRUE(forgotten.create(name));
    ASSERT_TRUE(writeWhole(forgotten, "half"));
  }
  EXPECT_EQ(testsupport::readFile(name), "new picture");
  EXPECT_EQ(testsupport::namesIn(dir.path()), std::vector<std::string>{"picture.bmp"});
}

// A write that fails, on a full disk or beyond the largest file allowed, leaves the old
// file whole and nothing beside it; the reason is the system's.
TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  testsupport::TempDir dir;
  const std::string big(200 * 1024, 'x');

  {
    fs::create_directories(dir.file("small"));
    smallDisk disk(dir.file("small"));
    if (disk.ready()) {
      std::string name = dir.file("small/video.avi");
      int fd = open(name.c_str(), O_WRONLY | O_CREAT, 0644);
      ASSERT_EQ(write(fd, "old video", 9), 9);
      close(fd);
      AtomicFile file;
      ASSERT_TRUE(file.create(name)) << file.reason();
      bool written = writeWhole(file, big) && file.commit();
      EXPECT_FALSE(written);
      EXPECT_EQ(file.reason(), "No space left on device");
      file.discard();
      EXPECT_EQ(testsupport::readFile(name), "old video");
      EXPECT_EQ(testsupport::namesIn(dir.file("small")), std::vector<std::string>{"video.avi"});
    } else {
      std::printf("No file system of our own could be mounted: the full disk is not tried\n");
    }
  }

  std::string name = dir.write("list", "old list");
  {
    testsupport::fileSizeLimit limit(4096);
    AtomicFile file;
    ASSERT_TRUE(file.create(name)) << file.reason();
    EXPECT_FALSE(writeWhole(file, big));
    EXPECT_EQ(file.error(), EFBIG);
    EXPECT_EQ(file.reason(), "File too large");
  }
  EXPECT_EQ(testsupport::readFile(name), "old list");
  EXPECT_EQ(testsupport::namesIn(dir.path()), (std::vector<std::string>{"list", "small"}));
}

// The rename replaces the name: a symbolic link of that name is replaced by the file and a
// hard link to a file elsewhere stops being one; what either led to is untouched.
TEST(AtomicFile, ALinkOfTheNameIsReplacedNotWrittenThrough) {
  testsupport::TempDir dir;
  std::string victim = dir.write("elsewhere/victim.txt", "keep me");
  fs::create_directories(dir.file("out"));
  fs::create_symlink(victim, dir.file("out/soft.png"));
  fs::create_hard_link(victim, dir.file("out/hard.png"));
  for (const char* name : {"out/soft.png", "out/hard.png"}) {
    AtomicFile file;
    ASSERT_TRUE(file.create(dir.file(name))) << name << ": " << file.reason();
    ASSERT_TRUE(writeWhole(file, "picture"));
    ASSERT_TRUE(file.commit()) << file.reason();
    EXPECT_FALSE(fs::is_symlink(dir.file(name))) << name;
    EXPECT_EQ(testsupport::readFile(dir.file(name)), "picture") << name;
    EXPECT_EQ(testsupport::readFile(victim), "keep me") << name;
  }
  EXPECT_EQ(fs::hard_link_count(victim), 1u);
}

// Only a file gives up its name: a folder, a pipe or a device is refused at once (and a
// pipe is never opened, so nothing waits for a reader).
TEST(AtomicFile, WhatIsNotAFileIsNotReplaced) {
  testsupport::TempDir dir;
  fs::create_directories(dir.file("folder.png"));
  ASSERT_EQ(mkfifo(dir.file("pipe.png").c_str(), 0644), 0);
  struct refused {
    std::string name;
    std::string reason;
  } cases[] = {
      {dir.file("folder.png"), "Is a directory"},
      {dir.path() + "/", "Is a directory"},
      {dir.file("pipe.png"), "is not a regular file"},
      {"/dev/null", "is not a regular file"},
      {dir.file("missing/x.png"), "No such file or directory"},
  };
  for (const refused& c : cases) {
    AtomicFile file;
    EXPECT_FALSE(file.create(c.name)) << c.name;
    EXPECT_EQ(file.reason(), c.reason) << c.name;
  }
  EXPECT_TRUE(fs::is_fifo(dir.file("pipe.png")));
  EXPECT_EQ(temporariesIn(dir.path()), 0);
}

TEST(AtomicFile, AReplacedFileKeepsItsPermissions) {
  testsupport::TempDir dir;
  std::string name = dir.write("private.tga", "old");
  ASSERT_EQ(chmod(name.c_str(), 0640), 0);
  AtomicFile file;
  ASSERT_TRUE(file.create(name));
  ASSERT_TRUE(file.commit());
  struct stat info;
  ASSERT_EQ(stat(name.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A run that ends on a signal or through exit() takes its temporaries with it; one killed
// outright leaves them, and the next write into that folder removes them, but not those
// of a run still going.
TEST(AtomicFile, TemporariesOfRunsThatEndedAreRemoved) {
  testsupport::TempDir dir;
  std::string name = dir.write("video.avi", "old video");
  enum class ending { terminated, interrupted, exited, killed };
  for (ending end : {ending::terminated, ending::interrupted, ending::exited, ending::killed}) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      AtomicFile file;
      bool made = file.create(name) && writeWhole(file, "half a video");
      if (write(ready[1], made ? "y" : "n", 1) != 1 || !made) _exit(3);
      if (end == ending::exited) std::exit(1);
      for (;;) pause();
    }
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    ASSERT_EQ(answer, 'y');
    if (end != ending::exited) {  // (the one that exits may be gone already)
      EXPECT_EQ(temporariesIn(dir.path()), 1);
    }
    int signalNumber = end == ending::terminated ? SIGTERM : end == ending::interrupted ? SIGINT : SIGKILL;
    if (end != ending::exited) kill(child, signalNumber);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (end == ending::exited) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber);  // ended as the signal ends it
    }
    EXPECT_EQ(temporariesIn(dir.path()), end == ending::killed ? 1 : 0) << static_cast<int>(end);
    EXPECT_EQ(testsupport::readFile(name), "old video");
  }

  // The temporary of a run still going (this one's parent stands for it) stays.
  std::string going = dir.file(".scenolux-part-" + std::to_string(getppid()) + "-abc123.video.avi");
  dir.write(fs::path(going).filename().string(), "still being written");
  AtomicFile next;
  ASSERT_TRUE(next.create(name));
  EXPECT_EQ(temporariesIn(dir.path()), 2);  // the parent's and this one's own
  ASSERT_TRUE(next.commit());
  EXPECT_EQ(testsupport::namesIn(dir.path()),
            (std::vector<std::string>{fs::path(going).filename().string(), "video.avi"}));
}

TEST(AtomicFile, TemporariesAreKnownByTheirWholeName) {
  const std::pair<const char*, bool> names[] = {
      {".scenolux-part-123-abc123.x.png", true},  {"/some/folder/.scenolux-part-9-zz0099.video.avi", true},
      {".scenolux-part-123-abc12.x.png", false},   // five letters
      {".scenolux-part-123-ABC123.x.png", false},  // not ours
      {".scenolux-part--abc123.x.png", false},     // no process
      {".scenolux-part-0-abc123.x.png", false},   {"scenolux-part-123-abc123.x.png", false},
      {".scenolux-part-123-abc123", false},       {"picture.png", false},
  };
  for (const auto& [name, ours] : names) EXPECT_EQ(AtomicFile::isTemporaryName(name), ours) << name;
}
