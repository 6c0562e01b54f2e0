// heard: what tests/heard/heard_test.sh plays and measures.
//   heard sounds DATA_DIR
//       the demo's first sound in DATA_DIR replaced by a WAV whose samples
//       count their own frames (left 1 + frame % 32000, right
//       1 + frame / 32000 * 256; silence is no frame), the others by a
//       moment of silence
//   heard now RECORDING
//       how far into the sound the recording, so far, has heard: whole
//       seconds (0 before the sound), for a test waiting on it
//   heard lag RECORDING alone|stall SECOND|measure
//       reads a recording of what was heard (raw 16-bit stereo at 44.1 kHz,
//       as parec writes it) and says every half second how far the heard
//       music is behind the recording's own clock, against the level of its
//       second and third seconds (the lag of a sound device and its server:
//       level, but of any size). From the sound's second second to its last,
//       the music must be within 80 ms (two frames) of the level; where it
//       leaves it (silent, or further off: a device starved, a stall), it
//       must be back within 40 ms (a frame) within 1.5 s of leaving (a
//       500 ms stall and a second). With stall, the sound must
//       leave its level once it is heard past SECOND: the stall made then.
//       With measure, the same figures, and only a sound never heard fails.
//       Exits 0 when the check holds, 1 when not, 2 on bad use.
#include "data_files.h"
#include "timeline.h"
#include "tools/wav/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
const int rate = 44100;
const int block = 32000; // frames per step of the right channel

int usage()
{
    std::fprintf(stderr, "usage: heard sounds DATA_DIR | heard now RECORDING | heard lag RECORDING alone|stall SECOND|measure\n");
    return 2;
}

int sounds(const std::string& dir)
{
    // Past the run's end, so that the sound plays as long as the demo does.
    const int frames = (int)((run_length + 4000) * (Uint64)rate / 1000);
    static_assert((run_length + 4000) * (Uint64)rate / 1000 / block * 256 + 1 <= 32767,
                  "heard: the right channel's count fits in a sample");
    bool first = true;
    for (const data_file& f : data_table) {
        if (f.kind != sound_file)
            continue;
        std::vector<int16_t> samples(first ? (size_t)frames * 2 : (size_t)rate / 10 * 2, 0);
        if (first)
            for (int i = 0; i < frames; i++) {
                samples[2 * (size_t)i] = (int16_t)(1 + i % block);
                samples[2 * (size_t)i + 1] = (int16_t)(1 + i / block * 256);
            }
        first = false;
        const std::string name = std::string(f.path).substr(std::string(f.path).rfind('/') + 1);
        if (!wav_put(dir + "/" + name, wav_file(rate, 2, 16, wav_samples16(samples.data(), samples.size()))))
            return 1;
    }
    return 0;
}

// The sound's frame that sample `at` of the recording holds, or -1 where it
// holds none (silence, or samples that do not count on by one).
long frame_at(const std::vector<int16_t>& rec, size_t at)
{
    auto decode = [&](size_t i) -> long {
        int left = rec[2 * i], right = rec[2 * i + 1];
        if (left < 1 || left > block || right < 1 || (right - 1) % 256)
            return -1;
        return (long)(right - 1) / 256 * block + left - 1;
    };
    if (2 * (at + 1) + 1 >= rec.size())
        return -1;
    long here = decode(at);
    return here >= 0 && decode(at + 1) == here + 1 ? here : -1;
}

// The last second of the recording, from its end back.
int now(const char* path)
{
    FILE* in = std::fopen(path, "rb");
    if (!in) {
        std::perror(path);
        return 2;
    }
    std::vector<int16_t> rec((size_t)rate * 2);
    long size = std::fseek(in, 0, SEEK_END) == 0 ? std::ftell(in) : -1;
    long from = size - (long)(rec.size() * 2);
    from = from < 0 ? 0 : from - from % 4;
    size_t n = size >= 0 && std::fseek(in, from, SEEK_SET) == 0 ? std::fread(rec.data(), 2, rec.size(), in) : 0;
    std::fclose(in);
    rec.resize(n - n % 2);
    for (size_t at = rec.size() / 2; at-- > 0;) {
        long f = frame_at(rec, at);
        if (f >= 0) {
            std::printf("%ld\n", f / rate);
            return 0;
        }
    }
    std::printf("0\n");
    return 0;
}

struct point {
    double at_s;  // on the recording's clock
    long frame;   // -1: nothing heard
    double lag_ms; // the recording's clock less the heard frame's moment
};

int lag(const char* path, int stall_s, bool judged)
{
    FILE* in = std::fopen(path, "rb");
    if (!in) {
        std::perror(path);
        return 2;
    }
    std::vector<int16_t> rec;
    int16_t buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 2, 8192, in)) > 0)
        rec.insert(rec.end(), buffer, buffer + n);
    std::fclose(in);
    const size_t frames = rec.size() / 2;

    // Every 100 ms of the recording; the table shows every half second.
    const size_t step = rate / 10;
    std::vector<point> points;
    size_t first = 0, last = 0; // the first and one past the last point where the sound is heard
    for (size_t at = 0; at < frames; at += step) {
        long f = frame_at(rec, at);
        points.push_back({(double)at / rate, f, f < 0 ? 0.0 : ((double)at - (double)f) * 1000.0 / rate});
        if (f >= 0) {
            if (last == 0)
                first = points.size() - 1;
            last = points.size();
        }
    }
    if (last == 0) {
        size_t at = std::min(frames, (size_t)rate * 5);
        std::fprintf(stderr, "heard: %s: the sound is nowhere in %.1f s of recording (at %.1f s: %d, %d)\n", path,
                     (double)frames / rate, (double)at / rate, at < frames ? rec[2 * at] : 0,
                     at < frames ? rec[2 * at + 1] : 0);
        return 1;
    }
    // The level: the median of the sound's second and third seconds.
    std::vector<double> early;
    for (size_t i = first + 10; i < first + 30 && i < last; i++)
        if (points[i].frame >= 0)
            early.push_back(points[i].lag_ms);
    if (early.size() < 10) {
        std::fprintf(stderr, "heard: %s: %zu points heard in the sound's second and third seconds, too few for a level\n",
                     path, early.size());
        return 1;
    }
    std::sort(early.begin(), early.end());
    const double level = early[early.size() / 2];

    // Where the music leaves two frames of its level (or stops: a device
    // starved, a stall) and where it is back within one frame.
    const double two_frames = 80, one_frame = 40, back_within_s = 1.5;
    struct excursion {
        size_t from, back; // back == last: never
    };
    std::vector<excursion> away;
    double low = 1e9, high = -1e9;
    int silent = 0;
    for (size_t i = first + 10; i < last; i++) {
        const point& p = points[i];
        const double off = p.lag_ms - level;
        const bool out = p.frame < 0 || std::fabs(off) > two_frames;
        if (p.frame < 0)
            silent++;
        else
            low = std::min(low, off), high = std::max(high, off);
        if (out && (away.empty() || away.back().back != last))
            away.push_back({i, last});
        else if (!out && !away.empty() && away.back().back == last && std::fabs(off) <= one_frame)
            away.back().back = i;
    }
    std::printf("recording %.1f s; sound heard from %.1f s to %.1f s; level %.1f ms behind the recording's clock\n",
                (double)frames / rate, points[first].at_s, points[last - 1].at_s, level);
    std::printf("   at s  sound s  off level ms\n");
    for (size_t i = first + 10; i < last; i++) {
        const point& p = points[i];
        bool edge = false;
        for (const excursion& e : away)
            edge = edge || i == e.from || i == e.back;
        if ((i - first) % 5 && !edge)
            continue;
        if (p.frame < 0)
            std::printf("%7.1f  silent\n", p.at_s);
        else
            std::printf("%7.1f  %7.2f  %+6.1f\n", p.at_s, (double)p.frame / rate, p.lag_ms - level);
    }
    std::printf("off level %+.1f to %+.1f ms; %d of %zu points silent; %zu time%s away\n", low, high, silent,
                last - first - 10, away.size(), away.size() == 1 ? "" : "s");
    int bad = 0;
    for (const excursion& e : away) {
        // The run may end before the music could come back.
        const bool at_end = points[last - 1].at_s - points[e.from].at_s < back_within_s;
        if (e.back == last && (!judged || at_end)) {
            std::printf("away at %.1f s, not back by the sound's end\n", points[e.from].at_s);
            continue;
        }
        if (e.back == last) {
            const point& p = points[last - 1];
            std::fprintf(stderr, "heard: away from its level at %.1f s, the music never came back: %+.1f ms at %.1f s\n",
                         points[e.from].at_s, p.lag_ms - level, p.at_s);
            return 1;
        }
        const double took = points[e.back].at_s - points[e.from].at_s;
        std::printf("away at %.1f s, back within %.0f ms %.1f s later\n", points[e.from].at_s, one_frame, took);
        if (took > back_within_s + 1e-6)
            bad++;
    }
    if (bad && judged) {
        std::fprintf(stderr, "heard: %d time%s the music took over %.1f s to come back within %.0f ms of its level\n", bad,
                     bad == 1 ? "" : "s", back_within_s, one_frame);
        return 1;
    }
    if (stall_s < 0 || !judged)
        return 0;
    // The stall is heard once the sound has reached the second it was made at.
    size_t reached = first;
    while (reached < last && (points[reached].frame < 0 || points[reached].frame < (long)stall_s * rate))
        reached++;
    for (const excursion& e : away)
        if (e.from >= reached) {
            std::printf("the stall heard at %.1f s\n", points[e.from].at_s);
            return 0;
        }
    std::fprintf(stderr, "heard: the stall is not heard: the music stays within %.0f ms of its level after %d s of it\n",
                 two_frames, stall_s);
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && !std::strcmp(argv[1], "sounds"))
        return sounds(argv[2]);
    if (argc == 3 && !std::strcmp(argv[1], "now"))
        return now(argv[2]);
    if (argc == 4 && !std::strcmp(argv[1], "lag") && !std::strcmp(argv[3], "alone"))
        return lag(argv[2], -1, true);
    if (argc == 5 && !std::strcmp(argv[1], "lag") && !std::strcmp(argv[3], "stall") && std::atoi(argv[4]) > 0)
        return lag(argv[2], std::atoi(argv[4]), true);
    if (argc == 4 && !std::strcmp(argv[1], "lag") && !std::strcmp(argv[3], "measure"))
        return lag(argv[2], -1, false);
    return usage();
}
