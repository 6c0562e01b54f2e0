// SDL's clock, delay, video mode, presentation, input and file streams, for
// the browser. The clock counts the page's milliseconds (Date.now()) from
// SDL_Init, never backwards; SDL_Delay wakes when that count reaches the
// reading it was called at plus the delay, so a loop that reads the clock and
// then sleeps the rest of its period keeps the period exactly.
#include <SDL.h>

#include "web.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static double start_time;
static SDL_Surface* video_surface;
static Uint8* rgba_frame;
static Uint8 key_state[SDLK_LAST];

int SDL_Init(Uint32)
{
    start_time = web_now();
    return 0;
}

void SDL_Quit(void)
{
    SDL_FreeSurface(video_surface);
    video_surface = NULL;
    free(rgba_frame);
    rgba_frame = NULL;
    web_run_over();
}

Uint32 SDL_GetTicks(void)
{
    static double latest; // the calendar clock may be set back
    double now = web_now() - start_time;
    if (now < latest)
        now = latest;
    latest = now;
    return (Uint32)(Uint64)floor(now);
}

void SDL_Delay(Uint32 ms) { web_sleep_until(start_time + SDL_GetTicks() + (double)ms); }

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    if (bpp != 32) {
        SDL_SetError("Only 32-bit video modes are supported");
        return NULL;
    }
    SDL_FreeSurface(video_surface);
    video_surface = web_new_surface(width, height, 4, 0xFF0000, 0xFF00, 0xFF, 0);
    free(rgba_frame);
    rgba_frame = video_surface ? (Uint8*)malloc((size_t)width * height * 4) : NULL;
    if (!rgba_frame) {
        SDL_FreeSurface(video_surface);
        video_surface = NULL;
        SDL_SetError("Out of memory");
        return NULL;
    }
    video_surface->flags |= flags & (SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_FULLSCREEN);
    return video_surface;
}

// The canvas takes R, G, B, A bytes; the top byte of a screen word is not shown.
int SDL_Flip(SDL_Surface* screen)
{
    if (!screen || screen != video_surface)
        return -1;
    Uint8* out = rgba_frame;
    for (int y = 0; y < screen->h; y++) {
        const Uint32* row = (const Uint32*)((const Uint8*)screen->pixels + y * screen->pitch);
        for (int x = 0; x < screen->w; x++, out += 4) {
            Uint32 v = row[x];
            out[0] = v >> 16;
            out[1] = v >> 8;
            out[2] = v;
            out[3] = 255;
        }
    }
    web_present(rgba_frame, screen->w, screen->h);
    return 0;
}

int SDL_ShowCursor(int) { return 0; } // the page hides the pointer over the picture

// No events are queued but the quit; the key state is the page's.
int SDL_PollEvent(SDL_Event* event)
{
    key_state[SDLK_ESCAPE] = web_escape_held();
    if (web_quit_asked()) {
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

struct SDL_RWops {
    Uint8* owned;
    const Uint8* data;
    int size, pos;
};

SDL_RWops* SDL_RWFromFile(const char* file, const char* mode)
{
    FILE* f = file && mode ? fopen(file, mode) : NULL;
    if (!f) {
        SDL_SetError("Couldn't open %s", file ? file : "(null)");
        return NULL;
    }
    SDL_RWops* rw = (SDL_RWops*)calloc(1, sizeof(SDL_RWops));
    long size = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    rewind(f);
    Uint8* bytes = rw && size >= 0 && size < 0x7FFFFFFF ? (Uint8*)malloc((size_t)size + 1) : NULL;
    size_t got = bytes ? fread(bytes, 1, (size_t)size, f) : 0;
    fclose(f);
    if (!bytes) {
        free(rw);
        SDL_SetError("Out of memory");
        return NULL;
    }
    rw->owned = bytes;
    rw->data = bytes;
    rw->size = (int)got;
    return rw;
}

SDL_RWops* SDL_RWFromConstMem(const void* mem, int size)
{
    if (!mem || size < 0) {
        SDL_SetError("SDL_RWFromConstMem(): Invalid memory buffer");
        return NULL;
    }
    SDL_RWops* rw = (SDL_RWops*)calloc(1, sizeof(SDL_RWops));
    if (!rw) {
        SDL_SetError("Out of memory");
        return NULL;
    }
    rw->data = (const Uint8*)mem;
    rw->size = size;
    return rw;
}

int SDL_RWread(SDL_RWops* rw, void* ptr, int size, int maxnum)
{
    if (!rw || size <= 0 || maxnum <= 0)
        return 0;
    int n = (rw->size - rw->pos) / size;
    if (n > maxnum)
        n = maxnum;
    memcpy(ptr, rw->data + rw->pos, (size_t)n * size);
    rw->pos += n * size;
    return n;
}

// Clamped to the stream, as SDL's memory streams do.
int SDL_RWseek(SDL_RWops* rw, int offset, int whence)
{
    if (!rw)
        return -1;
    long base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? rw->pos : rw->size;
    long pos = base + offset;
    if (pos < 0)
        pos = 0;
    if (pos > rw->size)
        pos = rw->size;
    rw->pos = (int)pos;
    return rw->pos;
}

int SDL_RWclose(SDL_RWops* rw)
{
    if (!rw)
        return -1;
    free(rw->owned);
    free(rw);
    return 0;
}

const Uint8* web_rw_rest(SDL_RWops* rw, int* size)
{
    *size = rw->size - rw->pos;
    return rw->data + rw->pos;
}
