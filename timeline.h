// The timeline's marks, in ms: where each scene starts, where the second
// sound is cued and where the run ends. The scenes read them from here, the
// scene table (scenes/scenes.cpp) names each scene's start mark, and the
// tools, tests, scripts, man pages and docs take the run's length from here
// (tools/timeline prints the values for the scripts and the build).
//
// Every `const Uint32 NAME = ...; // what` line below is a value
// tools/timeline/timeline_values prints and docs/architecture.md's table
// shows, with the comment as its "what": keep each on one line.
#pragma once

#include <SDL.h>

const Uint32 opening_after = 2000; // program clock: the opening scene draws on every frame past it
const Sint32 paras_cue = 2500; // opening scene clock: the second sound starts on the first frame past it
const Uint32 second_after = 18500; // program clock: the frame past it hands over to the second scene
const Uint32 timeline_end = 46000; // program clock: the frame past it is the run's last

// The clock readings of frames on the driven clock, whose frames fall every
// 40 ms from 0. The opening draws on the first frame past its mark; a later
// scene on the one after the first past its own, since the handover happens
// at the end of that frame.
constexpr Uint32 first_frame_past(Uint32 mark) { return (mark / 40 + 1) * 40; }
const Uint32 opening_first_frame = first_frame_past(opening_after); // the opening scene's first frame
const Uint32 opening_last_frame = first_frame_past(second_after); // the opening scene's last frame: the handover
const Uint32 second_first_frame = first_frame_past(second_after) + 40; // the second scene's first frame

// The whole run on the driven clock: its last frame, how many frames it
// presents, and how long they last (the length of a captured sound track).
const Uint32 last_frame = first_frame_past(timeline_end); // the run's last frame
const Uint32 run_frames = last_frame / 40 + 1; // the frames a whole run presents
const Uint32 run_length = run_frames * 40; // ms those frames last: a captured sound track's length

// Readings that show a phase each, for stills: the release's four and the
// page's poster (the blobs).
const Uint32 still_split = opening_after + 2300; // a still of the cross split apart over the hat
const Uint32 still_circles = second_after + 1500; // a still of the circles revealing the background
const Uint32 still_dissolve = second_after + 11500; // a still of the background dissolving into the hidden picture
const Uint32 still_blobs = second_after + 17500; // a still of the glowing blobs: the page's poster
// The readings the browser's and Windows' stills are compared at with the
// native ones: before the opening, each phase, and the last frame.
const Uint32 compared_stills[] = {1000, 3000, opening_first_frame + 2280, 8000, 12000, still_circles,
                                  24000, still_dissolve, still_blobs, 42000, last_frame};
