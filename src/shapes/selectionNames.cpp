#include "shapes/selectionNames.h"

#include <unordered_map>

namespace {

struct nameTable {
  std::unordered_map<std::uint32_t, shape*> shapes;
  std::uint32_t next = 1;
};

// Made on first use and never destroyed, so shapes made or destroyed by static
// initialisers and destructors still find it.
nameTable& table() {
  static nameTable* instance = new nameTable;
  return *instance;
}

}  // namespace

std::uint32_t assignSelectionName(shape* s) {
  nameTable& t = table();
  // Numbers are handed out in turn; after a wrap-around, those still in use are skipped.
  while (t.next == 0 || t.shapes.count(t.next)) ++t.next;
  std::uint32_t name = t.next++;
  t.shapes[name] = s;
  return name;
}

void releaseSelectionName(std::uint32_t name) { table().shapes.erase(name); }

shape* shapeForSelectionName(std::uint32_t name) {
  nameTable& t = table();
  auto found = t.shapes.find(name);
  return found == t.shapes.end() ? nullptr : found->second;
}
