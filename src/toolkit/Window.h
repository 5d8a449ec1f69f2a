#pragma once

#include <cstdint>
#include <string>

#include "platform/WindowTypes.h"
#include "toolkit/DCObject.h"
#include "toolkit/EventListener.h"
#include "toolkit/WinObject.h"

// How a window's class is described before it is registered.
struct ClassDescription {
  std::uint32_t classStyle = 0;
  int iconResource = platform::IDI_APPLICATION;
  std::string iconName;
  int cursorResource = platform::IDC_ARROW;
  std::string cursorName;
  std::string menuName;
  platform::BrushHandle backgroundBrush = nullptr;
  float red = 0, green = 0, blue = 0;
  std::string className;
};

// A native window that is at once an event listener, a drawing surface on its own
// device context and a WinObject. Messages reach it through the toolkit's window
// procedure: a message whose lParam names another toolkit window goes to that window's
// object first (notifications of controls), then to this object's handleEvent, then to
// the window class's own procedure.
class Window : public EventListener, public DCObject, public WinObject {
 public:
  static constexpr int maxListeners = 10;
  // The File menu's two standard items (AppWindow::addFileMenu), which every window
  // handles itself: Exit closes it, Print prints it.
  static constexpr int exitCommand = 0x8064;
  static constexpr int printCommand = 0x8065;

  Window();
  ~Window() override;

  // WinObject.
  int x() override;
  int y() override;
  void setParentWindow(Window* parent, int x, int y, int width, int height) override;
  void setTitleText(const char* text) override;
  void setTitle(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void setBorder(bool on) override;
  void move(int x, int y) override;
  void moveAndSize(int x, int y, int width, int height, bool repaint = true, bool adjust = true) override;
  void resize(int width, int height) override;
  void show(int command = platform::SW_SHOW) override;
  void print() override;
  void addListener(EventListener* listener) override;
  void removeListener(EventListener* listener) override;
  platform::WindowHandle windowHandle() override;

  // Creation. The forms with a colour set the class defaults with it first.
  virtual void create(int x, int y, int width, int height, float red, float green, float blue, bool visible = true,
                      const char* className = nullptr);
  virtual void create(Window* parent, int x, int y, int width, int height, float red, float green, float blue,
                      bool visible = true, const char* className = nullptr);
  virtual void create(int x, int y, int width, int height, bool visible = true, const char* className = nullptr);
  virtual void create(Window* parent, int x, int y, int width, int height, bool visible = true,
                      const char* className = nullptr, bool adjust = true);
  virtual void createAdjusted(Window* parent, int x, int y, int width, int height, bool visible = true,
                              const char* className = nullptr);
  virtual int outerWidth();
  virtual int outerHeight();
  virtual void enable(bool enabled);
  virtual bool isEnabled();
  virtual void setClientEdge(bool on);
  // Makes the window top-level at the given place.
  virtual void setParentWindow(int x, int y, int width, int height);
  virtual void setParent(Window* parent, int x, int y, int width, int height);
  virtual void setIcon(int resource, bool big);
  virtual void setIcon(const char* name, bool big);
  // Asks for a repaint of the whole client area (not during a paint).
  virtual void flush();
  virtual void saveImage(const char* fileName);
  virtual void loadImage(const char* fileName);
  virtual void defaultBackgroundColour(float& red, float& green, float& blue);
  virtual void setTimer(int id, int milliseconds);
  virtual void killTimer(int id);
  virtual platform::LResult windowProc(platform::WindowHandle window, unsigned message, platform::WParam wParam,
                                       platform::LParam lParam);

  platform::LResult handleEvent(platform::WindowHandle window, unsigned message, platform::WParam wParam,
                                platform::LParam lParam) override;
  int width() override;
  int height() override;

  void setClassDefaults(float red, float green, float blue, std::uint32_t extraClassStyle);
  void destroyWindow();
  Window* parentWindow() const { return parent; }
  int listenerCount() const { return listenersUsed; }
  EventListener* listener(int index) const;
  std::uint32_t windowStyle() const { return style; }
  std::uint32_t extendedStyle() const { return exStyle; }

  // The toolkit's window procedure, installed on every window it creates.
  static platform::LResult toolkitWindowProc(platform::WindowHandle window, unsigned message, platform::WParam wParam,
                                             platform::LParam lParam);

 protected:
  platform::LResult generalDispatch(platform::WindowHandle window, unsigned message, platform::WParam wParam,
                                    platform::LParam lParam);
  void reapplyStyle();
  void registerWindowClass();

  platform::WindowHandle window = nullptr;
  Window* parent = nullptr;
  int left = 0;
  int top = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  ClassDescription classDescription;
  platform::WindowProc oldWindowProc = nullptr;
  bool painting = false;
  bool visible = false;
  EventListener* listeners[maxListeners] = {};
  int listenersUsed = 0;
  platform::MenuHandle menu = nullptr;
  int ownClass = -1;  // the entry of the class this object registered last, or -1
};

// Runs the message loop. drain false: until the quit message (returns true). drain true:
// handles what is waiting and returns whether the last message taken was the quit message.
bool runMessageLoop(bool drain);
