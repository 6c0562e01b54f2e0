// Paces the frame loop: Limit() sleeps until 40 ms have passed since the end
// of the previous Limit(). No catch-up for slow frames.
#pragma once

class FPS_Limiter {
public:
    FPS_Limiter();
    void Limit();

    int last_ticks;
};
