#include "pissapaska.h"

#include "data_files.h"
#include "runtime/picture.h"
#include "runtime/seam.h"
#include "runtime/state.h"

#include <cstdlib>
#include <iostream>

void pissapaska::free_loaded()
{
    SDL_FreeSurface(background);
    SDL_FreeSurface(hidden);
    background = hidden = NULL;
    loaded = 0;
}

// `loaded` is left alone: static storage has made it 0.
pissapaska::pissapaska()
{
    blob1_x = 5;
    blob1_y = 50;
    blob2_x = 703;
    blob2_y = 54;
    radius = 0;
}

void pissapaska::piirra()
{
    if (loaded == 0)
        start_ticks = ticks();
    elapsed = ticks() - start_ticks;

    if (elapsed > dissolve_after) {
        SDL_FillRect(screen, NULL, 0);
        if (hidden)
            SDL_BlitSurface(hidden, NULL, screen, NULL);
        if (background)
            SDL_BlitSurface(background, NULL, screen, NULL);
        // Holes show from the next frame on and pile up in the picture itself.
        // Both draws are made for every hole, so the pattern does not depend
        // on the picture's size; a hole beyond a small picture is dropped.
        for (int n = 0; n < 5000; n++) {
            int row = rand() % 600;
            int column = rand() % 800;
            if (background && row < background->h && column < background->w)
                *(Uint32*)((Uint8*)background->pixels + row * background->pitch + column * 4) = 0;
        }
    } else {
        if (loaded == 0) {
            loaded = 1;
            // "moi" ("hi") before each picture is loaded: part of the demo's
            // standard output on purpose, two lines as the scene loads.
            std::cout << "moi"
                      << "\n";
            background = load_display_picture(tausta_path);
            std::cout << "moi"
                      << "\n";
            hidden = load_display_picture(satan_path);
            // Black is mapped through the hidden picture's format, which both
            // pictures share; in it the key is 0, the value of a hole.
            if (background)
                SDL_SetColorKey(
                    background, SDL_SRCCOLORKEY, SDL_MapRGB((hidden ? hidden : background)->format, 0, 0, 0));
            if (hidden)
                SDL_SetColorKey(hidden, SDL_SRCCOLORKEY, SDL_MapRGB(hidden->format, 255, 255, 255));
        }

        // Three of the centres are drawn twice, one pixel right and down.
        point_x = 200, point_y = 200, bresenham();
        point_x++, point_y++, bresenham();
        point_x = 300, point_y = 300, bresenham();
        point_x = 350, point_y = 50, bresenham();
        point_x++, point_y++, bresenham();
        point_x = 750, point_y = 70, bresenham();
        point_x = 770, point_y = 570, bresenham();
        point_x++, point_y++, bresenham();

        if (elapsed > square_after) {
            int s = (int)((elapsed - square_after) / 10.0);
            square_src.x = 400 - s;
            square_src.y = 300 - s;
            square_src.w = 2 * s;
            square_src.h = 2 * s;
            square_dst.x = square_src.x;
            square_dst.y = square_src.y;
            if (background)
                SDL_BlitSurface(background, &square_src, screen, &square_dst);
        }
    }

    // The program's clock, not the scene's: true in every frame of the scene.
    if (ticks() > (Uint32)glow_after)
        metat();
}
