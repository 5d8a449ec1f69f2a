#include "shaders/glslShader.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "diagnostics/Diagnostics.h"
#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "platform/FilesRead.h"
#include "shaders/glslFailures.h"
#include "platform/openRegularFile.h"
#include "shaders/textureShader.h"

namespace fs = std::filesystem;

namespace {

constexpr char dashes[] = "-------------------------------------------------------------------";
static_assert(sizeof dashes == 67 + 1, "the dashed lines around a log are 67 characters long");

// The info log of a shader object or of the program, between dashed lines, after the
// heading line that says which files it is about. Returns the log ("" when it is empty).
std::string printInfoLog(const std::string& heading, GLuint object, bool isProgram) {
  std::printf("%s\n", heading.c_str());
  GLint length = 0;
  if (isProgram)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  if (length <= 0) {
    std::fflush(stdout);
    return "";
  }
  char* log = new (std::nothrow) char[static_cast<std::size_t>(length) + 1];
  if (!log) {
    std::printf("Error: Could not allocate buffer for error log in glslShader\n");
    std::fflush(stdout);
    return "";
  }
  GLsizei written = 0;
  if (isProgram)
    glGetProgramInfoLog(object, length, &written, log);
  else
    glGetShaderInfoLog(object, length, &written, log);
  log[written >= 0 && written <= length ? written : 0] = '\0';
  std::printf("%s\n%s\n", dashes, log);
  std::fflush(stdout);
  std::printf("%s\n\n", dashes);
  std::fflush(stdout);
  std::string text;
  try {
    text = log;
  } catch (const std::bad_alloc&) {
    // The log is on the console; the window's line is left out.
  }
  delete[] log;
  return text;
}

// A shader object of the type with the text given to it and compiled.
//
// A line naming the stage follows the text. Some drivers remember the sources that
// compiled by their text alone, whatever the stage: a fragment shader's source given
// again as a vertex shader then passes as compiled without being compiled, and linking
// it crashes the driver. With the stage's own last line, the text of each stage is a
// text of its own. It comes after the source's last line, so the source still begins
// with its #version line and the compiler's line numbers are the file's.
GLuint compiledShader(GLenum type, const std::string& text) {
  GLuint object = glCreateShader(type);
  const char* parts[2] = {text.c_str(), type == GL_VERTEX_SHADER ? "\n// vertex shader\n" : "\n// fragment shader\n"};
  const GLint lengths[2] = {static_cast<GLint>(text.size()), -1};
  glShaderSource(object, 2, parts, lengths);
  glCompileShader(object);
  return object;
}

bool compiles(GLuint object) {
  GLint compiled = GL_FALSE;
  glGetShaderiv(object, GL_COMPILE_STATUS, &compiled);
  return compiled == GL_TRUE;
}

// Whether the text compiles as a shader of the type; nothing is kept.
bool compilesAs(GLenum type, const std::string& text) {
  GLuint object = compiledShader(type, text);
  bool compiled = compiles(object);
  glDeleteShader(object);
  return compiled;
}

const char* stageName(GLenum type) { return type == GL_VERTEX_SHADER ? "vertex" : "fragment"; }

// Components of the float uniform types; 0 for every other type.
int floatComponents(GLenum type) {
  switch (type) {
    case GL_FLOAT:
      return 1;
    case GL_FLOAT_VEC2:
      return 2;
    case GL_FLOAT_VEC3:
      return 3;
    case GL_FLOAT_VEC4:
      return 4;
    default:
      return 0;
  }
}

bool samplerOrInteger(GLenum type) {
  switch (type) {
    case GL_INT:
    case GL_SAMPLER_1D:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_1D_SHADOW:
    case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_2D_RECT:
    case GL_SAMPLER_2D_RECT_SHADOW:
      return true;
    default:
      return false;
  }
}

const char* const floatTypeNames[] = {"", "float", "vec2", "vec3", "vec4"};

}  // namespace

glslShader::~glslShader() {
  if (program != 0) {
    if (vertexShader != 0) glDetachShader(program, vertexShader);
    if (fragmentShader != 0) glDetachShader(program, fragmentShader);
  }
  if (vertexShader != 0) glDeleteShader(vertexShader);
  if (fragmentShader != 0) glDeleteShader(fragmentShader);
  if (program != 0) {
    glDeleteProgram(program);
    glUseProgram(0);
  }
}

void glslShader::setTime(float seconds) { time = seconds; }

void glslShader::readFileName(tokenReader& reader, const char* word, char (&fileName)[maxFileName + 1]) {
  wordBuffer value;
  reader.readWordAsWritten(value);
  if (!value[0]) reportError(reader, word, "Missing shader file name after %s command", word);
  if (std::strlen(value) > static_cast<std::size_t>(maxFileName))
    reportError(reader, value, "Shader file name longer than %d characters: %s", maxFileName, value);
  std::strcpy(fileName, value);
}

void glslShader::readUniform(tokenReader& reader, const char* word) {
  if (uniformCount >= maxUniforms)
    reportError(reader, word, "Too many uniforms in glslShader: at most %d", maxUniforms);
  // As written: GLSL names are case-sensitive, and a program's lightPos is not lightpos.
  wordBuffer name;
  reader.readWordAsWritten(name);
  if (std::strlen(name) > static_cast<std::size_t>(maxUniformName))
    reportError(reader, name, "Uniform name longer than %d characters: %s", maxUniformName, name);
  float* values = uniformValues[uniformCount];
  int count = 0;
  while (count < 4 && reader.readFloat(values[count])) ++count;
  if (count == 0) reportError(reader, name, "Incomplete uniform parameter %s\n", name);
  if (count == 4) {
    // A fifth number belongs to no command of the block: it is this uniform's mistake.
    const long fifth = reader.tell();
    float extra = 0;
    if (reader.readFloat(extra))
      reportErrorAt(reader, fifth, "Too many numbers for uniform %s: at most 4 (a vec4)", name);
  }
  if (strcasecmp(name, "time") == 0)
    reportWarning(reader, name,
                  "Uniform time is set to the animation time every frame: the value given here is not used");
  std::strcpy(uniformNames[uniformCount], name);
  uniformSizes[uniformCount] = count;
  ++uniformCount;
}

void glslShader::readParameters(tokenReader& reader) {
  std::error_code error;
  folder = fs::current_path(error).string();
  readTextures(reader, "Missing texture count after glslShader command");
  for (int i = 0; i < textureCount; ++i) textures[i]->setUsedByProgram(true);
  wordBuffer word;
  for (;;) {
    reader.readWord(word);
    if (startsWith(word, "end")) return;
    if (startsWith(word, "vertexshader"))
      readFileName(reader, word, vertexShaderFile);
    else if (startsWith(word, "fragmentshade"))
      readFileName(reader, word, fragmentShaderFile);
    else if (equals(word, "uniform"))
      readUniform(reader, word);
    else
      reportError(reader, word, "Unrecognized multitexture command: %s", word);
  }
}

std::optional<std::string> glslShader::loadShaderSource(const char* fileName) {
  fs::path path(fileName);
  if (path.is_relative() && !folder.empty()) path = fs::path(folder) / path;
  platform::noteFileRead(path.c_str());  // watched for changes with the scene
  // Only regular files: a device or a pipe could block or never end.
  std::string text;
  if (platform::readRegularFile(path.c_str(), text)) return text;
  std::printf("Unable to open shader file %s\n", fileName);
  std::fflush(stdout);
  return std::nullopt;
}

GLuint glslShader::compile(GLenum type, const char* fileName, std::string& failure) {
  // A block without this shader's command builds the program from the other one alone.
  if (!fileName[0]) return 0;
  std::optional<std::string> source = loadShaderSource(fileName);
  if (!source) return 0;
  GLuint object = compiledShader(type, *source);
  if (compiles(object)) return object;
  const char* stage = stageName(type);
  const std::string heading = std::string("Shader file ") + fileName + " did not compile as the " + stage + " shader";
  std::string log = printInfoLog(heading + ":", object, false);
  failure = "Error in " + std::string(fileName) + ":\n" + heading;
  std::string line = glslFailures::driverLine(log);
  if (!line.empty()) failure += "\n" + line;
  // A source given for the other stage is the usual slip: say so when it is one.
  const GLenum other = type == GL_VERTEX_SHADER ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER;
  if (compilesAs(other, *source)) {
    std::string hint = std::string("It compiles as a ") + stageName(other) + " shader: is it given for the wrong one?";
    std::printf("%s\n", hint.c_str());
    std::fflush(stdout);
    failure += "\n" + hint;
  }
  return object;
}

void glslShader::buildProgram() {
  if (!built) {
    built = true;
    if (glCreateShader == nullptr) fatalError("GLSL shaders only supported in OpenGL versions >= 2.0");
    std::string vertexFailure, fragmentFailure;
    vertexShader = compile(GL_VERTEX_SHADER, vertexShaderFile, vertexFailure);
    fragmentShader = compile(GL_FRAGMENT_SHADER, fragmentShaderFile, fragmentFailure);
    std::string files;
    for (const char* name : {vertexShaderFile, fragmentShaderFile})
      if (name[0]) files += std::string(files.empty() ? "" : " and ") + name;
    if (!vertexFailure.empty() || !fragmentFailure.empty()) {
      // A shader that did not compile is never handed to the linker: some drivers
      // crash in glLinkProgram on one. There is no program, and the shape is drawn by
      // the fixed-function stage.
      std::printf("The program of %s is not linked: its %s did not compile\n", files.c_str(),
                  vertexFailure.empty()     ? "fragment shader"
                  : fragmentFailure.empty() ? "vertex shader"
                                            : "vertex and fragment shaders");
      std::fflush(stdout);
      glslFailures::note(vertexFailure + (vertexFailure.empty() || fragmentFailure.empty() ? "" : "\n\n") +
                         fragmentFailure);
    } else {
      program = glCreateProgram();
      if (vertexShader != 0) glAttachShader(program, vertexShader);
      if (fragmentShader != 0) glAttachShader(program, fragmentShader);
      glLinkProgram(program);
      GLint status = GL_FALSE;
      glGetProgramiv(program, GL_LINK_STATUS, &status);
      programLinked = status == GL_TRUE;
      if (!programLinked) {
        std::string heading = files.empty() ? std::string("A program without shader files did not link")
                                            : "The program of " + files + " did not link";
        std::string log = printInfoLog(heading + ":", program, true);
        std::string failure = "Error in " + (files.empty() ? std::string("a GLSL program") : files) + ":\n" + heading;
        std::string line = glslFailures::driverLine(log);
        if (!line.empty()) failure += "\n" + line;
        glslFailures::note(failure);
      } else {
        findUniforms();
      }
    }
  }
  // OpenGL refuses to make a program current that did not link; the shape is then drawn
  // by the fixed-function stage.
  if (!programLinked) return;
  glUseProgram(program);
  setUniforms();
}

void glslShader::findUniforms() {
  // The type of every active uniform, so that a value is only sent to a uniform of its
  // kind (OpenGL refuses the others).
  // The name is matched as written; failing that, whatever its case, as long as only one
  // uniform of the program answers to it (scene files used to reach the program in lower
  // case, and those must keep working). actual receives the program's own spelling.
  auto find = [&](const char* wanted, GLenum& type, std::string& actual) {
    GLint active = 0, longest = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::string name(static_cast<std::size_t>(longest > 0 ? longest : 1) + 1, '\0');
    int caseBlindMatches = 0;
    GLenum caseBlindType = 0;
    for (GLint i = 0; i < active; ++i) {
      GLint size = 0;
      GLsizei length = 0;
      GLenum foundType = 0;
      glGetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length, &size,
                         &foundType, name.data());
      std::string found(name.data(), static_cast<std::size_t>(length));
      // An array is listed as its first element.
      if (found.size() > 3 && found.compare(found.size() - 3, 3, "[0]") == 0) found.resize(found.size() - 3);
      if (found == wanted) {
        type = foundType;
        actual = found;
        return true;
      }
      if (strcasecmp(found.c_str(), wanted) == 0) {
        ++caseBlindMatches;
        caseBlindType = foundType;
        actual = found;
      }
    }
    type = caseBlindType;
    return caseBlindMatches == 1;
  };
  std::string actual;
  auto typeOf = [&](const char* wanted, GLenum& type) {
    return find(wanted, type, actual) && actual == wanted;
  };
  GLenum type = 0;
  for (int k = 0; k < samplerCount; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "texture%d", k);
    samplerLocations[k] = typeOf(name, type) && samplerOrInteger(type) ? glGetUniformLocation(program, name) : -1;
  }
  timeLocation = typeOf("time", type) && type == GL_FLOAT ? glGetUniformLocation(program, "time") : -1;
  for (int u = 0; u < uniformCount; ++u) {
    uniformLocations[u] = -1;
    // Uniforms the program does not use are not there to set: the compiler drops them.
    if (!find(uniformNames[u], type, actual)) continue;
    if (floatComponents(type) != uniformSizes[u]) {
      std::printf("Uniform %s not set: it is given %d number%s but is not a %s in the program\n", uniformNames[u],
                  uniformSizes[u], uniformSizes[u] == 1 ? "" : "s", floatTypeNames[uniformSizes[u]]);
      std::fflush(stdout);
      continue;
    }
    uniformLocations[u] = glGetUniformLocation(program, actual.c_str());
  }
}

void glslShader::setUniforms() {
  if (!programLinked) return;
  for (int k = 0; k < samplerCount; ++k)
    if (samplerLocations[k] >= 0) glUniform1i(samplerLocations[k], k);
  for (int u = 0; u < uniformCount; ++u) {
    const GLint at = uniformLocations[u];
    if (at < 0) continue;
    const float* v = uniformValues[u];
    switch (uniformSizes[u]) {
      case 1:
        glUniform1f(at, v[0]);
        break;
      case 2:
        glUniform2f(at, v[0], v[1]);
        break;
      case 3:
        glUniform3f(at, v[0], v[1], v[2]);
        break;
      case 4:
        glUniform4f(at, v[0], v[1], v[2], v[3]);
        break;
      default:
        break;
    }
  }
  // After the block's uniforms: the animation's time wins over a "uniform time" of the
  // block, which its reading warned of.
  if (timeLocation >= 0) glUniform1f(timeLocation, time);
}

void glslShader::begin() {
  buildProgram();
  beginTextures();
}

void glslShader::drawTriangles(int vertexCount, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                               const int* indices, GLuint indexBuffer, const vector4* faceNormals) {
  setUniforms();
  multiTexture::drawTriangles(vertexCount, triangleCount, vertices, vertexBuffer, indices, indexBuffer, faceNormals);
}

void glslShader::end() {
  endTextures();
  if (glUseProgram != nullptr) glUseProgram(0);
}
