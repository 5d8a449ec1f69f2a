#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "render/scene.h"
#include "platform/WindowSystem.h"
#include "render/OpenGLWin.h"
#include "shapes/shapeRegistry.h"
#include "support/TestSupport.h"

namespace rendertest {

// Records what the renderer asks of the application; can repaint while it is asked to fit.
class recordingApplication : public Application {
 public:
  struct fit {
    int width;
    int height;
    bool resizing;  // the scene's flag while fitting
  };
  void fitToPicture(int width, int height) override {
    fits.push_back({width, height, theScene ? theScene->resizing : false});
    if (repaintWhileFitting && theScene) theScene->drawFrame(true, "");
  }
  scene* theScene = nullptr;
  std::vector<fit> fits;
  bool repaintWhileFitting = false;
};

// Runs a test in a directory of its own: scene files name their pictures relative to it.
class workingDirectory {
 public:
  explicit workingDirectory(const std::string& path) : previous(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~workingDirectory() { std::filesystem::current_path(previous); }
  workingDirectory(const workingDirectory&) = delete;
  workingDirectory& operator=(const workingDirectory&) = delete;

 private:
  std::filesystem::path previous;
};

// A scene attached to a never-shown drawing window (as batch drawing has it), in a
// temporary working directory. What setting up printed is in `output`.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::windowSystemAvailable()) << "needs an X display (run under scripts/with-display.sh)";
    cwd = std::make_unique<workingDirectory>(dir.path());
    output = testsupport::captureStdout([&] {
      window.create(0, 0, 200, 200, false);
      window.initialize();
      theScene = std::make_unique<scene>();
      theScene->attach(&application, &window);
    });
    application.theScene = theScene.get();
  }

  void TearDown() override { deleteAllShapes(); }

  // Reads a scene file (to its first "draw" or its end) and returns what it printed.
  std::string run(const std::string& text) {
    std::string path = dir.write("scene.vsc", text);
    return testsupport::captureStdout([&] { theScene->openFile(path.c_str()); });
  }

  testsupport::TempDir dir;
  std::unique_ptr<workingDirectory> cwd;
  recordingApplication application;
  OpenGLWin window;
  std::unique_ptr<scene> theScene;
  std::string output;
};

}  // namespace rendertest
