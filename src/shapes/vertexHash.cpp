#include "shapes/vertexHash.h"

#include <cmath>
#include <cstring>

namespace {

// Cells are 2^-14 (about 6e-5) wide: wide enough that a corner rarely lies near a wall,
// narrow enough that the vertices kept in one cell, which lie at least mergeDistance
// apart, stay few. A power of two keeps the cell arithmetic exact.
constexpr double cellsPerUnit = 16384.0;

// How near a cell wall a point must lie for the cell behind it to be searched, in cell
// widths. A bit more than mergeDistance, so the rounding of the distance cannot matter.
constexpr double wallMargin = 1.25e-6 * cellsPerUnit;

// Cell coordinates are clamped far outside any real scene; clamping only merges cells,
// which costs time but never an answer.
constexpr double cellLimit = 4611686018427387904.0;  // 2^62

double cellCoordinate(float v) {
  double t = std::floor(static_cast<double>(v) * cellsPerUnit);
  if (t > cellLimit) return cellLimit;
  if (t < -cellLimit) return -cellLimit;
  return t;
}

// The cell of a coordinate along one axis, and which neighbour along that axis may hold a
// close vertex: -1, +1 or 0 for none.
void placeOnAxis(float v, std::int64_t& cell, int& side) {
  const double t = static_cast<double>(v) * cellsPerUnit;
  const double below = std::floor(t);
  cell = static_cast<std::int64_t>(below > cellLimit ? cellLimit : below < -cellLimit ? -cellLimit : below);
  const double f = t - below;
  side = f < wallMargin ? -1 : f > 1.0 - wallMargin ? 1 : 0;
}

std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

}  // namespace

bool vertexHash::isFinite(const vector4& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

vertexHash::cellKey vertexHash::cellOf(const vector4& p) {
  return {static_cast<std::int64_t>(cellCoordinate(p.x)), static_cast<std::int64_t>(cellCoordinate(p.y)),
          static_cast<std::int64_t>(cellCoordinate(p.z))};
}

std::uint32_t vertexHash::hashOf(const cellKey& key) {
  std::uint64_t h = mix(static_cast<std::uint64_t>(key.x) * 0x9e3779b97f4a7c15ULL ^
                        static_cast<std::uint64_t>(key.y) * 0xc2b2ae3d27d4eb4fULL ^
                        static_cast<std::uint64_t>(key.z) * 0x165667b19e3779f9ULL);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

void vertexHash::clear() {
  decltype(slots)().swap(slots);
  decltype(next)().swap(next);
  decltype(knownAnswers)().swap(knownAnswers);
  used = 0;
  missedIndex = -1;
}

void vertexHash::reserve(int vertexCount) {
  if (vertexCount <= 0) return;
  next.reserve(static_cast<std::size_t>(vertexCount));
  std::size_t size = slots.empty() ? 128 : slots.size();
  while (size < 2 * static_cast<std::size_t>(vertexCount)) size *= 2;
  if (size > slots.size()) {
    missedSlot = noSlot;  // the cells move
    slotArray bigger(size, slot{-1, 0});
    bigger.swap(slots);
    const std::size_t mask = slots.size() - 1;
    for (const slot& s : bigger) {
      if (s.head < 0) continue;
      std::size_t i = s.hash & mask;
      while (slots[i].head >= 0) i = (i + 1) & mask;
      slots[i] = s;
    }
  }
}

std::size_t vertexHash::knownAnswerSlot(const std::uint32_t (&bits)[3]) {
  std::uint64_t h = mix((static_cast<std::uint64_t>(bits[0]) << 32 | bits[1]) ^
                        static_cast<std::uint64_t>(bits[2]) * 0x9e3779b97f4a7c15ULL);
  return static_cast<std::size_t>(h) & (knownAnswerCount - 1);
}

void vertexHash::rememberAnswer(const vector4& p, int vertex) {
  knownAnswer entry;
  std::memcpy(entry.bits, &p.x, sizeof entry.bits);
  entry.vertex = vertex;
  knownAnswers[knownAnswerSlot(entry.bits)] = entry;
}

std::size_t vertexHash::slotOf(const cellKey& key, std::uint32_t hash, const vertexRecord* vertices) const {
  const std::size_t mask = slots.size() - 1;
  std::size_t i = hash & mask;
  for (;;) {
    const slot& s = slots[i];
    if (s.head < 0) return i;
    if (s.hash == hash && cellOf(vertices[s.head].position) == key) return i;
    i = (i + 1) & mask;
  }
}

void vertexHash::grow(const vertexRecord* vertices) {
  missedSlot = noSlot;  // the cells move
  slotArray old(slots.size() < 64 ? 128 : 2 * slots.size(), slot{-1, 0});
  old.swap(slots);
  const std::size_t mask = slots.size() - 1;
  for (const slot& s : old) {
    if (s.head < 0) continue;
    std::size_t i = s.hash & mask;
    while (slots[i].head >= 0) i = (i + 1) & mask;
    slots[i] = s;
  }
}

void vertexHash::insert(int index, const vertexRecord* vertices) {
  next.push_back(-1);
  const vector4& p = vertices[index].position;
  if (!isFinite(p)) return;  // nothing is close to an infinite or undefined point
  std::uint32_t hash;
  std::size_t at;
  if (index == missedIndex && missedSlot != noSlot && 2 * (used + 1) <= slots.size() &&
      std::memcmp(&p, &missedPoint, 3 * sizeof(float)) == 0) {
    // The last miss looked for this very point's cell, and nothing was entered since.
    hash = missedHash;
    at = missedSlot;
  } else {
    if (2 * (used + 1) > slots.size()) grow(vertices);
    const cellKey key = cellOf(p);
    hash = hashOf(key);
    at = slotOf(key, hash, vertices);
  }
  slot& s = slots[at];
  if (s.head < 0) {
    s.hash = hash;
    ++used;
  }
  next[index] = s.head;
  s.head = index;
}

void vertexHash::catchUp(const vertexRecord* vertices, int count) {
  if (count < entered()) {  // the array was cut back: start again
    clear();
  }
  for (int i = entered(); i < count; ++i) {
    insert(i, vertices);
    // The point of the last miss became this vertex: no earlier vertex is close to it,
    // and it is the point itself, so it is that point's answer.
    if (i == missedIndex && std::memcmp(&vertices[i].position, &missedPoint, 3 * sizeof(float)) == 0)
      rememberAnswer(missedPoint, i);
  }
  missedIndex = -1;
}

int vertexHash::firstClose(const slot& s, const vector4& p, const vertexRecord* vertices) const {
  int found = -1;
  for (int v = s.head; v >= 0; v = next[v])
    if (closeEnough(p, vertices[v].position)) found = v;  // newest first: keep the oldest
  return found;
}

int vertexHash::findInCell(const cellKey& key, const vector4& p, const vertexRecord* vertices) const {
  return firstClose(slots[slotOf(key, hashOf(key), vertices)], p, vertices);
}

int vertexHash::find(const vector4& p, const vertexRecord* vertices, int count) {
  catchUp(vertices, count);
  if (!isFinite(p)) return -1;  // nothing is close to an infinite or undefined point
  if (knownAnswers.empty()) knownAnswers.assign(knownAnswerCount, knownAnswer{{0, 0, 0}, -1});
  std::uint32_t bits[3];
  std::memcpy(bits, &p.x, sizeof bits);
  const knownAnswer& known = knownAnswers[knownAnswerSlot(bits)];
  if (known.vertex >= 0 && std::memcmp(known.bits, bits, sizeof bits) == 0) return known.vertex;

  if (slots.empty()) {
    missedPoint = p;
    missedIndex = count;
    missedSlot = noSlot;
    return -1;
  }
  home where;
  int found = searchCells(p, vertices, where);
  if (found >= 0) {
    rememberAnswer(p, found);
  } else {
    missedPoint = p;
    missedIndex = count;
    missedHash = where.hash;
    missedSlot = where.slot;
  }
  return found;
}

int vertexHash::findInCells(const vector4& p, const vertexRecord* vertices, int count) {
  catchUp(vertices, count);
  if (slots.empty() || !isFinite(p)) return -1;
  home where;
  return searchCells(p, vertices, where);
}

int vertexHash::searchCells(const vector4& p, const vertexRecord* vertices, home& where) const {
  cellKey key;
  int side[3];
  placeOnAxis(p.x, key.x, side[0]);
  placeOnAxis(p.y, key.y, side[1]);
  placeOnAxis(p.z, key.z, side[2]);
  where.hash = hashOf(key);
  where.slot = slotOf(key, where.hash, vertices);
  int best = firstClose(slots[where.slot], p, vertices);
  // Every combination of the neighbours across nearby walls.
  for (int dx = 0; dx <= (side[0] != 0); ++dx) {
    for (int dy = 0; dy <= (side[1] != 0); ++dy) {
      for (int dz = 0; dz <= (side[2] != 0); ++dz) {
        if (dx + dy + dz == 0) continue;  // the home cell, searched above
        cellKey neighbour{key.x + dx * side[0], key.y + dy * side[1], key.z + dz * side[2]};
        int v = findInCell(neighbour, p, vertices);
        if (v >= 0 && (best < 0 || v < best)) best = v;
      }
    }
  }
  return best;
}
