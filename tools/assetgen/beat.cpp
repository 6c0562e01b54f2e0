// The second song: drums, bass, arpeggio and lead in D minor at 137 bpm, one
// bar every 1.75 s from its cue in the opening. Its sections follow the
// scenes they belong to (sections() below): a building intro through the
// opening, the full theme from the second scene's start, a breakdown at its
// dissolve, the climax while its blobs cross, and a last chord that dies away
// as the second scene ends, where the song ends.
#include <cmath>

#include "music.h"
#include "timeline.h"

namespace {

const float BAR = 1.75f, STEP = BAR / 16.f;

static_assert(timing_index("second") < scene_timing_count,
    "beat.cpp: the beat's theme, breakdown and end belong to the second scene");
// The song's length: from its cue to the second scene's end.
const float LENGTH = (float)((scene_start(timing_index("second") + 1) / 1000.0) - beat_cue);

// The bar, counted from the song's start, in which `t` s of the program
// clock falls.
int bar_at(double t) { return (int)std::floor((t - beat_cue) / BAR); }

// The first bar of each section: the theme from the bar the second scene
// starts in, the breakdown from its dissolve's bar, the climax from the bar
// the blobs come in, the last chord in the bar they are gone. Every bar
// before the theme is the intro's.
struct section_bars {
    int theme, breakdown, climax, ending;
};
section_bars sections()
{
    double second = second_after / 1000.0;
    return {bar_at(second), bar_at(second + dissolve_at), bar_at(second + blobs_in), bar_at(second + blobs_gone)};
}
const section_bars bars = sections();

// Chord of each bar in a four-bar loop: Dm, Bb, Gm, A.
const int ROOT[4] = {38, 34, 31, 33};
const int CHORD[4][3] = {{62, 65, 69}, {58, 62, 65}, {55, 58, 62}, {57, 61, 64}};

// Which instruments play in bar b: the kick but in the breakdown, the snare
// from the intro's fifth bar, the bass from its third (but the breakdown's
// first bar), the lead in the theme and the climax.
bool breakdown(int b) { return b >= bars.breakdown && b < bars.climax; }
bool kick_on(int b) { return b < bars.ending && !breakdown(b); }
bool snare_on(int b) { return b >= 4 && b < bars.ending && !breakdown(b); }
bool bass_on(int b) { return b >= 2 && b < bars.ending && b != bars.breakdown; }
bool lead_on(int b) { return b >= bars.theme && b < bars.ending && !breakdown(b); }

std::vector<float> kick()
{
    std::vector<float> v((size_t)(0.45f * RATE));
    double ph = 0.0;
    for (size_t i = 0; i < v.size(); ++i) {
        float t = (float)i / RATE;
        float f = 45.f + 110.f * std::exp(-t * 30.f);
        ph += f / RATE;
        v[i] = std::sin(6.2831853f * (float)ph) * std::exp(-t * 7.f) + 0.3f * std::exp(-t * 300.f);
        v[i] = std::tanh(v[i] * 1.6f);
    }
    return v;
}

std::vector<float> snare()
{
    std::vector<float> v((size_t)(0.3f * RATE));
    Noise n;
    Svf f;
    for (size_t i = 0; i < v.size(); ++i) {
        float t = (float)i / RATE;
        f.run(n.next(), 2500.f, 0.8f);
        v[i] = f.bp * std::exp(-t * 14.f) * 1.4f + 0.5f * std::sin(6.2831853f * 185.f * t) * std::exp(-t * 25.f);
    }
    return v;
}

// Noise band-limited between `low` and `high` Hz with an exponential decay:
// hats and the crash. The low-pass above keeps the top octave under the one
// below it, as a cymbal heard in a room; the burst closes smoothly.
std::vector<float> noise_burst(float seconds, uint32_t seed, float low, float high, float decay)
{
    std::vector<float> v((size_t)(seconds * RATE));
    Noise n;
    n.s = seed;
    Svf hp, lp;
    for (size_t i = 0; i < v.size(); ++i) {
        float t = (float)i / RATE;
        hp.run(n.next(), low, 1.f);
        lp.run(hp.hp, high, 0.7f);
        v[i] = lp.lp * std::exp(-t * decay) * (1.f - ramp(t, seconds - 0.02f, seconds));
    }
    return v;
}

// Detuned saw pair through an enveloped resonant low-pass.
std::vector<float> synth_note(float note, float hold, float cutoff, float env_amt, float reso, float release)
{
    std::vector<float> v((size_t)((hold + release) * RATE));
    double p1 = 0.0, p2 = 0.3, i1 = midi_hz(note + 0.06f) / RATE, i2 = midi_hz(note - 0.06f) / RATE;
    Svf f;
    for (size_t i = 0; i < v.size(); ++i) {
        float t = (float)i / RATE;
        float s = saw(p1, i1) + saw(p2, i2);
        p1 += i1;
        p2 += i2;
        if (p1 >= 1.0)
            p1 -= 1.0;
        if (p2 >= 1.0)
            p2 -= 1.0;
        f.run(s, cutoff + env_amt * std::exp(-t * 12.f), reso);
        v[i] = f.lp * adsr(t, hold, 0.004f, 0.15f, 0.6f, release);
    }
    return v;
}

std::vector<float> pluck(float note, float bright)
{
    std::vector<float> v((size_t)(0.35f * RATE));
    double p = 0.0, inc = midi_hz(note) / RATE;
    Svf f;
    for (size_t i = 0; i < v.size(); ++i) {
        float t = (float)i / RATE;
        float s = square(p, inc, 0.3f);
        p += inc;
        if (p >= 1.0)
            p -= 1.0;
        f.run(s, 400.f + bright * 4000.f * std::exp(-t * 18.f), 1.2f);
        v[i] = f.lp * std::exp(-t * 9.f) * std::fmin(1.f, t * 500.f);
    }
    return v;
}

// The lead theme: eight-step phrases per bar, 0 = hold, -1 = rest.
const int THEME[2][4][8] = {
    {{69, -1, 74, -1, 77, 76, 74, 0}, {77, 0, 74, -1, 70, 0, -1, -1}, {67, -1, 70, -1, 74, 72, 70, 0},
        {69, 0, 73, 0, 76, 0, 69, 0}},
    {{74, 0, 77, 0, 81, 0, 79, 77}, {77, 0, 74, 0, 70, 0, 74, 0}, {79, 0, 77, 74, 70, 0, 74, 0},
        {73, 0, 0, 0, 76, 0, 0, 0}},
};

int64_t at(float seconds) { return (int64_t)std::lround(seconds * RATE); }

} // namespace

Song compose_beat()
{
    Song drums = make_song(LENGTH), music = make_song(LENGTH), lead = make_song(LENGTH);
    const std::vector<float> k = kick(), sn = snare(), hc = noise_burst(0.2f, 99, 7000.f, 10000.f, 40.f),
                             ho = noise_burst(0.2f, 99, 7000.f, 10000.f, 18.f),
                             cr = noise_burst(2.5f, 5, 4500.f, 9000.f, 1.8f);

    for (int b = 0; b < bars.ending; ++b) {
        float t0 = b * BAR;
        int c = b % 4;
        // Intro bars fade in.
        float level = b < 4 ? 0.45f + 0.15f * b : 1.f;
        for (int s = 0; s < 16; ++s) {
            float t = t0 + s * STEP;
            if (kick_on(b) && s % 4 == 0)
                place(drums, k, at(t), 0.f, 0.9f * level);
            if (snare_on(b) && (s == 4 || s == 12))
                place(drums, sn, at(t), 0.1f, 0.55f);
            if (snare_on(b) && b % 4 == 3 && s >= 13)
                place(drums, sn, at(t), -0.1f, 0.25f + 0.08f * (s - 13));
            if (s % 2 == 0)
                place(drums, s % 4 == 2 ? ho : hc, at(t), 0.35f, (s % 4 == 2 ? 0.18f : 0.12f) * level);
            if (b >= bars.climax && s % 2 == 1)
                place(drums, hc, at(t), -0.35f, 0.08f);
            if (bass_on(b) && s % 2 == 0) {
                int note = ROOT[c] + ((s % 8 == 4 || s % 8 == 6) ? 12 : 0);
                // The bass opens bar by bar over the song's first eight.
                float cut = std::fmin(250.f + 50.f * b, 600.f);
                place(music, synth_note((float)note, STEP * 1.6f, cut, 1500.f, 1.6f, 0.05f), at(t), 0.f, 0.3f);
            }
            // The arpeggio runs all through, brighter in the breakdown.
            if (b >= 1) {
                int n = CHORD[c][s % 3] + (s % 6 >= 3 ? 12 : 0);
                float bright = breakdown(b) ? 1.f : 0.5f;
                place(music, pluck((float)n, bright), at(t), s % 2 ? 0.6f : -0.6f, 0.09f * level);
            }
        }
        if (b == bars.theme || b == bars.climax)
            place(drums, cr, at(t0), 0.f, 0.28f);
        if (lead_on(b)) {
            // The theme's phrases take turns every four bars; the climax
            // plays the second.
            const int(*ph)[8] = THEME[(b >= bars.climax) ? 1 : (b - bars.theme) / 4 % 2];
            for (int s = 0; s < 8; ++s) {
                int n = ph[c][s];
                if (n <= 0)
                    continue;
                int len = 1;
                while (s + len < 8 && ph[c][s + len] == 0)
                    ++len;
                float t = t0 + s * 2 * STEP;
                place(
                    lead, synth_note((float)n, len * 2 * STEP * 0.9f, 1200.f, 2500.f, 1.1f, 0.12f), at(t), 0.f, 0.16f);
                if (b >= bars.climax)
                    place(lead, synth_note((float)n + 12.f, len * 2 * STEP * 0.9f, 1500.f, 2000.f, 1.f, 0.12f), at(t),
                        0.f, 0.06f);
            }
        }
    }
    // Breakdown riser into the climax.
    {
        Noise n;
        Svf f;
        std::vector<float> r((size_t)((bars.climax - bars.breakdown) * BAR * RATE));
        for (size_t i = 0; i < r.size(); ++i) {
            float u = (float)i / r.size();
            f.run(n.next(), 200.f + 6000.f * u * u, 3.f);
            r[i] = f.bp * u * u * 0.6f;
        }
        place(music, r, at(bars.breakdown * BAR), 0.f, 0.5f);
    }
    // The final chord as the blobs leave, dying away by the end.
    float t_end = bars.ending * BAR;
    place(music, synth_note(38.f, 0.5f, 300.f, 2000.f, 1.2f, 3.5f), at(t_end), 0.f, 0.45f);
    place(drums, k, at(t_end), 0.f, 1.f);
    place(drums, cr, at(t_end), 0.f, 0.28f);
    for (int i = 0; i < 3; ++i)
        place(
            music, synth_note((float)CHORD[0][i], 0.8f, 900.f, 2500.f, 1.f, 3.5f), at(t_end), -0.5f + 0.5f * i, 0.12f);
    ping_pong(lead, 3 * STEP, 0.35f, 0.45f);

    Song out = drums;
    mix_into(out, music, 1.f);
    mix_into(out, lead, 1.f);
    Song wet = reverb(lead, 0.8f, 0.4f);
    mix_into(wet, reverb(music, 0.7f, 0.5f), 0.5f);
    mix_into(out, wet, 0.5f);
    limit(out, 0.8f * peak(out) / 1.25f);
    // Nothing may ring past the demo's end: close the tail smoothly.
    for (size_t i = 0; i < out.left.size(); ++i) {
        float g = 1.f - ramp((float)i / RATE, LENGTH - 1.0f, LENGTH - 0.05f);
        out.left[i] *= g;
        out.right[i] *= g;
    }
    return out;
}
