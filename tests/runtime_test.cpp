// The frame loop, its pacing, its input and its frame report, on the driven
// clock: a pass takes no time of its own, so each frame lands 40 ms after the
// one before unless a test moves the clock.
#include "harness.h"

#include "data_files.h"
#include "demo.h"
#include "runtime/fps_limiter.h"
#include "runtime/scene_table.h"
#include "scenes/opening/kommando.h"
#include "scenes/second/pissapaska.h"
#include "text/font.h"
#include "timeline.h"
#include "tools/fnv1a/fnv1a.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstring>
#include <malloc.h>
#include <sstream>
#include <vector>

TEST(Limiter, SleepsOutTheRestOfFortyMilliseconds)
{
    struct {
        Uint32 last, now, slept;
    } cases[] = {
        {1000, 1000, 40}, {1000, 1039, 1}, {1000, 1040, 0}, {1000, 1100, 0},
        {0xFFFFFFF0u, 0x10, 8}, // the clock wrapped between the two readings
    };
    for (auto c : cases) {
        reset_program();
        FPS_Limiter limiter;
        limiter.last_ticks = (int)c.last;
        virtual_clock.now = c.now;
        limiter.Limit();
        EXPECT_EQ(virtual_clock.now - c.now, c.slept) << "last " << c.last << " now " << c.now;
        EXPECT_EQ((Uint32)limiter.last_ticks, virtual_clock.now);
    }
}

TEST(Limiter, MeasuresFromConstructionAndDoesNotCatchUp)
{
    reset_program();
    virtual_clock.now = 500;
    FPS_Limiter limiter;
    virtual_clock.now = 530;
    limiter.Limit();
    EXPECT_EQ(virtual_clock.now, 540u);
    virtual_clock.now = 700; // a slow frame: no sleep, and no shorter next frame
    limiter.Limit();
    EXPECT_EQ(virtual_clock.now, 700u);
    limiter.Limit();
    EXPECT_EQ(virtual_clock.now, 740u);
}

TEST(Run, PlaysTheWholeTimelineAndEndsAfterItsEnd)
{
    scratch_dir dir;
    reset_program();
    run_result r = run_demo();
    EXPECT_EQ(r.status, 0) << r.err;
    // Frames every 40 ms from 0: the first pass that finds the clock above
    // the end is the last frame, and it is still presented.
    EXPECT_EQ(r.last_flip, last_frame);
    EXPECT_EQ(r.frames, (int)run_frames);
    EXPECT_EQ(skene, scene_count);
    EXPECT_EQ(temppeli, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    EXPECT_EQ(Mix_QuerySpec(NULL, NULL, NULL), 0);

    // Two "moi" lines when the second scene loads, frame reports elsewhere.
    std::vector<std::string> l = lines(r.out);
    int moi = 0;
    std::vector<std::string> report;
    for (auto& s : l)
        s == "moi" ? moi++ : (report.push_back(s), 0);
    EXPECT_EQ(moi, 2);
    ASSERT_GE(report.size(), 4u);
    // First report after 26 passes (clock 1040): the 25 passes before it.
    // Each later one counts 26 passes and is written 1040 ms after the last.
    EXPECT_EQ(report[0], "25");
    EXPECT_EQ(report[1], "1");
    EXPECT_EQ(report[2], "26");
    EXPECT_EQ(report[3], "2");
    EXPECT_EQ(report.size() % 2, 0u);
    // The last at the last multiple of 1040 ms up to the end of the last
    // frame's 40 ms, where the limiter leaves the clock after it.
    EXPECT_EQ(report[report.size() - 1], std::to_string(run_length / 1040 * 1040 / 1000));
}

// The screen is black until the opening scene draws (past opening_after), whatever
// the allocator left in the memory under it: here the C library fills every
// allocation with 0x5A bytes.
TEST(Run, ScreenIsBlackBeforeTheOpeningScene)
{
    scratch_dir dir;
    reset_program();
    mallopt(M_PERTURB, 165);
    int lit = 0;
    run_result r = run_demo([&](int, SDL_Surface* s) {
        if (virtual_clock.now >= opening_after) {
            end_run();
            return;
        }
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++)
                lit += pixel_at(s, x, y) != 0;
    });
    mallopt(M_PERTURB, 0);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.frames, (int)(opening_after / 40 + 1));
    EXPECT_EQ(lit, 0) << "pixels not black in the frames up to " << opening_after << " ms";
}

// The clock jumps to `at` after the first pass's frame; the second pass ends
// the run. A report needs more than 1000 ms since the start: at 1000 the first
// pass writes none, and the second, at 1040, reports the one pass before it;
// at 1001 the first pass reports the none before it.
TEST(Run, FrameReportNeedsMoreThanASecond)
{
    struct {
        Uint32 at;
        const char* out;
    } cases[] = {
        {1000, "1\n1\n"},
        {1001, "0\n1\n"},
    };
    for (auto& c : cases) {
        scratch_dir dir;
        reset_program();
        run_result r = run_demo([&](int frame, SDL_Surface*) {
            if (frame == 0)
                virtual_clock.now = c.at; // the limiter then does not sleep
            if (frame == 1)
                end_run();
        });
        EXPECT_EQ(r.out, c.out) << "clock " << c.at;
    }
}

TEST(Run, EscapeHeldEndsTheRunAfterThatPass)
{
    for (int at : {10, 100, 600}) { // waiting, opening scene, second scene
        scratch_dir dir;
        reset_program();
        run_result r = run_demo([&](int frame, SDL_Surface*) {
            if (frame == at)
                SDL_GetKeyState(NULL)[SDLK_ESCAPE] = 1;
        });
        SDL_GetKeyState(NULL)[SDLK_ESCAPE] = 0;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.frames, at + 2) << "the pass that sees Escape still presents";
        EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
        EXPECT_EQ(Mix_QuerySpec(NULL, NULL, NULL), 0);
    }
}

TEST(Run, QuitEventEndsTheRunOneEventPerPass)
{
    scratch_dir dir;
    reset_program();
    run_result r = run_demo([&](int frame, SDL_Surface*) {
        if (frame == 5) {
            SDL_Event e{};
            e.type = SDL_USEREVENT;
            SDL_PushEvent(&e);
            SDL_PushEvent(&e);
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
    });
    EXPECT_EQ(r.status, 0);
    // Passes 6 and 7 take the two user events, pass 8 the quit.
    EXPECT_EQ(r.frames, 9);
}

TEST(Run, MissingFirstSoundIsReportedAndTheRunGoesOn)
{
    struct {
        const char* missing;
        const char* expect;
    } cases[] = {
        {sample_path, "Mix_LoadWAV: "},
        {paras_path, nullptr},
    };
    for (auto c : cases) {
        scratch_dir dir;
        remove(c.missing);
        reset_program();
        int plays = 0;
        virtual_clock.on_play = [&](Mix_Chunk*, Uint32) { plays++; };
        run_result r = run_demo([](int frame, SDL_Surface*) {
            if (frame == 200)
                end_run();
        });
        EXPECT_EQ(r.status, 0);
        if (c.expect) {
            EXPECT_EQ(lines(r.out)[0], "Mix_LoadWAV: data/sample.ogg: Couldn't open data/sample.ogg");
        } else {
            EXPECT_EQ(r.out.find("Mix_LoadWAV"), std::string::npos) << r.out;
        }
        EXPECT_EQ(plays, 1) << c.missing;
    }
}

TEST(Run, FailedVideoModeIsReportedWithStatusOne)
{
    scratch_dir dir;
    reset_program();
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    run_result r = run_demo();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.frames, 0);
    EXPECT_EQ(r.err.find("SDL_SetVideoMode: "), 0u) << r.err;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

static Uint64 frame_digest(SDL_Surface* s)
{
    Uint64 h = fnv1a_start;
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++)
            h = fnv1a_word(h, pixel_at(s, x, y));
    return h;
}

// The reset puts a process back as it started: a run after another (here
// after a whole one and one ended in the dissolve, with holes punched into
// the background and the cue played) draws every frame as the first did,
// and the pictures and sounds of the runs before do not pile up.
TEST(Run, RunAfterTheResetDrawsTheSameFrames)
{
    scratch_dir dir;
    auto whole_run = [] {
        reset_program();
        virtual_clock.calendar = 7;
        std::vector<Uint64> digests;
        run_result r = run_demo([&](int, SDL_Surface* s) { digests.push_back(frame_digest(s)); });
        EXPECT_EQ(r.status, 0) << r.err;
        return digests;
    };
    std::vector<Uint64> first = whole_run();
    size_t heap_after_first = mallinfo2().uordblks;

    reset_program();
    virtual_clock.calendar = 7;
    run_result cut = run_demo([](int, SDL_Surface*) {
        if (virtual_clock.now >= still_dissolve)
            end_run();
    });
    EXPECT_EQ(cut.frames, (int)(still_dissolve / 40 + 1));

    std::vector<Uint64> again = whole_run();
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); i++)
        ASSERT_EQ(again[i], first[i]) << "frame " << i << " at " << i * 40 << " ms";
    // The hat picture alone is 10 MB.
    EXPECT_LT(mallinfo2().uordblks, heap_after_first + 1000000);
}

template <class T> static bool same_bytes(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// After a run that went through both scenes, the reset gives every field of
// the scenes' objects and the font the value start-up gave it: static
// storage's zeros, then the constructor's. The references here are built
// that way, as the program's own objects were.
TEST(Run, TheResetPutsEveryFieldBackAsStartUpLeftIt)
{
    static const kommando kommando_at_start;
    static const pissapaska pissapaska_at_start;
    scratch_dir dir;
    reset_program();
    run_result r = run_demo([](int, SDL_Surface*) {
        if (virtual_clock.now >= 40000)
            end_run();
    });
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(Pissapaska.loaded, 0) << "the run did not reach the second scene";
    Font.text("word");
    reset_program();

    const kommando& k = Kommando;
    const kommando& k0 = kommando_at_start;
    const pissapaska& p = Pissapaska;
    const pissapaska& p0 = pissapaska_at_start;
    struct {
        const char* name;
        bool same;
    } fields[] = {
        {"Kommando.start_ticks", same_bytes(k.start_ticks, k0.start_ticks)},
        {"Kommando.sample_chunk", same_bytes(k.sample_chunk, k0.sample_chunk)},
        {"Kommando.paras_chunk", same_bytes(k.paras_chunk, k0.paras_chunk)},
        {"Kommando.dest_rect", same_bytes(k.dest_rect, k0.dest_rect)},
        {"Kommando.src_rect", same_bytes(k.src_rect, k0.src_rect)},
        {"Kommando.cross_image", same_bytes(k.cross_image, k0.cross_image)},
        {"Kommando.zipper_image", same_bytes(k.zipper_image, k0.zipper_image)},
        {"Kommando.hat_image", same_bytes(k.hat_image, k0.hat_image)},
        {"Kommando.cue_played", same_bytes(k.cue_played, k0.cue_played)},
        {"Pissapaska.square_dst", same_bytes(p.square_dst, p0.square_dst)},
        {"Pissapaska.square_src", same_bytes(p.square_src, p0.square_src)},
        {"Pissapaska.blob1_x", same_bytes(p.blob1_x, p0.blob1_x)},
        {"Pissapaska.blob1_y", same_bytes(p.blob1_y, p0.blob1_y)},
        {"Pissapaska.blob2_x", same_bytes(p.blob2_x, p0.blob2_x)},
        {"Pissapaska.blob2_y", same_bytes(p.blob2_y, p0.blob2_y)},
        {"Pissapaska.elapsed", same_bytes(p.elapsed, p0.elapsed)},
        {"Pissapaska.background", same_bytes(p.background, p0.background)},
        {"Pissapaska.hidden", same_bytes(p.hidden, p0.hidden)},
        {"Pissapaska.loaded", same_bytes(p.loaded, p0.loaded)},
        {"Pissapaska.radius", same_bytes(p.radius, p0.radius)},
        {"Pissapaska.point_x", same_bytes(p.point_x, p0.point_x)},
        {"Pissapaska.point_y", same_bytes(p.point_y, p0.point_y)},
        {"Pissapaska.start_ticks", same_bytes(p.start_ticks, p0.start_ticks)},
        {"Font.src_rect", same_bytes(Font.src_rect, SDL_Rect())},
        {"Font.dest_rect", same_bytes(Font.dest_rect, SDL_Rect())},
    };
    for (auto f : fields)
        EXPECT_TRUE(f.same) << f.name << " is not as start-up left it";
    ASSERT_EQ(Font.surfaces.size(), 1u) << "the font holds the strip alone";
    EXPECT_EQ(Font.work_surface, Font.surfaces[0]);
}
