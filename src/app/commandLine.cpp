/*
 * Turns the program's arguments into one commandLine value and holds the help text that describes
 * them. The parser walks the words once from left to right, splitting "--option=value", converting
 * and checking values as it meets them, and stops at the first mistake with a message in the error
 * field. Rules about which options go together are checked only after the walk, so options may
 * come in either order. Nothing is printed or opened here: the caller acts on the result.
 */
#include "app/commandLine.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

// Matches lower-case names exactly, so the caller folds case and turns "jpeg" into "jpg" before
// asking.
bool knownFormat(const std::string& format) {
  return format == "bmp" || format == "jpg" || format == "png" || format == "tga";
}

}  // namespace

// One string literal with static storage, so the pointer stays valid and is not freed. The text is
// kept by hand: an option, format or default changed in parseCommandLine has to be changed here
// too.
const char* usageText() {
  return "Usage: scenolux [--watch] [--anisotropy N] [FILE.vsc]\n"
         "       scenolux --render FILE.vsc [--output DIR] [--format bmp|jpg|png|tga] [--time T]...\n"
         "       scenolux --render FILE.vsc [--output DIR] --video avi|mp4\n"
         "       scenolux --render FILE.vsc [--output DIR] [--format bmp|jpg|png|tga] --frames\n"
         "       scenolux --help | --version\n"
         "\n"
         "--anisotropy N may be added to each of the first four forms.\n"
         "Without --render, Scenolux opens its window and, when a scene file is given, shows it\n"
         "as if it had been chosen with File > Open VSC File.\n"
         "\n"
         "  --watch         reload the scene file whenever it or a file it read (include\n"
         "                  files, pictures, GLSL files) changes on disk; an error in it is\n"
         "                  shown in the window and does not end the program\n"
         "  --render FILE   draw the scene file without a window: every scene that \"draw\"\n"
         "                  shows is written as a numbered picture (FILE-001.png, ...);\n"
         "                  \"save\", \"savez\" and \"renderdepthmap\" work as usual. Exits with 0,\n"
         "                  or 1 after an error in the scene file. Without an X display an\n"
         "                  Xvfb server of its own is started.\n"
         "  --output DIR    folder for the numbered pictures (made when missing; default: the\n"
         "                  current directory)\n"
         "  --format EXT    picture format of the numbered pictures (default png)\n"
         "  --time T        draw every scene at animation time T seconds, written as\n"
         "                  FILE-001-t1.500.png, ...; may be given several times\n"
         "  --video KIND    record every scene's whole animation instead, frame i at time\n"
         "                  i / the frames per second, from 0 to the animation's length, as\n"
         "                  FILE-001.avi (avi: MPEG-4 version 2) or FILE-001.mp4 (mp4: H.264,\n"
         "                  or MPEG-4 when FFmpeg has no H.264 encoder)\n"
         "  --frames        write every frame of that recording as a numbered picture\n"
         "                  instead: FILE-001-f0000.png, FILE-001-f0001.png, ...\n"
         "Every option that takes a value may also be written --option=value.\n"
         "\n"
         "  --anisotropy N  anisotropic filtering of every texture: up to N samples along\n"
         "                  a slanted surface, 1 for none (default: the largest the driver\n"
         "                  offers, but 1 on a software renderer such as llvmpipe);\n"
         "                  wins over the scene file's \"anisotropy\"\n"
         "\n"
         "  --help          show this text\n"
         "  --version       show the version\n";
}

// A return with an error leaves the action at its default and may leave other fields already
// filled in, so error has to be looked at before the rest.
commandLine parseCommandLine(int argc, const char* const* argv) {
  commandLine line;
  // These remember which options were given, whatever their values, for the checks after the loop:
  // "--output out --render a.vsc" is valid although --render comes last.
  bool render = false, output = false, format = false, times = false, video = false, frames = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    // "--option=value" is "--option value"; a flag given a value is not understood.
    std::optional<std::string> attached;
    // A bare "--" is not split and ends up as an unknown option.
    if (word.size() > 2 && word.substr(0, 2) == "--") {
      // The split is at the first "=", so "--output=a=b" gives the folder "a=b". The value is
      // copied out before word is shortened to the option's name.
      auto equals = word.find('=');
      if (equals != std::string_view::npos) {
        attached = std::string(word.substr(equals + 1));
        word = word.substr(0, equals);
      }
    }
    // Takes the attached value or else steps i on to the next word, whatever that begins with:
    // "--time -1" reads as -1 seconds. word still views the option's own characters after the
    // step.
    auto value = [&](std::string& into) {
      if (attached) {
        into = *attached;
        return true;
      }
      if (i + 1 >= argc) {
        line.error = std::string(word) + " needs a value";
        return false;
      }
      into = argv[++i];
      return true;
    };
    auto flag = [&] {
      if (!attached) return true;
      line.error = std::string(word) + " takes no value";
      return false;
    };
    // Returns at once, so later words are not looked at: "--help --bogus" shows the help, while
    // "--bogus --help" is an error.
    if (word == "--help" || word == "-h") {
      if (!flag()) return line;
      line.what = commandLine::action::help;
      return line;
    }
    if (word == "--version") {
      if (!flag()) return line;
      line.what = commandLine::action::version;
      return line;
    }
    if (word == "--render") {
      // Catches "a.vsc --render b.vsc" and a repeated --render; the reverse order, "--render a.vsc
      // b.vsc", is caught where a plain word is taken as the scene file.
      if (render || !line.sceneFile.empty()) {
        line.error = "only one scene file can be given";
        return line;
      }
      if (!value(line.sceneFile)) return line;
      render = true;
    } else if (word == "--output") {
      if (!value(line.outputFolder)) return line;
      output = true;
    } else if (word == "--format") {
      if (!value(line.format)) return line;
      for (char& c : line.format)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (line.format == "jpeg") line.format = "jpg";
      if (!knownFormat(line.format)) {
        line.error = "unknown picture format '" + line.format + "' (bmp, jpg, png or tga)";
        return line;
      }
      format = true;
    } else if (word == "--time") {
      std::string text;
      if (!value(text)) return line;
      char* end = nullptr;
      double seconds = std::strtod(text.c_str(), &end);
      // Shapes take their time as a float.
      if (text.empty() || *end != '\0' || !std::isfinite(seconds) || std::fabs(seconds) > FLT_MAX) {
        line.error = "--time needs a number of seconds, not '" + text + "'";
        return line;
      }
      // Times keep the order given, repeats included.
      line.times.push_back(seconds);
      times = true;
    } else if (word == "--video") {
      std::string kind;
      if (!value(kind)) return line;
      for (char& c : kind)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (kind != "avi" && kind != "mp4") {
        line.error = "unknown video format '" + kind + "' (avi or mp4)";
        return line;
      }
      line.record = kind == "avi" ? commandLine::recording::avi : commandLine::recording::mp4;
      video = true;
    } else if (word == "--frames") {
      if (!flag()) return line;
      frames = true;
    } else if (word == "--anisotropy") {
      std::string text;
      if (!value(text)) return line;
      char* end = nullptr;
      double level = std::strtod(text.c_str(), &end);
      // Written as !(level >= 1) so that a NaN, for which every comparison is false, is refused as
      // well.
      if (text.empty() || *end != '\0' || !(level >= 1) || !std::isfinite(level)) {
        line.error = "--anisotropy needs a level of at least 1, not '" + text + "'";
        return line;
      }
      // A finite level too large for a float, such as 1e39, is capped instead of refused, since
      // converting it directly would be undefined.
      line.anisotropy = level > FLT_MAX ? FLT_MAX : static_cast<float>(level);
    } else if (word == "--watch") {
      if (!flag()) return line;
      line.watch = true;
    } else if (word.size() > 1 && word[0] == '-') {
      // Quotes argv[i] and not word, so that the message shows the argument whole, with any
      // "=value".
      line.error = "unknown option '" + std::string(argv[i]) + "'";
      line.unknownOption = true;
      return line;
    } else {
      // A lone "-" comes here too and is taken as a file name.
      if (!line.sceneFile.empty()) {
        line.error = "only one scene file can be given";
        return line;
      }
      line.sceneFile = word;
    }
  }
  if (line.watch && render) {
    line.error = "--watch does not go with --render";
    return line;
  }
  if ((output || format || times || video || frames) && !render) {
    // Names one option by this fixed order, not by the order typed: "--frames --output out"
    // complains about --output.
    const char* option = output   ? "--output"
                         : format ? "--format"
                         : times  ? "--time"
                         : video  ? "--video"
                                  : "--frames";
    line.error = std::string(option) + " only goes with --render";
    return line;
  }
  // A recording draws every frame of the animation; chosen times or a second kind of
  // recording would contradict it.
  if (video && frames) {
    line.error = "--video and --frames cannot go together";
    return line;
  }
  if ((video || frames) && times) {
    line.error = std::string(video ? "--video" : "--frames") + " and --time cannot go together";
    return line;
  }
  // Cannot overwrite a choice made by --video, as the two together were refused above.
  if (frames) line.record = commandLine::recording::frames;
  if (render) line.what = commandLine::action::render;
  return line;
}
