#pragma once

#include <vector>

#include "shaders/textureShader.h"

// A three-dimensional luminance texture of fractal value noise, built in memory the
// first time the shader is drawn and only bound afterwards. Placed on a texture unit
// (multitexture or GLSL shaders) it is a texture that a program can sample; drawn on its
// own it textures the shape through textureShader's vertex arrays.
//
// The noise: random values in [0, 1] at the points of an integer lattice (the
// permutation table hashes a lattice point into the value table) blended smoothly
// between them, summed over octaves that start at startPeriod and shrink by lacunarity,
// their amplitudes starting at startAmplitude and changing by gain, and divided by the
// amplitudes' total so that it stays in [0, 1]. Every octave repeats exactly across the
// texture, so the texture tiles. The values come from the process's shared generator
// seeded with `seed`, and the permutation from rand's starting sequence: the same block
// gives the same texture, on every run and whatever was built before it.
class noiseMap : public textureShader {
 public:
  // Largest texture edges and tables; larger sizes are refused when the block is read.
  static constexpr int maxSize3D = 256;
  static constexpr int maxSize2D = 4096;
  static constexpr int maxTableSize = 4096;
  // Octaves finer than this many lattice cells across the texture are left out: they
  // would only alias.
  static constexpr double finestCells = 1 << 20;
  // Octaves beyond this many add nothing a texture can show.
  static constexpr int maxOctaves = 32;

  noiseMap();

  // Selects the unit, then binds the texture, building it first if there is none yet.
  // The texture environment mode is GL_BLEND.
  void begin() override;
  // Unbinds and disables the texture on its unit and selects unit 0 again.
  void end() override;
  // The noise block, up to the word beginning with "end".
  void readParameters(tokenReader& reader) override;

  // The noise at (x, y, z), where the texture spans 0 to tableSize along each axis.
  virtual float noiseValue(float x, float y, float z);
  // Seeds the shared generator with `seed` and fills `values`.
  virtual void fillValues();
  // The value at a lattice point; indices wrap into the table.
  virtual float latticeValue(int i, int j, int k);

  // A new permutation of 0 .. n - 1.
  void setTableSize(int n);

  int tableSize = 256;
  std::vector<int> permutation;
  int size = 0;  // texture edge in texels, a power of two; 0 until "size" gives it
  int seed = 0;
  float startPeriod = 1;
  int octaves = 1;
  float lacunarity = 2.0f;
  float gain = 0.5f;
  float startAmplitude = 1.0f;
  std::vector<float> values;

 protected:
  // The texture's target and how it is built and uploaded into the bound texture object.
  virtual GLenum noiseTarget() const { return GL_TEXTURE_3D; }
  virtual void buildTexture();
  // The number of values the lattice needs: tableSize here, tableSize squared in 2D.
  virtual std::size_t valueCount() const { return static_cast<std::size_t>(tableSize); }
  // The name the block's messages give the shader.
  virtual const char* blockName() const { return "noiseMap"; }
  virtual int largestSize() const { return maxSize3D; }

  // One octave of the sum: its lattice cells across the texture and its weight.
  struct octave {
    int cells;
    float scale;   // cells per unit of the noise coordinates (which span tableSize)
    float weight;  // amplitude over the total of the amplitudes
  };
  // The octaves for the current parameters (made again when they change).
  const std::vector<octave>& plannedOctaves();
  // The values ready for the current seed and table size.
  void ensureValues();

  // Value noise of one octave at a point given in lattice cells, repeating every
  // `cells` cells. The 2D one also gives the derivatives along x and y.
  float octave3D(float x, float y, float z, int cells) const;
  float octave2D(float x, float y, int cells, float* dx = nullptr, float* dy = nullptr) const;
  // Fractal 2D noise at (x, y) in noise coordinates, with its gradient per first-octave
  // period when gradient is given.
  float fractal2D(float x, float y, float* gradient = nullptr);

  // The 2D maps' texture: "Building 2D Fractal Noise Texture", a dot per row, then the
  // upload of an RGBA float texture holding the noise, or its gradient.
  void build2D(bool gradient);
  std::size_t squareValueCount() const {
    return static_cast<std::size_t>(tableSize) * static_cast<std::size_t>(tableSize);
  }

  float lattice3(int i, int j, int k) const;
  float lattice2(int i, int j) const;

 private:
  std::vector<octave> plan;
  float planned[5] = {};  // startPeriod, octaves, lacunarity, gain, startAmplitude
  int plannedTable = -1;
  bool filled = false;
  int filledSeed = 0;
  std::size_t filledCount = 0;
};
