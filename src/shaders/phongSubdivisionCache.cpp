#include "shaders/phongSubdivisionCache.h"

#include <algorithm>
#include <cstring>

namespace {

void append(std::vector<float>& out, const vector4& v, int n) {
  const float in[4] = {v.x, v.y, v.z, v.w};
  out.insert(out.end(), in, in + n);
}

// Float arrays compared bit for bit: a NaN matches itself, 0 and -0 differ.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

bool buffersAvailable() {
  return glGenBuffers && glBindBuffer && glBufferData && glDeleteBuffers && glGetBufferParameteriv;
}

// Fills the buffer object (made when id is 0) with bytes of data; false when OpenGL
// could not store them all.
bool fill(GLenum target, GLuint& id, const void* data, std::size_t bytes) {
  if (id == 0) glGenBuffers(1, &id);
  if (id == 0) return false;
  glBindBuffer(target, id);
  glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
  GLint stored = 0;
  glGetBufferParameteriv(target, GL_BUFFER_SIZE, &stored);
  glBindBuffer(target, 0);
  return stored >= 0 && static_cast<std::size_t>(stored) == bytes;
}

}  // namespace

void phongSubdivisionCache::list::draw(int texCoordComponents, int texCoordUnit) const {
  if (vertexBuffer && indexBuffer) {
    phongSubdivision::drawIndexed(nullptr, nullptr, indexCount, vertexBuffer, indexBuffer, texCoordComponents,
                                  texCoordUnit);
  } else if (!indicesKept.empty()) {
    phongSubdivision::drawIndexed(cornersKept.data(), indicesKept.data(), indicesKept.size(), 0, 0,
                                  texCoordComponents, texCoordUnit);
  }
}

phongSubdivisionCache::~phongSubdivisionCache() { clear(); }

void phongSubdivisionCache::start(const phongSubdivision::windowProjection& projection) {
  described.clear();
  describedProjection = projection;
}

void phongSubdivisionCache::addTriangle(const vector4& a, const vector4& b, const vector4& c, const vector4& na,
                                        const vector4& nb, const vector4& nc, const vector4* ta, const vector4* tb,
                                        const vector4* tc) {
  const vector4* positions[3] = {&a, &b, &c};
  const vector4* normals[3] = {&na, &nb, &nc};
  const vector4* texCoords[3] = {ta, tb, tc};
  for (int i = 0; i < 3; ++i) {
    append(described, *positions[i], 3);
    append(described, *normals[i], 3);
    // Whether a corner has a texture coordinate is part of the description as well.
    if (texCoords[i]) {
      described.push_back(1);
      append(described, *texCoords[i], 4);
    } else {
      described.push_back(0);
    }
  }
}

bool phongSubdivisionCache::sameProjection(const phongSubdivision::windowProjection& a,
                                           const phongSubdivision::windowProjection& b) {
  return std::memcmp(a.objectToClip, b.objectToClip, sizeof a.objectToClip) == 0 &&
         std::memcmp(a.viewport, b.viewport, sizeof a.viewport) == 0 && a.cullFront == b.cullFront &&
         a.cullBack == b.cullBack && a.frontCounterClockwise == b.frontCounterClockwise;
}

const phongSubdivisionCache::list* phongSubdivisionCache::find() {
  for (list& l : lists) {
    if (sameProjection(l.projection, describedProjection) && sameBits(l.triangles, described)) {
      l.lastUse = ++clock;
      return &l;
    }
  }
  return nullptr;
}

bool phongSubdivisionCache::upload(list& l, const phongSubdivision& pieces) {
  if (!buffersAvailable()) return false;
  const std::vector<phongSubdivision::corner>& corners = pieces.corners();
  const std::vector<GLuint>& indices = pieces.pieceIndices();
  return fill(GL_ARRAY_BUFFER, l.vertexBuffer, corners.data(), corners.size() * sizeof corners[0]) &&
         fill(GL_ELEMENT_ARRAY_BUFFER, l.indexBuffer, indices.data(), indices.size() * sizeof indices[0]);
}

const phongSubdivisionCache::list* phongSubdivisionCache::keep(const phongSubdivision& pieces, bool useBuffers,
                                                               bool keepInMemory) {
  const std::size_t pieceBytes = pieces.corners().size() * sizeof(phongSubdivision::corner) +
                                 pieces.pieceIndices().size() * sizeof(GLuint);
  const std::size_t descriptionBytes = described.size() * sizeof(float);
  // At most: the description, the buffer objects and a copy in memory.
  const std::size_t most = descriptionBytes + (useBuffers && keepInMemory ? 2 : 1) * pieceBytes;
  if (pieces.pieceIndices().empty() || most > maxBytes) return nullptr;

  // Room for the new list: the lists drawn longest ago go first. Their buffer objects
  // are taken over when there are any.
  if (lists.capacity() < maxLists) lists.reserve(maxLists);
  GLuint vertexBuffer = 0, indexBuffer = 0;
  while (!lists.empty() && (static_cast<int>(lists.size()) >= maxLists || bytesKept() + most > maxBytes)) {
    auto gone = std::min_element(lists.begin(), lists.end(),
                                 [](const list& a, const list& b) { return a.lastUse < b.lastUse; });
    if (!vertexBuffer && !indexBuffer) {
      std::swap(vertexBuffer, gone->vertexBuffer);
      std::swap(indexBuffer, gone->indexBuffer);
    }
    release(*gone);
    lists.erase(gone);
  }

  list& l = lists.emplace_back();
  l.triangles = described;
  l.projection = describedProjection;
  l.vertexBuffer = vertexBuffer;
  l.indexBuffer = indexBuffer;
  l.lastUse = ++clock;
  l.bytes = descriptionBytes;
  const bool buffered = useBuffers && upload(l, pieces);
  if (buffered) {
    l.indexCount = pieces.pieceIndices().size();
    l.bytes += pieceBytes;
  } else {
    release(l);
  }
  if (!buffered || keepInMemory) {
    l.cornersKept = pieces.corners();
    l.indicesKept = pieces.pieceIndices();
    l.indexCount = l.indicesKept.size();
    l.bytes += pieceBytes;
  }
  return &l;
}

void phongSubdivisionCache::release(list& l) {
  if (glDeleteBuffers) {
    if (l.vertexBuffer) glDeleteBuffers(1, &l.vertexBuffer);
    if (l.indexBuffer) glDeleteBuffers(1, &l.indexBuffer);
  }
  l.vertexBuffer = l.indexBuffer = 0;
}

void phongSubdivisionCache::clear() {
  for (list& l : lists) release(l);
  lists.clear();
}

std::size_t phongSubdivisionCache::bytesKept() const {
  std::size_t sum = 0;
  for (const list& l : lists) sum += l.bytes;
  return sum;
}
