// The page's side of the browser platform (platforms/browser/library.js), as a native stand-in for
// the web fuzz targets: a clock that stands still, no keys, and sounds that
// the browser never decoded, so every sound goes through the layer's own
// decoders. A sound handed over has every sample read, as the page copies
// them into its audio buffer.
#include "platforms/browser/web.h"
#include "platforms/sdl12/platform.h"

extern "C" {

double web_date_now(void) { return 0; }
void web_sleep_until(double, double) {}
void web_woke(void) {}
void web_present(const Uint8*, int, int) {}
int web_painted(void) { return 1; }
void web_await_paint(void) {}
int web_escape_held(void) { return 0; }
int web_quit_asked(void) { return 0; }
void web_run_over(void) {}

int web_sound_find(const Uint8*, int) { return -1; }

volatile Sint32 web_page_heard;

int web_sound_load(const Sint16* samples, int frames, int channels, int rate)
{
    // A sound the browser cannot take throws in AudioContext.createBuffer.
    if (frames < 0 || channels < 1 || channels > 32 || rate < sound_min_rate || rate > sound_max_rate)
        __builtin_trap();
    Sint32 sum = 0;
    for (long i = 0; i < (long)frames * channels; i++)
        sum += samples[i];
    web_page_heard = sum;
    return 0;
}

void web_sound_play(int, Uint32) {}
void web_sound_stop_all(void) {}

double web_option(const char*) { return -1; }
int web_still_reading(int) { return -1; }
void web_still_hold(Uint32) {}
void web_frame_done(Uint32) {}
}
