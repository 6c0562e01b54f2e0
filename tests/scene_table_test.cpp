// The scene table drives the run: this binary's table (it takes the place of
// scenes/scenes.cpp, which the linker then leaves in the library) has a third
// scene after the demo's two, one second long, that fills the screen with one
// colour. The demo's own timeline is the same as ever; the run plays the
// three scenes in order, hands over at each row's start mark, ends past the
// table's end, and back_to_start() resets every row.
#include "harness.h"

#include "demo.h"
#include "runtime/scene_table.h"
#include "timeline.h"

#include <gtest/gtest.h>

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

const scene_row scene_table[] = {
    {skene1, 0, reset_opening},
    {skene2, second_after, reset_second},
    {extra_scene, extra_after, extra_reset},
};
const int scene_count = sizeof scene_table / sizeof scene_table[0];
const Uint32 scenes_end = extra_after + 1000;

TEST(SceneTable, EachSceneEndsWhereTheNextRowStarts)
{
    EXPECT_EQ(scene_end(0), second_after);
    EXPECT_EQ(scene_end(1), extra_after);
    EXPECT_EQ(scene_end(2), scenes_end);
}

TEST(SceneTable, AThirdRowPlaysAfterTheSecondAndEndsTheRun)
{
    scratch_dir dir;
    reset_program();
    int resets = extra_resets;
    reset_program();
    EXPECT_EQ(extra_resets, resets + 1) << "back_to_start() resets every row";

    Uint32 last_second = 0, first_filled = 0;
    run_result r = run_demo([&](int, SDL_Surface* s) {
        bool filled = pixel_at(s, 0, 0) == extra_colour && pixel_at(s, 799, 599) == extra_colour;
        if (filled && first_filled == 0)
            first_filled = virtual_clock.now;
        if (!filled)
            last_second = virtual_clock.now;
    });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(skene, 3);
    // The second scene hands over on the first frame past its end, as it
    // would end the demo; the third draws from the frame after.
    EXPECT_EQ(last_second, first_frame_past(extra_after));
    EXPECT_EQ(extra_first, first_frame_past(extra_after) + 40);
    EXPECT_EQ(first_filled, extra_first);
    EXPECT_EQ(r.last_flip, first_frame_past(scenes_end));
    EXPECT_EQ(r.frames, (int)(first_frame_past(scenes_end) / 40 + 1));
    EXPECT_EQ(extra_frames, (int)((first_frame_past(scenes_end) - extra_first) / 40 + 1));
}
