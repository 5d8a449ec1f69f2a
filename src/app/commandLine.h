#pragma once

#include <string>
#include <vector>

// What the command line asks for. The program takes no other configuration.
//
//   scenolux [--watch] [FILE.vsc]                          the window, FILE opened at start
//   (either way also [--anisotropy N], the anisotropic filtering of every texture)
//   scenolux --render FILE.vsc [--output DIR] [--format EXT] [--time T]...  batch drawing into pictures
//   scenolux --render FILE.vsc [--output DIR] --video avi|mp4                 every animation as a video
//   scenolux --render FILE.vsc [--output DIR] [--format EXT] --frames         every frame as a picture
//   scenolux --help | --version
struct commandLine {
  enum class action { window, render, help, version };
  action what = action::window;
  std::string sceneFile;       // empty: no file at start
  std::string outputFolder;    // --output; empty: the current directory
  std::string format = "png";  // --format: bmp, jpg, png or tga
  std::vector<double> times;   // --time, in seconds: each scene is drawn at each of them
  // --video avi, --video mp4 or --frames: each scene's whole animation is recorded.
  enum class recording { none, avi, mp4, frames };
  recording record = recording::none;
  bool watch = false;          // --watch: reload on every change of the files read
  float anisotropy = 0;        // --anisotropy: the textures' filtering level; 0 when not given
  std::string error;           // set when the line is not understood
  bool unknownOption = false;  // the error is an option the program does not know
};

commandLine parseCommandLine(int argc, const char* const* argv);

// "--option=value" is taken as "--option value".

// The text --help prints.
const char* usageText();
