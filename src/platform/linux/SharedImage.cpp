#include "platform/linux/SharedImage.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/LayerError.h"
#include "platform/linux/X11ErrorTrap.h"
#include "platform/linux/WindowSystemInternal.h"

namespace platform::detail {

namespace {

// Once the server has refused, nothing is asked of it again.
bool refused = false;

}  // namespace

std::unique_ptr<SharedImage> SharedImage::create(Display* display, Visual* visual, int depth, int width, int height) {
  if (refused || !display || width < 1 || height < 1 || !XShmQueryExtension(display)) return nullptr;
  std::unique_ptr<SharedImage> made(new SharedImage);
  made->display = display;
  made->segment.shmid = -1;
  made->picture = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &made->segment,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!made->picture) return nullptr;
  std::size_t bytes = static_cast<std::size_t>(made->picture->bytes_per_line) * static_cast<std::size_t>(height);
  made->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (made->segment.shmid < 0) return nullptr;
  void* address = shmat(made->segment.shmid, nullptr, 0);
  // The segment goes away once both sides have let go of it, whatever happens next.
  shmctl(made->segment.shmid, IPC_RMID, nullptr);
  if (address == reinterpret_cast<void*>(-1)) return nullptr;
  made->segment.shmaddr = made->picture->data = static_cast<char*>(address);
  made->segment.readOnly = False;
  X11ErrorTrap trap(display);
  made->attached = XShmAttach(display, &made->segment) != 0;
  if (trap.failed() || !made->attached) {
    // A server that cannot reach this process's memory (on another machine, or in
    // another namespace) says so only here; its error is no failure of the caller's.
    made->attached = false;
    refused = true;
    LayerError dropped;
    takeLayerError(dropped);
    return nullptr;
  }
  return made;
}

SharedImage::~SharedImage() {
  // Without the layer's display the server has let go of the segment with the connection.
  if (attached && state()) {
    XShmDetach(display, &segment);
    XSync(display, False);
  }
  if (segment.shmaddr) shmdt(segment.shmaddr);
  if (picture) {
    picture->data = nullptr;
    XDestroyImage(picture);
  }
}

bool SharedImage::read(Pixmap pixmap) {
  if (!attached) return false;
  // The reply tells whether the server copied; its error, if any, is no failure of the
  // caller's, who reads through the connection instead.
  if (XShmGetImage(display, pixmap, picture, 0, 0, AllPlanes)) return true;
  LayerError dropped;
  takeLayerError(dropped);
  return false;
}

}  // namespace platform::detail
