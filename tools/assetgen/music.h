// The demo's two songs. Timeline on the demo clock (timeline.h): the drone
// starts at 0 s and lasts the whole timeline (timeline_end); the beat starts
// about 4.5 s later (not sample-locked to the drone) and is written for the
// opening and the second scene: scenes change at second_after, the dissolve
// starts near 9 s and the blobs cross from 12.5 s to 23 s after it, and its
// 41.5 s end with the second scene. A later scene's sounds are its own.
#pragma once
#include "synth.h"

Song compose_drone();  // data/sample.ogg, as long as the timeline, unrhythmic pads and bells
Song compose_beat();   // data/paras.ogg, 41.5 s, drums, bass, arpeggio, lead

// Sets the two songs' levels for the demo's mix, the beat cued `beat_cue` s
// into the drone and starting a few frames either side of it: a limiter
// keeps the beat under what the drone leaves of -2 dBFS, so that their sum
// never clips.
void master_pair(Song& drone, Song& beat, double beat_cue);

// Sets the level of a sound of a later scene, started anywhere from `from` s
// to `to` s on the demo clock, against the two mastered songs: its sum with
// the loudest they get meanwhile stays under the same ceiling.
void master_over(Song& sound, const Song& drone, const Song& beat, double beat_cue, double from, double to);
