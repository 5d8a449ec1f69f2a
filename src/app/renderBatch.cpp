#include "app/renderBatch.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/Application.h"
#include "app/recordBatchAnimation.h"
#include "app/sceneFolder.h"
#include "diagnostics/Diagnostics.h"
#include "render/sceneCamera.h"
#include "shaders/glslFailures.h"
#include "shapes/shape.h"
#include "shapes/staticBuffer.h"

int renderBatch(const std::string& sceneFile, const std::string& outputFolder, const std::string& format,
                const std::vector<double>& times, commandLine::recording record) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path output = outputFolder.empty() ? fs::current_path(error) : fs::absolute(outputFolder, error);
  if (error) fatalError("Couldn't find the output folder '%s'", outputFolder.c_str());
  fs::create_directories(output, error);
  if (!error && !fs::is_directory(output, error) && !error) error = std::make_error_code(std::errc::not_a_directory);
  if (error) fatalError("Couldn't make the output folder '%s': %s", output.string().c_str(), error.message().c_str());

  std::string stem = fs::path(sceneFile).stem().string();
  if (stem.empty()) stem = "scene";

  // Most shapes are drawn once or twice here, not frame after frame as in a window.
  setBufferUpload(bufferUpload::onSecondDraw);
  auto application = std::make_unique<Application>();
  // A video is read from the drawing area's own buffers; pictures and frames are drawn
  // off-screen.
  application->createHidden(record == commandLine::recording::avi || record == commandLine::recording::mp4);
  // Like the Open dialog, the scene file's folder becomes the current directory.
  std::string openName = enterSceneFolder(sceneFile);
  scene& drawn = application->theScene;
  // The scene file's "save" and "savez" may write into the output folder as well.
  drawn.outputPath.allow(output.string());
  drawn.openFile(openName.c_str());
  int scenes = 0, pictures = 0, files = 0, missing = 0, unrecorded = 0;
  // Each picture is drawn off screen at its full size, not bound by the screen or the window.
  // A picture of an earlier run stays until this run's picture replaces it whole.
  auto write = [&](const fs::path& picture) {
    int width = 0, height = 0;
    pictureSize(drawn, width, height);
    if (width < 1 || height < 1) {
      std::printf("Nothing written for scene %d: its picture is %d x %d pixels\n", scenes, width, height);
      ++missing;
    } else if (drawn.renderPicture(picture.string().c_str())) {
      std::printf("Wrote %s\n", picture.string().c_str());
      ++pictures;
    } else {
      std::printf("Nothing written for scene %d: its picture of %d x %d pixels can't be drawn here\n", scenes, width,
                  height);
      ++missing;
    }
  };
  while (drawn.depth >= 0) {  // paused after a "draw"
    ++scenes;
    char name[96];
    if (record != commandLine::recording::none) {
      std::snprintf(name, sizeof name, "-%03d", scenes);
      const int made = recordBatchAnimation(*application, (output / (stem + name)).string(), record, format);
      if (made == 0) ++unrecorded;  // an empty picture: nothing to record
      files += made;
    } else if (times.empty()) {
      std::snprintf(name, sizeof name, "-%03d.%s", scenes, format.c_str());
      write(output / (stem + name));
    }
    for (double seconds : times) {
      if (drawn.currentShape) drawn.currentShape->setTime(static_cast<float>(seconds));
      drawn.drawScene(true, "", false);
      std::snprintf(name, sizeof name, "-%03d-t%.3f.%s", scenes, seconds, format.c_str());
      write(output / (stem + name));
    }
    drawn.nextScene();
  }
  if (record == commandLine::recording::none)
    std::printf("%d picture%s written\n", pictures, pictures == 1 ? "" : "s");
  else if (record == commandLine::recording::frames)
    std::printf("%d picture%s written\n", files, files == 1 ? "" : "s");
  else
    std::printf("%d video%s written\n", files, files == 1 ? "" : "s");
  // Every picture asked for, by a "draw" or by the scene file itself, must have been made.
  missing += drawn.picturesNotMade;
  int status = 0;
  if (missing > 0) {
    std::printf("%d picture%s asked for %s not made\n", missing, missing == 1 ? "" : "s",
                missing == 1 ? "was" : "were");
    status = 1;
  }
  if (unrecorded > 0) {
    std::printf("%d scene%s not recorded\n", unrecorded, unrecorded == 1 ? " was" : "s were");
    status = 1;
  }
  // The shapes of a program that did not build are drawn without it: pictures, but not
  // the ones asked for.
  if (const int programs = glslFailures::count(); programs > 0) {
    std::printf("%d GLSL program%s did not compile or link\n", programs, programs == 1 ? "" : "s");
    status = 1;
  }
  return status;
}
