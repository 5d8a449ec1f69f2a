#pragma once

#include "platform/WindowTypes.h"

class WinObject;

// Receives window events. handleEvent turns a window message into a call of one of the
// event operations below; each returns true when it handled the event, and the
// defaults handle nothing, except the scroll requests, which move a scroll bar and
// report its new position (to onScrollTrack and onScroll when the bar is this object,
// to onControlScrollTrack and onControlScroll when it is another one).
class EventListener {
 public:
  EventListener() = default;
  virtual ~EventListener() = default;
  EventListener(const EventListener&) = delete;
  EventListener& operator=(const EventListener&) = delete;

  virtual platform::LResult handleEvent(platform::WindowHandle window, unsigned message, platform::WParam wParam,
                                        platform::LParam lParam);
  virtual bool onCreate(platform::LParam createData);
  // Ends the program with status 0.
  virtual bool onQuit();
  virtual bool onClose();
  virtual bool onSize(int width, int height, int sizeType);
  virtual bool onMove(int x, int y);
  virtual bool onChar(int code, int repeat);
  virtual bool onKeyDown(int key, platform::LParam keyData);
  virtual bool onKeyUp(int key, platform::LParam keyData);
  virtual bool onLeftDown(int x, int y, int keyFlags);
  virtual bool onLeftUp(int x, int y, int keyFlags);
  virtual bool onLeftDoubleClick(int x, int y, int keyFlags);
  virtual bool onLeftDrag(int x, int y, int keyFlags);
  virtual bool onRightDown(int x, int y, int keyFlags);
  virtual bool onRightUp(int x, int y, int keyFlags);
  virtual bool onRightDoubleClick(int x, int y, int keyFlags);
  virtual bool onRightDrag(int x, int y, int keyFlags);
  virtual bool onMiddleDown(int x, int y, int keyFlags);
  virtual bool onMiddleUp(int x, int y, int keyFlags);
  virtual bool onMiddleDoubleClick(int x, int y, int keyFlags);
  virtual bool onMiddleDrag(int x, int y, int keyFlags);
  virtual bool onMouseMove(int x, int y, int keyFlags);
  // A turn of the mouse wheel over the window: delta is +120 per notch away from the
  // user and -120 toward; x and y are screen coordinates.
  virtual bool onMouseWheel(int delta, int x, int y, int keyFlags);
  // Files were dropped on the window (platform::takeDroppedFiles gives them).
  virtual bool onDropFiles();
  virtual bool onMouseActivate(platform::WParam topLevel, int hitTest);
  virtual bool onPaint(int left, int top, int right, int bottom);
  virtual bool onSetFocus(platform::WindowHandle losing);
  virtual bool onKillFocus(platform::WindowHandle gaining);
  virtual bool onTimer(int id);
  virtual bool onHScroll(platform::WindowHandle scrollBar, int request, int position);
  virtual bool onVScroll(platform::WindowHandle scrollBar, int request, int position);
  virtual bool onScrollTrack(int position);
  virtual bool onControlScrollTrack(WinObject* control, int position);
  virtual bool onScroll(int position);
  virtual bool onControlScroll(WinObject* control, int position);
  virtual bool onHScrollTrack(int position);
  virtual bool onVScrollTrack(int position);
  virtual bool onHScrollPos(int position);
  virtual bool onVScrollPos(int position);
  virtual bool onCommand(platform::WindowHandle control, int id, int notification);

 protected:
  bool leftButtonDown = false;
  bool rightButtonDown = false;
  bool middleButtonDown = false;

 private:
  bool scrollRequest(platform::WindowHandle scrollBar, int request, bool vertical);
};
