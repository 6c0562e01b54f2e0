// The sound track: the mixer's way of adding channels, the WAV file, and the
// timing of the two sounds in a whole run on the fixture.
#include "data_files.h"
#include "fixture.h"
#include "timeline.h"
#include "tools/capture/run.h"
#include "tools/capture/sound_track.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

// A chunk of `frames` stereo frames, every one (left, right).
struct flat_chunk {
    std::vector<Sint16> samples;
    Mix_Chunk chunk{};
    flat_chunk(size_t frames, Sint16 left, Sint16 right) : samples(frames * 2)
    {
        for (size_t i = 0; i < samples.size(); i += 2)
            samples[i] = left, samples[i + 1] = right;
        chunk.abuf = (Uint8*)samples.data();
        chunk.alen = (Uint32)(samples.size() * 2);
    }
};

TEST(Mix, AddsClipsAndCuts)
{
    flat_chunk a(441, 30000, -30000), b(441, 5000, -5000), c(44100, 7, 7);
    // 441 frames are 10 ms at 44100 Hz.
    struct {
        const char* what;
        std::vector<sound_start> starts;
        Uint32 from, until;
        size_t frame;
        Sint16 left, right;
    } cases[] = {
        {"silence before a start", {{&a.chunk, 20}}, 0, 100, track_frame(20, 0) - 1, 0, 0},
        {"a start lands on its frame", {{&a.chunk, 20}}, 0, 100, track_frame(20, 0), 30000, -30000},
        {"a chunk ends after its samples", {{&a.chunk, 20}}, 0, 100, track_frame(30, 0), 0, 0},
        {"two chunks add and clip", {{&a.chunk, 0}, {&b.chunk, 0}}, 0, 100, 5, 32767, -32768},
        {"clipping is per sample", {{&a.chunk, 0}, {&b.chunk, 5}}, 0, 100, track_frame(5, 0) - 1, 30000, -30000},
        {"a track starts at `from`", {{&a.chunk, 20}}, 20, 100, 0, 30000, -30000},
        {"the same chunk twice adds twice", {{&b.chunk, 0}, {&b.chunk, 0}}, 0, 100, 0, 10000, -10000},
        {"a long chunk is cut at the end", {{&c.chunk, 0}}, 0, 100, track_frame(100, 0) - 1, 7, 7},
    };
    for (auto& k : cases) {
        std::vector<Sint16> t = mix_track(k.starts, k.from, k.until);
        ASSERT_EQ(t.size(), track_frame(k.until, k.from) * 2) << k.what;
        ASSERT_LT(k.frame * 2 + 1, t.size()) << k.what;
        EXPECT_EQ(t[k.frame * 2], k.left) << k.what;
        EXPECT_EQ(t[k.frame * 2 + 1], k.right) << k.what;
    }
    // Starts at or past the end, and null chunks, add nothing.
    std::vector<Sint16> t = mix_track({{&a.chunk, 100}, {NULL, 0}}, 0, 100);
    for (Sint16 v : t)
        ASSERT_EQ(v, 0);
}

// The video gets the track in pieces as the run goes, each piece ending at
// the frame just drawn: cut anywhere, they join into the whole track, clipping
// included, also where a chunk straddles a cut.
TEST(Mix, PiecesJoinIntoTheWholeTrack)
{
    flat_chunk a(441, 30000, -30000), b(4410, 5000, -5000), c(300, -20000, 123);
    std::vector<sound_start> starts = {
        {&a.chunk, 0}, {&b.chunk, 5}, {&c.chunk, 7}, {NULL, 9}, {&a.chunk, 95}, {&c.chunk, 140}};
    for (Uint32 from : {0u, 5u}) {
        std::vector<Sint16> whole = mix_track(starts, from, 140);
        for (size_t step : {1, 7, 441, 1764, 5000}) {
            std::vector<Sint16> joined;
            for (size_t begin = 0; begin < whole.size() / 2; begin += step) {
                size_t end = std::min(begin + step, whole.size() / 2);
                std::vector<Sint16> part = mix_track_part(starts, from, begin, end);
                ASSERT_EQ(part.size(), (end - begin) * 2) << begin;
                joined.insert(joined.end(), part.begin(), part.end());
            }
            EXPECT_EQ(joined, whole) << "from " << from << ", pieces of " << step;
        }
    }
}

TEST(Mix, WavReadsBackAsWritten)
{
    std::vector<Sint16> samples = {0, 1, -1, 32767, -32768, 12345};
    std::string path = testing::TempDir() + "capture-mix.wav", error;
    ASSERT_TRUE(save_wav(path, samples, error)) << error;
    SDL_AudioSpec format;
    Uint8* buf;
    Uint32 len;
    ASSERT_TRUE(SDL_LoadWAV(path.c_str(), &format, &buf, &len)) << SDL_GetError();
    EXPECT_EQ(format.freq, 44100);
    EXPECT_EQ(format.format, AUDIO_S16LSB);
    EXPECT_EQ(format.channels, 2);
    ASSERT_EQ(len, samples.size() * 2);
    EXPECT_EQ(std::vector<Sint16>((Sint16*)buf, (Sint16*)buf + samples.size()), samples);
    SDL_FreeWAV(buf);
    remove(path.c_str());

    EXPECT_FALSE(save_wav("/nonexistent/x.wav", samples, error));
    EXPECT_NE(error.find("/nonexistent/x.wav"), std::string::npos) << error;
}

// The whole run on the fixture: "sample" starts with the program, "paras" on
// the first frame past 2.5 s of the opening scene, which starts on its first
// frame. The track lasts as long as the run's frames.
static const Uint32 paras_at = first_frame_past(opening_first_frame + paras_cue); // 4560
TEST(Mix, WholeRunPutsBothSoundsAtTheirFrames)
{
    std::string error;
    ASSERT_TRUE(enter_data_dir(fixture_dir(), error)) << error;
    capture_plan plan;
    capture_result r = capture_run(plan, {});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.frames, frames_in_run(plan));
    EXPECT_EQ(r.frames, (int)run_frames);
    EXPECT_EQ(r.last_frame, last_frame);
    EXPECT_EQ(r.frequency, 44100);
    EXPECT_EQ(r.format, AUDIO_S16SYS);
    EXPECT_EQ(r.channels, 2);
    ASSERT_EQ(r.sounds.size(), (size_t)sound_count()) << "each sound of the data table starts once";
    EXPECT_EQ(r.sounds[0].at, 0u);
    EXPECT_EQ(r.sounds[1].at, paras_at);

    std::vector<Sint16> t = mix_track(r.sounds, 0, r.last_frame + 40);
    ASSERT_EQ(t.size(), run_length * 441 / 10 * 2);
    struct {
        Uint32 ms;
        int offset; // frames from the reading's first frame
        Sint16 left, right;
    } expect[] = {
        {0, 0, 20000, -20000},
        {paras_at, -1, 20000, -20000},
        {paras_at, 0, 32767, -20100},
        {5000, -1, 32767, -20100},
        {5000, 0, 20000, -100},
        {6560, -1, 20000, -100},
        {6560, 0, 0, 0},
        {run_length, -1, 0, 0},
    };
    for (auto& e : expect) {
        size_t f = track_frame(e.ms, 0) + e.offset;
        EXPECT_EQ(t[f * 2], e.left) << e.ms << " ms " << e.offset;
        EXPECT_EQ(t[f * 2 + 1], e.right) << e.ms << " ms " << e.offset;
    }

    // A second run in the process starts as the first did (and frees the
    // first one's chunks: the track above was mixed before).
    capture_result again = capture_run(plan, {});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.frames, (int)run_frames);
    ASSERT_EQ(again.sounds.size(), (size_t)sound_count());
    EXPECT_EQ(again.sounds[0].at, 0u);
    EXPECT_EQ(again.sounds[1].at, paras_at);
    EXPECT_EQ(mix_track(again.sounds, 0, again.last_frame + 40), t);
}

TEST(Mix, FramesInRunFollowTheTimeline)
{
    struct {
        Uint32 start, stop_after;
        int frames;
    } cases[] = {
        {0, whole_timeline, (int)run_frames},      // 0 .. last_frame
        {20, whole_timeline, (int)run_frames - 1}, // 20 .. last_frame - 20
        {39, whole_timeline, (int)run_frames - 1}, // 39 .. last_frame - 1
        {0, 0, 1},
        {20, 4200, 105},
    };
    for (auto& c : cases) {
        capture_plan p;
        p.start = c.start;
        p.stop_after = c.stop_after;
        EXPECT_EQ(frames_in_run(p), c.frames) << c.start << " " << c.stop_after;
    }
}
