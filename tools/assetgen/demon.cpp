// data/satan.png: a horned, grinning demon face lit from below by fire. The
// demo keys out pure white, so everything around the head is white.
#include <cmath>
#include <vector>

#include "pictures.h"

namespace {

const int W = 800, H = 600;

float sd_head(V2 p)
{
    // Half width by height: broad cheekbones, narrow pointed chin.
    float t = (p.y - 130.f) / 440.f;
    if (t < 0.f) return sd_ellipse(p, {400.f, 220.f}, 165.f, 95.f);
    float half = 165.f + 40.f * std::sin(t * 3.14159f * 0.9f) - 180.f * std::pow(t, 2.2f);
    float side = std::fabs(p.x - 400.f) - std::fmax(half, 2.f);
    float top = sd_ellipse(p, {400.f, 220.f}, 165.f, 95.f);
    return std::fmin(top, std::fmax(side * 0.9f, p.y - 575.f));
}

// A horn as a tapering chain of circles along a curve.
float sd_horn(V2 p, int s)
{
    float d = 1e9f;
    for (int i = 0; i <= 160; ++i) {
        float t = i / 160.f;
        float x = 400.f + s * (120.f + 150.f * t + 60.f * t * t);
        float y = 200.f - 80.f * t - 130.f * t * t + 60.f * t * t * t;
        d = std::fmin(d, sd_circle(p, {x, y}, 34.f * (1.f - t) + 2.f));
    }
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
    return std::fmax(-upper, std::fmax(lower, 385.f - p.y));
}

Rgb skin(V2 p, float light)
{
    float n = fbm(p.x / 18.f, p.y / 18.f, 4, 13);
    Rgb c = scale(hex(0x8a1418), (0.45f + 0.5f * n) * light);
    // Fire from below: warm the lower face.
    return add(c, scale(hex(0xb04010), 0.5f * smooth(330.f, 560.f, p.y) * light));
}

} // namespace

Image draw_demon()
{
    Image img = make_image(W, H, {0, 0, 0});
    img.alpha.assign(img.px.size(), 0.f);
    for (int s = -1; s <= 1; s += 2) {
        auto horn = [=](V2 p) { return sd_horn(p, s); };
        paint(img, 0, 0, W, 260, horn, [=](V2 p) {
            float ring = 0.8f + 0.2f * std::sin((p.y + std::fabs(p.x - 400.f) * 0.6f) / 5.f);
            return scale(hex(0x6a5a48), bevel_light(horn, p, 16.f) * ring);
        });
        auto ear = [=](V2 p) { return sd_ear(p, s); };
        paint(img, 0, 200, W, 400, ear, [=](V2 p) { return skin(p, bevel_light(ear, p, 14.f) * 0.8f); });
    }
    paint(img, 0, 100, W, H, sd_head, [](V2 p) {
        // A rounded face: brighter in the middle, falling off to the sides.
        float u = clampf((p.x - 400.f) / 210.f, -1.f, 1.f);
        float l = (0.35f + 0.85f * std::sqrt(1.f - u * u) - 0.15f * u) * (0.4f + 0.6f * smooth(0.f, 25.f, -sd_head(p)));
        // Brow ridge and furrows: a dark V over the eyes.
        float brow = std::fabs(p.y - (250.f + 0.35f * std::fabs(p.x - 400.f)));
        float browline = 1.f - 0.5f * (1.f - smooth(0.f, 18.f, brow)) * smooth(30.f, 60.f, std::fabs(p.x - 400.f));
        float cheek = 1.f + 0.25f * std::exp(-std::pow(std::hypot(std::fabs(p.x - 400.f) - 120.f, p.y - 360.f) / 50.f, 2.f));
        return skin(p, l * browline * cheek);
    });
    // Eyes: slanted slits burning yellow, below the glow band.
    for (int s = -1; s <= 1; s += 2) {
        float ex = 400.f + s * 78.f;
        auto eye = [=](V2 p) {
            V2 q{p.x - ex, p.y - 338.f + s * (p.x - ex) * 0.3f};
            return sd_ellipse(q, {0.f, 0.f}, 44.f, 13.f);
        };
        for (int y = 260; y < 400; ++y)
            for (int x = (int)ex - 100; x < (int)ex + 100; ++x) {
                float d = eye({x + 0.5f, y + 0.5f});
                if (d > 0.f && img.alpha[(size_t)y * W + x] > 0.5f)
                    img.at(x, y) = add(img.at(x, y), scale(hex(0xff7010), 0.45f * std::exp(-d / 6.f)));
            }
        paint(img, (int)ex - 60, 290, (int)ex + 60, 370, eye, [=](V2 p) {
            float pupil = std::fabs(p.x - ex - s * 4.f);
            Rgb c = mix(hex(0xfff090), hex(0xff8010), smooth(0.f, 40.f, std::fabs(p.x - ex)));
            return mix(hex(0x200404), c, smooth(2.f, 5.f, pupil));
        });
    }
    // Nose: two flared nostrils.
    for (int s = -1; s <= 1; s += 2)
        paint(img, 340, 380, 460, 440, [=](V2 p) { return sd_ellipse(p, {400.f + s * 18.f, 412.f}, 9.f, 5.f); },
              [](V2) { return hex(0x2a0404); });
    // The grin: dark maw with rows of fangs.
    paint(img, 240, 400, 560, 520, sd_mouth, [](V2 p) {
        return mix(hex(0x4a0808), hex(0x120202), smooth(430.f, 480.f, p.y));
    });
    auto fangs = [](V2 p) {
        float d = 1e9f;
        for (int i = -7; i <= 7; ++i) {
            float x = 400.f + i * 17.f, ci = std::fabs((float)i);
            float yu = 448.f - 1.2f * ci * ci;
            float lu = (i == -4 || i == 4) ? 38.f : 18.f;
            d = std::fmin(d, sd_polygon(p, {{x - 7.f, yu - 6.f}, {x + 7.f, yu - 6.f}, {x, yu + lu}}));
            float yl = 508.f - 1.6f * ci * ci;
            if (ci < 6) d = std::fmin(d, sd_polygon(p, {{x - 6.f, yl + 6.f}, {x + 6.f, yl + 6.f}, {x + 1.f, yl - 16.f}}));
        }
        return std::fmax(d, sd_mouth(p) - 3.f);
    };
    paint(img, 240, 400, 560, 530, fangs, [&](V2 p) {
        return scale(hex(0xe8dcb0), 0.6f + 0.4f * bevel_light(fangs, p, 3.f));
    });
    // Goatee below the chin.
    auto beard = [](V2 p) { return sd_polygon(p, {{360.f, 540.f}, {440.f, 540.f}, {405.f, 598.f}}) - 3.f; };
    paint(img, 340, 520, 460, H, beard, [](V2 p) {
        return scale(hex(0x2a0a10), 0.7f + 0.5f * hash2((int)p.x / 2, (int)p.y, 3));
    });
    tame_for_glow(img, 304);
    key_white(img);
    return img;
}
