/*
 * Sets up one process-wide stage and steps the demo through it by writing the virtual clock before
 * each scene call. open_stage must run first: the other functions use the screen, the loaded
 * pictures or the background copy it leaves behind. Failed setup ends the process with status 2.
 */
#include "stage.h"

#include "data_files.h"
#include "demo.h"
#include "runtime/seam_virtual.h"
#include "runtime/state.h"
#include "scenes/opening/kommando.h"
#include "scenes/second/pissapaska.h"

#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

static SDL_Surface* fresh_background;

void open_stage()
{
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const char* dir = getenv("DEMO_RUN_DIR") ? getenv("DEMO_RUN_DIR") : DEMO_RUN_DIR;
    if (chdir(dir) != 0) {
        fprintf(stderr, "%s: cannot enter the run directory (build the `assets` target)\n", dir);
        exit(2);
    }
    // The table's paths are relative, so this check has to follow the chdir.
    for (const data_file& d : data_table) {
        const char* f = d.path;
        if (access(f, R_OK) != 0) {
            fprintf(stderr, "%s/%s: missing (build the `assets` target)\n", dir, f);
            exit(2);
        }
    }

    // The program as it starts, the font strip decoded from here.
    back_to_start();
    InitStuff();
    if (!screen) {
        fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        close_stage();
        exit(2);
    }

    // The opening scene's first frame loads its pictures and starts its
    // clock; the frames benchmarked come after it.
    play_frame(skene1, opening_first_frame);
    play_second_first_frame();
    // Copied before any dissolve frame runs; restore_background depends on that.
    fresh_background = SDL_ConvertSurface(Pissapaska.background, Pissapaska.background->format, SDL_SWSURFACE);
}

void close_stage()
{
    Mix_CloseAudio();
    SDL_Quit();
}

void play_frame(void (*scene)(), Uint32 clock)
{
    virtual_clock.now = clock;
    Events();
    scene();
    flip(screen);
}

void play_second_first_frame()
{
    // Must stay a named local, so that output is swallowed until piirra returns.
    quiet_stdout quiet;
    virtual_clock.now = second_first_frame;
    Pissapaska.piirra();
}

void restore_background()
{
    SDL_Surface* b = Pissapaska.background;
    // Row by row, because the two surfaces may differ in pitch.
    for (int y = 0; y < b->h; y++)
        memcpy(
            (Uint8*)b->pixels + y * b->pitch, (Uint8*)fresh_background->pixels + y * fresh_background->pitch, b->w * 4);
}

SDL_Surface* pattern_picture(int w, int h)
{
    SDL_PixelFormat* f = screen->format;
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, f->Rmask, f->Gmask, f->Bmask, 0);
    // Channels wrap at 256: x = 300, y = 2 gives 0x2C0240.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            *(Uint32*)((Uint8*)s->pixels + y * s->pitch + x * 4) = 0x10000 * (x & 0xFF) + 0x100 * (y & 0xFF) + 0x40;
    return s;
}
