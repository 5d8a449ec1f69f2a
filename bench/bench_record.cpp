// Recording the bouncing-ball example (a 400 x 400 picture: a 400 x 420 client area with
// the control row; 97 frames at 24 per second) as Animation > Render Animation does, in
// its parts and as a whole, in frames per second:
//
//   drawing alone  the time bar moved and the frame drawn, shown and its label painted
//   capture        the client area copied into the bitmap and its pixels read
//   encoding       the captured frames compressed into an AVI (MPEG-4 version 2)
//   whole          Application::recordAnimation, all of the above per frame, the frames
//                  compressed on a thread of their own while the next is drawn
//   in turn        the same with every frame compressed before the next is drawn
//
// A frame cannot be recorded faster than it is drawn, so the whole recording reaches the
// ffmpeg command's speed only where drawing is faster than encoding.
//
// When an `ffmpeg` command is on the PATH it encodes the same raw frames (as a raw file
// of 4-byte pixels, read from the page cache) with msmpeg4v2 at the same quantiser, and
// the ratio of the whole recording to it is printed (goal: at least 0.8). The program
// itself never runs that command; it links the libraries.
//
// Each figure is given twice: by the clock on the wall, and by the processor time spent
// (this process's, with its drawing threads; the ffmpeg command's as a child). On a
// machine busy with other work only the second compares fairly; the X server's share of
// drawing and capture is in neither.
//
// Run under an X display: scripts/with-display.sh build/release/bench/bench_record [scratch folder]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/aviWriter.h"
#include "platform/WindowSystem.h"
#include "toolkit/Bitmap.h"
#include "quietly.h"

namespace fs = std::filesystem;

namespace {

constexpr int runs = 3;
// The encoders get every frame this many times over, so that a run of the ffmpeg command
// is long enough for its start-up not to count.
constexpr int encodingPasses = 5;

// Seconds on the wall and of processor time (who: RUSAGE_SELF or RUSAGE_CHILDREN).
struct timing {
  double wall = 0, cpu = 0;
  timing& operator+=(const timing& other) {
    wall += other.wall;
    cpu += other.cpu;
    return *this;
  }
};

double processorSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto toSeconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

timing seconds(const std::function<void()>& fn, int who = RUSAGE_SELF) {
  double cpuStart = processorSeconds(who);
  auto start = std::chrono::steady_clock::now();
  fn();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          processorSeconds(who) - cpuStart};
}

// The best of a few runs, on each clock.
timing bestSeconds(const std::function<void()>& fn, int who = RUSAGE_SELF) {
  timing best{1e30, 1e30};
  for (int i = 0; i < runs; ++i) {
    timing t = seconds(fn, who);
    best.wall = std::min(best.wall, t.wall);
    best.cpu = std::min(best.cpu, t.cpu);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (!platform::windowSystemAvailable()) {
    std::fprintf(stderr, "bench_record needs an X display (run it under scripts/with-display.sh)\n");
    return 1;
  }
  fs::path scratch = fs::path(argc > 1 ? argv[1] : fs::temp_directory_path().string()) / "scenolux-bench-record";
  fs::create_directories(scratch);
  fs::path example = fs::path(SCENOLUX_SOURCE_DIR) / "examples" / "bouncingBall.vsc";

  // The buttons' pictures are found in the current directory.
  fs::current_path(fs::path(SCENOLUX_SOURCE_DIR) / "resources");
  auto application = std::make_unique<Application>();
  quietly([&] {
    application->create();
    application->openNamedSceneFile(example.string());
  });
  fs::current_path(scratch);
  Application& app = *application;
  const int width = app.mainWindow.width(), height = app.mainWindow.height();
  const int frames = app.timeBar.last() + 1;
  Window* controls[] = {&app.playButton, &app.pauseButton, &app.timeLabel, &app.timeBar};
  auto drawFrame = [&](int position) {
    app.timeBar.setPosition(position);
    app.timeChanged(position);
    for (Window* control : controls) platform::updateWindow(control->windowHandle());
  };

  // Drawing alone; a one-pixel read of the window waits until the server has shown each
  // frame, as the copy of a recording does.
  timing drawing;
  quietly([&] {
    drawing = bestSeconds([&] {
      for (int i = 0; i < frames; ++i) {
        drawFrame(i);
        app.mainWindow.getPixel(0, 0);
      }
    });
  });

  // Capture, each frame drawn first (not counted); the captured frames are kept.
  Bitmap bitmap(&app.mainWindow, width, height);
  platform::BitmapInfoHeader header;
  bitmap.getDIBHeader(header);
  std::vector<std::vector<unsigned char>> captured(frames, std::vector<unsigned char>(header.imageSize));
  timing capture{1e30, 1e30};
  quietly([&] {
    for (int run = 0; run < runs; ++run) {
      timing total;
      for (int i = 0; i < frames; ++i) {
        drawFrame(i);
        app.mainWindow.getPixel(0, 0);
        total += seconds([&] {
          app.mainWindow.copyTo(bitmap, 0, 0);
          bitmap.getDIBits(captured[i].data(), captured[i].size());
        });
      }
      capture.wall = std::min(capture.wall, total.wall);
      capture.cpu = std::min(capture.cpu, total.cpu);
    }
  });

  // Encoding the captured frames, every one encodingPasses times.
  timing encoding = bestSeconds([&] {
    aviWriter writer;
    writer.openVideo((scratch / "encoded.avi").c_str(), width, height, app.framesPerSecond, platform::VideoKind::avi);
    for (int pass = 0; pass < encodingPasses; ++pass)
      for (const auto& frame : captured) writer.addPicture(frame.data(), frame.size());
    writer.closeVideo();
  });

  // The whole recording, as the menu command runs it after its dialog.
  timing whole;
  quietly([&] { whole = bestSeconds([&] { app.recordAnimation("whole.avi"); }); });
  auto fileSize = fs::file_size(scratch / "whole.avi");

  // The same loop as the recording's, each frame compressed before the next is drawn.
  timing inTurn;
  quietly([&] {
    inTurn = bestSeconds([&] {
      aviWriter writer;
      writer.encodeAlongside = false;
      drawFrame(0);
      writer.openVideo("inTurn.avi", bitmap, app.framesPerSecond);
      for (int i = 0; i < frames; ++i) {
        drawFrame(i);
        app.mainWindow.copyTo(bitmap, 0, 0);
        writer.addFrame(bitmap);
      }
      writer.closeVideo();
    });
  });

  auto fps = [](int count, double time) { return count / time; };
  auto line = [&](const char* what, int count, const timing& t) {
    std::printf("%-32s %8.1f frames per second, %8.1f per processor second\n", what, fps(count, t.wall),
                fps(count, t.cpu));
  };
  std::printf("bouncingBall.vsc: %d frames of the %d x %d client area (a %d x %d picture), best of %d runs\n",
              frames, width, height, app.drawingArea.width() + 4, app.drawingArea.height() + 4, runs);
  line("drawing alone:", frames, drawing);
  line("capture (copy and read):", frames, capture);
  line("encoding (msmpeg4v2, q 3):", frames * encodingPasses, encoding);
  line("whole recording:", frames, whole);
  line("  encoding in turn:", frames, inTurn);
  std::printf("  (%d frames encoded; the whole recording took %.2f s and wrote %ju bytes)\n", frames * encodingPasses,
              whole.wall, static_cast<std::uintmax_t>(fileSize));

  if (std::system("command -v ffmpeg > /dev/null 2>&1") != 0) {
    std::printf("no ffmpeg command on the PATH: no comparison\n");
    return 0;
  }
  // The same frames, top row first as a raw file wants them.
  fs::path raw = scratch / "frames.bgr0";
  {
    std::FILE* out = std::fopen(raw.c_str(), "wb");
    if (!out) return 1;
    std::size_t row = static_cast<std::size_t>(width) * 4;
    for (const auto& frame : captured)
      for (int y = height - 1; y >= 0; --y) std::fwrite(frame.data() + row * y, 1, row, out);
    std::fclose(out);
  }
  char command[1024];
  std::snprintf(command, sizeof command,
                "ffmpeg -nostdin -loglevel error -y -f rawvideo -pix_fmt bgr0 -s %dx%d -r %d -stream_loop %d -i '%s' "
                "-c:v msmpeg4v2 -q:v 3 -f avi '%s'",
                width, height, app.framesPerSecond, encodingPasses - 1, raw.c_str(), (scratch / "cli.avi").c_str());
  int status = 0;
  timing cli = bestSeconds([&] { status = std::system(command); }, RUSAGE_CHILDREN);
  if (status != 0) {
    std::printf("the ffmpeg command failed: %s\n", command);
    return 1;
  }
  line("ffmpeg command (msmpeg4v2, q 3):", frames * encodingPasses, cli);
  auto ratio = [&](const char* what, double a, double b, const char* goal) {
    std::printf("%-32s %8.2f on the wall, %8.2f in processor time%s\n", what, a, b, goal);
  };
  double cliFps = fps(frames * encodingPasses, cli.wall), cliCpuFps = fps(frames * encodingPasses, cli.cpu);
  ratio("whole recording / ffmpeg:", fps(frames, whole.wall) / cliFps, fps(frames, whole.cpu) / cliCpuFps,
        " (goal: at least 0.8)");
  ratio("whole recording / drawing:", drawing.wall / whole.wall, drawing.cpu / whole.cpu, "");
  // Every frame is drawn and shown before it is copied: the recording cannot beat this.
  ratio("drawing alone / ffmpeg:", fps(frames, drawing.wall) / cliFps, fps(frames, drawing.cpu) / cliCpuFps,
        " (the most the whole recording can reach)");
  ratio("whole / encoding in turn:", inTurn.wall / whole.wall, inTurn.cpu / whole.cpu, "");
  ratio("encoding / ffmpeg:", fps(frames * encodingPasses, encoding.wall) / cliFps,
        fps(frames * encodingPasses, encoding.cpu) / cliCpuFps, "");
  fs::remove_all(scratch);
  return 0;
}
