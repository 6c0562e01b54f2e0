// The program's scene rows (scenes/scenes.cpp), in the order they play, for
// the scene table (scenes/program_table.cpp) and for a test that builds a
// table of them and rows of its own.
#pragma once

#include "runtime/scene_table.h"

extern const scene_row* const demo_scenes; // in timeline.h's order, checked against it
extern const int demo_scene_count;
