/*
 * Steps the shown scene through its animation, drawing every frame at its own time and handing it
 * either to a video writer as pixels or to the scene as a picture file. The size checks come
 * first, so a refused recording returns 0 before any file is opened. The scene's draw reports are
 * off during the loop and on again after it.
 */
#include "app/recordBatchAnimation.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/Application.h"
#include "app/aviWriter.h"
#include "platform/Terminal.h"
#include "render/sceneCamera.h"
#include "shapes/shape.h"

namespace {

// "frame k of n", one line per frame, or one line written over on a terminal.
class progressLine {
 public:
  explicit progressLine(int frames) : total(frames), inPlace(platform::consoleIsTerminal()) {}
  // Ends the line that was written over, so that the next message starts on a line of its own.
  ~progressLine() {
    if (inPlace && shown) std::printf("\n");
  }
  progressLine(const progressLine&) = delete;
  progressLine& operator=(const progressLine&) = delete;

  void show(int frame) {
    std::printf(inPlace ? "\rframe %d of %d" : "frame %d of %d\n", frame, total);
    // The in-place text has no newline, so without the flush it could stay in the output buffer.
    std::fflush(stdout);
    shown = true;
  }

 private:
  int total;
  bool inPlace;
  bool shown = false;
};

}  // namespace

int recordBatchAnimation(Application& application, const std::string& path, commandLine::recording kind,
                         const std::string& format) {
  scene& shown = application.theScene;
  OpenGLWin& area = application.drawingArea;
  int width = area.width(), height = area.height();
  // The drawing area was not fitted to a picture larger than OpenGL draws: its frames
  // would have another size than the scene's.
  int pictureWidth = 0, pictureHeight = 0;
  pictureSize(shown, pictureWidth, pictureHeight);
  if (!application.pictureFits(pictureWidth, pictureHeight)) {
    std::printf("Nothing recorded: the picture of %d x %d pixels can't be drawn here\n", pictureWidth, pictureHeight);
    return 0;
  }
  if (width <= 0 || height <= 0) {
    std::printf("Nothing recorded: the picture is %d x %d pixels\n", width, height);
    return 0;
  }
  // Both ends are recorded: a frame count of 48 at 24 per second gives 49 frames, from 0 to 2
  // seconds.
  int frames = application.frameCount() + 1;
  int rate = application.framesPerSecond;
  bool video = kind != commandLine::recording::frames;
  std::string videoName = path + (kind == commandLine::recording::avi ? ".avi" : ".mp4");
  aviWriter writer;
  if (video) {
    writer.openVideo(videoName.c_str(), width, height, rate,
                     kind == commandLine::recording::avi ? platform::VideoKind::avi : platform::VideoKind::mp4);
    std::printf("Recording %s: %d frames of %d x %d at %d per second (%s)\n", videoName.c_str(), frames, width,
                height, rate, writer.encoderName().c_str());
  } else {
    std::printf("Recording %s-f*.%s: %d frames of %d x %d at %d per second\n", path.c_str(), format.c_str(), frames,
                width, height, rate);
  }

  // The progress line stands for the frames' "Draw took" lines.
  shown.reportDrawTime = false;
  std::vector<unsigned char> pixels;
  {
    // The inner block ends the progress line before the "Wrote" message is printed.
    progressLine progress(frames);
    for (int i = 0; i < frames; ++i) {
      // Computed from the index, not summed up, so rounding errors don't add up: frame 36 at 24
      // per second is at 1.5 seconds.
      double seconds = static_cast<double>(i) / rate;
      if (shown.currentShape) shown.currentShape->setTime(static_cast<float>(seconds));
      shown.drawScene(true, "", false);
      if (video) {
        area.readPixels(pixels);
        writer.addPicture(pixels.data(), pixels.size());
      } else {
        char suffix[32];
        // Padded to at least four digits, so frame 12 gives "-f0012."; from 10000 on the number
        // simply grows longer.
        std::snprintf(suffix, sizeof suffix, "-f%04d.", i);
        shown.renderPicture((path + suffix + format).c_str());
      }
      progress.show(i + 1);
    }
  }
  shown.reportDrawTime = true;

  if (!video) {
    // The last name is shown without its folder: "out/ball-001-f0000.png to ball-001-f0048.png"
    // for 49 frames.
    std::string last = std::filesystem::path(path).filename().string();
    std::printf("Wrote %s-f0000.%s to %s-f%04d.%s\n", path.c_str(), format.c_str(), last.c_str(), frames - 1,
                format.c_str());
    return frames;
  }
  writer.closeVideo();
  std::printf("Wrote %s\n", videoName.c_str());
  return 1;
}
