#include "app/Application.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <GL/glew.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/AboutBox.h"
#include "app/resourceFiles.h"
#include "app/sceneFolder.h"
#include "diagnostics/Diagnostics.h"
#include "platform/FileDialog.h"
#include "platform/FilesRead.h"
#include "platform/MessageBox.h"
#include "platform/WindowSystem.h"
#include "shaders/glslFailures.h"
#include "shapes/shape.h"
#include "toolkit/Bitmap.h"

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

// An error while watching ends the reading or drawing that met it, not the program.
struct sceneError {};
[[noreturn]] void throwSceneError() { throw sceneError{}; }

// The text of the error box that was not shown.
std::string caughtError;
bool catchErrorBox(const char* text, const char* caption) {
  if (std::strcmp(caption, "Error") != 0) return false;
  caughtError = text;
  return true;
}

// Where the recent files start in the File menu: after Open, Reload, Watch, Save Image
// and a separator.
constexpr int firstRecentItem = 5;

}  // namespace

Application::Application() {
  for (int i = 0; i < RecentFiles::maxFiles; ++i) recentSlots[i] = {this, i};
}

// The members go in the reverse order of their declaration: the scene first, the main
// window last. Shapes still registered stay.
Application::~Application() {
  pause();
  watcher.stop();
}

void Application::create() {
  animationLength = 1;
  framesPerSecond = 30;

  mainWindow.create(0, 0, initialWidth, initialHeight, false);
  mainWindow.setSizeCallback(this, &Application::layout);
  mainWindow.setTimerCallback(this, &Application::timerTick);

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
  mainWindow.insertMenuItem("Reload\tF5", "File", this, &Application::reload, 1);
  mainWindow.insertMenuItem("Watch for Changes", "File", this, &Application::toggleWatch, 2);
  mainWindow.insertMenuItem("Save Image\tCtrl+S", "File", this, &Application::saveImageFile, 3);
  mainWindow.insertSeparator("File", 4);
  for (int i = 0; i < RecentFiles::maxFiles; ++i)
    recentCommands[i] = mainWindow.reserveMenuCallback(&recentSlots[i], &recentSlot::open);
  mainWindow.addSubMenu("&Animation");
  mainWindow.addMenuItem("Next Scene\tSpace", "Animation", this, &Application::nextScene);
  mainWindow.addMenuItem("Render Animation", "Animation", this, &Application::renderAnimation);
  mainWindow.addSubMenu("&Mouse");
  mainWindow.addMenuItem("Rotate", "Mouse", this, &Application::rotateMode);
  mainWindow.addMenuItem("Translate", "Mouse", this, &Application::translateMode);
  mainWindow.addMenuItem("In/Out", "Mouse", this, &Application::inOutMode);
  mainWindow.addSeparator("Mouse");
  mainWindow.addMenuItem("Reset Camera\tHome", "Mouse", this, &Application::resetCamera);
  mainWindow.addSubMenu("&Help");
  mainWindow.addMenuItem("About\tF1", "Help", this, &Application::showAbout);
  mainWindow.checkMenuItem("Rotate", "Mouse", true);
  recent.load();
  updateRecentMenu();

  mainWindow.setTitle("Object Oriented Rendering with OpenGL");
  mainWindow.setKeyDownCallback(this, &Application::keyDown);
  mainWindow.setKeyUpCallback(this, &Application::keyUp);
  platform::setMinimumClientSize(mainWindow.windowHandle(), minimumClientWidth, minimumClientHeight);
  mainWindow.setDropFilesCallback(this, &Application::filesDropped);
  platform::acceptFileDrops(mainWindow.windowHandle(), true);
  mainWindow.show();

  theScene.attach(this, &drawingArea);  // the first paint shows the hint, unless a file comes first

  pickedShape = nullptr;
  lastMouseX = lastMouseY = 0;
  controlDown = false;
}

void Application::createHidden(bool framesReadFromWindow) {
  animationLength = 3;
  framesPerSecond = 30;
  drawingArea.multisampledWindow = framesReadFromWindow;
  drawingArea.create(0, 0, 400, 400, false);
  drawingArea.initialize();
  theScene.attach(this, &drawingArea);
}

int Application::pictureSide(int pixels) { return std::clamp(pixels, 0, maxPictureSide); }

bool Application::pictureFits(int width, int height) {
  int largestWidth = 0, largestHeight = 0;
  drawingArea.largestViewport(largestWidth, largestHeight);
  return largestWidth <= 0 || (width <= largestWidth && height <= largestHeight);
}

void Application::fitToPicture(int width, int height) {
  // Refused before any window takes the size: making and drawing a window that large
  // only takes long (and much memory) before the picture is refused anyway.
  // Batch drawing says it with each picture or recording it cannot make.
  if (!pictureFits(width, height)) {
    if (!mainWindow.windowHandle()) return;
    int largestWidth = 0, largestHeight = 0;
    drawingArea.largestViewport(largestWidth, largestHeight);
    std::printf(
        "The window is not fitted to a picture of %d x %d pixels: the largest this OpenGL can draw is "
        "%d x %d\n",
        width, height, largestWidth, largestHeight);
    std::fflush(stdout);
    return;
  }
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
  if (!theScene.currentShape) {
    paintDrawingArea();  // nothing to play: the hint or the error stays
    return;
  }
  guarded([&] {
    theScene.currentShape->setTime(static_cast<float>(seconds));
    theScene.drawScene(true, "", false);
  });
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
  if (id == watchTimer) {
    watchTick();
    return;
  }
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
  if (!accepted) return;
  rememberRecent(chosen.path);
  load(chosen.path, 1);
}

void Application::openNamedSceneFile(const std::string& fileName) {
  // The absolute path, or the file's own name when that is too long for the system.
  std::string path = enterSceneFolder(fileName);
  rememberRecent(path);
  load(path, 1);
}

void Application::openPath(const std::string& fileName) { openNamedSceneFile(fileName); }

void Application::filesDropped(AppWindow*) {
  for (const std::string& path : platform::takeDroppedFiles(mainWindow.windowHandle())) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".vsc") continue;
    openPath(path);
    return;
  }
  std::printf("Only scene files (.vsc) open when dropped on the window\n");
}

bool Application::load(const std::string& path, int sceneNumber) {
  pickedShape = nullptr;
  errorText.clear();
  shownScenes = 0;
  sceneCamera.kept = false;
  platform::forgetFilesRead();
  platform::noteFileRead(path.c_str());  // also when it cannot be opened: it may come back
  bool ok = guarded([&] {
    theScene.openFile(path.c_str());
    if (theScene.depth >= 0) sceneShown();
    while (shownScenes < sceneNumber && theScene.depth >= 0) {
      theScene.nextScene();
      if (theScene.depth >= 0) sceneShown();
    }
  });
  // After an error the next reload still goes on to the scene that was asked for.
  if (!ok) shownScenes = std::max(shownScenes, sceneNumber);
  updateWatch();
  if (ok && !theScene.currentShape) paintDrawingArea();
  return ok;
}

void Application::sceneShown() {
  ++shownScenes;
  sceneCamera.kept = true;
  sceneCamera.camera = theScene.camera;
  sceneCamera.interest = theScene.interest;
  sceneCamera.up = theScene.up;
}

void Application::reload() {
  if (!theScene.sceneFileName[0]) return;
  std::string path = theScene.sceneFileName;
  // Names in the file are relative to its folder, wherever a dialog has been since.
  std::error_code error;
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::current_path(folder, error);
  int position = timeBar.windowHandle() ? timeBar.position() : 0;
  if (!load(path, std::max(1, shownScenes))) return;
  if (position > 0 && theScene.currentShape && timeBar.windowHandle()) {
    position = std::min(position, timeBar.last());
    timeBar.setPosition(position);
    timeChanged(position);
  }
}

template <typename F>
bool Application::guarded(F&& work) {
  if (!watching) {
    work();
    return true;
  }
  // Guarded work may lead to more (a resize that repaints): the outermost sets the
  // handlers up and takes them away, the innermost catches.
  static int depth = 0;
  if (depth++ == 0) {
    caughtError.clear();
    glslFailures::take();  // noted while not watching: their shapes are shown as they are
    setErrorExitHandler(throwSceneError);
    platform::setBoxHandler(catchErrorBox);
  }
  bool ok = true;
  try {
    work();
  } catch (const sceneError&) {
    ok = false;
  }
  if (--depth == 0) {
    setErrorExitHandler(nullptr);
    platform::setBoxHandler(nullptr);
    // A GLSL program that did not build is shown as an error of the scene file is.
    std::string programs = glslFailures::take();
    if (ok && !programs.empty()) {
      ok = false;
      caughtError = programs;
    }
  }
  if (!ok) {
    std::string text = caughtError;
    const std::string moreInfo = "\nFor more info, see the console window";
    if (text.size() >= moreInfo.size() && text.compare(text.size() - moreInfo.size(), moreInfo.size(), moreInfo) == 0)
      text.erase(text.size() - moreInfo.size());
    while (!text.empty() && text.back() == '\n') text.pop_back();
    dropScene();
    errorText = text.empty() ? "Error: see the console" : text;
    std::printf("Watching for changes: the window shows the error until the next change.\n");
    paintDrawingArea();
  }
  return ok;
}

void Application::dropScene() {
  pause();
  theScene.currentShape = nullptr;
  for (tokenReader& reader : theScene.readers) reader.close();
  theScene.depth = -1;
  theScene.resizing = false;
  pickedShape = nullptr;
}

void Application::setWatching(bool on) {
  watching = on;
  if (mainWindow.windowHandle()) mainWindow.checkMenuItem("Watch for Changes", "File", on);
  bool hadError = !errorText.empty();
  updateWatch();
  if (hadError && !on) paintDrawingArea();
}

void Application::toggleWatch() { setWatching(!watching); }

void Application::updateWatch() {
  if (!watching || !mainWindow.windowHandle()) {
    watcher.stop();
    if (!watching) errorText.clear();
    return;
  }
  std::vector<std::string> files = platform::filesRead();
  if (files.empty() && theScene.sceneFileName[0]) files.push_back(theScene.sceneFileName);
  if (watcher.watching() && watcher.files() == files) return;
  watcher.watch(files, mainWindow.windowHandle(), watchTimer, watchDelay);
}

void Application::watchTick() {
  mainWindow.killTimer(watchTimer);
  if (!watching) return;
  std::printf("A watched file changed: reading %s again\n", theScene.sceneFileName);
  reload();
}

void Application::rememberRecent(const std::string& path) {
  std::error_code error;
  if (!mainWindow.windowHandle() || !std::filesystem::is_regular_file(path, error)) return;
  // Another window may have added files meanwhile; while the list cannot be saved, the
  // one of this window is kept instead.
  if (!recentNotSaved) recent.load();
  recent.add(path);
  recentNotSaved = !recent.save();
  // Said once a run: every later opening tries to save the list again.
  if (recentNotSaved && !recentNotSavedSaid && !recent.store().empty()) {
    recentNotSavedSaid = true;
    std::printf("The list of recent files couldn't be saved in '%s'\n", recent.store().c_str());
    std::fflush(stdout);
  }
  updateRecentMenu();
}

void Application::updateRecentMenu() {
  if (!mainWindow.windowHandle()) return;
  for (int i = 0; i < recentItemsShown; ++i) mainWindow.removeMenuItemAt("File", firstRecentItem);
  int count = static_cast<int>(recent.files().size());
  for (int i = 0; i < count; ++i)
    mainWindow.insertMenuItem(recent.menuText(i).c_str(), "File", recentCommands[i], firstRecentItem + i);
  if (count > 0) mainWindow.insertSeparator("File", firstRecentItem + count);
  recentItemsShown = count > 0 ? count + 1 : 0;
}

void Application::openRecent(int index) {
  recent.load();
  if (index < 0 || index >= static_cast<int>(recent.files().size())) return;
  std::string path = recent.files()[static_cast<std::size_t>(index)];
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    std::string message = "The file " + path + " is no longer there; it has been taken off the recent files.";
    std::printf("%s\n", message.c_str());
    platform::showMessageBox(message.c_str(), "Recent Files", platform::BoxIcon::Warning);
    recent.remove(path);
    recent.save();
    updateRecentMenu();
    return;
  }
  openNamedSceneFile(path);
}

void Application::saveImageFile() {
  if (!theScene.currentShape) return;  // no picture to save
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
    if (!replaceAllowed(name)) return;
  }
  // What the drawing area shows, also when a scene file's "save" left its off-screen
  // picture selected.
  drawingArea.useWindow();
  drawingArea.saveImage(name.c_str());
}

// The dialog asked about the name as typed; the name with the extension added is another
// file, which must not be replaced without asking either.
bool Application::replaceAllowed(const std::string& name) {
  std::error_code error;
  if (!std::filesystem::exists(name, error)) return true;
  std::string question = "A file named \"" + name + "\" already exists. Do you want to replace it?";
  bool replace = askQuestion(question.c_str(), "Confirm Save As", "_Replace", "_Cancel");
  controlDown = false;
  return replace;
}

// ---- menus and keys ----

void Application::showAbout() {
  AboutBox box;
  box.run(mainWindow);
  controlDown = false;
}

void Application::nextScene() {
  if (theScene.depth < 0) {
    theScene.nextScene();  // after the last scene: nothing, as always
    return;
  }
  guarded([&] {
    theScene.nextScene();
    if (theScene.depth >= 0) sceneShown();
  });
  updateWatch();
}

void Application::resetCamera() {
  if (!sceneCamera.kept || !theScene.currentShape) return;
  theScene.camera = sceneCamera.camera;
  theScene.interest = sceneCamera.interest;
  theScene.up = sceneCamera.up;
  paintDrawingArea();
}

void Application::toggleFullscreen() {
  platform::setFullscreen(mainWindow.windowHandle(), !isFullscreen());
}

bool Application::isFullscreen() { return platform::isFullscreen(mainWindow.windowHandle()); }

void Application::togglePlay() {
  if (playing) pause();
  else play();
}

void Application::quit() {
  platform::postMessage(mainWindow.windowHandle(), platform::WM_COMMAND, AppWindow::exitCommand, 0);
}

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
    case 'R':
      if (controlDown) reload();
      break;
    case 'Q':
      if (controlDown) quit();
      break;
    case 'P':
      if (!controlDown) togglePlay();
      break;
    case VK_F1:
      showAbout();
      break;
    case VK_F1 + 4:  // F5
      reload();
      break;
    case VK_F1 + 10:  // F11
      toggleFullscreen();
      break;
    case VK_ESCAPE:
      if (isFullscreen()) toggleFullscreen();
      break;
    case VK_HOME:
      resetCamera();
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

void Application::drawingAreaSized(int, int) {
  if (theScene.resizing) return;  // a fit for the next picture: it is drawn next
  paintDrawingArea();
}

void Application::drawingAreaPainted(int, int, int, int) {
  paintDrawingArea();
  drawingArea.flush();
}

void Application::paintDrawingArea() {
  if (!drawingArea.hasContext) return;
  if (!errorText.empty()) {
    showNotice(errorText, true);
  } else if (!theScene.currentShape && !theScene.sceneFileName[0] && mainWindow.windowHandle()) {
    showNotice(noFileHint, false);
  } else {
    guarded([&] { theScene.drawFrame(true, ""); });
  }
}

void Application::showNotice(const std::string& text, bool error) {
  drawingArea.useWindow();
  int width = drawingArea.currentWidth(), height = drawingArea.currentHeight();
  if (width <= 0 || height <= 0) return;
  // The text is drawn into a picture by the toolkit, which OpenGL then shows.
  Bitmap picture(&drawingArea, width, height);
  float shade[3] = {0.12f, 0.12f, 0.14f};
  if (error) shade[0] = 0.3f, shade[1] = shade[2] = 0.05f;
  picture.setColour(shade[0], shade[1], shade[2]);
  picture.setFillColour(shade[0], shade[1], shade[2]);
  picture.fillRectangle(0, 0, width, height);
  picture.setTransparentText(true);
  picture.setFontHeight(15);
  picture.setTextColour(1, 1, error ? 0.85f : 1);
  // Lines longer than the area wraps at a space, or where they must.
  std::vector<std::string> lines;
  const int room = std::max(20, width - 20);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (line.size() > 1 && picture.textWidth(line.c_str()) > room) {
      std::size_t fits = 1;
      while (fits < line.size() && picture.textWidth(line.substr(0, fits + 1).c_str()) <= room) ++fits;
      std::size_t space = line.rfind(' ', fits);
      std::size_t cut = space != std::string::npos && space > 0 ? space : fits;
      lines.push_back(line.substr(0, cut));
      line.erase(0, cut);
      if (!line.empty() && line[0] == ' ') line.erase(0, 1);
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  int lineHeight = picture.textHeight("Ag") + 4;
  int y = error ? 10 : std::max(4, height / 2 - lineHeight * static_cast<int>(lines.size()) / 2);
  for (const std::string& line : lines) {
    int x = error ? 10 : std::max(4, (width - picture.textWidth(line.c_str())) / 2);
    picture.drawText(x, y, "%s", line.c_str());
    y += lineHeight;
  }
  platform::BitmapInfoHeader header{};
  picture.getDIBHeader(header);
  std::vector<unsigned char> pixels(header.imageSize ? header.imageSize
                                                     : static_cast<std::size_t>(width) * height * 4);
  if (!picture.getDIBits(pixels.data(), pixels.size())) return;
  drawingArea.makeCurrent();
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glUseProgram(0);
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glRasterPos2f(-1, -1);
  glDrawPixels(width, height, header.bitCount == 24 ? GL_BGR : GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
  drawingArea.flush();
}
