/*
 * Turns the command line into one run of the program and its exit status. Help and version are
 * answered first, then a line that was not understood ends the run with status 2, and only after
 * that are the console opened and the texture filtering chosen. From there control goes either to
 * renderBatch, whose result becomes the exit status, or to an Application and its message loop.
 * Both paths need a display, but only the batch path may start one.
 */
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/Application.h"
#include "app/commandLine.h"
#include "app/renderBatch.h"
#include "diagnostics/Diagnostics.h"
#include "platform/MessageBox.h"
#include "platform/PrivateDisplay.h"
#include "platform/WindowSystem.h"
#include "shaders/textureAnisotropy.h"
#include "toolkit/Window.h"

namespace {

// Kept until the process ends, so that the server stops with it.
platform::PrivateDisplay privateDisplay;

// The third line is a hint for the window; a batch run has its scene file already.
void printBanner(bool window) {
  std::printf("Scenolux Object Oriented Rendering System\n");
  std::printf("Version %s: scenes, lights, shaders and key-frame animation in OpenGL\n", SCENOLUX_VERSION);
  std::printf(window ? "Open a .vsc scene file to begin\n\n" : "Drawing without a window\n\n");
}

// Batch drawing needs an X server for its OpenGL context; without one it starts its own.
bool ensureDisplay() {
  if (platform::displayReachable()) return true;
  std::string reason;
  if (!privateDisplay.start(reason)) {
    std::fprintf(stderr, "scenolux: no X display, and no Xvfb of its own could be started: %s\n", reason.c_str());
    return false;
  }
  // The 1 overwrites a DISPLAY that is set but does not answer. This has to happen before
  // renderBatch, which creates the Application that draws.
  setenv("DISPLAY", privateDisplay.name().c_str(), 1);
  std::printf("No X display: drawing on a private Xvfb at %s\n", privateDisplay.name().c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  commandLine line = parseCommandLine(argc, argv);
  switch (line.what) {
    case commandLine::action::help:
      std::fputs(usageText(), stdout);
      return 0;
    case commandLine::action::version:
      std::printf("scenolux %s\n", SCENOLUX_VERSION);
      return 0;
    default:
      break;
  }
  // Tested ahead of the general error below: an unknown option gets a short hint, other errors the
  // whole usage text.
  if (line.unknownOption) {
    std::fprintf(stderr, "scenolux: %s\nTry 'scenolux --help' for more information.\n", line.error.c_str());
    return 2;
  }
  if (!line.error.empty()) {
    std::fprintf(stderr, "scenolux: %s\n\n%s", line.error.c_str(), usageText());
    return 2;
  }
  openConsole();
  printBanner(line.what != commandLine::action::render);
  // 0 means the option was not given, and the setting is then left alone.
  if (line.anisotropy > 0) textureAnisotropy::setChosen(line.anisotropy);

  if (line.what == commandLine::action::render) {
    if (!ensureDisplay()) return 1;
    return renderBatch(line.sceneFile, line.outputFolder, line.format, line.times, line.record);
  }

  if (!platform::windowSystemAvailable()) {
    std::fprintf(stderr,
                 "scenolux: the window needs an X display (DISPLAY is not set or does not answer).\n"
                 "Draw without one with: scenolux --render FILE.vsc [--output DIR]\n");
    return 1;
  }
  platform::setInteractive(true);
  auto application = std::make_unique<Application>();
  application->create();
  if (line.watch) application->setWatching(true);
  if (!line.sceneFile.empty()) application->openNamedSceneFile(line.sceneFile);
  runMessageLoop(false);
  // Destroyed here, while static objects such as privateDisplay still exist.
  application.reset();
  return 0;
}
