// Where the capture program looks for the demo's data ("font.png" and
// "data/") when --data does not say: found from the program's own place, so
// no build or install path is compiled in.
#pragma once
#include <string>

// Beside a build tree's capture (build/capture, with build/CMakeCache.txt),
// the build's run folder; beside an installed one (PREFIX/bin), the installed
// data folder (PREFIX/share/demo).
std::string default_data_dir();
