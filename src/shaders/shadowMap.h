#pragma once

#include <cstdint>
#include <string>

#include "geometry/matrix.h"
#include "geometry/vector4.h"
#include "shaders/textureShader.h"

class shape;

// Shadows cast by the light's view of the scene onto the shape it colours.
//
// In the prepare pass before every frame it renders the depth of its scene shape (or of
// the drawn shape) as seen from the light into a pBuffer slot of the scene's window,
// copies that depth into its depth texture and keeps the light's projection and viewing
// transformation (`lightMatrix`). While its shape is drawn, texture generation and the
// texture matrix give every vertex its position in the light's clip space, and OpenGL's
// depth comparison tells lit fragments (the depth map's value not nearer) from shadowed
// ones, which are drawn black. The slot is the first free one on the first frame unless
// the block names one, and is kept; with "pbuffer" someone else (the scene file's
// "renderdepthmap") fills it and the shader only copies it.
//
// "softedged" builds a jitter texture of sample offsets on a disc (texture unit 2) for a
// GLSL program. When no program uses the shader, it samples the depth map with those
// offsets itself, through a small fragment program of its own, so that the shadow's
// edge fades over a band instead of a hard line.
class shadowMap : public textureShader {
 public:
  static constexpr int maxFileName = 258;
  // The jitter texture: 16 x 16 texels, 32 slices of four signed bytes.
  static constexpr int jitterSize = 16;
  static constexpr int jitterSlices = 32;

  shadowMap();
  // Deletes the jitter texture and the soft-edge program with the texture object.
  ~shadowMap() override;

  // The depth pass and the copy into the depth texture, once per frame.
  void prepare(matrix objectToWorld) override;
  void begin() override;
  void end() override;
  // The shadow-map block, up to and including the word beginning with "end".
  void readParameters(tokenReader& reader) override;

  // Fills `texels` (4 signed bytes per texel, jitterSize^2 x jitterSlices texels) from
  // the shared random numbers.
  static void fillJitter(signed char* texels);
  // The texture matrix begin loads: light clip space, scaled into the depth texture
  // and, without a program, lowered by the bias; `objectToWorld` takes the generated
  // (object) coordinates into the world first.
  matrix textureMatrix(const matrix& objectToWorld) const;

  // For a GLSL program that samples the maps itself. The depth texture is made by the
  // first prepare and bound to GL_TEXTURE_2D on texture unit depthTextureUnit() by begin;
  // the jitter texture (soft edges only; 0 otherwise) is bound to GL_TEXTURE_3D on unit
  // jitterTextureUnit() by every prepare.
  GLuint depthTexture() const { return textureObject; }
  int depthTextureUnit() const { return unit; }
  GLuint jitterTextureName() const { return jitterTexture; }
  // 2, or 0 where the driver has fewer than three texture units.
  static int jitterTextureUnit();

  int pBufferIndex = -1;  // -1: the first free slot when first prepared
  bool externalPBuffer = false;
  char fileName[maxFileName + 1] = {};
  int width = 1024;
  int height = 1024;
  vector4 lightPosition{0, 100, 0, 1};
  vector4 lightTarget{0, 0, 0, 1};
  vector4 lightUp{0, 0, 1, 0};
  float fov = 30;
  float near = 1;
  float far = 100;
  float bias = -0.002f;
  // A 2 x 2 placeholder until the first prepare records the light's transformation.
  matrix lightMatrix{2, 2, 1.0f};
  shape* sceneShape = nullptr;  // not owned; null: the scene's drawn shape
  bool softEdged = false;
  GLuint jitterTexture = 0;
  // The soft-edge fragment program (0: not made yet, or OpenGL has no programs).
  GLuint softProgram = 0;

 private:
  bool readCommand(tokenReader& reader, const char* word);
  void buildJitterTexture();
  // The soft-edge program, made on first use; false when there is none to use.
  bool useSoftProgram();

  // Set while this shader's own depth pass draws: a scene shape that holds the shape
  // the shader colours prepares it again from inside that pass.
  bool inDepthPass = false;
  // The program could not be made; it is not tried again.
  bool softProgramFailed = false;
  // A missing pBuffer (no slot left, or an empty one named by "pbuffer") is said once.
  bool slotsReported = false;
  // Where the block named its pBuffer, for that report.
  std::string pBufferFile;
  std::int64_t pBufferLine = 0;
  bool softProgramInUse = false;
};
