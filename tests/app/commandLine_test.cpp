/*
 * Checks how the words of a command line become the fields of a commandLine or the text of its
 * error. parse() puts a program name before a test's words and hands them to parseCommandLine;
 * tables pair each list of words with the fields or the message expected. One test runs the real
 * program instead, for its exit status and exact output. The last test compares the options in
 * usageText() with those in the manual page, so an option added to one must be added to the other.
 */
#include "app/commandLine.h"

#include <gtest/gtest.h>

#include <cfloat>
#include "programRun.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "programRun.h"
#include "support/TestSupport.h"

namespace {

using action = commandLine::action;

// The words come by value, so the name goes into a copy and the table stays as it was. The count
// includes the name: two words are passed as 3. No null pointer ends the array, unlike main's
// argv, so the parser must go by the count.
commandLine parse(std::vector<const char*> words) {
  words.insert(words.begin(), "scenolux");
  return parseCommandLine(static_cast<int>(words.size()), words.data());
}

// A line that parses without error. The words leave out the program name, and the fields hold what
// is expected even where no option sets them: a line without --format has png.
struct lineCase {
  std::vector<const char*> words;
  action what;
  const char* sceneFile;
  const char* outputFolder;
  const char* format;
};

TEST(CommandLine, UnderstoodLines) {
  // Format names are kept in lower case, with jpeg kept as jpg. The word after --render is its
  // value even when it begins with a dash, and an equals form is split at its first equals sign:
  // --output=a=b gives the folder a=b. Help wins over a scene file given before it.
  const lineCase cases[] = {
      {{}, action::window, "", "", "png"},
      {{"scenes/demo.vsc"}, action::window, "scenes/demo.vsc", "", "png"},
      {{"--render", "demo.vsc"}, action::render, "demo.vsc", "", "png"},
      {{"--render", "demo.vsc", "--output", "out"}, action::render, "demo.vsc", "out", "png"},
      {{"--output", "out", "--render", "demo.vsc", "--format", "BMP"}, action::render, "demo.vsc", "out", "bmp"},
      {{"--render", "demo.vsc", "--format", "jpeg"}, action::render, "demo.vsc", "", "jpg"},
      {{"--render", "-odd name.vsc"}, action::render, "-odd name.vsc", "", "png"},
      {{"--help"}, action::help, "", "", "png"},
      {{"demo.vsc", "-h"}, action::help, "demo.vsc", "", "png"},
      {{"--version"}, action::version, "", "", "png"},
      {{"--render=demo.vsc", "--output=out", "--format=TGA"}, action::render, "demo.vsc", "out", "tga"},
      {{"--render=x.vsc", "--output=a=b"}, action::render, "x.vsc", "a=b", "png"},
      {{"--watch", "demo.vsc"}, action::window, "demo.vsc", "", "png"},
  };
  for (const lineCase& c : cases) {
    commandLine line = parse(c.words);
    std::string shown;
    for (const char* w : c.words) shown += std::string(w) + " ";
    EXPECT_EQ(line.error, "") << shown;
    EXPECT_EQ(line.what, c.what) << shown;
    EXPECT_EQ(line.sceneFile, c.sceneFile) << shown;
    EXPECT_EQ(line.outputFolder, c.outputFolder) << shown;
    EXPECT_EQ(line.format, c.format) << shown;
  }
}

TEST(CommandLine, TimesAreKeptInOrder) {
  commandLine line = parse({"--render", "a.vsc", "--time", "0", "--time", "1.5", "--time", "-2e-1"});
  EXPECT_EQ(line.error, "");
  // The doubles are compared exactly: -2e-1 and -0.2 name the same number and so round to the same
  // double. The minus sign does not make the word an option.
  EXPECT_EQ(line.times, (std::vector<double>{0, 1.5, -0.2}));
  EXPECT_TRUE(parse({"--render", "a.vsc"}).times.empty());
}

TEST(CommandLine, RecordingsAreChosenByVideoOrFrames) {
  using recording = commandLine::recording;
  const std::pair<std::vector<const char*>, recording> cases[] = {
      {{"--render", "a.vsc"}, recording::none},
      {{"--render", "a.vsc", "--video", "avi"}, recording::avi},
      {{"--video", "MP4", "--render", "a.vsc"}, recording::mp4},
      {{"--render", "a.vsc", "--frames", "--format", "bmp"}, recording::frames},
  };
  for (const auto& [words, kind] : cases) {
    commandLine line = parse(words);
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.what, action::render);
    EXPECT_EQ(line.record, kind);
  }
}

TEST(CommandLine, MistakesAreNamed) {
  // Options that exclude each other are named in the same order whichever comes first: --frames
  // before --video still gives "--video and --frames". 1e300 and -1e39 are finite doubles, but
  // larger in size than the largest float, about 3.4e38, and are refused as times. --anisotropy=
  // counts as having a value, so the complaint is about the level and not about a missing value.
  const std::pair<std::vector<const char*>, const char*> cases[] = {
      {{"--render"}, "--render needs a value"},
      {{"--render", "a.vsc", "--output"}, "--output needs a value"},
      {{"a.vsc", "b.vsc"}, "only one scene file can be given"},
      {{"--render", "a.vsc", "b.vsc"}, "only one scene file can be given"},
      {{"a.vsc", "--render", "b.vsc"}, "only one scene file can be given"},
      {{"--output", "out"}, "--output only goes with --render"},
      {{"a.vsc", "--format", "png"}, "--format only goes with --render"},
      {{"--render", "a.vsc", "--format", "gif"}, "unknown picture format 'gif' (bmp, jpg, png or tga)"},
      {{"--fullscreen"}, "unknown option '--fullscreen'"},
      {{"--fullscreen=yes"}, "unknown option '--fullscreen=yes'"},
      {{"--render", "a.vsc", "--frames=1"}, "--frames takes no value"},
      {{"--watch=on", "a.vsc"}, "--watch takes no value"},
      {{"--help=all"}, "--help takes no value"},
      {{"--watch", "--render", "a.vsc"}, "--watch does not go with --render"},
      {{"a.vsc", "--time", "1"}, "--time only goes with --render"},
      {{"--render", "a.vsc", "--time", "soon"}, "--time needs a number of seconds, not 'soon'"},
      {{"--render", "a.vsc", "--time", "1s"}, "--time needs a number of seconds, not '1s'"},
      {{"--render", "a.vsc", "--time", "1e300"}, "--time needs a number of seconds, not '1e300'"},
      {{"--render", "a.vsc", "--time", "-1e39"}, "--time needs a number of seconds, not '-1e39'"},
      {{"--render", "a.vsc", "--time"}, "--time needs a value"},
      {{"--render", "a.vsc", "--video"}, "--video needs a value"},
      {{"--render", "a.vsc", "--video", "mov"}, "unknown video format 'mov' (avi or mp4)"},
      {{"a.vsc", "--video", "avi"}, "--video only goes with --render"},
      {{"a.vsc", "--frames"}, "--frames only goes with --render"},
      {{"--render", "a.vsc", "--video", "avi", "--frames"}, "--video and --frames cannot go together"},
      {{"--render", "a.vsc", "--frames", "--video", "mp4"}, "--video and --frames cannot go together"},
      {{"--render", "a.vsc", "--video", "avi", "--time", "1"}, "--video and --time cannot go together"},
      {{"--render", "a.vsc", "--time", "1", "--frames"}, "--frames and --time cannot go together"},
      {{"--anisotropy"}, "--anisotropy needs a value"},
      {{"--anisotropy", "0.5"}, "--anisotropy needs a level of at least 1, not '0.5'"},
      {{"--anisotropy", "-4"}, "--anisotropy needs a level of at least 1, not '-4'"},
      {{"--anisotropy", "high"}, "--anisotropy needs a level of at least 1, not 'high'"},
      {{"--anisotropy", "4x"}, "--anisotropy needs a level of at least 1, not '4x'"},
      {{"--anisotropy", "nan"}, "--anisotropy needs a level of at least 1, not 'nan'"},
      {{"--anisotropy=", "a.vsc"}, "--anisotropy needs a level of at least 1, not ''"},
  };
  for (const auto& [words, message] : cases) EXPECT_EQ(parse(words).error, message) << message;
}

// The level goes with the window and with batch drawing alike; a level beyond what a
// float holds is the largest float (the driver's largest is taken then).
TEST(CommandLine, AnisotropyIsReadInEveryForm) {
  // 0 means that no level was given; it cannot be asked for, since levels below 1 are refused.
  // Unlike a time, a level of 1e300 is no mistake: it becomes FLT_MAX.
  const std::pair<std::vector<const char*>, float> cases[] = {
      {{"a.vsc"}, 0},
      {{"--anisotropy", "4", "a.vsc"}, 4},
      {{"--watch", "--anisotropy=1", "a.vsc"}, 1},
      {{"--render", "a.vsc", "--anisotropy", "2.5", "--time", "1"}, 2.5f},
      {{"--render", "a.vsc", "--video", "avi", "--anisotropy", "1e300"}, FLT_MAX},
  };
  for (const auto& [words, level] : cases) {
    commandLine line = parse(words);
    EXPECT_EQ(line.error, "") << words.front();
    EXPECT_EQ(line.anisotropy, level) << words.front();
  }
}

TEST(CommandLine, WatchAndEqualsFormsAreRead) {
  EXPECT_TRUE(parse({"--watch", "a.vsc"}).watch);
  EXPECT_TRUE(parse({"a.vsc", "--watch"}).watch);
  EXPECT_FALSE(parse({"a.vsc"}).watch);
  commandLine line = parse({"--render=a.vsc", "--time=1.5", "--time", "2", "--video=MP4"});
  EXPECT_EQ(line.error, "--video and --time cannot go together");
  line = parse({"--render=a.vsc", "--time=1.5", "--time", "2"});
  EXPECT_EQ(line.times, (std::vector<double>{1.5, 2}));
  EXPECT_EQ(parse({"--render=a.vsc", "--video=MP4"}).record, commandLine::recording::mp4);
  // Only an unknown option is told apart: it gets a one-line answer instead of the usage.
  EXPECT_TRUE(parse({"--bogus"}).unknownOption);
  EXPECT_TRUE(parse({"-x", "a.vsc"}).unknownOption);
  // A known option without its value is a mistake of another kind, so the flag stays false.
  EXPECT_FALSE(parse({"--render"}).unknownOption);
}

// The real program: one line naming the option and where to look, status 2, no window.
TEST(CommandLine, AnUnknownOptionGetsOneLineAndAPointerToHelp) {
  testsupport::TempDir dir;
  apptest::programRun run = apptest::runProgram({"--bogus=1", "scene.vsc"}, dir.path(), "");
  EXPECT_EQ(run.status, 2);
  // The whole log is compared, so the usage text or a complaint about scene.vsc, which this test
  // never creates, would fail it.
  EXPECT_EQ(run.log, "scenolux: unknown option '--bogus=1'\nTry 'scenolux --help' for more information.\n");
}

TEST(CommandLine, UsageNamesEveryOption) {
  std::string usage = usageText();
  for (const char* option : {"--render", "--output", "--format", "--time", "--video", "--frames", "--watch",
                             "--anisotropy", "--help", "--version"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

// The long options of the help's option list: the lines that begin, two spaces in, with
// "--name" (or "-x, --name").
std::set<std::string> helpOptions(const std::string& help) {
  std::set<std::string> options;
  std::istringstream lines(help);
  // The anchor and the exact two spaces leave out options mentioned inside a description. The
  // group holds the name without its dashes and ends at the first character a name cannot have: "
  // -h, --help" gives help.
  const std::regex optionLine("^  (?:-[a-z], )?--([a-z0-9][a-z0-9-]*)");
  std::smatch match;
  for (std::string line; std::getline(lines, line);)
    if (std::regex_search(line, match, optionLine)) options.insert("--" + match[1].str());
  return options;
}

// The long options that the manual page's OPTIONS section gives an entry (the line after
// each ".TP").
std::set<std::string> manualOptions(const std::string& page) {
  std::set<std::string> options;
  std::istringstream lines(page);
  // A manual page writes a dash as a backslash and a minus sign, so the pattern looks for that
  // pair twice before the name.
  const std::regex option(R"(\\-\\-([a-z0-9][a-z0-9-]*))");
  bool inOptions = false, tag = false;
  for (std::string line; std::getline(lines, line);) {
    // A section heading switches the reading on or off: it lasts from .SH OPTIONS to the next .SH
    // line.
    if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (tag)
      for (std::sregex_iterator at(line.begin(), line.end(), option), end; at != end; ++at)
        options.insert("--" + (*at)[1].str());
    // Set after the line has been searched, so that it speaks of the line before: .TP sets it, and
    // the next line is searched for names and clears it again.
    tag = line == ".TP";
  }
  return options;
}

TEST(CommandLine, TheManualPageHasAnEntryForEveryOptionOfTheHelpAndNoOther) {
  std::set<std::string> help = helpOptions(usageText());
  std::string page = testsupport::readFile((std::filesystem::path(SCENOLUX_SOURCE_DIR) / "docs" / "scenolux.1").string());
  std::set<std::string> manual = manualOptions(page);
  // The readers find what is there.
  for (const char* option : {"--render", "--video", "--frames", "--help", "--version"}) {
    // Two empty sets would agree with each other, so options known to exist have to be found in
    // both for the comparison below to mean anything.
    EXPECT_TRUE(help.count(option)) << option;
    EXPECT_TRUE(manual.count(option)) << option;
  }
  for (const std::string& option : help) EXPECT_TRUE(manual.count(option)) << option << " is not in the manual page";
  for (const std::string& option : manual) EXPECT_TRUE(help.count(option)) << option << " is not in --help";
}

}  // namespace
