#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// A fixed table of items by name, for the shape registry and the named textures: 9973
// slots (a prime), open addressing with linear probing that goes on at slot 0 after the
// last slot. It does not own the items.
//
// The home slot of a name is the sum of its bytes, each taken as a signed 8-bit value,
// accumulated in a 32-bit integer and taken as an unsigned 32-bit number modulo 9973.
// Names are cut to MaxName bytes, the same way on entry and on lookup, and each slot
// keeps the name its item was entered under. Equal names may be entered more than once;
// a lookup returns the item met first in probe order, which is the one entered first.
// Removing an item moves back the entries behind it in the same probe run that could no
// longer be reached from their home slot, so every remaining item stays reachable.
template <typename T, std::size_t MaxName>
class NameTable {
 public:
  static constexpr int size = 9973;
  static constexpr std::size_t maxName = MaxName;
  using key = char[MaxName + 1];

  // The name as a key: its first MaxName bytes.
  static void makeKey(key& out, const char* name) {
    std::size_t length = 0;
    if (name)
      while (length < MaxName && name[length]) ++length;
    if (length) std::memcpy(out, name, length);
    out[length] = '\0';
  }

  // The home slot of the name's first MaxName bytes.
  static int homeSlot(const char* name) {
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < MaxName && name[i]; ++i)
      sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum) +
                                      static_cast<std::uint32_t>(static_cast<signed char>(name[i])));
    return static_cast<int>(static_cast<std::uint32_t>(sum) % size);
  }

  // Enters the item under the name in the first free slot from its home and returns
  // that slot; -1 when the table is full (the caller reports it).
  int insert(T* item, const char* name) {
    key wanted;
    makeKey(wanted, name);
    const int home = homeSlot(wanted);
    int slot = home;
    do {
      if (!slots[slot].item) {
        slots[slot].item = item;
        std::memcpy(slots[slot].name, wanted, sizeof wanted);
        return slot;
      }
      slot = next(slot);
    } while (slot != home);
    return -1;
  }

  // The item entered under the name (compared in lower case), or null.
  T* find(const char* name) const {
    key wanted;
    makeKey(wanted, name);
    for (char* c = wanted; *c; ++c)
      if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
    const int home = homeSlot(wanted);
    int slot = home;
    do {
      if (!slots[slot].item) return nullptr;
      if (std::strcmp(slots[slot].name, wanted) == 0) return slots[slot].item;
      slot = next(slot);
    } while (slot != home);
    return nullptr;
  }

  // The slot holding the item, or -1; the search starts at `from` (the item's home
  // slot, when the caller knows it, finds it soonest) and goes once round the table.
  int slotOf(const T* item, int from = 0) const {
    if (!item || from < 0 || from >= size) return -1;
    int slot = from;
    do {
      if (slots[slot].item == item) return slot;
      slot = next(slot);
    } while (slot != from);
    return -1;
  }

  // Removes the item's entry; returns the slot it had, or -1 when it had none.
  int remove(const T* item, int from = 0) {
    int slot = slotOf(item, from);
    if (slot >= 0) removeAt(slot);
    return slot;
  }

  // The item in a slot, or null (also for a slot outside the table).
  T* operator[](int slot) const { return slot >= 0 && slot < size ? slots[slot].item : nullptr; }
  // The name the item in a slot was entered under ("" for an empty slot).
  const char* nameAt(int slot) const { return slots[slot].name; }

  // Walks the slots in order, giving the item of each (null for an empty slot).
  class iterator {
   public:
    iterator(const NameTable* table, int slot) : table(table), slot(slot) {}
    T* operator*() const { return (*table)[slot]; }
    iterator& operator++() {
      ++slot;
      return *this;
    }
    bool operator!=(const iterator& other) const { return slot != other.slot; }

   private:
    const NameTable* table;
    int slot;
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, size); }

  void clear() {
    for (entry& e : slots) {
      e.item = nullptr;
      e.name[0] = '\0';
    }
  }

 private:
  struct entry {
    T* item = nullptr;
    key name = {};
  };

  static int next(int slot) { return slot + 1 == size ? 0 : slot + 1; }

  // True when slot lies in the run (from, to], going round the end of the table.
  static bool inRun(int slot, int from, int to) {
    if (from <= to) return from < slot && slot <= to;
    return from < slot || slot <= to;
  }

  // Empties a slot and moves back, one after the other, the later entries of its probe
  // run whose home does not lie between the gap and themselves. Entries only move
  // backward and keep their order.
  void removeAt(int gap) {
    slots[gap].item = nullptr;
    slots[gap].name[0] = '\0';
    for (int slot = next(gap); slots[slot].item; slot = next(slot)) {
      if (inRun(homeSlot(slots[slot].name), gap, slot)) continue;
      slots[gap] = slots[slot];
      slots[slot].item = nullptr;
      slots[slot].name[0] = '\0';
      gap = slot;
    }
  }

  entry slots[size] = {};
};
