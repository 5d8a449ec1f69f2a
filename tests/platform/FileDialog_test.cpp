/*
 * Drives a blocking file dialog the way a user would: showFileDialog() holds the test's thread
 * while a second thread waits for the window by its title, then moves the pointer and sends keys.
 * Tests that show a window first take a lock for the display, and those that expect the current
 * directory to move put it back on leaving. The last test presets an answer instead, so it needs
 * neither the typing thread nor the lock.
 */
#include "platform/FileDialog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <thread>

#include "platform/MessageBox.h"
#include "platform/testing/DialogAnswers.h"
#include "platform/testing/TestInput.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

FileDialogOptions saveImageOptions() {
  FileDialogOptions options;
  options.save = true;
  options.title = "Save As";
  options.filters = {{"BMP - Windows Bitmap", "*.bmp"},
                     {"JPG - JPEG Compressed Image", "*.jpg;*.jpeg"},
                     {"PNG - Portable Network Graphics Image", "*.png"},
                     {"TGA - Targa Bitmap", "*.tga"},
                     {"All Files", "*.*"}};
  options.initialFilter = 1;
  return options;
}

// Tests that show windows and type take turns on a display (see tests/toolkit).
class DisplayTurn {
 public:
  // The lock file carries the display's name, so DISPLAY=:1 gives /tmp/scenolux-display:1.lock and
  // runs on other displays do not wait. flock() blocks until the holder lets go; if the file
  // cannot be opened, the test goes on without a turn.
  DisplayTurn() {
    const char* display = std::getenv("DISPLAY");
    std::string name = "/tmp/scenolux-display" + std::string(display ? display : "") + ".lock";
    fd = open(name.c_str(), O_RDWR | O_CREAT, 0666);
    if (fd >= 0) flock(fd, LOCK_EX);
  }
  ~DisplayTurn() {
    if (fd >= 0) close(fd);
  }

 private:
  int fd = -1;
};

// The directory is read when the object is made, so make it before anything moves.
struct KeepDirectory {
  std::filesystem::path saved = std::filesystem::current_path();
  ~KeepDirectory() { std::filesystem::current_path(saved); }
};

TEST(FileDialog, TypingANameInTheSaveDialogChoosesItAndMovesToItsFolder) {
  ASSERT_TRUE(displayAvailable()) << "needs an X display";
  ASSERT_TRUE(testInputAvailable());
  DisplayTurn turn;
  KeepDirectory keep;
  testsupport::TempDir dir;
  // Links are resolved here because the dialog starts from the current directory, which the system
  // reports resolved.
  std::string wanted = std::filesystem::canonical(dir.path()).string() + "/pic";
  // The dialog opens in the current directory, with the name field ready for typing.
  std::filesystem::current_path(dir.path());
  std::thread typist([] {
    // A busy machine (or a sanitizer build) may take seconds to show the dialog.
    testWaitForWindow("Save As", 120000);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Without a window manager keys go to the window under the pointer: the dialog, in
    // the screen's corner.
    testMovePointer(300, 300);
    testType("pic");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    testKey("Return", true);
    testKey("Return", false);
  });
  FileDialogResult result;
  bool chosen = showFileDialog(saveImageOptions(), result);
  // Joined before the first ASSERT: a failed one returns from the test, and destroying a thread
  // that is still joinable ends the program.
  typist.join();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(result.path, wanted);
  EXPECT_EQ(result.name, "pic");
  EXPECT_EQ(result.filterIndex, 1);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.path()));
}

TEST(FileDialog, EscapeCancels) {
  ASSERT_TRUE(displayAvailable());
  DisplayTurn turn;
  std::thread typist([] {
    testWaitForWindow("Select a file to render", 120000);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    testMovePointer(300, 300);
    testKey("Escape", true);
    testKey("Escape", false);
  });
  FileDialogOptions options;
  options.title = "Select a file to render";
  options.filters = {{"Render files (*.vsc)", "*.vsc"}};
  FileDialogResult result;
  EXPECT_FALSE(showFileDialog(options, result));
  typist.join();
}

TEST(FileDialog, APresetAnswerSkipsTheDialog) {
  KeepDirectory keep;
  testsupport::TempDir dir;
  answerNextFileDialog(dir.path() + "/scene.vsc", 1);
  FileDialogResult result;
  ASSERT_TRUE(showFileDialog(FileDialogOptions{}, result));
  EXPECT_EQ(result.name, "scene.vsc");
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.path()));
  // An empty preset path counts as a cancelled dialog.
  answerNextFileDialog("", 1);
  EXPECT_FALSE(showFileDialog(FileDialogOptions{}, result));
}

}  // namespace
