// The synthesizer's parts: oscillators, envelopes, a state-variable filter,
// a stereo reverb, a peak limiter and note placement into stereo buffers.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

constexpr int RATE = 44100;

struct Song {
    std::vector<float> left, right;
};

Song make_song(double seconds);

inline float midi_hz(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }

// 0 before a, 1 after b, a smooth S-curve between.
inline float ramp(float t, float a, float b)
{
    float x = t <= a ? 0.f : (t >= b ? 1.f : (t - a) / (b - a));
    return x * x * (3.f - 2.f * x);
}

// Band-limited sawtooth and square (polyBLEP); phase in cycles [0,1).
float saw(double phase, double inc);
float square(double phase, double inc, float width = 0.5f);

// White noise from a fixed-seed generator.
struct Noise {
    uint32_t s = 22222;
    float next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s >> 8) * (2.f / 16777216.f) - 1.f;
    }
};

// Attack-decay-sustain-release level at time t of a note held for `hold` s.
float adsr(float t, float hold, float a, float d, float s, float r);

// Topology-preserving state-variable filter (Zavalishin).
struct Svf {
    float ic1 = 0.f, ic2 = 0.f;
    float lp = 0.f, bp = 0.f, hp = 0.f;
    void run(float x, float cutoff_hz, float q);
};

// Add `mono` into `song` at sample `start`, with constant-power panning
// (pan -1 left .. 1 right) and gain.
void place(Song& song, const std::vector<float>& mono, int64_t start, float pan, float gain);

// Schroeder-Moorer reverb in the Freeverb manner; returns only the wet signal.
Song reverb(const Song& dry, float room, float damp);
void mix_into(Song& dst, const Song& src, float gain);

// Single feedback echo, left and right crossed (ping-pong).
void ping_pong(Song& song, double delay_s, float feedback, float wet);

// Look-ahead peak limiter: no sample leaves above `ceiling`, or above its own
// sample's in each channel of a ceiling as long as the song.
void limit(Song& song, float ceiling);
void limit(Song& song, const Song& ceiling);
float peak(const Song& song);
