// data/cross.png: the left half of a gothic stained-glass window with a
// golden ringed cross. The demo mirrors it about the screen's centre column,
// so the emblem is drawn in coordinates whose x = 0 is that centre line.
#include <cmath>
#include <vector>

#include "data_files.h"
#include "generators.h"
#include "pictures.h"

namespace {

const float CX = (float)CROSS_W; // picture column of the centre line

V2 to_emblem(V2 p) { return {p.x - CX, p.y}; }

// Pointed arch of the window: two circles meeting at the apex.
float sd_window(V2 q)
{
    const float spring = 300.f, half = 188.f, off = 96.f;
    float r = half + off;
    float arch = std::fmax(sd_circle(q, {off, spring}, r), sd_circle(q, {-off, spring}, r));
    float body = sd_box(q, {0.f, (spring - 20.f + 396.f) * 0.5f}, half, (396.f - spring + 20.f) * 0.5f);
    float upper = std::fmax(arch, q.y - spring);
    return std::fmin(upper, body);
}

float sd_cross(V2 q)
{
    float v = sd_box(q, {0.f, 215.f}, 17.f, 150.f);
    float hbar = sd_box(q, {0.f, 168.f}, 118.f, 17.f);
    float ring = std::fabs(sd_circle(q, {0.f, 168.f}, 64.f)) - 7.f;
    // Flared tips, as on a cross pattée.
    float tips = 1e9f;
    V2 ends[3] = {{-118.f, 168.f}, {0.f, 65.f}, {0.f, 365.f}};
    for (V2 e : ends)
        tips = std::fmin(tips, sd_circle(q, e, 24.f));
    return std::fmin(std::fmin(v, hbar), std::fmin(ring, tips));
}

// Stained glass: nearest and second-nearest cell centre of a jittered grid.
struct Cell {
    float d1, d2;
    int id;
};

Cell glass_cell(V2 q)
{
    const float s = 30.f;
    int gx = (int)std::floor(q.x / s), gy = (int)std::floor(q.y / s);
    Cell c{1e9f, 1e9f, 0};
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int cx = gx + i, cy = gy + j;
            float px = (cx + 0.15f + 0.7f * hash2(cx, cy, 11)) * s;
            float py = (cy + 0.15f + 0.7f * hash2(cx, cy, 12)) * s;
            float d = std::hypot(q.x - px, q.y - py);
            if (d < c.d1) {
                c.d2 = c.d1;
                c.d1 = d;
                c.id = cx * 7919 + cy;
            } else if (d < c.d2) {
                c.d2 = d;
            }
        }
    return c;
}

Rgb glass_colour(V2 q, const Cell& c)
{
    static const Rgb pal[5] = {hex(0x1a2a8a), hex(0x3a1070), hex(0x8a1028), hex(0x14506a), hex(0x5a1a80)};
    float h = hash2(c.id, 3, 21);
    Rgb base = pal[(int)(h * 5.f) % 5];
    float r = std::hypot(q.x, q.y - 168.f);
    // Warm halo around the cross's heart.
    float warm = std::exp(-r / 70.f);
    base = mix(base, hex(0xe08a20), warm * 0.85f);
    float streak = 0.75f + 0.5f * fbm(q.x / 40.f, q.y / 40.f, 3, 5);
    float glow = 0.55f + 0.9f * std::exp(-r / 160.f);
    return scale(base, streak * glow);
}

} // namespace

Image draw_cross()
{
    Image img = make_image(CROSS_W, CROSS_H, {0, 0, 0});
    for (int y = 0; y < CROSS_H; ++y)
        for (int x = 0; x < CROSS_W; ++x) {
            V2 q = to_emblem({x + 0.5f, y + 0.5f});
            // Carved stone around the window.
            float n = fbm(q.x / 22.f, q.y / 22.f, 4, 9);
            float edge = std::fmin(sd_box(q, {0.f, CROSS_H * 0.5f}, CROSS_W - 1.f, CROSS_H * 0.5f - 1.f), 0.f);
            float frame = smooth(0.f, 10.f, -edge);
            Rgb stone = scale(hex(0x2c2238), (0.55f + 0.6f * n) * (0.6f + 0.4f * frame));
            float w = sd_window(q);
            float recess = bevel_light([](V2 p) { return -sd_window(p) - 0.f; }, q, 9.f);
            if (w > 0.f && w < 12.f)
                stone = scale(stone, clampf(recess * 1.1f, 0.4f, 1.4f));
            img.at(x, y) = stone;
            if (w < 0.5f) {
                Cell c = glass_cell(q);
                Rgb g = glass_colour(q, c);
                // Lead cames between the panes.
                float lead = smooth(1.2f, 2.6f, c.d2 - c.d1);
                Rgb came = hex(0x120c16);
                Rgb pane = mix(came, g, lead);
                float rim = smooth(-5.f, -1.5f, w);
                pane = mix(pane, hex(0x181020), rim);
                blend(img, x, y, pane, cover(w));
            }
            float cd = sd_cross(q);
            // Dark lead outline, then the gilded cross with bevelled edges.
            if (cd < 4.f)
                blend(img, x, y, hex(0x100a08), cover(cd - 3.f));
            if (cd < 1.f) {
                float l = bevel_light(sd_cross, q, 6.f);
                float grain = 0.9f + 0.2f * fbm(q.x / 6.f, q.y / 30.f, 2, 31);
                Rgb gold = scale(hex(0xd8a040), l * grain);
                gold = add(gold, scale(hex(0xfff0c0), std::pow(clampf(l - 0.95f, 0.f, 1.f), 2.f) * 1.5f));
                blend(img, x, y, gold, cover(cd));
            }
        }
    // A jewel at the heart of the cross.
    paint(
        img, 0, 140, CROSS_W, 200,
        [](V2 p) {
            return sd_circle(to_emblem(p), {0.f, 168.f}, 13.f);
        },
        [](V2 p) {
            V2 q = to_emblem(p);
            float r = std::hypot(q.x + 4.f, q.y - 163.f);
            return mix(hex(0xffb0c0), hex(0x900018), smooth(0.f, 14.f, r));
        });
    return img;
}

static const drawn_by registered(cross_path, draw_cross);
