// What both fuzz targets do first: the program's start-up with SDL's dummy
// drivers, in a scratch working directory of their own with an empty data/.
// SDL and the audio device stay open from then on; each input puts the
// program back as a fresh process has it with back_to_start() (demo.h).
#pragma once

#include <cstddef>

void fuzz_start(const char* name); // the scratch directory is /tmp/NAME-XXXXXX

// Writes a file whole; any failure ends the run, as the target cannot go on.
void write_bytes(const char* path, const void* data, size_t size);
