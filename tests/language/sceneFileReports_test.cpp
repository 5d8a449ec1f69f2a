#include "language/sceneFileReports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/ErrorCapture.h"
#include "support/TestSupport.h"

namespace {

using ::testing::ExitedWithCode;
using testsupport::captureStdout;
using testsupport::TempDir;

// Reads words until the reader stands just after `word`.
void readUpTo(tokenReader& reader, const char* word) {
  char buffer[512];
  while (reader.readWord(buffer) && std::string(buffer) != word) {
  }
}

TEST(Diagnostics, ErrorBlockPutsTheCaretUnderTheWord) {
  TempDir dir;
  std::string lines;
  for (int i = 0; i < 12; ++i) lines += "x\n";
  std::string path = dir.write("s.vsc", lines + "  foo 1 2\n");
  auto run = [&] {
    tokenReader reader;
    reader.open(path.c_str());
    readUpTo(reader, "foo");
    reportError(reader, "foo", "Unknown command: %s", "foo");
  };
  std::string expected =
      "Error:\tUnknown command: foo\n    File: \t" + path + "\n    Line: \t12\n      foo 1 2\n      ^\n";
  EXPECT_EXIT(run(), ExitedWithCode(1), "");
  // The same block, captured in this process with an exit handler that unwinds.
  setErrorExitHandler([] { throw 1; });
  std::string out = captureStdout([&] {
    try {
      run();
    } catch (int) {
    }
  });
  setErrorExitHandler(nullptr);
  EXPECT_EQ(out, expected);
}

TEST(Diagnostics, CaretPlacementRules) {
  TempDir dir;
  std::string path = dir.write("s.vsc", "\tcam 1 x\nCAM 2\n");
  setErrorExitHandler([] { throw 1; });
  struct Case {
    const char* name;
    std::function<void(tokenReader&)> report;
    std::string caretLine;
  };
  const Case cases[] = {
      // At the read position: the tab counts 4 columns.
      {"here",
       [](tokenReader& r) {
         readUpTo(r, "1");
         r.skipBlanks();
         reportErrorHere(r, "m");
       },
       "              ^\n"},
      // At a word: its byte offset in the line text (the tab is one byte).
      {"word",
       [](tokenReader& r) {
         readUpTo(r, "1");
         reportError(r, "1", "m");
       },
       "         ^\n"},
      // A word not on the line (the file writes it in capitals) gives column 0.
      {"missing",
       [](tokenReader& r) {
         readUpTo(r, "2");
         reportError(r, "cam", "m");
       },
       "    ^\n"},
  };
  for (const Case& c : cases) {
    std::string out = captureStdout([&] {
      tokenReader reader;
      reader.open(path.c_str());
      try {
        c.report(reader);
      } catch (int) {
      }
    });
    ASSERT_GE(out.size(), c.caretLine.size()) << c.name;
    EXPECT_EQ(out.substr(out.size() - c.caretLine.size()), c.caretLine) << c.name << "\n" << out;
  }
  setErrorExitHandler(nullptr);
}

// A word that was the last of its line has had its line feed read with it: the report
// shows the line where the word was read, with the caret under it, not the next line.
TEST(Diagnostics, ReportAtAWordShowsTheLineWhereItWasRead) {
  TempDir dir;
  struct Case {
    const char* name;
    const char* text;
    const char* word;  // read up to and including this word, then reported at
    int line;
    std::string lineText;
    int caret;
  };
  const Case cases[] = {
      {"last line", "cam 0 0 5\n  draw bal\n", "bal", 1, "  draw bal", 7},
      {"no line end", "cam 0 0 5\n  draw bal", "bal", 1, "  draw bal", 7},
      {"next line names it", "draw bal\nbal 1\n", "bal", 0, "draw bal", 5},
      {"blank lines after", "\tdraw bal\r\n\n\n", "bal", 0, "\tdraw bal", 6},
      {"comment after", "x\n  frob\n// frob\n# more\n", "frob", 1, "  frob", 2},
      {"comment before", "# frob\nfrob\n", "frob", 1, "frob", 0},
  };
  for (const Case& c : cases) {
    std::string path = dir.write("s.vsc", c.text);
    std::string out;
    tokenReader reader;
    reader.open(path.c_str());
    readUpTo(reader, c.word);
    // Comments after the word are passed as the interpreter would pass them.
    reader.skipBlanks();
    long before = reader.tell();
    int lineBefore = reader.line;
    EXPECT_TRUE(testsupport::endsInError([&] { reportError(reader, c.word, "m"); }, &out)) << c.name;
    std::string expected = "Error:\tm\n    File: \t" + path + "\n    Line: \t" + std::to_string(c.line) + "\n    " +
                           c.lineText + "\n    " + std::string(c.caret, ' ') + "^\n";
    EXPECT_EQ(out, expected) << c.name;
    // Looking back leaves the reader where it was.
    EXPECT_EQ(reader.tell(), before) << c.name;
    EXPECT_EQ(reader.line, lineBefore) << c.name;
  }
}

TEST(Diagnostics, ReportAtAPositionShowsTheWordThatFollowsIt) {
  TempDir dir;
  std::string path = dir.write("s.vsc", "framespersecond\n   0\ncam");
  tokenReader reader;
  reader.open(path.c_str());
  char word[64];
  reader.readWord(word);
  long at = reader.tell();
  int count;
  reader.readInt(count);
  std::string out;
  EXPECT_TRUE(testsupport::endsInError([&] { reportErrorAt(reader, at, "bad %d", count); }, &out));
  EXPECT_EQ(out, "Error:\tbad 0\n    File: \t" + path + "\n    Line: \t1\n       0\n       ^\n");
}

TEST(Diagnostics, WarningPrintsAndLeavesTheReaderWhereItWas) {
  TempDir dir;
  std::string path = dir.write("s.vsc", "lightp 1 2 3\nnext");
  tokenReader reader;
  reader.open(path.c_str());
  char word[64];
  reader.readWord(word);
  std::string out = captureStdout([&] { reportWarning(reader, "lightp", "Only %d lights", 8); });
  EXPECT_EQ(out, "Warning:\tOnly 8 lights\n    File: \t" + path + "\n    Line: \t0\n    lightp 1 2 3\n    ^\n");
  double value;
  EXPECT_TRUE(reader.readNumber(value));
  EXPECT_EQ(value, 1);
  reader.skipNumbers();
  out = captureStdout([&] { reportWarningHere(reader, "here"); });
  EXPECT_THAT(out, ::testing::HasSubstr("Line: \t1\n    next\n    ^\n"));
  reader.readWord(word);
  EXPECT_STREQ(word, "next");
}

// A file can hold more than 2^31 line feeds; the count goes on past the 32-bit limit and
// the block prints it whole. The reader is started just below the limit rather than fed
// gigabytes of line feeds.
TEST(Diagnostics, LineNumbersPastThe32BitLimitArePrintedWhole) {
  TempDir dir;
  std::string path = dir.write("s.vsc", "a\nb\nc\nd\n");
  tokenReader reader;
  reader.open(path.c_str());
  reader.line = 2147483646;
  char word[64];
  for (int i = 0; i < 4; ++i) reader.readWord(word);
  EXPECT_EQ(reader.line, 2147483650LL);
  reader.seekTo(2);  // back to "b": two line feeds fewer
  EXPECT_EQ(reader.line, 2147483647LL);
  reader.readWord(word);
  std::string out = captureStdout([&] { reportWarningHere(reader, "here"); });
  EXPECT_THAT(out, ::testing::HasSubstr("Line: \t2147483648\n    c\n    ^\n"));
}

// A caret further right than the shown text is pointless: a very long line gives the
// first 1023 bytes and a bounded column, whatever the line's length.
TEST(Diagnostics, ColumnOfAVeryLongLineIsBounded) {
  TempDir dir;
  std::string path = dir.write("s.vsc", "first\n" + std::string(300000, 'a') + " x\n");
  tokenReader reader;
  reader.open(path.c_str());
  char word[64];
  reader.readWord(word);
  reader.readWord(word);
  reader.skipBlanks();
  int column = 0;
  char text[tokenReader::lineTextSize];
  EXPECT_EQ(reader.currentLineText(column, text), 1);
  EXPECT_EQ(column, tokenReader::maxColumn);
  EXPECT_EQ(std::string(text), std::string(tokenReader::lineTextSize - 1, 'a'));
  ASSERT_TRUE(reader.readWord(word));
  EXPECT_STREQ(word, "x");
}

// An error report that unwinds (as the fuzz targets and the tests make it) leaves its
// argument list closed behind it: reported again and again, every message comes out
// whole, and a message longer than the report's buffer is cut, never run past.
TEST(Diagnostics, ErrorsThatUnwindFormatTheirArgumentsEveryTime) {
  TempDir dir;
  std::string path = dir.write("s.vsc", "shape 1\n");
  std::string longName(3000, 'n');
  setErrorExitHandler([] { throw 1; });
  for (int round = 0; round < 200; ++round) {
    std::string out = captureStdout([&] {
      tokenReader reader;
      reader.open(path.c_str());
      try {
        if (round % 2)
          reportError(reader, "shape", "Shape %s at %d has radius %.2f", "ball", round, 0.5);
        else
          reportErrorHere(reader, "Name %s is %zu letters long", longName.c_str(), longName.size());
      } catch (int) {
      }
    });
    std::string first = out.substr(0, out.find('\n'));
    if (round % 2) {
      ASSERT_EQ(first, "Error:\tShape ball at " + std::to_string(round) + " has radius 0.50") << out;
    } else {
      // The buffer holds 1023 characters and the terminating zero.
      ASSERT_EQ(first, "Error:\tName " + longName.substr(0, 1023 - 5)) << "round " << round;
    }
  }
  setErrorExitHandler(nullptr);
}

}  // namespace
