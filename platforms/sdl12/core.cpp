// SDL's clock, delay, video mode, presentation and input, over the
// platform (platform.h). The clock counts the platform's milliseconds from
// SDL_Init, never backwards; SDL_Delay wakes when that count reaches the
// reading it was called at plus the delay, so a loop that reads the clock and
// then sleeps the rest of its period keeps the period exactly.
#include <SDL.h>

#include "layer.h"
#include "platform.h"

#include <math.h>

static double start_time;
static SDL_Surface* video_surface;
static Uint8 key_state[SDLK_LAST];

int SDL_Init(Uint32)
{
    if (const char* why = platform_start()) {
        SDL_SetError("%s", why);
        return -1;
    }
    start_time = platform_now();
    return 0;
}

void SDL_Quit(void)
{
    SDL_FreeSurface(video_surface);
    video_surface = NULL;
    platform_run_over();
}

Uint32 SDL_GetTicks(void)
{
    static double latest; // the calendar clock may be set back
    double now = platform_now() - start_time;
    if (now < latest)
        now = latest;
    latest = now;
    return (Uint32)(Uint64)floor(now);
}

void SDL_Delay(Uint32 ms) { platform_sleep_until(start_time + SDL_GetTicks() + (double)ms); }

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    if (bpp != 32) {
        SDL_SetError("Only 32-bit video modes are supported");
        return NULL;
    }
    SDL_FreeSurface(video_surface);
    video_surface = layer_new_surface(width, height, 4, 0xFF0000, 0xFF00, 0xFF, 0);
    if (!video_surface)
        return NULL;
    if (const char* why = platform_open_display(width, height, flags & SDL_FULLSCREEN)) {
        SDL_FreeSurface(video_surface);
        video_surface = NULL;
        SDL_SetError("%s", why);
        return NULL;
    }
    video_surface->flags |= flags & (SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_FULLSCREEN);
    return video_surface;
}

// The top byte of a screen word is not shown.
int SDL_Flip(SDL_Surface* screen)
{
    if (!screen || screen != video_surface)
        return -1;
    platform_present((const Uint32*)screen->pixels, screen->w, screen->h, screen->pitch);
    return 0;
}

int SDL_ShowCursor(int toggle)
{
    platform_show_cursor(toggle != 0);
    return 0;
}

// No events are queued but the quit; the key state is the platform's.
int SDL_PollEvent(SDL_Event* event)
{
    key_state[SDLK_ESCAPE] = platform_escape_held();
    if (platform_quit_asked()) {
        if (event)
            event->type = SDL_QUIT;
        return 1;
    }
    return 0;
}

Uint8* SDL_GetKeyState(int* numkeys)
{
    if (numkeys)
        *numkeys = SDLK_LAST;
    return key_state;
}
