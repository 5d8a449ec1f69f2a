#include "language/tokenReader.h"

#include <gtest/gtest.h>

#include <cmath>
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
      {"a\xff" "b \xff c", {"a", "b", "c"}},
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
  const Case cases[] = {{"1.5e2", 150},  {"1.5d2", 150}, {"+3", 3},    {"-.5", -0.5}, {"1-2", 1},
                        {"--", 0},       {"-", 0},       {".", 0},     {"e", 0},      {"2.", 2},
                        {"1e", 1},       {"1e+", 1},     {"3d-1", 0.3}, {"7.25", 7.25}, {"1.2.3", 1.2}};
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
    int line = reader.line;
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

TEST(TokenReaderNumbers, ConversionMatchesTheDecimalValue) {
  struct Case {
    const char* word;
    double value;
  };
  const Case cases[] = {{"0.1", 0.1},     {"-0.1", -0.1},   {"1e400", HUGE_VAL}, {"-1d400", -HUGE_VAL},
                        {"1e-400", 0.0},  {"2.5D3", 2500},  {"+.5e+1", 5},       {"00012", 12},
                        {"123456789012345678901234567890", 123456789012345678901234567890.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(tokenReader::convertNumber(c.word), c.value) << c.word;
}
