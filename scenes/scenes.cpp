// The program's scenes, in the order they play: the one row each scene adds.
// The timeline ends at timeline_end; each start mark is in timeline.h.
#include "scenes/scenes.h"

#include "scenes/opening/kommando.h"
#include "scenes/second/pissapaska.h"
#include "timeline.h"

const scene_row demo_scenes[] = {
    {"opening", skene1, 0, reset_opening},
    {"second", skene2, second_after, reset_second},
};
const int demo_scene_count = sizeof demo_scenes / sizeof demo_scenes[0];
