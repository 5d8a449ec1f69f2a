// The scene-language reference, docs/scene-language.md, run through the real program.
//
// Every block fenced as ```vsc is a whole scene file and must draw without an error or
// a warning; every ```vsc-error block starts with "// Error on line N: MESSAGE" and must
// end the program with exactly that report. So the reference cannot promise a word the
// program does not take. Its links to files and to its own sections are checked too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "programRun.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const fs::path reference = fs::path(SCENOLUX_SOURCE_DIR) / "docs" / "scene-language.md";

std::vector<std::string> referenceLines() {
  std::ifstream in(reference);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct fencedBlock {
  std::string tag;   // the word after the opening fence; empty when there is none
  int line = 0;      // of the opening fence, counted from 1 as editors do
  std::string text;  // the lines between the fences
};

void PrintTo(const fencedBlock& block, std::ostream* out) {
  *out << "the " << block.tag << " block at docs/scene-language.md:" << block.line;
}

std::vector<fencedBlock> fencedBlocks() {
  std::vector<fencedBlock> blocks;
  std::vector<std::string> lines = referenceLines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("```", 0) != 0) continue;
    fencedBlock block;
    block.tag = lines[i].substr(3);
    block.line = static_cast<int>(i) + 1;
    for (++i; i < lines.size() && lines[i].rfind("```", 0) != 0; ++i) block.text += lines[i] + "\n";
    blocks.push_back(block);
  }
  return blocks;
}

std::vector<fencedBlock> sceneBlocks() {
  std::vector<fencedBlock> scenes;
  for (const fencedBlock& block : fencedBlocks())
    if (block.tag == "vsc" || block.tag == "vsc-error") scenes.push_back(block);
  return scenes;
}

struct runResult {
  int status;
  std::string log;
  int pictures;
};

// Runs the block as block.vsc in a fresh folder beside links to everything in examples/,
// so that a block may include or name the example files by their names.
runResult renderBlock(const fencedBlock& block) {
  testsupport::TempDir folder;
  for (const auto& entry : fs::directory_iterator(fs::path(SCENOLUX_SOURCE_DIR) / "examples"))
    fs::create_symlink(entry.path(), fs::path(folder.path()) / entry.path().filename());
  folder.write("block.vsc", block.text);
  const char* display = std::getenv("DISPLAY");
  apptest::childProcess child({apptest::programPath(), "--render", "block.vsc", "--output", "pictures"},
                              folder.path(), display ? display : "", folder.file("log.txt"));
  int status = child.wait(120s);
  int pictures = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder.file("pictures"), error)) {
    (void)entry;
    ++pictures;
  }
  return {status, child.log(), pictures};
}

class ReferenceExample : public ::testing::TestWithParam<fencedBlock> {};

TEST_P(ReferenceExample, RunsAsTheReferenceSays) {
  const fencedBlock& block = GetParam();
  runResult run = renderBlock(block);
  if (block.tag == "vsc") {
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.log.find("Error"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("Warning"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("Nothing written"), std::string::npos) << run.log;
    std::regex drawCommand(R"((^|\n)\s*draw\s)");
    if (std::regex_search(block.text, drawCommand)) {
      EXPECT_GT(run.pictures, 0) << run.log;
    }
    return;
  }
  std::smatch expected;
  std::regex errorLine(R"(^// Error on line (\d+): ([^\n]*)\n)");
  ASSERT_TRUE(std::regex_search(block.text, expected, errorLine))
      << "a vsc-error block begins with \"// Error on line N: MESSAGE\"";
  EXPECT_EQ(run.status, 1) << run.log;
  EXPECT_NE(run.log.find("Error:\t" + expected[2].str() + "\n"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Line: \t" + expected[1].str() + "\n"), std::string::npos) << run.log;
}

std::string blockName(const ::testing::TestParamInfo<fencedBlock>& info) {
  return "line" + std::to_string(info.param.line);
}

INSTANTIATE_TEST_SUITE_P(SceneLanguageReference, ReferenceExample, ::testing::ValuesIn(sceneBlocks()), blockName);

// A fence with a mistyped tag would quietly leave its example untested.
TEST(SceneLanguageReference, FencesCarryKnownTags) {
  std::vector<fencedBlock> blocks = fencedBlocks();
  ASSERT_GT(blocks.size(), 20u) << "the reference was not found or not read: " << reference;
  const std::set<std::string> known{"vsc", "vsc-error", "text"};
  for (const fencedBlock& block : blocks)
    EXPECT_TRUE(known.count(block.tag)) << "line " << block.line << ": fence tag '" << block.tag << "'";
}

// The anchor a heading gets: lower case, punctuation dropped, blanks turned into dashes.
std::string anchorOf(const std::string& heading) {
  std::string anchor;
  for (char c : heading) {
    if (c >= 'A' && c <= 'Z') {
      anchor += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      anchor += c;
    } else if (c == ' ') {
      anchor += '-';
    }
  }
  return anchor;
}

TEST(SceneLanguageReference, LinksLeadSomewhere) {
  std::set<std::string> anchors;
  std::vector<std::string> lines = referenceLines();
  bool inFence = false;
  for (const std::string& line : lines) {
    if (line.rfind("```", 0) == 0) inFence = !inFence;
    std::smatch heading;
    if (!inFence && std::regex_match(line, heading, std::regex(R"(#+\s+(.*))"))) anchors.insert(anchorOf(heading[1]));
  }
  std::regex link(R"(\]\(([^)\s]+)\))");
  int links = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (std::sregex_iterator it(lines[i].begin(), lines[i].end(), link), end; it != end; ++it) {
      std::string target = (*it)[1];
      ++links;
      if (target.rfind("http", 0) == 0) continue;
      if (target[0] == '#') {
        EXPECT_TRUE(anchors.count(target.substr(1))) << "line " << i + 1 << ": no section " << target;
        continue;
      }
      fs::path file = reference.parent_path() / target.substr(0, target.find('#'));
      EXPECT_TRUE(fs::exists(file)) << "line " << i + 1 << ": no file " << target;
    }
  }
  EXPECT_GT(links, 10);
}

}  // namespace
