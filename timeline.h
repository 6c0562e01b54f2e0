// The timeline: one row per scene, in the order they play, with its length
// and the readings worth a still inside it; every mark, the run's end and the
// still lists follow from the rows. The scene table (scenes/scenes.cpp) takes
// each scene's start from here, and the tools, tests, scripts, man pages and
// docs take the run's length and readings from here (tools/timeline prints
// the values for the scripts and the build).
//
// Every `const Uint32 NAME = ...; // what` line below is a value
// tools/timeline/timeline_values prints and docs/architecture.md's table
// shows, with the comment as its "what": keep each on one line.
#pragma once

#include <SDL.h>

#include <array>
#include <iterator>

const Uint32 opening_after = 2000; // program clock: the opening scene draws on every frame past it
const Sint32 paras_cue = 2500;     // opening scene clock: the second sound starts on the first frame past it

// The clock readings of frames on the driven clock, whose frames fall every
// 40 ms from 0. The opening draws on the first frame past its mark; a later
// scene on the one after the first past its own, since the handover happens
// at the end of that frame.
constexpr Uint32 first_frame_past(Uint32 mark) { return (mark / 40 + 1) * 40; }

// What a still at a reading is for: the golden frames' digests
// (tests/capture/golden.txt), the comparison of the browser's, Wine's and the
// portable Linux build's stills with the native ones, the release's stills.
enum still_use { golden_still = 1, compared_still = 2, release_still = 4 };

struct still_reading {
    const char* name; // the golden frame's name
    Uint32 at;        // ms from the scene's start
    int uses;         // still_use bits
};

constexpr bool same_name(const char* a, const char* b) { return *a == *b && (!*a || same_name(a + 1, b + 1)); }

struct scene_timing {
    const char* name; // as the scene table's row and the data table's rows name it
    Uint32 length;    // ms from its start to the next scene's (or the run's end)
    // Readings inside the scene, in order (a null name ends them). Each scene's
    // last frame is a golden still of its own ("NAME-last-frame", the run's
    // "last-frame"); the run's last frame is compared too.
    still_reading stills[8];
};

// The program's scenes. Each starts where the one before ends: insert,
// remove, resize or reorder a row and every mark, reading and list below
// moves with it.
// clang-format off
constexpr scene_timing program_timings[] = {
    {"opening", 18500, {
        {"waiting",             1000,                                 golden_still | compared_still},
        {"opening-first-frame", first_frame_past(opening_after),      golden_still}, // the hat is not drawn yet
        {"hat-at-rest",         3000,                                 golden_still | compared_still},
        {"split",               opening_after + 2300,                 golden_still | release_still}, // a remainder of 20
        {"split-remainder",     first_frame_past(opening_after) + 2280, compared_still},
        {"scroll",              8000,                                 golden_still | compared_still},
        {"scroll-late",         12000,                                compared_still},
    }},
    {"second", 27500, {
        {"circles",             1500,                                 golden_still | compared_still | release_still},
        {"circles-late",        5500,                                 compared_still},
        {"square",              6500,                                 golden_still},
        {"dissolve",            11500,                                golden_still | compared_still | release_still},
        {"blobs",               17500,                                golden_still | compared_still | release_still},
        {"blobs-late",          23500,                                compared_still},
    }},
};
// clang-format on

#ifdef DEMO_TIMELINE_TRIAL
// The timeline-trial tree (its CMake preset) plays another timeline, so that
// the tests that follow the timeline are seen to follow it: its rows come
// from that tree's own include folder (tests/trial/).
#include "trial_timeline.h"
#else
inline constexpr const auto& scene_timings = program_timings;
#endif
constexpr int scene_timing_count = (int)std::size(scene_timings);

// The row of the scene called `name`; scene_timing_count when there is none.
constexpr int timing_index(const char* name)
{
    int i = 0;
    while (i < scene_timing_count && !same_name(scene_timings[i].name, name))
        i++;
    return i;
}

// Program clock: where the scene at `index` starts (the previous one's end);
// at scene_timing_count, the run's end.
constexpr Uint32 scene_start(int index)
{
    Uint32 at = 0;
    for (int i = 0; i < index && i < scene_timing_count; i++)
        at += scene_timings[i].length;
    return at;
}
constexpr Uint32 scene_start(const char* name) { return scene_start(timing_index(name)); }

// Program clock: the reading called `name`, or 0.
constexpr Uint32 reading_at(const char* name)
{
    for (int i = 0; i < scene_timing_count; i++)
        for (const still_reading& r : scene_timings[i].stills)
            if (r.name && same_name(r.name, name))
                return scene_start(i) + r.at;
    return 0;
}

const Uint32 second_after = scene_start("second"); // program clock: the frame past it hands over to the second scene
const Uint32 timeline_end = scene_start(scene_timing_count); // program clock: the frame past it is the run's last

// Program clock: a scene's first frame (of a scene after the first: the
// frame after the handover) and its last (the handover, or the run's last
// frame), each from the scene's own row.
constexpr Uint32 first_frame_of(int index) { return first_frame_past(scene_start(index)) + 40; }
constexpr Uint32 last_frame_of(int index) { return first_frame_past(scene_start(index) + scene_timings[index].length); }
constexpr Uint32 first_frame_of(const char* name) { return first_frame_of(timing_index(name)); }
constexpr Uint32 last_frame_of(const char* name) { return last_frame_of(timing_index(name)); }

const Uint32 opening_first_frame = first_frame_past(opening_after); // the opening scene's first frame
const Uint32 opening_last_frame = last_frame_of("opening");         // the opening scene's last frame: the handover
const Uint32 second_first_frame = first_frame_of("second");         // the second scene's first frame

// The whole run on the driven clock: its last frame, how many frames it
// presents, and how long they last (the length of a captured sound track).
const Uint32 last_frame = first_frame_past(timeline_end); // the run's last frame
const Uint32 run_frames = last_frame / 40 + 1;            // the frames a whole run presents
const Uint32 run_length = run_frames * 40;                // ms those frames last: a captured sound track's length

// Readings that show a phase each, for stills: the release's four and the
// page's poster (the blobs).
const Uint32 still_split = reading_at("split");       // a still of the cross split apart over the hat
const Uint32 still_circles = reading_at("circles");   // a still of the circles revealing the background
const Uint32 still_dissolve = reading_at("dissolve"); // a still of the background dissolving into the hidden picture
const Uint32 still_blobs = reading_at("blobs");       // a still of the glowing blobs: the page's poster

// The stretch the capture's video tests render: across the handover into
// the second scene and its circles, whose fine colour detail is the hardest
// for the MP4.
const Uint32 video_from = second_after - 2500; // program clock: the video stretch starts, 2.5 s before the second scene
const Uint32 video_until = still_circles + 2000; // program clock: the video stretch ends, 2 s past the circles' still

// A reading on the program clock: a row's, by its name, or a scene's last
// frame, by the scene's name.
struct named_reading {
    const char* name;
    Uint32 at;
    bool scene_last; // the last frame of the scene `name`
};

// How many readings still_list(use) gives.
constexpr int still_count(int use)
{
    int n = 0;
    for (const scene_timing& s : scene_timings) {
        for (const still_reading& r : s.stills)
            n += r.name && (r.uses & use);
        n += use == golden_still; // the scene's last frame
    }
    return n + (use == compared_still); // the run's last frame
}

// The readings of `use`, in the order they play: the rows' own, with each
// scene's last frame among the golden ones and the run's last frame among
// the compared ones.
template <int use> constexpr std::array<named_reading, still_count(use)> still_list()
{
    std::array<named_reading, still_count(use)> list{};
    int n = 0;
    for (int i = 0; i < scene_timing_count; i++) {
        for (const still_reading& r : scene_timings[i].stills)
            if (r.name && (r.uses & use))
                list[n++] = {r.name, scene_start(i) + r.at, false};
        if (use == golden_still)
            list[n++] = {scene_timings[i].name, last_frame_of(i), true};
    }
    if (use == compared_still)
        list[n++] = {scene_timings[scene_timing_count - 1].name, last_frame, true};
    return list;
}

// The golden frames: a still of every reading marked for them and of each
// scene's last frame (named "SCENE-last-frame"; the run's is "last-frame").
constexpr auto golden_stills = still_list<golden_still>();
// The readings the browser's, Wine's and the portable build's stills are
// compared at with the native ones: before the opening, each phase, and the
// last frame.
constexpr auto compared_stills = still_list<compared_still>();
// The release's stills.
constexpr auto release_stills = still_list<release_still>();

// Every scene has a golden still inside it, and the readings are in order
// and inside their scene.
constexpr bool readings_in_order()
{
    for (int i = 0; i < scene_timing_count; i++) {
        Uint32 before = 0;
        bool golden = false;
        for (const still_reading& r : scene_timings[i].stills) {
            if (!r.name)
                continue;
            if (r.at < before || r.at > scene_timings[i].length)
                return false;
            before = r.at;
            golden = golden || (r.uses & golden_still);
        }
        if (!golden)
            return false;
    }
    return true;
}
static_assert(readings_in_order(), "scene_timings: a scene's readings are out of order, outside it, or none is golden");

// The browser, Wine and the portable build draw every compared still in one
// driven run, whose frames fall every 40 ms from 0 (the native capture makes
// a run per remainder, so a golden or release reading may fall anywhere): a
// compared reading must be a frame's, or that run never shows it.
constexpr bool compared_on_frames()
{
    for (const named_reading& r : compared_stills)
        if (r.at % 40)
            return false;
    return true;
}
static_assert(compared_on_frames(),
    "scene_timings: a compared reading is not a multiple of 40 on the program clock (the scene's start plus its "
    "reading)");
