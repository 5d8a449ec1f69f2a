#pragma once

#include <cstdint>
#include <string>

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

  Application();
  ~Application() override;

  // The interactive program: main window, controls, drawing area and its OpenGL
  // context, icon, callbacks, menus and keys; shows the window and attaches the scene.
  void create();
  // Batch drawing: a drawing area that is never shown, with its context, attached to the
  // scene. The drawing area takes the size of every picture that "draw" shows.
  void createHidden();

  // Fits the main window to a picture of width x height pixels: its client area becomes
  // width x (height + 20) and the layout gives the drawing area the rest. Without a
  // main window the drawing area itself takes the size. Each side is first kept within
  // 0 to maxPictureSide (pictureSide).
  void fitToPicture(int width, int height) override;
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
  // Animation > Render Animation: the save dialog, then recordAnimation of the name chosen.
  void renderAnimation();
  // Records every frame of the animation, from the time bar's first position to its last,
  // into the AVI file (a name relative to the current directory): each frame is drawn,
  // shown, and appended with the main window's whole client area.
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
  bool playing = false;
};
