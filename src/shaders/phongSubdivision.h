#pragma once

#include <GL/glew.h>

#include <vector>

#include "geometry/vector4.h"

// Splits triangles on the CPU until no edge of a piece is 4 pixels long or longer on the
// screen, interpolating positions and texture coordinates linearly and renormalising the
// normals at the edge midpoints, and collects the pieces in one array that OpenGL draws
// with a single call.
//
// A triangle that reaches behind the camera projects to huge or undefined window sizes
// and would never stop splitting, so the splitting also stops maxDepth levels down
// (at most 4^maxDepth pieces for one triangle).
class phongSubdivision {
 public:
  static constexpr int maxDepth = 8;
  // A piece is split while its longest projected edge is at least this many pixels.
  static constexpr double splitLength = 4.0;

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

  // The projection in force in OpenGL: its modelview and projection matrices, viewport
  // and face culling.
  static windowProjection fromOpenGL();

  // Forgets the pieces collected; the array's memory is kept for the next polygon.
  void clear() { pieces.clear(); }
  // The triangle (a, b, c) with its normals and stored texture coordinates, split into
  // pieces appended to the array, corner by corner in drawing order. texCoords may be null.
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

  std::vector<corner>& corners() { return pieces; }
  const std::vector<corner>& corners() const { return pieces; }
  int pieceCount() const { return static_cast<int>(pieces.size() / 3); }

 private:
  // A corner with its window coordinates.
  struct projected {
    corner at;
    double window[3];
    double w;  // clip w: the corner lies in front of the camera when it is above 0
  };

  // True when OpenGL would cull the triangle of these corners, all in front of the camera.
  static bool culled(const windowProjection& projection, const projected& a, const projected& b, const projected& c);

  void project(const windowProjection& projection, projected& p) const;
  void split(const windowProjection& projection, const projected& a, const projected& b, const projected& c, int depth);
  void midpoint(const windowProjection& projection, const projected& a, const projected& b, projected& m) const;

  std::vector<corner> pieces;
};
