// The glow pass against a plain version of itself that works everything out
// afresh at every step (a square root, two sines, the positions), over many
// clock readings, with the clock standing still or moving within the pass, on
// a screen of arbitrary pixels so that every carry between bytes shows.
#include "harness.h"

#include "timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

struct blob_fields {
    Sint32 blob1_x, blob1_y, blob2_x, blob2_y, point_x, point_y;
    bool operator==(const blob_fields& o) const { return memcmp(this, &o, sizeof o) == 0; }
};

static blob_fields fields_of(const pissapaska& p)
{
    return {p.blob1_x, p.blob1_y, p.blob2_x, p.blob2_y, p.point_x, p.point_y};
}

// The glow pass step by step as it reads: one clock reading, the light of the
// step and both boxes' positions computed anew for each of the 57,600 steps.
static blob_fields plain_glow(Sint32 start_ticks, SDL_Surface* s)
{
    blob_fields f = {};
    Uint8* pixels = (Uint8*)s->pixels;
    for (int i = 0; i < 240; i++)
        for (int j = 0; j < 240; j++) {
            Sint32 t = ticks() - start_ticks - 15000;
            Uint32 glow = 0;
            int d2 = (i - 120) * (i - 120) + (j - 120) * (j - 120);
            if (d2 != 0) {
                Uint32 v = (int)(1270.0 / sqrt(d2));
                glow = v * 256 + v * 65536;
                if (glow > 8355584)
                    glow = 8355584;
            }
            f.blob1_x = (int)(t / 10.0 + 1.0);
            f.blob1_y = (int)(sin(t / 100.0) * 14.0 + 50.0);
            f.point_x = f.blob1_x + i;
            f.point_y = f.blob1_y + j;
            if (f.point_y >= 0 && f.point_x >= 0 && f.point_y <= 599 && f.point_x <= 799)
                *(Uint32*)(pixels + f.point_y * s->pitch + f.point_x * 4) += glow;
            f.blob2_x = (int)(800.0 - t / 10.0);
            f.blob2_y = (int)(sin(t / 100.0) * 14.0 + 45.0);
            f.point_x = f.blob2_x - i;
            f.point_y = f.blob2_y + j;
            if (f.point_y >= 0 && f.point_x >= 0 && f.point_y <= 599 && f.point_x <= 799)
                *(Uint32*)(pixels + f.point_y * s->pitch + f.point_x * 4) += glow;
        }
    return f;
}

// Arbitrary 32-bit pixels, many with bytes close to overflowing.
static void fill_noise(SDL_Surface* s, Uint32 seed)
{
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++) {
            seed = seed * 1664525 + 1013904223;
            set_pixel(s, x, y, seed ^ (seed >> 7 & 0x00F0F0F0));
        }
}

struct Glow : testing::Test {
    void SetUp() override
    {
        reset_program();
        screen = make_screen();
        expected = make_screen();
    }
    void TearDown() override
    {
        SDL_FreeSurface(screen);
        SDL_FreeSurface(expected);
    }

    // One pass of each from the same clock reading and the same pixels; the
    // screens, the fields left behind, the clock and its read count must agree.
    void compare(Uint32 start_ticks, Uint32 clock, Uint32 step_per_read)
    {
        SCOPED_TRACE(testing::Message() << "clock " << clock << ", start " << start_ticks << ", step per read "
                                        << step_per_read);
        fill_noise(screen, clock);
        fill_noise(expected, clock);

        virtual_clock.now = clock;
        virtual_clock.step_per_read = step_per_read;
        virtual_clock.reads = 0;
        Pissapaska.start_ticks = start_ticks;
        Pissapaska.metat();
        Uint32 fast_now = virtual_clock.now;
        long fast_reads = virtual_clock.reads;
        blob_fields fast = fields_of(Pissapaska);

        virtual_clock.now = clock;
        virtual_clock.reads = 0;
        blob_fields plain = plain_glow(start_ticks, expected);

        EXPECT_EQ(fast_reads, 240 * 240);
        EXPECT_EQ(fast_reads, virtual_clock.reads);
        EXPECT_EQ(fast_now, virtual_clock.now);
        EXPECT_TRUE(fast == plain) << "blob1 " << fast.blob1_x << "," << fast.blob1_y << " (" << plain.blob1_x << ","
                                   << plain.blob1_y << "), blob2 " << fast.blob2_x << "," << fast.blob2_y << " ("
                                   << plain.blob2_x << "," << plain.blob2_y << ")";
        for (int y = 0; y < 600; y++) {
            if (memcmp(
                    (Uint8*)screen->pixels + y * screen->pitch, (Uint8*)expected->pixels + y * expected->pitch, 800 * 4)
                == 0)
                continue;
            for (int x = 0; x < 800; x++)
                ASSERT_EQ(pixel_at(screen, x, y), pixel_at(expected, x, y)) << "pixel " << x << "," << y;
        }
    }

    SDL_Surface* expected;
};

// The clock standing still through the pass: every reading of the timetable,
// sampled, and closely where a box reaches an edge or truncation turns.
TEST_F(Glow, SameAsPlainPassAtEveryReading)
{
    const Uint32 start = second_first_frame; // t = clock - start - 15000
    for (Sint32 t = -15000; t <= 9000; t += 151)
        compare(start, start + 15000 + t, 0);
    for (Sint32 edge : {-2409, -2389, -20, 0, 2795, 7989, 8009})
        for (Sint32 t = edge - 12; t <= edge + 12; t++)
            compare(start, start + 15000 + t, 0);
}

// The clock moving on within the pass: the later steps take the new positions,
// 1 ms at every reading, 3 ms, a whole column (10 ms) or a quarter of a bob
// (157 ms). A pass at 1 ms a reading from the scene's first frame lasts 57.6 s
// of clock and sees both boxes cross the whole screen; the others start where
// boxes are crossing the screen or its edges.
TEST_F(Glow, SameAsPlainPassWhileTheClockMoves)
{
    const Uint32 start = second_first_frame;
    for (Uint32 step : {1u, 3u, 10u, 157u})
        for (Sint32 t : {-15000, -2500, -25, 0, 2795, 7900, 8005})
            compare(start, start + 15000 + t, step);
}

// Readings that wrap around: the scene clock taken as a signed 32-bit value
// goes from its largest to its smallest, and the program's clock itself from
// its largest reading back to 0, inside one pass.
TEST_F(Glow, SameAsPlainPassWhereTheClockWraps)
{
    compare(0, 0x7FFFFFFFu + 15000 - 20000, 1);
    compare(opening_last_frame, 0xFFFFFFFFu - 20000, 1);
    compare(opening_last_frame, 0xFFFFFFFFu - 100, 0);
}
