// The timeline-trial tree's own scene, "koe" ("trial"): a small night
// picture sliding across the screen with snow falling over it, and its own
// sound started on its first frame. It is no scene of the program: the
// trial timeline (trial_timeline.h) inserts it after the opening.
#pragma once

#include <SDL.h>

struct koe {
    SDL_Surface* picture = nullptr; // null until the first frame, or when it failed to load
    Sint32 loaded = 0;              // 0 until the first frame
    Sint32 start_ticks = 0;         // the program clock at the first frame
};

extern koe Koe;

// The scene table's entry and its reset.
void skene_koe();
void reset_koe();
