#pragma once

#include <GL/glew.h>

#include <memory>

class image;

// One image of a texture as it is uploaded: 4 bytes per texel, blue first (GL_BGRA,
// like the image it came from), width and height powers of two, row 0 of the image as
// row 0 of the texture.
//
// The colour adjustment of the texture block is applied to red, green and blue (alpha
// is kept): channel' = trunc((channel + constant) x factor), held within 0 to 255.
// Images that are not a power of two wide and high are scaled with gluScaleImage,
// which needs a current OpenGL context.
class textureImage {
 public:
  // Builds the texels of picture. Without an adjustment to make, a 4-byte picture of
  // power-of-two size is used in place (picture must then outlive this object).
  textureImage(const image& picture, const float constColor[3], const float filterColor[3]);
  textureImage(const textureImage&) = delete;
  textureImage& operator=(const textureImage&) = delete;

  int width = 0;   // a power of two
  int height = 0;  // a power of two
  const unsigned char* texels = nullptr;

  // The smallest power of two not below n (1 for n < 2).
  static int powerOfTwoAtLeast(int n);

 private:
  std::unique_ptr<unsigned char[]> adjusted;
  std::unique_ptr<unsigned char[]> scaled;
};
