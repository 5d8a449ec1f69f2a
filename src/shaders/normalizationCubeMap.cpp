/*
 * Builds a cube map whose texels encode the direction they lie in, and looks it up with the
 * light's direction in each corner's tangent space. For each polygon beginPolygon finds the
 * tangent along which s grows; emitTexCoord then runs per corner, and computeTexCoord makes a
 * basis from that tangent and the normal. The tangent is kept in the object between these calls,
 * so beginPolygon has to come before the corners. The texture environment takes the dot product of
 * the direction looked up and the previous unit's colour.
 */
#include "shaders/normalizationCubeMap.h"

#include <cmath>

#include "geometry/DrawingStacks.h"
#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shaders/shadingContext.h"
#include "shaders/textureImage.h"

namespace {

// Tests the entry point as well as the extension, since begin calls through that pointer.
bool multitexturing() { return GLEW_ARB_multitexture && glActiveTexture != nullptr; }

// A component of a unit direction, -1 to 1, as a byte: trunc((d + 1) / 2 x 255).
unsigned char encoded(float d) {
  float value = (d + 1) / 2 * 255;
  // Written as a negated test so that a NaN also gives 0 instead of reaching the cast.
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  return static_cast<unsigned char>(value);
}

// Texture coordinates no further apart than this count as equal, which keeps beginPolygon from
// dividing by a difference of zero.
constexpr double apart = 1e-9;

}  // namespace

normalizationCubeMap::normalizationCubeMap() { target = GL_TEXTURE_CUBE_MAP; }

normalizationCubeMap::~normalizationCubeMap() = default;

void normalizationCubeMap::readParameters(tokenReader& reader) {
  readTextureBlock(reader, [this](tokenReader& in, const char* word) {
    if (!equals(word, "size")) return false;
    // Remembered so that the message about too large a size points at the number and not past it.
    long before = in.tell();
    int n = 0;
    if (!in.readInt(n)) reportErrorHere(in, "Incomplete size command for normalization cube map");
    if (n > maxSize) {
      in.seekTo(before);
      in.skipBlanks();
      reportErrorHere(in, "Normalization cube map size %d is larger than %d", n, maxSize);
    }
    size = textureImage::powerOfTwoAtLeast(n);
    return true;
  });
}

void normalizationCubeMap::makeFaces() {
  const int S = size;
  // Half the edge; with a single texel a side, 0.5, so that the one texel is still a
  // direction and not a division by zero.
  const float h = static_cast<float>(S) / 2;
  for (int f = 0; f < 6; ++f) {
    if (faces[f].width != S || faces[f].height != S) faces[f].allocate(S, S);
    unsigned char* pixels = faces[f].pixels.get();
    for (int i = 0; i < S; ++i) {
      // Runs from -1 in steps of 2 / S and stops one step short of 1: with S = 4 the values are
      // -1, -0.5, 0 and 0.5.
      const float a = (static_cast<float>(i) - h) / h;
      for (int j = 0; j < S; ++j) {
        const float b = (static_cast<float>(j) - h) / h;
        vector4 d;
        // The cases follow OpenGL's face order, +X, -X, +Y, -Y, +Z, -Z, which the upload relies on
        // when it adds f to the first face's target. One component is 1 or -1 in each case, so d
        // never has zero length.
        switch (f) {
          case 0:
            d = vector4(1, -b, -a);
            break;
          case 1:
            d = vector4(-1, -b, a);
            break;
          case 2:
            d = vector4(a, 1, b);
            break;
          case 3:
            d = vector4(a, -1, -b);
            break;
          case 4:
            d = vector4(a, -b, 1);
            break;
          default:
            d = vector4(-a, -b, -1);
            break;
        }
        d.normalize();
        // Column i, row j, blue first.
        unsigned char* texel = pixels + 4 * (static_cast<long>(j) * S + i);
        texel[0] = encoded(d.z);
        texel[1] = encoded(d.y);
        texel[2] = encoded(d.x);
        texel[3] = 255;
      }
    }
  }
}

void normalizationCubeMap::bindTexture() {
  target = GL_TEXTURE_CUBE_MAP;
  // The faces are made and uploaded only once; a size changed after that has no effect on the
  // existing texture object.
  if (textureObject != 0) {
    glBindTexture(GL_TEXTURE_CUBE_MAP, textureObject);
  } else {
    glGenTextures(1, &textureObject);
    glBindTexture(GL_TEXTURE_CUBE_MAP, textureObject);
    makeFaces();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int f = 0; f < 6; ++f)
      glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(f), 0, 4, size, size, 0, GL_BGRA,
                   GL_UNSIGNED_BYTE, faces[f].pixels.get());
  }
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Only level 0 is uploaded, so a mip-mapping filter, which is OpenGL's default, would leave the
  // texture incomplete.
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
  // DOT3 expands both colours from 0..1 to -1..1 before multiplying, undoing the byte encoding.
  // The previous unit therefore has to supply a normal encoded the same way.
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_DOT3_RGB);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
}

void normalizationCubeMap::begin() {
  target = GL_TEXTURE_CUBE_MAP;
  glDisable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
  if (GLEW_VERSION_1_2) glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  // The unit has to be selected first: the binding, the environment and the enable below all act
  // on the active unit.
  if (multitexturing()) glActiveTexture(GL_TEXTURE0 + unit);
  bindTexture();
  glEnable(GL_TEXTURE_CUBE_MAP);
}

void normalizationCubeMap::drawTriangles(int vertexCount, int triangleCount, const vertexRecord* vertices,
                                         GLuint vertexBuffer, const int* indices, GLuint indexBuffer,
                                         const vector4* faceNormals) {
  shader::drawTriangles(vertexCount, triangleCount, vertices, vertexBuffer, indices, indexBuffer, faceNormals);
}

void normalizationCubeMap::beginPolygon(int count, const vector4* V, const vector4* normals, vector4,
                                        const vector4* texCoords) {
  // Remains the zero vector if no corner passes both tests below, as when all corners share one
  // texture coordinate.
  tangent = vector4();
  // Each corner k with its neighbours, from k = 1 on. Beyond count - 2 the corners wrap
  // around: a triangle whose edge from V[1] to V[2] has one t throughout still has a
  // tangent, found from another corner.
  for (int k = 1; k <= count; ++k) {
    const int corner[3] = {k - 1, k % count, (k + 1) % count};
    float s[3] = {0, 0, 0}, t[3] = {0, 0, 0}, r = 0;
    // Names textureShader's version because this class's own override returns a light direction
    // and needs the tangent being worked out here.
    for (int c = 0; c < 3; ++c)
      textureShader::computeTexCoord(V[corner[c]], normals[corner[c]], texCoords[corner[c]], s[c], t[c], r);
    if (std::fabs(static_cast<double>(t[2]) - t[1]) <= apart) continue;
    // The point Q of the edge from V[k] to V[k + 1] with the t of V[k - 1], and its s.
    const float u = (t[0] - t[1]) / (t[2] - t[1]);
    const vector4 Q = V[corner[1]] + u * (V[corner[2]] - V[corner[1]]);
    const float sQ = s[1] + u * (s[2] - s[1]);
    if (std::fabs(static_cast<double>(sQ) - s[0]) <= apart) continue;
    // Dividing by the signed difference points the tangent towards growing s even when Q has the
    // smaller s.
    tangent = (Q - V[corner[0]]) / (sQ - s[0]);
    tangent.w = 0;
    tangent.normalize();
    break;
  }
  seamS = -1;
}

void normalizationCubeMap::computeTexCoord(const vector4&, const vector4& normal, const vector4&, float& s, float& t,
                                           float& r) {
  vector4 position, colour;
  sceneLight(scene, 0, position, colour);
  // The light's position serves as a direction from the origin, the same for every vertex; the
  // vertex's own position plays no part.
  const vector4 L(position.x, position.y, position.z, 0);

  vector4 n(normal.x, normal.y, normal.z, 0);
  // Removes the part of the tangent along n, which takes a unit normal: (0.6, 0, 0.8) with n = (0,
  // 0, 1) leaves (0.6, 0, 0), then (1, 0, 0).
  vector4 T = tangent - dot(tangent, n) * n;
  T.normalize();
  vector4 B = cross(n, T);
  B.normalize();
  // Tangents move with the surface, so they take the model matrix, while the normal takes the
  // normal matrix. Scaling changes their lengths, hence the second normalization.
  if (modelMatrixStack.count() > 0 && normalMatrixStack.count() > 0) {
    T = modelMatrixStack.top().transformVector(T);
    B = modelMatrixStack.top().transformVector(B);
    n = normalMatrixStack.top().transformVector(n);
  }
  T.normalize();
  B.normalize();
  n.normalize();

  // The light's components along T, B and n: a light straight above the surface gives (0, 0, 1).
  vector4 light(dot(T, L), dot(B, L), dot(n, L), 0);
  light.normalize();
  s = light.x;
  t = light.y;
  r = light.z;
}

void normalizationCubeMap::emitTexCoord(const vector4& vertex, const vector4& normal, const vector4& stored) {
  float s = 0, t = 0, r = 0;
  computeTexCoord(vertex, normal, stored, s, t, r);
  if (multitexturing() && glMultiTexCoord3d != nullptr)
    glMultiTexCoord3d(GL_TEXTURE0 + unit, s, t, r);
  else
    glTexCoord3d(s, t, r);
}

// Draws the triangles in immediate mode, because a vertex shared by two triangles can need a
// different light coordinate in each. Returns false with nothing drawn when no unit holds a
// normalization cube map or an array is missing, leaving the drawing to the caller.
bool drawUnitsWithTangentSpaceLight(textureShader* const* units, int count, int triangleCount,
                                    const vertexRecord* vertices, const int* indices) {
  constexpr int mostUnits = 32;
  normalizationCubeMap* cubeMaps[mostUnits] = {};
  bool any = false;
  for (int i = 0; i < count && i < mostUnits; ++i) {
    cubeMaps[i] = dynamic_cast<normalizationCubeMap*>(units[i]);
    any = any || cubeMaps[i] != nullptr;
  }
  if (!any || !vertices || !indices) return false;
  const bool severalUnits = multitexturing() && glMultiTexCoord2f != nullptr;
  glBegin(GL_TRIANGLES);
  for (int triangle = 0; triangle < triangleCount; ++triangle) {
    vector4 positions[3], normals[3], stored[3];
    for (int c = 0; c < 3; ++c) {
      const vertexRecord& record = vertices[indices[3 * triangle + c]];
      positions[c] = record.position;
      normals[c] = record.normal;
      stored[c] = record.texCoord;
    }
    // Sets each cube map's tangent for this triangle before emitTexCoord uses it for the corners.
    for (int i = 0; i < count && i < mostUnits; ++i)
      if (cubeMaps[i]) cubeMaps[i]->beginPolygon(3, positions, normals, normals[0], stored);
    for (int c = 0; c < 3; ++c) {
      glNormal3f(normals[c].x, normals[c].y, normals[c].z);
      for (int i = 0; i < count && i < mostUnits; ++i) {
        if (cubeMaps[i]) {
          // Sent on unit i, whatever unit the shader had before.
          const int before = cubeMaps[i]->unit;
          cubeMaps[i]->unit = i;
          cubeMaps[i]->emitTexCoord(positions[c], normals[c], stored[c]);
          cubeMaps[i]->unit = before;
        } else if (severalUnits) {
          glMultiTexCoord2f(GL_TEXTURE0 + static_cast<GLenum>(i), stored[c].x, stored[c].y);
        } else if (i == 0) {
          // Without multitexture calls only unit 0's stored coordinates can be sent.
          glTexCoord2f(stored[c].x, stored[c].y);
        }
      }
      // Comes last because glVertex takes the normal and texture coordinates current at that
      // moment.
      glVertex3f(positions[c].x, positions[c].y, positions[c].z);
    }
  }
  glEnd();
  return true;
}
