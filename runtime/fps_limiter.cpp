#include "fps_limiter.h"

#include "seam.h"

FPS_Limiter::FPS_Limiter() { last_ticks = ticks(); }

void FPS_Limiter::Limit()
{
    // Unsigned subtraction read as signed: right across the clock's wrap.
    int difference = (Sint32)(ticks() - (Uint32)last_ticks);
    if (difference < 40)
        sleep_ms((Uint32)(40.0 - difference));
    last_ticks = ticks();
}
