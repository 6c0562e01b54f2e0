// The two songs' levels in the demo's mix, where the program adds them as
// 16-bit samples and clips. The levels below give the whole run about
// -14 LUFS integrated, true peak under -2 dBTP, the opening quieter than the
// second scene as the beat builds up: tools/loudness.sh measures them on the
// capture's sound.wav (BENCHMARKS.md, "Loudness").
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
            while (!best.empty() && std::fabs(in[best.back()]) <= std::fabs(in[next])) best.pop_back();
            best.push_back(next);
        }
        while (best.front() < i) best.pop_front();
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
    for (float& v : song.left) v *= gain;
    for (float& v : song.right) v *= gain;
}

// The loudest |sample| of `song` from sample `from` to `to`.
float loudest(const Song& song, long from, long to)
{
    float most = 0.f;
    for (long i = std::max(0L, from); i < to && i < (long)song.left.size(); ++i)
        most = std::max({most, std::fabs(song.left[i]), std::fabs(song.right[i])});
    return most;
}

} // namespace

void master_over(Song& sound, const Song& drone, const Song& beat, double beat_cue, double from, double to)
{
    float own = peak(sound);
    if (own == 0.f)
        return;
    long a = (long)(from * RATE), b = (long)(to * RATE) + (long)sound.left.size();
    // The beat starts a few frames either side of its cue.
    long early = (long)((beat_cue - EARLY) * RATE), late = (long)((beat_cue + LATE) * RATE);
    float music = loudest(drone, a, b) + loudest(beat, a - late, b - early);
    if (own > CEILING - music)
        scale(sound, std::max(0.f, CEILING - music) / own);
}


void master_pair(Song& drone, Song& beat, double beat_cue)
{
    scale(drone, DRONE_PEAK / peak(drone));
    scale(beat, BEAT_PEAK / peak(beat));
    size_t n = beat.left.size();
    limit(beat, Song{room(drone.left, n, beat_cue), room(drone.right, n, beat_cue)});
}
