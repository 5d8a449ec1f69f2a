// GLSL programs in batch runs of the real program: a program that does not compile or
// link, or a source given for the wrong stage, fails the run (status 1) with its pictures
// still written and its report naming the file and the stage; a block's "uniform time"
// does not freeze the animation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imagefile/image.h"
#include "programRun.h"
#include "render/PictureTesting.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using apptest::runProgram;

namespace {

// Writes only gl_Position, through the fixed-function transform, and no varying. A fragment shader
// that reads a varying therefore compiles by itself but cannot link with this one.
const char* passVert = "#version 120\nvoid main() { gl_Position = ftransform(); }\n";
// gl_FragColor exists only in the fragment stage, and ftransform only in the vertex stage. The
// "wrongstage" and "swapped" rows rely on this: either source fails to compile when given for the
// other stage.
const char* redFrag = "#version 120\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";

// The block's text goes inside the ball's shader statement. The scene has one draw, so a run
// yields one picture, numbered 001, as the tests expect.
std::string sceneWith(const std::string& glslBlock) {
  return "resolution 32\nsphere ball resolution 8 color 1 1 1\n  shader glslshader 0 " + glslBlock +
         " end\nend\ndraw ball\n";
}

TEST(GlslBatch, AProgramThatDoesNotBuildFailsTheRunAndItsPictureIsStillWritten) {
  struct row {
    const char* name;
    const char* block;
    std::vector<std::string> logged;  // in this order
    int status;
  } rows[] = {
      {"good", "vertexshader pass.vert fragmentshader red.frag", {"1 picture written\n"}, 0},
      {"syntax",
       "vertexshader pass.vert fragmentshader bad.frag",
       {"Shader file bad.frag did not compile as the fragment shader:\n", "error",
        "1 picture written\n1 GLSL program did not compile or link\n"},
       1},
      {"unlinked",
       "vertexshader pass.vert fragmentshader unwritten.frag",
       {"The program of pass.vert and unwritten.frag did not link:\n", "1 GLSL program did not compile or link\n"},
       1},
      // The crash of a driver that links a shader which did not compile: never asked for.
      {"wrongstage",
       "vertexshader red.frag",
       {"Shader file red.frag did not compile as the vertex shader:\n",
        "It compiles as a fragment shader: is it given for the wrong one?\n",
        "The program of red.frag is not linked: its vertex shader did not compile\n",
        "1 GLSL program did not compile or link\n"},
       1},
      {"swapped",
       "vertexshader red.frag fragmentshader pass.vert",
       {"Shader file red.frag did not compile as the vertex shader:\n",
        "Shader file pass.vert did not compile as the fragment shader:\n", "1 GLSL program did not compile or link\n"},
       1},
  };
  // Each row gets its own directory, so a picture found at the end cannot be left over from an
  // earlier row.
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    testsupport::TempDir dir;
    dir.write("pass.vert", passVert);
    dir.write("red.frag", redFrag);
    // The missing semicolon after vec4(1.0) is the syntax error, so this source fails in its own
    // stage, before any link.
    dir.write("bad.frag", "#version 120\nvoid main() { gl_FragColor = vec4(1.0) }\n");
    // Valid by itself, but it reads v, which pass.vert never declares or writes, so the failure
    // comes at the link.
    dir.write("unwritten.frag", "#version 120\nvarying vec3 v;\nvoid main() { gl_FragColor = vec4(v, 1.0); }\n");
    dir.write(std::string(r.name) + ".vsc", sceneWith(r.block));
    apptest::programRun run =
        runProgram({"--render", dir.file(std::string(r.name) + ".vsc"), "--output", "out"}, dir.path());
    EXPECT_EQ(run.status, r.status) << run.log;
    // Each search starts where the previous part was found, which is how the order is checked. Two
    // equal parts in a row would both match the same place.
    std::size_t at = 0;
    for (const std::string& part : r.logged) {
      at = run.log.find(part, at);
      EXPECT_NE(at, std::string::npos) << part << "\n---\n" << run.log;
      if (at == std::string::npos) break;
    }
    // Checked for the failing rows too: status 1 must not cost the picture. The row's name is the
    // scene file's stem and so begins the picture's name.
    EXPECT_TRUE(fs::exists(dir.file(std::string("out/") + r.name + "-001.png"))) << run.log;
  }
}

TEST(GlslBatch, AUniformTimeOfTheBlockDoesNotFreezeTheAnimation) {
  testsupport::TempDir dir;
  dir.write("pass.vert", passVert);
  // The time is the red channel itself, so a pixel shows which value reached the shader: 0.5 gives
  // about 0.5 * 255 = 127.5, hence 128 within 3 below.
  dir.write("time.frag",
            "#version 120\nuniform float time;\nvoid main() { gl_FragColor = vec4(time, 0.0, 0.0, 1.0); }\n");
  dir.write("timed.vsc",
            "resolution 32\nambient 1 1 1\nsphere ball resolution 8 color 1 1 1\n"
            "  shader glslshader 0 vertexshader pass.vert fragmentshader time.frag\n"
            "    uniform time 0\n  end\nend\ndraw ball\n");
  apptest::programRun run =
      runProgram({"--render", dir.file("timed.vsc"), "--output", "out", "--time", "0", "--time", "0.5"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("Warning:\tUniform time is set to the animation time every frame: the value given here is "
                         "not used\n    File: \t" +
                         dir.file("timed.vsc") + "\n    Line: \t4\n"),
            std::string::npos)
      << run.log;
  image early, late;
  ASSERT_EQ(early.read(dir.file("out/timed-001-t0.000.png").c_str()), 1) << run.log;
  ASSERT_EQ(late.read(dir.file("out/timed-001-t0.500.png").c_str()), 1) << run.log;
  // The middle of the ball: black at 0, half red at 0.5.
  rendertest::rgb atStart = rendertest::colourAt(early, 16, 16), atHalf = rendertest::colourAt(late, 16, 16);
  EXPECT_LE(atStart.red, 2);
  EXPECT_NEAR(atHalf.red, 128, 3);
  // More than 100 of the 32 * 32 = 1024 pixels must differ, so the change covers an area of the
  // ball and not just its middle.
  EXPECT_GT(rendertest::pixelsOff(late, early), 100);
}

}  // namespace
