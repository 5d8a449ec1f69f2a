// Window classes and icons.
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

// Class names are compared in this form. A null name becomes an empty string, and the cast to
// unsigned char matters because std::tolower is undefined for negative values.
std::string lowered(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Names differing only in case count as one class: after "Button", "BUTTON" fails with 1410. The
// description is copied into a record with its own allocation, so pointers from findClass survive
// growth of the list.
bool registerClass(const WindowClass& windowClass) {
  State* s = state();
  if (!s || windowClass.name.empty() || !windowClass.procedure) {
    recordError(87, "The class description is incomplete");
    return false;
  }
  std::string key = lowered(windowClass.name.c_str());
  for (auto& c : s->classes) {
    if (c->key == key) {
      recordError(1410, "Class already exists");
      return false;
    }
  }
  auto record = std::make_unique<ClassRecord>();
  record->description = windowClass;
  record->key = key;
  s->classes.push_back(std::move(record));
  return true;
}

const ClassRecord* detail::findClass(const char* name) {
  State* s = state();
  if (!s || !name) return nullptr;
  std::string key = lowered(name);
  for (auto& c : s->classes)
    if (c->key == key) return c.get();
  return nullptr;
}

bool classExists(const char* name) { return findClass(name) != nullptr; }

// Copies the description out; on failure `out` keeps what it held.
bool getClassInfo(const char* name, WindowClass& out) {
  const ClassRecord* c = findClass(name);
  if (!c) return false;
  out = c->description;
  return true;
}

// Copies the pixels, so the caller's array may go afterwards. Sides outside 1 to 1024 are ignored
// without an error. Adding a number again points it at the new icon.
void addIconResource(int resource, int width, int height, const std::uint32_t* pixels) {
  State* s = state();
  if (!s || width <= 0 || height <= 0 || width > 1024 || height > 1024 || !pixels) return;
  auto icon = std::make_unique<IconRecord>();
  icon->width = width;
  icon->height = height;
  icon->pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
  s->iconResources[resource] = s->icons.add(std::move(icon));
}

IconHandle loadIcon(int resource) {
  State* s = state();
  if (!s) return nullptr;
  auto it = s->iconResources.find(resource);
  if (it != s->iconResources.end()) return it->second;
  // Only this number has a built-in picture. It is drawn on the first request and registered, so
  // the lookup above answers the next one.
  if (resource == IDI_APPLICATION) {
    // A plain application icon: a window with a blue title strip.
    std::vector<std::uint32_t> pixels(16 * 16, 0xFFF6F5F4);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // The border is tested first, so the blue strip covers rows 1 to 3 and columns 1 to 14.
        if (x == 0 || y == 0 || x == 15 || y == 15) pixels[y * 16 + x] = 0xFF5E5C64;
        else if (y < 4) pixels[y * 16 + x] = 0xFF3584E4;
      }
    addIconResource(resource, 16, 16, pixels.data());
    return s->iconResources[resource];
  }
  return nullptr;
}

IconHandle loadIcon(const char* name) {
  if (!name) return nullptr;
  char* end = nullptr;
  long number = std::strtol(name, &end, 10);
  // The whole string must be a number: "12a" fails because parsing stops at the "a", and an empty
  // string because nothing was parsed.
  if (end && *end == 0 && end != name) return loadIcon(static_cast<int>(number));
  return nullptr;
}

void destroyIcon(IconHandle) {
  // Icons are resources of the program: they stay for its life.
}

}  // namespace platform
