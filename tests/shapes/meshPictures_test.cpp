// Meshes and components drawn through "save" and compared with reference pictures in
// tests/shapes/data: the face-list cube and the table example, each with the gouraud and
// the faceted shader. To make the references again on purpose, run the suite with
// SCENOLUX_UPDATE_REFERENCES=1 and look at every picture written before committing it.
// Needs a display (scripts/with-display.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "imagefile/image.h"
#include "render/PictureTesting.h"
#include "render/RenderFixture.h"

namespace {

using rendertest::pixelsOff;
using rendertest::RenderTest;

const char* const cube =
    "mesh cube 6\n"
    "  face 4  -0.5 -0.5 -0.5   -0.5  0.5 -0.5    0.5  0.5 -0.5    0.5 -0.5 -0.5\n"
    "  face 4  -0.5 -0.5  0.5    0.5 -0.5  0.5    0.5  0.5  0.5   -0.5  0.5  0.5\n"
    "  face 4  -0.5 -0.5 -0.5    0.5 -0.5 -0.5    0.5 -0.5  0.5   -0.5 -0.5  0.5\n"
    "  face 4  -0.5  0.5 -0.5   -0.5  0.5  0.5    0.5  0.5  0.5    0.5  0.5 -0.5\n"
    "  face 4  -0.5 -0.5 -0.5   -0.5 -0.5  0.5   -0.5  0.5  0.5   -0.5  0.5 -0.5\n"
    "  face 4   0.5 -0.5 -0.5    0.5  0.5 -0.5    0.5  0.5  0.5    0.5 -0.5  0.5\n"
    "end\n";

std::string exampleText(const char* name) {
  return testsupport::readFile(std::string(SCENOLUX_SOURCE_DIR) + "/examples/" + name);
}

// The text without its "draw" lines, which would pause the reading.
std::string withoutDraws(const std::string& text) {
  std::string kept;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.rfind("draw ", 0) != 0) kept += line + "\n";
    start = end + 1;
  }
  return kept;
}

class MeshPictures : public RenderTest {};

TEST_F(MeshPictures, CubeAndTableLookLikeTheirReferences) {
  struct Case {
    const char* name;  // of the reference picture, <name>.png; the scene saves shape `name`
    std::string text;
  };
  const std::string cubeScene = std::string("resolution 128\ncamera 3 2.5 5\nlightposition 4 6 5 1\n") + cube +
                                "component cube_gouraud 1 object cube color 0.8 0.3 0.2 shader gouraud end\n"
                                "component cube_faceted 1 object cube color 0.8 0.3 0.2 shader faceted end\n";
  const std::string tableScene = "resolution 128\n" + withoutDraws(exampleText("table.vsc")) +
                                 "component table_gouraud 1 object table shader gouraud end\n"
                                 "component table_faceted 1 object facetedtable end\n";
  const Case cases[] = {
      {"cube_gouraud", cubeScene},
      {"cube_faceted", cubeScene},
      {"table_gouraud", tableScene},
      {"table_faceted", tableScene},
  };
  const bool update = std::getenv("SCENOLUX_UPDATE_REFERENCES") != nullptr;
  for (const Case& c : cases) {
    std::string printed = run(c.text + "save " + c.name + " picture.bmp\n");
    image picture;
    ASSERT_EQ(picture.readBMP("picture.bmp"), 1) << c.name << "\n" << printed;
    EXPECT_EQ(picture.width, 128) << c.name;
    std::string reference = std::string(SCENOLUX_TEST_DATA) + "/" + c.name + ".png";
    if (update) {
      std::filesystem::create_directories(SCENOLUX_TEST_DATA);
      picture.writePNG(reference.c_str());
    } else {
      image expected;
      ASSERT_TRUE(std::filesystem::exists(reference)) << reference;
      expected.readPNG(reference.c_str());
      ASSERT_EQ(expected.width, picture.width) << c.name;
      ASSERT_EQ(expected.height, picture.height) << c.name;
      EXPECT_LE(pixelsOff(picture, expected), picture.width * picture.height / 200) << c.name;
    }
    std::filesystem::remove("picture.bmp");
    deleteAllShapes();
  }
}

// The two shaders really draw the smooth cube differently: its vertex normals are
// shared by the faces meeting at each corner.
TEST_F(MeshPictures, SmoothAndFacetedCubesDiffer) {
  const std::string text = std::string("resolution 64\ncamera 3 2.5 5\nlightposition 4 6 5 1\n") + cube +
                           "component a 1 object cube shader gouraud end\n"
                           "component b 1 object cube shader faceted end\n"
                           "save a a.bmp\nsave b b.bmp\n";
  run(text);
  image smooth, faceted;
  ASSERT_EQ(smooth.readBMP("a.bmp"), 1);
  ASSERT_EQ(faceted.readBMP("b.bmp"), 1);
  EXPECT_GT(pixelsOff(smooth, faceted), 64 * 64 / 20);
}

}  // namespace
