// The judge of what was heard (heard_lag.h) on recordings made up of the
// counting sound as a device and its server would play it: level, starved
// and made up by the SDL2 glue's skip, stopped with the loss kept as the
// native stack keeps it. Each row says what the recording holds, what it is
// held to and whether it passes (and if not, why).
#include "tests/heard/heard_lag.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

namespace {
// A stretch of the recording: `ms` of the sound from its moment `sound_ms`,
// or of silence (silent).
struct stretch {
    long sound_ms;
    long ms;
};
const long silent = -1;

std::vector<int16_t> recording(const std::vector<stretch>& stretches)
{
    std::vector<int16_t> samples;
    for (const stretch& s : stretches) {
        const long from = s.sound_ms * heard_rate / 1000, frames = s.ms * heard_rate / 1000;
        for (long f = 0; f < frames; f++) {
            int16_t both[2] = {0, 0};
            if (s.sound_ms != silent)
                heard_count(from + f, both);
            samples.insert(samples.end(), both, both + 2);
        }
    }
    return samples;
}

struct heard_case {
    const char* name;
    std::vector<stretch> stretches;
    heard_bound held;
    const char* fails; // what it says on standard error; nullptr: passes
};

heard_bound alone() { return {}; }
heard_bound stall(int second, int late_ms = -1)
{
    heard_bound held;
    held.stall_s = second;
    held.late_ms = late_ms;
    return held;
}

// Recordings start with two seconds of silence, as the server's does before
// the demo plays; the sound then lasts 44 s.
const heard_case cases[] = {
    {"LevelAlone", {{silent, 2000}, {0, 44000}}, alone(), nullptr},
    {"LevelIsNoStall", {{silent, 2000}, {0, 44000}}, stall(23), "the stall is not heard"},
    {"WithinTwoFrames", {{silent, 2000}, {0, 20000}, {20070, 24000}}, alone(), nullptr},
    {"OverTwoFrames", {{silent, 2000}, {0, 20000}, {20090, 24000}}, alone(), "never came back"},
    // A device starved for 300 ms at 20 s, the glue's skip 500 ms later.
    {"StarvedMadeUp", {{silent, 2000}, {0, 20000}, {silent, 300}, {20000, 500}, {20800, 23000}}, alone(), nullptr},
    {"StarvedMadeUpLate", {{silent, 2000}, {0, 20000}, {silent, 300}, {20000, 1600}, {21900, 22000}}, alone(),
        "took over 1.5 s to come back"},
    {"StarvedNeverMadeUp", {{silent, 2000}, {0, 20000}, {silent, 300}, {20000, 24000}}, alone(), "never came back"},
    {"AheadForSeconds", {{silent, 2000}, {0, 20000}, {20120, 3000}, {23000, 21000}}, alone(),
        "took over 1.5 s to come back"},
    {"StarvedAtTheEnd", {{silent, 2000}, {0, 43500}, {silent, 300}, {43500, 500}}, alone(), nullptr},
    {"Silent", {{silent, 10000}}, alone(), "the sound is nowhere"},
    // Stopped for 500 ms once 23 s were heard: the glue makes it up ...
    {"StallMadeUp", {{silent, 2000}, {0, 23000}, {silent, 480}, {23000, 300}, {23780, 20000}}, stall(23), nullptr},
    {"StallMadeUpHeldAsLate", {{silent, 2000}, {0, 23000}, {silent, 480}, {23000, 300}, {23780, 20000}}, stall(23, 500),
        nullptr},
    // ... the native stack keeps the loss.
    {"StallKept", {{silent, 2000}, {0, 23000}, {silent, 480}, {23000, 21000}}, stall(23), "never came back"},
    {"StallKeptLate", {{silent, 2000}, {0, 23000}, {silent, 480}, {23000, 21000}}, stall(23, 500), nullptr},
    {"StallKeptOverItsLength", {{silent, 2000}, {0, 23000}, {silent, 480}, {23000, 21000}}, stall(23, 400),
        "the stall cost 480 ms"},
    {"StallKeptThenStarved", {{silent, 2000}, {0, 23000}, {silent, 480}, {23000, 10000}, {silent, 200}, {33000, 11000}},
        stall(23, 500), "never came back"},
    {"StallKeptStillFalling", {{silent, 2000}, {0, 23000}, {silent, 480}, {23000, 1000}, {silent, 480}, {24000, 19000}},
        stall(23, 1000), "took over 1.5 s to come back"},
};

void PrintTo(const heard_case& c, std::ostream* os) { *os << c.name; }

class Heard : public testing::TestWithParam<heard_case> {};

TEST_P(Heard, HoldsToItsBound)
{
    const heard_case& c = GetParam();
    char* out_text = nullptr;
    char* err_text = nullptr;
    size_t out_size = 0, err_size = 0;
    FILE* out = open_memstream(&out_text, &out_size);
    FILE* err = open_memstream(&err_text, &err_size);
    ASSERT_TRUE(out && err);
    const bool held = heard_lag(recording(c.stretches), c.held, out, err);
    std::fclose(out);
    std::fclose(err);
    const std::string said = out_text, why = err_text;
    std::free(out_text);
    std::free(err_text);
    if (!c.fails) {
        EXPECT_TRUE(held) << why << said;
        EXPECT_EQ(why, "");
        return;
    }
    EXPECT_FALSE(held) << said;
    EXPECT_NE(why.find(c.fails), std::string::npos) << "expected \"" << c.fails << "\", got: " << why << said;
}

INSTANTIATE_TEST_SUITE_P(Recordings, Heard, testing::ValuesIn(cases),
    [](const testing::TestParamInfo<heard_case>& info) { return std::string(info.param.name); });
} // namespace
