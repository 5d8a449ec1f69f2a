#include "shapes/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "geometry/DrawingStacks.h"
#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shaders/shader.h"
#include "shapes/staticBuffer.h"

namespace {

// Room reserved up front for counts a file announces: enough for big meshes, yet a
// wrong count in a small file cannot ask for gigabytes. Arrays grow past it as needed.
constexpr int reserveLimit = 1 << 20;

vertexRecord freshVertex() {
  vertexRecord r{};
  r.position.w = 1;
  return r;
}

}  // namespace

mesh::mesh() : shape("mesh", "") {
  vertices.reserve(10);
  triangles.reserve(30);
  triangleNormals.reserve(10);
}

mesh::~mesh() { releaseBuffers(); }

void mesh::clear() {
  decltype(vertices)().swap(vertices);
  decltype(triangles)().swap(triangles);
  decltype(triangleNormals)().swap(triangleNormals);
  vertices.reserve(10);
  triangles.reserve(30);
  triangleNormals.reserve(10);
  corners.clear();
  releaseBuffers();
  boxOutOfDate = true;
}

int mesh::addVertex(const vertexRecord& record) {
  vertices.push_back(record);
  boxOutOfDate = true;
  return vertexCount() - 1;
}

int mesh::findOrAddVertex(const vector4& position) {
  int found = corners.find(position, vertices.data(), vertexCount());
  if (found >= 0) return found;
  vertexRecord r = freshVertex();
  r.position = position;
  return addVertex(r);
}

void mesh::addPolygon(int count, const int* indices) {
  for (int k = 2; k < count; ++k) {
    triangles.push_back(indices[0]);
    triangles.push_back(indices[k - 1]);
    triangles.push_back(indices[k]);
  }
  if (count >= 3) boxOutOfDate = true;
}

void mesh::addPolygon(int count, const vector4* points) {
  polygon.clear();
  for (int k = 0; k < count; ++k) polygon.push_back(findOrAddVertex(points[k]));
  addPolygon(count, polygon.data());
}

void mesh::finishGeometry() {
  const int count = triangleCount();
  triangleNormals.resize(count);
  // Each vertex normal is the sum of the normals of its triangles, added in the order
  // the triangles were made, then normalised. The sums are made in the same pass as the
  // triangle normals, which are then still at hand.
  const bool sumNormals = !normalsGiven;
  if (sumNormals)
    for (vertexRecord& v : vertices) v.normal = vector4(0, 0, 0, 0);
  for (int t = 0; t < count; ++t) {
    const vector4& a = vertices[triangles[3 * t]].position;
    const vector4& b = vertices[triangles[3 * t + 1]].position;
    const vector4& c = vertices[triangles[3 * t + 2]].position;
    // cross(b - a, c - a) and its length, written out so that this loop, which runs once
    // per triangle, needs no calls; the arithmetic is the same, operation for operation.
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    vector4 n(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx, 0);
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length > 1e-6f) n /= length;
    triangleNormals[t] = n;
    if (sumNormals)
      for (int k = 0; k < 3; ++k) vertices[triangles[3 * t + k]].normal += n;
  }
  if (sumNormals)
    for (vertexRecord& v : vertices) v.normal.normalize();
}

void mesh::texCoordsFromPositions() {
  for (vertexRecord& v : vertices) v.texCoord = vector4(v.position.x, v.position.y, v.position.z, 0);
}

void mesh::bounds(vector4& minimum, vector4& maximum) {
  if (boxOutOfDate) {
    if (vertices.empty()) {
      boxMinimum = boxMaximum = vector4(0, 0, 0, 1);
    } else {
      boxMinimum = boxMaximum = vertices[0].position;
      for (const vertexRecord& v : vertices) {
        boxMinimum.x = std::min(boxMinimum.x, v.position.x);
        boxMinimum.y = std::min(boxMinimum.y, v.position.y);
        boxMinimum.z = std::min(boxMinimum.z, v.position.z);
        boxMaximum.x = std::max(boxMaximum.x, v.position.x);
        boxMaximum.y = std::max(boxMaximum.y, v.position.y);
        boxMaximum.z = std::max(boxMaximum.z, v.position.z);
      }
      boxMinimum.w = boxMaximum.w = 1;
    }
    boxOutOfDate = false;
  }
  minimum = boxMinimum;
  maximum = boxMaximum;
}

vector4 mesh::center() {
  vector4 lo, hi;
  bounds(lo, hi);
  return vector4((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2, 1);
}

vector4 mesh::extent() {
  vector4 lo, hi;
  bounds(lo, hi);
  return vector4(hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1);
}

// ---------------------------------------------------------------------------------------
// Reading

void mesh::readBody(tokenReader& reader) {
  clear();
  int faceCount = 0;
  long at = reader.tell();
  if (reader.readInt(faceCount)) {
    if (faceCount < 0) reportErrorAt(reader, at, "Face count %d of mesh %s cannot be negative", faceCount, objectName);
    readFaceList(reader, faceCount);
  } else {
    wordBuffer word;
    reader.readWord(word);
    readIndexed(reader, word);
  }
  corners.clear();
  readOptions(reader);
  finishGeometry();
}

void mesh::readFaceList(tokenReader& reader, int faceCount) {
  normalsGiven = texCoordsGiven = false;
  // Room for quadrilaterals (two triangles each) and for about one vertex per face, as
  // grids and closed surfaces of them have. Room never used costs address space only.
  const std::size_t expected = std::clamp(faceCount, 0, reserveLimit);
  triangles.reserve(6 * expected);
  vertices.reserve(expected + expected / 8);
  corners.reserve(static_cast<int>(expected));
  // Faces are read a batch at a time and merged after it: the cells their corners will be
  // looked up in are fetched from memory while the rest of the batch is read, instead of
  // each new corner waiting for its cell. Reading reports no merge and merging reports
  // nothing, so the order changes neither the messages nor the vertices.
  constexpr int batchSize = 16;
  wordBuffer word;
  for (int f = 0; f < faceCount;) {
    const int batchEnd = std::min(faceCount, f + batchSize);
    positions.clear();
    cornerCounts.clear();
    for (; f < batchEnd; ++f) {
      reader.readWord(word);
      if (!equals(word, "face"))
        reportError(
            reader, word,
            "Insufficient number of faces or objects for mesh: %s\nEncountered '%s' before all faces were complete",
            objectName, word);
      int cornerCount = 0;
      long at = reader.tell();
      if (!reader.readInt(cornerCount)) reportErrorHere(reader, "Syntax error in face command.  # Vertices not found.");
      if (cornerCount < 0) reportErrorAt(reader, at, "Vertex count %d of a face cannot be negative", cornerCount);
      for (int c = 0; c < cornerCount; ++c) {
        vector4 p(0, 0, 0, 1);
        if (!reader.readFloat(p.x) || !reader.readFloat(p.y) || !reader.readFloat(p.z))
          reportErrorHere(reader, "Syntax error in face command.  Too few coordinates for Vertex #%d.", c + 1);
        corners.prefetch(p);
        positions.push_back(p);
      }
      cornerCounts.push_back(cornerCount);
    }
    const vector4* face = positions.data();
    for (int count : cornerCounts) {
      addPolygon(count, face);
      face += count;
    }
  }
  texCoordsFromPositions();
}

void mesh::readIndexed(tokenReader& reader, const char* firstWord) {
  if (!startsWith(firstWord, "vert"))
    reportError(reader, firstWord, "An indexed mesh must begin with a Vertices command");
  int count = 0;
  long at = reader.tell();
  if (!reader.readInt(count)) reportErrorHere(reader, "Vertices command must be followed by a vertex count");
  if (count < 0) reportErrorAt(reader, at, "Vertex count %d cannot be negative", count);
  // The records are made as their vertices are read, so a wrong count costs no memory.
  vertices.reserve(std::clamp(count, 0, reserveLimit));

  wordBuffer word;
  reader.readWord(word);
  if (!startsWith(word, "vert")) reportErrorHere(reader, "A vertex must begin with a 'vert' command");

  for (int i = 0; i < count; ++i) {
    normalsGiven = texCoordsGiven = false;
    vertexRecord& v = vertices[addVertex(freshVertex())];
    for (;;) {
      reader.readWord(word);
      if (startsWith(word, "coord")) {
        if (!reader.readFloat(v.position.x) || !reader.readFloat(v.position.y) || !reader.readFloat(v.position.z))
          reportErrorHere(reader, "Incomplete coordinate data for vertex %d, must have at least 3", i);
        if (!reader.readFloat(v.position.w)) v.position.w = 1;
      } else if (equals(word, "uv")) {
        float u, t;
        if (!reader.readFloat(u) || !reader.readFloat(t))
          reportErrorHere(reader, "Incomplete uv data for vertex %d, must have 2", i);
        v.texCoord = vector4(u, t, 0, 0);
        texCoordsGiven = true;
      } else if (startsWith(word, "norm")) {
        vector4 n;
        if (!reader.readFloat(n.x) || !reader.readFloat(n.y) || !reader.readFloat(n.z))
          reportErrorHere(reader, "Incomplete normal data for vertex %d, must have 3", i);
        n.normalize();
        v.normal = n;
        normalsGiven = true;
      } else if (startsWith(word, "dpdu")) {
        vector4 d;
        if (!reader.readFloat(d.x) || !reader.readFloat(d.y) || !reader.readFloat(d.z))
          reportErrorHere(reader, "Incomplete dpdu data for vertex %d, must have 3", i);
        v.dpdu = d;
      } else if (startsWith(word, "dpdv")) {
        vector4 d;
        if (!reader.readFloat(d.x) || !reader.readFloat(d.y) || !reader.readFloat(d.z))
          reportErrorHere(reader, "Incomplete dpdv data for vertex %d, must have 3", i);
        v.dpdv = d;
      } else if (startsWith(word, "endver")) {
        if (i != count - 1) fatalError("Vertex list ended before %d vertices were found", count);
        break;
      } else if (startsWith(word, "vert")) {
        break;
      } else {
        reportError(reader, word, "Unknown Vertex Command Encountered: %s", word);
      }
    }
  }
  if (!texCoordsGiven) texCoordsFromPositions();

  reader.readWord(word);
  if (!startsWith(word, "faces")) reportError(reader, word, "Vertex list must be followed by face list");
  int faceCount = 0;
  at = reader.tell();
  if (!reader.readInt(faceCount)) reportErrorHere(reader, "Faces command must be followed by a face count");
  if (faceCount < 0) reportErrorAt(reader, at, "Face count %d of mesh %s cannot be negative", faceCount, objectName);
  triangles.reserve(6 * static_cast<std::size_t>(std::clamp(faceCount, 0, reserveLimit)));  // quadrilaterals
  if (!reader.readWord(word) || !startsWith(word, "face"))
    reportErrorHere(reader, "A face must begin with a 'face' command");

  for (int f = 0; f < faceCount; ++f) {
    int cornerCount = 0;
    at = reader.tell();
    if (!reader.readInt(cornerCount)) reportErrorHere(reader, "face command must be followed by a vertex count");
    if (cornerCount < 0) reportErrorAt(reader, at, "Vertex count %d of a face cannot be negative", cornerCount);
    for (;;) {
      // The file ending inside the face list would otherwise leave nothing to stop at.
      if (!reader.readWord(word)) reportErrorHere(reader, "End reached before %d faces were found", faceCount);
      if (startsWith(word, "index")) {
        polygon.clear();
        for (int c = 0; c < cornerCount; ++c) {
          int index = 0;
          if (!reader.readInt(index))
            reportErrorHere(reader, "Incomplete vertex data for face %d, must have %d", f, cornerCount);
          if (index < 0 || index >= count)
            reportErrorHere(reader, "Badly formatted data: vertex index %d does not exist", index);
          polygon.push_back(index);
        }
        addPolygon(cornerCount, polygon.data());
      } else if (startsWith(word, "endf")) {
        if (f != faceCount - 1) reportError(reader, word, "End reached before %d faces were found", faceCount);
        return;
      } else if (startsWith(word, "face")) {
        break;
      }
      // Any other word inside a face is skipped.
    }
  }
}

void mesh::readOptions(tokenReader& reader) {
  wordBuffer word;
  for (;;) {
    reader.skipBlanks();  // so that a report points at the word, not at the line before
    reader.peekWords(word, 1);
    if (equals(word, "breakangle")) {
      reader.readWord(word);
      float angle;
      if (!reader.readFloat(angle))
        reportErrorHere(reader, "Incomplete 'breakangle' command for mesh %s.  Expected a number.", objectName);
      std::printf("Breakangles are not supported in this version of Scenolux ... this will be ignored.\n");
      continue;
    }
    if (equals(word, "end")) return;
    reportErrorHere(reader, "Unknown option for mesh %s", objectName);
  }
}

// ---------------------------------------------------------------------------------------
// Drawing

void mesh::makeBuffers() {
  buffersMade = true;
  if (vertices.empty() || triangles.empty()) return;
  vertexBuffer = makeStaticBuffer(GL_ARRAY_BUFFER, vertices.data(), vertices.size() * sizeof(vertexRecord));
  indexBuffer = makeStaticBuffer(GL_ELEMENT_ARRAY_BUFFER, triangles.data(), triangles.size() * sizeof(int));
  if (vertexBuffer == 0 || indexBuffer == 0) releaseBuffers();  // both or neither
  buffersMade = true;
}

void mesh::releaseBuffers() {
  if (glDeleteBuffers) {
    if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
    if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
  }
  vertexBuffer = indexBuffer = 0;
  buffersMade = drawnFromMemory = false;
}

void mesh::drawGeometry() {
  if (!buffersMade) {
    if (bufferUploadTiming() == bufferUpload::onSecondDraw && !drawnFromMemory)
      drawnFromMemory = true;
    else
      makeBuffers();
  }
  glDisable(GL_CULL_FACE);
  shaderStack.top()->drawTriangles(vertexCount(), triangleCount(), vertices.data(), vertexBuffer, triangles.data(),
                                   indexBuffer, triangleNormals.data());
}
