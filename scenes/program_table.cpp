// The program's scene table: its rows (scenes/scenes.cpp), ending at the
// timeline's end. A test that links a table of its own leaves this file out.
#include "scenes/scenes.h"
#include "timeline.h"

const scene_row* const scene_table = demo_scenes;
const int scene_count = demo_scene_count;
const Uint32 scenes_end = timeline_end;
