// The program's scene rows (scenes/scenes.cpp), for the scene table
// (scenes/program_table.cpp) and for a test that builds a table of them and
// rows of its own.
#pragma once

#include "runtime/scene_table.h"

extern const scene_row demo_scenes[]; // defined constexpr, checked against the timeline
extern const int demo_scene_count;
