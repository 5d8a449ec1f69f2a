#include "shaders/noiseMap.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "shaders/uniformRandom.h"

namespace {

bool multitexturing() { return GLEW_ARB_multitexture && glActiveTexture != nullptr; }

// The smooth blend between lattice values and its derivative.
float fade(float t) { return t * t * (3 - 2 * t); }
float fadeSlope(float t) { return 6 * t * (1 - t); }

float mix(float a, float b, float t) { return a + (b - a) * t; }

// i modulo n, in 0 .. n - 1 for negative i too.
int wrap(int i, int n) {
  // Most indices are in the table already or one table past it: no division for them.
  if (static_cast<unsigned>(i) < static_cast<unsigned>(n)) return i;
  if (i >= n && i - n < n) return i - n;
  int r = i % n;
  return r < 0 ? r + n : r;
}

// The lattice cell holding x, and where x lies in it.
int cellOf(float x, float& within) {
  float floor = std::floor(x);
  within = x - floor;
  return static_cast<int>(floor);
}

}  // namespace

noiseMap::noiseMap() { setTableSize(256); }

// Restarting rand at its own starting point (what an unseeded rand gives) makes the
// permutation depend on its size alone, not on how many tables were shuffled before.
void noiseMap::setTableSize(int n) {
  tableSize = n;
  permutation.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) permutation[static_cast<std::size_t>(i)] = i;
  std::srand(1);
  for (int swap = 0; swap < 10000; ++swap) {
    int a = std::rand() % n, b = std::rand() % n;
    std::swap(permutation[static_cast<std::size_t>(a)], permutation[static_cast<std::size_t>(b)]);
  }
}

void noiseMap::fillValues() {
  seedUniformRandom(seed);
  values.resize(valueCount());
  for (float& value : values) value = uniformRandom();
  filled = true;
  filledSeed = seed;
  filledCount = values.size();
}

void noiseMap::ensureValues() {
  if (!filled || filledSeed != seed || filledCount != valueCount() || values.size() != valueCount()) fillValues();
}

float noiseMap::lattice3(int i, int j, int k) const {
  const int n = tableSize;
  const int* p = permutation.data();
  return values[static_cast<std::size_t>(p[wrap(i + p[wrap(j + p[wrap(k, n)], n)], n)])];
}

// In 2D every lattice point of the period has a value of its own: the permutation
// shuffles rows and columns of the tableSize x tableSize table.
float noiseMap::lattice2(int i, int j) const {
  const int n = tableSize;
  const int* p = permutation.data();
  return values[static_cast<std::size_t>(p[wrap(i, n)]) * static_cast<std::size_t>(n) +
                static_cast<std::size_t>(p[wrap(j, n)])];
}

float noiseMap::latticeValue(int i, int j, int k) {
  ensureValues();
  return lattice3(i, j, k);
}

const std::vector<noiseMap::octave>& noiseMap::plannedOctaves() {
  const float now[5] = {startPeriod, static_cast<float>(octaves), lacunarity, gain, startAmplitude};
  bool same = plannedTable == tableSize;
  for (int i = 0; i < 5; ++i) same = same && now[i] == planned[i];
  if (same) return plan;
  for (int i = 0; i < 5; ++i) planned[i] = now[i];
  plannedTable = tableSize;

  plan.clear();
  double frequency = 1.0 / startPeriod, amplitude = startAmplitude, total = 0;
  for (int o = 0; o < octaves && o < maxOctaves; ++o, frequency *= lacunarity, amplitude *= gain) {
    // Whole cells across the texture, so that the octave repeats with it.
    double cells = std::round(tableSize * frequency);
    if (!(cells < finestCells)) break;  // also stops on an undefined frequency
    if (cells < 1) cells = 1;
    plan.push_back({static_cast<int>(cells), static_cast<float>(cells / tableSize), static_cast<float>(amplitude)});
    total += std::fabs(amplitude);
  }
  for (octave& o : plan) o.weight = total > 0 ? static_cast<float>(o.weight / total) : 0.0f;
  return plan;
}

float noiseMap::octave3D(float x, float y, float z, int cells) const {
  float fx, fy, fz;
  const int i = cellOf(x, fx), j = cellOf(y, fy), k = cellOf(z, fz);
  const int i0 = wrap(i, cells), i1 = wrap(i + 1, cells);
  const int j0 = wrap(j, cells), j1 = wrap(j + 1, cells);
  const int k0 = wrap(k, cells), k1 = wrap(k + 1, cells);
  const float u = fade(fx), v = fade(fy), w = fade(fz);
  const float near =
      mix(mix(lattice3(i0, j0, k0), lattice3(i1, j0, k0), u), mix(lattice3(i0, j1, k0), lattice3(i1, j1, k0), u), v);
  const float far =
      mix(mix(lattice3(i0, j0, k1), lattice3(i1, j0, k1), u), mix(lattice3(i0, j1, k1), lattice3(i1, j1, k1), u), v);
  return mix(near, far, w);
}

float noiseMap::octave2D(float x, float y, int cells, float* dx, float* dy) const {
  float fx, fy;
  const int i = cellOf(x, fx), j = cellOf(y, fy);
  const int i0 = wrap(i, cells), i1 = wrap(i + 1, cells);
  const int j0 = wrap(j, cells), j1 = wrap(j + 1, cells);
  const float v00 = lattice2(i0, j0), v10 = lattice2(i1, j0), v01 = lattice2(i0, j1), v11 = lattice2(i1, j1);
  const float u = fade(fx), v = fade(fy);
  if (dx) *dx = fadeSlope(fx) * mix(v10 - v00, v11 - v01, v);
  if (dy) *dy = fadeSlope(fy) * mix(v01 - v00, v11 - v10, u);
  return mix(mix(v00, v10, u), mix(v01, v11, u), v);
}

float noiseMap::noiseValue(float x, float y, float z) {
  ensureValues();
  float sum = 0;
  for (const octave& o : plannedOctaves()) sum += o.weight * octave3D(x * o.scale, y * o.scale, z * o.scale, o.cells);
  return sum < 0 ? 0 : sum > 1 ? 1 : sum;
}

float noiseMap::fractal2D(float x, float y, float* gradient) {
  ensureValues();
  float sum = 0, gx = 0, gy = 0;
  const std::vector<octave>& octaves = plannedOctaves();
  for (const octave& o : octaves) {
    float dx = 0, dy = 0;
    sum += o.weight * octave2D(x * o.scale, y * o.scale, o.cells, gradient ? &dx : nullptr, gradient ? &dy : nullptr);
    // Per unit of the noise coordinates an octave changes scale times faster than per cell.
    gx += o.weight * o.scale * dx;
    gy += o.weight * o.scale * dy;
  }
  if (gradient) {
    // Per period of the first octave.
    const float perPeriod = octaves.empty() ? 0 : 1 / octaves.front().scale;
    gradient[0] = gx * perPeriod;
    gradient[1] = gy * perPeriod;
    gradient[2] = 0;
  }
  return sum < 0 ? 0 : sum > 1 ? 1 : sum;
}

// One pass over the texels into one buffer, uploaded as 16-bit luminance.
void noiseMap::buildTexture() {
  const std::size_t n = static_cast<std::size_t>(size);
  std::vector<float> texels(n * n * n);
  const float step = static_cast<float>(tableSize) / static_cast<float>(size);
  for (int i = 0; i < size; ++i) {
    for (int j = 0; j < size; ++j) {
      float* row = &texels[(static_cast<std::size_t>(i) * n + static_cast<std::size_t>(j)) * n];
      for (int k = 0; k < size; ++k) row[k] = noiseValue(step * i, step * j, step * k);
    }
    std::printf("Finished Page%d\n", i);
  }
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage3D(GL_TEXTURE_3D, 0, GL_LUMINANCE16, size, size, size, 0, GL_LUMINANCE, GL_FLOAT, texels.data());
}

void noiseMap::begin() {
  if (multitexturing()) glActiveTexture(GL_TEXTURE0 + unit);
  target = noiseTarget();
  if (textureObject == 0) {
    glGenTextures(1, &textureObject);
    glBindTexture(target, textureObject);
    buildTexture();
  } else {
    glBindTexture(target, textureObject);
  }
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
}

void noiseMap::end() {
  const bool units = multitexturing();
  if (units) glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(noiseTarget(), 0);
  glDisable(noiseTarget());
  if (units) glActiveTexture(GL_TEXTURE0);
}

// Row i is t, column j is s; the noise is taken at (s, t), so that x of the gradient
// runs along s.
void noiseMap::build2D(bool gradient) {
  std::printf("Building 2D Fractal Noise Texture\n");
  const std::size_t n = static_cast<std::size_t>(size);
  std::vector<float> texels(n * n * 4);
  const float step = static_cast<float>(tableSize) / static_cast<float>(size);
  auto channel = [](float g) {
    float c = (g + 1) / 2;
    return c < 0 ? 0 : c > 1 ? 1 : c;
  };
  for (int i = 0; i < size; ++i) {
    float* texel = &texels[static_cast<std::size_t>(i) * n * 4];
    for (int j = 0; j < size; ++j, texel += 4) {
      if (gradient) {
        float g[3];
        fractal2D(step * j, step * i, g);
        texel[0] = channel(g[0]);
        texel[1] = channel(g[1]);
        texel[2] = channel(g[2]);
        texel[3] = 0;
      } else {
        texel[0] = texel[1] = texel[2] = texel[3] = fractal2D(step * j, step * i);
      }
    }
    std::printf(".");
  }
  std::printf("\n");
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_FLOAT, texels.data());
}
