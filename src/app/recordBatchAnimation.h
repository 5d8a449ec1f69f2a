#pragma once

#include <string>

#include "app/commandLine.h"

class Application;

// Batch recording of the scene being shown (after a "draw"): every frame of its
// animation, frame i at time i / framesPerSecond for i from 0 to the frame count (as
// Render Animation steps the time bar), drawn off screen and taken from the drawing area.
// `kind` avi or mp4 writes them into the video file `path` + ".avi" or ".mp4"; frames
// writes each as the picture `path` + "-f0000." + format, "-f0001.", ... Progress goes to
// the console as "frame k of n", written over in place on a terminal.
//
// Returns the number of files written (0 when the picture is empty). A file that cannot
// be written ends the program with its report.
int recordBatchAnimation(Application& application, const std::string& path, commandLine::recording kind,
                         const std::string& format);
