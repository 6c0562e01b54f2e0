// The program's scenes, in the order they play: the one row each scene adds.
// The timeline ends at timeline_end; each start mark is in timeline.h.
#include "runtime/scene_table.h"
#include "scenes/opening/kommando.h"
#include "scenes/second/pissapaska.h"
#include "timeline.h"

const scene_row scene_table[] = {
    {skene1, 0, reset_opening},
    {skene2, second_after, reset_second},
};
const int scene_count = sizeof scene_table / sizeof scene_table[0];
const Uint32 scenes_end = timeline_end;
