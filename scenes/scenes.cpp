// The program's scenes: the one row each scene adds, in any order. The table
// (demo_scenes) takes timeline.h's order, so inserting, removing or
// reordering a scene there reorders the table; every timing row has a scene
// row here and every scene row a timing row (checked below).
#include "scenes/scenes.h"

#include "data_files.h"
#include "scenes/opening/kommando.h"
#include "scenes/second/pissapaska.h"
#include "timeline.h"

#ifdef DEMO_TIMELINE_TRIAL
// The timeline-trial tree's scene, from its own include folder (tests/trial/).
#include "koe.h"
#endif

#include <array>

constexpr scene_row scene_rows[] = {
    {"opening", skene1, scene_start("opening"), reset_opening, start_opening},
    {"second", skene2, scene_start("second"), reset_second},
#ifdef DEMO_TIMELINE_TRIAL
    {"koe", skene_koe, scene_start("koe"), reset_koe},
#endif
};

// The row of the scene called `name`, or null.
constexpr const scene_row* row_of(const char* name)
{
    for (const scene_row& r : scene_rows)
        if (same_name(r.name, name))
            return &r;
    return nullptr;
}

constexpr std::array<scene_row, scene_timing_count> in_timeline_order()
{
    std::array<scene_row, scene_timing_count> rows{};
    for (int i = 0; i < scene_timing_count; i++)
        if (const scene_row* r = row_of(scene_timings[i].name))
            rows[i] = *r;
    return rows;
}
constexpr std::array<scene_row, scene_timing_count> rows_in_order = in_timeline_order();
const scene_row* const demo_scenes = rows_in_order.data();
const int demo_scene_count = scene_timing_count;

constexpr bool rows_follow_the_timeline()
{
    if (std::size(scene_rows) != (size_t)scene_timing_count)
        return false;
    for (int i = 0; i < scene_timing_count; i++)
        if (!row_of(scene_timings[i].name) || rows_in_order[i].after != scene_start(i))
            return false;
    return true;
}
static_assert(rows_follow_the_timeline(),
    "scene_rows: a scene of timeline.h's scene_timings has no row, a row has no timing, or a row starts elsewhere");

// Every data file is the program's own ("") or loaded by a scene that plays.
constexpr bool files_name_scenes()
{
    for (const data_file& f : data_table)
        if (*f.scene && timing_index(f.scene) == scene_timing_count)
            return false;
    return true;
}
static_assert(files_name_scenes(), "data_table: a row names a scene that timeline.h's scene_timings lacks");
