#pragma once

#include <GL/glew.h>

#include <functional>

// Uploads a 4-byte-per-texel image (width x height, both powers of two) into the
// bound texture as level 0 of face (GL_TEXTURE_2D or one cube-map face) together with
// every smaller mip-map level down to 1 x 1, as gluBuild2DMipmaps does and with the
// very texels it makes: each level is the rounded 2 x 2 average of the one above, a
// level one texel wide or high the truncated average of pairs. format is GL_RGBA or
// GL_BGRA (the averages do not depend on the order of the bytes). The internal format
// is 4 (RGBA). An image larger than the driver's largest texture is left to
// gluBuild2DMipmaps, which first scales it down.
void uploadMipmaps(GLenum face, int width, int height, GLenum format, const unsigned char* texels);

// Hands use level 0 (texels, width x height, 4 bytes a texel) and then every smaller
// mip-map level down to 1 x 1, the levels that uploadMipmaps uploads, in order. A level's
// texels are valid only during its call.
void forEachMipmapLevel(int width, int height, const unsigned char* texels,
                        const std::function<void(int level, int width, int height, const unsigned char* texels)>& use);

// The next smaller mip-map level of a width x height image of 4-byte texels, written to
// out (max(1, width / 2) x max(1, height / 2) texels). Not both sides may be 1.
void halveTexels(const unsigned char* in, int width, int height, unsigned char* out);
