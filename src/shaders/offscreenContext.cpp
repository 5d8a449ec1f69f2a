/*
 * Holds one program-wide context pointer, null until set; replacing it deletes nothing.
 */
#include "shaders/offscreenContext.h"

namespace {
offscreenContext* installed = nullptr;
}  // namespace

offscreenContext* currentOffscreenContext() { return installed; }

void setOffscreenContext(offscreenContext* context) { installed = context; }
