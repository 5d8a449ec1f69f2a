#pragma once

// The application in this process with its real windows, in a temporary folder that is
// the current directory, with the button pictures it needs beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/Application.h"
#include "platform/WindowSystem.h"
#include "shapes/shapeRegistry.h"
#include "shapes/sphere.h"
#include "support/TestSupport.h"

namespace apptest {

// A sphere that remembers the time it was given.
class timedSphere : public sphere {
 public:
  timedSphere() : sphere(vector4(0, 0, 0, 1), 1, 8, "timed") {}
  void setTime(float seconds) override { time = seconds; }
  float time = -1;
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::windowSystemAvailable()) << "needs an X display (run under scripts/with-display.sh)";
    folder = std::filesystem::canonical(dir.path());
    std::filesystem::current_path(folder);
    // Recent files go into the test's folder, never the user's.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    previousConfig = config ? std::optional<std::string>(config) : std::nullopt;
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    // The program finds its pictures next to itself or in the current directory.
    for (const char* picture : {"Play.bmp", "Pause.bmp", "scenolux.bmp"})
      std::filesystem::copy_file(std::filesystem::path(SCENOLUX_SOURCE_DIR) / "resources" / picture, folder / picture);
    output = testsupport::captureStdout([&] {
      application = std::make_unique<Application>();
      application->create();
    });
  }

  void TearDown() override {
    application.reset();
    if (previousConfig) setenv("XDG_CONFIG_HOME", previousConfig->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    deleteAllShapes();
    std::filesystem::current_path(previous);
  }

  // Writes a scene file (under the temporary folder) and opens it as the Open dialog would.
  std::string open(const std::string& name, const std::string& text) {
    std::string path = dir.write(name, text);
    return testsupport::captureStdout([&] { application->theScene.openFile(path.c_str()); });
  }

  platform::ScrollInfo timeBarInfo() {
    platform::ScrollInfo info;
    info.mask = platform::SIF_ALL;
    platform::getScrollInfo(application->timeBar.windowHandle(), platform::SB_CTL, info);
    return info;
  }

  std::string label() { return platform::getWindowText(application->timeLabel.windowHandle()); }

  std::filesystem::path previous = std::filesystem::current_path();
  std::optional<std::string> previousConfig;
  testsupport::TempDir dir;
  std::filesystem::path folder;
  std::unique_ptr<Application> application;
  std::string output;
};

}  // namespace apptest
