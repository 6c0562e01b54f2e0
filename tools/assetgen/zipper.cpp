// data/zipper.png: an open brass zipper on black tape. Its teeth close along
// column CROSS_W (the screen's centre line) below the slider and part in a V
// above it; pure white everywhere else lets the long hat show through.
#include <cmath>

#include "data_files.h"
#include "generators.h"
#include "pictures.h"

namespace {

const float CX = (float)CROSS_W;
const float SLIDER_Y = 330.f;

// Horizontal distance of each teeth row from the centre line at row y.
float half_gap(float y)
{
    if (y >= SLIDER_Y)
        return 0.f;
    float t = (SLIDER_Y - y) / SLIDER_Y;
    return 170.f * std::pow(t, 1.4f);
}

void draw_tape(Image& img, int side)
{
    paint(
        img, 0, 0, img.w, img.h,
        [&](V2 p) {
            float edge = CX + side * (half_gap(p.y) + 7.f);
            float d = side * (p.x - edge); // >0 outward from the teeth
            return std::fmax(-d, d - 24.f);
        },
        [&](V2 p) {
            float weave = 0.8f + 0.25f * hash2((int)p.x / 2, (int)p.y / 2, 40 + side);
            float stitch = std::fmod(p.y, 8.f) < 4.f ? 1.f : 0.6f;
            float edge = CX + side * (half_gap(p.y) + 7.f);
            float across = std::fabs(p.x - edge - side * 18.f);
            Rgb c = scale(hex(0x241830), weave);
            if (across < 1.f)
                c = mix(c, scale(hex(0x8a2030), stitch), 1.f - across);
            return c;
        });
}

void draw_teeth(Image& img, int side)
{
    // Left teeth sit on even half-periods, right ones in between, so that
    // the two rows interlock where the zipper is closed.
    const float period = 10.f;
    float phase = side < 0 ? 0.f : period * 0.5f;
    for (float ty = phase + 2.f; ty < img.h + 6; ty += period) {
        float g = half_gap(ty);
        float tx = CX + side * (g + 2.f);
        float slope = (half_gap(ty - 1.f) - half_gap(ty + 1.f)) * 0.5f;
        auto shape = [=](V2 p) {
            // Tooth tilted with the row as it opens.
            V2 q{p.x - tx, p.y - ty + side * slope * (p.x - tx)};
            return sd_box(q, {0.f, 0.f}, 6.f, 2.2f) - 1.2f;
        };
        paint(img, (int)tx - 12, (int)ty - 10, (int)tx + 12, (int)ty + 10, shape,
            [=](V2 p) { return scale(hex(0xc89a48), bevel_light(shape, p, 2.5f)); });
    }
}

float sd_slider(V2 p)
{
    std::vector<V2> body = {{CX - 34.f, SLIDER_Y - 44.f}, {CX + 34.f, SLIDER_Y - 44.f}, {CX + 18.f, SLIDER_Y + 24.f},
        {CX - 18.f, SLIDER_Y + 24.f}};
    return sd_polygon(p, body) - 3.f;
}

float sd_pull(V2 p)
{
    float tab = sd_box(p, {CX, SLIDER_Y + 66.f}, 11.f, 40.f) - 4.f;
    float hole = sd_box(p, {CX, SLIDER_Y + 84.f}, 4.f, 12.f) - 2.f;
    float link = std::fabs(sd_circle(p, {CX, SLIDER_Y + 22.f}, 8.f)) - 2.5f;
    return std::fmin(std::fmax(tab, -hole), link);
}

} // namespace

Image draw_zipper()
{
    Image img = make_image(2 * CROSS_W + 1, 600, {0, 0, 0});
    img.alpha.assign(img.px.size(), 0.f);
    draw_tape(img, -1);
    draw_tape(img, 1);
    draw_teeth(img, -1);
    draw_teeth(img, 1);
    auto metal = [](float (*sd)(V2), float tone) {
        return [=](V2 p) {
            float l = bevel_light(sd, p, 5.f);
            Rgb c = scale(hex(0xb88a40), l * tone);
            return add(c, scale(hex(0xfff0d0), std::pow(clampf(l - 1.f, 0.f, 1.f), 2.f) * 2.f));
        };
    };
    paint(img, (int)CX - 60, (int)SLIDER_Y - 60, (int)CX + 60, (int)SLIDER_Y + 40, sd_slider, metal(sd_slider, 1.f));
    paint(img, (int)CX - 30, (int)SLIDER_Y + 8, (int)CX + 30, (int)SLIDER_Y + 120, sd_pull, metal(sd_pull, 0.95f));
    key_white(img);
    return img;
}

static const drawn_by registered(zipper_path, draw_zipper);
