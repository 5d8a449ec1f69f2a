#pragma once

#include "imagefile/image.h"
#include "shaders/textureShader.h"

// A texture of surface normals for per-pixel ("dot3") bump mapping, made from height
// pictures: the luminance of each image file is a height field (black low, white
// high), and each texel holds the normal of that field, the slopes found by central
// differences and multiplied by "scale", encoded as a colour ((n + 1) / 2 x 255 per
// component). A flat picture gives (127, 127, 255) everywhere. Slopes wrap around the
// picture's edges where the texture repeats and stop at them where it is clamped.
//
// The texture replaces the fragment's colour (GL_REPLACE) with lighting off; a
// normalization cube map on the next unit turns it into diffuse light.
class normalMap : public textureShader {
 public:
  normalMap();

  // The texture block with one more command, "scale", right after "texture".
  void readParameters(tokenReader& reader) override;
  // Makes the texture on first use (no "loaded in" lines), else binds it.
  void bindTexture() override;

  // The encoded normals of a height picture: a picture of the same size, 4 bytes per
  // pixel, blue first, alpha 255. wrapS and wrapT say whether the slopes wrap around
  // the left and right, and the bottom and top, edges.
  static image normalsOf(const image& heights, float scale, bool wrapS, bool wrapT);

  float scale = 1;
};
