#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/vector4.h"

// Splits triangles on the CPU until no edge of a piece is 4 pixels long or longer on the
// screen, interpolating positions and texture coordinates linearly and renormalising the
// normals at the edge midpoints, and collects the pieces in one indexed array that
// OpenGL draws with a single call. The pieces of one triangle share their corners, so
// each corner is lit once.
//
// A triangle that reaches behind the camera projects to huge or undefined window sizes
// and would never stop splitting, so the splitting also stops maxDepth levels down
// (at most 4^maxDepth pieces for one triangle). A piece that lies wholly outside the
// view (beyond one side of it, or nearer than near or further than far) is not split:
// OpenGL draws nothing of it, however it is lit, so a shape close to the camera is split
// only where it is seen.
//
// The pieces made are counted against a budget (pieceBudget unless startBudget gives
// another): once it is used up, nothing more is split until startBudget is called again,
// and budgetUsedUp says so. Whoever draws the pieces starts it for each shape of a frame.
class phongSubdivision {
 public:
  static constexpr int maxDepth = 8;
  // A piece is split while its longest projected edge is at least this many pixels.
  static constexpr double splitLength = 4.0;
  // The pieces one shape may be split into in a frame: a sphere filling a 2000 x 2000
  // picture, seen from outside, needs some 4.2 million (its front and its back, with
  // pieces of 1.5 square pixels on average).
  static constexpr long long pieceBudget = 1LL << 23;

  // One corner of a piece, laid out for the vertex arrays.
  struct corner {
    float position[3];
    float normal[3];
    float texCoord[4];  // the stored coordinate, carried along; s, t, r once generated
  };
  static_assert(sizeof(corner) == 40, "corners are drawn as tightly packed arrays");

  // From object to window coordinates: the product of the projection and the modelview
  // matrix (column-major, as OpenGL keeps them) and the viewport.
  struct windowProjection {
    double objectToClip[16];
    double viewport[4];
    // Which sides OpenGL culls, if any: a triangle that would be culled whole is left out.
    bool cullFront = false, cullBack = false;
    bool frontCounterClockwise = true;
  };

  // Tens of thousands of pieces a frame make a software renderer allocate megabytes for
  // its bins every frame and free them at the end of it; the C library would give that
  // memory back to the system each time and fault it in again, page by page, on the
  // next frame. Once called, freed memory stays with the process (up to 64 MB).
  static void keepFreedMemory();

  // The projection in force in OpenGL: its modelview and projection matrices, viewport
  // and face culling.
  static windowProjection fromOpenGL();

  // The budget for the pieces to come, and whether the one started last was used up.
  void startBudget(long long pieces = pieceBudget) {
    budgetGiven = budgetLeft = pieces;
    usedUp = false;
  }
  bool budgetUsedUp() const { return usedUp; }
  // The console line for a shape whose budget was used up: it is drawn in larger pieces.
  void reportBudgetUsedUp() const;
  // Pieces collected are drawn and forgotten once they take more memory than this: the
  // memory of a shape's pieces stays bounded however large it is on the screen.
  static constexpr std::size_t batchBytes = std::size_t{16} << 20;
  // The memory the pieces collected take in corners and indices.
  std::size_t bytes() const { return vertices.size() * sizeof(corner) + indices.size() * sizeof(GLuint); }

  // Forgets the pieces collected; the arrays' memory is kept for the next polygon.
  void clear() {
    vertices.clear();
    projections.clear();
    indices.clear();
  }
  // Gives the pieces' corners and indices away in these arrays and takes the arrays'
  // memory in exchange for the pieces to come: no copy is made.
  void handOver(std::vector<corner>& cornersTaken, std::vector<GLuint>& indicesTaken) {
    vertices.swap(cornersTaken);
    indices.swap(indicesTaken);
    clear();
  }
  // The triangle (a, b, c) with its normals and stored texture coordinates, split into
  // pieces appended to the arrays in drawing order; a piece's corners come in the order
  // of the triangle's. texCoords may be null.
  void subdivide(const windowProjection& projection, const vector4& a, const vector4& b, const vector4& c,
                 const vector4& na, const vector4& nb, const vector4& nc, const vector4* ta, const vector4* tb,
                 const vector4* tc);
  // The fan (P0, Pk, Pk+1) of a polygon, each triangle subdivided.
  void subdivideFan(const windowProjection& projection, int count, const vector4* vertices, const vector4* normals,
                    const vector4* texCoords);

  // Draws the pieces as GL_TRIANGLES from vertex and normal arrays in memory; with
  // texCoordComponents > 0 also the texture coordinates (that many of them) for
  // texCoordUnit. The arrays are disabled again afterwards and client unit 0 selected.
  void draw(int texCoordComponents = 0, int texCoordUnit = 0) const;
  // Draws indexCount indices of pieces made of cornerCount corners as draw does.
  static void drawIndexed(const corner* corners, std::size_t cornerCount, const GLuint* indices,
                          std::size_t indexCount, int texCoordComponents, int texCoordUnit);

  // The corners, each once, in the order they were made (a triangle's own three first).
  std::vector<corner>& corners() { return vertices; }
  const std::vector<corner>& corners() const { return vertices; }
  int pieceCount() const { return static_cast<int>(indices.size() / 3); }
  // Three corner indices a piece, in drawing order.
  const std::vector<GLuint>& pieceIndices() const { return indices; }
  // Corner k (0 to 2) of piece i.
  const corner& pieceCorner(int i, int k) const { return vertices[indices[static_cast<std::size_t>(3 * i + k)]]; }

 private:
  // A corner's place in the triangle it was split from, in steps of 2^-maxDepth along
  // the edges from its first corner: midpoints of midpoints stay whole numbers.
  static constexpr int steps = 1 << maxDepth;
  struct latticePoint {
    int u, v;
  };
  // A corner made for the triangle being split: its index, window coordinates and clip w.
  struct projected {
    GLuint index;
    latticePoint at;
    double window[3];
    double w;  // the corner lies in front of the camera when it is above 0
    // The sides of the view the corner lies beyond (clip x > w, x < -w, y > w, ...), a
    // bit each: a piece whose three corners share one lies wholly outside.
    unsigned outside;
  };

  projected make(const windowProjection& projection, const corner& c, latticePoint at);
  void project(const windowProjection& projection, const corner& c, projected& p) const;
  // The corner halfway between a and b, made once for the triangle being split.
  projected midpoint(const windowProjection& projection, const projected& a, const projected& b);
  void split(const windowProjection& projection, const projected& a, const projected& b, const projected& c, int depth);
  // True when OpenGL would cull the triangle of these corners, all in front of the camera.
  static bool culled(const windowProjection& projection, const projected& a, const projected& b, const projected& c);

  std::vector<corner> vertices;
  std::vector<projected> projections;  // one for each of the vertices
  std::vector<GLuint> indices;
  // The midpoints made for the triangle being split, by lattice point: the corner's
  // index where the stamp is the triangle's.
  std::vector<std::uint32_t> stamps;
  std::vector<GLuint> slots;
  std::uint32_t triangleStamp = 0;
  long long budgetGiven = pieceBudget;
  long long budgetLeft = pieceBudget;
  bool usedUp = false;
};
