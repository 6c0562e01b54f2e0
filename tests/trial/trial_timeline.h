// The timeline-trial tree's timeline (DEMO_TIMELINE_TRIAL; timeline.h takes
// it in place of the program's rows): the program's scenes with the trial
// scene (koe.h) inserted after the opening and the second scene 2 s longer.
// The tests that follow the timeline run against it in that tree, their
// goldens made by its own build.
#pragma once

// koe's length and its reading keep every compared reading after it on a
// frame of the driven clock (multiples of 40).
constexpr scene_timing koe_timing = {"koe", 6000, {{"koe-snow", 3020, golden_still | compared_still}}};
constexpr Uint32 trial_longer = 2000; // ms more of the second scene

constexpr std::array<scene_timing, std::size(program_timings) + 1> trial_timings()
{
    std::array<scene_timing, std::size(program_timings) + 1> rows{};
    int n = 0;
    for (const scene_timing& s : program_timings) {
        rows[n] = s;
        if (same_name(s.name, "second"))
            rows[n].length += trial_longer;
        n++;
        if (same_name(s.name, "opening"))
            rows[n++] = koe_timing;
    }
    return rows;
}
constexpr auto scene_timings = trial_timings();
