#include "shaders/textureShader.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "diagnostics/Diagnostics.h"
#include "geometry/vector4.h"
#include "imagefile/image.h"
#include "shaders/cubeMapFaces.h"
#include "shaders/mipmapChain.h"
#include "shaders/namedTextures.h"
#include "shaders/recordArrays.h"
#include "shaders/shadingContext.h"
#include "shaders/textureAnisotropy.h"
#include "shaders/textureImage.h"

namespace {

bool multitexturing() { return GLEW_ARB_multitexture && glActiveTexture != nullptr; }

// Cube maps and the normal and reflection map generation came with OpenGL 1.3.
bool cubeMaps() { return GLEW_VERSION_1_3; }

}  // namespace

textureShader::~textureShader() {
  if (textureObject != 0) glDeleteTextures(1, &textureObject);
  unregisterNamedTexture(this);
}

int textureShader::imageCount() const {
  int count = 1;
  while (count < maxImages && textureFiles[count][0] != '\0') ++count;
  return count;
}

GLuint textureShader::textureId() { return textureObject; }

void textureShader::setUsedByProgram(bool used) { usedByProgram = used; }

void textureShader::setTextureParameters() {
  glTexParameteri(target, GL_TEXTURE_WRAP_S, static_cast<GLint>(hWrap));
  glTexParameteri(target, GL_TEXTURE_WRAP_T, static_cast<GLint>(vWrap));
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
}

void textureShader::bindTexture() {
  target = mapShape == boxMap && cubeMaps() ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  if (textureObject != 0) {
    glBindTexture(target, textureObject);
    setTextureParameters();
    // Again at every bind, so that a level chosen in the scene file after the texture
    // was made holds too.
    textureAnisotropy::apply(target);
  } else {
    if (textureFiles[0][0] == '\0') {
      textureObject = 0;
      return;
    }
    glGenTextures(1, &textureObject);
    glBindTexture(target, textureObject);
    int count = imageCount();
    // A cube map has six faces; files in later slots have no face to go to.
    if (target == GL_TEXTURE_CUBE_MAP && count > 6) count = 6;
    int levelWidth = 0, levelHeight = 0;
    for (int slot = 0; slot < count; ++slot) loadImage(slot, count, levelWidth, levelHeight);
    // Explicit mip-map levels need not go down to 1 x 1: the texture ends at the last
    // level given, so that a mip-mapping filter still finds it complete.
    if (target == GL_TEXTURE_2D && count > 1) glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, count - 1);
    setTextureParameters();
    textureAnisotropy::apply(target);
  }
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(blendMode));
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, blendColor);
}

// levelWidth and levelHeight carry the size of the previous explicit mip-map level, or
// of a cube map's first face.
void textureShader::loadImage(int slot, int count, int& levelWidth, int& levelHeight) {
  const char* fileName = textureFiles[slot];
  image picture;
  // A picture larger than the largest texture is refused by the size its file claims,
  // before it is decoded.
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (largest > 0 && largest < picture.sideLimit) picture.sideLimit = largest;
  if (!picture.read(fileName)) fatalError("Couldn't read texture %s", fileName);
  auto start = std::chrono::steady_clock::now();

  textureImage texels(picture, constColor, filterColor);
  if (target == GL_TEXTURE_CUBE_MAP) {
    // levelWidth and levelHeight carry the size of face 0 here.
    if (slot == 0) levelWidth = texels.width, levelHeight = texels.height;
    std::string problem =
        cubeMapFaces::sizeProblem(slot, fileName, texels.width, texels.height, levelWidth, levelHeight);
    if (!problem.empty()) fatalError("%s", problem.c_str());
    uploadMipmaps(GL_TEXTURE_CUBE_MAP_POSITIVE_X + slot, texels.width, texels.height, GL_BGRA, texels.texels);
  } else if (count == 1) {
    uploadMipmaps(GL_TEXTURE_2D, texels.width, texels.height, GL_BGRA, texels.texels);
  } else {
    if (slot > 0) {
      int wantWidth = levelWidth > 1 ? levelWidth / 2 : 1, wantHeight = levelHeight > 1 ? levelHeight / 2 : 1;
      if (texels.width != wantWidth || texels.height != wantHeight)
        fatalError(
            "Mip-map level %d, %s, is %d x %d as a texture but level %d is %d x %d: each level must be half "
            "the size of the one before",
            slot, fileName, texels.width, texels.height, slot - 1, levelWidth, levelHeight);
    }
    levelWidth = texels.width;
    levelHeight = texels.height;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, slot, 4, texels.width, texels.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.texels);
  }

  float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
  std::printf("loaded in %g\n", seconds);
}

matrix textureShader::cameraRotation() const {
  vector4 eye, interest, up;
  sceneCamera(scene, eye, interest, up);
  vector4 forward = interest - eye;
  forward.normalize();
  vector4 trueUp = up - dot(up, forward) * forward;
  trueUp.normalize();
  vector4 right = cross(forward, trueUp);
  right.normalize();
  // Eye x, y and z are right, up and backward in the world.
  matrix rotation;
  const vector4 columns[3] = {right, trueUp, -forward};
  for (int column = 0; column < 3; ++column) {
    rotation(0, column) = columns[column].x;
    rotation(1, column) = columns[column].y;
    rotation(2, column) = columns[column].z;
  }
  return rotation;
}

void textureShader::loadTextureMatrix() {
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  if (followView) glMultMatrixf(cameraRotation().data());
  for (transforms.rewind(); !transforms.atEnd(); transforms.next()) glMultMatrixf(transforms.current().data());
  glMatrixMode(GL_MODELVIEW);
}

void textureShader::begin() {
  glEnable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
  if (GLEW_VERSION_1_2) glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  if (multitexturing()) glActiveTexture(GL_TEXTURE0 + unit);
  bindTexture();
  if (target != 0) glEnable(target);
  loadTextureMatrix();
  if (mapShape == boxMap && cubeMaps() && (entity == normalEntity || entity == reflectionEntity)) {
    GLint mode = entity == normalEntity ? GL_NORMAL_MAP : GL_REFLECTION_MAP;
    for (GLenum coordinate : {GL_S, GL_T, GL_R}) glTexGeni(coordinate, GL_TEXTURE_GEN_MODE, mode);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
  }
}

void textureShader::end() {
  const bool units = multitexturing();
  if (units) glActiveTexture(GL_TEXTURE0 + unit);
  if (target != 0) {
    glBindTexture(target, 0);
    glDisable(target);
  }
  if (cubeMaps()) {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
  }
  // The texture matrix lies outside the attributes a shape saves around its drawing.
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  if (units) glActiveTexture(GL_TEXTURE0);
}

void textureShader::drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                                const vector4* texCoords) {
  beginPolygon(count, vertices, normals, faceNormal, texCoords);
  glBegin(GL_POLYGON);
  for (int i = 0; i < count; ++i) {
    glNormal3f(normals[i].x, normals[i].y, normals[i].z);
    emitTexCoord(vertices[i], normals[i], texCoords[i]);
    glVertex3f(vertices[i].x, vertices[i].y, vertices[i].z);
  }
  glEnd();
}

void textureShader::drawTriangles(int vertexCount, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                                  const int* indices, GLuint indexBuffer, const vector4* faceNormals) {
  if (target != 0) glEnable(target);
  const bool generatedByOpenGL =
      mapShape == boxMap && cubeMaps() && (entity == normalEntity || entity == reflectionEntity);
  if (entity == uvEntity || generatedByOpenGL)
    drawRecordTriangles(triangleCount, vertices, vertexBuffer, indices, indexBuffer, 1);
  else
    shader::drawTriangles(vertexCount, triangleCount, vertices, vertexBuffer, indices, indexBuffer, faceNormals);
  if (target != 0) glDisable(target);
}

void textureShader::resetSeam() { seamS = -1; }

void textureShader::beginPolygon(int, const vector4*, const vector4*, vector4, const vector4*) { seamS = -1; }

void textureShader::emitTexCoord(const vector4& vertex, const vector4& vertexNormal, const vector4& stored) {
  const bool isBox = mapShape == boxMap;
  if (isBox && cubeMaps() && (entity == normalEntity || entity == reflectionEntity)) return;
  // With the uv entity the generation gives only s and t; r is then 0, as the vertex
  // arrays send it.
  float s = 0, t = 0, r = 0;
  computeTexCoord(vertex, vertexNormal, stored, s, t, r);
  if (multitexturing() && glMultiTexCoord3d != nullptr) {
    if (isBox)
      glMultiTexCoord3d(GL_TEXTURE0 + unit, s, t, r);
    else
      glMultiTexCoord2d(GL_TEXTURE0 + unit, s, t);
  } else if (isBox) {
    glTexCoord3f(s, t, r);
  } else {
    glTexCoord2f(s, t);
  }
}
