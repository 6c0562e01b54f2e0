/*
 * Keeps all the seam's state in one global, so time stands still between reads and sleeps.
 */
#include "seam_virtual.h"

virtual_seam virtual_clock;

Uint32 ticks()
{
    virtual_clock.reads++;
    // Taken before the step: from 100 with a step of 5, this read gives 100, the next 105.
    Uint32 t = virtual_clock.now;
    virtual_clock.now += virtual_clock.step_per_read;
    return t;
}

long calendar_seconds() { return virtual_clock.calendar; }

void sleep_ms(Uint32 ms) { virtual_clock.now += ms; }

int flip(SDL_Surface* surface)
{
    if (virtual_clock.on_flip)
        virtual_clock.on_flip(surface);
    return 0;
}

// Like the mixer, a null chunk is refused and plays nothing.
int play_chunk(Mix_Chunk* chunk)
{
    if (!chunk)
        return -1;
    // Passes `now` directly, since ticks() would count a read and step the clock.
    if (virtual_clock.on_play)
        virtual_clock.on_play(chunk, virtual_clock.now);
    return 0;
}
