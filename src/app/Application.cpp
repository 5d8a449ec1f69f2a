#include "app/Application.h"

void Application::setAnimationLength(float seconds) { animationLength = seconds; }

void Application::setFramesPerSecond(int count) { framesPerSecond = count; }
