// The interpreter of a scene file's top-level commands: scene::nextScene.
#include <cstring>

#include "language/sceneFileReports.h"
#include "language/wordReading.h"
#include "render/scene.h"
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

// Reading goes on in the included file, opened in the next reader up; at its end it
// returns to the including file.
void includeCommand(commandContext& c) {
  scene& s = c.theScene;
  if (s.depth + 1 >= scene::maxReaders) fatalError("Too many nested include files, max = %d", scene::maxReaders);
  wordBuffer name;
  c.reader.readWord(name);
  if (!scene::openReader(s.readers[s.depth + 1], name))
    reportError(c.reader, name, "Couldn't open include file: %s", name);
  ++s.depth;
}

void drawCommand(commandContext& c) {
  wordBuffer name;
  readShapeToDraw(c, name);
  c.theScene.drawScene(true, "", true);
}

void saveCommand(commandContext& c) {
  wordBuffer name;
  readShapeToDraw(c, name);
  wordBuffer file;
  c.reader.readWord(file);
  if (!isLetterOrDigit(file[0])) reportError(c.reader, c.word, "Couldn't find name of file to save scene '%s'", name);
  // The picture is a frame of its own: shaders that draw off screen first (shadow maps,
  // environment maps) make their maps for it, as they do before every frame shown.
  // Saved without a "draw" before, it would otherwise lack its shadows and reflections.
  if (shape* saved = c.theScene.currentShape) {
    saved->unprepare();
    saved->prepare();
  }
  if (std::strcmp(c.word, "savez") == 0) {
    c.theScene.renderToFile("");
    c.theScene.saveDepthImage(file);
  } else {
    c.theScene.renderToFile(file);
  }
}

void renderDepthMapCommand(commandContext& c) {
  wordBuffer name;
  readShapeToDraw(c, name);
  int slot;
  if (!c.reader.readInt(slot) || slot < 0)
    reportErrorHere(c.reader,
                    "RenderDepthMap command must be followed by a positive integer identifying the pBuffer to use");
  int width, height;
  if (!c.reader.readInt(width) || !c.reader.readInt(height))
    reportErrorHere(c.reader, "RenderDepthMap command must be followed by a width and height for the map.");
  c.theScene.renderDepthMap(slot, width, height);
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
