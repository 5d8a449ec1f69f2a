#pragma once

// What a scene asks of the program that shows it: the scene file's picture size and
// animation settings take effect in the program's windows and playback controls. The
// application implements it; a scene without one (tests, tools) draws and reads on
// without asking anyone.
class sceneHost {
 public:
  // Fits the drawing area to a picture of width x height pixels before a "draw".
  virtual void fitToPicture(int width, int height) = 0;
  // The scene file's "animationlen" (seconds) and "framespersec" (at least 1).
  virtual void setAnimationLength(float seconds) = 0;
  virtual void setFramesPerSecond(int count) = 0;

 protected:
  sceneHost() = default;
  sceneHost(const sceneHost&) = default;
  sceneHost& operator=(const sceneHost&) = default;
  ~sceneHost() = default;
};
