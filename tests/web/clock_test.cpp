// The browser platform's clock (platforms/browser/browser.cpp) over a page
// whose calendar clock the test sets and counts.
#include "platforms/browser/web.h"
#include "platforms/sdl12/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {
double calendar;
long calendar_calls;
double calendar_step; // how far each call moves the calendar clock on
// A sleep moves the calendar clock on to `late` ms past where the program
// asked to be woken, or holds the page's clock there, once, when `hold_once`.
double late;
bool hold_once;
std::vector<double> earlies; // what each sleep asked
} // namespace

extern "C" {
struct web_clock {
    double offset, at;
    int held;
};
web_clock* web_clock_state();

double web_date_now(void)
{
    calendar_calls++;
    calendar += calendar_step;
    return calendar;
}
void web_sleep_until(double deadline, double early)
{
    earlies.push_back(early);
    web_clock& c = *web_clock_state();
    if (c.held) {
        calendar = std::max(calendar, deadline + late + c.offset);
        c.held = 0;
        return;
    }
    calendar = std::max(calendar, deadline - early + late + c.offset);
    if (hold_once) {
        hold_once = false;
        c = {c.offset, calendar - c.offset, 1};
    }
}
void web_woke(void) {}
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
    calendar_step = late = 0;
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
    calendar_step = late = 0;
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

// A sleep ends at its deadline on the calendar clock, however early the page
// wakes the program (it asks for 2 ms early): the limiter makes up no
// millisecond lost. Late past that, it ends when the page wakes it; while the
// page holds the clock it sleeps on, to the deadline.
TEST(WebClock, SleepEndsAtItsDeadline)
{
    struct row {
        const char* what;
        double late;
        bool hold;
        double from, to; // the reading after the sleep, less the deadline
        std::vector<double> earlies;
    };
    const row rows[] = {
        {"woken 2 ms early", 0, false, 0, 0.25, {2}},
        {"woken 0.5 ms early", 1.5, false, 0, 0.25, {2}},
        {"woken 1 ms late", 3, false, 1, 1.25, {2}},
        {"held when woken", 0, true, 0, 0.25, {2, 0}},
    };
    for (const row& r : rows) {
        *web_clock_state() = {100, 0, 0};
        calendar = 5000;
        calendar_step = 0.25;
        late = r.late;
        hold_once = r.hold;
        earlies.clear();
        const double deadline = 6000.5;
        platform_sleep_until(deadline);
        calendar_step = 0;
        const double after = platform_now() - deadline;
        EXPECT_GE(after, r.from) << r.what;
        EXPECT_LE(after, r.to) << r.what;
        EXPECT_EQ(earlies, r.earlies) << r.what;
    }
    calendar_step = 0;
}
