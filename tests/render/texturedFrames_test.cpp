// Textured frames drawn again: after the first frame nothing is made anew (no texture,
// no program or shader object) and no file is read again, in the window and in pictures
// drawn off screen, whatever shader textures the shape.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

#include "imagefile/image.h"
#include "render/RenderFixture.h"

using rendertest::RenderTest;

namespace {

class TexturedFrames : public RenderTest {
 protected:
  // The name OpenGL hands out next for a texture and for a program. A driver may give a
  // name back out once it is deleted, or go on counting; either way, a frame that makes
  // an object and keeps it moves the next name on by one more than probing alone does.
  struct nextNames {
    GLuint texture = 0, program = 0;
  };
  static nextNames probe() {
    nextNames next;
    glGenTextures(1, &next.texture);
    glDeleteTextures(1, &next.texture);
    next.program = glCreateProgram();
    glDeleteProgram(next.program);
    return next;
  }
};

TEST_F(TexturedFrames, LaterFramesMakeNothingAnew) {
  image checker(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) checker.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFFu : 0xFF204080u);
  ASSERT_EQ(checker.write("checker.bmp"), 1);
  dir.write("textured.vert",
            "#version 120\nvoid main() { gl_TexCoord[0] = gl_MultiTexCoord0; gl_Position = ftransform(); }\n");
  dir.write("textured.frag",
            "#version 120\nuniform sampler2D texture0;\n"
            "void main() { gl_FragColor = texture2D(texture0, gl_TexCoord[0].st); }\n");
  const std::string shapes =
      "sphere ball resolution 16 end\n"
      "component texture 1 object ball shader texture texture checker.bmp end end\n"
      "component multi 1 object ball shader multitexture 2\n"
      "  texture texture checker.bmp end texture texture checker.bmp end end end\n"
      "component program 1 object ball shader glslshader 1 texture texture checker.bmp end\n"
      "  vertexshader textured.vert fragmentshader textured.frag end end\n";
  for (const char* drawn : {"texture", "multi", "program"}) {
    SCOPED_TRACE(drawn);
    run("resolution 64\n" + shapes + "draw " + drawn + "\n");
    // The first picture drawn off screen makes its buffers.
    testsupport::captureStdout([&] { ASSERT_TRUE(theScene->renderToFile("")); });
    const nextNames first = probe(), second = probe();
    std::string printed = testsupport::captureStdout([&] {
      for (int frame = 0; frame < 2; ++frame) theScene->drawFrame(true, "");
      ASSERT_TRUE(theScene->renderToFile(""));
    });
    const nextNames third = probe();
    EXPECT_EQ(printed.find("loaded in"), std::string::npos) << printed;
    EXPECT_EQ(third.texture - second.texture, second.texture - first.texture);
    EXPECT_EQ(third.program - second.program, second.program - first.program);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

}  // namespace
