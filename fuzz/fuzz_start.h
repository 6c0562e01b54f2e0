// What both fuzz targets share: a scratch working directory of their own with
// an empty data/, SDL's dummy drivers, and each input run from the state of
// a fresh process through the program's start-up and shutdown.
#pragma once

#include <cstddef>

void fuzz_start(const char* name); // the scratch directory is /tmp/NAME-XXXXXX

// back_to_start(), then InitStuff as SDL_main calls it: SDL, the video mode
// and the audio device. What the previous input loaded is freed on the way.
void program_start();

// SDL_main's shutdown: the audio device closed, SDL quit.
void program_end();

// Writes a file whole; any failure ends the run, as the target cannot go on.
void write_bytes(const char* path, const void* data, size_t size);
