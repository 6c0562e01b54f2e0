// The program's scenes, in the order they play: the one row each scene adds.
// Each starts where timeline.h's rows put it, and the rows here and there
// name the same scenes in the same order (checked below).
#include "scenes/scenes.h"

#include "scenes/opening/kommando.h"
#include "scenes/second/pissapaska.h"
#include "data_files.h"
#include "timeline.h"

constexpr scene_row demo_scenes[] = {
    {"opening", skene1, scene_start("opening"), reset_opening, start_opening},
    {"second", skene2, scene_start("second"), reset_second},
};
const int demo_scene_count = sizeof demo_scenes / sizeof demo_scenes[0];

constexpr bool rows_follow_the_timeline()
{
    if (sizeof demo_scenes / sizeof demo_scenes[0] != scene_timing_count)
        return false;
    for (int i = 0; i < scene_timing_count; i++)
        if (!same_name(demo_scenes[i].name, scene_timings[i].name) || demo_scenes[i].after != scene_start(i))
            return false;
    return true;
}
static_assert(rows_follow_the_timeline(), "demo_scenes: the rows are not timeline.h's scene_timings, in order");

// Every data file is the program's own ("") or loaded by a scene that plays.
constexpr bool files_name_scenes()
{
    for (const data_file& f : data_table)
        if (*f.scene && timing_index(f.scene) == scene_timing_count)
            return false;
    return true;
}
static_assert(files_name_scenes(), "data_table: a row names a scene that timeline.h's scene_timings lacks");
