// The stage the benchmarks play on: the run directory with the generated art
// as the working directory, SDL started as the program starts it (dummy
// drivers, so the screen is SDL_SetVideoMode's 800 x 600 surface), both
// scenes' pictures loaded, and frames played at chosen clock readings.
#pragma once

#include "timeline.h"

#include <SDL.h>

#include <iostream>
#include <sstream>

// Exits with a message naming the missing file when the art is not there.
void open_stage();

// Closes the sound device and SDL, as the program does before it returns. A
// process that ends with the mixer's thread still running can crash on its
// way out: the SDL 1.2 layer's library destructor tears down what that
// thread calls.
void close_stage();

// One pass of the frame loop's work at a clock reading: the input poll, the
// scene, the presentation (a no-op on the driven clock).
void play_frame(void (*scene)(), Uint32 clock);

// The second scene's first frame, at its reading in a run: its picture
// loading and its first drawing. The scene must hold no pictures.
void play_second_first_frame();

// The background as loaded, before the dissolve punches holes into it.
void restore_background();

// A picture of the screen's format, w x h, filled with a pattern.
SDL_Surface* pattern_picture(int w, int h);

// Standard output swallowed while it lives (the "moi" lines).
struct quiet_stdout {
    quiet_stdout() : saved(std::cout.rdbuf(sink.rdbuf())) {}
    ~quiet_stdout() { std::cout.rdbuf(saved); }
    std::ostringstream sink;
    std::streambuf* saved;
};
