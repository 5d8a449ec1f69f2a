#pragma once

#include <optional>
#include <string>

#include "shaders/multiTexture.h"

// A multitexture drawn through a GLSL program made of a vertex and a fragment shader
// read from files named in the block.
//
// The program is compiled and linked on the first begin and kept; each begin makes it
// current and sets its uniforms again, and so does each drawTriangles: the samplers
// "texture0" to "texture3" read texture units 0 to 3, the block's "uniform" commands
// give floats, vec2s, vec3s or vec4s by their number of values, and "time" (a float,
// when the program declares one) is the animation time of the latest setTime, set after
// them. A shader file that cannot be read is left out of the program. Compile or link
// errors are printed (after a line naming the file and the stage, or the files) between
// dashed lines and noted in glslFailures; a program with a shader that did not compile
// is not linked at all. Drawing goes on, with OpenGL's fixed-function stage where there
// is no linked program.
//
// File names are relative to the folder that was current when the block was read, the
// scene file's folder. The source goes to the compiler as it is, followed by a comment
// line naming its stage: it begins with its own #version line, so no other text is put
// before it.
class glslShader : public multiTexture {
 public:
  static constexpr int maxUniforms = 50;
  static constexpr int maxUniformName = 49;
  static constexpr int maxFileName = 259;
  // The samplers "texture0" to "texture3".
  static constexpr int samplerCount = 4;

  glslShader() = default;
  explicit glslShader(int units) : multiTexture(units) {}
  // Deletes the program and its shaders.
  ~glslShader() override;

  // The program (built on first use) current and its uniforms set, then every texture
  // begun on its unit.
  void begin() override;
  // The uniforms set again, then the vertex arrays of multiTexture.
  void drawTriangles(int vertexCount, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                     const int* indices, GLuint indexBuffer, const vector4* faceNormals) override;
  // Every texture ended; no program current.
  void end() override;
  void setTime(float seconds) override;
  // The GLSL block, up to and including the word beginning with "end".
  void readParameters(tokenReader& reader) override;

  // The whole text of a shader file (read as bytes), or nothing after "Unable to open
  // shader file " and its name on the console.
  virtual std::optional<std::string> loadShaderSource(const char* fileName);
  // Compiles and links the program on first use; makes it current and sets its uniforms.
  virtual void buildProgram();

  GLuint program = 0;
  GLuint vertexShader = 0;
  GLuint fragmentShader = 0;
  float time = 0;
  char uniformNames[maxUniforms][maxUniformName + 1] = {};
  float uniformValues[maxUniforms][4] = {};
  int uniformSizes[maxUniforms] = {};
  int uniformCount = 0;
  char vertexShaderFile[maxFileName + 1] = {};
  char fragmentShaderFile[maxFileName + 1] = {};
  // The folder relative file names are found in.
  std::string folder;

  // Whether the program linked; only a linked program is made current.
  bool linked() const { return programLinked; }

 private:
  void readUniform(tokenReader& reader, const char* word);
  void readFileName(tokenReader& reader, const char* word, char (&fileName)[maxFileName + 1]);
  // A shader object compiled from the file, or 0 when the file could not be read. When it
  // did not compile, its log is printed and failure is the text for glslFailures.
  GLuint compile(GLenum type, const char* fileName, std::string& failure);
  // Looks up the uniforms of the linked program once.
  void findUniforms();
  void setUniforms();

  bool built = false;
  bool programLinked = false;
  GLint samplerLocations[samplerCount] = {-1, -1, -1, -1};
  GLint timeLocation = -1;
  GLint uniformLocations[maxUniforms] = {};
};
