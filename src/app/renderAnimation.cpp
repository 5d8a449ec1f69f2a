#include "app/Application.h"
#include "app/aviWriter.h"
#include "platform/FileDialog.h"
#include "platform/WindowSystem.h"
#include "toolkit/Bitmap.h"

using namespace platform;

// Animation > Render Animation: every frame of the animation, from the time bar's first
// position to its last, drawn, shown and appended to an AVI file with the whole client
// area of the main window (the drawing area and the control row with that frame's time).
// No message is handled until the last frame is written, so the window takes no input
// meanwhile; the time bar stays on the last frame.
void Application::renderAnimation() {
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
  recordAnimation(chosen.name.c_str());
}

void Application::recordAnimation(const char* fileName) {
  Bitmap frame(&mainWindow, mainWindow.width(), mainWindow.height());
  aviWriter writer;
  timeBar.setPosition(0);
  timeChanged(0);
  writer.openVideo(fileName, frame, framesPerSecond);
  // The part of the control row the dialog covered is painted again before it is copied.
  Window* controls[] = {&playButton, &pauseButton, &timeLabel, &timeBar};
  for (Window* control : controls) invalidateRect(control->windowHandle(), nullptr, true);
  int last = timeBar.last();
  for (int position = 0; position <= last; ++position) {
    timeBar.setPosition(position);
    timeChanged(position);
    // The new time in the label and the thumb's new place are painted now, not when the
    // message loop next runs, so that the copy shows them.
    for (Window* control : controls) updateWindow(control->windowHandle());
    mainWindow.copyTo(frame, 0, 0);
    writer.addFrame(frame);
  }
  writer.closeVideo();
}
