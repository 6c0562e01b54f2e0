// The capture's outputs, one function each, called once the options are
// checked, the output staged (output.h) and the data folder entered. Each
// returns the program's exit status and has said why on standard error
// (fail() and give_up() in output.h).
#pragma once

#include "options.h"
#include "tools/files/output.h"

#include <string>

// Every frame as a PNG and the sound as a WAV, into the staged folder.
int capture_png(const capture_options& o, const staged& dir);

// The stills, rendered first, then put in place together.
int capture_stills(const capture_options& o);

// The MP4 or the lossless Matroska file, made by one ffmpeg run.
int capture_video(const capture_options& o, const std::string& ffmpeg, const staged& out);
