/*
 * Takes the pending failure from the platform layer and prints its text, or its code without one.
 */
#include "render/GLErrorReport.h"

#include <cstdio>

#include "platform/LayerError.h"

void reportWin32Error() {
  platform::LayerError error;
  if (!platform::takeLayerError(error)) return;
  if (error.text.empty()) std::fprintf(stderr, "Win32 Error:  %d\n", error.code);
  else std::fprintf(stderr, "Win32 Error:  %s\n", error.text.c_str());
}
