/*
 * Turns the scene's lights into a cube map of highlight colours and sets OpenGL up to look it up
 * by reflection vector. readParameters settles the size and shininess that the first begin needs:
 * begin selects the texture unit and calls bindTexture, which bakes and uploads the six faces
 * while there is no texture object yet and otherwise just binds it. begin then loads the camera's
 * rotation into the texture matrix and turns on coordinate generation, so the draw methods send
 * only positions and normals. Each begin needs its end, which turns lighting back on.
 */
#include "shaders/lightMap.h"

#include <cmath>

#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shaders/mipmapChain.h"
#include "shaders/recordArrays.h"
#include "shaders/shadingContext.h"
#include "shaders/textureImage.h"

namespace {

// The extension flag alone does not prove that the core glActiveTexture pointer was loaded, so
// both are tested before a call through it.
bool multitexturing() { return GLEW_ARB_multitexture && glActiveTexture != nullptr; }

// A colour channel in 0 to 1 (or beyond) as a byte: truncated, held within 0 to 255.
// Written so that NaN fails the first test.
unsigned char channelByte(float value) {
  float scaled = 255 * value;
  if (!(scaled > 0)) return 0;
  if (scaled >= 255) return 255;
  return static_cast<unsigned char>(scaled);
}

struct direction3 {
  double x, y, z;
};

// A vector of almost no length comes back as it is, so a camera sitting on its interest point
// gives zeros rather than a division by zero.
direction3 normalized(direction3 v) {
  double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length > 1e-12) return {v.x / length, v.y / length, v.z / length};
  return v;
}

// The order of the arguments sets the sign: forward (0, 0, -1) crossed with up (0, 1, 0) gives
// right (1, 0, 0).
direction3 crossed(direction3 a, direction3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

lightMap::lightMap() {
  target = GL_TEXTURE_CUBE_MAP;
  blendMode = GL_ADD;
}

lightMap::~lightMap() = default;

void lightMap::readParameters(tokenReader& reader) {
  wordBuffer word;
  for (;;) {
    reader.readWord(word);
    if (startsWith(word, "end")) break;
    if (equals(word, "speccolor")) {
      readNumbers(reader, specColor, 3, "Incomplete surface specular color information");
    } else if (equals(word, "shininess")) {
      readNumbers(reader, &shininess, 1, "Incomplete surface shininess information");
    } else if (equals(word, "size")) {
      long before = reader.tell();
      int n = 0;
      if (!reader.readInt(n)) reportErrorHere(reader, "Incomplete size command for lightmap");
      if (n > maxSize) {
        reader.seekTo(before);
        reader.skipBlanks();
        reportErrorHere(reader, "Lightmap size %d is larger than %d", n, maxSize);
      }
      // The limit is itself a power of two, so rounding up after the check cannot pass it: 3000
      // becomes 4096.
      size = textureImage::powerOfTwoAtLeast(n);
    } else if (equals(word, "name")) {
      wordBuffer name;
      reader.readWord(name);
      setTextureName(name);
    } else {
      reportError(reader, word, "Unrecognized lightmap shader command: %s", word);
    }
  }
  // The faces have no size of their own to fall back on.
  if (size == 0) reportError(reader, word, "Lightmap block without a size command");
}

void lightMap::bake() {
  const int lights = sceneLightCount(scene);
  vector4 lightDirection[8], lightColour[8];
  // The arrays hold eight lights; further ones are left out of the bake. With no light at all the
  // product stays 1 and each texel is white.
  const int count = lights < 8 ? lights : 8;
  for (int j = 0; j < count; ++j) {
    vector4 position;
    sceneLight(scene, j, position, lightColour[j]);
    lightDirection[j] = vector4(position.x, position.y, position.z, 0);
    lightDirection[j].normalize();
  }
  const float surface[3] = {shininess > 1 ? specColor[0] : 1, shininess > 1 ? specColor[1] : 1,
                            shininess > 1 ? specColor[2] : 1};

  // The first three faces divide by S, the last three by S - 1 (by 1 when the faces are
  // a single texel, where S - 1 would be 0).
  const float S = static_cast<float>(size), S1 = size > 1 ? static_cast<float>(size - 1) : 1.0f;
  for (int f = 0; f < 6; ++f) {
    if (faces[f].width != size || faces[f].height != size) faces[f].allocate(size, size);
    unsigned char* pixels = faces[f].pixels.get();
    // With size 4 the last index, 3, gives 2 * 3 / 4 = 1.5 on the first three faces and 2 * 3 / 3
    // = 2 on the others, which so reach both edges of the face.
    const float D = f < 3 ? S : S1;
    for (int R = 0; R < size; ++R) {
      const float u = 2 * static_cast<float>(R) / D;
      for (int C = 0; C < size; ++C) {
        const float v = 2 * static_cast<float>(C) / D;
        vector4 d;
        switch (f) {
          case 0:
            d = vector4(1, 1 - v, 1 - u);
            break;
          case 1:
            d = vector4(-1, 1 - v, u - 1);
            break;
          case 2:
            d = vector4(u - 1, 1, v - 1);
            break;
          case 3:
            d = vector4(u - 1, -1, 1 - v);
            break;
          case 4:
            d = vector4(u - 1, 1 - v, 1);
            break;
          default:
            d = vector4(1 - u, 1 - v, -1);
            break;
        }
        d.normalize();
        float red = 1, green = 1, blue = 1;
        for (int j = 0; j < count; ++j) {
          float cosine = dot(d, lightDirection[j]);
          // Held at 0 because a negative base with a fractional exponent gives NaN. A shininess of
          // 0 makes w 1 for each light, even in directions facing away from it.
          float w = std::pow(cosine > 0 ? cosine : 0.0f, shininess);
          // The lights multiply rather than add: two white lights with w 0.5 each on a white
          // surface leave 0.25, stored as 63.
          red *= w * lightColour[j].x * surface[0];
          green *= w * lightColour[j].y * surface[1];
          blue *= w * lightColour[j].z * surface[2];
        }
        // Column R, row C, blue first.
        unsigned char* texel = pixels + 4 * (static_cast<long>(C) * size + R);
        texel[0] = channelByte(blue);
        texel[1] = channelByte(green);
        texel[2] = channelByte(red);
        texel[3] = 255;
      }
    }
  }
}

void lightMap::bindTexture() {
  target = GL_TEXTURE_CUBE_MAP;
  if (textureObject != 0) {
    glBindTexture(GL_TEXTURE_CUBE_MAP, textureObject);
  } else {
    glGenTextures(1, &textureObject);
    glBindTexture(GL_TEXTURE_CUBE_MAP, textureObject);
    bake();
    // The six face targets are consecutive constants in the order +x, -x, +y, -y, +z, -z, the
    // order in which bake fills faces.
    for (int f = 0; f < 6; ++f)
      uploadMipmaps(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(f), size, size, GL_BGRA,
                    faces[f].pixels.get());
  }
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
}

void lightMap::begin() {
  glEnable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
  if (shininess > 1) {
    // The cube map supplies the highlight.
    const GLfloat black[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
  } else {
    glDisable(GL_LIGHTING);
  }
  if (GLEW_VERSION_1_2) glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  // Must come first: the binding, the environment mode, the texture matrix and the coordinate
  // generation below all belong to the active unit.
  if (multitexturing()) glActiveTexture(GL_TEXTURE0 + unit);
  bindTexture();
  glEnable(GL_TEXTURE_CUBE_MAP);

  // Reflection vectors come in eye space; the camera's rotation turns them into the
  // world, where the lights were baked.
  vector4 eye, interest, up;
  sceneCamera(scene, eye, interest, up);
  direction3 forward = normalized({static_cast<double>(interest.x) - eye.x, static_cast<double>(interest.y) - eye.y,
                                   static_cast<double>(interest.z) - eye.z});
  direction3 right = normalized(crossed(forward, {up.x, up.y, up.z}));
  direction3 trueUp = normalized(crossed(right, forward));
  // OpenGL reads this column by column, so eye-space (0, 0, -1) becomes forward. There is no
  // translation, since only directions pass through it.
  const GLdouble rotation[16] = {right.x,    right.y,    right.z,    0, trueUp.x, trueUp.y, trueUp.z, 0,
                                 -forward.x, -forward.y, -forward.z, 0, 0,        0,        0,        1};
  followView = true;
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMultMatrixd(rotation);
  glMatrixMode(GL_MODELVIEW);

  if (shininess != 0) {
    for (GLenum coordinate : {GL_S, GL_T, GL_R}) glTexGeni(coordinate, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
  }
}

void lightMap::end() {
  textureShader::end();
  // begin turns lighting off for a shininess of 1 or less; it is left on here in either case.
  glEnable(GL_LIGHTING);
}

void lightMap::drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4, const vector4*) {
  glBegin(GL_POLYGON);
  for (int i = 0; i < count; ++i) {
    glNormal3f(normals[i].x, normals[i].y, normals[i].z);
    glVertex3f(vertices[i].x, vertices[i].y, vertices[i].z);
  }
  glEnd();
}

void lightMap::drawTriangles(int, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                             const int* indices, GLuint indexBuffer, const vector4*) {
  drawRecordTriangles(triangleCount, vertices, vertexBuffer, indices, indexBuffer, 0);
}
