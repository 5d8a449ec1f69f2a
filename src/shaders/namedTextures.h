#pragma once

class shader;

// Texture shaders that were given a name with the "name" command of their block, so
// that several shapes can share one with "namedtexture". The table does not own them.
//
// 9973 slots, home slot = (sum of the name's bytes as signed chars) mod 9973, linear
// probing with wrap-around. Each slot keeps the name its shader was registered under.
// Removal re-places the entries behind the freed slot, so a name stored after a
// collision is still found after its neighbour leaves.
namespace namedTextures {
constexpr int tableSize = 9973;
// Names are kept to this many characters (longer ones are cut, the same way on
// registration and lookup).
constexpr int maxNameLength = 258;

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
