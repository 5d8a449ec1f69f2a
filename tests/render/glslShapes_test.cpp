// GLSL shaders on shapes drawn by the renderer: the program colours its shape and the
// parts without a shader of their own, and a part with its own shader is drawn by that.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

#include "imagefile/image.h"
#include "render/PictureTesting.h"
#include "render/RenderFixture.h"

using rendertest::colourAt;
using rendertest::RenderTest;

namespace {

class GlslShapes : public RenderTest {};

TEST_F(GlslShapes, APartWithAShaderOfItsOwnIsNotDrawnByTheProgramAroundIt) {
  dir.write("red.frag", "#version 120\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n");
  // Two squares side by side in a 200 x 200 picture, under a use of them that has the
  // program: the left one is drawn by it, the right one by its own constant shader, in
  // green.
  run("resolution 200\n"
      "mesh tile 1 face 4  -0.5 -0.5 0  0.5 -0.5 0  0.5 0.5 0  -0.5 0.5 0 end\n"
      "component pair 2\n"
      "  object tile translate 0.5 0 0 color 0 1 0 shader constant\n"
      "  object tile translate -0.5 0 0\n"
      "end\n"
      "component group 1 object pair shader glslshader 0 fragmentshader red.frag end end\n"
      "save group picture.bmp\n");
  image picture;
  ASSERT_EQ(picture.readBMP("picture.bmp"), 1);
  rendertest::rgb left = colourAt(picture, 50, 100), right = colourAt(picture, 150, 100);
  EXPECT_EQ(left.red, 255);
  EXPECT_EQ(left.green, 0);
  EXPECT_EQ(right.red, 0);
  EXPECT_EQ(right.green, 255);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
