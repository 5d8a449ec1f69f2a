#include "shaders/shadowMap.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "geometry/DrawingStacks.h"
#include "shaders/offscreenContext.h"
#include "shaders/softShadowProgram.h"
#include "shaders/uniformRandom.h"

namespace {

bool multitexturing() { return GLEW_ARB_multitexture && glActiveTexture != nullptr; }

GLenum jitterUnit() { return GL_TEXTURE0 + static_cast<GLenum>(shadowMap::jitterTextureUnit()); }

// The radius of the soft edge's sample disc, in depth-map coordinates (1 is the map's width).
constexpr float softSpread = 0.008f;

const GLenum generatedCoordinates[4] = {GL_S, GL_T, GL_R, GL_Q};
const GLenum generationSwitches[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};

}  // namespace

shadowMap::shadowMap() { target = GL_TEXTURE_2D; }

int shadowMap::jitterTextureUnit() {
  GLint units = 1;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  return units > 2 ? 2 : 0;
}

shadowMap::~shadowMap() {
  if (jitterTexture != 0) glDeleteTextures(1, &jitterTexture);
  if (softProgram != 0) glDeleteProgram(softProgram);
}

void shadowMap::prepare(matrix) {
  // A scene shape holding the shape this shader colours prepares it again from inside
  // the depth pass below; that inner call must not start another pass.
  if (!needsPrepare() || inDepthPass) return;
  offscreenContext* context = currentOffscreenContext();
  if (context && context->hasWindow(scene)) {
    if (!externalPBuffer && pBufferIndex < 0) {
      const int firstFree = context->pBufferCount(scene);
      if (firstFree >= offscreenContext::slotCount) {
        // Every slot is taken: nothing to draw the depth map into, this frame.
        if (!slotsReported)
          std::printf(
              "No pBuffer left for a shadowMap's depth map: all %d (0 to %d) are in use; its shape is drawn "
              "without shadows\n",
              offscreenContext::slotCount, offscreenContext::slotCount - 1);
        slotsReported = true;
        prepared = true;
        return;
      }
      pBufferIndex = firstFree;
    }
    if (externalPBuffer && !context->hasPBuffer(scene, pBufferIndex) && !slotsReported) {
      std::printf(
          "pBuffer %d of the shadowMap on line %lld of '%s' holds no depth map: no renderdepthmap has drawn into it, so "
          "its shape is drawn without shadows\n",
          pBufferIndex, static_cast<long long>(pBufferLine), pBufferFile.c_str());
      slotsReported = true;
    }
    if (!externalPBuffer) {
      renderViewParams view;
      view.drawn = sceneShape;
      view.target = pBufferIndex;
      view.width = width;
      view.height = height;
      view.camera = lightPosition;
      view.interest = lightTarget;
      view.up = lightUp;
      view.fov = fov;
      view.nearDistance = near;
      view.farDistance = far;
      // The window system cannot bind a pBuffer's depth as a texture: it is copied below.
      view.depthTexture = false;
      inDepthPass = true;
      context->renderView(scene, view);
      inDepthPass = false;
      context->useWindow(scene);
    }
    const bool units = multitexturing();
    if (units) glActiveTexture(GL_TEXTURE0 + unit);
    if (textureObject == 0) glGenTextures(1, &textureObject);
    glBindTexture(GL_TEXTURE_2D, textureObject);
    lightMatrix = context->pBufferMatrix(scene, pBufferIndex);
    context->bindPBufferTexture(scene, pBufferIndex, true, GL_TEXTURE_2D);
    // The texture is bound and enabled by begin; left enabled here, it would texture
    // every shape of the frame.
    glBindTexture(GL_TEXTURE_2D, 0);
    if (units) glActiveTexture(GL_TEXTURE0);
    if (softEdged) buildJitterTexture();
  }
  prepared = true;
}

void shadowMap::fillJitter(signed char* texels) {
  constexpr float twoPi = 6.2831855f;
  for (int z = 0; z < jitterSlices; ++z) {
    const int sector = z % 4;
    const int ring = 7 - z / 4;
    for (int y = 0; y < jitterSize; ++y) {
      for (int x = 0; x < jitterSize; ++x) {
        float u1 = uniformRandom(), u2 = uniformRandom(), u3 = uniformRandom(), u4 = uniformRandom();
        float angle1 = ((2 * sector + 0.5f) / 8 + (2 * u1 - 1) / 16) * twoPi;
        float radius1 = std::sqrt((ring + 0.5f) / 8 + (2 * u2 - 1) / 16);
        float angle2 = ((2 * sector + 1.5f) / 8 + (2 * u3 - 1) / 16) * twoPi;
        float radius2 = std::sqrt((ring + 0.5f) / 8 + (2 * u4 - 1) / 16);
        signed char* texel = texels + 4 * (x + jitterSize * y + jitterSize * jitterSize * z);
        texel[0] = static_cast<signed char>(127 * radius1 * std::cos(angle1));
        texel[1] = static_cast<signed char>(127 * radius1 * std::sin(angle1));
        texel[2] = static_cast<signed char>(127 * radius2 * std::cos(angle2));
        texel[3] = static_cast<signed char>(127 * radius2 * std::sin(angle2));
      }
    }
  }
}

// Made once per shader: one random texture serves every frame. Afterwards each frame
// only binds it again, so a GLSL program finds it on its unit.
void shadowMap::buildJitterTexture() {
  const bool units = multitexturing();
  if (units) glActiveTexture(jitterUnit());
  if (jitterTexture != 0) {
    glBindTexture(GL_TEXTURE_3D, jitterTexture);
  } else {
    glGenTextures(1, &jitterTexture);
    glBindTexture(GL_TEXTURE_3D, jitterTexture);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    std::vector<signed char> texels(4 * jitterSize * jitterSize * jitterSlices);
    fillJitter(texels.data());
    // The offsets are signed; a plain RGBA texture would clamp the negative ones to 0
    // and leave only a quarter of the disc.
    GLint internalFormat = GLEW_VERSION_3_1 || GLEW_EXT_texture_snorm ? GL_RGBA8_SNORM : GL_RGBA;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage3D(GL_TEXTURE_3D, 0, internalFormat, jitterSize, jitterSize, jitterSlices, 0, GL_RGBA, GL_BYTE,
                 texels.data());
  }
  if (units) glActiveTexture(GL_TEXTURE0);
}

matrix shadowMap::textureMatrix(const matrix& objectToWorld) const {
  matrix result, step;
  if (!usedByProgram) {
    step.setTranslate(0, 0, bias);
    result *= step;
  }
  step.setTranslate(0.5f, 0.5f, 0.5f);
  result *= step;
  step.setScale(0.5f, 0.5f, 0.5f);
  result *= step;
  // Before the first prepare there is no light transformation yet.
  if (lightMatrix.rows == 4 && lightMatrix.cols == 4) result *= lightMatrix;
  if (usedByProgram) {
    // A program applies the matrix to eye coordinates.
    offscreenContext* context = currentOffscreenContext();
    if (context) result *= context->inverseViewMatrix(scene);
  } else {
    result *= objectToWorld;
  }
  return result;
}

void shadowMap::begin() {
  glEnable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
  const bool units = multitexturing();
  if (units) glActiveTexture(GL_TEXTURE0 + unit);
  target = GL_TEXTURE_2D;
  glBindTexture(GL_TEXTURE_2D, textureObject);
  glEnable(GL_TEXTURE_2D);

  // The planes are given while the modelview matrix holds the shape's transform, so the
  // generated coordinates are the vertex's own coordinates. The texture matrix takes
  // them into the world with the shape's model matrix of this moment, which keeps them
  // right for everything drawn until the planes are given again.
  static const GLfloat planes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    glTexGeni(generatedCoordinates[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glTexGenfv(generatedCoordinates[i], GL_EYE_PLANE, planes[i]);
    glEnable(generationSwitches[i]);
  }
  matrix model = modelMatrixStack.count() > 0 ? modelMatrixStack.top() : matrix();
  glMatrixMode(GL_TEXTURE);
  glLoadMatrixf(textureMatrix(model).data());
  glMatrixMode(GL_MODELVIEW);

  if (textureObject != 0) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  }
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  softProgramInUse = softEdged && !usedByProgram && textureObject != 0 && jitterTexture != 0 && useSoftProgram();
}

bool shadowMap::useSoftProgram() {
  const GLenum jitterOn = jitterUnit();
  if (softProgramFailed || jitterOn == GL_TEXTURE0 + static_cast<GLenum>(unit)) return false;
  if (softProgram == 0) softProgram = makeSoftShadowProgram(unit);
  if (softProgram == 0) {
    softProgramFailed = true;
    return false;
  }
  glUseProgram(softProgram);
  glUniform1i(glGetUniformLocation(softProgram, "depthMap"), unit);
  glUniform1i(glGetUniformLocation(softProgram, "jitter"), static_cast<GLint>(jitterOn - GL_TEXTURE0));
  glUniform1f(glGetUniformLocation(softProgram, "spread"), softSpread);
  glActiveTexture(jitterOn);
  glBindTexture(GL_TEXTURE_3D, jitterTexture);
  glActiveTexture(GL_TEXTURE0 + unit);
  return true;
}

void shadowMap::end() {
  const bool units = multitexturing();
  if (softProgramInUse) {
    // The program lies outside the attributes a shape saves around its drawing.
    glUseProgram(0);
    softProgramInUse = false;
  }
  if (units) glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_3D);
  for (GLenum generation : generationSwitches) glDisable(generation);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  if (units) glActiveTexture(GL_TEXTURE0);
}
