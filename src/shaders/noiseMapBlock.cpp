// The noise block: the commands between a noise map's type word and "end". Commands are
// whole words; their messages name the shader as its block does ("noiseMap" or
// "NoiseMapDeriv").
#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shaders/noiseMap.h"
#include "shaders/textureImage.h"

void noiseMap::readParameters(tokenReader& reader) {
  const char* name = blockName();
  // Declared outside the loop because the closing word is still needed after it, to place the
  // message about a missing size.
  wordBuffer word;
  for (;;) {
    reader.readWord(word);
    // Matches by prefix, so a longer word that begins with "end" closes the block too.
    if (startsWith(word, "end")) break;
    if (equals(word, "size")) {
      // Reported as written: 1e30 is not the int it would be cut to.
      wholeNumber n;
      if (!readWholeNumber(reader, n)) reportErrorHere(reader, "Incomplete size command for %s", name);
      // The range is tested on the value as read, before asInt is used, and before wholeness: 0.5
      // is reported as below 1, not as a fraction.
      if (n.value > largestSize())
        reportError(reader, n.written, "The %s size %s is above the largest, %d", name, n.written, largestSize());
      if (n.value < 1) reportError(reader, n.written, "The %s size %s is below the smallest, 1", name, n.written);
      if (!n.whole) reportError(reader, n.written, "The %s size %s is not a whole number", name, n.written);
      // Rounded up, so 100 becomes 128. The limits 256 and 4096 are themselves powers of two, so
      // rounding cannot push an accepted size past them.
      size = textureImage::powerOfTwoAtLeast(n.asInt);
    } else if (equals(word, "tablesize")) {
      int n = 0;
      if (!reader.readInt(n)) reportErrorHere(reader, "Incomplete tablesize command for %s", name);
      if (n < 1 || n > maxTableSize)
        reportErrorHere(reader, "The %s table size %d is outside 1 to %d", name, n, maxTableSize);
      // Makes a new permutation of n entries, so the range check has to come first. The limit
      // matters more for the 2D maps, whose lattice holds n squared values: 4096 gives 16,777,216.
      setTableSize(n);
    } else if (equals(word, "seed")) {
      // Only stored here; ensureValues compares it with the seed last used when the values are
      // next needed.
      if (!reader.readInt(seed)) reportErrorHere(reader, "Incomplete seed command for %s", name);
    } else if (equals(word, "startperiod") || equals(word, "period")) {
      if (!reader.readFloat(startPeriod))
        reportErrorHere(reader, "Incomplete noisemap 'startperiod' command for %s", name);
    } else if (equals(word, "octaves")) {
      if (!reader.readInt(octaves)) reportErrorHere(reader, "Incomplete octaves command in %s", name);
    } else if (equals(word, "lacunarity")) {
      if (!reader.readFloat(lacunarity)) reportErrorHere(reader, "Incomplete lacunarity command in %s", name);
    } else if (equals(word, "gain")) {
      if (!reader.readFloat(gain)) reportErrorHere(reader, "Incomplete gain command in %s", name);
    } else if (equals(word, "startamplitude")) {
      if (!reader.readFloat(startAmplitude)) reportErrorHere(reader, "Incomplete startAmplitude command in %s", name);
    } else if (equals(word, "name")) {
      wordBuffer textureWord;
      reader.readWord(textureWord);
      setTextureName(textureWord);
    } else {
      reportError(reader, word, "Unrecognized %s shader command: %s", name, word);
    }
  }
  // The texture cannot be built without its size.
  if (size == 0) reportError(reader, word, "The %s block has no size command: give the texture's edge in texels", name);
}
