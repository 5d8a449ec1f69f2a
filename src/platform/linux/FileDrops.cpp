// Files dropped on a window from a file manager: the receiving side of the XDND protocol
// (version 5). A window that accepts drops says so on its X window; a drag over it is
// accepted when it offers a list of URIs, and a drop asks for that list, keeps the local
// files of it for the window and posts WM_DROPFILES to it.
#include <X11/Xatom.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "platform/WindowSystem.h"
#include "platform/linux/WindowSystemInternal.h"

namespace platform {

using namespace detail;

namespace {

// Handles the target's half of a drag as a small state machine driven by X events. The enter
// message records the source and whether it offers URIs, position messages are answered from that
// record, and a drop requests the data, which arrives later as a SelectionNotify event. The paths
// are then stored per window until takeDroppedFiles collects them. The one drag record is shared
// by all these steps, so it must survive from enter until the finished message has been sent.
struct Atoms {
  Atom aware, enter, position, status, leave, drop, finished, selection, actionCopy, uriList, typeList, data;
};

// The atoms are interned once, on the first call, which therefore needs an open display.
Atoms& atoms() {
  static Atoms a = [] {
    Display* d = S().display;
    Atoms made{};
    made.aware = XInternAtom(d, "XdndAware", False);
    made.enter = XInternAtom(d, "XdndEnter", False);
    made.position = XInternAtom(d, "XdndPosition", False);
    made.status = XInternAtom(d, "XdndStatus", False);
    made.leave = XInternAtom(d, "XdndLeave", False);
    made.drop = XInternAtom(d, "XdndDrop", False);
    made.finished = XInternAtom(d, "XdndFinished", False);
    made.selection = XInternAtom(d, "XdndSelection", False);
    made.actionCopy = XInternAtom(d, "XdndActionCopy", False);
    made.uriList = XInternAtom(d, "text/uri-list", False);
    made.typeList = XInternAtom(d, "XdndTypeList", False);
    made.data = XInternAtom(d, "SCENOLUX_DROP", False);
    return made;
  }();
  return a;
}

// The drag in progress over one of our windows.
struct Drag {
  ::Window source = 0;
  ::Window target = 0;  // our X window it is over
  bool offersUris = false;
};
Drag drag;
// Paths waiting to be collected, keyed by the window that was told of them.
std::map<WindowHandle, std::vector<std::string>> dropped;

void sendToSource(::Window source, Atom type, long l1, long l2, long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = S().display;
  event.xclient.window = source;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  // Replies name our window as their sender, taken from the drag record, so they must be sent
  // before that record is reset.
  event.xclient.data.l[0] = static_cast<long>(drag.target);
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(S().display, source, False, NoEventMask, &event);
  XFlush(S().display);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

namespace detail {

// The local paths of a text/uri-list: "file:" URIs of this machine, percent-decoded;
// comments, other schemes and other hosts are left out.
std::vector<std::string> pathsOfUriList(const std::string& list) {
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find('\n', start);
    std::string line = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? list.size() : end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) line.pop_back();
    // rfind with position 0 is a prefix test, so only lines that begin with "file:" go on.
    if (line.empty() || line[0] == '#' || line.rfind("file:", 0) != 0) continue;
    std::string rest = line.substr(5);
    if (rest.rfind("//", 0) == 0) {
      std::size_t slash = rest.find('/', 2);
      std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
      if (!host.empty() && host != "localhost") {
        char name[256] = {};
        if (gethostname(name, sizeof name - 1) != 0 || host != name) continue;
      }
      rest = slash == std::string::npos ? "" : rest.substr(slash);
    }
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      // A percent sign without two hex digits after it is kept as an ordinary character.
      if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 && hexValue(rest[i + 2]) >= 0) {
        path += static_cast<char>(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]));
        i += 2;
      } else {
        path += rest[i];
      }
    }
    // A decoded zero byte would cut the path short in C calls, so such paths are dropped, as are
    // relative ones.
    if (!path.empty() && path[0] == '/' && path.find('\0') == std::string::npos) paths.push_back(path);
  }
  return paths;
}

bool fileDropEvent(XEvent& event) {
  State& s = S();
  Atoms& a = atoms();
  if (event.type == SelectionNotify) {
    // Answers to other selection requests return false, leaving them for other handlers.
    if (event.xselection.selection != a.selection || event.xselection.requestor != drag.target) return false;
    WindowHandle window = windowOfXWindow(drag.target);
    std::vector<std::string> paths;
    // None means that the source could not deliver the list; the paths then stay empty and the
    // source is told that the drop failed.
    if (event.xselection.property != None) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      // The length counts 32-bit units, so up to 4 MiB is read, and True deletes the property once
      // it has been read completely.
      if (XGetWindowProperty(s.display, drag.target, a.data, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                             &after, &data) == Success &&
          data) {
        if (format == 8) paths = pathsOfUriList(std::string(reinterpret_cast<char*>(data), count));
        XFree(data);
      }
    }
    sendToSource(drag.source, a.finished, paths.empty() ? 0 : 1,
                 paths.empty() ? static_cast<long>(None) : static_cast<long>(a.actionCopy), 0, 0);
    if (window && !paths.empty()) {
      // Stored before the message is posted, so the handler finds the paths; an uncollected
      // earlier drop is replaced.
      dropped[window] = paths;
      postMessage(window, WM_DROPFILES, 0, 0);
    }
    drag = Drag{};
    return true;
  }
  if (event.type != ClientMessage) return false;
  Atom type = event.xclient.message_type;
  auto* l = event.xclient.data.l;
  if (type == a.enter) {
    // Starting afresh keeps an abandoned drag's offer from carrying over.
    drag = Drag{};
    drag.source = static_cast<::Window>(l[0]);
    drag.target = event.xclient.window;
    std::vector<Atom> offered;
    // The lowest bit says that the source offers more than three types and lists them in a
    // property on its own window. Otherwise up to three are in the message itself.
    if (l[1] & 1) {
      Atom actual = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(s.display, drag.source, a.typeList, 0, 256, False, XA_ATOM, &actual, &format, &count,
                             &after, &data) == Success &&
          data) {
        // Xlib hands back 32-bit items as longs, so they are read at the size of Atom.
        if (format == 32)
          for (unsigned long i = 0; i < count; ++i) offered.push_back(reinterpret_cast<Atom*>(data)[i]);
        XFree(data);
      }
    } else {
      for (int i = 2; i <= 4; ++i) offered.push_back(static_cast<Atom>(l[i]));
    }
    for (Atom offer : offered) drag.offersUris = drag.offersUris || offer == a.uriList;
    return true;
  }
  if (type == a.position) {
    // Messages from a source other than the current one are consumed without a reply.
    if (static_cast<::Window>(l[0]) != drag.source) return true;
    sendToSource(drag.source, a.status, drag.offersUris ? 1 : 0, 0, 0,
                 drag.offersUris ? static_cast<long>(a.actionCopy) : None);
    return true;
  }
  if (type == a.leave) {
    drag = Drag{};
    return true;
  }
  if (type == a.drop) {
    if (static_cast<::Window>(l[0]) != drag.source) return true;
    if (!drag.offersUris) {
      sendToSource(drag.source, a.finished, 0, None, 0, 0);
      drag = Drag{};
      return true;
    }
    // This only sends the request, with the drop's own timestamp. The drag record stays set
    // because the SelectionNotify branch needs its source and target.
    XConvertSelection(s.display, a.selection, a.uriList, a.data, drag.target, static_cast<Time>(l[2]));
    XFlush(s.display);
    return true;
  }
  return false;
}

}  // namespace detail

void acceptFileDrops(WindowHandle window, bool accept) {
  WindowRecord* record = findWindow(window);
  // Child windows are ignored, since the property belongs on the frame of a top-level window.
  if (!record || record->parent) return;
  Atoms& a = atoms();
  if (accept) {
    // A long is required, because Xlib reads format 32 data as longs whatever their width.
    long version = 5;
    XChangeProperty(S().display, record->frame, a.aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&version), 1);
  } else {
    XDeleteProperty(S().display, record->frame, a.aware);
  }
  XFlush(S().display);
}

std::vector<std::string> takeDroppedFiles(WindowHandle window) {
  auto found = dropped.find(window);
  if (found == dropped.end()) return {};
  // The list is moved out and its entry erased, so a second call returns nothing until another
  // drop.
  std::vector<std::string> paths = std::move(found->second);
  dropped.erase(found);
  return paths;
}

}  // namespace platform
