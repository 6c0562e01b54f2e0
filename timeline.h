// The timeline's marks, in ms: where each scene starts, where the second
// sound is cued and where the run ends. The scenes read them from here, the
// scene table (scenes/scenes.cpp) names each scene's start mark, and the
// tools, tests, scripts, man pages and docs take the run's length from here
// (tools/timeline prints the values for the scripts and the build).
#pragma once

#include <SDL.h>

const Uint32 opening_after = 2000;  // program clock: the opening scene draws on every frame past it
const Sint32 paras_cue = 2500;      // opening scene clock: the second sound starts on the first frame past it
const Uint32 second_after = 18500;  // program clock: the frame past it hands over to the second scene
const Uint32 timeline_end = 46000;  // program clock: the frame past it is the run's last

// The clock readings of frames on the driven clock, whose frames fall every
// 40 ms from 0. The opening draws on the first frame past its mark; a later
// scene on the one after the first past its own, since the handover happens
// at the end of that frame.
constexpr Uint32 first_frame_past(Uint32 mark) { return (mark / 40 + 1) * 40; }
const Uint32 opening_first_frame = first_frame_past(opening_after);     // 2040
const Uint32 opening_last_frame = first_frame_past(second_after);       // 18520
const Uint32 second_first_frame = first_frame_past(second_after) + 40; // 18560

// The whole run on the driven clock: its last frame, how many frames it
// presents, and how long they last (the length of a captured sound track).
const Uint32 last_frame = first_frame_past(timeline_end);  // 46040
const Uint32 run_frames = last_frame / 40 + 1;             // 1152
const Uint32 run_length = run_frames * 40;                 // 46080
