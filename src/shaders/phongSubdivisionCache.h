#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/vector4.h"
#include "shaders/phongSubdivision.h"

// The pieces of the triangle lists split lately, kept for the frames that follow. While a
// list's corners, normals and texture coordinates, the matrices, the viewport and the
// culling are exactly (bit for bit) those it was split with, its pieces are the same, so
// they are drawn again without being split.
//
// Use: describe the triangles to draw (start, then addTriangle for each), look them up
// with find, and when they are not kept, split them and hand the pieces to keep.
//
// A few lists are kept (a sphere draws its triangles twice a frame, once for each side),
// the one drawn longest ago given up first, and never more than maxBytes in all; a list
// too big for that is not kept. Each shader keeps its own, so the bounds are small: a
// moving camera makes every list new, and the stale ones only wait to be given up. The
// pieces stay in memory: the software renderer draws them from there faster than from
// buffer objects.
class phongSubdivisionCache {
 public:
  static constexpr int maxLists = 4;
  static constexpr std::size_t maxBytes = std::size_t{16} << 20;

  // A kept list of pieces.
  class list {
   public:
    int pieceCount() const { return static_cast<int>(indicesKept.size() / 3); }
    // The pieces' corners and indices as phongSubdivision made them.
    const std::vector<phongSubdivision::corner>& corners() const { return cornersKept; }
    const std::vector<GLuint>& indices() const { return indicesKept; }
    // Draws the pieces as phongSubdivision::draw does.
    void draw(int texCoordComponents = 0, int texCoordUnit = 0) const;

   private:
    friend class phongSubdivisionCache;
    std::vector<float> triangles;  // the description the pieces were split from
    phongSubdivision::windowProjection projection{};
    std::vector<phongSubdivision::corner> cornersKept;
    std::vector<GLuint> indicesKept;
    std::size_t bytes = 0;
    std::uint64_t lastUse = 0;
  };

  // Begins the description of a list of triangles seen through projection.
  void start(const phongSubdivision::windowProjection& projection);
  // One triangle as phongSubdivision::subdivide takes it (texCoords may be null).
  void addTriangle(const vector4& a, const vector4& b, const vector4& c, const vector4& na, const vector4& nb,
                   const vector4& nc, const vector4* ta, const vector4* tb, const vector4* tc);

  // The kept pieces of the triangles described since start, or null. The list stays
  // valid until the next keep or clear.
  const list* find();
  // Keeps pieces, split from the triangles described since start, and returns them, or
  // null when they are too many to keep. The pieces' arrays and the description are
  // taken over, not copied: pieces is left empty (with the arrays of a list given up, to
  // split into next), and the next list is described from start again.
  const list* keep(phongSubdivision& pieces);

  // Forgets every kept list.
  void clear();
  int listCount() const { return static_cast<int>(lists.size()); }
  std::size_t bytesKept() const;

 private:
  static bool sameProjection(const phongSubdivision::windowProjection& a, const phongSubdivision::windowProjection& b);

  std::vector<list> lists;
  std::vector<float> described;
  phongSubdivision::windowProjection describedProjection{};
  std::uint64_t clock = 0;
};
