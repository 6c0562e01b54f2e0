// The page's side of the browser platform (library.js).
#pragma once

#include <SDL.h>

extern "C" {
double web_date_now(void);                           // Date.now(): the calendar clock, in milliseconds
void web_sleep_until(double deadline, double early); // yields to the browser until `early` ms before
void web_woke(void);                                 // a sleep's end, where a frame's own work starts
void web_present(const Uint8* rgba, int w, int h);
int web_painted(void);      // the last frame presented has been painted
void web_await_paint(void); // yields to the browser until it has
int web_escape_held(void);
int web_quit_asked(void);
int web_sound_find(const Uint8* bytes, int size); // a sound the page decoded, or -1
int web_sound_load(const Sint16* samples, int frames, int channels, int rate);
void web_sound_play(int id, Uint32 clock);
void web_sound_stop_all(void);
void web_run_over(void);
double web_option(const char* name); // a number from the page's address, or -1
int web_still_reading(int index);    // the index-th still's reading, or -1
void web_still_hold(Uint32 clock);   // shows a still, waits for the page
void web_frame_done(Uint32 clock);   // a frame presented (or drawn, on a driven clock)
}
