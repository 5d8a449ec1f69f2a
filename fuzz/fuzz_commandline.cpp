// Feeds arbitrary arguments to the command-line parser: the input split at its zero
// bytes, one argument each (at most 32). A line that is understood gives a consistent
// request (a known picture format, a recording only with --render, times only with
// --render and without a recording, no --watch with --render), and the same request
// written out again as a plain command line (each option spelt once, values apart)
// reads back as the same request. A line that is not understood says why.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/commandLine.h"

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "command line: %s\n", what);
  std::abort();
}

commandLine parse(const std::vector<std::string>& words) {
  std::vector<const char*> argv{"scenolux"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  return parseCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
}

// The request as a command line of its own.
std::vector<std::string> writtenOut(const commandLine& line) {
  std::vector<std::string> words;
  using action = commandLine::action;
  using recording = commandLine::recording;
  if (line.what == action::help) return {"--help"};
  if (line.what == action::version) return {"--version"};
  if (line.watch) words.push_back("--watch");
  if (line.what == action::render) {
    words.insert(words.end(), {"--render", line.sceneFile});
    if (!line.outputFolder.empty()) words.insert(words.end(), {"--output", line.outputFolder});
    words.insert(words.end(), {"--format", line.format});
    for (double t : line.times) {
      char text[64];
      std::snprintf(text, sizeof text, "%.17g", t);
      words.insert(words.end(), {"--time", text});
    }
    if (line.record == recording::avi) words.insert(words.end(), {"--video", "avi"});
    if (line.record == recording::mp4) words.insert(words.end(), {"--video", "mp4"});
    if (line.record == recording::frames) words.push_back("--frames");
  } else if (!line.sceneFile.empty()) {
    words.push_back(line.sceneFile);
  }
  return words;
}

bool sameRequest(const commandLine& a, const commandLine& b) {
  // --help and --version stop the reading: what came before them does not count.
  if (a.what == commandLine::action::help || a.what == commandLine::action::version) return a.what == b.what;
  return a.what == b.what && a.sceneFile == b.sceneFile && a.outputFolder == b.outputFolder &&
         a.format == b.format && a.times == b.times && a.record == b.record && a.watch == b.watch &&
         a.error == b.error && a.unknownOption == b.unknownOption;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words(1);
  for (size_t i = 0; i < size && words.size() <= 32; ++i) {
    if (data[i] == 0)
      words.emplace_back();
    else
      words.back() += static_cast<char>(data[i]);
  }
  if (words.size() > 32) words.resize(32);

  commandLine line = parse(words);
  check(usageText() != nullptr && usageText()[0] != '\0', "no usage text");
  if (!line.error.empty()) {
    check(line.error.find('\0') == std::string::npos, "an error with a zero byte");
    return 0;
  }
  check(!line.unknownOption, "an unknown option without an error");

  using action = commandLine::action;
  using recording = commandLine::recording;
  const bool render = line.what == action::render;
  check(line.format == "bmp" || line.format == "jpg" || line.format == "png" || line.format == "tga",
        "an unknown picture format taken");
  if (line.what == action::help || line.what == action::version) return 0;  // nothing else is done
  if (!render) {
    check(line.outputFolder.empty() && line.times.empty() && line.record == recording::none,
          "a batch option taken without --render");
    check(line.format == "png", "a picture format taken without --render");
  } else {
    check(!line.watch, "--watch taken with --render");
    check(line.times.empty() || line.record == recording::none, "times taken with a recording");
  }
  if (line.what == action::window && !line.sceneFile.empty())
    check(line.sceneFile[0] != '-' || line.sceneFile == "-", "an option taken as the scene file");

  commandLine again = parse(writtenOut(line));
  check(sameRequest(line, again), "the request written out reads back different");
  return 0;
}
