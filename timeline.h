// The timeline's marks, in ms: where each scene starts and ends and where the
// second sound is cued. The scenes read them from here, and so do the tools
// that start a scene or a run at a mark.
#pragma once

#include <SDL.h>

const Uint32 opening_after = 2000;  // program clock: the opening scene draws on every frame past it
const Sint32 paras_cue = 2500;      // opening scene clock: the second sound starts on the first frame past it
const Uint32 second_after = 18500;  // program clock: the frame past it hands over to the second scene
const Uint32 timeline_end = 46000;  // program clock: the frame past it is the run's last

// The clock readings of the scenes' first frames on the driven clock, whose
// frames fall every 40 ms from 0. The opening draws on the first frame past its mark; the
// second scene on the one after the first past its own, since the handover
// happens at the end of that frame.
constexpr Uint32 first_frame_past(Uint32 mark) { return (mark / 40 + 1) * 40; }
const Uint32 opening_first_frame = first_frame_past(opening_after);     // 2040
const Uint32 second_first_frame = first_frame_past(second_after) + 40; // 18560
