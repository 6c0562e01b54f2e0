// Synth building blocks shared by both songs.
#include <cmath>

#include "synth.h"

#include <algorithm>

// Makes sound in stages. The oscillators, envelope and filter work on one sample at a time, and
// place adds a mono buffer into a Song. The echo, reverb and limiter then work on the whole
// buffer: reverb returns the wet signal alone, to be added with mix_into, while ping_pong and
// limit change the song in place. Loops take their length from the left channel and index both
// with it, so left and right must be equally long.
Song make_song(double seconds)
{
    size_t n = (size_t)(seconds * RATE);
    return Song{std::vector<float>(n, 0.f), std::vector<float>(n, 0.f)};
}

// Rounds off the jump where the phase wraps, within one increment on either side of it. It gives
// -1 at phase 0 and nearly 1 just before the wrap, so after saw subtracts it both sides of the
// jump meet at 0.
static float blep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return (float)(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return (float)(t * t + t + t + 1.0);
    }
    return 0.f;
}

float saw(double phase, double inc) { return (float)(2.0 * phase - 1.0) - blep(phase, inc); }

float square(double phase, double inc, float width)
{
    float v = phase < width ? 1.f : -1.f;
    v += blep(phase, inc);
    // The falling edge at phase == width is shifted to 0, where blep expects a jump: width 0.25
    // and phase 0.25 give fmod(1.0, 1.0) = 0. Adding 1 keeps the argument from going negative.
    v -= blep(std::fmod(phase + 1.0 - width, 1.0), inc);
    return v;
}

float adsr(float t, float hold, float a, float d, float s, float r)
{
    auto held = [&](float u) {
        if (u < a)
            return u / a;
        if (u < a + d)
            return 1.f - (1.f - s) * (u - a) / d;
        return s;
    };
    if (t < 0.f)
        return 0.f;
    if (t < hold)
        return held(t);
    float rel = t - hold;
    // The release starts from the level reached at hold, not from s. A note held 0.05 s with a 0.1
    // s attack fades from 0.5, so a short note does not click.
    return rel < r ? held(hold) * (1.f - rel / r) : 0.f;
}

void Svf::run(float x, float cutoff_hz, float q)
{
    // tan grows without bound towards half the sample rate, so the cutoff stops at 19845 Hz.
    float c = std::min(cutoff_hz, RATE * 0.45f);
    float g = std::tan(3.14159265f * c / RATE);
    float k = 1.f / q;
    float a1 = 1.f / (1.f + g * (g + k)), a2 = g * a1, a3 = g * a2;
    float v3 = x - ic2;
    float v1 = a1 * ic1 + a2 * v3;
    float v2 = ic2 + a2 * ic1 + a3 * v3;
    // Both states move only after v1 and v2 are computed from their old values.
    ic1 = 2.f * v1 - ic1;
    ic2 = 2.f * v2 - ic2;
    lp = v2;
    bp = v1;
    hp = x - k * v1 - v2;
}

void place(Song& song, const std::vector<float>& mono, int64_t start, float pan, float gain)
{
    // Pan -1, 0 and 1 become angles of 0, 45 and 90 degrees, so a centred sound gets 0.707 of the
    // gain on each side.
    float a = (pan + 1.f) * 0.25f * 3.14159265f;
    float gl = std::cos(a) * gain, gr = std::sin(a) * gain;
    for (size_t i = 0; i < mono.size(); ++i) {
        int64_t j = start + (int64_t)i;
        if (j < 0 || j >= (int64_t)song.left.size())
            continue;
        song.left[j] += mono[i] * gl;
        song.right[j] += mono[i] * gr;
    }
}

namespace {

// buf must be sized before the first run, as its length is the delay. The feedback passes through
// a one-pole low-pass, so a higher damp makes the highs die away sooner.
struct Comb {
    std::vector<float> buf;
    size_t pos = 0;
    float store = 0.f;
    float run(float x, float fb, float damp)
    {
        float y = buf[pos];
        store = y * (1.f - damp) + store * damp;
        buf[pos] = x + store * fb;
        if (++pos == buf.size())
            pos = 0;
        return y;
    }
};

struct Allpass {
    std::vector<float> buf;
    size_t pos = 0;
    float run(float x)
    {
        float b = buf[pos];
        buf[pos] = x + b * 0.5f;
        if (++pos == buf.size())
            pos = 0;
        return b - x;
    }
};

void reverb_channel(const std::vector<float>& in, std::vector<float>& out, int spread, float room, float damp)
{
    // Freeverb's delay lengths (at 44.1 kHz); the right channel is offset.
    static const int combs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int alls[4] = {556, 441, 341, 225};
    std::vector<Comb> c(8);
    std::vector<Allpass> ap(4);
    for (int i = 0; i < 8; ++i)
        c[i].buf.assign(combs[i] + spread, 0.f);
    for (int i = 0; i < 4; ++i)
        ap[i].buf.assign(alls[i] + spread, 0.f);
    out.assign(in.size(), 0.f);
    for (size_t n = 0; n < in.size(); ++n) {
        float x = in[n] * 0.015f, y = 0.f;
        for (Comb& k : c)
            y += k.run(x, room, damp);
        for (Allpass& a : ap)
            y = a.run(y);
        out[n] = y;
    }
}

} // namespace

Song reverb(const Song& dry, float room, float damp)
{
    std::vector<float> mono(dry.left.size());
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = dry.left[i] + dry.right[i];
    Song wet;
    reverb_channel(mono, wet.left, 0, room, damp);
    reverb_channel(mono, wet.right, 23, room, damp);
    return wet;
}

void mix_into(Song& dst, const Song& src, float gain)
{
    for (size_t i = 0; i < dst.left.size() && i < src.left.size(); ++i) {
        dst.left[i] += src.left[i] * gain;
        dst.right[i] += src.right[i] * gain;
    }
}

void ping_pong(Song& song, double delay_s, float feedback, float wet)
{
    size_t d = (size_t)(delay_s * RATE);
    std::vector<float> l(song.left.size(), 0.f), r(song.left.size(), 0.f);
    // l and r hold echoes only, and the dry song stays untouched until the second loop. A sound on
    // the left returns on the right after d samples and on the left after 2d.
    for (size_t i = d; i < l.size(); ++i) {
        l[i] = song.right[i - d] * 0.7f + r[i - d] * feedback;
        r[i] = song.left[i - d] * 0.7f + l[i - d] * feedback;
    }
    for (size_t i = 0; i < l.size(); ++i) {
        song.left[i] += l[i] * wet;
        song.right[i] += r[i] * wet;
    }
}

void limit(Song& song, const Song& ceiling)
{
    const size_t look = 256;
    const float release = std::exp(-1.f / (0.08f * RATE));
    size_t n = song.left.size();
    std::vector<float> need(n, 1.f);
    for (size_t i = 0; i < n; ++i) {
        float l = std::fabs(song.left[i]), r = std::fabs(song.right[i]);
        if (l > ceiling.left[i])
            need[i] = ceiling.left[i] / l;
        // Both channels share the smaller gain, so limiting one side does not shift the stereo
        // image.
        if (r > ceiling.right[i])
            need[i] = std::min(need[i], ceiling.right[i] / r);
    }
    // Spread each gain dip backwards over the look-ahead window, then let
    // the gain recover slowly, so the gain never jumps.
    std::vector<float> g(n, 1.f);
    float cur = 1.f;
    for (size_t i = n; i-- > 0;) {
        // Going backwards, the gain closes 1/256 of its distance to 1 per sample: a dip to 0.5
        // asks for about 0.502 one sample earlier. The min keeps g from exceeding need.
        cur = std::min(need[i], cur + (1.f - cur) / look);
        g[i] = cur;
    }
    float env = 1.f;
    for (size_t i = 0; i < n; ++i) {
        env = g[i] < env ? g[i] : g[i] + (env - g[i]) * release;
        float gain = std::min(env, g[i]);
        song.left[i] *= gain;
        song.right[i] *= gain;
    }
}

void limit(Song& song, float ceiling)
{
    size_t n = song.left.size();
    limit(song, Song{std::vector<float>(n, ceiling), std::vector<float>(n, ceiling)});
}

float peak(const Song& song)
{
    float p = 0.f;
    for (size_t i = 0; i < song.left.size(); ++i)
        p = std::max(p, std::max(std::fabs(song.left[i]), std::fabs(song.right[i])));
    return p;
}
