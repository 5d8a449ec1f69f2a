#include "shaders/namedTextures.h"

#include <cstdint>
#include <cstring>

#include "diagnostics/Diagnostics.h"

namespace {

using namedTextures::maxNameLength;
using namedTextures::tableSize;

struct entry {
  shader* texture;
  char name[maxNameLength + 1];
};

entry slots[tableSize];

// Copies name, cut to maxNameLength characters.
void copyName(char (&to)[maxNameLength + 1], const char* from) {
  std::size_t length = std::strlen(from);
  if (length > static_cast<std::size_t>(maxNameLength)) length = maxNameLength;
  std::memcpy(to, from, length);
  to[length] = '\0';
}

int nextSlot(int slot) { return slot + 1 == tableSize ? 0 : slot + 1; }

// True when slot lies in the run (from, to], going round the end of the table.
bool inRun(int slot, int from, int to) {
  if (from <= to) return from < slot && slot <= to;
  return from < slot || slot <= to;
}

int slotOf(const shader* texture) {
  if (!texture) return -1;
  for (int slot = 0; slot < tableSize; ++slot)
    if (slots[slot].texture == texture) return slot;
  return -1;
}

// Empties a slot and moves back every later entry of its probe run that could no
// longer be reached from its home slot, so lookups never stop short at the gap.
void removeAt(int hole) {
  slots[hole].texture = nullptr;
  slots[hole].name[0] = '\0';
  for (int slot = nextSlot(hole); slots[slot].texture; slot = nextSlot(slot)) {
    if (inRun(namedTextures::homeSlot(slots[slot].name), hole, slot)) continue;
    slots[hole] = slots[slot];
    slots[slot].texture = nullptr;
    slots[slot].name[0] = '\0';
    hole = slot;
  }
}

}  // namespace

int namedTextures::homeSlot(const char* name) {
  std::uint32_t sum = 0;
  for (const char* c = name; *c; ++c)
    sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));
  return static_cast<int>(sum % tableSize);
}

shader* namedTextures::slotShader(int slot) { return slot >= 0 && slot < tableSize ? slots[slot].texture : nullptr; }

void namedTextures::clear() {
  for (entry& e : slots) {
    e.texture = nullptr;
    e.name[0] = '\0';
  }
}

void registerNamedTexture(shader* texture, const char* name) {
  if (!texture) return;
  unregisterNamedTexture(texture);
  char key[maxNameLength + 1];
  copyName(key, name ? name : "");
  int home = namedTextures::homeSlot(key);
  int slot = home;
  do {
    if (!slots[slot].texture) {
      slots[slot].texture = texture;
      copyName(slots[slot].name, key);
      return;
    }
    slot = nextSlot(slot);
  } while (slot != home);
  fatalError("Object List Full:  Too many shapes!");
}

int unregisterNamedTexture(shader* texture) {
  int slot = slotOf(texture);
  if (slot >= 0) removeAt(slot);
  return slot;
}

shader* findNamedTexture(const char* name) {
  char key[maxNameLength + 1];
  copyName(key, name ? name : "");
  for (char* c = key; *c; ++c)
    if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
  int home = namedTextures::homeSlot(key);
  int slot = home;
  do {
    if (!slots[slot].texture) return nullptr;
    if (std::strcmp(slots[slot].name, key) == 0) return slots[slot].texture;
    slot = nextSlot(slot);
  } while (slot != home);
  return nullptr;
}

const char* namedTextureName(const shader* texture) {
  int slot = slotOf(texture);
  return slot >= 0 ? slots[slot].name : nullptr;
}
