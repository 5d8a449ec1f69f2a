// Menu bars and their popup menus, drawn by this layer. A click on a title of the bar
// opens its popup; while a popup is open the pointer is grabbed, moving along the bar
// opens the neighbouring popup, and a click on an enabled item closes the menus and
// posts WM_COMMAND with the item's identifier to the window that owns the bar.

#include <X11/keysym.h>

#include <algorithm>
#include <cstring>

#include "platform/WindowSystem.h"
#include "platform/linux/WindowSystemInternal.h"

namespace platform {

using namespace detail;

namespace {

// Fixed row heights let openPopup lay out a popup without measuring text vertically. Three items
// and one separator come to 4 + 3 * 26 + 9 + 4 = 95 pixels, with popupPadding counted at top and
// bottom.
constexpr int itemHeight = 26;
constexpr int separatorHeight = 9;
constexpr int titlePadding = 10;
constexpr int popupPadding = 4;
// Every row keeps this strip on its left free for the check mark, so labels line up whether or not
// an item is checked.
constexpr int checkColumn = 26;

// The one menu session of the whole layer. A non-null owner is what marks it as running; popup and
// popupWindow can still be empty then, because the open title may have no sub-menu.
struct Tracking {
  WindowHandle owner = nullptr;
  int openTitle = -1;
  MenuHandle popup = nullptr;
  ::Window popupWindow = 0;
  Rect popupRect;  // on the screen
  int hover = -1;
  // Entry i belongs to item i of the menu as it was when the popup opened. The menu can change
  // while it is open, so code that indexes both must check both sizes.
  std::vector<Rect> itemRects;  // in the popup
  bool pressedOnTitle = false;
};

Tracking& tracking() {
  static Tracking t;
  return t;
}

// The text shown: up to the tab, without the "&" that marks the mnemonic ("&&" shows one "&").
// *mnemonic gets the index in the shown text of the marked character (−1 for none).
std::string label(const std::string& text, int* mnemonic = nullptr) {
  // For "&Open\tCtrl+O" this gives "Open" with mnemonic 0. For "Save && E&xit" it gives "Save &
  // Exit" with mnemonic 8, the place of the x in the shown text. The first marked character wins,
  // and a lone "&" at the very end is shown as it is.
  auto tab = text.find('\t');
  std::string raw = tab == std::string::npos ? text : text.substr(0, tab);
  std::string shown;
  if (mnemonic) *mnemonic = -1;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '&' && i + 1 < raw.size()) {
      ++i;
      if (raw[i] != '&' && mnemonic && *mnemonic < 0) *mnemonic = static_cast<int>(shown.size());
    }
    shown += raw[i];
  }
  return shown;
}

// The mnemonic letter of a menu text, lower case; 0 for none.
char mnemonicOf(const std::string& text) {
  // Only A to Z are folded to lower case; a digit comes back unchanged, so callers can compare it
  // directly with the key typed.
  int at = -1;
  std::string shown = label(text, &at);
  if (at < 0) return 0;
  char c = shown[static_cast<std::size_t>(at)];
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Draws a label with its mnemonic underlined.
void drawLabel(Drawable d, XftFont* font, int x, int baseline, const std::string& text, ColorRef ink) {
  int at = -1;
  std::string shown = label(text, &at);
  drawUiText(d, font, x, baseline, shown, ink);
  if (at >= 0) {
    // The underline runs between the widths of the shown text before and after the marked
    // character, so it follows the font's real spacing. Both prefixes come from the shown text,
    // since the index counts no "&" signs.
    int left = x + textWidth(font, shown.substr(0, static_cast<std::size_t>(at)));
    int right = x + textWidth(font, shown.substr(0, static_cast<std::size_t>(at) + 1));
    lineSolid(d, left, baseline + 2, right - 1, baseline + 2, ink);
  }
}

// The part after the first tab, such as "Ctrl+O" for "&Open\tCtrl+O", or empty without a tab. It
// is display text only: nothing in the menu code acts on the key it names.
std::string shortcut(const std::string& text) {
  auto tab = text.find('\t');
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Title areas in frame coordinates, one for each item of the bar. Painting, hit testing and popup
// placement all compute them here, so they agree without a cache to keep up to date. A first label
// 30 pixels wide takes x from 4 to 54, and the next title starts at 54.
std::vector<Rect> titleRects(MenuRecord& bar) {
  std::vector<Rect> rects;
  int x = 4;
  for (MenuItem& item : bar.items) {
    int width = textWidth(uiFont(), label(item.text)) + 2 * titlePadding;
    rects.push_back({x, 0, x + width, menuBarHeight - 1});
    x += width;
  }
  return rects;
}

// Finds an item by position in this menu alone, or by identifier here and then depth first in the
// sub-menus. *index counts within the menu that holds the item, which may be a sub-menu. The
// pointer leads into the items vector, so it must not be kept across an insertion or removal.
MenuItem* itemAt(MenuRecord& menu, unsigned item, unsigned flags, int* index = nullptr) {
  if (flags & MF_BYPOSITION) {
    if (item >= menu.items.size()) return nullptr;
    if (index) *index = static_cast<int>(item);
    return &menu.items[item];
  }
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    MenuItem& m = menu.items[i];
    // A popup entry carries a handle instead of an identifier and a separator cannot be chosen, so
    // neither may match.
    if (!(m.flags & (MF_POPUP | MF_SEPARATOR)) && m.id == item) {
      if (index) *index = static_cast<int>(i);
      return &m;
    }
  }
  // Items of sub-menus are found by identifier too.
  for (MenuItem& m : menu.items) {
    if (!(m.flags & MF_POPUP)) continue;
    if (MenuRecord* sub = findMenu(m.popup))
      if (MenuItem* found = itemAt(*sub, item, flags, index)) return found;
  }
  return nullptr;
}

// Builds an item from the loosely typed arguments of appendMenu and insertMenu: idOrPopup is a
// handle when MF_POPUP is set and an identifier otherwise.
MenuItem makeItem(unsigned flags, std::uintptr_t idOrPopup, const char* text) {
  MenuItem item;
  // MF_BYPOSITION tells how the caller's position is to be read and is no property of the item, so
  // it is not stored.
  item.flags = flags & ~MF_BYPOSITION;
  if (flags & MF_POPUP) item.popup = reinterpret_cast<MenuHandle>(idOrPopup);
  else item.id = idOrPopup;
  if (!(flags & MF_SEPARATOR)) item.text = text ? text : "";
  return item;
}

// Takes a handle and looks it up, so a window that has gone in the meantime is simply skipped.
void redrawBar(WindowHandle owner) {
  if (WindowRecord* record = findWindow(owner)) paintNonClient(*record);
}

// Redraws the whole popup from the menu's current items and the hover index. It serves exposure,
// hover changes and changed item flags alike, and does nothing when no popup window is open.
void paintPopup() {
  Tracking& t = tracking();
  MenuRecord* menu = findMenu(t.popup);
  if (!menu || !t.popupWindow) return;
  Drawable d = t.popupWindow;
  Rect all{0, 0, t.popupRect.width(), t.popupRect.height()};
  fillSolid(d, all, theme::menu);
  frameSolid(d, all, theme::border);
  XftFont* font = uiFont();
  // Items added while the menu is open show the next time it opens.
  for (std::size_t i = 0; i < menu->items.size() && i < t.itemRects.size(); ++i) {
    MenuItem& item = menu->items[i];
    Rect r = t.itemRects[i];
    if (item.flags & MF_SEPARATOR) {
      int y = (r.top + r.bottom) / 2;
      lineSolid(d, r.left + 6, y, r.right - 6, y, rgb(225, 222, 219));
      continue;
    }
    bool greyed = item.flags & (MF_GRAYED | MF_DISABLED);
    // The hover index may rest on a greyed item, which then gets no highlight.
    bool hot = static_cast<int>(i) == t.hover && !greyed;
    if (hot) fillSolid(d, r, theme::selection);
    ColorRef ink = greyed ? theme::greyText : hot ? rgb(255, 255, 255) : theme::text;
    // Centres the line of text in the row. With an ascent of 14 and a descent of 4 the baseline
    // lies (26 + 14 - 4) / 2 = 18 below the top, which leaves 4 pixels above and below the text.
    int baseline = r.top + (itemHeight + font->ascent - font->descent) / 2;
    if (item.flags & MF_CHECKED) {
      // The check mark is two strokes, a short one down to the right and a longer one up, drawn
      // inside checkColumn.
      int cx = r.left + 8, cy = r.top + itemHeight / 2;
      lineSolid(d, cx, cy, cx + 4, cy + 4, ink, 2);
      lineSolid(d, cx + 4, cy + 4, cx + 11, cy - 4, ink, 2);
    }
    drawLabel(d, font, r.left + checkColumn, baseline, item.text, ink);
    std::string keys = shortcut(item.text);
    if (!keys.empty()) {
      ColorRef keyInk = greyed ? theme::greyText : hot ? rgb(230, 238, 250) : theme::greyText;
      drawUiText(d, font, r.right - 12 - textWidth(font, keys), baseline, keys, keyInk);
    }
  }
  // Xlib buffers drawing requests; the flush makes the change visible even if the program does not
  // turn to the display again soon.
  XFlush(S().display);
}

// Drops the popup but keeps owner and openTitle, so openPopup can go on to a neighbouring title
// within the same session. Clearing itemRects also makes itemAtScreen find nothing until the next
// popup is laid out.
void closePopup() {
  Tracking& t = tracking();
  if (t.popupWindow) {
    XUngrabPointer(S().display, CurrentTime);
    XUngrabKeyboard(S().display, CurrentTime);
    XDestroyWindow(S().display, t.popupWindow);
  }
  t.popupWindow = 0;
  t.popup = nullptr;
  t.hover = -1;
  t.itemRects.clear();
}

// Moves the session to the given title, closing the popup that was open. An index outside the bar
// leaves no popup open. The size is worked out first, then the window is created, mapped, grabbed
// for and painted, in that order.
void openPopup(WindowRecord& owner, int title) {
  closePopup();
  Tracking& t = tracking();
  MenuRecord* bar = findMenu(owner.menu);
  if (!bar || title < 0 || title >= static_cast<int>(bar->items.size())) return;
  // Owner and title are set before the redraw because paintMenuBar reads them to highlight the
  // open title.
  t.owner = owner.handle;
  t.openTitle = title;
  redrawBar(owner.handle);
  MenuItem& item = bar->items[title];
  MenuRecord* menu = (item.flags & MF_POPUP) ? findMenu(item.popup) : nullptr;
  // A title without a sub-menu still becomes the open title; the session goes on with no popup
  // window.
  if (!menu) return;
  XftFont* font = uiFont();
  int labelWidth = 0, keysWidth = 0, height = popupPadding;
  for (MenuItem& m : menu->items) {
    labelWidth = std::max(labelWidth, textWidth(font, label(m.text)));
    keysWidth = std::max(keysWidth, textWidth(font, shortcut(m.text)));
  }
  // Labels of 90 pixels and shortcuts of 50 give 26 + 90 + 50 + 36 + 24 = 226. Without shortcuts
  // their gap of 36 is dropped too, and labels of 60 would give 110, which is raised to the
  // minimum of 140.
  int width = std::max(140, checkColumn + labelWidth + (keysWidth ? keysWidth + 36 : 0) + 24);
  t.itemRects.clear();
  for (MenuItem& m : menu->items) {
    int h = (m.flags & MF_SEPARATOR) ? separatorHeight : itemHeight;
    // Rows are stacked without gaps: an item, a separator and an item take 4 to 30, 30 to 39 and
    // 39 to 65. One pixel stays free at each side for the frame.
    t.itemRects.push_back({1, height, width - 1, height + h});
    height += h;
  }
  height += popupPadding;
  Rect titleRect = titleRects(*bar)[static_cast<std::size_t>(title)];
  int x = 0, y = 0;
  ::Window child = 0;
  State& s = S();
  // The popup is a child of the root window, so the point below the title must be turned from
  // frame into screen coordinates.
  XTranslateCoordinates(s.display, owner.frame, s.root, titleRect.left, menuBarHeight, &x, &y, &child);
  t.popupRect = {x, y, x + width, y + height};
  XSetWindowAttributes attributes{};
  // With override_redirect the window manager neither decorates nor places the popup, so it stays
  // exactly at popupRect.
  attributes.override_redirect = True;
  attributes.background_pixel = pixelOf(theme::menu);
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
  attributes.save_under = True;
  t.popupWindow = XCreateWindow(s.display, s.root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                s.depth, InputOutput, s.visual,
                                CWOverrideRedirect | CWBackPixel | CWEventMask | CWSaveUnder, &attributes);
  t.popup = bar->items[title].popup;
  // Mapping must come before the grabs, since X refuses a grab for a window that is not viewable.
  XMapRaised(s.display, t.popupWindow);
  // With owner_events False the pointer events arrive relative to the popup, wherever the pointer
  // is. This is why menuTrackingEvent works with root coordinates.
  XGrabPointer(s.display, t.popupWindow, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
               GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  // The keyboard grab brings the arrow keys, Escape and mnemonics to the popup without moving the
  // input focus away from the owner.
  XGrabKeyboard(s.display, t.popupWindow, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  paintPopup();
}

// Ends the session, whether or not a popup window is open. The owner is copied first because the
// redraw needs it, and the redraw comes after the state is cleared so that no title is drawn as
// open.
void endTracking() {
  Tracking& t = tracking();
  WindowHandle owner = t.owner;
  closePopup();
  t.openTitle = -1;
  t.owner = nullptr;
  t.pressedOnTitle = false;
  redrawBar(owner);
  XFlush(S().display);
}

// Which title of the owner's bar lies under a point of the screen; −1 for none.
int titleAtScreen(int rootX, int rootY) {
  Tracking& t = tracking();
  WindowRecord* owner = findWindow(t.owner);
  MenuRecord* bar = owner ? findMenu(owner->menu) : nullptr;
  if (!bar) return -1;
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(S().display, S().root, owner->frame, rootX, rootY, &x, &y, &child);
  // Above or below the bar nothing is hit, even where x falls within a title.
  if (y < 0 || y >= menuBarHeight) return -1;
  auto rects = titleRects(*bar);
  for (std::size_t i = 0; i < rects.size(); ++i)
    if (x >= rects[i].left && x < rects[i].right) return static_cast<int>(i);
  return -1;
}

// The popup row under a point of the screen, or −1 on the padding, outside or with no popup.
// Separators and greyed items are reported too; choose sorts them out.
int itemAtScreen(int rootX, int rootY) {
  Tracking& t = tracking();
  int x = rootX - t.popupRect.left, y = rootY - t.popupRect.top;
  for (std::size_t i = 0; i < t.itemRects.size(); ++i) {
    const Rect& r = t.itemRects[i];
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

// Carries out the item at an index of the open popup. Items added since it opened have no row yet,
// so the index must lie within both the menu and itemRects.
void choose(int index) {
  Tracking& t = tracking();
  MenuRecord* menu = findMenu(t.popup);
  if (!menu || index < 0 || index >= static_cast<int>(menu->items.size()) ||
      index >= static_cast<int>(t.itemRects.size()))
    return;
  // Item and owner are copied because endTracking clears the session before the command is posted.
  MenuItem item = menu->items[static_cast<std::size_t>(index)];
  // These entries carry out nothing, and the menu stays open.
  if (item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_POPUP)) return;
  WindowHandle owner = t.owner;
  endTracking();
  // Posting rather than sending lets the window handle the command from the message loop, after
  // the grabs are released and the popup is gone.
  postMessage(owner, WM_COMMAND, makeWParam(static_cast<int>(item.id), 0), 0);
}

// Moves the highlight up or down with wrap-around, passing over separators but stopping on greyed
// items.
void moveHover(int step) {
  Tracking& t = tracking();
  MenuRecord* menu = findMenu(t.popup);
  if (!menu || menu->items.empty()) return;
  int n = static_cast<int>(menu->items.size());
  int i = t.hover;
  // At most n steps, so a menu of separators alone cannot loop forever.
  for (int k = 0; k < n; ++k) {
    // With three items and no hover, Down gives (-1 + 1 + 3) % 3 = 0 and Up gives (0 - 1 + 3) % 3
    // = 2. Adding n keeps the left side of the remainder from going negative.
    i = ((i < 0 ? (step > 0 ? -1 : 0) : i) + step + n) % n;
    if (!(menu->items[i].flags & MF_SEPARATOR)) break;
  }
  t.hover = i;
  paintPopup();
}

}  // namespace

namespace detail {

bool menuTracking() { return tracking().owner != nullptr; }

// May be called at any time; without a session it does nothing.
void closeMenus() {
  if (menuTracking()) endTracking();
}

// Draws the bar into the frame window, outside the client area, and takes the open title from the
// tracking state. A window without a bar is left alone.
void paintMenuBar(WindowRecord& record) {
  MenuRecord* bar = findMenu(record.menu);
  if (!bar) return;
  Drawable d = record.frame;
  int width = record.outer.width();
  fillSolid(d, {0, 0, width, menuBarHeight}, theme::face);
  lineSolid(d, 0, menuBarHeight - 1, width, menuBarHeight - 1, theme::border);
  auto rects = titleRects(*bar);
  XftFont* font = uiFont();
  Tracking& t = tracking();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    // The owner is compared as well, because another window's bar may have a title at the same
    // index.
    bool open = t.owner == record.handle && t.openTitle == static_cast<int>(i);
    bool greyed = bar->items[i].flags & (MF_GRAYED | MF_DISABLED);
    if (open) fillSolid(d, {rects[i].left, 0, rects[i].right, menuBarHeight - 1}, rgb(222, 221, 218));
    int baseline = (menuBarHeight + font->ascent - font->descent) / 2;
    drawLabel(d, font, rects[i].left + titlePadding, baseline, bar->items[i].text,
              greyed ? theme::greyText : theme::text);
  }
  XFlush(S().display);
}

// Handles a letter or digit for the bar, in either case. True means a title took it, and the
// caller then drops the key. Greyed titles are passed over, so a later title marked with the same
// letter can still answer.
bool menuMnemonic(WindowRecord& topLevel, char letter) {
  MenuRecord* bar = findMenu(topLevel.menu);
  if (!bar || !letter) return false;
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  for (std::size_t i = 0; i < bar->items.size(); ++i) {
    MenuItem& item = bar->items[i];
    if (mnemonicOf(item.text) != letter || (item.flags & (MF_GRAYED | MF_DISABLED))) continue;
    if (item.flags & MF_POPUP) {
      openPopup(topLevel, static_cast<int>(i));
      // A popup opened from the keyboard starts with its first row that is not a separator, so
      // Return works without an arrow key first.
      tracking().hover = -1;
      moveHover(1);
    } else {
      // A title without a popup acts as a command of its own.
      postMessage(topLevel.handle, WM_COMMAND, makeWParam(static_cast<int>(item.id), 0), 0);
    }
    return true;
  }
  return false;
}

// Takes a press in frame coordinates. True means the press belonged to the bar, including its
// empty part and greyed titles, so the caller must not pass it on.
bool menuBarClick(WindowRecord& record, int x, int y) {
  MenuRecord* bar = findMenu(record.menu);
  if (!bar || y >= menuBarHeight) return false;
  auto rects = titleRects(*bar);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (x >= rects[i].left && x < rects[i].right) {
      if (bar->items[i].flags & (MF_GRAYED | MF_DISABLED)) return true;
      if (bar->items[i].flags & MF_POPUP) {
        openPopup(record, static_cast<int>(i));
        tracking().pressedOnTitle = true;
      } else {
        postMessage(record.handle, WM_COMMAND, makeWParam(static_cast<int>(bar->items[i].id), 0), 0);
      }
      return true;
    }
  }
  return true;
}

// Sees the display's events before normal handling while a session runs. Pointer and key events
// are all consumed, so windows beneath the menu get none of them; false hands events such as
// resizes back to handleXEvent.
bool menuTrackingEvent(XEvent& event) {
  Tracking& t = tracking();
  switch (event.type) {
    case Expose:
      if (event.xexpose.window == t.popupWindow) {
        // The count tells how many Expose events of the series are still to come. paintPopup draws
        // everything, so one call on the last is enough.
        if (event.xexpose.count == 0) paintPopup();
        return true;
      }
      return false;
    case MotionNotify: {
      int title = titleAtScreen(event.xmotion.x_root, event.xmotion.y_root);
      // Staying on the open title must not reopen its popup, which would flicker and lose the
      // hover.
      if (title >= 0 && title != t.openTitle) {
        if (WindowRecord* owner = findWindow(t.owner)) openPopup(*owner, title);
        return true;
      }
      int item = itemAtScreen(event.xmotion.x_root, event.xmotion.y_root);
      // Repaints only when the row changes. Leaving the rows gives −1, which removes the
      // highlight.
      if (item != t.hover) {
        t.hover = item;
        paintPopup();
      }
      return true;
    }
    case ButtonPress: {
      int item = itemAtScreen(event.xbutton.x_root, event.xbutton.y_root);
      // Items act on release, not on press. This also allows one gesture: press a title, drag down
      // and let go on an item.
      if (item >= 0) return true;
      int title = titleAtScreen(event.xbutton.x_root, event.xbutton.y_root);
      if (title == t.openTitle) {
        // A second click on the open title closes the menu.
        endTracking();
        return true;
      }
      if (title >= 0) {
        if (WindowRecord* owner = findWindow(t.owner)) openPopup(*owner, title);
        return true;
      }
      // A press away from bar and popup only closes the menus; it is consumed and does not reach
      // the window under it.
      endTracking();
      return true;
    }
    case ButtonRelease: {
      int item = itemAtScreen(event.xbutton.x_root, event.xbutton.y_root);
      // The release of the click that opened the popup is still on the title, where no item is
      // found, so the menu stays open.
      if (item >= 0) choose(item);
      t.pressedOnTitle = false;
      return true;
    }
    case KeyPress: {
      // Index 0 asks for the unshifted symbol, so letters arrive in lower case whatever Shift
      // does.
      KeySym sym = XLookupKeysym(&event.xkey, 0);
      if (sym == XK_Escape) endTracking();
      else if (sym == XK_Down) moveHover(1);
      else if (sym == XK_Up) moveHover(-1);
      else if (sym == XK_Return || sym == XK_KP_Enter) choose(t.hover);
      else if ((sym >= XK_a && sym <= XK_z) || (sym >= XK_0 && sym <= XK_9)) {
        // A letter or digit chooses the item it marks; with Alt it opens the title it marks.
        char letter = sym <= XK_9 ? static_cast<char>('0' + (sym - XK_0)) : static_cast<char>('a' + (sym - XK_a));
        WindowRecord* owner = findWindow(t.owner);
        if ((event.xkey.state & Mod1Mask) && owner) {
          // The result is not needed: with Alt held the key is consumed whether or not a title
          // bears the letter.
          menuMnemonic(*owner, letter);
          return true;
        }
        if (MenuRecord* menu = findMenu(t.popup))
          for (std::size_t i = 0; i < menu->items.size(); ++i)
            if (!(menu->items[i].flags & MF_SEPARATOR) && mnemonicOf(menu->items[i].text) == letter) {
              // The first item marked with the letter decides. If it is greyed, choose ignores it
              // and no later item is tried.
              choose(static_cast<int>(i));
              break;
            }
      }
      else if (sym == XK_Left || sym == XK_Right) {
        WindowRecord* owner = findWindow(t.owner);
        MenuRecord* bar = owner ? findMenu(owner->menu) : nullptr;
        if (bar && !bar->items.empty()) {
          int n = static_cast<int>(bar->items.size());
          // Left adds n - 1 instead of subtracting 1, which keeps the sum from going negative:
          // from title 0 of 3, (0 + 2) % 3 = 2.
          openPopup(*owner, (t.openTitle + (sym == XK_Right ? 1 : n - 1)) % n);
        }
      }
      return true;
    }
    case KeyRelease:
      return true;
    default:
      return false;
  }
}

// The window must still be registered when this is called. A session on it ends first, while its
// menu exists, and the handle is cleared afterwards so that the record does not point to a
// destroyed menu.
void destroyMenusOf(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  if (!record) return;
  if (tracking().owner == window) endTracking();
  if (record->menu) {
    destroyMenu(record->menu);
    record->menu = nullptr;
  }
}

}  // namespace detail

MenuHandle createMenu() {
  State* s = state();
  if (!s) return nullptr;
  auto menu = std::make_unique<MenuRecord>();
  menu->bar = true;
  // The table takes over the record, and callers hold only a handle until destroyMenu.
  return s->menus.add(std::move(menu));
}

MenuHandle createPopupMenu() {
  State* s = state();
  if (!s) return nullptr;
  return s->menus.add(std::make_unique<MenuRecord>());
}

// Destroys a menu together with the popups attached to it, at any depth. A handle already gone
// returns false, so destroying it a second time does nothing.
bool destroyMenu(MenuHandle menu) {
  MenuRecord* record = findMenu(menu);
  if (!record) return false;
  // The open popup is closed while its record still exists.
  if (tracking().popup == menu) endTracking();
  // The sub-menu handles are collected first because the record and its items must not be used
  // after the removal.
  std::vector<MenuHandle> popups;
  for (MenuItem& item : record->items)
    if (item.flags & MF_POPUP) popups.push_back(item.popup);
  S().menus.remove(menu);
  for (MenuHandle popup : popups) destroyMenu(popup);
  return true;
}

// Adds an item at the end. A popup must exist before it is attached; from then on destroyMenu of
// the parent destroys it too.
bool appendMenu(MenuHandle menu, unsigned flags, std::uintptr_t idOrPopup, const char* text) {
  MenuRecord* record = findMenu(menu);
  if (!record) return false;
  if ((flags & MF_POPUP) && !findMenu(reinterpret_cast<MenuHandle>(idOrPopup))) return false;
  record->items.push_back(makeItem(flags, idOrPopup, text));
  return true;
}

bool insertMenu(MenuHandle menu, unsigned position, unsigned flags, std::uintptr_t idOrPopup, const char* text) {
  MenuRecord* record = findMenu(menu);
  if (!record) return false;
  if ((flags & MF_POPUP) && !findMenu(reinterpret_cast<MenuHandle>(idOrPopup))) return false;
  // The end is the default, used when no item has the identifier given as position.
  std::size_t at = record->items.size();
  if (flags & MF_BYPOSITION) {
    // A position past the end is pulled back to it: 10 in a menu of three items inserts at 3.
    at = std::min<std::size_t>(position, record->items.size());
  } else {
    int index = -1;
    if (itemAt(*record, position, MF_BYCOMMAND, &index) && index >= 0) at = static_cast<std::size_t>(index);
  }
  record->items.insert(record->items.begin() + static_cast<std::ptrdiff_t>(at), makeItem(flags, idOrPopup, text));
  return true;
}

// Takes the entry out of the menu but does not destroy a popup attached to it, whose handle stays
// valid.
bool removeMenu(MenuHandle menu, unsigned item, unsigned flags) {
  MenuRecord* record = findMenu(menu);
  if (!record) return false;
  int index = -1;
  if (!itemAt(*record, item, flags & MF_BYPOSITION, &index) || index < 0) return false;
  // An item of a sub-menu found by identifier lies in that sub-menu, not here.
  if (!(flags & MF_BYPOSITION) &&
      (index >= static_cast<int>(record->items.size()) || record->items[static_cast<std::size_t>(index)].id != item))
    return false;
  record->items.erase(record->items.begin() + index);
  return true;
}

// Gives a top-level window its bar, or takes the bar away with a null menu. The previous menu is
// not destroyed, so the caller still has to deal with it.
bool setMenu(WindowHandle window, MenuHandle menu) {
  WindowRecord* record = findWindow(window);
  if (!record || (record->style & WS_CHILD)) return false;
  if (menu && !findMenu(menu)) return false;
  Insets before = nonClientInsets(*record);
  record->menu = menu;
  if (MenuRecord* m = findMenu(menu)) m->owner = window;
  Insets after = nonClientInsets(*record);
  // The outer height changes by as much as the insets do, so that gaining or losing a bar does not
  // eat into or enlarge the client area.
  int grow = (after.top + after.bottom) - (before.top + before.bottom);
  if (grow != 0) {
    Rect outer = record->outer;
    moveWindow(window, outer.left, outer.top, outer.width(), outer.height() + grow, true);
  }
  // The window is looked up afresh instead of relying on the earlier record after the move.
  if (WindowRecord* again = findWindow(window)) paintNonClient(*again);
  return true;
}

MenuHandle getMenu(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->menu : nullptr;
}

// Adding, inserting or removing items does not repaint the bar, so call this after changing the
// bar's own items.
bool drawMenuBar(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  if (!record) return false;
  paintNonClient(*record);
  return true;
}

// −1 stands for an unknown handle, since 0 is the answer for an empty menu.
int getMenuItemCount(MenuHandle menu) {
  MenuRecord* record = findMenu(menu);
  return record ? static_cast<int>(record->items.size()) : -1;
}

// Returns the stored text, with its "&" signs and tab. Without a buffer the result is the full
// length; otherwise it is the number of characters copied, not counting the terminator.
int getMenuString(MenuHandle menu, unsigned item, char* text, int size, unsigned flags) {
  MenuRecord* record = findMenu(menu);
  MenuItem* found = record ? itemAt(*record, item, flags) : nullptr;
  if (!found) {
    if (text && size > 0) text[0] = 0;
    return 0;
  }
  if (!text || size <= 0) return static_cast<int>(found->text.size());
  // One place is kept for the terminator: "&Open" with size 4 copies "&Op" and returns 3.
  std::size_t n = std::min(found->text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(text, found->text.data(), n);
  text[n] = 0;
  return static_cast<int>(n);
}

unsigned getMenuState(MenuHandle menu, unsigned item, unsigned flags) {
  MenuRecord* record = findMenu(menu);
  MenuItem* found = record ? itemAt(*record, item, flags) : nullptr;
  // An item without flags gives 0, so a missing one needs a value that no combination of the flags
  // below can produce.
  if (!found) return 0xFFFFFFFF;
  return found->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
}

// The flags say both how to find the item and its new state: with MF_CHECKED it is checked,
// without it the mark is removed. The result is the old mark, or −1 if there is no such item.
int checkMenuItem(MenuHandle menu, unsigned item, unsigned flags) {
  MenuRecord* record = findMenu(menu);
  MenuItem* found = record ? itemAt(*record, item, flags) : nullptr;
  if (!found) return -1;
  int old = static_cast<int>(found->flags & MF_CHECKED);
  if (flags & MF_CHECKED) found->flags |= MF_CHECKED;
  else found->flags &= ~MF_CHECKED;
  if (tracking().popup == menu) paintPopup();
  return old;
}

int enableMenuItem(MenuHandle menu, unsigned item, unsigned flags) {
  MenuRecord* record = findMenu(menu);
  MenuItem* found = record ? itemAt(*record, item, flags) : nullptr;
  if (!found) return -1;
  int old = static_cast<int>(found->flags & (MF_GRAYED | MF_DISABLED));
  // Both bits are replaced together, so passing neither enables the item.
  found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  if (tracking().popup == menu) paintPopup();
  return old;
}

// Titles of the window's bar have a place at any time; rows of a popup have one only while that
// popup is open.
bool getMenuItemScreenRect(WindowHandle window, MenuHandle menu, unsigned position, Rect& rect) {
  WindowRecord* record = findWindow(window);
  MenuRecord* menuRecord = findMenu(menu);
  if (!record || !menuRecord || position >= menuRecord->items.size()) return false;
  if (menu == record->menu) {
    Rect r = titleRects(*menuRecord)[position];
    int x = 0, y = 0;
    ::Window child = 0;
    // Only the corner is translated, since the size is the same in both coordinate systems.
    XTranslateCoordinates(S().display, record->frame, S().root, r.left, r.top, &x, &y, &child);
    rect = {x, y, x + r.width(), y + r.height()};
    return true;
  }
  Tracking& t = tracking();
  if (t.popup != menu || position >= t.itemRects.size()) return false;
  const Rect& r = t.itemRects[position];
  rect = {t.popupRect.left + r.left, t.popupRect.top + r.top, t.popupRect.left + r.right, t.popupRect.top + r.bottom};
  return true;
}

// Null when no popup is showing, which includes a session on a title without a sub-menu.
MenuHandle openPopupMenu() { return tracking().popup; }

}  // namespace platform
