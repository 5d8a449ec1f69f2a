// Windows: making and destroying them, parents and children, window procedures and messages.
#include "platform/WindowSystem.h"
#include <X11/Xatom.h>
#include <X11/XKBlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/LastError.h"
#include "platform/linux/WindowSystemInternal.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/X11ErrorTrap.h"
#include "platform/linux/X11Window.h"

namespace platform {

using namespace detail;

namespace {

// Tears down a window and its descendants. WM_DESTROY reaches a parent before its children,
// WM_NCDESTROY after them, and the record stays findable through both, so handlers can still query
// the window.
void destroyRecord(WindowHandle window) {
  State& s = S();
  WindowRecord* record = findWindow(window);
  if (!record || record->destroying) return;
  // Marks the record before any message goes out. A handler that destroys the same window again
  // then returns above, which also keeps this record alive while the messages run.
  record->destroying = true;
  if (s.capture == window) releaseCapture();
  if (s.focus == window) s.focus = nullptr;
  sendMessage(window, WM_DESTROY, 0, 0);
  // A copy, because each destroyed child takes itself out of this record's own list during the
  // loop.
  std::vector<WindowHandle> children = record->children;
  for (WindowHandle child : children) destroyRecord(child);
  record = findWindow(window);
  if (!record) return;
  sendMessage(window, WM_NCDESTROY, 0, 0);
  record = findWindow(window);
  if (!record) return;
  // Done after the last message, so timers and posted messages that the handlers themselves added
  // are dropped too and do not arrive for a dead handle.
  removeTimersFor(window);
  removeMessagesFor(window);
  destroyMenusOf(window);
  if (record->ownDC) deleteDC(record->ownDC);
  if (WindowRecord* parent = findWindow(record->parent)) {
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
  }
  // Walks the whole map instead of erasing frame and client by key, since adopted child X windows
  // also point at this handle.
  for (auto it = s.byXWindow.begin(); it != s.byXWindow.end();) {
    if (it->second == window) it = s.byXWindow.erase(it);
    else ++it;
  }
  // The server destroys subwindows along with their parent. When the parent is itself being
  // destroyed, its frame takes this one with it and no separate request is needed.
  if (!record->parent || !findWindow(record->parent) || !findWindow(record->parent)->destroying)
    XDestroyWindow(s.display, record->frame);
  auto& order = s.creationOrder;
  order.erase(std::remove(order.begin(), order.end(), window), order.end());
  // Comes last because the steps above still read the record, which the table owns.
  s.windows.remove(window);
  XFlush(s.display);
}

}  // namespace

// Builds the record and two nested X windows, a frame and a client inside it, then announces the
// window through WM_CREATE, WM_SIZE and WM_MOVE. Returns null without a display, a known class or,
// for WS_CHILD, a live parent, and also when a handler destroys the window during those messages.
WindowHandle createWindow(std::uint32_t exStyle, const char* className, const char* title, std::uint32_t style,
                          int x, int y, int width, int height, WindowHandle parent, std::intptr_t childId) {
  State* s = state();
  if (!s) {
    recordError(1400, "There is no display to create a window on");
    return nullptr;
  }
  const ClassRecord* windowClass = findClass(className);
  if (!windowClass) {
    recordError(1407, std::string("Cannot find window class \"") + (className ? className : "") + "\"");
    return nullptr;
  }
  WindowRecord* parentRecord = nullptr;
  if (style & WS_CHILD) {
    parentRecord = findWindow(parent);
    if (!parentRecord) {
      recordError(1406, "Cannot create a child window without a parent");
      return nullptr;
    }
  } else {
    // Without WS_CHILD the given parent is dropped, so such a window is top-level and keeps no
    // link to it.
    parent = nullptr;
  }
  auto made = std::make_unique<WindowRecord>();
  WindowRecord& record = *made;
  record.windowClass = windowClass;
  record.procedure = windowClass->description.procedure;
  record.style = style;
  record.exStyle = exStyle;
  record.parent = parent;
  record.id = childId;
  record.text = title ? title : "";
  record.outer = {x, y, x + std::max(0, width), y + std::max(0, height)};
  // The table takes over ownership. The reference stays good because moving the unique_ptr does
  // not move the record itself.
  WindowHandle handle = s->windows.add(std::move(made));
  record.handle = handle;

  XSetWindowAttributes attributes{};
  attributes.background_pixel = pixelOf(theme::face);
  attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | KeyPressMask | KeyReleaseMask | FocusChangeMask;
  // Keeps the existing pixels at the top left when the window is resized; the X default would
  // discard them.
  attributes.bit_gravity = NorthWestGravity;
  ::Window parentX = parentRecord ? parentRecord->client : s->root;
  // A child's frame lies inside the parent's client window, so X clips it there and its x and y
  // count from that client area. A top-level frame lies on the root window.
  record.frame = XCreateWindow(s->display, parentX, x, y, std::max(1, width), std::max(1, height), 0, s->depth,
                               InputOutput, s->visual, CWBackPixel | CWEventMask | CWBitGravity, &attributes);
  XSetWindowAttributes clientAttributes{};
  // With no background the server does not fill exposed areas of the client. The old pixels stay
  // until the window erases them itself, which avoids a flash of plain colour.
  clientAttributes.background_pixmap = None;
  clientAttributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                KeyPressMask | KeyReleaseMask;
  clientAttributes.bit_gravity = NorthWestGravity;
  // The 1 by 1 size is a placeholder; layoutClient() gives the window its place and size right
  // after.
  record.client = XCreateWindow(s->display, record.frame, 0, 0, 1, 1, 0, s->depth, InputOutput, s->visual,
                                CWBackPixmap | CWEventMask | CWBitGravity, &clientAttributes);
  layoutClient(record);
  // Mapping the client now shows nothing yet, since it appears only once its frame is mapped.
  XMapWindow(s->display, record.client);
  // Entered before the first message goes out, so handlers that look up the window or its parent's
  // children find them complete.
  s->byXWindow[record.frame] = handle;
  s->byXWindow[record.client] = handle;
  s->creationOrder.push_back(handle);
  if (parentRecord) parentRecord->children.push_back(handle);

  if (!parent) {
    // Asks the window manager to send a close request as an event. Without this, closing the
    // window could cut the whole X connection.
    XSetWMProtocols(s->display, record.frame, &s->wmDeleteWindow, 1);
    XSizeHints hints{};
    // Marks position and size as chosen by the user, which window managers tend to respect more
    // than a program's suggestion.
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = std::max(1, width);
    hints.height = std::max(1, height);
    XSetWMNormalHints(s->display, record.frame, &hints);
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    XSetWMHints(s->display, record.frame, &wmHints);
    XClassHint classHint{const_cast<char*>("scenolux"), const_cast<char*>("Scenolux")};
    XSetClassHint(s->display, record.frame, &classHint);
    setTitleProperty(record);
  }

  sendMessage(handle, WM_CREATE, 0, 0);
  // Checked after each of these messages, because a handler may destroy the window and leave the
  // record reference dangling.
  if (!findWindow(handle)) return nullptr;
  sendMessage(handle, WM_SIZE, 0, makeLParam(record.clientWidth, record.clientHeight));
  if (!findWindow(handle)) return nullptr;
  Insets insets = nonClientInsets(record);
  // Reports where the client area starts, not the frame. A child at 10, 20 with WS_BORDER gets 11,
  // 21.
  sendMessage(handle, WM_MOVE, 0, makeLParam(x + insets.left, y + insets.top));
  if (!findWindow(handle)) return nullptr;
  if (style & WS_VISIBLE) {
    // The frame has not been mapped here yet, although the stored style already says visible.
    // Clearing the bit lets showWindow() start from the window's real state.
    record.style &= ~WS_VISIBLE;
    showWindow(handle, SW_SHOW);
  }
  invalidateRect(handle, nullptr, true);
  return handle;
}

// Also returns true for a window already in the middle of being destroyed, where destroyRecord()
// does nothing further.
bool destroyWindow(WindowHandle window) {
  if (!findWindow(window)) {
    recordError(1400, "Invalid window handle");
    return false;
  }
  destroyRecord(window);
  return true;
}

bool isWindow(WindowHandle window) { return findWindow(window) != nullptr; }

WindowHandle getParent(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->parent : nullptr;
}

// Returns the previous parent. Null may therefore mean an invalid window, a refused request to be
// its own parent, or a window that was top-level before. A parent that is null or not found makes
// the window top-level.
WindowHandle setParent(WindowHandle window, WindowHandle parent) {
  WindowRecord* record = findWindow(window);
  if (!record || window == parent) return nullptr;
  WindowRecord* newParent = findWindow(parent);
  WindowHandle old = record->parent;
  if (WindowRecord* oldParent = findWindow(old)) {
    auto& list = oldParent->children;
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
  }
  State& s = S();
  record->parent = newParent ? parent : nullptr;
  if (newParent) {
    newParent->children.push_back(window);
    record->style |= WS_CHILD;
  } else {
    record->style &= ~WS_CHILD;
  }
  // Runs after the WS_CHILD bit has changed, since the insets differ between child and top-level
  // windows. The stored outer position is kept and now counts from the new parent.
  layoutClient(*record);
  XReparentWindow(s.display, record->frame, newParent ? newParent->client : s.root, record->outer.left,
                  record->outer.top);
  // A window that has been a child may have neither the close protocol nor a title on its frame,
  // so both are set here. The title needs WS_CHILD already cleared, or it would be skipped.
  if (!newParent) {
    XSetWMProtocols(s.display, record->frame, &s.wmDeleteWindow, 1);
    setTitleProperty(*record);
  }
  return old;
}

// Returns a copy, so a caller may destroy or reparent children while going through it.
std::vector<WindowHandle> childWindows(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->children : std::vector<WindowHandle>{};
}

std::intptr_t getChildId(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->id : 0;
}

std::string getClassName(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->windowClass->description.name : std::string();
}

WindowProc getWindowProc(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->procedure : nullptr;
}

// Keep the returned procedure and hand it to callWindowProc() for messages the new one does not
// treat. A null procedure is refused and changes nothing.
WindowProc setWindowProc(WindowHandle window, WindowProc procedure) {
  WindowRecord* record = findWindow(window);
  if (!record || !procedure) return nullptr;
  WindowProc old = record->procedure;
  record->procedure = procedure;
  return old;
}

LResult callWindowProc(WindowProc procedure, WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  // Lets a class registered without a procedure still get the default behaviour.
  if (!procedure) return defWindowProc(window, message, wParam, lParam);
  return procedure(window, message, wParam, lParam);
}

LResult defWindowProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  WindowRecord* record = findWindow(window);
  if (!record) return 0;
  switch (message) {
    case WM_PAINT: {
      PaintInfo paint;
      beginPaint(window, paint);
      endPaint(window, paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      BrushHandle brush = record->windowClass->description.background;
      // Zero tells the sender that nothing was erased; a class with a background brush fills the
      // whole client area and answers 1.
      if (!brush) return 0;
      Rect all{0, 0, record->clientWidth, record->clientHeight};
      fillRect(reinterpret_cast<DCHandle>(wParam), all, brush);
      return 1;
    }
    case WM_CLOSE:
      // A window that wants to refuse closing has to handle WM_CLOSE itself and not pass it on to
      // here.
      destroyWindow(window);
      return 0;
    case WM_SETTEXT:
      // The text is copied into the record, so the caller's string need only live until the call
      // returns.
      record->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      setTitleProperty(*record);
      return 1;
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam == 0) return 0;
      // wParam is the buffer size including the final zero. With "Hello" and a size of 4, three
      // characters are copied, the zero follows and 3 is returned.
      std::size_t n = std::min<std::size_t>(record->text.size(), wParam - 1);
      std::memcpy(out, record->text.data(), n);
      out[n] = 0;
      return static_cast<LResult>(n);
    }
    case WM_SETICON:
      setWindowIcon(window, reinterpret_cast<IconHandle>(lParam), wParam != 0);
      return 0;
    case WM_MOUSEACTIVATE:
      if (record->parent) {
        // Parents are asked first, and a nonzero answer from them wins. If they use this default
        // too, the question climbs to the top-level window.
        LResult answer = sendMessage(record->parent, message, wParam, lParam);
        if (answer) return answer;
      }
      return MA_ACTIVATE;
    case WM_CTLCOLORSTATIC: {
      DCHandle dc = reinterpret_cast<DCHandle>(wParam);
      setTextColor(dc, getSysColor(COLOR_WINDOWTEXT));
      setBkColor(dc, getSysColor(COLOR_3DFACE));
      return reinterpret_cast<LResult>(getSysColorBrush(COLOR_3DFACE));
    }
    default:
      return 0;
  }
}

// Runs the window's procedure directly and returns its answer, so the handler has finished when
// this returns. A handle that no longer exists gives 0.
LResult sendMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  WindowRecord* record = findWindow(window);
  if (!record) return 0;
  return callWindowProc(record->procedure, window, message, wParam, lParam);
}

bool postMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  // A null window is allowed and queues a message that belongs to no window; a dead handle is
  // refused.
  if (window && !findWindow(window)) return false;
  Message m;
  m.window = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = currentTime();
  queueMessage(m);
  return true;
}

}  // namespace platform
