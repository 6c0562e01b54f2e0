// Golden frames: stills of every phase of the timeline, drawn from the fixed
// fixture, compared with the digests in golden.txt. Any change to what an
// effect writes changes a digest.
//
// After a change that is meant to alter the frames, look at them and then
// regenerate the file (tools/regenerate.sh does it with the docs' records):
//   CAPTURE_GOLDEN_PNG=/tmp/golden CAPTURE_GOLDEN_UPDATE=1 build/tests/capture/capture_tests --gtest_filter='Golden.*'
// CAPTURE_GOLDEN_PNG alone writes the stills for a look without updating.
#include "fixture.h"
#include "run.h"
#include "stills.h"
#include "timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

struct phase {
    const char* name;
    Uint32 at;
};

// The opening scene loads on the first frame past its mark; its last frame
// is the first past the second scene's mark, and the second scene's first
// the one after; the run's last frame is the first past the end (timeline.h).
static const phase phases[] = {
    {"waiting", 1000},
    {"opening-first-frame", opening_first_frame}, // the hat is not drawn yet: its window is still 0 x 0
    {"hat-at-rest", 3000},
    {"split", still_split},        // a remainder of 20: a run of its own
    {"scroll", 8000},
    {"opening-last-frame", opening_last_frame},
    {"circles", still_circles},
    {"square", 25000},
    {"dissolve", still_dissolve},
    {"blobs", still_blobs},
    {"last-frame", last_frame},
};

static std::map<Uint32, Uint64> read_golden()
{
    std::map<Uint32, Uint64> golden;
    std::ifstream in(CAPTURE_GOLDEN_FILE);
    for (std::string line; std::getline(in, line);) {
        unsigned at;
        Uint64 digest;
        if (sscanf(line.c_str(), "%u %" SCNx64, &at, &digest) == 2)
            golden[at] = digest;
    }
    return golden;
}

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
    std::vector<Uint32> at;
    for (const phase& p : phases)
        at.push_back(p.at);
    std::vector<still> stills = render(at, 1);
    ASSERT_EQ(stills.size(), at.size());

    if (const char* dir = getenv("CAPTURE_GOLDEN_PNG"))
        for (const still& s : stills) {
            std::string error;
            EXPECT_TRUE(save_still(std::string(dir) + "/golden-" + std::to_string(s.at) + ".png", s, error))
                << error;
        }
    if (getenv("CAPTURE_GOLDEN_UPDATE")) {
        std::ofstream out(CAPTURE_GOLDEN_FILE);
        out << "# clock-ms fnv1a-64-of-pixel-bytes phase (regenerate: see golden_test.cpp)\n";
        for (size_t i = 0; i < stills.size(); i++) {
            char line[80];
            snprintf(line, sizeof line, "%u %016" PRIx64 " %s\n", (unsigned)stills[i].at,
                     pixel_digest(stills[i]), phases[i].name);
            out << line;
        }
        return;
    }

    std::map<Uint32, Uint64> golden = read_golden();
    for (size_t i = 0; i < stills.size(); i++) {
        const phase& p = phases[i];
        ASSERT_EQ(stills[i].pixels.size(), 800u * 600u) << p.name;
        // Whatever the digests say: nothing is drawn before 2 s, something after.
        EXPECT_EQ(all_black(stills[i]), p.at <= opening_after) << p.name;
        ASSERT_TRUE(golden.count(p.at)) << p.name << ": no digest in " << CAPTURE_GOLDEN_FILE;
        EXPECT_EQ(pixel_digest(stills[i]), golden[p.at])
            << p.name << " at " << p.at << " ms: the frame has changed";
    }
}

TEST(Golden, TheSeedDecidesTheDissolve)
{
    std::vector<still> a = render({25000, 30000}, 1), b = render({25000, 30000}, 2);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(a[0].pixels, b[0].pixels) << "before the dissolve nothing is random";
    EXPECT_NE(a[1].pixels, b[1].pixels) << "the holes come from the seed";
}

// A still is the frame a whole run shows at that reading, whichever run
// renders it: several remainders at once, in any order, give the same frames.
TEST(Golden, StillsDoNotDependOnTheirCompany)
{
    std::vector<still> together = render({8000, still_split, 3000}, 1);
    std::vector<still> alone = render({3000}, 1);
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
    std::vector<Uint32> at = {3000, still_split, still_circles, still_dissolve, still_blobs};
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
