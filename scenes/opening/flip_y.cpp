// The opening scene's effect, drawn from the scene clock alone.
//
// Layers, bottom to top: the long hat picture through an 800 x 600 window that
// wobbles and, after 3 s, scrolls down it; the cross copied pixel by pixel,
// once as it is and once mirrored about column 400, rising and splitting from
// 2 s; the zipper, whose top edge follows the cross's bottom row so that it is
// uncovered in place.
#include "kommando.h"

#include "runtime/seam.h"
#include "runtime/state.h"
#include "timeline.h"

#include <cmath>

void kommando::flip_y()
{
    Sint32 t = ticks() - start_ticks;
    Uint8* pixels = (Uint8*)screen->pixels;

    src_rect.x = (int)(8.0 * sin(t / 200.0));
    if (t > 3000)
        src_rect.y = (int)(8.0 * cos(t / 200.0) + (t - 3000) / 5.0);
    else
        src_rect.y = 0;
    if (src_rect.y > 2600)
        src_rect.y = 2600;

    // The flag goes up first: a start that fails is not retried. A missing
    // second sound is silent on purpose: only the first one's failure is
    // reported (audio()), and the scene plays on without the cue.
    if (t > paras_cue && cue_played == 0) {
        cue_played = 1;
        play_chunk(paras_chunk);
    }

    // The window's size was set by the previous frame's zipper blit; on the
    // scene's first frame it is still 0 x 0 and the hat is not drawn.
    if (hat_image) {
        dest_rect.x = 400 - hat_image->w / 2;
        dest_rect.y = 0;
        SDL_BlitSurface(hat_image, &src_rect, screen, &dest_rect);
    }

    // A missing cross counts as 0 x 0: nothing to copy, the zipper still moves.
    int W = cross_image ? cross_image->w : 0;
    int H = cross_image ? cross_image->h : 0;
    dest_rect.x = 400 - W;
    dest_rect.y = 300 - H / 2;

    int mid = W / 2;
    int f = t > 2000 ? 1 : 0;
    Sint32 e = t - 2000;
    int rise = (int)(f * (e / 2.0));

    // Bounds are the video mode's. Within a half the larger column is written
    // later and wins; the mirrored half is drawn over the left one.
    for (int half = 0; half < 2; half++) {
        for (int i = 0; i < W; i++) {
            int spread = (int)(f * ((i - mid) * (e / 400.0) + e / 40.0));
            int x = half == 0 ? dest_rect.x + i - spread : dest_rect.x + 2 * W - i + spread;
            Uint8* row = (Uint8*)cross_image->pixels + 4 * i;
            for (int j = 0; j < H; j++) {
                int y = dest_rect.y + j - rise;
                if (y >= 0 && x >= 0 && y <= 599 && x <= 799)
                    *(Uint32*)(pixels + y * screen->pitch + 4 * x) = *(Uint32*)(row + j * cross_image->pitch);
            }
        }
    }

    // The cross's bottom row, clamped to the top of the screen; the zipper's
    // source row equals its screen row.
    int Y = dest_rect.y + H - 1 - rise;
    dest_rect.y = Y > 0 ? Y : 0;
    src_rect.x = 0;
    src_rect.y = dest_rect.y;
    src_rect.w = 800;
    src_rect.h = 600;
    if (zipper_image)
        SDL_BlitSurface(zipper_image, &src_rect, screen, &dest_rect);
}
