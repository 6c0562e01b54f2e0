// The driven seam used by tests and the capture program.
//
// The clock reads `virtual_clock.now`; sleeping advances it by exactly the
// time asked for. Every read can also advance it by `step_per_read`, which
// lets a test make the clock move inside a frame. The calendar time, and so
// the random pattern of the second scene, is fixed. Presented frames and started
// sounds are handed to optional hooks.
#pragma once

#include "seam.h"

#include <functional>

struct virtual_seam {
    Uint32 now = 0;
    Uint32 step_per_read = 0;
    long reads = 0;
    long calendar = 0; // what calendar_seconds() gives: the run's random seed
    std::function<void(SDL_Surface*)> on_flip;
    std::function<void(Mix_Chunk*, Uint32 at)> on_play;
};

extern virtual_seam virtual_clock;
