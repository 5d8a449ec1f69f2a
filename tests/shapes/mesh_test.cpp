#include "shapes/mesh.h"

#include <gtest/gtest.h>

#include "language/tokenReader.h"
#include "support/TestSupport.h"

TEST(Mesh, SharedEdge) {
  testsupport::TempDir dir;
  tokenReader reader;
  ASSERT_TRUE(reader.open(dir.write("m.vsc", "2 face 3 0 0 0 1 0 0 0 1 0 face 3 1 0 0 1 1 0 0 1 0 end").c_str()));
  mesh m;
  m.readBody(reader);
  EXPECT_EQ(m.vertexCount(), 4);
  EXPECT_EQ(m.triangleCount(), 2);
}
