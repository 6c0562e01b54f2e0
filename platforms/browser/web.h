// The web platform's own calls: the page's side (library.js) and what the
// layer's parts share.
#pragma once

#include <SDL.h>

extern "C" {
// library.js
double web_now(void);                   // Date.now()
void web_sleep_until(double deadline);  // yields to the browser until then
void web_present(const Uint8* rgba, int w, int h);
int web_escape_held(void);
int web_quit_asked(void);
int web_sound_find(const Uint8* bytes, int size); // a sound the page decoded, or -1
int web_sound_load(const Sint16* samples, int frames, int channels, int rate);
void web_sound_play(int id, Uint32 clock);
void web_sound_stop_all(void);
void web_run_over(void);
double web_option(const char* name);    // a number from the page's address, or -1
int web_still_reading(int index);       // the index-th still's reading, or -1
void web_still_hold(Uint32 clock);      // shows a still, waits for the page
void web_frame_done(Uint32 clock);      // a frame presented (or drawn, on a driven clock)
}

// The sample rates every browser's Web Audio takes for a buffer
// (AudioContext.createBuffer throws outside them).
const int web_sound_min_rate = 8000, web_sound_max_rate = 96000;

SDL_Surface* web_new_surface(int w, int h, int bytes, Uint32 Rmask, Uint32 Gmask, Uint32 Bmask, Uint32 Amask);

// The bytes of a stream from its current position to its end.
const Uint8* web_rw_rest(SDL_RWops* rw, int* size);
