// Glossary: tausta = background, satan = the hidden demon picture, piirra =
// draw, metat = glow blobs, skene = scene index.
//
// The second scene: a background picture revealed by growing circles and a
// growing square, then dissolved in random holes into a hidden picture, with
// two glowing blobs crossing it.
//
// piirra() draws one frame; bresenham() copies the background into the screen
// along one circle outline around (point_x, point_y); metat() adds the blobs'
// light into the screen.
#pragma once

#include <SDL.h>

class pissapaska {
public:
    pissapaska();
    void piirra();
    void bresenham();
    void metat();
    void free_loaded(); // its pictures, for a fresh start in the process

    SDL_Rect square_dst;
    SDL_Rect square_src;
    SDL_Surface* loaded_surface;
    Sint32 blob1_x;
    Sint32 blob1_y;
    Sint32 blob2_x;
    Sint32 blob2_y;
    Sint32 elapsed;       // scene clock of the current frame, ms
    SDL_Surface* background; // keyed black; the dissolve punches holes into it
    SDL_Surface* hidden;     // keyed white
    Sint32 loaded;        // 0 until the first frame; static storage makes it so
    Sint32 radius;
    Sint32 point_x;
    Sint32 point_y;
    Sint32 start_ticks;
};

extern pissapaska Pissapaska;

// The clock reading after which the timeline is over: the second scene's
// end, and the demo's.
const Uint32 timeline_end = 46000;

// The scene table's entry; hands over to the end once the clock passes
// timeline_end.
void skene2();
