// The stage the benchmarks play on: the run directory with the generated art
// as the working directory, SDL started as the program starts it (dummy
// drivers, so the screen is SDL_SetVideoMode's 800 x 600 surface), both
// scenes' pictures loaded, and frames played at chosen clock readings.
#pragma once

#include <SDL.h>

#include <iostream>
#include <sstream>

// The clock readings at which the scenes have their first frames on a 40 ms
// cadence: the opening scene after 2000 ms, the second after 18500 ms.
const Uint32 opening_start = 2040;
const Uint32 second_start = 18520;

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

// The second scene's first frame: its picture loading and its first drawing.
void second_first_frame();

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
