#pragma once

// The application: the main window, its controls, the drawing area and the one scene.
// So far only the animation settings that scene files give.
class Application {
 public:
  // The length of the animation and its frame rate; they set the time bar's range.
  void setAnimationLength(float seconds);
  void setFramesPerSecond(int count);

  float animationLength = 3;
  int framesPerSecond = 30;
};
