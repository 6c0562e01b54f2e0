#include "koe.h"

#include "data_files.h"
#include "runtime/picture.h"
#include "runtime/scene_sounds.h"
#include "runtime/scene_table.h"
#include "runtime/seam.h"
#include "runtime/state.h"

koe Koe;

// The picture slides from the left edge to the right one over 6 s; 200
// flakes fall two pixels a frame's worth of 40 ms, each in a column of its
// own, over the picture and around it.
static void piirra_koe()
{
    if (Koe.loaded == 0) {
        Koe.loaded = 1;
        Koe.start_ticks = ticks();
        Koe.picture = load_display_picture(koe_path);
        play_chunk(scene_sound(tuuli_path));
    }
    Sint32 elapsed = ticks() - Koe.start_ticks;
    SDL_FillRect(screen, NULL, 0);
    if (Koe.picture) {
        SDL_Rect at = {(Sint16)(elapsed * (800 - Koe.picture->w) / 6000 % 800), 225, 0, 0};
        SDL_BlitSurface(Koe.picture, NULL, screen, &at);
    }
    for (int flake = 0; flake < 200; flake++) {
        int x = flake * 4, y = (flake * 37 + elapsed / 20) % 600;
        *(Uint32*)((Uint8*)screen->pixels + y * screen->pitch + x * 4) = 0xFFFFFF;
    }
}

void skene_koe()
{
    piirra_koe();
    hand_over();
}

void reset_koe()
{
    SDL_FreeSurface(Koe.picture);
    Koe = koe{};
}
