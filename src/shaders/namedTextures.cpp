/*
 * Keeps one table for the whole program that leads from a name to its texture shader and back,
 * with a null name treated as the empty one.
 */
#include "shaders/namedTextures.h"

#include "diagnostics/Diagnostics.h"

namespace {

using textureTable = NameTable<shader, namedTextures::maxNameLength>;

textureTable table;

}  // namespace

int namedTextures::homeSlot(const char* name) { return textureTable::homeSlot(name); }

shader* namedTextures::slotShader(int slot) { return table[slot]; }

void namedTextures::clear() { table.clear(); }

void registerNamedTexture(shader* texture, const char* name) {
  if (!texture) return;
  // Keeps a shader to a single entry, so registering it under a new name drops the old one.
  unregisterNamedTexture(texture);
  if (table.insert(texture, name ? name : "") < 0) fatalError("Object List Full:  Too many shapes!");
}

int unregisterNamedTexture(shader* texture) { return table.remove(texture); }

shader* findNamedTexture(const char* name) { return table.find(name ? name : ""); }

const char* namedTextureName(const shader* texture) {
  int slot = table.slotOf(texture);
  return slot >= 0 ? table.nameAt(slot) : nullptr;
}
