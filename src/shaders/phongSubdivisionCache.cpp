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

}  // namespace

void phongSubdivisionCache::list::draw(int texCoordComponents, int texCoordUnit) const {
  phongSubdivision::drawIndexed(cornersKept.data(), cornersKept.size(), indicesKept.data(), indicesKept.size(),
                                texCoordComponents, texCoordUnit);
}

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

const phongSubdivisionCache::list* phongSubdivisionCache::keep(phongSubdivision& pieces) {
  const std::size_t bytes = described.size() * sizeof(float) +
                            pieces.corners().size() * sizeof(phongSubdivision::corner) +
                            pieces.pieceIndices().size() * sizeof(GLuint);
  if (pieces.pieceIndices().empty() || bytes > maxBytes) return nullptr;

  // Room for the new list: the lists drawn longest ago are given up until it fits. The
  // place of the last one given up is taken over, so that its arrays serve the next
  // splitting.
  if (lists.capacity() < maxLists) lists.reserve(maxLists);
  list* l = nullptr;
  while (!lists.empty() && (static_cast<int>(lists.size()) >= maxLists || bytesKept() + bytes > maxBytes)) {
    auto gone = std::min_element(lists.begin(), lists.end(),
                                 [](const list& a, const list& b) { return a.lastUse < b.lastUse; });
    if (bytesKept() - gone->bytes + bytes <= maxBytes) {
      l = &*gone;
      break;
    }
    lists.erase(gone);
  }
  if (!l) l = &lists.emplace_back();
  l->triangles.swap(described);  // no copy: the next list is described from start again
  described.clear();
  l->projection = describedProjection;
  l->lastUse = ++clock;
  l->bytes = bytes;
  pieces.handOver(l->cornersKept, l->indicesKept);
  return l;
}

void phongSubdivisionCache::clear() { lists.clear(); }

std::size_t phongSubdivisionCache::bytesKept() const {
  std::size_t sum = 0;
  for (const list& l : lists) sum += l.bytes;
  return sum;
}
