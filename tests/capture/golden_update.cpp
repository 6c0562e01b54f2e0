// golden_update: writes golden.txt and golden_outputs.txt anew from what the
// program draws and the capture writes now, for a change meant to alter them
// (the target regenerate runs it; the timeline-trial tree's build makes its
// own). It is no test: CTest does not run it. Each file is written beside
// itself and renamed into place whole; any failure leaves the old one and
// ends it with a failure.
//   golden_update [GOLDEN_FILE [OUTPUTS_FILE]]   (default: the source tree's)
#include "command.h"
#include "fixture.h"
#include "golden.h"
#include "timeline.h"
#include "tools/capture/run.h"
#include "tools/capture/stills.h"
#include "tools/files/write_file.h"
#include "tools/fnv1a/fnv1a.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

static std::string golden_file = CAPTURE_GOLDEN_FILE, outputs_file = CAPTURE_OUTPUTS_FILE;

static void write_whole(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".new";
    std::string error;
    ASSERT_TRUE(write_bytes(temporary, text.data(), text.size(), error)) << error;
    ASSERT_EQ(std::rename(temporary.c_str(), path.c_str()), 0) << path << ": cannot be replaced";
}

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
    write_whole(golden_file, golden_text(phases, stills));
    ASSERT_EQ(read_golden(golden_file).size(), phases.size()) << golden_file << ": not read back whole";
    std::printf("golden_update: wrote %zu digests to %s\n", phases.size(), golden_file.c_str());
}

// The capture's outputs on the fixture, as the capture tests make them: the
// whole run's PNG frames and sound track, and the share MP4 of the stretch.
TEST(GoldenUpdate, WritesThePinnedOutputsDigests)
{
    std::map<std::string, std::string> digests;
    std::string png = scratch("golden-png");
    command_result r = capture_command({"--data", fixture_dir(), "--png", png});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& name : pinned_frames()) {
        char frame[32];
        snprintf(frame, sizeof frame, "/frame-%05u.png", (unsigned)(reading_at(name.c_str()) / 40));
        std::string bytes = slurp(png + frame);
        ASSERT_FALSE(bytes.empty()) << png << frame;
        digests["png-" + name] = hex_digest(fnv1a(fnv1a_start, bytes.data(), bytes.size()));
    }
    std::string wav = slurp(png + "/sound.wav");
    size_t sounding = pinned_sound_ms * 441 / 10 * 4;
    ASSERT_GE(wav.size(), 44 + sounding);
    digests["wav"] = hex_digest(fnv1a(fnv1a_start, wav.data() + 44, sounding));
    std::filesystem::remove_all(png);

    std::string out = scratch("golden-mp4"), mp4 = out + "/x.mp4";
    std::vector<std::string> args = {"--data", fixture_dir(), "--out", mp4};
    for (const std::string& a : stretch_options())
        args.push_back(a);
    r = capture_command(args);
    ASSERT_EQ(r.status, 0) << r.err;
    auto md5 = [&](const std::string& options) {
        std::string line = md5_of("-i '" + mp4 + "'", options);
        return line.rfind("MD5=", 0) == 0 ? line.substr(4, line.find('\n') - 4) : "";
    };
    // x264's stream differs with the CPU's instruction sets: only the sound
    // is pinned.
    digests["mp4-audio"] = md5("-map 0:a -c:a pcm_s16le");
    std::filesystem::remove_all(out);
    for (const auto& [name, digest] : digests)
        ASSERT_FALSE(digest.empty()) << name;

    write_whole(outputs_file, golden_outputs_text(digests));
    ASSERT_EQ(read_golden_outputs(outputs_file), digests) << outputs_file << ": not read back whole";
    std::printf("golden_update: wrote %zu digests to %s\n", digests.size(), outputs_file.c_str());
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc > 3) {
        std::fprintf(stderr, "usage: golden_update [GOLDEN_FILE [OUTPUTS_FILE]]\n");
        return 2;
    }
    if (argc >= 2)
        golden_file = argv[1];
    if (argc == 3)
        outputs_file = argv[2];
    return RUN_ALL_TESTS();
}
