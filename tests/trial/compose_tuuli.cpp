// data/tuuli.ogg ("wind"), the trial scene's sound: 5 s of band-passed noise
// whose pitch and level swell and die away. Composed at full scale; the
// mastering sets its level against the songs beside it.
#include <cmath>

#include "data_files.h"
#include "tools/assetgen/generators.h"
#include "tools/assetgen/synth.h"

namespace {

Song compose_tuuli()
{
    const float length = 5.f;
    Song out = make_song(length);
    Noise left, right;
    right.s = 4242;
    Svf fl, fr;
    for (size_t i = 0; i < out.left.size(); ++i) {
        float t = (float)i / RATE, rise = std::sin(3.14159265f * t / length), gust = rise * rise;
        float cutoff = 300.f + 900.f * gust * (0.8f + 0.2f * std::sin(t * 5.f));
        fl.run(left.next(), cutoff, 3.f);
        fr.run(right.next(), cutoff * 1.1f, 3.f);
        out.left[i] = fl.bp * gust;
        out.right[i] = fr.bp * gust;
    }
    limit(out, 1.f);
    return out;
}

const composed_by registered(tuuli_path, compose_tuuli);

} // namespace
