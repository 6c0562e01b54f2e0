// The browser's seam. Played, it is the SDL seam over the web platform's SDL
// layer (web/sdl_*.cpp). The page's address can ask for a driven clock
// instead, as the capture program's:
//   ?still=MS[,MS...]  renders the frames at these clock readings and shows
//                      each until the page lets the run go on (readings share
//                      their remainder mod 40: the run starts at it);
//   ?bench=1           runs the timeline as fast as it draws, marking every
//                      frame for the page to time;
//   ?seed=N            the random seed instead of the calendar time.
#include "runtime/seam.h"

#include "runtime/state.h"
#include "web.h"

#include <ctime>

namespace {
enum class mode { played, still, bench };
struct web_seam {
    bool ready = false;
    mode how = mode::played;
    Uint32 now = 0;
    int next_still = 0;
    long seed = -1;
};
web_seam seam;

web_seam& current()
{
    if (!seam.ready) {
        seam.ready = true;
        int first = web_still_reading(0);
        if (first >= 0) {
            seam.how = mode::still;
            seam.now = (Uint32)first % 40;
        } else if (web_option("bench") > 0) {
            seam.how = mode::bench;
        }
        double seed = web_option("seed");
        if (seed >= 0)
            seam.seed = (long)seed;
    }
    return seam;
}
} // namespace

Uint32 ticks() { return current().how == mode::played ? SDL_GetTicks() : seam.now; }

long calendar_seconds() { return current().seed >= 0 ? seam.seed : time(0); }

void sleep_ms(Uint32 ms)
{
    if (current().how == mode::played)
        SDL_Delay(ms);
    else
        seam.now += ms;
}

int flip(SDL_Surface* surface)
{
    switch (current().how) {
    case mode::played: {
        int r = SDL_Flip(surface);
        web_frame_done(SDL_GetTicks());
        return r;
    }
    case mode::bench:
        web_frame_done(seam.now);
        return 0;
    case mode::still:
        break;
    }
    int target = web_still_reading(seam.next_still);
    if (target >= 0 && (Uint32)target == seam.now) {
        SDL_Flip(surface);
        web_still_hold(seam.now);
        target = web_still_reading(++seam.next_still);
    }
    if (target < 0 || (Uint32)target < seam.now)
        end_run(); // past the last still
    return 0;
}

// A driven run is silent.
int play_chunk(Mix_Chunk* chunk)
{
    if (current().how != mode::played)
        return chunk ? 0 : -1;
    return Mix_PlayChannel(-1, chunk, 0);
}
