#include "shaders/environmentMap.h"

#include <cstdio>
#include <iostream>

#include "shaders/offscreenContext.h"
#include "shaders/recordArrays.h"
#include "shaders/textureAnisotropy.h"

namespace {

bool multitexturing() { return GLEW_ARB_multitexture && glActiveTexture != nullptr; }

bool generatesMipmaps() { return GLEW_SGIS_generate_mipmap; }

// The six faces in OpenGL's order (+x, -x, +y, -y, +z, -z): the direction each one looks
// in, and the up vector under which its picture, copied row by row from the bottom,
// lands the way the cube map reads that face.
struct cubeFace {
  vector4 direction;
  vector4 up;
};
const cubeFace cubeFaces[6] = {
    {{1, 0, 0, 0}, {0, -1, 0, 0}}, {{-1, 0, 0, 0}, {0, -1, 0, 0}}, {{0, 1, 0, 0}, {0, 0, 1, 0}},
    {{0, -1, 0, 0}, {0, 0, -1, 0}}, {{0, 0, 1, 0}, {0, -1, 0, 0}}, {{0, 0, -1, 0}, {0, -1, 0, 0}},
};

const GLenum generationSwitches[3] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R};

// Copies the picture of the current target (a pBuffer whose context is current) into
// one face of the cube map `texture`. The first copy at a size defines the face; later
// ones only replace its texels.
void copyIntoFace(GLuint texture, int face, int size, bool defined) {
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &previous);
  glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
  const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
  if (defined)
    glCopyTexSubImage2D(target, 0, 0, 0, 0, 0, size, size);
  else
    glCopyTexImage2D(target, 0, GL_RGB8, 0, 0, size, size, 0);
  glBindTexture(GL_TEXTURE_CUBE_MAP, static_cast<GLuint>(previous));
  // The window's context sees the new texels once this one has sent them.
  glFlush();
}

}  // namespace

environmentMap::environmentMap() { target = GL_TEXTURE_CUBE_MAP; }

int environmentMap::captureSize() const {
  int wanted = width > height ? width : height;
  int edge = 1;
  while (edge < wanted && edge < (1 << 30)) edge <<= 1;
  GLint largest = 0;
  glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &largest);
  while (largest > 0 && edge > largest) edge >>= 1;
  return edge;
}

void environmentMap::prepare(matrix) {
  // Without a centre there is nothing to capture: the cube map is the slot's picture.
  if (!capturesItself() || capturing || !needsPrepare()) return;
  // Marked first: the capture prepares the shapes it draws, this one among them.
  prepared = true;
  capture();
}

void environmentMap::capture() {
  offscreenContext* context = currentOffscreenContext();
  if (!context || !context->hasWindow(scene)) return;
  if (pBufferIndex < 0) {
    const int firstFree = context->pBufferCount(scene);
    if (firstFree >= offscreenContext::slotCount) {
      // Every slot is taken: nothing to draw the faces into, this frame.
      if (!slotsReported)
        std::printf(
            "No pBuffer left for an environmentMap's cube map: all %d (0 to %d) are in use; its shape is drawn "
            "without reflections\n",
            offscreenContext::slotCount, offscreenContext::slotCount - 1);
      slotsReported = true;
      return;
    }
    pBufferIndex = firstFree;
  }
  shape* root = sceneShape ? sceneShape : context->drawnShape(scene);
  vector4 centre = centerObject ? context->shapeCentre(root, centerObject)
                                : vector4(centerPoint[0], centerPoint[1], centerPoint[2], 1);
  centre.w = 1;
  const int size = captureSize();
  if (textureObject == 0) glGenTextures(1, &textureObject);

  // The faces show the shapes as this frame draws them: their maps that the prepare pass
  // has not reached yet (a shadow map further on in the tree) are made first. A named
  // scene shape is made ready by the first face's picture.
  if (!sceneShape) context->prepareShape(root);

  bool complete = true;
  capturing = true;
  for (int face = 0; face < 6 && complete; ++face) {
    renderViewParams view;
    view.drawn = sceneShape;
    // A named scene shape is made ready once; the other five faces draw it as it is.
    view.prepareDrawn = face == 0;
    view.target = pBufferIndex;
    view.width = size;
    view.height = size;
    view.camera = centre;
    view.interest = centre + cubeFaces[face].direction;
    view.interest.w = 1;
    view.up = cubeFaces[face].up;
    view.fov = 90;
    view.nearDistance = near;
    view.farDistance = far;
    complete = context->renderView(scene, view);
    if (complete) copyIntoFace(textureObject, face, size, capturedSize == size);
  }
  capturing = false;
  if (complete) capturedSize = size;
  context->useWindow(scene);
}

void environmentMap::setCubeMapParameters() {
  if (capturesItself()) {
    // The captured faces have no mip-maps: making them six times a frame would cost
    // more than they give, and where a reflection crosses from one face to the next
    // the smallest levels (the face's average) would show through as dark specks.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else if (GLEW_SGIS_generate_mipmap && GLEW_EXT_texture_edge_clamp) {
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textureAnisotropy::apply(GL_TEXTURE_CUBE_MAP);
  } else {
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP);
  }
}

void environmentMap::begin() {
  glEnable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
  if (capturing) {
    // The shape carrying the map is left out of its own pictures: nothing it, or any
    // shape inside it, draws reaches the colour or the depth buffer.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    return;
  }
  const bool units = multitexturing();
  if (units) glActiveTexture(GL_TEXTURE0 + unit);
  if (textureObject == 0) glGenTextures(1, &textureObject);
  glBindTexture(GL_TEXTURE_CUBE_MAP, textureObject);
  if (!capturesItself()) {
    if (generatesMipmaps()) glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP, GL_TRUE);
    offscreenContext* context = currentOffscreenContext();
    if (!context || !context->bindPBufferTexture(scene, pBufferIndex, false, GL_TEXTURE_CUBE_MAP))
      std::cout << "Error binding pBuffer " << pBufferIndex << std::endl;
  }
  glEnable(GL_TEXTURE_CUBE_MAP);
  glMatrixMode(GL_TEXTURE);
  glLoadMatrixf(textureMatrix().data());
  glMatrixMode(GL_MODELVIEW);
  setCubeMapParameters();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
  for (GLenum coordinate : {GL_S, GL_T, GL_R}) glTexGeni(coordinate, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
  for (GLenum generation : generationSwitches) glEnable(generation);
}

void environmentMap::drawTriangles(int, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                                   const int* indices, GLuint indexBuffer, const vector4*) {
  if (capturing) return;
  drawRecordTriangles(triangleCount, vertices, vertexBuffer, indices, indexBuffer, 0);
}

void environmentMap::drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                                 const vector4* texCoords) {
  if (capturing) return;
  textureShader::drawPolygon(count, vertices, normals, faceNormal, texCoords);
}

void environmentMap::end() {
  if (capturing) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    return;
  }
  const bool units = multitexturing();
  if (units) glActiveTexture(GL_TEXTURE0 + unit);
  if (generatesMipmaps()) glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP, GL_FALSE);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  glDisable(GL_TEXTURE_CUBE_MAP);
  for (GLenum generation : generationSwitches) glDisable(generation);
  // The texture matrix lies outside the attributes a shape saves around its drawing.
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  if (units) glActiveTexture(GL_TEXTURE0);
}
