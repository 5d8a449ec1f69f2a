#pragma once

#include <string>
#include <vector>

#include "app/commandLine.h"

// Batch drawing, without any window on the screen, dialog or message box: the scene file
// is read from start to end, every scene that "draw" shows is written as a numbered
// picture <name>-001.<format>, <name>-002.<format>, ... into the output folder, and
// "save", "savez" and "renderdepthmap" do what they always do. With times, each scene is
// instead drawn once per time (the shown shape's time set as the time bar would set it)
// and written as <name>-001-t<seconds>.<format>. With a recording, each scene's whole
// animation goes instead into the video <name>-001.avi or .mp4, or into the pictures
// <name>-001-f0000.<format>, ... (see recordBatchAnimation.h). Relative names in the
// scene file resolve against its folder. Everything goes to the console.
//
// Every picture is drawn off screen at its full size, up to the largest this OpenGL
// draws. Returns 0 when the whole file was drawn and every picture asked for was made, 1
// when one was not (too large, empty, or refused by a warning in the scene file), a
// scene could not be recorded (its picture is empty) or a GLSL program did not compile
// or link (its shapes are drawn without it, and the pictures written); an error in the
// scene file ends the process with status 1 after its report. Needs an X display (an
// unmapped window carries the OpenGL context).
int renderBatch(const std::string& sceneFile, const std::string& outputFolder, const std::string& format,
                const std::vector<double>& times = {}, commandLine::recording record = commandLine::recording::none);
