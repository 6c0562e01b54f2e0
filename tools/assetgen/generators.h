// The generators of the data table's files, each registered by its own
// source with one line beside its function, by the file's path:
//   static const drawn_by registered(cross_path, draw_cross);
//   static const composed_by registered(foghorn_path, compose_foghorn);
// A composed sound is mastered against the music playing in its scene
// (master_over, music.h); the two songs (data/sample.ogg, data/paras.ogg) are
// mastered as a pair in main.cpp.
#pragma once

#include "canvas.h"
#include "synth.h"

struct drawn_by {
    drawn_by(const char* path, Image (*draw)());
};
struct composed_by {
    composed_by(const char* path, Song (*compose)());
};

// The generator registered for `path`, or null.
Image (*drawer(const char* path))();
Song (*composer(const char* path))();
