// golden_update: writes golden.txt anew from the frames the program draws now,
// for a change meant to alter them (the target regenerate runs it). It is no
// test: CTest does not run it. The file
// is written beside itself and renamed into place whole; any failure leaves
// the old one and ends it with a failure.
//   golden_update [GOLDEN_FILE]   (default: the source tree's)
#include "fixture.h"
#include "golden.h"
#include "tools/capture/run.h"
#include "tools/capture/stills.h"
#include "tools/files/write_file.h"

#include <gtest/gtest.h>

#include <cstdio>

static std::string golden_file = CAPTURE_GOLDEN_FILE;

TEST(GoldenUpdate, WritesEveryPhasesDigest)
{
    const std::vector<phase> phases = golden_phases();
    std::vector<Uint32> at;
    for (const phase& p : phases)
        at.push_back(p.at);
    std::string error;
    ASSERT_TRUE(enter_data_dir(fixture_dir(), error)) << error;
    std::vector<still> stills;
    ASSERT_TRUE(render_stills(at, 1, stills, error)) << error;
    ASSERT_EQ(stills.size(), phases.size());
    const std::string text = golden_text(phases, stills), temporary = golden_file + ".new";
    ASSERT_TRUE(write_bytes(temporary, text.data(), text.size(), error)) << error;
    ASSERT_EQ(std::rename(temporary.c_str(), golden_file.c_str()), 0)
        << golden_file << ": cannot be replaced";
    ASSERT_EQ(read_golden(golden_file).size(), phases.size()) << golden_file << ": not read back whole";
    std::printf("golden_update: wrote %zu digests to %s\n", phases.size(), golden_file.c_str());
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc > 2) {
        std::fprintf(stderr, "usage: golden_update [GOLDEN_FILE]\n");
        return 2;
    }
    if (argc == 2)
        golden_file = argv[1];
    return RUN_ALL_TESTS();
}
