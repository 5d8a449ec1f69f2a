#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "geometry/LinkedList.h"
#include "geometry/matrix.h"
#include "geometry/vector4.h"
#include "language/tokenReader.h"
#include "render/lightRecord.h"
#include "render/picking.h"
#include "render/sceneHost.h"
#include "render/sceneOutputPath.h"
#include "shaders/renderViewParams.h"

class OpenGLWin;
class shape;

// Everything a scene file sets outside the shapes: camera and view, lights, ambient
// light, background, picture size, the shape being shown and the stack of open files.
//
// The interpreter (nextScene) reads top-level commands up to the next "draw", which
// shows a shape and pauses; the next call reads on. Words that are not commands go to
// the shape factory. Settings, lights and shapes carry over from one scene of a file to
// the next; openFile starts again from the defaults.
class scene {
 public:
  static constexpr int maxReaders = 10;  // the scene file and nine nested includes
  static constexpr int maxLights = 8;

  scene();
  scene(const scene&) = delete;
  scene& operator=(const scene&) = delete;

  // Called once by the application when its windows exist.
  void attach(sceneHost* theApplication, OpenGLWin* theWindow);
  // Deletes the shapes of the previous file, resets the settings and reads the file up
  // to its first "draw". A file that cannot be opened is fatal.
  void openFile(const char* name);
  // Reads on to the next "draw" or the end of the file; does nothing once it has ended.
  void nextScene();
  void resetDefaults();

  // Drawing, done by the scene renderer. Without a glWindow nothing is drawn or saved.
  void drawFrame(bool swap, const char* fileName);
  void drawScene(bool swap, const char* fileName, bool fit);
  // False when no picture could be drawn (no window, or no pBuffer of the picture's size).
  bool renderToFile(const char* fileName);
  // Draws the shown shape off screen at the picture's full size (whatever the window's)
  // and writes it through image::write: 1 when written, 0 when the picture can't be
  // drawn here (the reason is on standard error) or the name's extension is unknown.
  int renderPicture(const char* fileName);
  void renderView(const renderViewParams& params);
  void renderDepthMap(int slot, int width, int height);
  void loadShaderFunctions();
  // "savez": writes the depth buffer of the last off-screen drawing as a grey picture in
  // the format the name's extension asks for (the OpenGL window's saveDepthImage).
  void saveDepthImage(const char* fileName);

  // Mouse camera control: a step of dx, dy drawing-area widths (dy > 0 is downward).
  // orbitCamera turns the camera about the interest point at its distance, slideCamera
  // moves camera and interest point across the view, dollyCamera moves the camera along
  // the line to the interest point (dy unused), moveShape moves a shape's translation
  // parallel to the z = 0 plane and leaves the camera.
  void orbitCamera(float dx, float dy);
  void slideCamera(float dx, float dy);
  void dollyCamera(float dx, float dy);
  void moveShape(shape* moved, float dx, float dy);

  // The shapes under the drawing-area pixel (x, y) (y downward): the current shape drawn
  // once more in selection mode through a one-pixel pick region. One list per hit, in
  // the order OpenGL recorded them, each holding the innermost shape first and the drawn
  // shape last, with each hit's nearest depth. Empty without a window or a shape, or
  // while resizing.
  pickHits pick(int x, int y);

  tokenReader readers[maxReaders];
  int depth = -1;  // reader in use; -1 when no file is being read
  char sceneFileName[tokenReader::maxFileName + 1] = {};
  shape* currentShape = nullptr;

  vector4 camera;
  vector4 interest;
  vector4 up;
  float viewPoint[3] = {0, 0, 0};
  bool viewGiven = false;  // cleared by the renderer once it has used viewPoint
  float eyeDistance = 0;
  float viewport[4] = {0, 0, 0, 0};  // kept, never used
  float window[4] = {-1, -1, 1, 1};  // left, bottom, right, top
  bool windowGiven = false;
  float fov = 20;  // degrees
  bool fovGiven = false;
  float aspect = 1;  // width / height
  float nearDistance = 5;
  float farDistance = 1000000;
  std::int32_t resolution = 400;

  lightRecord lights[maxLights];
  int lightCount = 0;
  float ambient[4] = {0.5f, 0.5f, 0.5f, 1};
  float background[4] = {0, 0, 0, 1};

  bool resizing = false;
  // Every drawn frame prints "Draw took" with its seconds; a batch recording, which shows
  // its progress in one line instead, turns that off.
  bool reportDrawTime = true;
  matrix viewMatrix;
  matrix inverseViewMatrix;
  matrix projectionViewMatrix;
  std::optional<std::string> vertexFunctions;
  std::optional<std::string> fragmentFunctions;

  OpenGLWin* glWindow = nullptr;
  sceneHost* application = nullptr;  // the program showing the scene (the Application)

  // Where "save" and "savez" may write: the scene file's folder and below (set by
  // openFile), and the folders the program adds.
  sceneOutputPath outputPath;
  // Pictures and depth maps the file asked for that were not made (each has had its
  // warning); batch mode ends with status 1 when there are any. Reset by openFile.
  int picturesNotMade = 0;

  // Opens a reader on a scene or include file. Only regular files are taken: reading a
  // device or a pipe could block or never end.
  static bool openReader(tokenReader& reader, const char* name);
};
