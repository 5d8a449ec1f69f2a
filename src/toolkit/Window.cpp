/*
 * Ties a platform window to a Window object: create makes the window, stores the object's address
 * in a window property and replaces the window procedure, and toolkitWindowProc uses the property
 * to find the object again. From there windowProc offers a message to the control named in lParam,
 * then to this object and its listeners, then to the replaced procedure, until one gives a
 * non-zero result. Window classes are shared through a table for the whole program that only
 * grows. destroyWindow takes the hook off before the window goes. runMessageLoop fetches the
 * messages that drive all this.
 */
#include "toolkit/Window.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "diagnostics/Diagnostics.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/PrintJob.h"
#include "platform/WindowSystem.h"
#include "toolkit/Bitmap.h"

using namespace platform;

namespace {

constexpr int maxClasses = 100;

// What a class was registered with, kept so that a later window with the same description can
// share it.
struct RegisteredClass {
  std::uint32_t style = 0;
  IconHandle icon = nullptr;
  IconHandle cursor = nullptr;
  BrushHandle brush = nullptr;
  bool madeBrush = false;  // made from the colour at registration, not given
  std::string menuName;
  float red = 0, green = 0, blue = 0;
  std::string name;
};

// Entries are never removed or moved, so an index such as ownClass stays valid, and the number in
// a class name is its index here.
RegisteredClass registeredClasses[maxClasses];
int registeredCount = 0;
// Counts over all parents, so two children get different ids even under different parents.
int nextChildId = 0;
bool atomsAdded = false;

void defaultColour(float& red, float& green, float& blue) {
  // Read once, at the first call; a later change of the system colour is not picked up.
  static const ColorRef face = getSysColor(COLOR_3DFACE);
  red = static_cast<float>(redOf(face) / 255.0);
  green = static_cast<float>(greenOf(face) / 255.0);
  blue = static_cast<float>(blueOf(face) / 255.0);
}

}  // namespace

// Gives the object a full description at once, so that create can be called without setting
// colours first.
Window::Window() {
  float red, green, blue;
  defaultColour(red, green, blue);
  setClassDefaults(red, green, blue, 0);
}

Window::~Window() { destroyWindow(); }

// Resets the whole description and both style words, not just the colours. Changes to style,
// exStyle or classDescription must therefore come after this call and before create.
void Window::setClassDefaults(float red, float green, float blue, std::uint32_t extraClassStyle) {
  classDescription.red = red;
  classDescription.green = green;
  classDescription.blue = blue;
  // CS_DBLCLKS is what makes the system send double-click messages; without it the DoubleClick
  // operations would not be reached. The two redraw bits repaint the whole window when its size
  // changes.
  classDescription.classStyle = extraClassStyle | CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  classDescription.iconResource = IDI_APPLICATION;
  classDescription.iconName.clear();
  classDescription.cursorResource = IDC_ARROW;
  classDescription.cursorName.clear();
  classDescription.menuName.clear();
  classDescription.className.clear();
  // Null tells registerWindowClass to make a brush from the colour.
  classDescription.backgroundBrush = nullptr;
  style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  exStyle = WS_EX_CLIENTEDGE;
}

void Window::defaultBackgroundColour(float& red, float& green, float& blue) { defaultColour(red, green, blue); }

// Leaves in classDescription.className the name of a class that fits the description. It tries the
// class this object registered earlier, then searches the table, and only then registers a new
// one.
void Window::registerWindowClass() {
  RegisteredClass d;
  d.style = classDescription.classStyle;
  // A name, if set, takes the place of the resource number.
  d.icon = classDescription.iconName.empty() ? loadIcon(classDescription.iconResource)
                                             : loadIcon(classDescription.iconName.c_str());
  // Cursors are the desktop's; the arrow is the only one used.
  d.cursor = nullptr;
  d.menuName = classDescription.menuName;
  d.red = classDescription.red;
  d.green = classDescription.green;
  d.blue = classDescription.blue;
  // Every registration without a given brush makes a new one, so no two such classes are
  // alike. A window made again with the description it had takes back its own class;
  // otherwise a window opened and closed over and over would fill the table and end the program.
  if (ownClass >= 0 && !classDescription.backgroundBrush) {
    const RegisteredClass& e = registeredClasses[ownClass];
    // The brush is not compared, since none has been made yet for this call. madeBrush and the
    // three colours stand in for it.
    if (e.madeBrush && e.style == d.style && e.icon == d.icon && e.cursor == d.cursor && e.menuName == d.menuName &&
        e.red == d.red && e.green == d.green && e.blue == d.blue) {
      classDescription.className = e.name;
      return;
    }
  }
  d.madeBrush = !classDescription.backgroundBrush;
  // Colour parts are cut to whole numbers, not rounded: 0.5 gives 127.
  d.brush = classDescription.backgroundBrush
                ? classDescription.backgroundBrush
                : createSolidBrush(rgb(static_cast<int>(classDescription.red * 255),
                                       static_cast<int>(classDescription.green * 255),
                                       static_cast<int>(classDescription.blue * 255)));
  // Finds a match when the caller gave a brush that an earlier class already uses. ownClass is
  // left alone then, as the class found may belong to another window.
  for (int i = 0; i < registeredCount; ++i) {
    const RegisteredClass& e = registeredClasses[i];
    if (e.style == d.style && e.icon == d.icon && e.cursor == d.cursor && e.brush == d.brush &&
        e.menuName == d.menuName && e.red == d.red && e.green == d.green && e.blue == d.blue) {
      classDescription.className = e.name;
      return;
    }
  }
  // Tested before the store below, which would otherwise write past the table. That store counts
  // on fatalError not returning.
  if (registeredCount == maxClasses) fatalError("Too Many Different Types of Windows!");
  char name[32];
  std::snprintf(name, sizeof name, "LumWindowClass%d", registeredCount);
  d.name = name;
  ownClass = registeredCount;
  registeredClasses[registeredCount++] = d;
  WindowClass windowClass;
  windowClass.style = d.style;
  // The toolkit's procedure is put in by create once the window exists, so messages sent during
  // createWindow get default handling and do not reach the object.
  windowClass.procedure = defWindowProc;
  windowClass.icon = d.icon;
  windowClass.background = d.brush;
  windowClass.menuName = d.menuName;
  windowClass.name = name;
  if (!registerClass(windowClass)) {
    showLastErrorInfo();
    fatalError("Couldn't register window class");
  }
  classDescription.className = name;
}

void Window::create(int x, int y, int width, int height, float red, float green, float blue, bool isVisible,
                    const char* className) {
  // Drops style changes made earlier on this object; the overloads without colours keep them.
  setClassDefaults(red, green, blue, 0);
  create(nullptr, x, y, width, height, isVisible, className, true);
}

void Window::create(Window* parentWindow, int x, int y, int width, int height, float red, float green, float blue,
                    bool isVisible, const char* className) {
  setClassDefaults(red, green, blue, 0);
  create(parentWindow, x, y, width, height, isVisible, className, true);
}

void Window::create(int x, int y, int width, int height, bool isVisible, const char* className) {
  create(nullptr, x, y, width, height, isVisible, className, true);
}

void Window::createAdjusted(Window* parentWindow, int x, int y, int width, int height, bool isVisible,
                            const char* className) {
  create(parentWindow, x, y, width, height, isVisible, className, true);
}

// All other creators end here. With adjust the width and height are those of the client area, and
// the frame is added around them; without it they are the outer size. In both cases x and y place
// the outer corner.
void Window::create(Window* parentWindow, int x, int y, int width, int height, bool isVisible, const char* className,
                    bool adjust) {
  // Makes sure that an error shown below comes from this call and not from an earlier one.
  clearLastError();
  if (isWindow(window)) destroyWindow();
  if (!atomsAdded) {
    addAtom("WindowPointer");
    addAtom("ReferenceCount");
    atomsAdded = true;
  }
  // A given name, such as that of a system control, is used as it is and nothing is registered.
  if (className && *className) classDescription.className = className;
  else registerWindowClass();
  setBackgroundColour(classDescription.red, classDescription.green, classDescription.blue);
  parent = parentWindow;
  left = x;
  top = y;
  clientWidth = width;
  clientHeight = height;
  if (isVisible) style |= WS_VISIBLE;
  // Only the size of the adjusted rectangle is used. A client area of 200 by 100 with a frame of 2
  // on each side makes a window of 204 by 104.
  Rect rect{x, y, x + width, y + height};
  // A copy, so that the child or overlapped bit is not kept in style; reapplyStyle picks it anew
  // from the current parent.
  std::uint32_t createStyle = style;
  std::intptr_t id = 0;
  if (parent) {
    if (adjust) adjustWindowRectEx(rect, style | WS_CHILD, false, exStyle);
    createStyle |= WS_CHILD;
    id = nextChildId++;
  } else {
    if (adjust) adjustWindowRectEx(rect, style | WS_OVERLAPPEDWINDOW, false, 0);
    createStyle |= WS_OVERLAPPEDWINDOW;
  }
  window = createWindow(exStyle, classDescription.className.c_str(), "Application Window", createStyle, x, y,
                        rect.width(), rect.height(), parent ? parent->window : nullptr, id);
  if (!window) {
    showLastErrorInfo();
    fatalError("Cannot Create Window");
  }
  DCHandle context = getDC(window);
  if (!context) {
    showLastErrorInfo();
    fatalError("Cannot Get Window DC");
  }
  attachContext(context);
  // The old procedure is kept for default handling and for destroyWindow to put back. Until the
  // property is set on the next line, toolkitWindowProc finds no object and uses defWindowProc.
  oldWindowProc = setWindowProc(window, toolkitWindowProc);
  setProp(window, "WindowPointer", reinterpret_cast<std::intptr_t>(this));
  // An object can be created again, so button and paint state from its former window must not
  // carry over.
  leftButtonDown = rightButtonDown = middleButtonDown = false;
  painting = false;
  menu = nullptr;
  // Empties the listener list, so listeners have to be added after create.
  listenersUsed = 0;
  setProp(window, "ReferenceCount", 0);
  // The count is now 1, the value at which destroyWindow really destroys the window.
  setProp(window, "ReferenceCount", getProp(window, "ReferenceCount") + 1);
  visible = isVisible;
  // Comes last because it can paint at once, and onPaint needs the context, the property and the
  // fields set above.
  updateWindow(window);
}

// At a count of 1 the window is taken down, children first. At any other count only the count
// drops, and this object lets go of the handle while the window lives on.
void Window::destroyWindow() {
  // The window may already be gone, for example when the system closed it; then just the handle is
  // cleared.
  if (!isWindow(window)) {
    window = nullptr;
    return;
  }
  if (getProp(window, "ReferenceCount") == 1) {
    showWindow(window, SW_HIDE);
    for (WindowHandle child : childWindows(window)) {
      auto* object = reinterpret_cast<Window*>(getProp(child, "WindowPointer"));
      // Children go through their own destroyWindow so that they release their contexts and hooks.
      // Windows without an object, or whose object names another parent, are left to the system.
      if (object && object->parent == this) object->destroyWindow();
    }
    // Checked again because hiding the window and destroying children can run handlers that end
    // this window too.
    if (isWindow(window)) {
      // With the property gone, messages sent during destruction no longer reach this object,
      // which may be in its destructor.
      removeProp(window, "WindowPointer");
      if (oldWindowProc) setWindowProc(window, oldWindowProc);
      releaseDC(window, dc);
      dc = nullptr;
      // The qualifier is needed, since the member function of the same name hides the platform's.
      platform::destroyWindow(window);
    }
  } else {
    setProp(window, "ReferenceCount", getProp(window, "ReferenceCount") - 1);
  }
  window = nullptr;
  dc = nullptr;
}

// The procedure shared by all toolkit windows. It has no object of its own, so it looks one up by
// the handle.
LResult Window::toolkitWindowProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  auto* object = reinterpret_cast<Window*>(getProp(window, "WindowPointer"));
  if (!object) return defWindowProc(window, message, wParam, lParam);
  return object->windowProc(window, message, wParam, lParam);
}

LResult Window::windowProc(WindowHandle handle, unsigned message, WParam wParam, LParam lParam) {
  // Controls send their notifications to the parent with their own handle in lParam. The control
  // gets the first chance at them, which is how a ScrollBar receives its scroll requests and a
  // Static its colour requests.
  if (lParam != 0) {
    auto other = fromLParam<WindowHandle>(lParam);
    if (isWindow(other)) {
      auto* object = reinterpret_cast<Window*>(getProp(other, "WindowPointer"));
      // The test against this keeps a message from being handled twice when lParam names the
      // receiving window.
      if (object && object != this) {
        LResult result = object->handleEvent(handle, message, wParam, lParam);
        if (result) return result;
      }
    }
  }
  LResult result = handleEvent(handle, message, wParam, lParam);
  if (result) return result;
  return callWindowProc(oldWindowProc, handle, message, wParam, lParam);
}

LResult Window::generalDispatch(WindowHandle handle, unsigned message, WParam wParam, LParam lParam) {
  // The qualified name calls the base version directly. A virtual call would come back to
  // Window::handleEvent and recurse without end.
  if (EventListener::handleEvent(handle, message, wParam, lParam)) return 1;
  // Listeners are asked in the order they were added, and the first one that handles the message
  // ends the search.
  for (int i = 0; i < listenersUsed; ++i)
    if (listeners[i]->handleEvent(handle, message, wParam, lParam)) return 1;
  return 0;
}

LResult Window::handleEvent(WindowHandle handle, unsigned message, WParam wParam, LParam lParam) {
  switch (message) {
    case WM_PAINT: {
      // While painting, dc is the context from beginPaint, so drawing through this object is
      // limited to the area that needs it. The window's own context is put back afterwards.
      DCHandle kept = dc;
      PaintInfo paint;
      beginPaint(handle, paint);
      dc = paint.dc;
      // Turns flush off during onPaint, so that drawing does not ask for yet another paint.
      painting = true;
      const Rect& r = paint.rect;
      bool handled = onPaint(r.left, r.top, r.right, r.bottom);
      for (int i = 0; !handled && i < listenersUsed; ++i) handled = listeners[i]->onPaint(r.left, r.top, r.right, r.bottom);
      endPaint(handle, paint);
      dc = kept;
      painting = false;
      if (!handled) callWindowProc(oldWindowProc, handle, WM_PAINT, wParam, lParam);
      return 1;
    }
    case WM_DESTROY: {
      // The property is gone already if destroyWindow began this. Otherwise the system is ending
      // the window, and the hook is taken off here.
      bool had = getProp(handle, "WindowPointer") != 0;
      removeProp(handle, "WindowPointer");
      if (had && oldWindowProc) setWindowProc(handle, oldWindowProc);
      return generalDispatch(nullptr, message, wParam, lParam);
    }
    case WM_MOVE:
      // Signed, because a window can lie left of or above the screen origin: 0xFFF6 is -10.
      left = signedLoWord(static_cast<std::uintptr_t>(lParam));
      top = signedHiWord(static_cast<std::uintptr_t>(lParam));
      return generalDispatch(handle, message, wParam, lParam);
    case WM_SIZE: {
      Rect client;
      // The client size is asked from the window, not taken from the message; if that fails the
      // old values stay.
      if (getClientRect(window, client)) {
        clientWidth = client.width();
        clientHeight = client.height();
      }
      return generalDispatch(handle, message, wParam, lParam);
    }
    case WM_CLOSE:
      // A false result lets the original procedure carry out the close; returning true from
      // onClose keeps the window open. Listeners are not asked.
      return onClose();
    case WM_QUIT:
      std::exit(1);
    case WM_COMMAND: {
      int id = loWord(wParam);
      if (id == exitCommand) {
        postMessage(window, WM_CLOSE, 0, 0);
        return onClose();
      }
      if (id == printCommand) {
        print();
        return generalDispatch(handle, message, wParam, lParam);
      }
      if (onCommand(fromLParam<WindowHandle>(lParam), id, hiWord(wParam))) return 1;
      return generalDispatch(handle, message, wParam, lParam);
    }
    default:
      return generalDispatch(handle, message, wParam, lParam);
  }
}

int Window::x() { return left; }
int Window::y() { return top; }
int Window::width() { return clientWidth; }
int Window::height() { return clientHeight; }
WindowHandle Window::windowHandle() { return window; }

EventListener* Window::listener(int index) const {
  return index >= 0 && index < listenersUsed ? listeners[index] : nullptr;
}

// Stores the pointer only, so a listener must be removed before it is destroyed. Adding one twice
// gets it called twice.
void Window::addListener(EventListener* added) {
  if (listenersUsed == maxListeners) fatalError("Too many listeners for this window");
  listeners[listenersUsed++] = added;
}

void Window::removeListener(EventListener* removed) {
  for (int i = 0; i < listenersUsed; ++i) {
    if (listeners[i] != removed) continue;
    // Closes the gap so that the order of the others is kept. Only the first match goes; an
    // unknown listener changes nothing.
    for (int j = i; j + 1 < listenersUsed; ++j) listeners[j] = listeners[j + 1];
    listeners[--listenersUsed] = nullptr;
    return;
  }
}

// Changes the frame while keeping position and client size: a client area of 200 by 100 that gains
// a border of 1 on each side makes the window 202 by 102.
void Window::reapplyStyle() {
  std::uint32_t applied = style | (parent ? WS_CHILD : WS_OVERLAPPEDWINDOW);
  setStyle(window, applied);
  setExStyle(window, exStyle);
  Rect rect{0, 0, clientWidth, clientHeight};
  adjustWindowRectEx(rect, applied, getMenu(window) != nullptr, exStyle);
  Rect placement;
  if (getWindowPlacement(window, placement))
    moveWindow(window, placement.left, placement.top, rect.width(), rect.height(), true);
  invalidateRect(window, nullptr, true);
}

void Window::setParentWindow(Window* newParent, int x, int y, int width, int height) {
  if (newParent == this) return;
  showWindow(window, SW_HIDE);
  if (parent) removeListener(parent);
  parent = newParent;
  // The new parent becomes a listener, so it is offered messages that this window leaves
  // unhandled.
  if (parent) addListener(parent);
  // Must follow the change of parent, which decides between the child and the overlapped style.
  reapplyStyle();
  platform::setParent(window, parent ? parent->window : nullptr);
  // A width of -1 keeps the current client size, and the height passed in is then ignored.
  if (width == -1) {
    width = clientWidth;
    height = clientHeight;
  }
  moveAndSize(x, y, width, height, true, true);
  if (dc) {
    selectObject(dc, pen);
    selectObject(dc, brush);
    attachContext(dc);
  }
  showWindow(window, SW_SHOW);
  if (parent) invalidateRect(parent->window, nullptr, true);
  resize(clientWidth, clientHeight);
  invalidateRect(window, nullptr, true);
}

void Window::setParentWindow(int x, int y, int width, int height) { setParentWindow(nullptr, x, y, width, height); }
void Window::setParent(Window* newParent, int x, int y, int width, int height) {
  setParentWindow(newParent, x, y, width, height);
}

void Window::setTitleText(const char* text) {
  char title[256];
  // The text goes through %s so that percent signs in it are not read as formats. Null gives an
  // empty title, and text over 255 characters is cut.
  std::snprintf(title, sizeof title, "%s", text ? text : "");
  setWindowText(window, title);
}

void Window::setTitle(const char* format, ...) {
  char title[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(title, sizeof title, format, args);
  va_end(args);
  setWindowText(window, title);
}

void Window::setBorder(bool on) {
  if (on) style |= WS_BORDER;
  else style &= ~WS_BORDER;
  reapplyStyle();
}

void Window::setClientEdge(bool on) {
  if (on) exStyle |= WS_EX_CLIENTEDGE;
  else exStyle &= ~WS_EX_CLIENTEDGE;
  reapplyStyle();
}

void Window::move(int x, int y) { moveAndSize(x, y, clientWidth, clientHeight, true, true); }

// With adjust the frame is worked out from the live window's styles and menu. The fields are set
// directly, so x() and width() are right without waiting for a move or size message.
void Window::moveAndSize(int x, int y, int width, int height, bool repaint, bool adjust) {
  Rect rect{0, 0, width, height};
  if (adjust) adjustWindowRectEx(rect, getStyle(window), getMenu(window) != nullptr, getExStyle(window));
  moveWindow(window, x, y, rect.width(), rect.height(), repaint);
  left = x;
  top = y;
  clientWidth = width;
  clientHeight = height;
}

void Window::resize(int width, int height) {
  // The window stays where it is; only its size follows the new client size.
  Rect rect{0, 0, width, height};
  adjustWindowRectEx(rect, getStyle(window), getMenu(window) != nullptr, getExStyle(window));
  Rect placement;
  if (getWindowPlacement(window, placement)) moveWindow(window, placement.left, placement.top, rect.width(), rect.height(), true);
  clientWidth = width;
  clientHeight = height;
}

void Window::show(int command) { showWindow(window, command); }

// Includes the frame, unlike width(); 0 if the rectangle cannot be read.
int Window::outerWidth() {
  Rect rect;
  return getWindowRect(window, rect) ? rect.width() : 0;
}

int Window::outerHeight() {
  Rect rect;
  return getWindowRect(window, rect) ? rect.height() : 0;
}

void Window::enable(bool enabled) { enableWindow(window, enabled); }
bool Window::isEnabled() { return isWindowEnabled(window); }

void Window::setIcon(int resource, bool big) {
  // An icon that cannot be loaded leaves the present one in place.
  if (IconHandle icon = loadIcon(resource)) sendMessage(window, WM_SETICON, big ? 1 : 0, toLParam(icon));
}

void Window::setIcon(const char* name, bool big) {
  if (IconHandle icon = loadIcon(name)) sendMessage(window, WM_SETICON, big ? 1 : 0, toLParam(icon));
}

void Window::flush() {
  // Asking for a repaint from within a paint would make the window paint over and over.
  if (!painting) invalidateRect(window, nullptr, false);
}

void Window::saveImage(const char* fileName) {
  Bitmap picture(this, clientWidth, clientHeight);
  copyRectTo(&picture, 0, 0, clientWidth, clientHeight, 0, 0);
  picture.save(fileName);
}

void Window::loadImage(const char* fileName) {
  Bitmap picture(fileName);
  picture.copyRectTo(this, 0, 0, picture.width(), picture.height(), 0, 0);
}

void Window::setTimer(int id, int milliseconds) {
  // Negative times become 0; the cast alone would turn -1 into 4294967295 milliseconds.
  platform::setTimer(window, static_cast<std::uintptr_t>(id), static_cast<unsigned>(milliseconds < 0 ? 0 : milliseconds));
}

void Window::killTimer(int id) { platform::killTimer(window, static_cast<std::uintptr_t>(id)); }

// Copies the window's picture to the middle of one printed page. The printer is checked before the
// document starts, so a refusal leaves nothing to end but the job.
void Window::print() {
  PrintJob job;
  if (!job.choose(window)) return;
  DCHandle printer = job.deviceContext();
  if (!(getDeviceCaps(printer, RASTERCAPS) & RC_BITBLT)) {
    job.cancel();
    showMessageBox("Printer cannot display bitmaps.", "Device Error", BoxIcon::Plain);
    return;
  }
  job.startDocument("Window Image");
  job.startPage();
  // Pending repaints are done now; a quit taken with them is put back for the main loop.
  if (runMessageLoop(true)) postQuitMessage(0);
  // Keeps the physical size: at 600 dots per inch on paper and 96 on screen the factor is 6.25, so
  // 400 pixels become 2500 dots.
  double scaleX = static_cast<double>(getDeviceCaps(printer, LOGPIXELSX)) / getDeviceCaps(dc, LOGPIXELSX);
  double scaleY = static_cast<double>(getDeviceCaps(printer, LOGPIXELSY)) / getDeviceCaps(dc, LOGPIXELSY);
  int width = static_cast<int>(clientWidth * scaleX), height = static_cast<int>(clientHeight * scaleY);
  // On a page 4800 dots wide, 2500 dots start at 2400 - 1250 = 1150. A picture wider than the page
  // gets a negative start and loses the same amount on both sides.
  int pageLeft = getDeviceCaps(printer, HORZRES) / 2 - width / 2;
  int pageTop = getDeviceCaps(printer, VERTRES) / 2 - height / 2;
  if (!stretchBlt(printer, pageLeft, pageTop, width, height, dc, 0, 0, clientWidth, clientHeight, SRCCOPY))
    showLastError();
  job.endPage();
  job.endDocument();
}

// Without drain it waits for messages until the program is to quit, and returns true. With drain
// it handles only what is already queued, and returns true just when a quit was among it.
bool runMessageLoop(bool drain) {
  Message message;
  if (!drain) {
    while (getMessage(message)) {
      translateMessage(message);
      dispatchMessage(message);
    }
    return true;
  }
  unsigned last = WM_NULL;
  bool any = false;
  while (peekMessage(message, true)) {
    any = true;
    last = message.message;
    // The quit has been removed from the queue by now, so a caller that drains must post it again,
    // as print does. Messages behind it stay queued.
    if (last == WM_QUIT) break;
    translateMessage(message);
    dispatchMessage(message);
  }
  return any && last == WM_QUIT;
}
