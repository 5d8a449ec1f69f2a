// A textured sphere drawn through the fixed-function texture shader and through a GLSL
// program that does the same (the texture modulated by the vertex's lit colour), and
// examples/glsl/mixedTextures.vsc, each as a frame in the window (multisampled, as the
// program's window is), as a frame of the hidden drawing area of a batch run, and as a
// batch picture written to a file (drawn off screen with the window's samples, then
// written as PNG). It prints the median wall-clock and CPU milliseconds (all threads,
// the renderer's too: they vary less on a busy machine) of each, and the goals: a
// textured GLSL frame at most 1.5 x the fixed-function one, and a batch picture of
// mixedTextures.vsc at most 2 x its frame ("Draw took").
//
// The frames are timed at the anisotropic filtering level the program chooses, then at
// the levels 1, 2, 4, 8 and 16 (each at most the driver's largest), so that the cost of
// each level shows (a level's frames are fewer: on a software renderer they are slow).
// Run under an X display:
//
//   scripts/with-display.sh build/release/bench/bench_texturedFrame [frames, default 5] [frames per level, default 1]
#include <GL/glew.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "frameTiming.h"
#include "imagefile/image.h"
#include "platform/WindowSystem.h"
#include "quietly.h"
#include "render/OpenGLWin.h"
#include "render/scene.h"
#include "shapes/shapeRegistry.h"

#if __has_include("shaders/textureAnisotropy.h")
#include "shaders/textureAnisotropy.h"
#define HAVE_ANISOTROPY_SETTING 1
#endif

namespace fs = std::filesystem;

namespace {

int frames = 5;

double cpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct timing {
  double wall = 0;  // median milliseconds
  double cpu = 0;   // median CPU milliseconds, all threads
};

timing medianOf(const std::function<void()>& run) {
  std::vector<double> wall, cpu;
  for (int i = 0; i < frames; ++i) {
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuMilliseconds();
    run();
    glFinish();
    cpu.push_back(cpuMilliseconds() - cpuStart);
    wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return {median(wall), median(cpu)};
}

// A 256 x 256 picture with detail at every scale: rings over a fine checker.
void writeTexture(const std::string& path) {
  image picture(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const int dx = x - 128, dy = y - 128;
      const bool ring = ((dx * dx + dy * dy) / 300) % 2 == 0;
      const bool check = ((x / 8) + (y / 8)) % 2 == 0;
      const unsigned red = ring ? 230 : 40, green = check ? 200 : 60, blue = (x ^ y) & 0xFF;
      picture.setPixel(x, y, 0xFF000000u | red << 16 | green << 8 | blue);
    }
  picture.write(path.c_str());
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The fixed-function texture shader's picture in GLSL: one light's ambient and diffuse
// at each vertex, the texture modulating the colour.
const char* const vertexProgram =
    "#version 120\n"
    "void main() {\n"
    "  vec4 eye = gl_ModelViewMatrix * gl_Vertex;\n"
    "  vec3 n = normalize(gl_NormalMatrix * gl_Normal);\n"
    "  vec4 light = gl_LightSource[0].position;\n"
    "  vec3 toLight = normalize(light.w == 0.0 ? light.xyz : light.xyz - eye.xyz);\n"
    "  vec4 lit = gl_LightModel.ambient * gl_FrontMaterial.ambient + gl_FrontMaterial.diffuse *\n"
    "             gl_LightSource[0].diffuse * max(dot(n, toLight), 0.0);\n"
    "  gl_FrontColor = vec4(lit.rgb, gl_FrontMaterial.diffuse.a);\n"
    "  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "  gl_Position = gl_ProjectionMatrix * eye;\n"
    "}\n";
const char* const fragmentProgram =
    "#version 120\n"
    "uniform sampler2D texture0;\n"
    "void main() { gl_FragColor = gl_Color * texture2D(texture0, gl_TexCoord[0].st); }\n";

// Two shapes, "fixed" and "program", of one textured sphere seen slanting away (so that
// the texture is squeezed along one direction, where anisotropic filtering works).
std::string writeSphereScene(const std::string& folder) {
  writeTexture(folder + "/rings.png");
  writeText(folder + "/textured.vert", vertexProgram);
  writeText(folder + "/textured.frag", fragmentProgram);
  writeText(folder + "/sphere.vsc",
            "resolution 480\n"
            "camera 0 0.8 6.5\ninterest 0 0 0\nlightambient 0.35 0.35 0.35\nlightposition 2 4 8 1\n"
            "sphere ball resolution 32 rotate -90 0 0 end\n"
            "component fixed 1\n"
            "  object ball scale 1.6 1.6 1.6 rotate 0 30 0\n"
            "    shader texture texture rings.png transform scale 4 2 1 end\n"
            "end\n"
            "component program 1\n"
            "  object ball scale 1.6 1.6 1.6 rotate 0 30 0\n"
            "    shader glslshader 1\n"
            "      texture texture rings.png transform scale 4 2 1 end\n"
            "      vertexshader textured.vert\n      fragmentshader textured.frag\n"
            "    end\n"
            "end\n"
            "draw fixed\n");
  return folder + "/sphere.vsc";
}

struct shapeTimes {
  timing window, batchFrame, picture;
};

// Opens the file in a hidden application whose drawing area is multisampled or not, and
// times each named shape: frames in the drawing area and (without samples) pictures.
std::vector<timing> timeShapes(const std::string& file, const std::vector<std::string>& names, bool multisampled,
                               bool pictures, const std::string& picturePath) {
  std::vector<timing> times;
  Application application;
  quietly([&] { application.createHidden(multisampled); });
  scene& theScene = application.theScene;
  fs::path previous = fs::current_path();
  fs::current_path(fs::path(file).parent_path());
  quietly([&] { theScene.openFile(file.c_str()); });
  for (const std::string& name : names) {
    shape* s = findShape(name.c_str());
    if (!s) {
      std::printf("%s: no shape %s\n", file.c_str(), name.c_str());
      std::exit(1);
    }
    theScene.currentShape = s;
    quietly([&] {
      theScene.drawScene(true, "", true);  // textures and programs made, not counted
      if (pictures)
        times.push_back(medianOf([&] { theScene.renderPicture(picturePath.c_str()); }));
      else
        times.push_back(medianOf([&] { theScene.drawScene(true, "", false); }));
    });
  }
  quietly([&] { deleteAllShapes(); });
  fs::current_path(previous);
  return times;
}

// The renderer's name, from a context of its own.
std::string rendererName() {
  Application application;
  quietly([&] { application.createHidden(false); });
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "unknown renderer";
}

void printRow(const char* what, const timing& t) {
  std::printf("  %-44s %8.1f ms  (cpu %8.1f ms)\n", what, t.wall, t.cpu);
}

void measure(const std::string& sphereFile, const std::string& mixedFile, const std::string& picture) {
  // Window frames: multisampled drawing area. Batch: its hidden area has no samples of
  // its own; its pictures are drawn off screen with them.
  auto window = timeShapes(sphereFile, {"fixed", "program"}, true, false, picture);
  auto batch = timeShapes(sphereFile, {"fixed", "program"}, false, false, picture);
  auto batchPictures = timeShapes(sphereFile, {"fixed", "program"}, false, true, picture);
  auto mixedWindow = timeShapes(mixedFile, {"pair"}, true, false, picture);
  auto mixedBatch = timeShapes(mixedFile, {"pair"}, false, false, picture);
  auto mixedPicture = timeShapes(mixedFile, {"pair"}, false, true, picture);
  printRow("sphere, texture shader, window frame", window[0]);
  printRow("sphere, GLSL program, window frame", window[1]);
  printRow("sphere, texture shader, batch frame", batch[0]);
  printRow("sphere, GLSL program, batch frame", batch[1]);
  printRow("sphere, texture shader, batch picture", batchPictures[0]);
  printRow("sphere, GLSL program, batch picture", batchPictures[1]);
  printRow("mixedTextures.vsc, window frame", mixedWindow[0]);
  printRow("mixedTextures.vsc, batch frame (Draw took)", mixedBatch[0]);
  printRow("mixedTextures.vsc, batch picture", mixedPicture[0]);
  std::printf("  GLSL / texture shader: window %.2f, batch %.2f, picture %.2f (goal <= 1.5)\n",
              window[1].wall / window[0].wall, batch[1].wall / batch[0].wall,
              batchPictures[1].wall / batchPictures[0].wall);
  std::printf("  mixedTextures.vsc picture / Draw took: %.2f (goal <= 2)\n", mixedPicture[0].wall / mixedBatch[0].wall);
}

}  // namespace

int main(int argc, char** argv) {
  if (!platform::windowSystemAvailable()) {
    std::printf("no display (run under scripts/with-display.sh)\n");
    return 1;
  }
  if (argc > 1) frames = std::max(1, std::atoi(argv[1]));
  const int framesPerLevel = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  const std::string folder = "/tmp/bench_texturedFrame_" + std::to_string(getpid());
  fs::create_directories(folder);
  const std::string sphereFile = writeSphereScene(folder);
  const std::string mixedFile = std::string(SCENOLUX_SOURCE_DIR) + "/examples/glsl/mixedTextures.vsc";
  const std::string picture = folder + "/picture.png";

  std::printf("median of %d frames, milliseconds; %s\n", frames, rendererName().c_str());
  std::printf("anisotropy as the program chooses it:\n");
  measure(sphereFile, mixedFile, picture);
#ifdef HAVE_ANISOTROPY_SETTING
  frames = framesPerLevel;
  for (float level : {1.0f, 2.0f, 4.0f, 8.0f, 16.0f}) {
    textureAnisotropy::setChosen(level);
    std::printf("anisotropy %g:\n", static_cast<double>(level));
    measure(sphereFile, mixedFile, picture);
  }
  textureAnisotropy::setChosen(0);
#endif
  fs::remove_all(folder);
  return 0;
}
