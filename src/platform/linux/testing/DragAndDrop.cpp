/*
 * Plays the source side of an XDND drag over a connection of its own: it offers a list of URIs to
 * a target window and tells whether the window took them. It checks XdndAware, sends enter and
 * position, sends the drop once a status message accepts, serves the list when the target asks for
 * the selection, and stops at the finished message. One deadline of 20 seconds bounds the wait for
 * events, and a false result comes with a reason.
 */
#include "platform/testing/DragAndDrop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace platform {

namespace {

void sendClient(Display* d, ::Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = d;
  event.xclient.window = target;
  event.xclient.message_type = type;
  // Format 32 makes Xlib take the data as five longs, of which 32 bits each travel, even where a
  // long has 64.
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  // With an empty event mask the event goes to the client that created the target window, whatever
  // events it has selected.
  XSendEvent(d, target, False, NoEventMask, &event);
  XFlush(d);
}

// The next event, waiting at most until the deadline; false on time-out.
bool nextEvent(Display* d, XEvent& event, std::chrono::steady_clock::time_point deadline) {
  // XPending comes before poll because events may already sit in Xlib's queue, where the socket
  // would show nothing to read.
  while (!XPending(d)) {
    // Worked out anew each round, since poll can return early or with only part of an event. Less
    // than a millisecond left rounds to 0 and counts as a time-out.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
  XNextEvent(d, &event);
  return true;
}

}  // namespace

bool testDropUris(const std::string& display, unsigned long target, const std::vector<std::string>& uris,
                  std::string& reason) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) {
    reason = "cannot open display " + display;
    return false;
  }
  Atom enter = XInternAtom(d, "XdndEnter", False), position = XInternAtom(d, "XdndPosition", False),
       status = XInternAtom(d, "XdndStatus", False), drop = XInternAtom(d, "XdndDrop", False),
       finished = XInternAtom(d, "XdndFinished", False), selection = XInternAtom(d, "XdndSelection", False),
       copy = XInternAtom(d, "XdndActionCopy", False), uriList = XInternAtom(d, "text/uri-list", False),
       aware = XInternAtom(d, "XdndAware", False);
  std::string list;
  for (const std::string& uri : uris) list += uri + "\r\n";

  ::Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  // The target fetches the list from the owner of XdndSelection, so ownership must be in place
  // before the drop is sent. The window is not mapped; it only owns the selection and names the
  // source.
  XSetSelectionOwner(d, selection, source, CurrentTime);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool ok = false;
  reason.clear();

  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool targetAware = XGetWindowProperty(d, target, aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                                        &data) == Success &&
                     data && count == 1;
  if (data) XFree(data);
  if (!targetAware) reason = "the window does not take drops (no XdndAware)";

  if (targetAware) {
    // The top byte carries protocol version 5. The low bit stays clear, which says that the types
    // offered fit in this message.
    sendClient(d, target, enter, static_cast<long>(source), 5L << 24, static_cast<long>(uriList), 0, 0);
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    // XDND positions are in root coordinates, so the point (20, 40) inside the target is
    // translated first.
    XTranslateCoordinates(d, target, DefaultRootWindow(d), 20, 40, &rootX, &rootY, &child);
    // Root x goes in the upper 16 bits and y in the lower: (300, 200) is sent as 19661000.
    sendClient(d, target, position, static_cast<long>(source), 0, (static_cast<long>(rootX) << 16) | rootY,
               CurrentTime, static_cast<long>(copy));
    bool dropped = false;
    XEvent event;
    while (reason.empty() && nextEvent(d, event, deadline)) {
      // A target may send several status messages; dropped keeps the drop from being sent twice.
      if (event.type == ClientMessage && event.xclient.message_type == status && !dropped) {
        if (!(event.xclient.data.l[1] & 1)) {
          reason = "the window refused the drag";
          break;
        }
        sendClient(d, target, drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
        dropped = true;
      } else if (event.type == SelectionRequest && event.xselectionrequest.selection == selection) {
        XSelectionRequestEvent& request = event.xselectionrequest;
        XEvent answer{};
        answer.xselection.type = SelectionNotify;
        answer.xselection.requestor = request.requestor;
        answer.xselection.selection = request.selection;
        answer.xselection.target = request.target;
        answer.xselection.time = request.time;
        // None tells the requestor that the conversion was refused. It stays so for a target type
        // other than text/uri-list.
        answer.xselection.property = None;
        if (request.target == uriList && request.property != None) {
          XChangeProperty(d, request.requestor, request.property, uriList, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
          answer.xselection.property = request.property;
        }
        XSendEvent(d, request.requestor, False, NoEventMask, &answer);
        XFlush(d);
      } else if (event.type == ClientMessage && event.xclient.message_type == finished) {
        ok = event.xclient.data.l[1] & 1;
        if (!ok) reason = "the window did not take the drop";
        break;
      }
    }
    // The reason is still empty here only when nextEvent ran out of time.
    if (!ok && reason.empty()) reason = "no answer from the window in time";
  }
  XDestroyWindow(d, source);
  XCloseDisplay(d);
  return ok;
}

}  // namespace platform
