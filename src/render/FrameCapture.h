#pragma once

// Reading back what OpenGL drew into the current target (window or pBuffer).
//
// Both read the lower-left width x height pixels of the current target's read buffer
// into `pixels`, 4 bytes per pixel in the order blue, green, red, alpha, rows packed
// (4 x width bytes each), bottom row first: the layout of an `image` and of the BMP and
// TGA files written from it. `pixels` must hold width x height x 4 bytes.

// Colour. With bgra (GL_EXT_bgra present) the driver delivers blue-first pixels
// directly; otherwise they are read red-first and reordered. Both give the same bytes.
void readColourPixels(unsigned char* pixels, int width, int height, bool bgra);

// Depth as grey: each depth value d becomes g = trunc(d x 255) (low 8 bits), stored as
// blue = green = red = g with alpha 255.
void readDepthPixels(unsigned char* pixels, int width, int height);

// Captures the colour of the current target's lower-left width x height pixels and
// writes them through image::write: the file's extension picks the format, and a name
// with an extension no writer knows writes nothing. 1 when the file was written.
int saveColourImage(const char* fileName, int width, int height, bool bgra);

// Captures the depth as grey (above) and writes it the same way, in the format the
// name's extension asks for. 1 when the file was written.
int saveDepthImageFile(const char* fileName, int width, int height);
