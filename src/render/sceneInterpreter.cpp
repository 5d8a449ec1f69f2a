// The interpreter of a scene file's top-level commands: scene::nextScene.
#include <algorithm>
#include <cstring>
#include <string>

#include "imagefile/image.h"
#include "language/sceneFileReports.h"
#include "language/wordReading.h"
#include "render/OpenGLWin.h"
#include "render/scene.h"
#include "shaders/blockNumbers.h"
#include "shaders/textureAnisotropy.h"
#include "shapes/shape.h"
#include "shapes/shapeFactory.h"
#include "shapes/shapeRegistry.h"

namespace {

// What a command works on: the scene, the reader it was read from, its word and the
// index of the light that light commands change.
struct commandContext {
  scene& theScene;
  tokenReader& reader;
  const char* word;
  int& light;
};

void readPoint(commandContext& c, vector4& point, const char* message) {
  float xyz[3];
  readNumbers(c.reader, xyz, 3, message);
  point.x = xyz[0];
  point.y = xyz[1];
  point.z = xyz[2];
}

// The shape named next in the file; an unknown name is fatal. name receives the name as
// read (a registered name keeps only its first shape::maxName bytes).
shape* readShapeToDraw(commandContext& c, wordBuffer& name) {
  c.reader.readWord(name);
  shape* found = findShape(name);
  if (!found) reportError(c.reader, name, "Couldn't find shape '%s' to draw", name);
  c.theScene.currentShape = found;
  return found;
}

bool isLetterOrDigit(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

void cameraCommand(commandContext& c) { readPoint(c, c.theScene.camera, "Incomplete Camera Data"); }
void interestCommand(commandContext& c) { readPoint(c, c.theScene.interest, "Incomplete Interest Point Data"); }
void upCommand(commandContext& c) { readPoint(c, c.theScene.up, "Incomplete Up Vector Data"); }
void eyeCommand(commandContext& c) { readNumbers(c.reader, &c.theScene.eyeDistance, 1, "Incomplete Eye Data"); }

void viewCommand(commandContext& c) {
  readNumbers(c.reader, c.theScene.viewPoint, 3, "Incomplete View Reference Point Data");
  c.theScene.viewGiven = true;
}

void portCommand(commandContext& c) { readNumbers(c.reader, c.theScene.viewport, 4, "Incomplete Viewport Data"); }
void aspectCommand(commandContext& c) { readNumbers(c.reader, &c.theScene.aspect, 1, "Incomplete Aspect Ratio Data"); }
void nearCommand(commandContext& c) { readNumbers(c.reader, &c.theScene.nearDistance, 1, "Incomplete Z-Near Data"); }
void farCommand(commandContext& c) { readNumbers(c.reader, &c.theScene.farDistance, 1, "Incomplete Z-Far Data"); }

void windowCommand(commandContext& c) {
  readNumbers(c.reader, c.theScene.window, 4, "Incomplete Window Data");
  c.theScene.windowGiven = true;
}

void fovCommand(commandContext& c) {
  readNumbers(c.reader, &c.theScene.fov, 1, "Incomplete Field of View Data");
  c.theScene.fovGiven = true;
}

void resolutionCommand(commandContext& c) {
  int pixels;
  long at = c.reader.tell();
  if (!c.reader.readInt(pixels)) reportErrorHere(c.reader, "Incomplete Resolution Data");
  if (pixels < 0) reportErrorAt(c.reader, at, "Resolution %d cannot be negative", pixels);
  c.theScene.resolution = pixels;
  c.reader.skipNumbers();
}

void animationLengthCommand(commandContext& c) {
  float seconds;
  if (!c.reader.readFloat(seconds))
    reportErrorHere(c.reader, "Missing animation length following animationLength command\n");
  if (c.theScene.application) c.theScene.application->setAnimationLength(seconds);
}

void framesPerSecondCommand(commandContext& c) {
  int count;
  long at = c.reader.tell();
  if (!c.reader.readInt(count)) reportErrorHere(c.reader, "Missing frame rate following framesPerSecond command\n");
  // Playback ticks every 1000 / rate milliseconds and a frame stands for position / rate seconds.
  if (count <= 0) reportErrorAt(c.reader, at, "Frame rate must be at least 1 frame per second, not %d", count);
  if (c.theScene.application) c.theScene.application->setFramesPerSecond(count);
}

// Stores the position and completes the current light; the next light starts from the
// defaults. Light 7 is the last: every later "lightp" overwrites it.
void lightPositionCommand(commandContext& c) {
  constexpr int last = scene::maxLights - 1;
  if (c.light == last)
    reportWarning(c.reader, c.word, "Only 8 lights supported (0-7), the next light's data will overwrite light #7\n");
  float position[4] = {0, 0, 0, 1};
  readNumbers(c.reader, position, 3, "Incomplete Light Position Data", 1);
  std::memcpy(c.theScene.lights[c.light].position, position, sizeof position);
  if (c.theScene.lightCount < c.light + 1) c.theScene.lightCount = c.light + 1;
  if (c.light < last) {
    ++c.light;
    c.theScene.lights[c.light].setDefaults();
  }
}

void lightColorCommand(commandContext& c) {
  readColor(c.reader, c.theScene.lights[c.light].color, "Incomplete Light Color Data");
}

void lightAttenuationCommand(commandContext& c) {
  float attenuation[3] = {0, 0, 0};
  readNumbers(c.reader, attenuation, 1, "Incomplete Light Attenuation Data", 2);
  std::memcpy(c.theScene.lights[c.light].attenuation, attenuation, sizeof attenuation);
}

void spotDirectionCommand(commandContext& c) {
  readNumbers(c.reader, c.theScene.lights[c.light].spotDirection, 3, "Incomplete Spot Light Direction Data");
}

void spotCutoffCommand(commandContext& c) {
  readNumbers(c.reader, &c.theScene.lights[c.light].spotCutoff, 1, "Incomplete Spot Light Cutoff Data");
}

void spotExponentCommand(commandContext& c) {
  readNumbers(c.reader, &c.theScene.lights[c.light].spotExponent, 1, "Incomplete Spot Light Exponent Data");
}

void ambientCommand(commandContext& c) { readColor(c.reader, c.theScene.ambient, "Incomplete Ambient Light Data"); }
// The background reports a missing number with the ambient light's message.
void backgroundCommand(commandContext& c) {
  readColor(c.reader, c.theScene.background, "Incomplete Ambient Light Data");
}

// The anisotropic filtering of the textures drawn from here on (see textureAnisotropy).
void anisotropyCommand(commandContext& c) {
  float level;
  long at = c.reader.tell();
  if (!c.reader.readFloat(level)) reportErrorHere(c.reader, "Incomplete Anisotropy Data");
  if (!(level >= 1))
    reportErrorAt(c.reader, at, "Anisotropy level must be at least 1, not %g", static_cast<double>(level));
  textureAnisotropy::setSceneLevel(level);
}

// Reading goes on in the included file, opened in the next reader up; at its end it
// returns to the including file. The file name is used as written; one file too many
// is reported at its name.
void includeCommand(commandContext& c) {
  scene& s = c.theScene;
  wordBuffer name;
  c.reader.readWordAsWritten(name);
  if (s.depth + 1 >= scene::maxReaders)
    reportError(c.reader, name, "Too many nested include files, max = %d", scene::maxReaders);
  if (!scene::openReader(s.readers[s.depth + 1], name))
    reportError(c.reader, name, "Couldn't open include file: %s", name);
  ++s.depth;
}

void drawCommand(commandContext& c) {
  wordBuffer name;
  readShapeToDraw(c, name);
  c.theScene.drawScene(true, "", true);
}

// How a file name came out of the reader.
enum class nameRead { whole, cut, withNul };

// Reads the file name that follows, as written. The reader keeps at most wordSize - 1 bytes of a word
// and stores a NUL byte like any other: how many bytes it passed tells whether the name
// in the file was longer than what was kept, or held a NUL that hides its end.
nameRead readFileName(tokenReader& reader, wordBuffer& name) {
  reader.skipBlanks();
  const long start = reader.tell();
  std::memset(name, 0xFF, sizeof name);  // no word holds byte 255: it ends words
  reader.readWordAsWritten(name);
  const long passed = reader.tell() - start;
  std::size_t end = 0;
  while (end < sizeof name && static_cast<unsigned char>(name[end]) != 0xFF) ++end;
  std::replace(name + end, name + sizeof name, static_cast<char>(0xFF), '\0');
  const long stored = static_cast<long>(end) - 1;  // the word's bytes, before its closing NUL
  if (stored == static_cast<long>(sizeof name) - 1 && passed > stored + 1) return nameRead::cut;
  // A comment passed on the way makes passed larger still; then nothing can be told.
  if ((passed == stored || passed == stored + 1) && std::strlen(name) < static_cast<std::size_t>(stored))
    return nameRead::withNul;
  return nameRead::whole;
}

// What a name after "save" and "savez" must be.
constexpr const char* saveNameRule =
    "the name must begin with a letter or a digit (pictures are saved inside the scene file's folder and the "
    "folders below it)";

// Whether the picture named `file` can be written; a warning at the name says why not.
bool mayWrite(commandContext& c, const char* file, nameRead how) {
  if (how == nameRead::cut) {
    reportWarning(c.reader, file, "File name '%.60s...' is longer than %d bytes and was cut; nothing saved", file,
                  static_cast<int>(tokenReader::wordSize) - 1);
    return false;
  }
  if (how == nameRead::withNul) {
    reportWarning(c.reader, file, "File name '%s' holds a NUL byte; nothing saved", file);
    return false;
  }
  if (!image::knowsFormat(file)) {
    reportWarning(c.reader, file,
                  "File name '%s' has no picture extension (.bmp, .tga, .png, .jpg or .jpeg); nothing saved", file);
    return false;
  }
  std::string why = c.theScene.outputPath.refusal(file);
  if (!why.empty()) {
    reportWarning(c.reader, file, "Won't write '%s': %s", file, why.c_str());
    return false;
  }
  return true;
}

void saveCommand(commandContext& c) {
  wordBuffer name;
  readShapeToDraw(c, name);
  wordBuffer file;
  nameRead how = readFileName(c.reader, file);
  // An absolute name ("/x.png") or one that starts upward ("../x.png") ends here as well:
  // pictures stay inside the scene file's folder, and the message says so.
  if (!isLetterOrDigit(file[0]))
    reportError(c.reader, c.word, "Couldn't find name of file to save scene '%s': %s", name, saveNameRule);
  scene& s = c.theScene;
  if (!mayWrite(c, file, how)) {
    ++s.picturesNotMade;
    return;
  }
  // The picture is a frame of its own: shaders that draw off screen first (shadow maps,
  // environment maps) make their maps for it, as they do before every frame shown.
  // Saved without a "draw" before, it would otherwise lack its shadows and reflections.
  if (shape* saved = s.currentShape) {
    saved->unprepare();
    saved->prepare();
  }
  bool depth = std::strcmp(c.word, "savez") == 0;
  if (!s.renderToFile(depth ? "" : file)) {
    // Without a window nothing is ever drawn (the fuzz targets read files this way).
    if (s.glWindow)
      reportWarning(c.reader, file, "Nothing saved in '%s': the picture could not be drawn off screen", file);
    ++s.picturesNotMade;
    return;
  }
  if (depth) s.saveDepthImage(file);
}

void renderDepthMapCommand(commandContext& c) {
  wordBuffer name;
  readShapeToDraw(c, name);
  int slot;
  bool whole = false;
  long slotAt = c.reader.tell();
  if (!readWholeNumber(c.reader, slot, whole) || slot < 0)
    reportErrorHere(c.reader,
                    "RenderDepthMap command must be followed by a positive integer identifying the pBuffer to use");
  // 1.5 is not slot 1.
  if (!whole)
    reportErrorAt(c.reader, slotAt,
                  "RenderDepthMap command must be followed by a positive integer identifying the pBuffer to use");
  int size[2];
  long sizeAt = c.reader.tell();
  for (int& pixels : size) {
    long at = c.reader.tell();
    if (!readWholeNumber(c.reader, pixels, whole))
      reportErrorHere(c.reader, "RenderDepthMap command must be followed by a width and height for the map.");
    if (!whole) reportErrorAt(c.reader, at, "The width and height of RenderDepthMap must be whole numbers of pixels");
  }
  const int width = size[0], height = size[1];
  scene& s = c.theScene;
  if (slot >= OpenGLWin::maxPBuffers) {
    reportWarningAt(c.reader, slotAt, "There is no pBuffer %d (they are 0 to %d); no depth map drawn", slot,
                    OpenGLWin::maxPBuffers - 1);
    ++s.picturesNotMade;
    return;
  }
  if (width < 1 || height < 1) {
    reportWarningAt(c.reader, sizeAt, "A depth map of %d x %d pixels can't be drawn; no depth map drawn", width,
                    height);
    ++s.picturesNotMade;
    return;
  }
  s.renderDepthMap(slot, width, height);
  if (s.glWindow && !s.glWindow->hasPBuffer(slot)) {
    reportWarningAt(c.reader, sizeAt, "No depth map of %d x %d pixels drawn into pBuffer %d", width, height, slot);
    ++s.picturesNotMade;
  }
}

struct command {
  const char* keyword;
  bool prefix;  // the command word only has to begin with the keyword
  void (*run)(commandContext&);
};

// Tested in this order; where prefixes overlap, the first match wins.
const command commands[] = {
    {"cam", true, cameraCommand},
    {"int", true, interestCommand},
    {"up", true, upCommand},
    {"eye", true, eyeCommand},
    {"view", true, viewCommand},
    {"port", true, portCommand},
    {"aspect", true, aspectCommand},
    {"near", true, nearCommand},
    {"far", true, farCommand},
    {"win", true, windowCommand},
    {"fov", true, fovCommand},
    {"res", true, resolutionCommand},
    {"animationlen", true, animationLengthCommand},
    {"framespersec", true, framesPerSecondCommand},
    {"lightp", true, lightPositionCommand},
    {"lightc", true, lightColorCommand},
    {"lightatten", true, lightAttenuationCommand},
    {"spotdir", true, spotDirectionCommand},
    {"spotcut", true, spotCutoffCommand},
    {"spotexp", true, spotExponentCommand},
    {"lightambient", false, ambientCommand},
    {"amb", true, ambientCommand},
    {"backgroundcolor", false, backgroundCommand},
    {"anisotropy", false, anisotropyCommand},
    {"incl", true, includeCommand},
    {"draw", true, drawCommand},
    {"save", false, saveCommand},
    {"savez", false, saveCommand},
    {"renderdepthmap", false, renderDepthMapCommand},
};

const command* findCommand(const char* word) {
  for (const command& candidate : commands) {
    if (candidate.prefix ? startsWith(word, candidate.keyword) : equals(word, candidate.keyword)) return &candidate;
  }
  return nullptr;
}

}  // namespace

void scene::nextScene() {
  if (depth < 0) return;
  int light = 0;
  for (;;) {
    tokenReader& reader = readers[depth];
    reader.skipBlanks();
    long start = reader.tell();
    wordBuffer word;
    if (!reader.readWord(word)) {
      // The end of this file (nothing but blanks and comments was left): back to the
      // file that included it, right after the include's file name.
      reader.close();
      if (--depth < 0) {
        showWarning("Last Frame of File %s", sceneFileName);
        return;
      }
      continue;
    }

    commandContext context{*this, reader, word, light};
    if (const command* found = findCommand(word)) {
      found->run(context);
      if (std::strcmp(word, "draw") == 0) return;  // paused with the shape shown
      continue;
    }

    reader.seekTo(start);
    if (!createShape(reader, this)) reportError(reader, word, "Unknown command: %s", word);
  }
}
