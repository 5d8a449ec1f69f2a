#include "shaders/softShadowProgram.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// %d is the unit of the depth map. The slices taken go through the rings of the jitter
// texture from the outermost (slices 0 to 3) to the innermost (28 to 31), turning by a
// sector each time, so the sixteen samples cover the disc evenly.
const char* const fragmentSource = R"(#version 120
uniform sampler2DShadow depthMap;
uniform sampler3D jitter;
uniform float spread;
void main() {
  vec4 coord = gl_TexCoord[%d];
  vec2 cell = (floor(mod(gl_FragCoord.xy, 16.0)) + 0.5) / 16.0;
  float lit = 0.0;
  for (int ring = 0; ring < 8; ++ring) {
    float slice = float(ring * 4) + mod(float(ring), 4.0);
    vec4 offsets = texture3D(jitter, vec3(cell, (slice + 0.5) / 32.0)) * (spread * coord.w);
    lit += shadow2DProj(depthMap, coord + vec4(offsets.xy, 0.0, 0.0)).r;
    lit += shadow2DProj(depthMap, coord + vec4(offsets.zw, 0.0, 0.0)).r;
  }
  lit /= 16.0;
  gl_FragColor = vec4(gl_Color.rgb * lit + gl_SecondaryColor.rgb, gl_Color.a);
}
)";

std::string infoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  if (length <= 0) return "";
  std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
  if (isProgram) glGetProgramInfoLog(object, length, nullptr, text.data());
  else glGetShaderInfoLog(object, length, nullptr, text.data());
  return text.data();
}

}  // namespace

GLuint makeSoftShadowProgram(int unit) {
  if (!GLEW_VERSION_2_0 || unit < 0) return 0;
  char source[2048];
  std::snprintf(source, sizeof source, fragmentSource, unit);
  GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
  const char* text = source;
  glShaderSource(fragment, 1, &text, nullptr);
  glCompileShader(fragment);
  GLint compiled = GL_FALSE;
  glGetShaderiv(fragment, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    std::printf("Soft shadow fragment program did not compile:\n%s\n", infoLog(fragment, false).c_str());
    glDeleteShader(fragment);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // The program keeps what it needs; the shader object goes once the program does.
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    std::printf("Soft shadow fragment program did not link:\n%s\n", infoLog(program, true).c_str());
    glDeleteProgram(program);
    return 0;
  }
  return program;
}
