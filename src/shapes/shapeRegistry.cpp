#include "shapes/shapeRegistry.h"

#include <cstdint>
#include <cstring>

#include "diagnostics/Diagnostics.h"
#include "shapes/shape.h"

shape* shapeRegistry[shapeRegistrySize] = {};

namespace {

int nextSlot(int slot) { return slot + 1 == shapeRegistrySize ? 0 : slot + 1; }

// The name as a key: cut to the length an objectName holds, so that a long name looked
// up finds the shape registered under it.
void makeKey(char (&key)[maxShapeName + 1], const char* name) {
  std::strncpy(key, name, maxShapeName);
  key[maxShapeName] = '\0';
}

// True when slot lies cyclically in (from, to].
bool inCyclicRange(int slot, int from, int to) {
  if (from <= to) return from < slot && slot <= to;
  return from < slot || slot <= to;
}

// Empties a slot without cutting any entry off from its home: entries further along the
// probe run whose home does not lie between the gap and themselves move back into the
// gap, one after the other. Entries only move backward and keep their order.
void removeAt(int slot) {
  int gap = slot;
  shapeRegistry[gap] = nullptr;
  for (int next = nextSlot(gap); shapeRegistry[next]; next = nextSlot(next)) {
    int home = shapeNameHash(shapeRegistry[next]->objectName);
    if (inCyclicRange(home, gap, next)) continue;
    shapeRegistry[gap] = shapeRegistry[next];
    shapeRegistry[next] = nullptr;
    gap = next;
  }
}

}  // namespace

int shapeNameHash(const char* name) {
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < maxShapeName && name[i]; ++i) sum += static_cast<signed char>(name[i]);
  return static_cast<int>(static_cast<std::uint32_t>(sum) % shapeRegistrySize);
}

void registerShape(shape* s, const char* name) {
  char key[maxShapeName + 1];
  makeKey(key, name && *name ? name : s->typeName);

  // The old entry goes first: taken out afterwards, it could leave a gap between the
  // new name's home and the slot chosen for it, and the shape would not be found.
  unregisterShape(s);
  const int home = shapeNameHash(key);
  int slot = home;
  while (shapeRegistry[slot]) {
    slot = nextSlot(slot);
    if (slot == home) fatalError("Object List Full:  Too many shapes!");
  }
  std::strcpy(s->objectName, key);
  shapeRegistry[slot] = s;
  s->registered = true;
}

int unregisterShape(shape* s) {
  if (!s->registered) return -1;
  const int home = shapeNameHash(s->objectName);
  int slot = home;
  do {
    if (shapeRegistry[slot] == s) {
      removeAt(slot);
      s->registered = false;
      return slot;
    }
    slot = nextSlot(slot);
  } while (slot != home);
  return -1;
}

shape* findShape(const char* name) {
  char key[maxShapeName + 1];
  makeKey(key, name);
  for (char* p = key; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');

  const int home = shapeNameHash(key);
  int slot = home;
  while (shapeRegistry[slot]) {
    if (std::strcmp(shapeRegistry[slot]->objectName, key) == 0) return shapeRegistry[slot];
    slot = nextSlot(slot);
    if (slot == home) break;
  }
  return nullptr;
}

void deleteAllShapes() {
  // A destructor removes its own entry, and removal re-places entries, so a slot may
  // be refilled after its shape is deleted and a component's destructor may move other
  // entries anywhere. Only shapes found in the table at that moment are deleted, and the
  // walk repeats until a whole pass deletes nothing.
  bool deleted;
  do {
    deleted = false;
    for (int slot = 0; slot < shapeRegistrySize; ++slot) {
      while (shapeRegistry[slot] && shapeRegistry[slot]->ownedByRegistry) {
        delete shapeRegistry[slot];
        deleted = true;
      }
    }
  } while (deleted);
  for (shape*& entry : shapeRegistry) {
    if (entry) entry->registered = false;
    entry = nullptr;
  }
}
