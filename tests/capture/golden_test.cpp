// Golden frames: stills of every phase of the timeline (its golden readings,
// timeline.h), drawn from the fixed fixture, compared with the digests in
// golden.txt. Any change to what an effect writes changes a digest.
//
// After a change that is meant to alter the frames, look at them and then
// regenerate the file with the docs' records: cmake --build BUILD_DIR
// --target regenerate (the golden_update program writes golden.txt alone).
// CAPTURE_GOLDEN_PNG=DIR writes the stills for a look.
#include "fixture.h"
#include "golden.h"
#include "timeline.h"
#include "tools/capture/run.h"
#include "tools/capture/stills.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

static std::map<Uint32, Uint64> read_golden() { return read_golden(CAPTURE_GOLDEN_FILE); }

static std::vector<still> render(const std::vector<Uint32>& at, long seed)
{
    std::string error;
    EXPECT_TRUE(enter_data_dir(fixture_dir(), error)) << error;
    std::vector<still> stills;
    EXPECT_TRUE(render_stills(at, seed, stills, error)) << error;
    return stills;
}

static bool all_black(const still& s)
{
    return std::all_of(s.pixels.begin(), s.pixels.end(), [](Uint32 v) { return v == 0; });
}

TEST(Golden, EveryPhaseMatchesItsDigest)
{
    const std::vector<phase> phases = golden_phases();
    std::vector<Uint32> at;
    for (const phase& p : phases)
        at.push_back(p.at);
    std::vector<still> stills = render(at, 1);
    ASSERT_EQ(stills.size(), at.size());

    if (const char* dir = getenv("CAPTURE_GOLDEN_PNG"))
        for (const still& s : stills) {
            std::string error;
            EXPECT_TRUE(save_still(std::string(dir) + "/golden-" + std::to_string(s.at) + ".png", s, error)) << error;
        }

    std::map<Uint32, Uint64> golden = read_golden();
    ASSERT_EQ(golden.size(), phases.size())
        << CAPTURE_GOLDEN_FILE << " holds other readings than the timeline's golden ones";
    for (size_t i = 0; i < stills.size(); i++) {
        const phase& p = phases[i];
        ASSERT_EQ(stills[i].pixels.size(), 800u * 600u) << p.name;
        // Whatever the digests say: nothing is drawn before 2 s, something after.
        EXPECT_EQ(all_black(stills[i]), p.at <= opening_after) << p.name;
        ASSERT_TRUE(golden.count(p.at)) << p.name << ": no digest in " << CAPTURE_GOLDEN_FILE;
        EXPECT_EQ(pixel_digest(stills[i]), golden[p.at]) << p.name << " at " << p.at << " ms: the frame has changed";
    }
}

// Every scene has a golden still inside it, and the run's last frame is one.
TEST(Golden, EverySceneHasAPhase)
{
    const std::vector<phase> phases = golden_phases();
    for (int i = 0; i < scene_timing_count; i++) {
        bool inside = std::any_of(phases.begin(), phases.end(),
            [&](const phase& p) { return p.at > scene_start(i) && p.at < scene_start(i + 1); });
        EXPECT_TRUE(inside) << scene_timings[i].name;
    }
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(phases.back().at, last_frame);
    EXPECT_EQ(phases.back().name, "last-frame");
}

TEST(Golden, TheSeedDecidesTheDissolve)
{
    const std::vector<Uint32> at = {reading_at("square"), reading_at("dissolve")};
    std::vector<still> a = render(at, 1), b = render(at, 2);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(a[0].pixels, b[0].pixels) << "before the dissolve nothing is random";
    EXPECT_NE(a[1].pixels, b[1].pixels) << "the holes come from the seed";
}

// A still is the frame a whole run shows at that reading, whichever run
// renders it: several remainders at once, in any order, give the same frames.
TEST(Golden, StillsDoNotDependOnTheirCompany)
{
    std::vector<still> together = render({reading_at("scroll"), still_split, reading_at("hat-at-rest")}, 1);
    std::vector<still> alone = render({reading_at("hat-at-rest")}, 1);
    ASSERT_EQ(together.size(), 3u);
    EXPECT_EQ(together[2].pixels, alone[0].pixels);
    std::map<Uint32, Uint64> golden = read_golden();
    for (const still& s : together)
        EXPECT_EQ(pixel_digest(s), golden[s.at]) << s.at;
}

// Runs follow one another in the process, each from the state of a fresh
// start: rendering the same stills again, after runs that punched holes into
// the background and played the cue, gives the same frames.
TEST(Golden, RenderingAgainInTheProcessGivesTheSameFrames)
{
    std::vector<Uint32> at = {reading_at("hat-at-rest"), still_split, still_circles, still_dissolve, still_blobs};
    std::vector<still> first = render(at, 1), again = render(at, 1);
    ASSERT_EQ(first.size(), at.size());
    ASSERT_EQ(again.size(), at.size());
    std::map<Uint32, Uint64> golden = read_golden();
    for (size_t i = 0; i < at.size(); i++) {
        EXPECT_EQ(again[i].pixels, first[i].pixels) << at[i];
        if (golden.count(at[i])) {
            EXPECT_EQ(pixel_digest(again[i]), golden[at[i]]) << at[i];
        }
    }
}

TEST(Golden, DigestIsFnv1aOfTheBytesLowFirst)
{
    still s{0, {0x00000000u}};
    EXPECT_EQ(pixel_digest(s), 0x4d25767f9dce13f5ull); // FNV-1a of four zero bytes
    s.pixels = {0x01000000u};
    still t{0, {0x00000001u}};
    EXPECT_NE(pixel_digest(s), pixel_digest(t)) << "the byte order counts";
}
