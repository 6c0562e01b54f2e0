// The second scene: a background picture revealed by growing circles and a
// growing square, then dissolved in random holes into a hidden picture, with
// two glowing blobs crossing it.
//
// piirra() draws one frame; bresenham() copies the background into the screen
// along one circle outline around (point_x, point_y); metat() adds the blobs'
// light into the screen. free_loaded() frees its pictures; the next frame is
// then its first again, which loads them and starts the scene clock anew.
#pragma once

#include <SDL.h>

// The scene's phases, on its own clock (ms since its first frame); its start
// and end are the timeline's (timeline.h).
const Sint32 square_after = 5000;   // a growing square reveals the background from the centre
const Sint32 dissolve_after = 8999; // the background dissolves in random holes into the hidden picture
// The blobs' clock counts from here on the scene clock. piirra() compares
// the program's clock with it, so metat() runs on every frame of the scene
// (which starts later on the program clock, at second_after); the blobs
// enter the screen once their own clock has moved them there.
const Sint32 glow_after = 15000;

class pissapaska {
public:
    pissapaska();
    void piirra();
    void bresenham();
    void metat();
    void free_loaded();

    SDL_Rect square_dst;
    SDL_Rect square_src;
    Sint32 blob1_x;
    Sint32 blob1_y;
    Sint32 blob2_x;
    Sint32 blob2_y;
    Sint32 elapsed;          // scene clock of the current frame, ms
    SDL_Surface* background; // keyed black; the dissolve punches holes into it
    SDL_Surface* hidden;     // keyed white
    Sint32 loaded;           // 0 until the first frame; static storage makes it so
    Sint32 radius;
    Sint32 point_x;
    Sint32 point_y;
    Sint32 start_ticks;
};

extern pissapaska Pissapaska;

// The scene table's entry, until the clock passes its end; and its reset
// (free_loaded(), then Pissapaska as start-up left it).
void skene2();
void reset_second();
