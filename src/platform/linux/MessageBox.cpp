/*
 * Shows messages and asks yes-or-no questions, offering each to an installed handler before any
 * dialog. When no handler takes it, interactive mode off or a missing display drops a message and
 * answers a question with false. The console gets a message only when the dialogs themselves are
 * unavailable.
 */
#include "platform/MessageBox.h"

#include <X11/Xlib.h>

#include <cstdio>

#include "platform/linux/DialogAnswers.h"
#include "platform/linux/DialogPlacement.h"
#include "platform/linux/Dialogs.h"

namespace platform {

namespace {
bool interactiveMode = false;
}

void setInteractive(bool on) { interactiveMode = on; }
bool interactive() { return interactiveMode; }

bool displayAvailable() {
  // The trial connection is made once and its result kept, so a display that appears later goes
  // unnoticed.
  static const bool available = [] {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XCloseDisplay(display);
    return true;
  }();
  return available;
}

namespace {
BoxHandler boxHandler = nullptr;
}

void setBoxHandler(BoxHandler handler) { boxHandler = handler; }

void showMessageBox(const char* text, const char* caption, BoxIcon icon) {
  if (boxHandler && boxHandler(text ? text : "", caption ? caption : "")) return;
  if (!interactiveMode || !displayAvailable()) return;
  if (detail::Dialogs* shown = detail::dialogs()) {
    shown->showMessage(text ? text : "", caption ? caption : "", icon, detail::dialogPlace(nullptr));
    return;
  }
  // No box can be shown: the console keeps its text.
  std::printf("%s: %s\n", caption ? caption : "", text ? text : "");
  std::fflush(stdout);
}

namespace detail {
QuestionAnswerer questionAnswerer = nullptr;
}  // namespace detail

bool askQuestion(const char* text, const char* caption, const char* yes, const char* no) {
  bool answer = false;
  // The return value tells whether the answerer took the question; the answer itself comes back
  // through the reference.
  if (detail::questionAnswerer && detail::questionAnswerer(text, answer)) return answer;
  if (!interactiveMode || !displayAvailable()) return false;
  detail::Dialogs* shown = detail::dialogs();
  return shown && shown->ask(text, caption, yes, no, detail::dialogPlace(nullptr));
}

void beep() {
  if (interactiveMode && displayAvailable())
    if (detail::Dialogs* shown = detail::dialogs(); shown && shown->beep()) return;
  // The terminal's bell stands in when the dialogs cannot beep.
  if (interactiveMode) std::fputc('\a', stderr);
}

}  // namespace platform
