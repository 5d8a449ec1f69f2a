// Feeds arbitrary text to the shader factory as any shader block (the type word first:
// "texture ...", "multitexture 2 ...", "glslshader 1 ...", "phong", "noise2d ...",
// "shadowmap ...", and so on), gives the shader to a component of a small lit scene and
// draws that scene twice, with its prepare pass, through a never-shown drawing window:
// shadow and environment maps render into the window's pBuffers, GLSL programs are
// compiled and linked, maps are made and uploaded. Each input starts from the scene file
// again, so the shapes and shaders of the one before are deleted as on a reload.
//
// The files a block can name are tiny ones this target writes at start into its
// working directory: pictures tiny.bmp (3 x 2), tiny.tga (1 x 1), tiny.png (2 x 2),
// tiny.jpg (4 x 4), half.bmp (1 x 1), face.bmp (2 x 2, for cube faces), level0.bmp,
// level1.bmp, level2.bmp (4 x 4, 2 x 2, 1 x 1: a mip-map chain), height.png (4 x 4);
// GLSL sources tiny.vert, tiny.frag, cube.frag (a cube-map sampler and uniforms of every
// size), plain.vert (no texture) and broken.frag (does not compile). The scene names
// the shapes "square", "ball" and "world" and a texture "shared" (for "namedtexture");
// for an input with the word "pbuffer" it leaves a depth map in pBuffer slot 1. Seeds
// are in fuzz/corpus/shader; needs an X display (scripts/with-display.sh):
//   build/fuzz/fuzz/fuzz_shader -dict=fuzz/shader.dict fuzz/corpus-shader fuzz/corpus/shader
#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "diagnostics/Diagnostics.h"
#include "imagefile/image.h"
#include "language/tokenReader.h"
#include "platform/WindowSystem.h"
#include "render/OpenGLWin.h"
#include "render/scene.h"
#include "render/sceneHost.h"
#include "shaders/createShader.h"
#include "shaders/glslShader.h"
#include "shapes/shape.h"
#include "shapes/shapeFactory.h"
#include "shapes/shapeRegistry.h"

namespace {

struct reportedError {};

class quietHost final : public sceneHost {
 public:
  void fitToPicture(int, int) override {}
  void setAnimationLength(float) override {}
  void setFramesPerSecond(int) override {}
};

// A square with texture coordinates and a ball, lit by a spot and a point light, seen
// from the front; the ball's texture is registered as "shared".
const char* const worldFile =
    "resolution 16\ncamera 0 1 6\ninterest 0 0 0\nup 0 1 0\nfov 40\nnear 1\nfar 40\n"
    "lightambient 0.2 0.2 0.2\n"
    "lightcolor 0.8 0.8 0.8 lightposition -3 4 4 1\n"
    "spotdirection -1 -1 -1 spotcutoff 40 spotexponent 2 lightposition 2 3 3 1\n"
    "mesh square\n"
    "  vertices 4\n"
    "    vertex coord -1 -1 0 norm 0 0 1 uv 0 0\n"
    "    vertex coord  1 -1 0 norm 0 0 1 uv 1 0\n"
    "    vertex coord  1  1 0 norm 0 0 1 uv 1 1\n"
    "    vertex coord -1  1 0 norm 0 0 1 uv 0 1\n"
    "  endvertices\n"
    "  faces 1\n"
    "    face 4 index 0 1 2 3\n"
    "  endfaces\n"
    "end\n"
    "sphere ball resolution 6 radius 0.5 center 0 0 1\n"
    "  shader texture tex tiny.bmp name shared end\n"
    "end\n"
    "component world 2\n"
    "  object square scale 2 2 1 color 0.8 0.8 0.8\n"
    "  object ball color 0.2 0.4 0.9 specular 20\n"
    "end\n";
// The same, with a depth map drawn into slot 1 for the blocks that name a pBuffer slot
// (each input draws it again into a new pBuffer, which costs more than most blocks).
const char* const depthMapCommand = "renderdepthmap world 1 8 8\n";

void writePicture(const char* name, int width, int height) {
  image picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.setPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 0x405080 + y * 0x203010));
  picture.write(name);
}

void writeText(const char* name, const char* text) {
  if (FILE* file = std::fopen(name, "wb")) {
    std::fputs(text, file);
    std::fclose(file);
  }
}

void writeFiles() {
  writePicture("tiny.bmp", 3, 2);
  writePicture("tiny.tga", 1, 1);
  writePicture("tiny.png", 2, 2);
  writePicture("tiny.jpg", 4, 4);
  writePicture("half.bmp", 1, 1);
  writePicture("face.bmp", 2, 2);
  writePicture("level0.bmp", 4, 4);
  writePicture("level1.bmp", 2, 2);
  writePicture("level2.bmp", 1, 1);
  writePicture("height.png", 4, 4);
  writeText("tiny.vert",
            "void main() {\n"
            "  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
            "  gl_FrontColor = gl_Color;\n"
            "  gl_Position = ftransform();\n"
            "}\n");
  writeText("plain.vert", "void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }\n");
  writeText("tiny.frag",
            "uniform sampler2D texture0;\n"
            "uniform float time;\n"
            "uniform vec3 tint;\n"
            "void main() {\n"
            "  gl_FragColor = texture2D(texture0, gl_TexCoord[0].st) * vec4(tint, 1.0) + 0.01 * time;\n"
            "}\n");
  writeText("cube.frag",
            "uniform samplerCube texture1;\n"
            "uniform float scale;\n"
            "uniform vec2 offset;\n"
            "uniform vec4 colour;\n"
            "uniform float weights[3];\n"
            "void main() {\n"
            "  vec3 d = vec3(gl_TexCoord[0].st + offset, scale);\n"
            "  gl_FragColor = textureCube(texture1, d) * colour + weights[1];\n"
            "}\n");
  writeText("broken.frag", "void main() { gl_FragColor = undefinedThing; }\n");
  writeText("world.vsc", worldFile);
  writeText("depthmap.vsc", (std::string(worldFile) + depthMapCommand).c_str());
}

struct fixture {
  quietHost host;
  OpenGLWin window;
  std::unique_ptr<scene> theScene;
  bool drawing = false;
};

fixture& setUp() {
  static fixture* made = [] {
    auto* f = new fixture;
    std::string directory = "/tmp/scenolux-fuzz-shader-" + std::to_string(getpid());
    std::filesystem::create_directories(directory);
    std::filesystem::current_path(directory);
    if (!std::freopen("/dev/null", "w", stdout)) return f;
    writeFiles();
    if (!platform::windowSystemAvailable()) return f;
    f->window.create(0, 0, 16, 16, false);
    f->window.initialize();
    f->theScene = std::make_unique<scene>();
    f->theScene->attach(&f->host, &f->window);
    f->drawing = true;
    setErrorExitHandler([] { throw reportedError{}; });
    return f;
  }();
  return *made;
}

constexpr char slotWord[] = "pbuffer";

// A report that ends a frame unwinds past the shapes' attribute and matrix pops: put
// OpenGL's stacks and bindings back as a frame starts them.
void recoverState() {
  GLint depth = 0;
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
  while (depth-- > 0) glPopAttrib();
  glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &depth);
  while (depth-- > 0) glPopClientAttrib();
  for (GLenum mode : {GL_MODELVIEW, GL_PROJECTION}) {
    glMatrixMode(mode);
    glGetIntegerv(mode == GL_MODELVIEW ? GL_MODELVIEW_STACK_DEPTH : GL_PROJECTION_STACK_DEPTH, &depth);
    while (depth-- > 1) glPopMatrix();
  }
  GLint units = 1;
  glGetIntegerv(GL_MAX_TEXTURE_COORDS, &units);
  for (GLint unit = 0; unit < units && unit < 32; ++unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glMatrixMode(GL_TEXTURE);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &depth);
    while (depth-- > 1) glPopMatrix();
    glLoadIdentity();
  }
  glActiveTexture(GL_TEXTURE0);
  glMatrixMode(GL_MODELVIEW);
  glUseProgram(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  while (glGetError() != GL_NO_ERROR) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fixture& f = setUp();
  if (!f.drawing) return 0;
  scene& theScene = *f.theScene;
  // Reloading does not yet give back the pBuffer slots of the shadow and environment
  // maps it drops: without this, every slot would soon be taken and each input would keep
  // megabytes of off-screen buffers.
  deleteAllShapes();
  for (int slot = 0; slot < 100; ++slot) f.window.releasePBuffer(slot);
  const bool namesSlot = std::search(data, data + size, std::begin(slotWord), std::end(slotWord) - 1,
                                     [](std::uint8_t a, char b) { return std::tolower(a) == b; }) != data + size;
  try {
    theScene.openFile(namesSlot ? "depthmap.vsc" : "world.vsc");
  } catch (const reportedError&) {
    return 0;
  }
  shape* world = findShape("world");
  if (!world) return 0;

  if (FILE* file = std::fopen("block.vsc", "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    return 0;
  }
  tokenReader reader;
  if (!reader.open("block.vsc")) return 0;
  shader* made = nullptr;
  bool shared = false;
  try {
    made = createShader(reader, &shared);
  } catch (const reportedError&) {
    return 0;
  }
  // As the shape's "shader" attribute takes it: freed with the shape unless shared.
  if (!shared) world->ownedShaders.emplace_back(made);
  world->ownShader = made;
  made->setOwner(world);
  made->setScene(&theScene);

  theScene.currentShape = world;
  try {
    theScene.drawScene(false, "", false);
    world->setTime(0.5f);
    theScene.drawScene(false, "", false);  // the second frame binds what the first made
  } catch (const reportedError&) {
    recoverState();
  }
  return 0;
}
