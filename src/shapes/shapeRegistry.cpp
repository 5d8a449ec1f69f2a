#include "shapes/shapeRegistry.h"

#include <cstring>

#include "diagnostics/Diagnostics.h"
#include "shapes/shape.h"

shapeTable shapeRegistry;

int shapeNameHash(const char* name) { return shapeTable::homeSlot(name); }

void registerShape(shape* s, const char* name) {
  shapeTable::key key;
  shapeTable::makeKey(key, name && *name ? name : s->typeName);

  // The old entry goes first: taken out afterwards, it could leave a gap between the
  // new name's home and the slot chosen for it, and the shape would not be found.
  unregisterShape(s);
  if (shapeRegistry.insert(s, key) < 0) fatalError("Object List Full:  Too many shapes!");
  std::strcpy(s->objectName, key);
  s->registered = true;
}

int unregisterShape(shape* s) {
  if (!s->registered) return -1;
  int slot = shapeRegistry.remove(s, shapeNameHash(s->objectName));
  if (slot >= 0) s->registered = false;
  return slot;
}

shape* findShape(const char* name) { return shapeRegistry.find(name); }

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
  for (int slot = 0; slot < shapeRegistrySize; ++slot)
    if (shape* left = shapeRegistry[slot]) left->registered = false;
  shapeRegistry.clear();
}
