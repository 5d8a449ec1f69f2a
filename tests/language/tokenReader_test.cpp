#include "language/tokenReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using testsupport::TempDir;

class TokenReaderTest : public ::testing::Test {
 protected:
  // Opens a reader on a file holding exactly these bytes.
  tokenReader& open(const std::string& contents) {
    std::string path = dir.write("scene.vsc", contents);
    EXPECT_TRUE(reader.open(path.c_str()));
    return reader;
  }

  std::vector<std::string> words() {
    std::vector<std::string> out;
    char word[512];
    while (reader.readWord(word)) out.push_back(word);
    return out;
  }

  TempDir dir;
  tokenReader reader;
};

TEST_F(TokenReaderTest, WordsAreLowerCasedAndCommentsSkipped) {
  struct Case {
    const char* text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"CAM 0 0 5", {"cam", "0", "0", "5"}},
      {"# note\nsphere", {"sphere"}},
      {"// note\nsphere", {"sphere"}},
      {"# note\r\nsphere", {"sphere"}},
      {"a #\nb", {"a", "b"}},
      {"a //\r\nb", {"a", "b"}},
      {"a#b cam//x", {"a#b", "cam//x"}},
      {"one # two three\nfour", {"one", "four"}},
      {"x\b\by", {"x", "y"}},
      {"  \b  last", {"last"}},
      {"end", {"end"}},
      {"", {}},
      {"a\xff"
       "b \xff c",
       {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    open(c.text);
    EXPECT_EQ(words(), c.expected) << "input: " << c.text;
  }
}

TEST_F(TokenReaderTest, LinesCountLineFeedsOnly) {
  open("a\r\nb\n\nc");
  char word[64];
  reader.readWord(word);
  EXPECT_EQ(reader.line, 0);  // "a" ended at the carriage return; its line feed is still ahead
  reader.readWord(word);
  EXPECT_EQ(reader.line, 2);  // "b" ended at its own line feed
  reader.readWord(word);
  EXPECT_STREQ(word, "c");
  EXPECT_EQ(reader.line, 3);
}

TEST_F(TokenReaderTest, NumbersFollowTheGrammar) {
  struct Case {
    const char* word;
    double value;
  };
  const Case cases[] = {{"1.5e2", 150}, {"1.5d2", 150}, {"+3", 3},     {"-.5", -0.5},  {"1-2", 1},
                        {"--", 0},      {"-", 0},       {".", 0},      {"e", 0},       {"2.", 2},
                        {"1e", 1},      {"1e+", 1},     {"3d-1", 0.3}, {"7.25", 7.25}, {"1.2.3", 1.2}};
  for (const Case& c : cases) {
    open(c.word);
    double value = -99;
    EXPECT_TRUE(reader.readNumber(value)) << c.word;
    EXPECT_DOUBLE_EQ(value, c.value) << c.word;
  }
}

TEST_F(TokenReaderTest, NonNumbersAreLeftForTheNextRead) {
  open("1 2 x\n# c\n3");
  double value;
  ASSERT_TRUE(reader.readNumber(value));
  EXPECT_EQ(value, 1);
  ASSERT_TRUE(reader.readNumber(value));
  EXPECT_EQ(value, 2);
  EXPECT_FALSE(reader.readNumber(value));
  char word[64];
  ASSERT_TRUE(reader.readWord(word));
  EXPECT_STREQ(word, "x");
  EXPECT_TRUE(reader.readNumber(value));
  EXPECT_EQ(value, 3);
  EXPECT_FALSE(reader.readNumber(value));  // end of file
  reader.skipNumbers();
  EXPECT_FALSE(reader.readWord(word));
  EXPECT_STREQ(word, "");
}

TEST_F(TokenReaderTest, NoNumberAtTheEndConsumesNothing) {
  // A report at the failed read must show the line of the last value, not the end of the file.
  for (const char* tail : {"   ", "\n\n", " # note\n\n", "\r\n// note"}) {
    open(std::string("cam 1 2") + tail);
    char word[64];
    reader.readWord(word);
    double value;
    ASSERT_TRUE(reader.readNumber(value));
    ASSERT_TRUE(reader.readNumber(value));
    long here = reader.tell();
    std::int64_t line = reader.line;
    EXPECT_FALSE(reader.readNumber(value));
    EXPECT_EQ(reader.tell(), here) << "tail: " << tail;
    EXPECT_EQ(reader.line, line) << "tail: " << tail;
    reader.skipNumbers();
    EXPECT_EQ(reader.tell(), here) << "tail: " << tail;
  }
}

TEST_F(TokenReaderTest, CommaAndLettersAreNotNumbers) {
  open("1,5 x");
  double value;
  EXPECT_FALSE(reader.readNumber(value));
  char word[64];
  reader.readWord(word);
  EXPECT_STREQ(word, "1,5");
}

TEST_F(TokenReaderTest, IntsTruncateTowardZeroAndFloatsRound) {
  open("2.9 -2.9 1e20 0.1");
  int i;
  ASSERT_TRUE(reader.readInt(i));
  EXPECT_EQ(i, 2);
  ASSERT_TRUE(reader.readInt(i));
  EXPECT_EQ(i, -2);
  ASSERT_TRUE(reader.readInt(i));
  EXPECT_EQ(i, 2147483647);
  float f;
  ASSERT_TRUE(reader.readFloat(f));
  EXPECT_EQ(f, 0.1f);
}

TEST_F(TokenReaderTest, SkipNumbersStopsBeforeAWord) {
  open("1 2 3 sphere");
  reader.skipNumbers();
  char word[64];
  reader.readWord(word);
  EXPECT_STREQ(word, "sphere");
}

TEST_F(TokenReaderTest, PeekWordsConsumesNothingAndKeepsTheLine) {
  open("first\nSecond\nthird fourth");
  char peeked[256];
  reader.peekWords(peeked, 3);
  EXPECT_STREQ(peeked, "first second third");
  EXPECT_EQ(reader.line, 0);
  char word[64];
  reader.readWord(word);
  EXPECT_STREQ(word, "first");
  reader.peekWords(peeked, 0);
  EXPECT_STREQ(peeked, "");
  reader.peekWords(peeked, 9);  // runs past the end: nothing but spaces are added
  EXPECT_STREQ(peeked, "second third fourth");
}

TEST_F(TokenReaderTest, LongWordsAreCutNotOverflowed) {
  std::string big(5000, 'a');
  open(big + " next");
  char word[16];
  ASSERT_TRUE(reader.readWord(word));
  EXPECT_EQ(std::string(word), std::string(15, 'a'));
  ASSERT_TRUE(reader.readWord(word));
  EXPECT_STREQ(word, "next");

  open(std::string(3000, '1') + " 7");
  double value;
  EXPECT_TRUE(reader.readNumber(value));  // cut to the scratch buffer, still a number
  EXPECT_TRUE(reader.readNumber(value));
  EXPECT_EQ(value, 7);
}

TEST_F(TokenReaderTest, SeekToKeepsLineExactAcrossBufferRefills) {
  // Long enough that stepping back crosses the reader's internal buffer.
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "w" + std::to_string(i) + "\n";
  open(text);
  char word[64];
  long start = reader.tell();
  for (int i = 0; i < 20000; ++i) reader.readWord(word);
  EXPECT_STREQ(word, "w19999");
  EXPECT_EQ(reader.line, 20000);
  long mid = reader.tell();
  reader.seekTo(start);
  EXPECT_EQ(reader.line, 0);
  reader.readWord(word);
  EXPECT_STREQ(word, "w0");
  reader.seekTo(mid);
  EXPECT_EQ(reader.line, 20000);
  reader.readWord(word);
  EXPECT_STREQ(word, "w20000");
}

TEST_F(TokenReaderTest, CurrentLineTextGivesLineColumnAndText) {
  open("cam 0 0 5\n\tcam 1 x\n\n\nnext line\r\n");
  char word[64], text[tokenReader::lineTextSize];
  int column = -1;
  EXPECT_EQ(reader.currentLineText(column, text), 0);
  EXPECT_EQ(column, 0);
  EXPECT_STREQ(text, "cam 0 0 5");

  for (int i = 0; i < 6; ++i) reader.readWord(word);  // up to "1" on the second line
  reader.skipBlanks();
  long here = reader.tell();
  EXPECT_EQ(reader.currentLineText(column, text), 1);
  EXPECT_EQ(column, 10);  // tab (4) + "cam 1 " (6)
  EXPECT_STREQ(text, "\tcam 1 x");
  EXPECT_EQ(reader.tell(), here);
  EXPECT_EQ(reader.line, 1);

  reader.readWord(word);  // "x", which ends at the line feed
  // At the start of an empty line the next line with text is shown.
  EXPECT_EQ(reader.currentLineText(column, text), 4);
  EXPECT_EQ(column, 0);
  EXPECT_STREQ(text, "next line");
  EXPECT_EQ(reader.line, 2);
}

TEST_F(TokenReaderTest, LastWordWithoutLineEndIsReadWhole) {
  open("alpha beta");
  EXPECT_EQ(words(), (std::vector<std::string>{"alpha", "beta"}));
  char word[8];
  EXPECT_FALSE(reader.readWord(word));
}

TEST(TokenReader, OpenFailureAndReopen) {
  tokenReader reader;
  EXPECT_FALSE(reader.open("/nonexistent/dir/file.vsc"));
  EXPECT_STREQ(reader.fileName, "/nonexistent/dir/file.vsc");
  char word[8];
  EXPECT_FALSE(reader.readWord(word));
  EXPECT_TRUE(reader.close());
  TempDir dir;
  std::string a = dir.write("a.vsc", "one\ntwo"), b = dir.write("b.vsc", "three");
  ASSERT_TRUE(reader.open(a.c_str()));
  reader.readWord(word);
  reader.readWord(word);
  EXPECT_EQ(reader.line, 1);
  ASSERT_TRUE(reader.open(b.c_str()));
  EXPECT_EQ(reader.line, 0);
  reader.readWord(word);
  EXPECT_STREQ(word, "three");
}

}  // namespace

// A scene or include file swapped for a pipe, a folder or a device is refused at once:
// opening a pipe nobody writes to would wait for ever, and /dev/zero never ends.
TEST(TokenReader, OnlyARegularFileOpensAndNothingWaits) {
  testsupport::hangGuard guard(20);
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("pipe.vsc").c_str(), 0644), 0);
  std::string folder = dir.file("folder.vsc");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(symlink("/dev/zero", dir.file("zero.vsc").c_str()), 0);
  tokenReader reader;
  for (const char* name : {"pipe.vsc", "folder.vsc", "zero.vsc", "/dev/null"}) {
    std::string path = name[0] == '/' ? name : dir.file(name);
    EXPECT_FALSE(reader.open(path.c_str())) << name;
    EXPECT_FALSE(reader.isOpen()) << name;
    char word[8];
    EXPECT_FALSE(reader.readWord(word)) << name;
  }
  std::string plain = dir.write("plain.vsc", "sphere");
  ASSERT_TRUE(reader.open(plain.c_str()));
  char word[8];
  ASSERT_TRUE(reader.readWord(word));
  EXPECT_STREQ(word, "sphere");
}

TEST(TokenReaderNumbers, ConversionMatchesTheDecimalValue) {
  struct Case {
    const char* word;
    double value;
  };
  const Case cases[] = {
      {"0.1", 0.1},          {"-0.1", -0.1},  {"1e400", HUGE_VAL},
      {"-1d400", -HUGE_VAL}, {"1e-400", 0.0}, {"2.5D3", 2500},
      {"+.5e+1", 5},         {"00012", 12},   {"123456789012345678901234567890", 123456789012345678901234567890.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(tokenReader::convertNumber(c.word), c.value) << c.word;
}

// A word with a 'd' exponent is copied to turn the 'd' into an 'e'; the copy must hold
// the whole word however long it is.
TEST(TokenReaderNumbers, LongWordWithADExponentConvertsWhole) {
  std::string word = "1" + std::string(1500, '0') + "d-1495";
  EXPECT_DOUBLE_EQ(tokenReader::convertNumber(word.c_str()), 1e5);
  word = "-" + std::string(2000, '0') + "3.25D1";
  EXPECT_DOUBLE_EQ(tokenReader::convertNumber(word.c_str()), -32.5);
}

namespace {

// Number words of every shape the grammar allows, short and long, with both exponent
// letters, in both cases, and with trailing rubbish.
std::string randomNumberWord(std::mt19937& random) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto digits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + pick(10));
    return s;
  };
  std::string word;
  if (pick(3) == 0) word += pick(2) ? '-' : '+';
  const int lengths[] = {0, 1, 2, 3, 7, 15, 16, 17, 19, 20, 25};
  word += digits(lengths[pick(11)]);
  if (pick(2)) word += "." + digits(lengths[pick(11)]);
  if (pick(2)) {
    word += "edED"[pick(4)];
    if (pick(2)) word += pick(2) ? '-' : '+';
    const int exponents[] = {0, 1, 2, 3, 4};
    word += digits(exponents[pick(5)]);
  }
  if (pick(8) == 0) word += pick(2) ? "-1" : ".5e";
  return word.empty() ? "0" : word;
}

}  // namespace

// The quick conversion and the general one give the same double for every word, bit for bit.
TEST(TokenReaderNumbers, QuickConversionAgreesWithTheGeneralOne) {
  std::mt19937 random(2024);
  std::vector<std::string> words = {
      "9007199254740992", "9007199254740993",     "1e22",  "1e23", "1e-22",  "1e-23", "4.35",
      "0.000001",         "123456789012345678.9", "0e999", "-0",   "5d-0005"};
  for (int i = 0; i < 200000; ++i) words.push_back(randomNumberWord(random));
  int quick = 0;
  for (const std::string& w : words) {
    const char* b = w.data();
    double fast = tokenReader::convertNumber(b, b + w.size());
    double general = tokenReader::convertDecimal(b, b + w.size());
    ASSERT_EQ(std::memcmp(&fast, &general, sizeof fast), 0) << w << ": " << fast << " vs " << general;
    if (w.size() < 12) ++quick;
  }
  EXPECT_GT(quick, 10000);
}

// readNumber takes a number that lies whole in the reader's buffer straight from it, and
// any other the general way (readWord, the number test, convertNumber). Over a file of
// several buffers, with numbers cut by every refill, blanks of every kind (CR LF too), a
// comment and a last number without a line end, both give the same values and lines.
TEST_F(TokenReaderTest, NumbersReadInPlaceMatchTheGeneralWay) {
  std::mt19937 random(77);
  const char* blanks[] = {" ", "\n", "\r\n", "\t", "  \n\n", "\f"};
  std::string text;
  std::vector<std::string> expected;
  while (text.size() < 3 * 65536 + 1000) {
    std::string w = randomNumberWord(random);
    expected.push_back(w);
    text += w;
    text += blanks[random() % 6];
    if (expected.size() % 997 == 0) text += "# a comment 1 2 3\n";
  }
  // Push a number across the first refill at each offset in turn, by padding the start.
  for (int shift = 0; shift < 24; ++shift) {
    open(std::string(static_cast<std::size_t>(shift), ' ') + text + "1.5");
    tokenReader general;
    ASSERT_TRUE(general.open((dir.path() + "/scene.vsc").c_str()));
    for (std::size_t i = 0; i <= expected.size(); ++i) {
      double value = 0;
      ASSERT_TRUE(reader.readNumber(value)) << "shift " << shift << " number " << i;
      char word[tokenReader::wordSize];
      ASSERT_TRUE(general.readWord(word));
      double wanted = tokenReader::convertDecimal(word, word + std::strlen(word));
      ASSERT_EQ(std::memcmp(&value, &wanted, sizeof value), 0) << word;
      ASSERT_EQ(reader.line, general.line) << word;
      ASSERT_EQ(reader.tell(), general.tell()) << word;
    }
    double value;
    EXPECT_FALSE(reader.readNumber(value));  // the last number ended at the end of the file
  }
}

TEST_F(TokenReaderTest, NumberBeforeAWordOrAtTheEndOfTheFile) {
  open("1\r\n2x 3\r\n4");
  double value;
  ASSERT_TRUE(reader.readNumber(value));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(reader.line, 0);               // ended at the carriage return
  EXPECT_FALSE(reader.readNumber(value));  // "2x" is a word
  char word[16];
  ASSERT_TRUE(reader.readWord(word));
  EXPECT_STREQ(word, "2x");
  EXPECT_EQ(reader.line, 1);
  ASSERT_TRUE(reader.readNumber(value));
  EXPECT_EQ(value, 3);
  ASSERT_TRUE(reader.readNumber(value));
  EXPECT_EQ(value, 4);
  EXPECT_EQ(reader.line, 2);
  EXPECT_FALSE(reader.readNumber(value));
}

// The one-pass route for plain decimals against the general conversion at its edges: the
// last digit count and mantissa it takes and the first it leaves, signed zeros, a lone
// sign or point, and every byte that can end a word.
TEST_F(TokenReaderTest, PlainDecimalsReadInOnePassMatchTheGeneralWay) {
  const char* words[] = {"0",
                         "-0",
                         "+0.000",
                         "-.5",
                         "5.",
                         "0.1",
                         "0.0997",
                         "-123.456",
                         "1234567890123456789",
                         "12345678901234567890",
                         "0.1234567890123456789",
                         "0.12345678901234567890",
                         "9007199254740992",
                         "9007199254740993",
                         "900719925474099.3",
                         "900719925474099.2",
                         "0000000000000000000001.5",
                         "1.5e3",
                         "1-1",
                         "."};
  const char* ends[] = {" ", "\n", "\r\n", "\t", "\b", "\xff", "\f", "\v"};
  for (const char* end : ends) {
    std::string text;
    for (const char* w : words) text += std::string(w) + end;
    text += "7";
    open(text);
    for (const char* w : words) {
      double value = 0;
      ASSERT_TRUE(reader.readNumber(value)) << w;
      double wanted = tokenReader::convertDecimal(w, w + std::strlen(w));
      EXPECT_EQ(std::memcmp(&value, &wanted, sizeof value), 0) << w << " read as " << value << ", not " << wanted;
      // Every line feed passed, and only those, is counted.
      EXPECT_EQ(reader.line, std::count(text.begin(), text.begin() + reader.tell(), '\n')) << w;
    }
    double last = 0;
    ASSERT_TRUE(reader.readNumber(last));
    EXPECT_EQ(last, 7);
    EXPECT_TRUE(reader.atEnd());
  }
}

// readNumber before a word that is not a number consumes nothing, whether it finds that
// out from the word's first byte or by reading the word; before a comment or a lone
// delimiter it reads on to the number behind them, as the general way does.
TEST_F(TokenReaderTest, ANumberOrNotDecidedByTheFirstByteAgreesWithReadingTheWord) {
  const std::string text =
      "vertex 1 coord -2.5 Face x1 1x e5 E5 .e -- + /x 3 // comment 4\n"
      "# note\n5 \b 6 \xff 7 {8} ,9 end";
  open(text);
  tokenReader words;
  ASSERT_TRUE(words.open((dir.path() + "/scene.vsc").c_str()));
  char word[tokenReader::wordSize];
  for (int guard = 0; guard < 100; ++guard) {
    const long before = reader.tell();
    const std::int64_t lineBefore = reader.line;
    double value = 0;
    const bool number = reader.readNumber(value);
    // The general way: the next word, and whether it is a number.
    const bool more = words.readWord(word);
    if (!more) {
      EXPECT_FALSE(number);
      break;
    }
    const bool wanted = tokenReader::isNumberWord(word);
    ASSERT_EQ(number, wanted) << word;
    if (number) {
      EXPECT_EQ(value, tokenReader::convertNumber(word)) << word;
      EXPECT_EQ(reader.tell(), words.tell()) << word;
      EXPECT_EQ(reader.line, words.line) << word;
    } else {
      EXPECT_EQ(reader.tell(), before) << word;
      EXPECT_EQ(reader.line, lineBefore) << word;
      char same[tokenReader::wordSize];
      ASSERT_TRUE(reader.readWord(same));
      EXPECT_STREQ(same, word);
    }
  }
}

namespace {

// The int the way through a double gives for the next word of a reader that reads it as a
// word: the number test, the general conversion, truncation toward zero and saturation.
bool intTheGeneralWay(tokenReader& words, int& out) {
  const long start = words.tell();
  const std::int64_t line = words.line;
  char word[tokenReader::wordSize];
  if (!words.readWord(word) || !tokenReader::isNumberWord(word)) {
    words.seekTo(start);
    words.line = line;
    return false;
  }
  const double value = tokenReader::convertDecimal(word, word + std::strlen(word));
  out = value >= 2147483647.0 ? 2147483647 : value <= -2147483648.0 ? -2147483647 - 1 : static_cast<int>(value);
  return true;
}

}  // namespace

// readInt takes a short int straight from the buffer; every other word goes through a
// double. At the edges of the straight route (nine digits and ten, signs, a point or an
// exponent after the digits, a letter, every byte that ends a word) and for ints cut by
// a buffer refill at every offset, both agree on the value, the position and the line.
TEST_F(TokenReaderTest, IntsReadStraightMatchTheWayThroughADouble) {
  const char* words[] = {"0",          "-0",         "+7",         "42",          "123456789",  "-999999999",
                         "1234567890", "2147483647", "2147483648", "-2147483649", "0000000001", "12.7",
                         "-12.7",      "3e2",        "5d1",        "7.",          "-",          "+",
                         "1-1",        "12a",        "x9"};
  const char* ends[] = {" ", "\n", "\r\n", "\t", "\b", "\xff", "\f", "\v"};
  auto agree = [&](const std::string& text, const std::string& what) {
    open(text);
    tokenReader general;
    ASSERT_TRUE(general.open((dir.path() + "/scene.vsc").c_str()));
    for (int guard = 0; guard < 1 << 20; ++guard) {
      int value = -1, wanted = -1;
      const bool read = reader.readInt(value);
      ASSERT_EQ(read, intTheGeneralWay(general, wanted)) << what << " at " << general.tell();
      if (read) {
        ASSERT_EQ(value, wanted) << what << " at " << general.tell();
      }
      ASSERT_EQ(reader.tell(), general.tell()) << what;
      ASSERT_EQ(reader.line, general.line) << what;
      char word[tokenReader::wordSize], same[tokenReader::wordSize];
      if (!read) {
        const bool more = general.readWord(word);
        ASSERT_EQ(reader.readWord(same), more) << what;
        if (!more) return;
        ASSERT_STREQ(same, word) << what;
      }
    }
    FAIL() << what << ": no end";
  };
  for (const char* end : ends) {
    std::string text;
    for (const char* w : words) text += std::string(w) + end;
    agree(text + "8", std::string("ending ") + std::to_string(static_cast<unsigned char>(end[0])));
  }
  // Several buffers of ints of 1 to 11 digits and a word now and then; the start is
  // padded so that each offset of an int meets the first refill.
  std::mt19937 random(5);
  std::string text;
  while (text.size() < 2 * 65536 + 1000) {
    const int digits = 1 + static_cast<int>(random() % 11);
    if (random() % 4 == 0) text += random() % 2 ? '-' : '+';
    for (int k = 0; k < digits; ++k) text += static_cast<char>('0' + random() % 10);
    text += random() % 50 == 0 ? " face\r\n" : random() % 2 ? " " : "\n";
  }
  for (int shift = 0; shift < 14; ++shift)
    agree(std::string(static_cast<std::size_t>(shift), ' ') + text + "12", "shift " + std::to_string(shift));
}

namespace {

// The rules for words, written out byte by byte: blanks and backspace end a word and
// byte 255 ends it too; bytes are lower-cased (unless the words are wanted as written);
// at most keep bytes are kept; a word beginning with '#' or "//" comments out the rest of
// its line; empty words are skipped.
class wordsByTheRules {
 public:
  wordsByTheRules(std::string text, bool lowerCase) : text(std::move(text)), lowerCase(lowerCase) {}

  bool next(std::string& word, std::size_t keep) {
    passedComment = false;
    for (;;) {
      while (at < text.size() && isBlank(text[at])) line += text[at++] == '\n';
      if (at >= text.size()) return false;
      word.clear();
      bool endedAtLineFeed = false;
      while (at < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[at++]);
        if (isBlank(static_cast<char>(c)) || c == '\b' || c == 255) {
          endedAtLineFeed = c == '\n';
          line += endedAtLineFeed;
          break;
        }
        if (word.size() < keep) word += static_cast<char>(lowerCase && c >= 'A' && c <= 'Z' ? c + 32 : c);
      }
      if (word.rfind('#', 0) == 0 || word.rfind("//", 0) == 0) {
        if (!endedAtLineFeed) {
          while (at < text.size() && text[at] != '\n') ++at;
          if (at < text.size()) ++at, ++line;
        }
        passedComment = true;
        continue;
      }
      if (!word.empty()) return true;
    }
  }

  std::size_t at = 0;
  std::int64_t line = 0;
  bool passedComment = false;  // the last word came after a comment, read into the same buffer

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
  std::string text;
  bool lowerCase;
};

}  // namespace

// Over several buffers of words of 1 to 40 bytes made of letters of both cases, the bytes
// next to 'A', 'Z' and the blanks, NUL and other control bytes, high bytes, 255, comments
// and every blank, read into a buffer that cuts them and into one that does not, the
// reader agrees with the rules on every word, position and line, and writes nothing past
// a word's end (unless a comment was read into the buffer on the way): a file name's
// reader looks there. Words read as written follow the same rules with their capitals.
TEST_F(TokenReaderTest, WordsFollowTheRulesAcrossRefillsAndCuts) {
  const std::string alphabet = std::string("AZaz@[`{!09#/.-") + '\0' + "\x01\x07\x1f\x7f\x80\xc0\xc1\xda\xfe";
  const char* blanks[] = {" ", "\n", "\r\n", "\t", "\b", "\xff", "\f", "\v", "  \n "};
  std::mt19937 random(11);
  std::string text;
  while (text.size() < 2 * 65536 + 1000) {
    const int length = 1 + static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    text += blanks[random() % 9];
  }
  for (const bool asWritten : {false, true}) {
    for (std::size_t size : {tokenReader::wordSize, std::size_t{12}}) {
      for (int shift = 0; shift < 9; ++shift) {
        const std::string padded = std::string(static_cast<std::size_t>(shift), ' ') + text + "LAST";
        open(padded);
        wordsByTheRules rules(padded, !asWritten);
        std::string wanted;
        char word[tokenReader::wordSize];
        for (int count = 0;; ++count) {
          std::memset(word, 0x55, sizeof word);
          const bool read = asWritten ? reader.readWordAsWritten(word, size) : reader.readWord(word, size);
          ASSERT_EQ(read, rules.next(wanted, size - 1)) << "word " << count;
          if (!read) break;
          ASSERT_EQ(std::string(word, std::strlen(word)), wanted.substr(0, wanted.find('\0')))
              << "word " << count << ", shift " << shift << ", size " << size << (asWritten ? ", as written" : "");
          ASSERT_EQ(std::memcmp(word, wanted.data(), wanted.size()), 0) << "word " << count;
          ASSERT_EQ(word[wanted.size()], '\0');
          for (std::size_t k = wanted.size() + 1; k < sizeof word && !rules.passedComment; ++k)
            ASSERT_EQ(word[k], 0x55) << "word " << count << " wrote byte " << k;
          ASSERT_EQ(reader.tell(), static_cast<long>(rules.at)) << "word " << count;
          ASSERT_EQ(reader.line, rules.line) << "word " << count;
        }
      }
    }
  }
}
