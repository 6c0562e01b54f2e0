// The demo's two songs, each following the rows of timeline.h. The drone
// starts at 0 s and lasts the whole timeline (timeline_end), turning with the
// opening and the second scene; the beat starts at its cue in the opening
// (not sample-locked to the drone), plays its intro through the opening and
// any scene before the second, and its theme, breakdown, climax and last
// chord with the second scene's turns, ending with it (beat.cpp). A later
// scene's sounds are its own, mastered against the songs (master_scene_sound).
#pragma once
#include "synth.h"
#include "timeline.h"

Song compose_drone(); // data/sample.ogg, as long as the timeline, unrhythmic pads and bells
Song compose_beat();  // data/paras.ogg, from its cue to the second scene's end: drums, bass, arpeggio, lead

// Where the beat starts, in seconds on the program clock: paras_cue into the
// opening, which draws from opening_after.
const double beat_cue = (opening_after + paras_cue) / 1000.0;

// The second scene's turns both songs follow, in seconds on its own clock:
// the dissolve (pissapaska.h's dissolve_after), the blobs coming into the
// screen and gone again (metat()'s crossing).
const float dissolve_at = 9.f, blobs_in = 12.5f, blobs_gone = 23.f;

// Sets the two songs' levels for the demo's mix, the beat starting a few
// frames either side of its cue: a limiter keeps the beat under what the
// drone leaves of -2 dBFS, so that their sum never clips.
void master_pair(Song& drone, Song& beat);

// Sets the level of a scene's own sound, which plays anywhere inside its
// scene, from `from` s to `to` s on the demo clock (or for as long as it
// lasts, if longer), to the loudness of the two mastered songs beside it
// there (EBU R128's integrated loudness). Where it, the loudest the songs get
// there and `others` (the peaks of the sounds already mastered that may play
// beside it) would sum above the same ceiling, the songs make room: both are
// turned down there, with smooth ramps, and the sound with them.
void master_scene_sound(Song& sound, Song& drone, Song& beat, double from, double to, float others);
