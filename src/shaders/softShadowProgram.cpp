#include "shaders/softShadowProgram.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// %d is the unit of the depth map. The slices taken go through the rings of the jitter
// texture from the outermost (slices 0 to 3) to the innermost (28 to 31), turning by a
// sector each time, so the sixteen samples cover the disc evenly.
//
// A sample beside the fragment looks at another point of the map, where a surface that
// is tilted towards the light lies nearer to or further from it than the fragment does;
// compared with the fragment's own depth, half of the samples on a lit, tilted floor
// would come out shadowed and the whole floor would look grainy. So each sample is
// compared with the depth the fragment's plane has at that point of the map: the slope
// of the depth over the map, from the screen-space derivatives of the map coordinates.
const char* const fragmentSource = R"(#version 120
uniform sampler2DShadow depthMap;
uniform sampler3D jitter;
uniform float spread;
void main() {
  vec4 coord = gl_TexCoord[%d];
  vec3 p = coord.xyz / coord.w;
  vec3 across = dFdx(p), up = dFdy(p);
  float det = across.x * up.y - across.y * up.x;
  vec2 slope = vec2(0.0);
  if (abs(det) > 1e-12)
    slope = vec2(up.y * across.z - across.y * up.z, across.x * up.z - up.x * across.z) / det;
  // Nearly edge-on to the light the slope grows without bound; such a surface is dark anyway.
  slope = clamp(slope, -0.5 / spread, 0.5 / spread);
  vec2 cell = (floor(mod(gl_FragCoord.xy, 16.0)) + 0.5) / 16.0;
  float lit = 0.0;
  for (int ring = 0; ring < 8; ++ring) {
    float slice = float(ring * 4) + mod(float(ring), 4.0);
    vec4 offsets = texture3D(jitter, vec3(cell, (slice + 0.5) / 32.0)) * spread;
    lit += shadow2D(depthMap, vec3(p.xy + offsets.xy, p.z + dot(slope, offsets.xy))).r;
    lit += shadow2D(depthMap, vec3(p.xy + offsets.zw, p.z + dot(slope, offsets.zw))).r;
  }
  lit /= 16.0;
  gl_FragColor = vec4(gl_Color.rgb * lit + gl_SecondaryColor.rgb, gl_Color.a);
}
)";

std::string infoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  if (length <= 0) return "";
  std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
  if (isProgram)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  return text.data();
}

}  // namespace

GLuint makeSoftShadowProgram(int unit) {
  if (!GLEW_VERSION_2_0 || unit < 0) return 0;
  char source[2048];
  int length = std::snprintf(source, sizeof source, fragmentSource, unit);
  if (length < 0 || length >= static_cast<int>(sizeof source)) return 0;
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
