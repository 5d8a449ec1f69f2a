#pragma once

#include <cstdint>
#include <string>

#include "app/RecentFiles.h"
#include "platform/FileWatcher.h"
#include "render/scene.h"
#include "render/OpenGLWin.h"
#include "render/sceneHost.h"
#include "toolkit/AppWindow.h"
#include "toolkit/BitmapButton.h"
#include "toolkit/EventListener.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/Static.h"

class shape;

// The program's one top-level object: the main window with its menus, the drawing area
// the scene is drawn in, the row of playback controls under it (Play, Pause, the time
// label and the time bar) and the scene being shown. It wires the user's input to the
// scene: the Open and Save Image dialogs, Next Scene, playback by timer, scrubbing with
// the time bar, the keys and the about box.
//
// Construction makes the members without any native window, so that an Application can
// stand behind a scene in tests; create() then builds the interactive program and
// createHidden() only a never-shown drawing area for batch drawing. The members are
// destroyed in the reverse order of the list below: the scene, the buttons, the time
// bar, the time label, the drawing area (with its context and pBuffers), the main window.
class Application : public EventListener, public sceneHost {
 public:
  static constexpr int playbackTimer = 1;
  static constexpr int iconResource = 102;
  static constexpr int controlRowHeight = 20;
  static constexpr int initialWidth = 400;
  static constexpr int initialHeight = 220;
  // The time bar's largest position is kept at or below this many frames (a day and a
  // half at 30 frames per second), so that no range computation overflows.
  static constexpr int maxFrames = 4000000;
  // The drawing area is fitted to pictures of at most this many pixels a side: what
  // OpenGL drivers commonly draw into at most, and inside what the window system can show
  // (larger windows are refused by the X server or overrun the driver's buffers).
  static constexpr int maxPictureSide = 16384;
  // Changes to the watched files within this many milliseconds make one reload.
  static constexpr int watchTimer = 2;
  static constexpr int watchDelay = 100;
  // The smallest client area the user can size the main window to: the control row
  // whole (the buttons, the time label and a time bar that can still be used) over a
  // strip of picture.
  static constexpr int minimumClientWidth = 142 + 80;
  static constexpr int minimumClientHeight = controlRowHeight + 60;
  static constexpr const char* noFileHint = "Open a scene file: File > Open VSC File (Ctrl+O), or drop one here";

  Application();
  ~Application() override;

  // The interactive program: main window, controls, drawing area and its OpenGL
  // context, icon, callbacks, menus and keys; shows the window and attaches the scene.
  void create();
  // Batch drawing: a drawing area that is never shown, with its context, attached to the
  // scene. The drawing area takes the size of every picture that "draw" shows. Its own
  // buffers are multisampled only when its frames are read from it (a video); pictures
  // are drawn off-screen with the samples either way.
  void createHidden(bool framesReadFromWindow = false);

  // Fits the main window to a picture of width x height pixels: its client area becomes
  // width x (height + 20) and the layout gives the drawing area the rest. Without a
  // main window the drawing area itself takes the size. Each side is first kept within
  // 0 to maxPictureSide (pictureSide). A picture larger than this OpenGL draws
  // (pictureFits) leaves the windows as they are, with a line on the console.
  void fitToPicture(int width, int height) override;
  bool pictureFits(int width, int height);
  static int pictureSide(int pixels);

  // The animation settings (the scene file's "animationlen" and "framespersec"). Both
  // set the time bar's range and page and stop playback. A frame rate of 0 or less is
  // refused by the interpreter; here it is ignored.
  void setAnimationLength(float seconds) override;
  void setFramesPerSecond(int count) override;

  // The time bar moved to a frame: shows its time, gives it to the shape shown and redraws.
  void timeChanged(int position);
  void play();
  void pause();
  void timerTick(int id);

  void openSceneFile();
  // Opens a scene file named on the command line as if it had been chosen in the Open
  // dialog: the current directory becomes its folder.
  void openNamedSceneFile(const std::string& fileName);
  void saveImageFile();
  void showAbout();
  void nextScene();
  // File > Reload (F5, Ctrl+R): reads the scene file again and goes on to the scene it
  // was showing (the same n-th "draw"), at the same time of the animation.
  void reload();
  // File > Watch for Changes: while on, a change of the scene file or of any file it read
  // reloads it, and an error in it is shown in the drawing area instead of ending the
  // program.
  void toggleWatch();
  void setWatching(bool on);
  bool isWatching() const { return watching; }
  // The files the shown scene read, which watching looks at.
  const std::vector<std::string>& watchedFiles() const { return watcher.files(); }
  // Opens entry `index` of the recent files; a file that is gone leaves the list with a message.
  void openRecent(int index);
  RecentFiles& recentFiles() { return recent; }
  // Home, Mouse > Reset Camera: the camera of the scene file for the scene shown.
  void resetCamera();
  // F11 toggles; Escape leaves.
  void toggleFullscreen();
  bool isFullscreen();
  void togglePlay();
  // Ctrl+Q: as File > Exit.
  void quit();
  // The number of "draw"s shown since the file was opened (the scene shown is that one).
  int scenesShown() const { return shownScenes; }
  // The error the drawing area shows while watching ("" for none).
  const std::string& shownError() const { return errorText; }
  // Opens a scene file by its path, as the Open dialog does, and puts it first in the
  // recent files. The command line, the recent files and a drop on the window come here.
  void openPath(const std::string& fileName);
  // Animation > Render Animation: the save dialog, then recordAnimation of the name chosen
  // (with ".avi" added to a name without an extension). Without a scene, a box says there
  // is nothing to record.
  void renderAnimation();
  // Records every frame of the animation, from the time bar's first position to its last,
  // into the AVI file (a name relative to the current directory): each frame is drawn,
  // shown, and appended with the drawing area inside its border and the control row
  // under it. The console then says how many frames went where.
  void recordAnimation(const char* fileName);

  // Mouse camera control and picking; the drawing area's callbacks and the arrow keys
  // lead here.
  void mouseDrag(int x, int y);
  void pickAt(int x, int y);
  // The mouse wheel over the drawing area: +120 per notch away from the user.
  void mouseWheel(int delta);

  // Callbacks of the main window and the drawing area.
  void layout(int width, int height);
  void keyDown(int key, int keyData);
  void keyUp(int key, int keyData);
  void leftDown(int x, int y);
  void drawingAreaSized(int width, int height);
  void drawingAreaPainted(int left, int top, int right, int bottom);
  // Files dropped on the window: the first scene file (.vsc) opens as from the Open dialog.
  void filesDropped(AppWindow* window);
  void rotateMode();
  void translateMode();
  void inOutMode();

  // The time bar's largest position: the number of frames of the animation.
  int frameCount() const;
  int tickMilliseconds() const { return 1000 / framesPerSecond; }
  bool isPlaying() const { return playing; }

  AppWindow mainWindow;
  OpenGLWin drawingArea;
  Static timeLabel;
  ScrollBar timeBar;
  BitmapButton playButton;
  BitmapButton pauseButton;
  scene theScene;
  float animationLength = 1;  // seconds
  int framesPerSecond = 30;
  shape* pickedShape = nullptr;
  std::uint32_t pickedShapeName = 0;  // its selection name, to tell whether it still lives
  int lastMouseX = 0;
  int lastMouseY = 0;
  bool controlDown = false;

 private:
  void applyAnimationSettings();
  void checkMouseMode(const char* item);
  // Opens the file and reads on to its n-th scene; false when an error (while watching) stopped it.
  bool load(const std::string& path, int scene);
  // Counts the scene now shown and keeps its camera for resetCamera.
  void sceneShown();
  // Runs scene reading or drawing; while watching an error ends it instead of the
  // program: the scene is dropped and the drawing area shows the message. A GLSL
  // program that did not compile or link in it is shown so too.
  template <typename F>
  bool guarded(F&& work);
  void dropScene();
  void updateWatch();
  void watchTick();
  void paintDrawingArea();
  // Shows text in the drawing area instead of a picture (the hint, an error).
  void showNotice(const std::string& text, bool error);
  void rememberRecent(const std::string& path);
  void updateRecentMenu();
  // A name the program gave an extension to: when that file is there, asks before
  // replacing it.
  bool replaceAllowed(const std::string& name);

  struct recentSlot {
    Application* application = nullptr;
    int index = 0;
    void open() { application->openRecent(index); }
  };

  bool playing = false;
  bool watching = false;
  platform::FileWatcher watcher;
  std::string errorText;
  int shownScenes = 0;
  struct {
    bool kept = false;
    vector4 camera, interest, up;
  } sceneCamera;
  RecentFiles recent;
  recentSlot recentSlots[RecentFiles::maxFiles];
  int recentCommands[RecentFiles::maxFiles] = {};
  int recentItemsShown = 0;  // items (and their separator) in the File menu now
  bool recentNotSaved = false;       // the last save of the list failed
  bool recentNotSavedSaid = false;  // the console has been told so
};
