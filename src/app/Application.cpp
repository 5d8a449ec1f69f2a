#include "app/Application.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/AboutBox.h"
#include "app/resourceFiles.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "shapes/shape.h"

using namespace platform;

namespace {

// The Save Image dialog's filters and the extension each adds to a name without one.
struct imageFilter {
  const char* text;
  const char* patterns;
  const char* extension;  // null: "All Files" adds none
};

const imageFilter imageFilters[] = {
    {"BMP - Windows Bitmap", "*.bmp", "bmp"},
    {"JPG - JPEG Compressed Image", "*.jpg;*.jpeg", "jpg"},
    {"PNG - Portable Network Graphics Image", "*.png", "png"},
    {"TGA - Targa Bitmap", "*.tga", "tga"},
    {"All Files", "*.*", nullptr},
};

}  // namespace

Application::Application() = default;

// The members go in the reverse order of their declaration: the scene first, the main
// window last. Shapes still registered stay.
Application::~Application() { pause(); }

void Application::create() {
  animationLength = 1;
  framesPerSecond = 30;

  mainWindow.create(0, 0, initialWidth, initialHeight, false);
  mainWindow.setSizeCallback(this, &Application::layout);

  const int row = initialHeight - controlRowHeight;
  playButton.create(&mainWindow, 0, row, 20, 20, resourcePath("Play.bmp").c_str());
  pauseButton.create(&mainWindow, 20, row, 20, 20, resourcePath("Pause.bmp").c_str());
  playButton.setClickCallback(this, &Application::play);
  pauseButton.setClickCallback(this, &Application::pause);
  timeLabel.create(&mainWindow, 41, row, 99, 20, " t = 0.000", 0, 0);
  timeBar.create(&mainWindow, 142, row, mainWindow.outerWidth() - 150, 20, 0, 1000, 0, 100, false);
  setAnimationLength(3);
  setFramesPerSecond(30);
  timeBar.setTrackCallback(this, &Application::timeChanged);
  timeBar.setScrollCallback(this, &Application::timeChanged);

  drawingArea.create(&mainWindow, 0, 0, initialWidth, initialHeight - controlRowHeight);
  drawingArea.initialize();

  if (addProgramIcon(iconResource)) mainWindow.setIcon(iconResource, true);

  drawingArea.setSizeCallback(this, &Application::drawingAreaSized);
  drawingArea.setLeftDownCallback(this, &Application::leftDown);
  drawingArea.setLeftDragCallback(this, &Application::mouseDrag);
  drawingArea.setRightDownCallback(this, &Application::pickAt);
  drawingArea.setMouseWheelCallback(this, &Application::mouseWheel);
  drawingArea.setPaintCallback(this, &Application::drawingAreaPainted);

  mainWindow.createMenuBar();
  mainWindow.addFileMenu();
  mainWindow.insertMenuItem("Open VSC File\tCtrl+O", "File", this, &Application::openSceneFile, 0);
  mainWindow.insertMenuItem("Save Image\tCtrl+S", "File", this, &Application::saveImageFile, 1);
  mainWindow.insertSeparator("File", 2);
  mainWindow.addSubMenu("Animation");
  mainWindow.addMenuItem("Next Scene\tSpace", "Animation", this, &Application::nextScene);
  mainWindow.addMenuItem("Render Animation", "Animation", this, &Application::renderAnimation);
  mainWindow.addSubMenu("Mouse");
  mainWindow.addMenuItem("Rotate", "Mouse", this, &Application::rotateMode);
  mainWindow.addMenuItem("Translate", "Mouse", this, &Application::translateMode);
  mainWindow.addMenuItem("In/Out", "Mouse", this, &Application::inOutMode);
  mainWindow.addSubMenu("Help");
  mainWindow.addMenuItem("About", "Help", this, &Application::showAbout);
  mainWindow.checkMenuItem("Rotate", "Mouse", true);

  mainWindow.setTitle("Object Oriented Rendering with OpenGL");
  mainWindow.setKeyDownCallback(this, &Application::keyDown);
  mainWindow.setKeyUpCallback(this, &Application::keyUp);
  mainWindow.show();

  theScene.attach(this, &drawingArea);

  pickedShape = nullptr;
  lastMouseX = lastMouseY = 0;
  controlDown = false;
}

void Application::createHidden() {
  animationLength = 3;
  framesPerSecond = 30;
  drawingArea.create(0, 0, 400, 400, false);
  drawingArea.initialize();
  theScene.attach(this, &drawingArea);
}

int Application::pictureSide(int pixels) { return std::clamp(pixels, 0, maxPictureSide); }

void Application::fitToPicture(int width, int height) {
  width = pictureSide(width);
  height = pictureSide(height);
  if (mainWindow.windowHandle())
    mainWindow.resize(width, height + controlRowHeight);
  else if (drawingArea.windowHandle())
    drawingArea.resize(width, height);
}

void Application::layout(int width, int height) {
  drawingArea.moveAndSize(0, 0, width - 4, height - 24);
  const int row = height - controlRowHeight;
  playButton.moveAndSize(playButton.x(), row, playButton.width(), playButton.height(), true, false);
  pauseButton.moveAndSize(pauseButton.x(), row, pauseButton.width(), pauseButton.height(), true, false);
  timeLabel.moveAndSize(timeLabel.x(), row, timeLabel.width(), timeLabel.height(), true, false);
  timeBar.moveAndSize(timeBar.x(), row, width - timeBar.x(), timeBar.height(), true, false);
}

// ---- animation ----

int Application::frameCount() const {
  double frames = std::trunc(static_cast<double>(framesPerSecond) * static_cast<double>(animationLength));
  if (!(frames > 0)) return 0;  // also for a length that is not a number
  return frames > maxFrames ? maxFrames : static_cast<int>(frames);
}

void Application::applyAnimationSettings() {
  if (timeBar.windowHandle()) {
    int frames = frameCount();
    timeBar.setPage(frames / 10);
    timeBar.setRange(0, frames);
  }
  pause();
}

void Application::setAnimationLength(float seconds) {
  animationLength = seconds;
  applyAnimationSettings();
}

void Application::setFramesPerSecond(int count) {
  if (count <= 0) return;  // the interpreter refuses these; nothing could divide by them
  framesPerSecond = count;
  applyAnimationSettings();
}

void Application::timeChanged(int position) {
  double seconds = static_cast<double>(position) / framesPerSecond;
  timeLabel.setTitle(" t = %0.3lf", seconds);
  if (theScene.currentShape) theScene.currentShape->setTime(static_cast<float>(seconds));
  theScene.drawScene(true, "", false);
}

void Application::play() {
  if (timeBar.position() >= timeBar.last()) {
    timeBar.setPosition(0);
    timeChanged(0);
  }
  mainWindow.setTimerCallback(this, &Application::timerTick);
  mainWindow.setTimer(playbackTimer, tickMilliseconds());
  playing = true;
}

void Application::pause() {
  if (mainWindow.windowHandle()) mainWindow.killTimer(playbackTimer);
  playing = false;
}

void Application::timerTick(int id) {
  if (id != playbackTimer) return;
  int next = timeBar.position() + 1;
  if (next > timeBar.last()) {
    pause();  // playback stops on the last frame
    return;
  }
  timeBar.setPosition(next);
  timeChanged(next);
}

// ---- files ----

void Application::openSceneFile() {
  FileDialogOptions options;
  options.title = "Select a file to render";
  options.filters = {{"Render files (*.vsc)", "*.vsc"}};
  options.owner = drawingArea.windowHandle();
  FileDialogResult chosen;
  bool accepted = showFileDialog(options, chosen);
  // The key-up of Ctrl went to the dialog.
  controlDown = false;
  if (accepted) theScene.openFile(chosen.path.c_str());
}

void Application::openNamedSceneFile(const std::string& fileName) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(fileName, error);
  if (error) path = fileName;
  if (path.has_parent_path()) std::filesystem::current_path(path.parent_path(), error);
  theScene.openFile(path.c_str());
}

void Application::saveImageFile() {
  FileDialogOptions options;
  options.save = true;
  options.title = "Save As";
  for (const imageFilter& filter : imageFilters) options.filters.push_back({filter.text, filter.patterns});
  options.initialFilter = 1;
  options.confirmOverwrite = true;
  options.owner = drawingArea.windowHandle();
  FileDialogResult chosen;
  bool accepted = showFileDialog(options, chosen);
  controlDown = false;
  if (!accepted) return;
  // The name is relative to the current directory, which the dialog moved to the chosen folder.
  std::string name = chosen.name;
  if (name.find('.') == std::string::npos) {
    constexpr int filterCount = sizeof imageFilters / sizeof imageFilters[0];
    if (chosen.filterIndex < 1 || chosen.filterIndex > filterCount) return;
    const char* extension = imageFilters[chosen.filterIndex - 1].extension;
    if (!extension) return;  // "All Files" and no extension: nothing is saved
    name = name + "." + extension;
    // The dialog asked about the name as typed; the name with its extension is another
    // file, which must not be replaced without asking either.
    std::error_code error;
    if (std::filesystem::exists(name, error)) {
      std::string question = "A file named \"" + name + "\" already exists. Do you want to replace it?";
      bool replace = askQuestion(question.c_str(), "Confirm Save As", "_Replace", "_Cancel");
      controlDown = false;
      if (!replace) return;
    }
  }
  // What the drawing area shows, also when a scene file's "save" left its off-screen
  // picture selected.
  drawingArea.useWindow();
  drawingArea.saveImage(name.c_str());
}

// ---- menus and keys ----

void Application::showAbout() {
  AboutBox box;
  box.run(mainWindow);
  controlDown = false;
}

void Application::nextScene() { theScene.nextScene(); }

void Application::checkMouseMode(const char* item) {
  for (const char* mode : {"Rotate", "Translate", "In/Out"}) mainWindow.checkMenuItem(mode, "Mouse", false);
  mainWindow.checkMenuItem(item, "Mouse", true);
}

void Application::rotateMode() { checkMouseMode("Rotate"); }
void Application::translateMode() { checkMouseMode("Translate"); }
void Application::inOutMode() { checkMouseMode("In/Out"); }

void Application::keyDown(int key, int) {
  lastMouseX = lastMouseY = 0;
  switch (key) {
    case VK_CONTROL:
      controlDown = true;
      break;
    case VK_SPACE:
      nextScene();
      break;
    case VK_LEFT:
      mouseDrag(-1, 0);
      break;
    case VK_UP:
      mouseDrag(0, -1);
      break;
    case VK_RIGHT:
      mouseDrag(1, 0);
      break;
    case VK_DOWN:
      mouseDrag(0, 1);
      break;
    case 'O':
      if (controlDown) openSceneFile();
      break;
    case 'S':
      if (controlDown) saveImageFile();
      break;
    default:
      break;
  }
}

void Application::keyUp(int key, int) {
  if (key == VK_CONTROL) controlDown = false;
}

// ---- the drawing area ----

void Application::leftDown(int x, int y) {
  lastMouseX = x;
  lastMouseY = y;
}

void Application::drawingAreaSized(int, int) { theScene.drawFrame(true, ""); }

void Application::drawingAreaPainted(int, int, int, int) {
  theScene.drawFrame(true, "");
  drawingArea.flush();
}
