// The seam over the layer. Played, it is the SDL seam (runtime/seam_sdl.cpp)
// over this layer. The platform's settings can ask for a driven clock
// instead, as the capture program's:
//   stills    renders the frames at these clock readings and hands each to the
//             platform (the page shows it until it lets the run go on,
//             demo.exe writes it); the readings share their remainder mod 40:
//             the run starts at it;
//   bench     runs the timeline as fast as it draws, marking every frame for
//             the platform to time;
//   seed      the random seed instead of the calendar time.
#include "runtime/seam.h"

#include "platform.h"
#include "runtime/state.h"

#include <ctime>

namespace {
enum class mode { played, still, bench };
struct layer_seam {
    bool ready = false;
    mode how = mode::played;
    Uint32 now = 0;
    int next_still = 0;
    long seed = -1;
};
layer_seam seam;

layer_seam& current()
{
    if (!seam.ready) {
        seam.ready = true;
        int first = platform_still_reading(0);
        if (first >= 0) {
            seam.how = mode::still;
            seam.now = (Uint32)first % 40;
        } else if (platform_setting("bench") > 0) {
            seam.how = mode::bench;
        }
        double seed = platform_setting("seed");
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
        platform_frame_done(SDL_GetTicks());
        return r;
    }
    case mode::bench:
        platform_frame_done(seam.now);
        return 0;
    case mode::still:
        break;
    }
    int target = platform_still_reading(seam.next_still);
    if (target >= 0 && (Uint32)target == seam.now) {
        platform_still_drawn((const Uint32*)surface->pixels, surface->w, surface->h, surface->pitch, seam.now);
        target = platform_still_reading(++seam.next_still);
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
