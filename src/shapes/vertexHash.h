#pragma once

#include <cstdint>
#include <vector>

#include "geometry/vector4.h"
#include "geometry/vertexRecord.h"
#include "shapes/hugePageAllocator.h"

// Finds the vertex a new corner of a face-list mesh shares with an earlier face: the
// first vertex, in index order, whose position lies closer than mergeDistance to the
// corner. The answer is exactly that of a scan over all vertices, found in constant
// time per corner.
//
// Vertices are bucketed by a grid of cells much larger than mergeDistance. A vertex
// close to a point lies in the point's cell or, when the point is near a cell wall,
// in the cell behind that wall, so at most eight cells are looked at and usually one.
// Each cell keeps its vertices newest first; the oldest close one wins.
//
// The hash does not hold the vertices. It is told about them in index order (`catchUp`
// enters every vertex not yet entered), and every call passes the current array, which
// only grows (a shorter one starts the hash again).
//
// In front of the cells sits a small table of answers by exact position: the first close
// vertex of a point stays the same while vertices are only appended, so a corner written
// again with the same digits, as neighbouring faces write their shared corners, is found
// there without touching the cells. A point with no close vertex is remembered as well
// when the next vertex entered is that very point.
class vertexHash {
 public:
  static constexpr float mergeDistance = 1e-6f;

  // Whether b lies closer than mergeDistance to a. The scan the hash answers for.
  static bool closeEnough(const vector4& a, const vector4& b) { return (a - b).length() < mergeDistance; }

  // Forgets every vertex and frees the tables.
  void clear();

  // Makes room for about this many vertices, so that the cells need not grow on the way.
  void reserve(int vertexCount);

  // Enters vertices [entered, count) of the array.
  void catchUp(const vertexRecord* vertices, int count);

  // Index of the first of the count vertices close to p, or -1.
  int find(const vector4& p, const vertexRecord* vertices, int count);

  int entered() const { return static_cast<int>(next.size()); }

  // Starts fetching the cell a later find of p looks in first, so that the find need not
  // wait for memory. Only a hint: it changes no answer.
  void prefetch(const vector4& p) const {
    if (!slots.empty() && isFinite(p)) __builtin_prefetch(&slots[hashOf(cellOf(p)) & (slots.size() - 1)]);
  }

  // The answer of the full search, without the table of known answers.
  int findInCells(const vector4& p, const vertexRecord* vertices, int count);

 private:
  struct cellKey {
    std::int64_t x, y, z;
    bool operator==(const cellKey&) const = default;
  };
  struct slot {
    std::int32_t head;  // newest vertex of the cell, -1 for an empty slot
    std::uint32_t hash;
  };

  static bool isFinite(const vector4& p);
  static cellKey cellOf(const vector4& p);
  static std::uint32_t hashOf(const cellKey& key);

  // The slot of the cell, or the empty slot where it would go.
  std::size_t slotOf(const cellKey& key, std::uint32_t hash, const vertexRecord* vertices) const;
  void insert(int index, const vertexRecord* vertices);
  void grow(const vertexRecord* vertices);
  // First close vertex of one cell, or -1.
  int findInCell(const cellKey& key, const vector4& p, const vertexRecord* vertices) const;
  int firstClose(const slot& s, const vector4& p, const vertexRecord* vertices) const;
  // The point's cell: its hash and its slot (or the empty slot where it would go).
  struct home {
    std::uint32_t hash;
    std::size_t slot;
  };
  // The full search of a finite point in a hash with slots; tells where the point's cell is.
  int searchCells(const vector4& p, const vertexRecord* vertices, home& where) const;

  // A known answer: a point, by its exact bits, and the first vertex close to it.
  struct knownAnswer {
    std::uint32_t bits[3];
    std::int32_t vertex;  // -1 for an empty entry
  };
  static constexpr std::size_t knownAnswerCount = 8192;  // a power of two
  static std::size_t knownAnswerSlot(const std::uint32_t (&bits)[3]);
  void rememberAnswer(const vector4& p, int vertex);

  using slotArray = std::vector<slot, hugePageAllocator<slot>>;
  slotArray slots;       // open addressing, linear probing; size a power of two
  std::size_t used = 0;  // occupied slots
  // Per vertex: the next older vertex of its cell, or -1.
  std::vector<std::int32_t, hugePageAllocator<std::int32_t>> next;
  std::vector<knownAnswer> knownAnswers;  // direct-mapped, made on the first find
  // A point the last find had no vertex for, and the index the next vertex will have;
  // where that point's cell is, unless noSlot, so that entering the point as that vertex
  // needs no second search.
  static constexpr std::size_t noSlot = static_cast<std::size_t>(-1);
  vector4 missedPoint;
  int missedIndex = -1;
  std::uint32_t missedHash = 0;
  std::size_t missedSlot = noSlot;
};
