// Float RGB canvas and the drawing kit every picture is made with:
// signed-distance shapes with one-pixel anti-aliasing, blending, value noise
// and a small seeded random generator (no clock, so every run is the same).
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

struct Rgb {
    float r, g, b;
};

struct V2 {
    float x, y;
};

struct Image {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    // Optional coverage of everything painted so far (used for cut-out
    // pictures); blend() keeps it up to date when it is not empty.
    std::vector<float> alpha;
    Rgb& at(int x, int y) { return px[(size_t)y * w + x]; }
    const Rgb& at(int x, int y) const { return px[(size_t)y * w + x]; }
};

Image make_image(int w, int h, Rgb fill);

inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float mixf(float a, float b, float t) { return a + (b - a) * t; }
inline Rgb mix(Rgb a, Rgb b, float t) { return {mixf(a.r, b.r, t), mixf(a.g, b.g, t), mixf(a.b, b.b, t)}; }
inline Rgb scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline float smooth(float e0, float e1, float x)
{
    float t = clampf((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}
// Colour from 0xRRGGBB, to keep palettes readable.
inline Rgb hex(uint32_t c) { return {((c >> 16) & 255) / 255.f, ((c >> 8) & 255) / 255.f, (c & 255) / 255.f}; }

// Pixel coverage of a shape from its signed distance (negative inside).
inline float cover(float d) { return clampf(0.5f - d, 0.f, 1.f); }

void blend(Image& img, int x, int y, Rgb c, float a);

// Signed distances, in pixels; negative inside.
float sd_circle(V2 p, V2 c, float r);
float sd_ellipse(V2 p, V2 c, float rx, float ry);
float sd_box(V2 p, V2 c, float hx, float hy);
float sd_segment(V2 p, V2 a, V2 b, float r);
float sd_polygon(V2 p, const std::vector<V2>& poly);

// Paint every pixel of the box [x0,x1) x [y0,y1) whose centre lies inside
// the shape `dist`, with the colour `col(p)` and anti-aliased edges.
template <class Dist, class Col> void paint(Image& img, int x0, int y0, int x1, int y1, Dist dist, Col col)
{
    if (x0 < 0)
        x0 = 0;
    if (y0 < 0)
        y0 = 0;
    if (x1 > img.w)
        x1 = img.w;
    if (y1 > img.h)
        y1 = img.h;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            V2 p{x + 0.5f, y + 0.5f};
            float a = cover(dist(p));
            if (a > 0.f)
                blend(img, x, y, col(p), a);
        }
}

// Lighting of a raised shape: the distance field read as a bevelled height,
// lit from the upper left. Returns about 0.3 (shade) to 1.3 (highlight).
template <class Dist> float bevel_light(Dist dist, V2 p, float width)
{
    const float e = 0.75f;
    auto h = [&](V2 q) { return smooth(0.f, width, -dist(q)); };
    float dx = h({p.x + e, p.y}) - h({p.x - e, p.y});
    float dy = h({p.x, p.y + e}) - h({p.x, p.y - e});
    float k = width * 0.5f;
    float nx = -dx * k, ny = -dy * k, nz = 1.f;
    float n = std::sqrt(nx * nx + ny * ny + nz * nz);
    float l = (-0.55f * nx - 0.6f * ny + 0.58f * nz) / n;
    return 0.3f + l;
}

// A pair of glowing slit eyes mirrored about column 400, as the hat's wearer
// and the demon have them. Each eye is an ellipse rx x ry centred dx either
// side of the middle on row y and tilted by `slant`. A halo of `glow` is added
// first over glow_w columns either side of the eye's centre and rows
// glow_top to glow_bottom, fading as exp(-d / falloff) with the distance d
// from the eye, at each pixel where halo_at(x, y, d) holds; then the eye is
// painted over paint_w columns either side and rows paint_top to
// paint_bottom, coloured by colour(p, ex, s), with ex the eye's centre column
// and s -1 for the left eye, 1 for the right.
struct slit_eyes {
    float dx, y, slant, rx, ry;
    int glow_w, glow_top, glow_bottom;
    Rgb glow;
    float strength, falloff;
    int paint_w, paint_top, paint_bottom;
};

template <class HaloAt, class Colour> void glowing_eyes(Image& img, const slit_eyes& e, HaloAt halo_at, Colour colour)
{
    for (int s = -1; s <= 1; s += 2) {
        float ex = 400.f + s * e.dx;
        auto eye = [=](V2 p) {
            V2 q{p.x - ex, p.y - e.y + s * (p.x - ex) * e.slant};
            return sd_ellipse(q, {0.f, 0.f}, e.rx, e.ry);
        };
        for (int y = e.glow_top; y < e.glow_bottom; ++y)
            for (int x = (int)ex - e.glow_w; x < (int)ex + e.glow_w; ++x) {
                float d = eye({x + 0.5f, y + 0.5f});
                if (halo_at(x, y, d))
                    img.at(x, y) =
                        add(img.at(x, y), scale(e.glow, e.strength * std::exp(-std::fmax(d, 0.f) / e.falloff)));
            }
        paint(img, (int)ex - e.paint_w, e.paint_top, (int)ex + e.paint_w, e.paint_bottom, eye,
            [=](V2 p) { return colour(p, ex, s); });
    }
}

// Turn a picture whose background is a colour key of pure white into its
// final form: uncovered pixels become the key, covered ones are kept just
// below it so that nothing in the figure itself is ever see-through.
void key_white(Image& img);

// Deterministic noise: a hash of integer coordinates and a seed.
float hash2(int x, int y, uint32_t seed);
float value_noise(float x, float y, uint32_t seed);
float fbm(float x, float y, int octaves, uint32_t seed);

struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 6364136223846793005ull + 1442695040888963407ull) {}
    uint32_t next();
    float uniform() { return (next() >> 8) * (1.f / 16777216.f); }
    float range(float a, float b) { return a + (b - a) * uniform(); }
};

// Keep highlights of red and green at or below 0.5 in rows 0..rows of an
// image the glow blobs pass over: they add light by plain integer addition,
// and a byte that overflows wraps to a dark speck.
void tame_for_glow(Image& img, int rows);
