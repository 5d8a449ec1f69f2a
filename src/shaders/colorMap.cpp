/*
 * Reads a list of colours from the scene file and turns it into a one-dimensional texture.
 * readParameters() only stores the colours and the table size; the first begin() has tableTexels()
 * blend them and uploads the result, and later calls just bind it. Colours or a size changed after
 * that first begin() therefore do not reach the texture. begin() leaves the map's texture unit
 * active, and end() must follow to switch the table off and return to unit 0.
 */
#include "shaders/colorMap.h"

#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shaders/textureImage.h"

namespace {

bool multitexturing() { return GLEW_ARB_multitexture && glActiveTexture != nullptr; }

void setTableParameters() {
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

}  // namespace

std::vector<float> colorMap::tableTexels() const {
  std::vector<float> texels(static_cast<std::size_t>(size) * 4, 0.0f);
  // Without colours the table is all zeros, alpha included.
  if (colors.empty()) return texels;
  const int last = static_cast<int>(colors.size()) - 1;
  for (int x = 0; x < size; ++x) {
    // Where texel x lies along the colours: 0 at the first, `last` at the last.
    const double at = size > 1 ? static_cast<double>(x) * last / (size - 1) : 0.0;
    int below = static_cast<int>(at);
    // The last texel lands exactly on `last`, so it steps back one and blends with t = 1. With 3
    // colours and size 5, x = 3 lies at 1.5, halfway between colours 1 and 2; x = 4 lies at 2,
    // giving below = 1, above = 2, t = 1. A single colour gives below = above = 0.
    if (below >= last) below = last > 0 ? last - 1 : 0;
    const int above = below < last ? below + 1 : below;
    const float t = static_cast<float>(at - below);
    for (int c = 0; c < 4; ++c) {
      const float a = colors[static_cast<std::size_t>(below)][c], b = colors[static_cast<std::size_t>(above)][c];
      texels[static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(c)] = a + (b - a) * t;
    }
  }
  return texels;
}

void colorMap::begin() {
  if (multitexturing()) glActiveTexture(GL_TEXTURE0 + unit);
  target = GL_TEXTURE_1D;
  if (textureObject == 0) {
    glGenTextures(1, &textureObject);
    glBindTexture(GL_TEXTURE_1D, textureObject);
    std::vector<float> texels = tableTexels();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, size, 0, GL_RGBA, GL_FLOAT, texels.data());
  } else {
    glBindTexture(GL_TEXTURE_1D, textureObject);
  }
  setTableParameters();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
  glEnable(GL_TEXTURE_1D);
}

void colorMap::end() {
  const bool units = multitexturing();
  // Selected again, since drawing between begin() and end() may have made another unit active.
  if (units) glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_1D, 0);
  glDisable(GL_TEXTURE_1D);
  if (units) glActiveTexture(GL_TEXTURE0);
}

void colorMap::readParameters(tokenReader& reader) {
  wordBuffer word;
  for (;;) {
    reader.readWord(word);
    if (startsWith(word, "end")) return;
    if (equals(word, "size")) {
      int n = 0;
      if (!reader.readInt(n)) reportErrorHere(reader, "Incomplete size command for colorMap");
      // Tested before rounding up; the limit is itself a power of two, so a size that passes is
      // not rounded beyond it.
      if (n > maxSize) reportErrorHere(reader, "The colorMap size %d is above the largest, %d", n, maxSize);
      size = textureImage::powerOfTwoAtLeast(n);
    } else if (equals(word, "colors")) {
      int count = 0, components = 0;
      if (!reader.readInt(count))
        reportErrorHere(reader, "Colors command in colorMap shader must be followed by a color count\n");
      // Checked before the count sizes the vector, where a negative one would become a huge
      // unsigned number.
      if (count < 0 || count > maxColors)
        reportErrorHere(reader, "The colorMap color count %d is outside 0 to %d", count, maxColors);
      if (!reader.readInt(components))
        reportErrorHere(reader, "The number of colors in the colorMap must be followed by a number of components\n");
      if (components < 1 || components > 4)
        reportErrorHere(reader, "A colorMap color has 1 to 4 components (red, green, blue, alpha), not %d", components);
      // Filled apart and moved in once complete, so a later "colors" command replaces the earlier
      // list instead of adding to it.
      std::vector<std::array<float, 4>> read(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) {
        std::array<float, 4>& color = read[static_cast<std::size_t>(i)];
        // Components not given keep these values: a one-component colour 0.5 becomes (0.5, 0, 0,
        // 1).
        color = {0, 0, 0, 1};
        for (int c = 0; c < components; ++c)
          if (!reader.readFloat(color[static_cast<std::size_t>(c)]))
            reportErrorHere(reader, "Incomplete color data for color %d of the colorMap: %d numbers expected", i,
                            components);
      }
      colors = std::move(read);
      colorCount = count;
    } else if (equals(word, "name")) {
      wordBuffer name;
      reader.readWord(name);
      setTextureName(name);
    } else {
      reportError(reader, word, "Unrecognized colorMap shader command: %s", word);
    }
  }
}
