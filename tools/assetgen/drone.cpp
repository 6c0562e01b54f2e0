// The first song: a dark D-minor pad that breathes with the pictures, a
// church bell at each turn of the timeline and a shimmer while the blobs
// glow. It has no beat, so the second song may start a frame early or late.
#include <cmath>

#include "music.h"
#include "timeline.h"

namespace {

// The song lasts the whole timeline, in seconds; its turns are the
// timeline's marks and the second scene's turns (music.h), and it fades out
// over its last 4.5 s.
const float END = timeline_end / 1000.f;
const float OPENING = opening_after / 1000.f;
const float SECOND = second_after / 1000.f;
const float DISSOLVE = SECOND + dissolve_at;
const float BLOBS = SECOND + blobs_in;

// Five detuned saw voices per note through one slowly moving low-pass.
void pad(Song& out, float note, float t0, float t1, float pan, float gain, uint32_t seed)
{
    int64_t a = (int64_t)(t0 * RATE), b = (int64_t)(t1 * RATE);
    std::vector<float> buf((size_t)(b - a));
    double ph[5], inc[5];
    for (int v = 0; v < 5; ++v) {
        ph[v] = (seed * 0.137 + v * 0.21);
        ph[v] -= std::floor(ph[v]);
        inc[v] = midi_hz(note + (v - 2) * 0.07f) / RATE;
    }
    Svf f;
    for (size_t i = 0; i < buf.size(); ++i) {
        float t = (float)i / RATE, abs_t = t0 + t;
        float s = 0.f;
        for (int v = 0; v < 5; ++v) {
            s += saw(ph[v], inc[v]);
            ph[v] += inc[v];
            if (ph[v] >= 1.0)
                ph[v] -= 1.0;
        }
        // The filter opens as the show goes on and breathes slowly.
        float open = 300.f + 900.f * std::pow(abs_t / END, 1.3f);
        float breath = 1.f + 0.45f * std::sin(abs_t * 0.7f + seed);
        f.run(s * 0.2f, open * breath, 0.9f);
        float fade = std::fmin(1.f, t / 3.5f) * std::fmin(1.f, (t1 - abs_t) / 3.f);
        buf[i] = f.lp * fade;
    }
    place(out, buf, a, pan, gain);
}

// A bell: inharmonic partials with their own decays.
void bell(Song& out, float note, float at, float pan, float gain)
{
    static const float ratio[6] = {0.5f, 1.f, 1.19f, 1.56f, 2.f, 2.74f};
    static const float amp[6] = {0.6f, 1.f, 0.5f, 0.35f, 0.3f, 0.2f};
    static const float decay[6] = {6.f, 4.f, 2.5f, 2.f, 1.4f, 0.9f};
    float f0 = midi_hz(note);
    std::vector<float> buf((size_t)(7.f * RATE));
    for (size_t i = 0; i < buf.size(); ++i) {
        float t = (float)i / RATE, s = 0.f;
        for (int k = 0; k < 6; ++k)
            s += amp[k] * std::sin(6.2831853f * f0 * ratio[k] * t) * std::exp(-t * 3.f / decay[k]);
        buf[i] = s * std::fmin(1.f, t * 400.f) * 0.25f;
    }
    place(out, buf, (int64_t)(at * RATE), pan, gain);
}

// Filtered noise swelling from t0 to its peak at t1, then dying away.
void swell(Song& out, float t0, float t1, float t2, float lo, float hi, float gain)
{
    int64_t a = (int64_t)(t0 * RATE);
    std::vector<float> l((size_t)((t2 - t0) * RATE)), r(l.size());
    Noise nl, nr;
    nr.s = 777;
    Svf fl, fr;
    for (size_t i = 0; i < l.size(); ++i) {
        float t = t0 + (float)i / RATE;
        float e = t < t1 ? std::pow((t - t0) / (t1 - t0), 2.f) : std::exp(-(t - t1) * 2.5f);
        float cut = lo + (hi - lo) * e;
        fl.run(nl.next(), cut, 2.f);
        fr.run(nr.next(), cut * 1.05f, 2.f);
        l[i] = fl.bp * e;
        r[i] = fr.bp * e;
    }
    place(out, l, a, -1.f, gain);
    place(out, r, a, 1.f, gain);
}

} // namespace

Song compose_drone()
{
    Song dry = make_song(END);
    // D minor, open and low; a higher voice moves at the big turns.
    pad(dry, 38.f, 0.f, END, -0.2f, 0.5f, 1);                     // D2
    pad(dry, 45.f, 0.f, END, 0.25f, 0.35f, 2);                    // A2
    pad(dry, 50.f, 0.3f, SECOND + 0.4f, -0.5f, 0.22f, 3);         // D3
    pad(dry, 53.f, 1.0f, SECOND + 0.5f, 0.5f, 0.2f, 4);           // F3
    pad(dry, 58.f, SECOND - 1.f, DISSOLVE + 0.7f, 0.5f, 0.2f, 5); // Bb3 for the second scene
    pad(dry, 50.f, SECOND - 0.7f, DISSOLVE + 0.5f, -0.5f, 0.2f, 6);
    pad(dry, 53.f, DISSOLVE - 0.5f, END, -0.5f, 0.22f, 7);    // F3 under the dissolve
    pad(dry, 57.f, DISSOLVE, END, 0.5f, 0.2f, 8);             // A3
    pad(dry, 62.f, BLOBS - 0.5f, END - 3.5f, 0.0f, 0.16f, 9); // D4 shimmer while the blobs glow
    pad(dry, 69.f, BLOBS + 0.5f, END - 4.f, 0.7f, 0.09f, 10); // A4
    // Bells when the first picture appears, at the scene change and the dissolve.
    bell(dry, 50.f, OPENING, 0.f, 0.9f);
    bell(dry, 45.f, SECOND, -0.2f, 1.0f);
    bell(dry, 50.f, DISSOLVE, 0.2f, 0.8f);
    bell(dry, 62.f, BLOBS, 0.5f, 0.35f);
    bell(dry, 38.f, END - 7.f, 0.f, 0.9f);
    // Air rushing as the cross splits, and as the scene turns.
    swell(dry, OPENING + 0.6f, OPENING + 2.1f, OPENING + 5.f, 300.f, 3500.f, 0.5f);
    swell(dry, SECOND - 2.5f, SECOND, SECOND + 2.5f, 200.f, 2500.f, 0.45f);
    swell(dry, DISSOLVE - 2.f, DISSOLVE, DISSOLVE + 2.5f, 150.f, 1800.f, 0.35f);

    Song out = dry;
    mix_into(out, reverb(dry, 0.9f, 0.35f), 0.9f);
    // Fade in from silence and out into the demo's end.
    size_t n = out.left.size();
    for (size_t i = 0; i < n; ++i) {
        float t = (float)i / RATE;
        float g = std::fmin(1.f, t / 1.5f) * (1.f - ramp(t, END - 4.5f, END - 0.1f));
        out.left[i] *= g;
        out.right[i] *= g;
    }
    return out;
}
