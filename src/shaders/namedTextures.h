#pragma once

#include "geometry/NameTable.h"

class shader;

// Texture shaders that were given a name with the "name" command of their block, so
// that several shapes can share one with "namedtexture". The table does not own them.
//
// A NameTable (geometry/NameTable.h): 9973 slots, the home slot from the sum of the
// name's bytes, linear probing; each slot keeps the name its shader was registered under.
namespace namedTextures {
// Names are kept to this many characters (longer ones are cut, the same way on
// registration and lookup).
constexpr int maxNameLength = 258;
constexpr int tableSize = NameTable<shader, maxNameLength>::size;

int homeSlot(const char* name);
// The shader in a slot, or null; for tests and diagnostics.
shader* slotShader(int slot);
// Empties the whole table (tests).
void clear();
}  // namespace namedTextures

// Registers texture under name, removing its previous entry first. A full table is a
// fatal "Object List Full:  Too many shapes!".
void registerNamedTexture(shader* texture, const char* name);
// Removes texture's entry; returns the slot it held, or -1 when it had none.
int unregisterNamedTexture(shader* texture);
// The shader registered under name (compared in lower case), the one met first in
// probe order when several share it; null when none.
shader* findNamedTexture(const char* name);
// The name texture is registered under, or null.
const char* namedTextureName(const shader* texture);
