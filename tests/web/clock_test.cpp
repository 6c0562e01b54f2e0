// The browser platform's clock (platforms/browser/browser.cpp) over a page
// whose calendar clock the test sets and counts.
#include "platforms/browser/web.h"
#include "platforms/sdl12/platform.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
double calendar;
long calendar_calls;
} // namespace

extern "C" {
double web_date_now(void)
{
    calendar_calls++;
    return calendar;
}
void web_sleep_until(double) {}
void web_present(const Uint8*, int, int) {}
int web_painted(void) { return 1; }
void web_await_paint(void) {}
int web_escape_held(void) { return 0; }
int web_quit_asked(void) { return 0; }
int web_sound_find(const Uint8*, int) { return -1; }
int web_sound_load(const Sint16*, int, int, int) { return 0; }
void web_sound_play(int, Uint32) {}
void web_sound_stop_all(void) {}
void web_run_over(void) {}
double web_option(const char*) { return -1; }
int web_still_reading(int) { return -1; }
void web_still_hold(Uint32) {}
void web_frame_done(Uint32) {}

// The page's view of the clock (browser.cpp).
struct web_clock {
    double offset, at;
    int held;
};
web_clock* web_clock_state();
}

// The calls after a change of the calendar clock until a reading shows it.
static int calls_until(double reading)
{
    for (int calls = 1; calls <= 1000; calls++)
        if (platform_now() == reading)
            return calls;
    return -1;
}

// The glow asks the clock 57,600 times a frame: few of those reach the page,
// and a reading shows a change of the calendar clock within a few calls.
TEST(WebClock, ReadingsReachThePageRarelyAndFollowItClosely)
{
    *web_clock_state() = {0, 0, 0};
    calendar = 1000;
    calendar_calls = 0;
    for (int step = 0; step < 57600; step++)
        platform_now();
    EXPECT_LE(calendar_calls, 57600 / 8);
    for (double ms : {1001.0, 1002.0, 1040.0}) {
        calendar = ms;
        int calls = calls_until(ms);
        EXPECT_GE(calls, 1) << ms;
        EXPECT_LE(calls, 16) << ms;
    }
}

// Time passes unseen while the program yields to the browser, and the page
// may set the clock then: the first reading after a yield is fresh.
TEST(WebClock, FreshAfterEveryYield)
{
    ASSERT_EQ(platform_open_display(8, 2, false), nullptr);
    const Uint32 frame[16] = {};
    const std::pair<const char*, std::function<void()>> yields[] = {
        {"sleep", [] { platform_sleep_until(0); }},
        {"present", [&] { platform_present(frame, 8, 2, 32); }},
        {"still", [&] { platform_still_drawn(frame, 8, 2, 32, 0); }},
    };
    double calendar_at = 2000;
    for (const auto& [name, yield] : yields) {
        *web_clock_state() = {0, 0, 0};
        calendar = calendar_at += 1000;
        ASSERT_GE(calls_until(calendar), 1);
        calendar += 25;
        yield();
        EXPECT_EQ(platform_now(), calendar) << "after a " << name;
        // The page sets the clock's offset while the program waits.
        web_clock_state()->offset = 25;
        yield();
        EXPECT_EQ(platform_now(), calendar - 25) << "after a " << name << " with a new offset";
    }
    platform_run_over();
}

// Held (hidden, suspended, waiting for files), a reading is the held one.
TEST(WebClock, HeldReadsTheHeldReading)
{
    *web_clock_state() = {500, 1234.5, 1};
    calendar = 99999;
    EXPECT_EQ(platform_now(), 1234.5);
}
