// The scene table drives the run: this binary's table (in place of the
// program's, scenes/program_table.cpp, which it does not link) is the
// program's rows (scenes/scenes.cpp) and one more after them, one second
// long, that fills the screen with one colour, as docs/architecture.md's
// "Adding a scene" adds one. The demo's own timeline is the same as ever; the
// run plays every scene in order, hands over at each row's start mark, ends
// past the table's end, and back_to_start() resets every row.
#include "harness.h"

#include "demo.h"
#include "runtime/scene_table.h"
#include "scenes/scenes.h"
#include "timeline.h"

#include <gtest/gtest.h>

#include <vector>

static const Uint32 extra_colour = 0x00336699;
static int extra_frames, extra_resets;
static Uint32 extra_first = 0;

static void extra_scene()
{
    if (extra_frames++ == 0)
        extra_first = virtual_clock.now;
    SDL_FillRect(screen, NULL, extra_colour);
    hand_over();
}

static void extra_reset()
{
    extra_frames = 0;
    extra_resets++;
}

const Uint32 extra_after = timeline_end;

static std::vector<scene_row> with_extra_row()
{
    std::vector<scene_row> rows(demo_scenes, demo_scenes + demo_scene_count);
    rows.push_back({"extra", extra_scene, extra_after, extra_reset});
    return rows;
}
static const std::vector<scene_row> rows = with_extra_row();
const scene_row* const scene_table = rows.data();
const int scene_count = (int)rows.size();
const Uint32 scenes_end = extra_after + 1000;
const int extra = demo_scene_count; // the extra row's index

TEST(SceneTable, EachSceneEndsWhereTheNextRowStarts)
{
    for (int i = 0; i + 1 < scene_count; i++)
        EXPECT_EQ(scene_end(i), scene_table[i + 1].after) << scene_table[i].name;
    EXPECT_EQ(scene_end(extra - 1), extra_after) << "the program's last scene ends where the extra row starts";
    EXPECT_EQ(scene_end(extra), scenes_end);
}

TEST(SceneTable, AnExtraRowPlaysAfterTheProgramsAndEndsTheRun)
{
    scratch_dir dir;
    reset_program();
    int resets = extra_resets;
    reset_program();
    EXPECT_EQ(extra_resets, resets + 1) << "back_to_start() resets every row";

    Uint32 last_before = 0, first_filled = 0;
    run_result r = run_demo([&](int, SDL_Surface* s) {
        bool filled = pixel_at(s, 0, 0) == extra_colour && pixel_at(s, 799, 599) == extra_colour;
        if (filled && first_filled == 0)
            first_filled = virtual_clock.now;
        if (!filled)
            last_before = virtual_clock.now;
    });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(skene, scene_count);
    // The program's last scene hands over on the first frame past its end,
    // as it would end the demo; the extra row draws from the frame after.
    EXPECT_EQ(last_before, first_frame_past(extra_after));
    EXPECT_EQ(extra_first, first_frame_past(extra_after) + 40);
    EXPECT_EQ(first_filled, extra_first);
    EXPECT_EQ(r.last_flip, first_frame_past(scenes_end));
    EXPECT_EQ(r.frames, (int)(first_frame_past(scenes_end) / 40 + 1));
    EXPECT_EQ(extra_frames, (int)((first_frame_past(scenes_end) - extra_first) / 40 + 1));
}
