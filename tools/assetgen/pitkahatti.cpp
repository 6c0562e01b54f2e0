// data/pitkahatti.png: an absurdly tall silk top hat against a night sky
// that runs from starry indigo down to a crimson horizon; under the brim, at
// the very bottom, the grinning wearer looks out over a gothic skyline.
#include <cmath>
#include <vector>

#include "data_files.h"
#include "generators.h"
#include "pictures.h"

namespace {

// Paints an 800 by 3200 picture back to front: a sky gradient fills every pixel, then stars, moon,
// bats, towers, the wearer and the hat go over it. Most shapes are signed distance functions,
// negative inside, handed to paint together with a colour function. The hat stands on the axis x =
// 400, and hat_half gives its half width to both the silk and the band. The random layers use
// fixed seeds, so adding or reordering a draw moves everything drawn after it in that layer.
const int W = 800, H = 3200;
const float TOP = 150.f, BRIM = 2850.f;

// Half width of the silk at height y: 132 at the waist, y 1500, flaring to 148 at both TOP and
// BRIM, where t is -1 and 1.
float hat_half(float y)
{
    float t = (y - 1500.f) / 1350.f;
    return 132.f + 16.f * t * t;
}

Rgb sky(float x, float y)
{
    static const float stops[] = {0.f, 1300.f, 2300.f, 2800.f, 3200.f};
    static const Rgb cols[] = {hex(0x070418), hex(0x1a0c34), hex(0x3a1040), hex(0x7a2036), hex(0xd06a30)};
    int i = 0;
    // The limit of 3 keeps i + 1 inside the five stops. For y 2500 the search ends at i = 2,
    // between 2300 and 2800.
    while (i < 3 && y > stops[i + 1])
        ++i;
    Rgb c = mix(cols[i], cols[i + 1], smooth(stops[i], stops[i + 1], y));
    // Drifting cloud banks, lit from below near the horizon.
    float n = fbm(x / 180.f, y / 60.f, 5, 3);
    float cloud = smooth(0.52f, 0.75f, n);
    Rgb cc = mix(hex(0x140a24), hex(0x6a2848), smooth(1500.f, 3000.f, y));
    c = mix(c, cc, cloud * 0.7f);
    // Moonlight haze.
    float md = std::hypot(x - 620.f, y - 300.f);
    // Centred on the same point as draw_moon's disc, so the two have to move together.
    c = add(c, scale(hex(0x403060), std::exp(-md / 160.f)));
    return c;
}

void draw_stars(Image& img)
{
    Rng rng(1234);
    for (int i = 0; i < 900; ++i) {
        // The power crowds stars towards the top: a draw of 0.5 lands near y 858, not 1300.
        float x = rng.range(0.f, W), y = std::pow(rng.uniform(), 1.6f) * 2600.f;
        float b = rng.range(0.3f, 1.f) * (1.f - y / 2900.f);
        float r = rng.uniform() < 0.08f ? 1.4f : 0.7f;
        Rgb c = mix(hex(0xfff4e0), hex(0xb0c0ff), rng.uniform());
        paint(
            img, (int)x - 3, (int)y - 3, (int)x + 4, (int)y + 4,
            [=](V2 p) {
                return sd_circle(p, {x, y}, r);
            },
            [=](V2) { return scale(c, b); });
    }
}

void draw_moon(Image& img)
{
    paint(
        img, 540, 220, 700, 380,
        [](V2 p) {
            return sd_circle(p, {620.f, 300.f}, 58.f);
        },
        [](V2 p) {
            float n = fbm(p.x / 14.f, p.y / 14.f, 4, 77);
            // Darkens the disc towards its edge, down to 0.65 at radius 58.
            float limb = 1.f - 0.35f * smooth(30.f, 58.f, std::hypot(p.x - 620.f, p.y - 300.f));
            return scale(hex(0xf0e4c8), (0.75f + 0.35f * n) * limb);
        });
}

void draw_bats(Image& img)
{
    Rng rng(99);
    for (int i = 0; i < 16; ++i) {
        float bx = rng.range(40.f, 760.f), by = 350.f + i * 150.f + rng.range(-40.f, 40.f);
        // Pushes bats clear of the hat: a centre at 390 moves to 190. Centres end up at least 200
        // from the axis, and the widest wing reaches 39, so its tip stays 161 away, outside the
        // hat's 148.
        if (std::fabs(bx - 400.f) < 200.f)
            bx += bx < 400.f ? -200.f : 200.f;
        float s = rng.range(0.6f, 1.3f), flap = rng.range(-0.5f, 0.6f);
        std::vector<V2> wing = {{0, 0}, {10, -6 - 8 * flap}, {22, -9 - 12 * flap}, {30, -4 - 10 * flap}, {24, 0},
            {19, 3}, {14, 1}, {9, 5}, {4, 3}, {0, 6}, {-4, 3}, {-9, 5}, {-14, 1}, {-19, 3}, {-24, 0},
            {-30, -4 - 10 * flap}, {-22, -9 - 12 * flap}, {-10, -6 - 8 * flap}};
        for (V2& v : wing)
            v = {bx + v.x * s, by + v.y * s};
        paint(
            img, (int)(bx - 40 * s), (int)(by - 30 * s), (int)(bx + 40 * s), (int)(by + 20 * s),
            [&](V2 p) { return sd_polygon(p, wing); }, [](V2) { return hex(0x0a0610); });
    }
}

// The silk cylinder, lit by the moon from the right and the sky's rim light.
Rgb hat_silk(float x, float y, float half)
{
    // Position across the cylinder, -1 to 1. Callers pass pixels slightly past the edge, and
    // without the clamp the square root below would get a negative number.
    float u = clampf((x - 400.f) / half, -1.f, 1.f);
    float nz = std::sqrt(1.f - u * u);
    float diffuse = clampf(0.35f * u + 0.75f * nz, 0.f, 1.f);
    float specular = std::pow(clampf(1.f - std::fabs(u - 0.42f) * 3.f, 0.f, 1.f), 3.f);
    float rim = std::pow(clampf(-u, 0.f, 1.f), 6.f);
    float fibre = 0.9f + 0.2f * value_noise(x * 0.9f, y / 40.f, 5);
    Rgb c = scale(hex(0x1c1226), (0.35f + 0.9f * diffuse) * fibre);
    c = add(c, scale(hex(0xa090c0), specular * 0.55f));
    c = add(c, scale(hex(0x6a2a70), rim * 0.8f));
    // Faint pinstripes keep the long climb readable while it scrolls.
    float stripe = std::fabs(std::fmod(u * 6.f + 6.f, 1.f) - 0.5f);
    // Stripes lie where u * 6 is whole, seven across the hat, and fade with nz towards the sides.
    // Adding 6 before the fmod keeps its argument from going negative on the left half.
    c = scale(c, 1.f - 0.12f * smooth(0.44f, 0.5f, stripe) * nz);
    return c;
}

void draw_hat(Image& img)
{
    // Cylinder.
    for (int y = (int)TOP; y < (int)BRIM; ++y) {
        float half = hat_half((float)y);
        for (int x = (int)(400.f - half) - 2; x <= (int)(400.f + half) + 2; ++x) {
            float a = cover(std::fabs(x + 0.5f - 400.f) - half);
            if (a > 0.f)
                blend(img, x, y, hat_silk(x + 0.5f, (float)y, half), a);
        }
    }
    // Crown top, seen slightly from below: a thin dark ellipse edge.
    float th = hat_half(TOP);
    paint(
        img, 0, (int)TOP - 30, W, (int)TOP + 30,
        [=](V2 p) {
            return sd_ellipse(p, {400.f, TOP}, th, 16.f);
        },
        [=](V2 p) { return hat_silk(p.x, p.y, th); });
    // The opening, 3 pixels smaller than the ellipse under it and cut off at TOP, so a rim of silk
    // stays visible round it.
    paint(
        img, 0, (int)TOP - 30, W, (int)TOP,
        [=](V2 p) {
            return sd_ellipse(p, {400.f, TOP}, th - 3.f, 13.f);
        },
        [](V2 p) { return mix(hex(0x2a1c3a), hex(0x120a1a), smooth(-16.f, 0.f, p.y - TOP)); });
    // Satin band with a gilt buckle.
    for (int y = 2640; y < 2790; ++y) {
        // Slightly wider than the silk, so that the band covers its soft edges.
        float half = hat_half((float)y) + 1.5f;
        for (int x = (int)(400.f - half) - 1; x <= (int)(400.f + half) + 1; ++x) {
            float u = clampf((x + 0.5f - 400.f) / half, -1.f, 1.f);
            float l = 0.4f + 0.8f * std::sqrt(1.f - u * u) + 0.3f * u;
            float sheen = std::pow(clampf(1.f - std::fabs(u - 0.35f) * 4.f, 0.f, 1.f), 2.f);
            Rgb c = add(scale(hex(0x701424), l), scale(hex(0xff8070), sheen * 0.4f));
            blend(img, x, y, c, cover(std::fabs(x + 0.5f - 400.f) - half));
        }
    }
    // A frame: the outer box with the inner one cut out, since the maximum with a negated distance
    // subtracts that shape. The sides are 20 pixels thick.
    auto buckle = [](V2 p) {
        float outer = sd_box(p, {400.f, 2715.f}, 48.f, 56.f) - 4.f;
        return std::fmax(outer, -(sd_box(p, {400.f, 2715.f}, 30.f, 38.f) - 2.f));
    };
    paint(img, 340, 2650, 460, 2780, buckle, [&](V2 p) { return scale(hex(0xd0a040), bevel_light(buckle, p, 5.f)); });
    // Brim, curling up at both ends.
    auto brim = [](V2 p) {
        float b = sd_ellipse(p, {400.f, BRIM}, 330.f, 46.f);
        float lift =
            std::fmin(sd_ellipse(p, {100.f, BRIM - 22.f}, 50.f, 30.f), sd_ellipse(p, {700.f, BRIM - 22.f}, 50.f, 30.f));
        return std::fmin(b, lift + 6.f);
    };
    paint(img, 40, (int)BRIM - 80, 760, (int)BRIM + 60, brim, [&](V2 p) {
        float l = bevel_light(brim, p, 14.f);
        float under = smooth(BRIM - 10.f, BRIM + 40.f, p.y);
        return add(scale(hex(0x20142c), l * (1.f - 0.6f * under)), scale(hex(0x7a3050), 0.25f * under));
    });
}

// The wearer, in the brim's shadow: only the glowing eyes and grin show.
void draw_wearer(Image& img)
{
    auto head = [](V2 p) {
        float face = sd_ellipse(p, {400.f, 3000.f}, 150.f, 170.f);
        // The lower corners lie below the picture's last row, so the cloak runs off the bottom
        // without showing an edge.
        float cloak = sd_polygon(p, {{120.f, 3210.f}, {250.f, 3110.f}, {550.f, 3110.f}, {680.f, 3210.f}});
        return std::fmin(face, cloak - 10.f);
    };
    paint(img, 100, (int)BRIM + 20, 700, H, head,
        [](V2 p) { return mix(hex(0x0c0810), hex(0x2a1020), smooth(3100.f, 3200.f, p.y) * 0.5f); });
    // The halo burns through the shadow everywhere, the eye's own pixels too.
    const slit_eyes eyes = {58.f, 2950.f, 0.25f, 30.f, 9.f, 60, 2920, 2985, hex(0xff5010), 0.6f, 9.f, 40, 2930, 2972};
    glowing_eyes(
        img, eyes, [](int, int, float) { return true; },
        [](V2 p, float ex, int) { return mix(hex(0xfff080), hex(0xff7010), smooth(0.f, 24.f, std::fabs(p.x - ex))); });
    // A crescent: the part of the lower ellipse that the upper one leaves uncovered. On the axis
    // it runs from y 3070 to 3080, and it closes at the corners.
    auto grin = [](V2 p) {
        float upper = sd_ellipse(p, {400.f, 3000.f}, 110.f, 70.f);
        float lower = sd_ellipse(p, {400.f, 3020.f}, 100.f, 60.f);
        return std::fmax(-upper, lower);
    };
    // The glow goes on before the grin is painted over it. It is 0.4 at the lips and falls to
    // about 0.15 eight pixels out.
    for (int y = 3000; y < 3110; ++y)
        for (int x = 270; x < 530; ++x) {
            float d = grin({x + 0.5f, y + 0.5f});
            Rgb& c = img.at(x, y);
            c = add(c, scale(hex(0xff3010), 0.4f * std::exp(-std::fmax(d, 0.f) / 8.f)));
        }
    paint(img, 270, 3000, 530, 3110, grin, [](V2 p) {
        // Distance from the middle of a 14 pixel tooth; from 4 to 7 the colour darkens into the
        // gap. The added 200 keeps the fmod argument positive across the box.
        float tooth = std::fabs(std::fmod(p.x - 400.f + 200.f, 14.f) - 7.f);
        return mix(hex(0xffe8a0), hex(0xc04010), smooth(4.f, 7.f, tooth));
    });
}

void draw_skyline(Image& img)
{
    Rng rng(5);
    for (float x = -10.f; x < W; x += rng.range(28.f, 60.f)) {
        // Leaves room for the wearer. A skipped position still uses up the random step in the loop
        // header, but none of the tower's own draws.
        if (x > 170.f && x < 600.f)
            continue;
        float w = rng.range(24.f, 46.f), top = rng.range(3060.f, 3140.f);
        float spire = rng.range(20.f, 70.f);
        std::vector<V2> tower = {{x, H + 1.f}, {x, top}, {x + w * 0.5f, top - spire}, {x + w, top}, {x + w, H + 1.f}};
        paint(
            img, (int)x - 2, (int)(top - spire) - 2, (int)(x + w) + 2, H, [&](V2 p) { return sd_polygon(p, tower); },
            [&](V2 p) {
                // The hash picks lit cells of 6 by 9 pixels, and the remainders light only 3 by 5
                // of each. The last test keeps windows out of the spire.
                bool window = hash2((int)(p.x / 6.f), (int)(p.y / 9.f), 8) > 0.86f && std::fmod(p.y, 9.f) < 5.f
                    && std::fmod(p.x, 6.f) < 3.f && p.y > top + 8.f;
                return window ? hex(0xffb040) : hex(0x100814);
            });
    }
}

} // namespace

Image draw_pitkahatti()
{
    Image img = make_image(W, H, {0, 0, 0});
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            img.at(x, y) = sky(x + 0.5f, y + 0.5f);
    draw_stars(img);
    draw_moon(img);
    draw_bats(img);
    draw_skyline(img);
    // The wearer has to come before the hat, whose brim then hides the top of the face.
    draw_wearer(img);
    draw_hat(img);
    return img;
}

static const drawn_by registered(pitkahatti_path, draw_pitkahatti);
