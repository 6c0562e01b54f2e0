// The sounds' levels in the demo's mix, where the program adds them as
// 16-bit samples and clips. The two songs' levels below give the whole run
// about -14 LUFS integrated, true peak under -2 dBTP, the opening quieter
// than the second scene as the beat builds up; a later scene's sound is as
// loud as the songs beside it, which make room for it under the same
// ceiling. tests/assets/loudness_test.sh measures them on the capture's
// sound.wav with tools/loudness.sh (BENCHMARKS.md, "Loudness").
#include <algorithm>
#include <cmath>
#include <deque>

#include "music.h"

namespace {

// Each song's peak before the mix: the drone under the beat, as composed.
const float DRONE_PEAK = 0.49f, BEAT_PEAK = 0.78f;
// No sum of the two goes above this (-2 dBFS): the encoder's overshoot and
// the peaks between samples stay under -1 dBTP.
const float CEILING = 0.794f;
// How far from its cue the beat may start: a few frames either way.
const double EARLY = 0.1, LATE = 0.25;

// out[i] = the largest of in[i .. i+width-1] (past the end counts as 0).
std::vector<float> max_ahead(const std::vector<float>& in, size_t width)
{
    std::vector<float> out(in.size());
    std::deque<size_t> best; // indices whose values fall from front to back
    size_t next = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        for (; next < in.size() && next < i + width; ++next) {
            while (!best.empty() && std::fabs(in[best.back()]) <= std::fabs(in[next]))
                best.pop_back();
            best.push_back(next);
        }
        while (best.front() < i)
            best.pop_front();
        out[i] = std::fabs(in[best.front()]);
    }
    return out;
}

// The headroom the drone leaves in one channel at each sample of the beat,
// wherever in [cue - EARLY, cue + LATE] the beat starts.
std::vector<float> room(const std::vector<float>& drone, size_t beat_length, double cue)
{
    size_t from = (size_t)(std::max(0.0, cue - EARLY) * RATE), width = (size_t)((EARLY + LATE) * RATE) + 1;
    std::vector<float> loudest = max_ahead(drone, width), out(beat_length, CEILING);
    for (size_t i = 0; i < beat_length && from + i < drone.size(); ++i)
        out[i] = std::max(0.f, CEILING - loudest[from + i]);
    return out;
}

void scale(Song& song, float gain)
{
    for (float& v : song.left)
        v *= gain;
    for (float& v : song.right)
        v *= gain;
}

// The loudest |sample| of `song` from sample `from` to `to`.
float loudest(const Song& song, long from, long to)
{
    float most = 0.f;
    for (long i = std::max(0L, from); i < to && i < (long)song.left.size(); ++i)
        most = std::max({most, std::fabs(song.left[i]), std::fabs(song.right[i])});
    return most;
}

// A biquad filter, direct form I.
struct biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x)
    {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The K-weighting of EBU R128 (ITU-R BS.1770) at RATE: a high shelf of about
// +4 dB from 1.7 kHz up, then a high-pass at 38 Hz, each by the bilinear
// transform.
biquad shelf()
{
    const double k = std::tan(M_PI * 1681.974450955533 / RATE), q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
        2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}
biquad high_pass()
{
    const double k = std::tan(M_PI * 38.13547087602444 / RATE), q = 0.5003270373238773;
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// The integrated loudness of `song` from sample `from` to `to`, in LUFS, as
// EBU R128 measures it: the K-weighted power of both channels in blocks of
// 400 ms every 100 ms, averaged over the blocks above -70 LUFS and then over
// those within 10 LU of that average. -inf when nothing is above the gate.
double loudness(const Song& song, long from, long to)
{
    from = std::max(0L, from);
    to = std::min(to, (long)song.left.size());
    const long hop = RATE / 10;
    std::vector<double> power; // per 100 ms, both channels summed
    biquad ls = shelf(), lh = high_pass(), rs = shelf(), rh = high_pass();
    double sum = 0;
    for (long i = from; i < to; ++i) {
        double l = lh.run(ls.run(song.left[i])), r = rh.run(rs.run(song.right[i]));
        sum += l * l + r * r;
        if ((i - from + 1) % hop == 0) {
            power.push_back(sum / hop);
            sum = 0;
        }
    }
    std::vector<double> blocks;
    for (size_t i = 3; i < power.size(); ++i)
        blocks.push_back((power[i - 3] + power[i - 2] + power[i - 1] + power[i]) / 4);
    auto lufs = [](double p) { return -0.691 + 10.0 * std::log10(p); };
    auto gated_mean = [&](double gate) {
        double total = 0;
        int n = 0;
        for (double b : blocks)
            if (lufs(b) > gate)
                total += b, n++;
        return n ? total / n : 0.0;
    };
    double above_silence = gated_mean(-70.0);
    if (above_silence == 0.0)
        return -INFINITY;
    double mean = gated_mean(lufs(above_silence) - 10.0);
    return mean > 0.0 ? lufs(mean) : -INFINITY;
}

// `song` times `gain` from sample `from` to `to`, the gain ramping smoothly
// from and back to 1 over `fade` samples outside them.
void duck(Song& song, long from, long to, float gain, long fade)
{
    for (long i = std::max(0L, from - fade); i < to + fade && i < (long)song.left.size(); ++i) {
        float t = (float)i;
        float inside =
            std::fmin(ramp(t, (float)(from - fade), (float)from), 1.f - ramp(t, (float)to, (float)(to + fade)));
        float g = 1.f - (1.f - gain) * inside;
        song.left[i] *= g;
        song.right[i] *= g;
    }
}

} // namespace

void master_scene_sound(Song& sound, Song& drone, Song& beat, double from, double to, float others)
{
    float own = peak(sound);
    if (own == 0.f)
        return;
    // It plays inside its scene: from its start to its end, or for as long
    // as it lasts when that is longer.
    const long length = (long)sound.left.size();
    const long a = (long)(from * RATE), b = std::max((long)(to * RATE), a + length);
    const long cue = (long)(beat_cue * RATE), early = (long)(EARLY * RATE), late = (long)(LATE * RATE);

    // The songs as the mix adds them there, the beat at its cue; the sound's
    // own loudness as composed.
    Song beside = make_song((double)std::max(0L, b - a) / RATE);
    for (long i = a; i < b; ++i) {
        long j = i - cue;
        bool in_drone = i < (long)drone.left.size(), in_beat = j >= 0 && j < (long)beat.left.size();
        beside.left[i - a] = (in_drone ? drone.left[i] : 0.f) + (in_beat ? beat.left[j] : 0.f);
        beside.right[i - a] = (in_drone ? drone.right[i] : 0.f) + (in_beat ? beat.right[j] : 0.f);
    }
    double music = loudness(beside, 0, b - a), composed = loudness(sound, 0, length);
    // As loud as the songs beside it (at full scale where they are silent).
    float gain = std::isfinite(music) && std::isfinite(composed) ? (float)std::pow(10.0, (music - composed) / 20.0)
                                                                 : CEILING / own;
    // The loudest the songs and the scene's other sounds get meanwhile,
    // wherever in its scene it starts and the beat a few frames either side
    // of its cue: where that and the sound would pass the ceiling, the songs
    // make room, both by the same gain, and the sound keeps their loudness.
    // (The pair's mastering keeps their own sum under the ceiling.)
    float songs = std::min(CEILING, loudest(drone, a, b) + loudest(beat, a - cue - late, b - cue + early));
    float sum = own * gain + songs + others;
    if (sum > CEILING) {
        float room = std::max(0.f, CEILING - others) / (own * gain + songs);
        gain *= room;
        const long ramp = RATE / 2;
        duck(drone, a, b, room, ramp);
        duck(beat, a - cue - late, b - cue + early, room, ramp);
    }
    scale(sound, gain);
}

void master_pair(Song& drone, Song& beat)
{
    scale(drone, DRONE_PEAK / peak(drone));
    scale(beat, BEAT_PEAK / peak(beat));
    size_t n = beat.left.size();
    limit(beat, Song{room(drone.left, n, beat_cue), room(drone.right, n, beat_cue)});
}
