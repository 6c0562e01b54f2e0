// The browser platform under the SDL 1.2 layer: the page (library.js, page.js)
// keeps the clock, the canvas, the keys and Web Audio.
#include "platforms/sdl12/platform.h"

#include "web.h"

#include <stdlib.h>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

static Uint32* rgba_frame;

// The page's clock (clock.js) as the page last set it: a reading is the
// calendar clock less `offset`, or `at` while `held`. Read here with no call
// into the page but the calendar clock's: the glow reads the clock 57,600
// times a frame.
struct web_clock {
    double offset, at;
    int held;
};
static web_clock page_clock;
extern "C" web_clock* web_clock_state() { return &page_clock; }

// One call into the page for the calendar clock costs about 0.3 us on a phone
// slowed 6x, 17 ms of the glow's frame. So a calendar reading serves the calls
// that follow it too: it is at most web_clock_reuse calls old, and never older
// than the program's last yield to the browser (a sleep, a frame handed over),
// where the page may set the clock and time passes unseen. The glow's steps
// between two readings take a few microseconds on that phone.
const int web_clock_reuse = 16;
static double calendar_ms;
static int calendar_calls_left;
static void calendar_stale() { calendar_calls_left = 0; }
static double calendar_now()
{
    if (calendar_calls_left > 0) {
        calendar_calls_left--;
        return calendar_ms;
    }
    calendar_ms = web_date_now();
    calendar_calls_left = web_clock_reuse - 1;
    return calendar_ms;
}

const char* platform_start() { return NULL; }
double platform_now() { return page_clock.held ? page_clock.at : calendar_now() - page_clock.offset; }
// The browser ends a sleep a few milliseconds late on a slow phone, and each
// millisecond late lengthens the limiter's period by one (it makes up none).
// So the page wakes the program 2 ms early, and the rest is waited out here on
// the calendar clock, unless the page holds the clock.
void platform_sleep_until(double deadline)
{
    web_sleep_until(deadline, 2);
    calendar_stale();
    while (!page_clock.held && web_date_now() - page_clock.offset < deadline) {}
    if (page_clock.held) {
        web_sleep_until(deadline, 0);
        calendar_stale();
    }
    web_woke();
}

void platform_run_over()
{
    free(rgba_frame);
    // A later display opening frees this pointer again, which is harmless only when it is null.
    rgba_frame = NULL;
    web_run_over();
}

const char* platform_open_display(int width, int height, bool)
{
    free(rgba_frame);
    rgba_frame = (Uint32*)malloc((size_t)width * height * 4);
    return rgba_frame ? NULL : "Out of memory";
}

// The canvas takes R, G, B, A bytes: in WebAssembly's little-endian words,
// 0xAABBGGRR. Every frame is painted: one that comes before the browser has
// painted the one before waits for it.
void platform_present(const uint32_t* words, int width, int height, int pitch)
{
    Uint32* out = rgba_frame;
    for (int y = 0; y < height; y++) {
        const uint32_t* row = (const uint32_t*)((const Uint8*)words + y * pitch);
        int x = 0;
#ifdef __wasm_simd128__
        // Four words at a time: bytes B, G, R, X to R, G, B, 255.
        const v128_t opaque = wasm_i32x4_splat((int)0xFF000000u);
        for (; x + 4 <= width; x += 4, out += 4) {
            v128_t v = wasm_v128_load(row + x);
            v = wasm_i8x16_shuffle(v, v, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
            wasm_v128_store(out, wasm_v128_or(v, opaque));
        }
#endif
        for (; x < width; x++) {
            uint32_t v = row[x];
            *out++ = 0xFF000000u | (v & 0xFF00) | (v >> 16 & 0xFF) | (v & 0xFF) << 16;
        }
    }
    if (!web_painted())
        web_await_paint();
    web_present((const Uint8*)rgba_frame, width, height);
    calendar_stale();
}

void platform_show_cursor(bool) {} // the page hides the pointer over the picture
bool platform_escape_held() { return web_escape_held(); }
bool platform_quit_asked() { return web_quit_asked(); }

const char* platform_open_audio(int, int, int) { return NULL; }
// An id of 0 or more spares the mixer its own decoding.
int platform_sound_find(const uint8_t* bytes, int size) { return web_sound_find(bytes, size); }
int platform_sound_load(const int16_t* samples, int frames, int channels, int rate)
{
    return web_sound_load(samples, frames, channels, rate);
}
void platform_sound_play(int id, uint32_t clock) { web_sound_play(id, clock); }
void platform_sound_stop_all() { web_sound_stop_all(); }

double platform_setting(const char* name) { return web_option(name); }
int platform_still_reading(int index) { return web_still_reading(index); }

void platform_still_drawn(const uint32_t* words, int width, int height, int pitch, uint32_t clock)
{
    platform_present(words, width, height, pitch);
    web_still_hold(clock);
    calendar_stale();
}

void platform_frame_done(uint32_t clock) { web_frame_done(clock); }
