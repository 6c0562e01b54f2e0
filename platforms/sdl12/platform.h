// What a platform gives the SDL 1.2 layer (platforms/sdl12/): a clock, a
// display, the keys, a sound output and the driven clock's settings. The
// browser's is the page (platforms/browser/); Windows' and the portable Linux
// build's is SDL2 (platforms/sdl2/, with platforms/windows/ and
// platforms/linux/). A call that can fail returns null, or the reason. Only
// standard types here: the SDL2 side includes SDL2's headers, whose names are
// the layer's own.
#pragma once

#include <stdint.h>

const char* platform_start();               // at SDL_Init
double platform_now();                      // milliseconds, never called before platform_start
void platform_sleep_until(double deadline); // until platform_now() reaches it
void platform_run_over();                   // at SDL_Quit

// The display, at the video mode's size; a frame is its 0x00RRGGBB words.
const char* platform_open_display(int width, int height, bool full_screen);
void platform_present(const uint32_t* words, int width, int height, int pitch);
void platform_show_cursor(bool shown);
bool platform_escape_held();
bool platform_quit_asked(); // the window closed, or the run ended by the platform

// Sounds at the mixer's rate and channels. The layer decodes a sound and
// hands its samples over once; the platform plays it from its start at a
// clock reading, mixing it with any other that plays.
const char* platform_open_audio(int rate, int channels, int chunk_frames);
int platform_sound_find(const uint8_t* bytes, int size); // a sound the platform decoded itself, or -1
int platform_sound_load(const int16_t* samples, int frames, int channels, int rate);
void platform_sound_play(int id, uint32_t clock);
void platform_sound_stop_all();
// The sample rates every platform takes for a sound (the browser's Web Audio
// refuses a buffer outside them).
const int sound_min_rate = 8000, sound_max_rate = 96000;

// The driven clock (platforms/sdl12/seam.cpp): a setting's number ("seed",
// "bench"), or -1; the index-th still's clock reading, or -1; a still drawn
// at its reading, to be shown or written; a frame presented (or drawn, on a
// driven clock).
double platform_setting(const char* name);
int platform_still_reading(int index);
void platform_still_drawn(const uint32_t* words, int width, int height, int pitch, uint32_t clock);
void platform_frame_done(uint32_t clock);
