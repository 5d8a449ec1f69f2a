// A window with the toolkit's controls, for seeing them by eye: a menu bar, a drawing
// area, two bitmap buttons, a time label and a time bar.
//
//   toolkit_demo [--open-menu [N]]   (opens menu N of the bar after start; the "Mouse" menu by default)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/MessageBox.h"
#include "platform/testing/TestInput.h"
#include "platform/WindowSystem.h"
#include "toolkit/AppWindow.h"
#include "toolkit/Bitmap.h"
#include "toolkit/BitmapButton.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/Static.h"

namespace {

// Draws a button picture: a triangle (play) or two bars (pause) on the button face.
std::string makePicture(const std::string& folder, bool play) {
  Bitmap picture(nullptr, 12, 12);
  float r, g, b;
  // Never created as a window; it only supplies the default background colour.
  Window probe;
  probe.defaultBackgroundColour(r, g, b);
  picture.setFillColour(r, g, b);
  picture.setPenColour(r, g, b);
  picture.fillRectangle(0, 0, 12, 12);
  picture.setFillColour(0.18f, 0.2f, 0.21f);
  picture.setPenColour(0.18f, 0.2f, 0.21f);
  if (play) {
    platform::Point triangle[3] = {{3, 1}, {10, 6}, {3, 11}};
    picture.fillPolygon(triangle, 3);
  } else {
    // The last two numbers are the opposite corner, not a size: the bars span 2 to 5 and 7 to 10,
    // with a gap of 2 between them.
    picture.fillRectangle(2, 1, 5, 11);
    picture.fillRectangle(7, 1, 10, 11);
  }
  std::string name = folder + (play ? "/Play.bmp" : "/Pause.bmp");
  picture.save(name.c_str());
  return name;
}

// Builds the window and ties its controls to its own methods. The play button starts timer 1, tick
// moves the bar one step, and timeChanged passes the position on to the label and the picture;
// moving the bar by hand enters at timeChanged. The callbacks are given this object's address, so
// it must stay in place while the message loop runs.
class Demo : public EventListener {
 public:
  explicit Demo(const std::string& folder) {
    // Created hidden and shown at the end, when the menus and controls are in place.
    main.create(60, 60, 420, 240, false);
    main.setTitle("Toolkit Demo");
    main.createMenuBar();
    main.addFileMenu();
    // Positions 0, 1 and 2 put these two items and the separator ahead of what addFileMenu made.
    main.insertMenuItem("Open VSC File\tCtrl+O", "File", this, &Demo::say, 0);
    main.insertMenuItem("Save Image\tCtrl+S", "File", this, &Demo::say, 1);
    main.insertSeparator("File", 2);
    main.addSubMenu("Animation");
    main.addMenuItem("Next Scene\tSpace", "Animation", this, &Demo::say);
    main.addMenuItem("Render Animation", "Animation", this, &Demo::say);
    main.enableMenuItem("Render Animation", "Animation", false);
    main.addSubMenu("Mouse");
    main.addMenuItem("Rotate", "Mouse", this, &Demo::rotate);
    main.addMenuItem("Translate", "Mouse", this, &Demo::translate);
    main.addMenuItem("In/Out", "Mouse", this, &Demo::inOut);
    main.checkMenuItem("Rotate", "Mouse", true);
    main.addSubMenu("Help");
    main.addMenuItem("About", "Help", this, &Demo::say);

    area.create(&main, 0, 0, 416, 216);
    area.setPaintCallback(this, &Demo::paint);
    play.create(&main, 0, 220, 20, 20, makePicture(folder, true).c_str());
    pause.create(&main, 20, 220, 20, 20, makePicture(folder, false).c_str());
    label.create(&main, 41, 220, 99, 20, " t = 0.000", 0, 0);
    bar.create(&main, 142, 220, main.outerWidth() - 150, 20, 0, 90, 0, 9, false);
    bar.setTrackCallback(this, &Demo::timeChanged);
    bar.setScrollCallback(this, &Demo::timeChanged);
    play.setClickCallback(this, &Demo::playPressed);
    pause.setClickCallback(this, &Demo::pausePressed);
    // Set only after the controls exist, because layout moves each of them.
    main.setSizeCallback(this, &Demo::layout);
    main.setTimerCallback(this, &Demo::tick);
    main.show();
  }

  // The click can work only once the message loop is running, so it is left to timer 2, which
  // first fires after 400 ms.
  void openMenuSoon(int index) {
    menuToOpen = index;
    main.setTimer(2, 400);
  }

 private:
  void say() { std::printf("menu item chosen\n"); }
  // Makes the three items act as one choice: strcmp gives 0 for the equal name, so just that item
  // is checked and the other two are cleared.
  void check(const char* item) {
    for (const char* name : {"Rotate", "Translate", "In/Out"}) main.checkMenuItem(name, "Mouse", !std::strcmp(name, item));
  }
  void rotate() { check("Rotate"); }
  void translate() { check("Translate"); }
  void inOut() { check("In/Out"); }

  void paint(int, int, int, int) {
    area.setFillColour(0.12f, 0.14f, 0.2f);
    area.setPen(0.12f, 0.14f, 0.2f, 1, false, false);
    area.fillRectangle(0, 0, area.width(), area.height());
    int w = area.width(), h = area.height();
    area.setPen(0.35f, 0.6f, 0.95f, 3, false, false);
    area.setFillColour(0.9f, 0.55f, 0.2f);
    // The radius grows by one pixel every three frames: with a height of 216 it is 54 at frame 0
    // and 84 at frame 90.
    area.fillCircle(w / 3, h / 2, h / 4 + frame / 3);
    area.setPen(0.9f, 0.9f, 0.9f, 1, false, true);
    area.roundRect(w / 2, h / 4, w - 30, 3 * h / 4, 16, 16);
    area.setTextColour(0.9f, 0.9f, 0.9f);
    area.setTransparentText(true);
    area.setFont("DejaVu Sans", 16, true, false, false, 0, 0);
    area.setTextAlignment("c", "ba");
    area.drawText(3 * w / 4 - 15, h / 2 + 6, "frame %d", frame);
  }

  // Keeps the controls in a row along the bottom. A width of 420 and height of 240 give a 416 by
  // 216 area, the row at 220 and a bar 278 wide.
  void layout(int width, int height) {
    area.moveAndSize(0, 0, width - 4, height - 24);
    play.moveAndSize(0, height - 20, 20, 20, true, false);
    pause.moveAndSize(20, height - 20, 20, 20, true, false);
    label.moveAndSize(41, height - 20, 99, 20, true, false);
    bar.moveAndSize(142, height - 20, width - 142, 20, true, false);
  }

  // Position counts thirtieths of a second, so 45 shows as 1.500. The frame is stored before the
  // flush because paint reads it.
  void timeChanged(int position) {
    frame = position;
    label.setTitle(" t = %0.3lf", position / 30.0);
    area.flush();
  }

  // 33 ms a step is close to 30 steps a second, so the time shown runs at about real speed.
  void playPressed() { main.setTimer(1, 33); }
  void pausePressed() { main.killTimer(1); }

  void tick(int id) {
    if (id == 2) {
      // Timers repeat, so this one is stopped at its first tick to click just once.
      main.killTimer(2);
      platform::Rect title;
      if (platform::getMenuItemScreenRect(main.windowHandle(), main.menuBar(), static_cast<unsigned>(menuToOpen), title))
        platform::testClick((title.left + title.right) / 2, (title.top + title.bottom) / 2);
      return;
    }
    int next = bar.position() + 1;
    // At the end the bar stays on its last position, so pressing play again stops at the first
    // tick until the bar is moved back.
    if (next > bar.last()) {
      main.killTimer(1);
      return;
    }
    bar.setPosition(next);
    timeChanged(next);
  }

  // Declared first and so destroyed last, after the controls that are its children.
  AppWindow main;
  AppWindow area;
  BitmapButton play;
  BitmapButton pause;
  Static label;
  ScrollBar bar;
  int frame = 0;
  // Counts from 0 in the order the menus were added: File, Animation, Mouse, Help.
  int menuToOpen = 2;
};

}  // namespace

int main(int argc, char** argv) {
  if (!platform::windowSystemAvailable()) {
    std::fprintf(stderr, "toolkit_demo: no X display\n");
    return 1;
  }
  platform::setInteractive(true);
  // mkdtemp writes the real name over the X characters, so this must be a writable array.
  char folder[] = "/tmp/toolkit_demo_XXXXXX";
  if (!mkdtemp(folder)) return 1;
  Demo demo(folder);
  // atoi turns text that is no number into 0, which picks the File menu.
  if (argc > 1 && !std::strcmp(argv[1], "--open-menu")) demo.openMenuSoon(argc > 2 ? std::atoi(argv[2]) : 2);
  runMessageLoop(false);
  return 0;
}
