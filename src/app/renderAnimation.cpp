#include <cstdio>

#include "app/Application.h"

// Animation > Render Animation: records every frame of the animation into a video file.
// Recording is not there yet.
void Application::renderAnimation() {
  std::printf("Render Animation: recording the animation to a video is not available yet\n");
}
