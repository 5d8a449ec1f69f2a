// The dialogs module, loaded and started the first time a box or dialog is shown (see
// Dialogs.h).
#include <cstdio>
#include <memory>

#include "platform/linux/Dialogs.h"
#include "platform/linux/Modules.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/X11ErrorTrap.h"

namespace platform::detail {

Dialogs* dialogs() {
  static Dialogs* const started = []() -> Dialogs* {
    std::string why;
    auto make = reinterpret_cast<MakeDialogs>(moduleEntry(dialogsModuleName, makeDialogsSymbol, why));
    std::unique_ptr<Dialogs> made(make ? make() : nullptr);
    if (!made) {
      std::fprintf(stderr, "scenolux: no dialogs can be shown: %s\n", why.empty() ? "out of memory" : why.c_str());
      return nullptr;
    }
    bool ready = made->start();
    // GTK puts its own X error handler in place; ours goes back on top and passes GTK's
    // errors on to it.
    installX11ErrorHandler(x11Display());
    if (!ready) return nullptr;
    return made.release();
  }();
  return started;
}

}  // namespace platform::detail
