// data/satan.png: a horned, grinning demon face lit from below by fire. The
// demo keys out pure white, so everything around the head is white.
#include <cmath>
#include <vector>

#include "data_files.h"
#include "generators.h"
#include "pictures.h"

namespace {

const int W = 800, H = 600;

// Union of two distances with a rounded seam k pixels wide.
float smin(float a, float b, float k)
{
    float h = clampf(0.5f + 0.5f * (b - a) / k, 0.f, 1.f);
    return mixf(b, a, h) - k * h * (1.f - h);
}

// Half width by height: broad cheekbones, narrow pointed chin.
float sd_jaw(V2 p)
{
    float t = std::fmax((p.y - 130.f) / 440.f, 0.f);
    float half = 165.f + 40.f * std::sin(t * 3.14159f * 0.9f) - 180.f * std::pow(t, 2.2f);
    float side = std::fabs(p.x - 400.f) - std::fmax(half, 2.f);
    return std::fmax(std::fmax(side * 0.9f, p.y - 575.f), 275.f - p.y);
}

// The skull's dome grown smoothly into the jaw.
float sd_head(V2 p) { return smin(sd_ellipse(p, {400.f, 250.f}, 182.f, 175.f), sd_jaw(p), 40.f); }

// A horn as a tapering chain of circles along a curve rooted in the dome;
// `along` gets how far along the horn the nearest circle lies (0 root, 1 tip).
float sd_horn(V2 p, int s, float* along = nullptr)
{
    float d = 1e9f, best = 0.f;
    const int n = 120;
    for (int i = 0; i <= n; ++i) {
        float t = (float)i / n;
        float x = 400.f + s * (112.f + 120.f * t + 110.f * t * t);
        float y = 140.f - 45.f * t - 110.f * t * t + 30.f * t * t * t;
        float di = sd_circle(p, {x, y}, 32.f * (1.f - t) * (1.f - 0.3f * t) + 2.f);
        if (di < d)
            d = di, best = t;
    }
    if (along)
        *along = best;
    return d;
}

float sd_ear(V2 p, int s)
{
    std::vector<V2> ear = {{400.f + s * 170.f, 290.f}, {400.f + s * 260.f, 230.f}, {400.f + s * 190.f, 380.f}};
    return sd_polygon(p, ear) - 4.f;
}

float sd_mouth(V2 p)
{
    float upper = sd_ellipse(p, {400.f, 330.f}, 150.f, 120.f);
    float lower = sd_ellipse(p, {400.f, 360.f}, 145.f, 150.f);
    return std::fmax(std::fmax(-upper, std::fmax(lower, 385.f - p.y)), sd_head(p) + 6.f);
}

// Ridge over each eye, running up and out from the bridge of the nose.
float sd_brow(V2 p, int s) { return sd_segment(p, {400.f + s * 16.f, 306.f}, {400.f + s * 160.f, 262.f}, 15.f); }

// The goatee hangs from the chin with a slight curl at its tip.
float sd_goatee(V2 p)
{
    float t = clampf((p.y - 512.f) / 86.f, 0.f, 1.f);
    float cx = 400.f + 12.f * t * t * t;
    float half = (16.f + 18.f * smooth(0.f, 0.3f, t)) * std::pow(1.f - t, 0.8f) + 1.f;
    return std::fmax((std::fabs(p.x - cx) - half) * 0.9f, std::fmax(512.f - p.y, p.y - 598.f));
}

Rgb skin(V2 p, float light)
{
    float n = fbm(p.x / 18.f, p.y / 18.f, 4, 13);
    Rgb c = scale(hex(0x8a1418), (0.45f + 0.5f * n) * light);
    // Fire from below: warm the lower face.
    return add(c, scale(hex(0xb04010), 0.5f * smooth(330.f, 560.f, p.y) * light));
}

float gauss(float dx, float dy) { return std::exp(-(dx * dx + dy * dy)); }

// Light over the face: a rounded skull, brows, eye sockets, cheekbones, the
// folds of the grin and the chin.
float face_light(V2 p)
{
    float dx = p.x - 400.f, ax = std::fabs(dx), s = dx < 0.f ? -1.f : 1.f;
    float u = clampf(dx / 210.f, -1.f, 1.f);
    float l = 0.35f + 0.85f * std::sqrt(1.f - u * u) - 0.15f * u;
    // The crown curves away from the fire below.
    float v = clampf((250.f - p.y) / 175.f, 0.f, 1.f);
    l *= 1.f - 0.45f * v * v * v;
    l *= 0.4f + 0.6f * smooth(0.f, 25.f, -sd_head(p));
    // Eye sockets sunk under the brows.
    float socket = gauss((ax - 82.f) / 70.f, (p.y - 330.f + 0.3f * (ax - 82.f)) / 34.f);
    l *= 1.f - 0.5f * socket;
    // Brow ridges: lit on top, casting their shadow down into the sockets.
    auto brow = [=](V2 q) { return sd_brow(q, (int)s); };
    float db = brow(p);
    if (db < 14.f)
        l *= mixf(1.f, 0.35f + 0.9f * bevel_light(brow, p, 18.f), 1.f - smooth(-4.f, 14.f, db));
    // Their shadow, just under the ridge.
    V2 below{p.x, p.y - 14.f};
    l *= 1.f - 0.35f * (1.f - smooth(-6.f, 10.f, brow(below))) * smooth(-6.f, 6.f, db);
    // Furrows between the brows.
    float furrow = sd_segment(p, {400.f + s * 8.f, 262.f}, {400.f + s * 12.f, 300.f}, 0.f);
    l *= 1.f - 0.3f * (1.f - smooth(0.f, 3.5f, furrow)) * smooth(250.f, 275.f, p.y);
    // Temples: a hollow between the horn roots and the brow.
    l *= 1.f - 0.3f * gauss((ax - 150.f) / 30.f, (p.y - 235.f) / 40.f);
    // Ridge of the nose and its bulb.
    l *= 1.f + 0.22f * std::exp(-dx * dx / 150.f) * smooth(305.f, 330.f, p.y) * (1.f - smooth(395.f, 410.f, p.y));
    l *= 1.f + 0.25f * gauss(dx / 28.f, (p.y - 395.f) / 16.f);
    // High cheekbones pushed up by the grin, hollow cheeks below them.
    l *= 1.f + 0.55f * gauss((ax - 128.f) / 48.f, (p.y - 372.f + 0.35f * (ax - 128.f)) / 17.f);
    l *= 1.f - 0.3f * gauss((ax - 165.f) / 22.f, (p.y - 415.f) / 36.f);
    // Folds of the grin from the nostrils to the corners of the mouth.
    float fold = sd_segment(p, {400.f + s * 32.f, 398.f}, {400.f + s * 78.f, 432.f}, 0.f);
    float outer = (ax - 32.f) * 0.6f - (p.y - 398.f) * 0.8f; // the side towards the cheek
    l *= 1.f - 0.35f * (1.f - smooth(0.f, 6.f, fold));
    l *= 1.f + 0.2f * (1.f - smooth(3.f, 14.f, fold)) * smooth(0.f, 4.f, outer);
    // Chin: a rounded knob under the lower lip.
    l *= 1.f + 0.25f * gauss(dx / 26.f, (p.y - 540.f) / 18.f);
    return l;
}

} // namespace

Image draw_satan()
{
    Image img = make_image(W, H, {0, 0, 0});
    img.alpha.assign(img.px.size(), 0.f);
    for (int s = -1; s <= 1; s += 2) {
        auto ear = [=](V2 p) { return sd_ear(p, s); };
        paint(img, 0, 200, W, 400, ear, [=](V2 p) { return skin(p, bevel_light(ear, p, 14.f) * 0.8f); });
    }
    paint(img, 150, 60, 650, H, sd_head, [](V2 p) { return skin(p, face_light(p)); });
    // Horns grow out of the dome: the skin darkens round their roots, the
    // ringed horn is dark where it breaks through and at the tip.
    for (int s = -1; s <= 1; s += 2) {
        int x0 = s < 0 ? 20 : 440, x1 = s < 0 ? 360 : 780;
        auto horn = [=](V2 p) { return sd_horn(p, s); };
        for (int y = 0; y < 200; ++y)
            for (int x = x0; x < x1; ++x) {
                V2 p{x + 0.5f, y + 0.5f};
                float t = 0.f, d = sd_horn(p, s, &t);
                if (d > 24.f)
                    continue;
                // Deep inside the dome the root sinks into the skin.
                float depth = -sd_head(p), show = 1.f - smooth(10.f, 26.f, depth);
                size_t i = (size_t)y * W + x;
                if (d > 0.f && img.alpha[i] > 0.f)
                    img.at(x, y) = scale(img.at(x, y), 1.f - 0.55f * show * (1.f - smooth(0.f, 22.f, d)));
                float a = cover(d) * show;
                if (a <= 0.f)
                    continue;
                float ring = 0.82f + 0.18f * std::sin(t * 70.f) + 0.08f * (fbm(p.x / 6.f, p.y / 6.f, 2, 31) - 0.5f);
                float tone = 0.45f + 0.55f * smooth(0.f, 0.3f, t) - 0.3f * smooth(0.7f, 1.f, t);
                Rgb c = mix(hex(0x3a2a24), hex(0x7a6a54), smooth(0.05f, 0.5f, t));
                blend(img, x, y, scale(c, bevel_light(horn, p, 16.f) * ring * tone), a);
            }
    }
    // Eyes: slanted slits burning yellow, below the glow band, with a dark
    // pupil; the halo lights only the face around them, not the white beyond.
    const slit_eyes eyes = {78.f, 338.f, 0.3f, 44.f, 13.f, 100, 260, 400, hex(0xff7010), 0.45f, 6.f, 60, 290, 370};
    auto on_face = [&](int x, int y, float d) { return d > 0.f && img.alpha[(size_t)y * W + x] > 0.5f; };
    glowing_eyes(img, eyes, on_face, [](V2 p, float ex, int s) {
        float pupil = std::fabs(p.x - ex - s * 4.f);
        Rgb c = mix(hex(0xfff090), hex(0xff8010), smooth(0.f, 40.f, std::fabs(p.x - ex)));
        return mix(hex(0x200404), c, smooth(2.f, 5.f, pupil));
    });
    // Nose: two flared nostrils.
    for (int s = -1; s <= 1; s += 2)
        paint(
            img, 340, 380, 460, 440,
            [=](V2 p) {
                return sd_ellipse(p, {400.f + s * 18.f, 412.f}, 9.f, 5.f);
            },
            [](V2) { return hex(0x2a0404); });
    // The grin: dark lips round a darker maw with rows of fangs.
    paint(
        img, 240, 380, 560, 530, [](V2 p) { return sd_mouth(p) - 3.f; }, [](V2) { return hex(0x3a0608); });
    paint(img, 240, 400, 560, 520, sd_mouth,
        [](V2 p) { return mix(hex(0x4a0808), hex(0x120202), smooth(430.f, 480.f, p.y)); });
    auto fangs = [](V2 p) {
        float d = 1e9f;
        for (int i = -7; i <= 7; ++i) {
            float x = 400.f + i * 17.f, ci = std::fabs((float)i);
            float yu = 448.f - 1.2f * ci * ci;
            float lu = (i == -4 || i == 4) ? 38.f : 18.f;
            d = std::fmin(d, sd_polygon(p, {{x - 7.f, yu - 6.f}, {x + 7.f, yu - 6.f}, {x, yu + lu}}));
            float yl = 508.f - 1.6f * ci * ci;
            if (ci < 6)
                d = std::fmin(d, sd_polygon(p, {{x - 6.f, yl + 6.f}, {x + 6.f, yl + 6.f}, {x + 1.f, yl - 16.f}}));
        }
        return std::fmax(d, sd_mouth(p) - 3.f);
    };
    paint(img, 240, 400, 560, 530, fangs,
        [&](V2 p) { return scale(hex(0xe8dcb0), 0.6f + 0.4f * bevel_light(fangs, p, 3.f)); });
    // Goatee: coarse strands growing out of the chin, fading in at the root.
    for (int y = 505; y < H; ++y)
        for (int x = 350; x < 470; ++x) {
            V2 p{x + 0.5f, y + 0.5f};
            float a = cover(sd_goatee(p));
            if (a <= 0.f)
                continue;
            float root = smooth(512.f, 540.f, p.y);
            if (sd_head(p) > 0.f)
                root = 1.f; // below the chin it stands on its own
            float t = clampf((p.y - 512.f) / 86.f, 0.f, 1.f);
            float strand = fbm((p.x - 400.f - 12.f * t * t * t) / 2.5f, p.y / 30.f, 3, 7);
            float shade = 0.35f + 0.9f * strand * strand + 0.25f * (1.f - smooth(0.f, 28.f, std::fabs(p.x - 400.f)));
            blend(img, x, y, scale(hex(0x2e0c12), shade), a * root);
        }
    tame_for_glow(img, 304);
    key_white(img);
    return img;
}

static const drawn_by registered(satan_path, draw_satan);
