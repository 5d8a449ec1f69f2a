/*
 * Feeds short scene texts to a real scene object and checks the fields it sets, the errors it ends
 * with and the reports it prints. Each test writes files into a temporary folder and calls open(),
 * which reads main.vsc up to the first "draw" or to the end; next() then carries on from that
 * pause. Both return the error message, or an empty string, and leave what was printed in output.
 * Fatal errors therefore show in the return value, while warnings show only in output and reading
 * goes on. The shape registry and the current directory are shared by the whole process, so the
 * fixture puts both back after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "render/scene.h"
#include "shaders/shader.h"
#include "shaders/textureAnisotropy.h"
#include "shapes/shape.h"
#include "shapes/shapeRegistry.h"
#include "support/ErrorCapture.h"
#include "support/TestSupport.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::errorOf;

// The search resumes one character after the start of each match, not after its end, so
// overlapping matches count too: "aa" occurs twice in "aaa". The part must not be empty, since an
// empty string matches at every position.
int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Scene files are read in a temporary directory that is the current one, since names in
// scene files (include files among them) are lower-cased and taken as given.
class SceneInterpreter : public ::testing::Test {
 protected:
  // The old directory has to be remembered before the change, or TearDown would have nothing to go
  // back to.
  void SetUp() override {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
  }
  // Shapes are reached through free functions and not through theScene, so they would outlive the
  // fixture and be found by the next test. The directory is restored here because dir is destroyed
  // only after TearDown, when the process should no longer stand inside it.
  void TearDown() override {
    deleteAllShapes();
    std::filesystem::current_path(previous);
  }

  // Names are relative to the temporary folder, whatever the current directory is at the time. A
  // second write to the same name replaces the text, which the tests use to vary one file.
  void write(const std::string& name, const std::string& text) { dir.write(name, text); }

  // Opens main.vsc holding text; returns the message of the error it ended with, or "".
  std::string open(const std::string& text) {
    // The file is rewritten on each call, so one test can open many texts in turn on the same
    // scene. That works only because openFile starts again from the defaults.
    write("main.vsc", text);
    return errorOf([&] { theScene.openFile("main.vsc"); }, &output);
  }
  // Continues after the "draw" at which the last open() or next() paused. Output is replaced and
  // not added to, so after this call it holds only what this step printed.
  std::string next() {
    return errorOf([&] { theScene.nextScene(); }, &output);
  }

  // Declared before theScene, so it is constructed first and destroyed last: the folder exists for
  // as long as the scene does.
  testsupport::TempDir dir;
  std::filesystem::path previous;
  scene theScene;
  std::string output;
};

// The w value is checked as well because it tells the two kinds of vector apart: the camera and
// the interest point carry 1, the up vector carries 0.
void expectPoint(const vector4& v, float x, float y, float z, float w) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
  EXPECT_FLOAT_EQ(v.w, w);
}

// A text without "draw" never pauses, so a single open() reaches the end and prints the "Last
// Frame" line. Every value checked afterwards is a default.
TEST_F(SceneInterpreter, AFileWithoutDrawReadsToItsEndWithDefaults) {
  EXPECT_EQ(open("// nothing but a comment\n"), "");
  EXPECT_EQ(output, "Last Frame of File main.vsc\n");
  // Depth is the index of the file being read: 0 for main.vsc, 1 for a file it includes, and -1
  // once none is open.
  EXPECT_EQ(theScene.depth, -1);
  EXPECT_EQ(theScene.currentShape, nullptr);
  expectPoint(theScene.camera, 0, 0, 5, 1);
  expectPoint(theScene.interest, 0, 0, 0, 1);
  expectPoint(theScene.up, 0, 1, 0, 0);
  EXPECT_FLOAT_EQ(theScene.window[0], -1);
  EXPECT_FLOAT_EQ(theScene.window[3], 1);
  EXPECT_FLOAT_EQ(theScene.fov, 20);
  EXPECT_FLOAT_EQ(theScene.aspect, 1);
  EXPECT_FLOAT_EQ(theScene.nearDistance, 5);
  EXPECT_FLOAT_EQ(theScene.farDistance, 1000000);
  EXPECT_EQ(theScene.resolution, 400);
  EXPECT_EQ(theScene.lightCount, 0);
  EXPECT_FLOAT_EQ(theScene.ambient[0], 0.5f);
  EXPECT_FLOAT_EQ(theScene.background[3], 1);
  EXPECT_FALSE(theScene.viewGiven || theScene.windowGiven || theScene.fovGiven);
  // Reading on after the end does nothing at all.
  EXPECT_EQ(next(), "");
  // The "Last Frame" line belongs to the step that reaches the end; a further step must not print
  // it again.
  EXPECT_EQ(output, "");
}

// Each entry pairs a text with a check on the fields it should have set. As the scene is the same
// throughout, the checks also rely on each open() dropping what the entry before it set.
TEST_F(SceneInterpreter, CommandsSetTheScene) {
  struct commandCase {
    const char* text;
    std::function<void(const scene&)> check;
  };
  // The spellings differ on purpose: capitals, short forms such as "res" and long forms such as
  // "resolution" must all work. "res 640 480" keeps the first number but has to consume the
  // second, which would otherwise be read as an unknown command. "300.7" is cut to 300, not
  // rounded.
  const commandCase cases[] = {
      {"Camera 0 0 10", [](const scene& s) { expectPoint(s.camera, 0, 0, 10, 1); }},
      {"interestpoint 1 2 3", [](const scene& s) { expectPoint(s.interest, 1, 2, 3, 1); }},
      {"upvector 0 0 1", [](const scene& s) { expectPoint(s.up, 0, 0, 1, 0); }},
      {"eyedistance 3", [](const scene& s) { EXPECT_FLOAT_EQ(s.eyeDistance, 3); }},
      {"view 0 0 2",
       [](const scene& s) {
         EXPECT_TRUE(s.viewGiven);
         EXPECT_FLOAT_EQ(s.viewPoint[2], 2);
       }},
      {"port 1 2 3 4", [](const scene& s) { EXPECT_FLOAT_EQ(s.viewport[3], 4); }},
      {"aspectratio 2", [](const scene& s) { EXPECT_FLOAT_EQ(s.aspect, 2); }},
      {"near 2 far 50",
       [](const scene& s) {
         EXPECT_FLOAT_EQ(s.nearDistance, 2);
         EXPECT_FLOAT_EQ(s.farDistance, 50);
       }},
      {"window -2 -1 2 1",
       [](const scene& s) {
         EXPECT_TRUE(s.windowGiven);
         EXPECT_FLOAT_EQ(s.window[0], -2);
         EXPECT_FLOAT_EQ(s.window[3], 1);
       }},
      {"fov 45",
       [](const scene& s) {
         EXPECT_TRUE(s.fovGiven);
         EXPECT_FLOAT_EQ(s.fov, 45);
       }},
      {"res 640 480", [](const scene& s) { EXPECT_EQ(s.resolution, 640); }},
      {"resolution 300.7", [](const scene& s) { EXPECT_EQ(s.resolution, 300); }},
      {"animationlength 5 framespersecond 24", [](const scene&) {}},
      {"lightambient 0.1 0.2 0.3",
       [](const scene& s) {
         EXPECT_FLOAT_EQ(s.ambient[2], 0.3f);
         // Three numbers are enough for a colour; the fourth component is then 1. The next entry
         // gives all four.
         EXPECT_FLOAT_EQ(s.ambient[3], 1);
       }},
      {"ambient 0.1 0.2 0.3 0.4", [](const scene& s) { EXPECT_FLOAT_EQ(s.ambient[3], 0.4f); }},
      {"backgroundcolor 1 0.5 0.25",
       [](const scene& s) {
         EXPECT_FLOAT_EQ(s.background[1], 0.5f);
         EXPECT_FLOAT_EQ(s.background[3], 1);
       }},
      {"lightcolor 1 0 0 0.5 lightattenuation 1 spotdir 0 -1 0 spotcutoff 30 spotexponent 2 lightposition 1 2 3",
       [](const scene& s) {
         const lightRecord& l = s.lights[0];
         // The position comes last in the text because it is what completes a light: the values
         // before it go to light 0, and the count then moves to 1.
         EXPECT_EQ(s.lightCount, 1);
         EXPECT_FLOAT_EQ(l.color[0], 1);
         EXPECT_FLOAT_EQ(l.color[1], 0);
         EXPECT_FLOAT_EQ(l.color[3], 0.5f);
         EXPECT_FLOAT_EQ(l.attenuation[0], 1);
         // Attenuation takes one to three numbers, and those left out are 0. Here only the first
         // is given.
         EXPECT_FLOAT_EQ(l.attenuation[1], 0);
         EXPECT_FLOAT_EQ(l.attenuation[2], 0);
         EXPECT_FLOAT_EQ(l.spotDirection[1], -1);
         EXPECT_FLOAT_EQ(l.spotCutoff, 30);
         EXPECT_FLOAT_EQ(l.spotExponent, 2);
         EXPECT_FLOAT_EQ(l.position[2], 3);
         // A position of three numbers gets w = 1, while the entry below passes an explicit 0 as
         // the fourth, which in OpenGL makes a directional light.
         EXPECT_FLOAT_EQ(l.position[3], 1);
         // The next light starts from the defaults.
         EXPECT_FLOAT_EQ(s.lights[1].color[1], 1);
         EXPECT_FLOAT_EQ(s.lights[1].spotCutoff, 180);
       }},
      {"lightatten 1 0.5 lightp 0 0 1 0",
       [](const scene& s) {
         EXPECT_FLOAT_EQ(s.lights[0].attenuation[1], 0.5f);
         EXPECT_FLOAT_EQ(s.lights[0].attenuation[2], 0);
         EXPECT_FLOAT_EQ(s.lights[0].position[3], 0);
       }},
  };
  for (const commandCase& c : cases) {
    EXPECT_EQ(open(c.text), "") << c.text;
    EXPECT_THAT(output, HasSubstr("Last Frame of File")) << c.text;
    c.check(theScene);
  }
}

// Each text stops short of the numbers its command needs, either at the end of the file, at a
// word, or at a number of the wrong kind. The messages are compared whole, including the newline
// that two of them end with.
TEST_F(SceneInterpreter, MissingNumbersAreFatal) {
  // In the first entry the line break does not end the command: the reader goes on to the next
  // line for the third number, finds "int" there and gives up. The three colour commands share one
  // message.
  const std::pair<const char*, const char*> cases[] = {
      {"cam 1 2\nint 0 0 0", "Incomplete Camera Data"},
      {"interest 1", "Incomplete Interest Point Data"},
      {"up 0 1", "Incomplete Up Vector Data"},
      {"eye", "Incomplete Eye Data"},
      {"view 1 2 x", "Incomplete View Reference Point Data"},
      {"port 1 2 3", "Incomplete Viewport Data"},
      {"aspect x", "Incomplete Aspect Ratio Data"},
      {"near", "Incomplete Z-Near Data"},
      {"far", "Incomplete Z-Far Data"},
      {"win 1 2 3", "Incomplete Window Data"},
      {"fov", "Incomplete Field of View Data"},
      {"res big", "Incomplete Resolution Data"},
      {"animationlength", "Missing animation length following animationLength command\n"},
      {"framespersecond many", "Missing frame rate following framesPerSecond command\n"},
      {"lightp 1 2", "Incomplete Light Position Data"},
      {"lightcolor 1 2", "Incomplete Light Color Data"},
      {"lightatten", "Incomplete Light Attenuation Data"},
      {"spotdir 1", "Incomplete Spot Light Direction Data"},
      {"spotcut", "Incomplete Spot Light Cutoff Data"},
      {"spotexp", "Incomplete Spot Light Exponent Data"},
      {"lightambient 1 1", "Incomplete Ambient Light Data"},
      {"amb 1", "Incomplete Ambient Light Data"},
      {"backgroundcolor 1 1", "Incomplete Ambient Light Data"},
      {"anisotropy", "Incomplete Anisotropy Data"},
      {"anisotropy high", "Incomplete Anisotropy Data"},
      {"sphere ball end renderdepthmap ball",
       "RenderDepthMap command must be followed by a positive integer "
       "identifying the pBuffer to use"},
      {"sphere ball end renderdepthmap ball -1 64 64",
       "RenderDepthMap command must be followed by a positive "
       "integer identifying the pBuffer to use"},
      {"sphere ball end renderdepthmap ball 0 64",
       "RenderDepthMap command must be followed by a width and height "
       "for the map."},
      // Fractions are not taken for the whole numbers they begin with.
      {"sphere ball end renderdepthmap ball 1.5 256 256",
       "RenderDepthMap command must be followed by a positive integer identifying the pBuffer to use"},
      {"sphere ball end renderdepthmap ball 1 256.7 256",
       "The width and height of RenderDepthMap must be whole numbers of pixels"},
      {"sphere ball end renderdepthmap ball 1 256 0.5",
       "The width and height of RenderDepthMap must be whole numbers of pixels"},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(open(text), message) << text;
}

// Some commands match on their first letters and some only as a whole word. The order of the
// checks below shows both sides, and a change to the matching of one command can change which
// command takes a longer word.
TEST_F(SceneInterpreter, WholeWordsAndPrefixes) {
  // "viewport" is "view": three numbers, and the fourth is read as a command.
  EXPECT_EQ(open("viewport 0 0 1 1"), "Unknown command: 1");
  // "viewport 0 0 1 1" takes 0 0 1 as the view point before the last 1 fails, so the fields are
  // set even though the open ended in an error.
  EXPECT_TRUE(theScene.viewGiven);
  EXPECT_FLOAT_EQ(theScene.viewPoint[2], 1);
  // Whole-word commands do not take longer words.
  EXPECT_EQ(open("lightambientx 1 1 1"), "Unknown command: lightambientx");
  EXPECT_EQ(open("backgroundcolour 1 1 1"), "Unknown command: backgroundcolour");
  EXPECT_EQ(open("sphere s end saveas s out.bmp"), "Unknown command: saveas");
  EXPECT_EQ(open("bogus 1 2"), "Unknown command: bogus");
  // "include" is "incl".
  write("other.vsc", "cam 1 1 1");
  EXPECT_EQ(open("include other.vsc"), "");
  expectPoint(theScene.camera, 1, 1, 1, 1);
}

TEST_F(SceneInterpreter, UnknownCommandReportNamesTheWordAndLine) {
  // Lines are counted from 0 and empty lines count, so the third line is reported as 2. The error
  // gives the word in lower case, but the report shows the line as it was typed, indentation
  // included.
  EXPECT_EQ(open("cam 1 2 3\n\n  Bogus 1\n"), "Unknown command: bogus");
  EXPECT_THAT(output, HasSubstr("    File: \tmain.vsc\n    Line: \t2\n      Bogus 1\n"));
}

// Each word here is the last of its line: the report shows that line, caret under it.
TEST_F(SceneInterpreter, ReportsShowTheLineOfAWordThatEndedItsLine) {
  // By the time such an error is noticed the reader may already be past the end of the line, so
  // the report must go by where the word stood. In "draw bal" the name starts at column 5, and
  // with the 4 spaces before the line the caret has 9 spaces in front of it. The second entry has
  // no final newline.
  const std::pair<const char*, const char*> cases[] = {
      {"cam 1 2 3\ndraw bal\n", "Line: \t1\n    draw bal\n         ^\n"},
      {"cam 1 2 3\ndraw bal", "Line: \t1\n    draw bal\n         ^\n"},
      {"framespersecond 0\ncam 1 2 3\n", "Line: \t0\n    framespersecond 0\n                    ^\n"},
      {"cam 1 2 3 bogus\n\ncam 1 2 3\n", "Line: \t0\n    cam 1 2 3 bogus\n              ^\n"},
  };
  for (const auto& [text, block] : cases) {
    EXPECT_NE(open(text), "") << text;
    EXPECT_THAT(output, HasSubstr(block)) << text;
  }
}

// A negative count would read nothing and pass without a word; each is refused with the
// caret under the number.
TEST_F(SceneInterpreter, NegativeCountsAreRefusedAtTheNumber) {
  // Three valid vertices, so that in the mesh entries using them only the face or vertex count
  // after them can be at fault.
  const std::string tri = "vert coord 0 0 0 vert coord 1 0 0 vert coord 0 1 0 endvertices ";
  struct Case {
    std::string text;
    const char* message;
    std::string line;    // the line the report shows
    const char* number;  // the caret stands under it
  };
  // The component entry puts its count on a line of its own, which shows that the report follows
  // the number and not the command. Anisotropy has a higher limit than the others: 0.5 is refused
  // too, because the lowest level is 1.
  const Case cases[] = {
      {"res -5\n", "Resolution -5 cannot be negative", "res -5", "-5"},
      {"anisotropy 0.5\n", "Anisotropy level must be at least 1, not 0.5", "anisotropy 0.5", "0.5"},
      {"anisotropy -2\n", "Anisotropy level must be at least 1, not -2", "anisotropy -2", "-2"},
      {"component c\n  -3\nend\n", "Component count -3 of c cannot be negative", "  -3", "-3"},
      {"mesh m -7 end\n", "Face count -7 of mesh m cannot be negative", "mesh m -7 end", "-7"},
      {"mesh m 1 face -5 end\n", "Vertex count -5 of a face cannot be negative", "mesh m 1 face -5 end", "-5"},
      {"mesh m vertices -2 vert coord 0 0 0\n", "Vertex count -2 cannot be negative",
       "mesh m vertices -2 vert coord 0 0 0", "-2"},
      {"mesh m vertices 3 " + tri + "faces -1 face 3 index 0 1 2 endfaces end",
       "Face count -1 of mesh m cannot be negative",
       "mesh m vertices 3 " + tri + "faces -1 face 3 index 0 1 2 endfaces end", "-1"},
      {"mesh m vertices 3 " + tri + "faces 1 face -3 index 0 1 2 endfaces end",
       "Vertex count -3 of a face cannot be negative",
       "mesh m vertices 3 " + tri + "faces 1 face -3 index 0 1 2 endfaces end", "-3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(open(c.text), c.message) << c.text;
    // The report indents the line by 4 spaces, and the caret is moved right by the position of the
    // number in it. For "res -5" the number is at 4, giving 8 spaces. find() takes the first
    // match, so the number must not appear earlier in the line.
    std::string caret = "\n    " + c.line + "\n    " + std::string(c.line.find(c.number), ' ') + "^\n";
    EXPECT_THAT(output, HasSubstr(caret)) << c.text;
  }
  // Zero is a count like any other.
  EXPECT_EQ(open("res 0\nmesh m 0 end component c 0 end\n"), "");
}

// "anisotropy" holds for the rest of the file, a later one replacing it, and is
// forgotten when another file is opened.
TEST_F(SceneInterpreter, AnisotropyHoldsUntilTheNextFile) {
  // Reading pauses at the first "draw", so the level is still 8 there and the later "anisotropy 1"
  // has not been seen. next() reads it and pauses at the second "draw" with level 1. A file that
  // does not give the command leaves the level at 0.
  EXPECT_EQ(open("anisotropy 8\nsphere ball end\ndraw ball\nanisotropy 1\ndraw ball\n"), "");
  EXPECT_EQ(textureAnisotropy::sceneLevel(), 8);
  EXPECT_EQ(next(), "");
  EXPECT_EQ(textureAnisotropy::sceneLevel(), 1);
  EXPECT_EQ(open("sphere ball end\ndraw ball\n"), "");
  EXPECT_EQ(textureAnisotropy::sceneLevel(), 0);
  // A prefix of the word is not the command: it goes to the shape factory.
  EXPECT_EQ(open("anisotrop 4\n"), "Unknown command: anisotrop");
}

// Names a scene file gives for its pictures that lead out of its folder, or that could
// not be written as given, are refused with a warning at the name; reading goes on.
TEST_F(SceneInterpreter, PictureNamesThatCantOrMustNotBeWrittenAreRefusedAtTheName) {
  // The scene file lives in scenes/; the temporary folder around it is outside.
  write("victim.txt", "keep me");
  std::filesystem::create_directories(dir.file("scenes/sub"));
  std::filesystem::current_path(dir.file("scenes"));
  // A link that lies inside the scene folder but leads to a file outside it. The directory link
  // "up" does the same for a path, so a check of the written name alone would let both through.
  std::filesystem::create_symlink("../victim.txt", "link.bmp");
  std::filesystem::create_directory_symlink("..", "up");
  // Hides the fixture's open(): main.vsc must go into scenes/, which is now the current directory,
  // while write() still counts from the temporary folder above it.
  auto open = [&](const std::string& text) {
    write("scenes/main.vsc", text);
    return errorOf([&] { theScene.openFile("main.vsc"); }, &output);
  };
  // 1104 bytes, over the limit of 1023. The warning quotes only the first 60 characters of it.
  const std::string longName = std::string(1100, 'n') + ".bmp";
  struct Case {
    std::string name;
    std::string warning;
  };
  const std::string outside = "scene files write only inside their own folder and the folders below it";
  // The entry with the NUL byte is built with its length, 7 + 1 + 4 = 12, since without it the
  // string would end at the NUL and become the valid name "pic.bmp". The warning shows the name
  // only up to that byte.
  const Case cases[] = {
      {"sub/../../x.bmp", "Won't write 'sub/../../x.bmp': " + outside},
      {"up/x.bmp", "Won't write 'up/x.bmp': " + outside},
      {"link.bmp", "Won't write 'link.bmp': it is a symbolic link, and scene files don't write through links"},
      {"noext", "File name 'noext' has no picture extension (.bmp, .tga, .png, .jpg or .jpeg); nothing saved"},
      {"pic.gif", "File name 'pic.gif' has no picture extension (.bmp, .tga, .png, .jpg or .jpeg); nothing saved"},
      {"Sub/Pic.GIF",
       "File name 'Sub/Pic.GIF' has no picture extension (.bmp, .tga, .png, .jpg or .jpeg); nothing saved"},
      {std::string("pic.bmp\0.txt", 12), "File name 'pic.bmp' holds a NUL byte; nothing saved"},
      {longName, "File name '" + std::string(60, 'n') + "...' is longer than 1023 bytes and was cut; nothing saved"},
  };
  for (const char* command : {"save", "savez"}) {
    for (const Case& c : cases) {
      std::string text = std::string("sphere s end\n") + command + " s " + c.name + "\ncam 1 2 3\n";
      // A refused name is a warning and not an error, so the returned message is empty and the
      // camera command after it must still take effect.
      EXPECT_EQ(open(text), "") << c.name;
      EXPECT_THAT(output, HasSubstr("Warning:\t" + c.warning + "\n")) << c.name;
      // The count is 1 on every turn and does not grow, so openFile must set it back to 0.
      EXPECT_EQ(theScene.picturesNotMade, 1) << c.name;
      expectPoint(theScene.camera, 1, 2, 3, 1);  // reading went on
    }
  }
  // Checked after all the names and both commands have run: nothing was written through link.bmp.
  EXPECT_EQ(testsupport::readFile(dir.file("victim.txt")), "keep me");
  // The caret stands under the name.
  open("sphere s end\nsave s  noext\n");
  // The caret must pass over both spaces: the name starts at column 8 of the line, and 4 more for
  // the indentation make 12.
  EXPECT_THAT(output, HasSubstr("    save s  noext\n            ^\n"));
  // Inside the folder and below it, without a window to draw in: nothing to warn about.
  for (const char* name : {"in.bmp", "sub/in.png", "sub/../in.tga", "sub/in.jpg"}) {
    // "sub/../in.tga" goes up a level but still ends inside the folder, so what counts is where
    // the path leads and not whether it contains "..".
    EXPECT_EQ(open(std::string("sphere s end\nsave s ") + name + "\n"), "") << name;
    EXPECT_THAT(output, Not(HasSubstr("Warning"))) << name;
  }
}

TEST_F(SceneInterpreter, DepthMapsOutsideTheTableOrOfNoSizeAreRefusedAtTheNumber) {
  // 100 is the first number past the end of the table. Width and height must each be at least 1;
  // one bad value is enough to refuse the map, and the warning repeats both as given.
  const std::pair<const char*, std::string> cases[] = {
      {"renderdepthmap s 100 8 8", "There is no pBuffer 100 (they are 0 to 99); no depth map drawn"},
      {"renderdepthmap s 1 0 8", "A depth map of 0 x 8 pixels can't be drawn; no depth map drawn"},
      {"renderdepthmap s 1 8 -2", "A depth map of 8 x -2 pixels can't be drawn; no depth map drawn"},
  };
  for (const auto& [command, warning] : cases) {
    EXPECT_EQ(open(std::string("sphere s end\n") + command + "\n"), "") << command;
    EXPECT_THAT(output, HasSubstr("Warning:\t" + warning + "\n")) << command;
    // A depth map that is refused is counted together with the pictures that were refused.
    EXPECT_EQ(theScene.picturesNotMade, 1) << command;
  }
  open("sphere s end\nrenderdepthmap s 100 8 8\n");
  EXPECT_THAT(output, HasSubstr("    renderdepthmap s 100 8 8\n                     ^\n"));
  // A fraction is an error at the number; 25e1 is the whole number 250.
  open("sphere s end\nrenderdepthmap s 1 256.7 8\n");
  EXPECT_THAT(output, HasSubstr("    renderdepthmap s 1 256.7 8\n                       ^\n"));
  EXPECT_EQ(open("sphere s end\nrenderdepthmap s 100 8 25e1\n"), "");
  EXPECT_THAT(output, HasSubstr("There is no pBuffer 100"));
}

TEST_F(SceneInterpreter, LightCountingAndTheWarningAtLightSeven) {
  std::string eight;
  // One light to a line, with its own number as the x position, so that the checks can tell which
  // light ended up in which slot.
  for (int i = 0; i < 8; ++i) eight += "lightp " + std::to_string(i) + " 0 0\n";
  EXPECT_EQ(open(eight), "");
  EXPECT_EQ(theScene.lightCount, 8);
  // The warning comes when light 7 is completed, before any data is lost, so a file with exactly
  // eight lights gets it once.
  EXPECT_EQ(occurrences(output, "Only 8 lights supported (0-7), the next light's data will overwrite light #7\n"), 1);
  EXPECT_THAT(output, HasSubstr("Warning:\tOnly 8 lights"));
  EXPECT_THAT(output, HasSubstr("    Line: \t7\n    lightp 7 0 0\n    ^\n"));
  EXPECT_FLOAT_EQ(theScene.lights[7].position[0], 7);

  // The ninth light goes into slot 7 again. The count stays at 8, and the warning appears twice:
  // for the eighth light and for the ninth.
  EXPECT_EQ(open(eight + "lightc 1 0 0 lightp 9 9 9\n"), "");
  EXPECT_EQ(theScene.lightCount, 8);
  EXPECT_EQ(occurrences(output, "Only 8 lights supported"), 2);
  EXPECT_FLOAT_EQ(theScene.lights[7].position[0], 9);
  // The colour was given before the position, so this shows that the data of a ninth light is
  // already directed to slot 7 and not past the end of the array.
  EXPECT_FLOAT_EQ(theScene.lights[7].color[1], 0);
  EXPECT_FLOAT_EQ(theScene.lights[6].position[0], 6);
}

// The first scene completes lights 0 and 1. After the "draw", the next "lightp" starts over at
// slot 0 and replaces only what it gives.
TEST_F(SceneInterpreter, LightsOfALaterSceneStartAgainAtLightZero) {
  EXPECT_EQ(open("sphere s end\n"
                 "lightc 1 0 0 lightp 1 1 1 lightp 2 2 2 draw s\n"
                 "lightp 3 3 3 draw s\n"),
            "");
  EXPECT_EQ(theScene.lightCount, 2);
  EXPECT_EQ(next(), "");
  // The count does not fall back to 1 though the second scene gives a single light: light 1 of the
  // first scene stays on.
  EXPECT_EQ(theScene.lightCount, 2);
  EXPECT_FLOAT_EQ(theScene.lights[0].position[0], 3);
  EXPECT_FLOAT_EQ(theScene.lights[0].color[1], 0);  // given for light 0 in the first scene
  EXPECT_FLOAT_EQ(theScene.lights[1].position[0], 2);
}

TEST_F(SceneInterpreter, DrawPausesOnlyForTheExactWord) {
  EXPECT_EQ(open("sphere ball end\n"
                 "draw ball cam 1 1 1\n"
                 "drawshape ball cam 2 2 2\n"
                 "draw Ball cam 3 3 3\n"),
            "");
  EXPECT_EQ(output, "");
  ASSERT_NE(theScene.currentShape, nullptr);
  // The name in "draw" must be found in the registry, and currentShape points at the registered
  // shape itself, not at a copy.
  EXPECT_EQ(theScene.currentShape, findShape("ball"));
  expectPoint(theScene.camera, 0, 0, 5, 1);
  EXPECT_EQ(next(), "");
  // One step read "cam 1 1 1", drew, read "cam 2 2 2" and paused only at the third line. Had
  // "drawshape" paused, the camera would be at 1 1 1.
  expectPoint(theScene.camera, 2, 2, 2, 1);  // "drawshape" drew and read on
  EXPECT_EQ(output, "");
  EXPECT_EQ(next(), "");
  expectPoint(theScene.camera, 3, 3, 3, 1);
  EXPECT_EQ(output, "Last Frame of File main.vsc\n");
  // Reaching the end of the file clears the open files but not the shape on show, so the window
  // can go on drawing it. The lookup also shows that "draw Ball" found "ball".
  EXPECT_EQ(theScene.currentShape, findShape("ball"));  // stays shown
  EXPECT_EQ(next(), "");
  EXPECT_EQ(output, "");
}

// The end of the file after "draw" gives an empty name, which takes the same path as a name that
// is not registered.
TEST_F(SceneInterpreter, DrawingAnUnknownShapeIsFatal) {
  EXPECT_EQ(open("sphere ball end draw bal"), "Couldn't find shape 'bal' to draw");
  EXPECT_EQ(open("draw"), "Couldn't find shape '' to draw");
}

TEST_F(SceneInterpreter, SaveChecksItsArguments) {
  // The end of the message, shared by the checks below; the shape's name goes in front of it.
  const std::string rule =
      "': the name must begin with a letter or a digit (pictures are saved inside the scene file's folder and the "
      "folders below it)";
  // Absolute names and names that start upward are refused with the others, and the
  // message gives the rule.
  for (const char* file : {".bmp", "", "/abs.png", "../x.png", "./x.png", "-.bmp"})
    for (const char* command : {"save", "savez"})
      EXPECT_EQ(open(std::string("sphere sphere1 end ") + command + " sphere1 " + file),
                "Couldn't find name of file to save scene 'sphere1" + rule)
          << command << " " << file;
  EXPECT_EQ(open("sphere sphere1 end save sphere2 a.bmp"), "Couldn't find shape 'sphere2' to draw");
  // The message names the shape as the file writes it, even past the length a shape name keeps.
  const std::string longName(300, 'n');
  // "-.bmp" is refused for its first character, so the message is sure to appear and the full 300
  // letters of the name can be checked in it.
  EXPECT_EQ(open("sphere " + longName + " end save " + longName + " -.bmp"),
            "Couldn't find name of file to save scene '" + longName + rule);
  // Neither command pauses the interpreter.
  EXPECT_EQ(open("sphere sphere1 end save sphere1 a.bmp savez sphere1 9.bmp renderdepthmap sphere1 0 64 32 cam 1 2 3"),
            "");
  // No "draw" was given here, so it was the saving commands that made this the current shape.
  EXPECT_EQ(theScene.currentShape, findShape("sphere1"));
  expectPoint(theScene.camera, 1, 2, 3, 1);
  EXPECT_THAT(output, HasSubstr("Last Frame of File"));
}

// The pause falls inside the included file. The step after it has to finish that file, return to
// main.vsc behind the "incl" line and read on there without a second pause.
TEST_F(SceneInterpreter, IncludesReturnToTheIncludingFile) {
  write("inner.vsc", "int 4 5 6\nsphere ball end\ndraw ball\nup 0 0 1\n");
  EXPECT_EQ(open("cam 1 2 3\nincl inner.vsc\nfov 30\n"), "");
  // Paused inside the include file.
  EXPECT_EQ(theScene.depth, 1);
  expectPoint(theScene.interest, 4, 5, 6, 1);
  // "fov 30" stands after the include, so it must not have been read yet.
  EXPECT_FALSE(theScene.fovGiven);
  EXPECT_EQ(next(), "");
  expectPoint(theScene.up, 0, 0, 1, 0);
  EXPECT_FLOAT_EQ(theScene.fov, 30);
  // The end of inner.vsc is passed without a word; only the outermost file reports its last frame.
  EXPECT_EQ(output, "Last Frame of File main.vsc\n");
}

TEST_F(SceneInterpreter, IncludeAsTheLastCommand) {
  write("other", "cam 7 7 7");
  EXPECT_EQ(open("incl other"), "");
  expectPoint(theScene.camera, 7, 7, 7, 1);
  EXPECT_EQ(output, "Last Frame of File main.vsc\n");
  // Both files end at the same point, and both have to be closed: a depth of 0 here would mean
  // that main.vsc was left open.
  EXPECT_EQ(theScene.depth, -1);
}

TEST_F(SceneInterpreter, IncludesNestTenFilesDeep) {
  // main.vsc includes f1 ... f9: ten files open at once.
  for (int i = 1; i < 9; ++i) write("f" + std::to_string(i), "incl f" + std::to_string(i + 1) + "\n");
  // The last file of the chain includes nothing. With main.vsc and f1 to f9 the limit of 10 is
  // reached but not passed.
  write("f9", "cam 9 9 9\n");
  EXPECT_EQ(open("incl f1"), "");
  expectPoint(theScene.camera, 9, 9, 9, 1);
  // One more is too many.
  write("f9", "cam 0 0 0\n  incl f10\n");
  // f10 exists and can be read, so the error can come only from the depth and not from a missing
  // file.
  write("f10", "cam 10 10 10\n");
  EXPECT_EQ(open("incl f1"), "Too many nested include files, max = 10");
  // Reported in the file and at the line that asks for one file too many.
  EXPECT_THAT(output, HasSubstr("    File: \tf9\n    Line: \t1\n      incl f10\n           ^\n"));
}

// The names of include files are used as written; the command words are not.
TEST_F(SceneInterpreter, IncludeNamesKeepTheirCapitals) {
  std::filesystem::create_directory("Parts");
  write("Parts/Inner.VSC", "cam 4 5 6\n");
  EXPECT_EQ(open("INCLUDE Parts/Inner.VSC\n"), "");
  expectPoint(theScene.camera, 4, 5, 6, 1);
  // This needs a file system that tells capitals apart; on one that does not, "inner.vsc" would
  // open "Inner.VSC" and the test would fail.
  EXPECT_EQ(open("Incl Parts/inner.vsc\n"), "Couldn't open include file: Parts/inner.vsc");
  EXPECT_THAT(output, HasSubstr("    Incl Parts/inner.vsc\n         ^\n"));
}

TEST_F(SceneInterpreter, IncludeFilesThatCannotBeRead) {
  EXPECT_EQ(open("incl missing.vsc"), "Couldn't open include file: missing.vsc");
  EXPECT_THAT(output, HasSubstr("    File: \tmain.vsc\n"));
  // A directory differs from a missing file: on Linux it can be opened for reading and fails only
  // when it is read, so the successful opening proves nothing.
  std::filesystem::create_directory("folder");
  EXPECT_EQ(open("incl folder"), "Couldn't open include file: folder");
  EXPECT_EQ(open("incl"), "Couldn't open include file: ");
}

TEST_F(SceneInterpreter, OpeningAFileThatCannotBeRead) {
  EXPECT_EQ(errorOf([&] { theScene.openFile("nope.vsc"); }), "Couldn't open file 'nope.vsc'\n");
}

// Shapes live as long as their file: next() keeps those of earlier scenes, while openFile deletes
// them all before it reads the new text.
TEST_F(SceneInterpreter, OpeningAFileStartsOverShapesStayWithinAFile) {
  EXPECT_EQ(open("sphere a end cam 1 1 1 draw a sphere b end draw b"), "");
  ASSERT_NE(findShape("a"), nullptr);
  EXPECT_EQ(next(), "");
  EXPECT_NE(findShape("a"), nullptr);  // shapes of earlier scenes stay
  EXPECT_NE(findShape("b"), nullptr);
  EXPECT_EQ(open("fov 30"), "");
  EXPECT_EQ(findShape("a"), nullptr);
  EXPECT_EQ(findShape("b"), nullptr);
  expectPoint(theScene.camera, 0, 0, 5, 1);
  // Shape b was on show when the new file was opened. As it has been deleted, the pointer must be
  // cleared too, or it would point at freed memory.
  EXPECT_EQ(theScene.currentShape, nullptr);
}

TEST_F(SceneInterpreter, ShapeBlocksGoToTheFactoryWithThisScene) {
  EXPECT_EQ(open("SPHERE ball radius 2 color 1 0 0 end\n"), "");
  shape* ball = findShape("ball");
  // ASSERT and not EXPECT, since the next lines dereference the pointer and the test has to stop
  // here if it is null.
  ASSERT_NE(ball, nullptr);
  EXPECT_TRUE(ball->ownedByRegistry);
  EXPECT_TRUE(ball->diffuseGiven);
  EXPECT_EQ(open("sphere ball shader wireframe end"), "");
  ASSERT_NE(findShape("ball"), nullptr);
  ASSERT_NE(findShape("ball")->ownShader, nullptr);
  // The shader must hold the address of the scene that is reading the file, because the fixture's
  // scene is an ordinary member and not a global one.
  EXPECT_EQ(findShape("ball")->ownShader->getScene(), &theScene);
}

}  // namespace
