#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Application.h"
#include "app/aviWriter.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/WindowSystem.h"
#include "toolkit/Bitmap.h"

using namespace platform;

// Animation > Render Animation: every frame of the animation, from the time bar's first
// position to its last, drawn, shown and appended to an AVI file with the drawing area
// and the control row under it (with that frame's time). No message is handled until the
// last frame is written, so the window takes no input meanwhile; the time bar stays on
// the last frame. Without a scene there is nothing to record, and a box says so.
void Application::renderAnimation() {
  if (!theScene.currentShape) {
    const char* message = "There is no animation to record: open a scene file first (File > Open VSC File).";
    std::printf("%s\n", message);
    showMessageBox(message, "Render Animation", BoxIcon::Information);
    controlDown = false;
    return;
  }
  FileDialogOptions options;
  options.save = true;
  options.title = "Save As";
  options.filters = {{"AVI - Windows Audio Video Interleaved Format", "*.avi"}};
  options.confirmOverwrite = true;
  options.owner = mainWindow.windowHandle();
  FileDialogResult chosen;
  bool accepted = showFileDialog(options, chosen);
  controlDown = false;  // a key-up of Ctrl went to the dialog
  if (!accepted) return;
  // The name without its folder: the dialog made the chosen folder the current directory.
  std::string name = chosen.name;
  if (std::filesystem::path(name).extension().empty()) {
    name += ".avi";
    if (!replaceAllowed(name)) return;
  }
  recordAnimation(name.c_str());
}

void Application::recordAnimation(const char* fileName) {
  // The menu and the dialogs that led here have closed: what they covered is painted
  // again before anything is copied.
  syncDisplay();
  Message pending;
  peekMessage(pending, false);  // takes in the exposures, leaves the messages queued
  updateWindow(mainWindow.windowHandle());
  Window* controls[] = {&playButton, &pauseButton, &timeLabel, &timeBar};
  for (Window* control : controls) invalidateRect(control->windowHandle(), nullptr, true);

  // A frame is the drawing area inside its border, with the part of the control row
  // under it: the picture where the window shows it and the row from the same column.
  Point client = clientToScreen(mainWindow.windowHandle(), {0, 0});
  Point picture = clientToScreen(drawingArea.windowHandle(), {0, 0});
  const int left = picture.x - client.x, top = picture.y - client.y;
  const int width = std::max(1, drawingArea.width()), pictureHeight = std::max(1, drawingArea.height());
  const int row = mainWindow.height() - controlRowHeight;
  Bitmap frame(&mainWindow, width, pictureHeight + controlRowHeight);

  aviWriter writer;
  timeBar.setPosition(0);
  timeChanged(0);
  writer.openVideo(fileName, frame, framesPerSecond);
  int last = timeBar.last();
  for (int position = 0; position <= last; ++position) {
    timeBar.setPosition(position);
    timeChanged(position);
    // The new time in the label and the thumb's new place are painted now, not when the
    // message loop next runs, so that the copy shows them.
    for (Window* control : controls) updateWindow(control->windowHandle());
    mainWindow.copyRectTo(frame, 0, 0, width, pictureHeight, left, top);
    mainWindow.copyRectTo(frame, 0, pictureHeight, width, controlRowHeight, left, row);
    writer.addFrame(frame);
  }
  int frames = writer.frameIndex;
  writer.closeVideo();
  std::error_code error;
  std::filesystem::path written = std::filesystem::absolute(fileName, error);
  std::printf("Wrote %d frame%s of %d x %d to %s\n", frames, frames == 1 ? "" : "s", width,
              pictureHeight + controlRowHeight, error ? fileName : written.c_str());
  std::fflush(stdout);
}
