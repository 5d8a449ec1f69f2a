// The example scenes read without errors, and every "draw" finds its shape.
#include <gtest/gtest.h>

#include <string>

#include "render/scene.h"
#include "shapes/component.h"
#include "shapes/shapeRegistry.h"
#include "support/ErrorCapture.h"

namespace {

TEST(Examples, EveryExampleReadsToItsEnd) {
  struct Case {
    const char* file;
    std::vector<std::string> draws;
  };
  // The shapes named by each file's "draw" lines, in the order they are reached.
  const Case cases[] = {
      {"cube.vsc", {"smoothcube", "facetedcube", "flatcubes"}},
      {"table.vsc", {"table", "facetedtable"}},
      {"house.vsc", {"house", "street"}},
      {"maps.vsc", {"shading", "marble", "stone", "lightmaps", "bumpmaps"}},
  };
  for (const Case& c : cases) {
    scene theScene;
    std::string path = std::string(SCENOLUX_SOURCE_DIR) + "/examples/" + c.file;
    std::string output;
    std::vector<std::string> drawn;
    std::string error = testsupport::errorOf(
        [&] {
          theScene.openFile(path.c_str());
          // Each pass handles one "draw": its shape is noted, then nextScene reads on. A depth
          // below zero means the reading is over. A missing shape is noted as "(none)", so it
          // shows up in the comparison.
          while (theScene.depth >= 0) {
            drawn.push_back(theScene.currentShape ? theScene.currentShape->objectName : "(none)");
            theScene.nextScene();
          }
        },
        &output);
    EXPECT_EQ(error, "") << c.file << "\n" << output;
    EXPECT_EQ(drawn, c.draws) << c.file;
  }
  // The table's legs are instances of one box.
  scene theScene;
  theScene.openFile((std::string(SCENOLUX_SOURCE_DIR) + "/examples/table.vsc").c_str());
  auto table = dynamic_cast<component*>(findShape("table"));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->childCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(table->child(i)->getMaster(), findShape("box"));
  // Five children number from 0 to 4. The table was already read in the loop above, so this name
  // also shows that those earlier instances no longer hold their numbers.
  EXPECT_STREQ(table->child(4)->objectName, "box_004");
  // There is no fixture here to clean the registry afterwards.
  deleteAllShapes();
}

}  // namespace
