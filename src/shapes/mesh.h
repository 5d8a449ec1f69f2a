#pragma once

#include <GL/glew.h>

#include <vector>

#include "geometry/vector4.h"
#include "geometry/vertexRecord.h"
#include "shapes/hugePageAllocator.h"
#include "shapes/shape.h"
#include "shapes/vertexHash.h"

// A polygon mesh read from a scene file, in either of two forms:
//
//   mesh name  2  face 3  x y z  x y z  x y z   face 4 ...               end
//   mesh name  vertices 4  vertex coord x y z [w] uv u v norm x y z ... endvertices
//              faces 2  face 3 index 0 1 2  face 3 index 0 2 3  endfaces  end
//
// In the face-list form corners closer than 1e-6 become one vertex, so the computed
// vertex normals are smooth across faces. Polygons are cut into triangle fans. The
// records are handed unchanged to the shader's drawTriangles, from OpenGL buffers made
// on the first draw (the second, when asked: see staticBuffer.h), or from memory before
// that or when buffers cannot be made.
//
// A mesh block takes no attributes: a mesh gets its colour, transform and shader from
// the instance or component that draws it.
class mesh : public shape {
 public:
  // An empty mesh, registered as "mesh" until its block names it.
  mesh();
  // Frees the arrays and the OpenGL buffers too: every new scene file deletes its shapes,
  // and their buffers would otherwise pile up for the rest of the run.
  ~mesh() override;

  vector4 center() override;
  vector4 extent() override;
  void bounds(vector4& minimum, vector4& maximum) override;
  void drawGeometry() override;
  // Replaces the whole geometry with the one the block gives.
  void readBody(tokenReader& reader) override;

  // Building. Indices passed in must be valid; the reader checks what a file gives.
  void clear();
  int addVertex(const vertexRecord& record);
  int findOrAddVertex(const vector4& position);
  void addPolygon(int count, const int* indices);
  void addPolygon(int count, const vector4* positions);
  // Triangle normals, and vertex normals unless the file gave them. Running it again
  // gives the same result.
  void finishGeometry();

  int vertexCount() const { return static_cast<int>(vertices.size()); }
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
  const vertexRecord* vertexArray() const { return vertices.data(); }
  const int* triangleIndices() const { return triangles.data(); }
  const vector4* triangleNormalArray() const { return triangleNormals.data(); }
  // What the last vertex of the indexed form gave.
  bool hasGivenNormals() const { return normalsGiven; }
  bool hasGivenTexCoords() const { return texCoordsGiven; }
  GLuint vertexBufferId() const { return vertexBuffer; }
  GLuint indexBufferId() const { return indexBuffer; }

 private:
  void readFaceList(tokenReader& reader, int faceCount);
  void readIndexed(tokenReader& reader, const char* firstWord);
  void readOptions(tokenReader& reader);
  void texCoordsFromPositions();
  void makeBuffers();
  void releaseBuffers();

  std::vector<vertexRecord, hugePageAllocator<vertexRecord>> vertices;
  std::vector<int, hugePageAllocator<int>> triangles;  // three vertex indices per triangle
  std::vector<vector4, hugePageAllocator<vector4>> triangleNormals;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  bool buffersMade = false;  // buffers were made (or found impossible) for this geometry
  bool drawnFromMemory = false;  // this geometry was drawn once without buffers
  vector4 boxMinimum{0, 0, 0, 1};
  vector4 boxMaximum{0, 0, 0, 1};
  bool boxOutOfDate = true;
  bool normalsGiven = false;
  bool texCoordsGiven = false;

  vertexHash corners;              // finds shared corners while a face list is read
  std::vector<int> polygon;        // scratch: the corner indices of one face
  std::vector<vector4> positions;  // scratch: the corner positions of a few faces
  std::vector<int> cornerCounts;   // scratch: how many of them each face has
};
