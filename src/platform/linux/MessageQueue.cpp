// The message queue: posted messages, input translated from the display's events,
// paint requests for invalid windows and timers, in that order of priority.

#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <functional>
#include <chrono>
#include <cstdlib>
#include <deque>

#include "platform/WindowSystem.h"
#include "platform/linux/WindowSystemInternal.h"

namespace platform {

using namespace detail;

namespace {

using Clock = std::chrono::steady_clock;

// Window and identifier together name a timer. The due time is on the steady clock, so setting the
// system's date does not disturb it.
struct Timer {
  WindowHandle window = nullptr;
  std::uintptr_t id = 0;
  unsigned period = 0;
  Clock::time_point due;
};

// State of the message loop. The deque holds posted messages and translated input; paint, timer
// and quit messages are not stored but made by peek once the deque is empty.
struct Queue {
  std::deque<Message> messages;
  std::vector<Timer> timers;
  // Quitting is a flag and not an entry of the deque, so messages already waiting are delivered
  // first.
  bool quitPosted = false;
  int quitCode = 0;
  // The last button press, for double clicks.
  WindowHandle lastClickWindow = nullptr;
  unsigned lastClickButton = 0;
  Time lastClickTime = 0;
  int lastClickX = 0, lastClickY = 0;
  // Indexed by virtual key code, and used to tell a press of a key already down from a fresh one.
  bool keysDown[256] = {};
  // Other files the loop waits on (the file watcher's), with what reads them.
  std::vector<std::pair<int, std::function<void()>>> sources;
};

Queue& queue() {
  static Queue q;
  return q;
}

// Maps an X key symbol to a virtual key code, 0 if there is none. Both cases of a letter give the
// same code: XK_a and XK_A both become 'A'.
int virtualKey(KeySym sym) {
  if (sym >= XK_a && sym <= XK_z) return static_cast<int>(sym - XK_a + 'A');
  if (sym >= XK_A && sym <= XK_Z) return static_cast<int>(sym);
  if (sym >= XK_0 && sym <= XK_9) return static_cast<int>(sym);
  if (sym >= XK_F1 && sym <= XK_F24) return static_cast<int>(VK_F1 + (sym - XK_F1));
  // The keypad digits get codes of their own, apart from the main row: XK_KP_3 gives 0x63, while
  // XK_3 stays '3'.
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<int>(0x60 + (sym - XK_KP_0));
  switch (sym) {
    case XK_BackSpace: return VK_BACK;
    case XK_Tab: case XK_ISO_Left_Tab: return VK_TAB;
    case XK_Return: case XK_KP_Enter: return VK_RETURN;
    case XK_Shift_L: case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L: case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L: case XK_Alt_R: case XK_Meta_L: case XK_Meta_R: return VK_MENU;
    case XK_Pause: return VK_PAUSE;
    case XK_Caps_Lock: return VK_CAPITAL;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return VK_SPACE;
    case XK_Prior: case XK_KP_Prior: return VK_PRIOR;
    case XK_Next: case XK_KP_Next: return VK_NEXT;
    case XK_End: case XK_KP_End: return VK_END;
    case XK_Home: case XK_KP_Home: return VK_HOME;
    case XK_Left: case XK_KP_Left: return VK_LEFT;
    case XK_Up: case XK_KP_Up: return VK_UP;
    case XK_Right: case XK_KP_Right: return VK_RIGHT;
    case XK_Down: case XK_KP_Down: return VK_DOWN;
    case XK_Insert: case XK_KP_Insert: return VK_INSERT;
    case XK_Delete: case XK_KP_Delete: return VK_DELETE;
    case XK_comma: return 0xBC;
    case XK_minus: return 0xBD;
    case XK_period: return 0xBE;
    case XK_slash: return 0xBF;
    case XK_semicolon: return 0xBA;
    case XK_equal: return 0xBB;
    default: return 0;
  }
}

// Translates the X state mask, in which button 2 is the middle one and button 3 the right. X
// reports the state from just before the event, so mouseButton corrects it for the button that
// changed.
unsigned keyFlags(unsigned state) {
  unsigned flags = 0;
  if (state & Button1Mask) flags |= MK_LBUTTON;
  if (state & Button3Mask) flags |= MK_RBUTTON;
  if (state & Button2Mask) flags |= MK_MBUTTON;
  if (state & ShiftMask) flags |= MK_SHIFT;
  if (state & ControlMask) flags |= MK_CONTROL;
  return flags;
}

unsigned buttonMask(unsigned button) {
  switch (button) {
    case 1: return MK_LBUTTON;
    case 2: return MK_MBUTTON;
    case 3: return MK_RBUTTON;
    default: return 0;
  }
}

// Gives the window that receives mouse input at a point of an event window, and the
// point in its client coordinates.
WindowHandle mouseTarget(WindowHandle eventWindow, bool isClient, int& x, int& y, int rootX, int rootY) {
  State& s = S();
  // A capturing window gets all mouse input, wherever the pointer is.
  if (s.capture && findWindow(s.capture)) {
    if (s.capture != eventWindow || !isClient) {
      // Coordinates relative to another window or to the frame are worked out again from the
      // screen position. They may be negative: with the client origin at (100, 50), a pointer at
      // (90, 60) gives (-10, 10).
      Point origin = clientOrigin(*findWindow(s.capture));
      x = rootX - origin.x;
      y = rootY - origin.y;
    }
    return s.capture;
  }
  // Without capture the frame around the client area yields no mouse messages, and a disabled
  // window gets none either.
  if (!isClient) return nullptr;
  WindowRecord* record = findWindow(eventWindow);
  if (!record || (record->style & WS_DISABLED)) return nullptr;
  return eventWindow;
}

void activate(WindowHandle window) {
  State& s = S();
  WindowHandle top = topLevelOf(window);
  if (!top) return;
  WindowRecord* record = findWindow(top);
  // Only a visible window may be given the X focus; for one that is not viewable the server
  // answers with an error.
  if (record && isVisibleOnScreen(*record)) XSetInputFocus(s.display, record->frame, RevertToParent, CurrentTime);
  // If the focus is already somewhere inside this top-level window it stays there, so a click does
  // not take it from a child.
  if (!s.focus || topLevelOf(s.focus) != top) setFocus(top);
}

// Tries the menu bar first, then the wheel, then the ordinary buttons.
void mouseButton(XButtonEvent& event, bool press) {
  bool isClient = false;
  WindowHandle eventWindow = windowOfXWindow(event.window, &isClient);
  if (!eventWindow) return;
  WindowRecord* eventRecord = findWindow(eventWindow);
  // Only a left press on the frame of a top-level window can be meant for its menu bar.
  if (press && !isClient && eventRecord && !(eventRecord->style & WS_CHILD) && event.button == 1) {
    Insets insets = nonClientInsets(*eventRecord);
    if (event.y < insets.top && menuBarClick(*eventRecord, event.x, event.y)) return;
  }
  // X reports the wheel as presses of buttons 4 and 5. Their releases are dropped, so that one
  // notch makes one message.
  if (event.button == 4 || event.button == 5) {
    if (!press) return;
    int x = event.x, y = event.y;
    WindowHandle target = mouseTarget(eventWindow, isClient, x, y, event.x_root, event.y_root);
    if (!target) return;
    Message m;
    m.window = target;
    m.message = WM_MOUSEWHEEL;
    m.wParam = makeWParam(static_cast<int>(keyFlags(event.state)), event.button == 4 ? 120 : -120);
    // Wheel messages carry the screen position, unlike the other mouse messages, which carry
    // client coordinates.
    m.lParam = makeLParam(event.x_root, event.y_root);
    m.time = static_cast<std::uint32_t>(event.time);
    queueMessage(m);
    return;
  }
  if (event.button > 3) return;
  int x = event.x, y = event.y;
  WindowHandle target = mouseTarget(eventWindow, isClient, x, y, event.x_root, event.y_root);
  if (!target) return;
  WindowRecord* record = findWindow(target);
  Queue& q = queue();
  unsigned message = 0;
  // The arithmetic below relies on the numbering of the messages: release is base + 1 and double
  // click is base + 2 for each button.
  unsigned base = event.button == 1 ? WM_LBUTTONDOWN : event.button == 3 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  unsigned flags = keyFlags(event.state);
  if (press) {
    flags |= buttonMask(event.button);
    // This is sent at once, not queued, so the window can react before it is activated.
    sendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WParam>(topLevelOf(target)),
                makeLParam(HTCLIENT, static_cast<int>(base)));
    // The window procedure may have destroyed the window, so its handle is checked after each step
    // that can run it.
    if (!findWindow(target)) return;
    activate(target);
    if (!findWindow(target)) return;
    // The window's class must ask for double clicks, and the same button must hit the same window
    // within 500 ms and 4 pixels on each axis. Presses at (10, 10) at time 1000 and at (13, 8) at
    // time 1400 count as one.
    bool doubleClick = (record->windowClass->description.style & CS_DBLCLKS) && q.lastClickWindow == target &&
                       q.lastClickButton == event.button && event.time - q.lastClickTime <= 500 &&
                       std::abs(x - q.lastClickX) <= 4 && std::abs(y - q.lastClickY) <= 4;
    if (doubleClick) {
      message = base + 2;
      // Forgetting the press makes a third quick click start a new pair instead of a second double
      // click.
      q.lastClickWindow = nullptr;
    } else {
      message = base;
      q.lastClickWindow = target;
      q.lastClickButton = event.button;
      q.lastClickTime = event.time;
      q.lastClickX = x;
      q.lastClickY = y;
    }
  } else {
    // The state still includes the button being released, so its bit is taken out.
    flags &= ~buttonMask(event.button);
    message = base + 1;
  }
  Message m;
  m.window = target;
  m.message = message;
  m.wParam = flags;
  m.lParam = makeLParam(x, y);
  m.time = static_cast<std::uint32_t>(event.time);
  m.point = {event.x_root, event.y_root};
  queueMessage(m);
}

void mouseMotion(XMotionEvent& event) {
  bool isClient = false;
  WindowHandle eventWindow = windowOfXWindow(event.window, &isClient);
  if (!eventWindow) return;
  int x = event.x, y = event.y;
  WindowHandle target = mouseTarget(eventWindow, isClient, x, y, event.x_root, event.y_root);
  if (!target) return;
  Message m;
  m.window = target;
  m.message = WM_MOUSEMOVE;
  m.wParam = keyFlags(event.state);
  m.lParam = makeLParam(x, y);
  m.time = static_cast<std::uint32_t>(event.time);
  m.point = {event.x_root, event.y_root};
  // Successive moves over the same window are merged, as a desktop does.
  Queue& q = queue();
  if (!q.messages.empty() && q.messages.back().message == WM_MOUSEMOVE && q.messages.back().window == target &&
      q.messages.back().wParam == m.wParam) {
    // Only the last waiting message is replaced, and only if its buttons and modifiers are the
    // same, so the order of moves and clicks is kept.
    q.messages.back() = m;
    return;
  }
  queueMessage(m);
}

void keyEvent(XKeyEvent& event, bool press) {
  WindowHandle eventWindow = windowOfXWindow(event.window);
  if (!eventWindow) return;
  State& s = S();
  // Keys go to the window with the focus, whichever X window reported them; without one, the
  // top-level window gets them.
  WindowHandle target = s.focus && findWindow(s.focus) ? s.focus : topLevelOf(eventWindow);
  if (!target) return;
  char text[8] = {};
  KeySym sym = 0;
  // One byte is held back for the terminator that translateMessage relies on.
  int length = XLookupString(&event, text, sizeof text - 1, &sym, nullptr);
  if (length < 0) length = 0;
  text[length] = 0;
  int vk = virtualKey(sym);
  // A shifted key may give a symbol the table lacks. The unshifted symbol still names the key: on
  // a US keyboard Shift+1 gives "!" first and then "1".
  if (!vk) vk = virtualKey(XLookupKeysym(&event, 0));
  // A key with text but no known code still goes on, so its characters are not lost.
  if (!vk && length == 0) return;
  Queue& q = queue();
  // Read before the update, because this is the state the message has to report.
  bool wasDown = vk > 0 && vk < 256 && q.keysDown[vk];
  if (vk > 0 && vk < 256) q.keysDown[vk] = press;
  // The mask does not yet include Alt when Alt itself is pressed, so the key is tested as well.
  bool alt = (event.state & Mod1Mask) || vk == VK_MENU;
  // Alt with the letter a menu title marks opens that menu instead.
  if (press && (event.state & Mod1Mask) && !(event.state & ControlMask) && vk >= 'A' && vk <= 'Z')
    if (WindowRecord* top = findWindow(topLevelOf(target)))
      if (menuMnemonic(*top, static_cast<char>(vk))) return;
  Message m;
  m.window = target;
  m.message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  m.wParam = static_cast<WParam>(vk);
  // The low word is a repeat count of 1, and bits 16 to 23 hold the keycode. Keycode 38 gives
  // 0x00260001 for a fresh press and 0xC0260001 for its release.
  std::uint32_t data = 1u | ((event.keycode & 0xFFu) << 16);
  // Bit 30 says that the key was down before, which is true of every release.
  if (press ? wasDown : true) data |= 1u << 30;
  if (!press) data |= 1u << 31;
  m.lParam = static_cast<LParam>(data);
  m.time = static_cast<std::uint32_t>(event.time);
  // The text travels with the press alone; translateMessage turns it into characters later.
  if (press) std::copy(text, text + sizeof text, m.text);
  queueMessage(m);
}

void handleXEvent(XEvent& event) {
  State& s = S();
  // An open menu sees each event first and keeps those it consumes.
  if (menuTracking() && menuTrackingEvent(event)) return;
  switch (event.type) {
    case Expose: {
      bool isClient = false;
      WindowHandle window = windowOfXWindow(event.xexpose.window, &isClient);
      if (!window) {
        // The X window may be one placed inside a window of ours, which this table leads back to.
        auto inside = s.exposedFor.find(event.xexpose.window);
        if (inside != s.exposedFor.end()) {
          window = inside->second;
          isClient = true;  // it covers the client area from its origin
        }
      }
      WindowRecord* record = findWindow(window);
      if (!record) return;
      if (isClient && event.xexpose.window != record->client) {
        // An adopted child window (an OpenGL picture) asks its owner to paint again.
        invalidateRect(window, nullptr, false);
      } else if (isClient) {
        Rect r{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
               event.xexpose.y + event.xexpose.height};
        // Only the exposed part is marked; painting comes later through a WM_PAINT message.
        invalidateRect(window, &r, true);
      } else if (event.xexpose.count == 0) {
        // The frame is painted as a whole, so the last Expose of a series is enough.
        paintNonClient(*record);
      }
      return;
    }
    case ButtonPress:
      mouseButton(event.xbutton, true);
      return;
    case ButtonRelease:
      mouseButton(event.xbutton, false);
      return;
    case MotionNotify:
      mouseMotion(event.xmotion);
      return;
    case KeyPress:
      keyEvent(event.xkey, true);
      return;
    case KeyRelease:
      keyEvent(event.xkey, false);
      return;
    case SelectionNotify:
      fileDropEvent(event);
      return;
    case ClientMessage:
      if (fileDropEvent(event)) return;
      if (event.xclient.message_type == s.wmProtocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == s.wmDeleteWindow) {
        // The desktop's close button only posts a request; the window procedure decides what
        // becomes of it.
        if (WindowHandle window = windowOfXWindow(event.xclient.window)) postMessage(window, WM_CLOSE, 0, 0);
      }
      return;
    case ConfigureNotify: {
      bool isClient = false;
      WindowHandle window = windowOfXWindow(event.xconfigure.window, &isClient);
      WindowRecord* record = findWindow(window);
      // Only the frames of top-level windows are of interest here, since the desktop does not
      // resize the others.
      if (!record || isClient || record->parent) return;
      // The desktop resized a top-level window.
      if (event.xconfigure.width != std::max(1, record->outer.width()) ||
          event.xconfigure.height != std::max(1, record->outer.height())) {
        record->outer.right = record->outer.left + event.xconfigure.width;
        record->outer.bottom = record->outer.top + event.xconfigure.height;
        Insets insets = nonClientInsets(*record);
        // The recorded client size may be 0, but X allows no window smaller than 1 pixel, so the
        // call below raises it.
        record->clientWidth = std::max(0, event.xconfigure.width - insets.left - insets.right);
        record->clientHeight = std::max(0, event.xconfigure.height - insets.top - insets.bottom);
        XMoveResizeWindow(s.display, record->client, insets.left, insets.top, std::max(1, record->clientWidth),
                          std::max(1, record->clientHeight));
        sendMessage(window, WM_SIZE, 0, makeLParam(record->clientWidth, record->clientHeight));
        // WM_SIZE runs the window procedure, which may have destroyed the window.
        if (findWindow(window)) invalidateRect(window, nullptr, true);
      }
      return;
    }
    case FocusIn: {
      WindowHandle window = windowOfXWindow(event.xfocus.window);
      WindowRecord* record = findWindow(window);
      // A child that already has the focus keeps it when its top-level window is activated.
      if (record && !record->parent && (!s.focus || topLevelOf(s.focus) != window)) setFocus(window);
      return;
    }
    case MappingNotify:
      // Xlib caches the keyboard layout; without the refresh, key lookups would go on using the
      // old one.
      XRefreshKeyboardMapping(&event.xmapping);
      return;
    default:
      return;
  }
}

// Lets every other source that has something to read read it.
void readSources(int timeoutMs) {
  Queue& q = queue();
  if (q.sources.empty()) return;
  std::vector<pollfd> fds;
  // The descriptors are copied first, because handlers may add or remove sources while the results
  // are gone through.
  for (auto& source : q.sources) fds.push_back({source.first, POLLIN, 0});
  if (poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
  for (const pollfd& fd : fds) {
    // Errors and hang-ups are passed on too, as the handler is the one to notice that its file has
    // ended.
    if (!(fd.revents & (POLLIN | POLLERR | POLLHUP))) continue;
    // The handler may remove sources; look it up again.
    for (auto& source : q.sources)
      if (source.first == fd.fd) {
        // A copy is called, since a handler that removes its own source would otherwise destroy
        // the function while it runs. The break then leaves the loop before the changed vector is
        // touched again.
        auto handler = source.second;
        handler();
        break;
      }
  }
}

// Gives the other sources a turn without waiting, then empties the display's events into the
// queue. Both happen before peek looks for a message.
void pumpEvents() {
  readSources(0);
  Display* display = S().display;
  while (XPending(display)) {
    XEvent event;
    XNextEvent(display, &event);
    handleXEvent(event);
  }
}

// Makes a paint message for the first visible window, in order of creation, that has an invalid
// area. The mark is not cleared here; until painting or dispatchMessage clears it, the same window
// is found again.
bool takePaint(Message& message) {
  State& s = S();
  for (WindowHandle window : s.creationOrder) {
    WindowRecord* record = findWindow(window);
    if (record && record->hasInvalid && isVisibleOnScreen(*record)) {
      message = Message{};
      message.window = window;
      message.message = WM_PAINT;
      message.time = currentTime();
      return true;
    }
  }
  return false;
}

// Picks the timer that has been due the longest.
bool takeTimer(Message& message, bool remove) {
  Queue& q = queue();
  auto now = Clock::now();
  Timer* earliest = nullptr;
  for (Timer& t : q.timers)
    if (t.due <= now && (!earliest || t.due < earliest->due)) earliest = &t;
  if (!earliest) return false;
  message = Message{};
  message.window = earliest->window;
  message.message = WM_TIMER;
  message.wParam = earliest->id;
  message.time = currentTime();
  // The next time counts from now, not from the missed one, so a slow loop gets no burst. A 100 ms
  // timer due at 1000 but taken at 1350 comes next at 1450.
  if (remove) earliest->due = now + std::chrono::milliseconds(earliest->period);
  return true;
}

// −1 means that there are no timers, which poll reads as waiting without limit.
int millisecondsToNextTimer() {
  Queue& q = queue();
  if (q.timers.empty()) return -1;
  auto now = Clock::now();
  auto soonest = q.timers.front().due;
  for (Timer& t : q.timers) soonest = std::min(soonest, t.due);
  if (soonest <= now) return 0;
  // The cast cuts off fractions. Adding 1 makes 0.4 ms wait 1 ms rather than 0, so the loop does
  // not spin until the timer is due.
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(soonest - now).count()) + 1;
}

// Sets the priority: queued messages, quit, paint, timers. With remove false, queue, quit flag and
// timers stay as they are, and the next call finds the same message if nothing else arrives.
bool peek(Message& message, bool remove) {
  pumpEvents();
  Queue& q = queue();
  if (!q.messages.empty()) {
    message = q.messages.front();
    if (remove) q.messages.pop_front();
    return true;
  }
  if (q.quitPosted) {
    message = Message{};
    message.message = WM_QUIT;
    message.wParam = static_cast<WParam>(q.quitCode);
    if (remove) q.quitPosted = false;
    return true;
  }
  if (takePaint(message)) return true;
  return takeTimer(message, remove);
}

}  // namespace

namespace detail {

void queueMessage(const Message& message) { queue().messages.push_back(message); }

// A descriptor has one handler at most; adding it again replaces the old one.
void addPollSource(int fd, std::function<void()> handler) {
  removePollSource(fd);
  queue().sources.emplace_back(fd, std::move(handler));
}

void removePollSource(int fd) {
  auto& sources = queue().sources;
  sources.erase(std::remove_if(sources.begin(), sources.end(), [fd](const auto& s) { return s.first == fd; }),
                sources.end());
}

bool timerSet(WindowHandle window, std::uintptr_t id) {
  for (const Timer& t : queue().timers)
    if (t.window == window && t.id == id) return true;
  return false;
}

// Drops what is still waiting for a window, so that nothing is delivered to a handle that is no
// longer valid.
void removeMessagesFor(WindowHandle window) {
  auto& messages = queue().messages;
  messages.erase(std::remove_if(messages.begin(), messages.end(),
                                [window](const Message& m) { return m.window == window; }),
                 messages.end());
}

void removeTimersFor(WindowHandle window) {
  auto& timers = queue().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [window](const Timer& t) { return t.window == window; }),
               timers.end());
}

// Milliseconds since the first call, not since the system started. The 32 bits wrap around after
// about 49.7 days.
std::uint32_t currentTime() {
  static const auto start = Clock::now();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Waits for a message, without limit if the timeout is negative, and returns false only when the
// timeout has passed. Sleeping ends at the next timer at the latest.
bool waitMessage(Message& message, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  Display* display = S().display;
  for (;;) {
    if (peek(message, true)) return true;
    int wait = millisecondsToNextTimer();
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      // With 300 ms left and a timer due in 121, the wait is 121; without timers it is 300.
      wait = wait < 0 ? static_cast<int>(left) : std::min(wait, static_cast<int>(left));
    }
    // Waiting requests must be sent before sleeping, since poll itself does not flush Xlib's
    // buffer.
    XFlush(display);
    // Events that Xlib has already read no longer make the connection readable, so poll could
    // sleep although there is work.
    if (XPending(display)) continue;
    std::vector<pollfd> fds{{ConnectionNumber(display), POLLIN, 0}};
    for (auto& source : queue().sources) fds.push_back({source.first, POLLIN, 0});
    // The result does not matter: whatever ended the wait, the next round looks at every source,
    // event and timer again.
    poll(fds.data(), fds.size(), wait);
  }
}

}  // namespace detail

// False ends the caller's message loop, either on WM_QUIT or because there is no window system
// state to wait on.
bool getMessage(Message& message) {
  if (!state()) {
    message = Message{};
    message.message = WM_QUIT;
    return false;
  }
  waitMessage(message, -1);
  return message.message != WM_QUIT;
}

bool peekMessage(Message& message, bool remove) {
  if (!state()) return false;
  return peek(message, remove);
}

// Call this before the next message is fetched: the characters go to the front of the queue and so
// follow their key press directly.
bool translateMessage(const Message& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  if (!message.text[0]) return false;
  auto& messages = queue().messages;
  auto next = messages.begin();
  for (const char* c = message.text; *c; ++c) {
    Message m;
    m.window = message.window;
    m.message = WM_CHAR;
    // The cast keeps bytes above 127 from turning into negative values.
    m.wParam = static_cast<unsigned char>(*c);
    m.lParam = message.lParam;
    m.time = message.time;
    // The characters come next, in their order, before anything queued later.
    next = messages.insert(next, m) + 1;
  }
  return true;
}

LResult dispatchMessage(const Message& message) {
  // WM_QUIT, for one, belongs to no window.
  if (!message.window) return 0;
  if (message.message == WM_TIMER) {
    // A timer may have been killed while its message waited.
    auto& timers = queue().timers;
    bool alive = std::any_of(timers.begin(), timers.end(), [&](const Timer& t) {
      return t.window == message.window && t.id == message.wParam;
    });
    if (!alive) return 0;
  }
  LResult result = sendMessage(message.window, message.message, message.wParam, message.lParam);
  if (message.message == WM_PAINT) {
    // A window procedure that ignored the paint still counts as painted.
    if (WindowRecord* record = findWindow(message.window)) {
      // Left set, this mark would make takePaint return the same window again and again, and the
      // timers, which come after painting, would never get their turn.
      record->hasInvalid = false;
      record->eraseNeeded = false;
    }
  }
  return result;
}

// A second call before the quit message is taken only replaces the exit code.
void postQuitMessage(int exitCode) {
  queue().quitPosted = true;
  queue().quitCode = exitCode;
}

// Setting a timer that exists replaces it and starts its period anew.
bool setTimer(WindowHandle window, std::uintptr_t id, unsigned milliseconds) {
  if (!findWindow(window)) return false;
  auto& timers = queue().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [&](const Timer& t) { return t.window == window && t.id == id; }),
               timers.end());
  Timer t;
  t.window = window;
  t.id = id;
  // A period of 0 is raised to 1 ms, because a timer that is due again at once would never let the
  // loop sleep.
  t.period = std::max(milliseconds, 1u);
  t.due = Clock::now() + std::chrono::milliseconds(t.period);
  timers.push_back(t);
  return true;
}

// Returns whether the timer existed. A timer message already fetched is dropped by
// dispatchMessage, which looks for its timer first.
bool killTimer(WindowHandle window, std::uintptr_t id) {
  auto& timers = queue().timers;
  auto before = timers.size();
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [&](const Timer& t) { return t.window == window && t.id == id; }),
               timers.end());
  return timers.size() != before;
}

}  // namespace platform
