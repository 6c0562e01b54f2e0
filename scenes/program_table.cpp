// The program's scene table: its rows (scenes/scenes.cpp), ending at the
// timeline's end: the target program_table, which each binary that runs the
// program links; a test that links a table of its own leaves it out.
#include "scenes/scenes.h"
#include "timeline.h"

const scene_row* const scene_table = demo_scenes;
const int scene_count = demo_scene_count;
const Uint32 scenes_end = timeline_end;
