/*
 * Exercises the behaviour that the shader base class has on its own: the prepared flag, the owner
 * and scene pointers, and the default drawTriangles. A small subclass records each drawPolygon
 * call, so the test can feed an indexed mesh in at one end and compare what comes out with the
 * vertex records it was built from.
 */
#include "shaders/shader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what the default drawTriangles hands to drawPolygon.
class recordingShader : public shader {
 public:
  struct polygon {
    int count;
    vector4 vertices[3], normals[3], texCoords[3];
    vector4 faceNormal;
  };

  void begin() override {}
  void drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                   const vector4* texCoords) override {
    polygon p{count, {}, {}, {}, faceNormal};
    // The copy stops at three corners, the size of the arrays, while count keeps the number passed
    // in. A larger polygon thus fails the count check instead of writing past the end.
    for (int i = 0; i < count && i < 3; ++i) {
      p.vertices[i] = vertices[i];
      p.normals[i] = normals[i];
      p.texCoords[i] = texCoords[i];
    }
    polygons.push_back(p);
  }
  void end() override {}

  std::vector<polygon> polygons;
};

void expectEqual(const vector4& a, const vector4& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
  EXPECT_EQ(a.w, b.w);
}

TEST(Shader, PrepareAndUnprepareToggleThePreparedFlag) {
  recordingShader s;
  EXPECT_FALSE(s.isPrepared());
  EXPECT_TRUE(s.needsPrepare());
  s.prepare(matrix());
  EXPECT_TRUE(s.isPrepared());
  EXPECT_FALSE(s.needsPrepare());
  s.prepare(matrix());
  EXPECT_FALSE(s.needsPrepare());
  // One unprepare undoes two prepares, so the state is a flag and not a counter.
  s.unprepare();
  EXPECT_TRUE(s.needsPrepare());
}

TEST(Shader, KeepsTheLastOwnerAndScene) {
  recordingShader s;
  int first = 0, second = 0, where = 0;
  // The test compares addresses and nothing more, so plain ints can pose as shapes and a scene.
  s.setOwner(reinterpret_cast<shape*>(&first));
  s.setOwner(reinterpret_cast<shape*>(&second));
  s.setScene(reinterpret_cast<scene*>(&where));
  EXPECT_EQ(s.getOwner(), reinterpret_cast<shape*>(&second));
  EXPECT_EQ(s.getScene(), reinterpret_cast<scene*>(&where));
}

TEST(Shader, DefaultDrawTrianglesSendsEachTriangleThroughDrawPolygon) {
  std::vector<vertexRecord> records(5);
  for (int i = 0; i < 5; ++i) {
    float f = static_cast<float>(i);
    records[i].position = vector4(f, 10 + f, 20 + f, 1);
    records[i].normal = vector4(0, 0, f, 0);
    records[i].texCoord = vector4(f / 10, 1 - f / 10, 0, 1);
    // drawPolygon has no parameter for dpdu; its 99s occur in no other field and would show up if
    // fields were mixed.
    records[i].dpdu = vector4(99, 99, 99, 99);
  }
  // Out of order and with record 4 in both triangles, so walking the records in sequence would
  // fail: triangle 1 must get records 1, 3 and 4.
  const int indices[] = {4, 0, 2, 1, 3, 4};
  const vector4 faceNormals[] = {vector4(1, 0, 0), vector4(0, 1, 0)};

  recordingShader s;
  // The buffer ids are ignored: the records and indices come from memory.
  s.drawTriangles(5, 2, records.data(), 7, indices, 8, faceNormals);

  ASSERT_EQ(s.polygons.size(), 2u);
  for (int t = 0; t < 2; ++t) {
    const auto& p = s.polygons[t];
    EXPECT_EQ(p.count, 3);
    expectEqual(p.faceNormal, faceNormals[t]);
    for (int k = 0; k < 3; ++k) {
      const vertexRecord& r = records[indices[3 * t + k]];
      expectEqual(p.vertices[k], r.position);
      expectEqual(p.normals[k], r.normal);
      expectEqual(p.texCoords[k], r.texCoord);
    }
  }
}

TEST(Shader, DefaultDrawTrianglesWithoutTrianglesDrawsNothing) {
  recordingShader s;
  s.drawTriangles(0, 0, nullptr, 0, nullptr, 0, nullptr);
  // A negative count has to mean no triangles too, since the null arrays leave nothing to read.
  s.drawTriangles(0, -3, nullptr, 0, nullptr, 0, nullptr);
  EXPECT_TRUE(s.polygons.empty());
}

}  // namespace
