// data/koe.png, the trial scene's picture: a snowy town at night, roofs
// under a moon, a few windows lit.
#include "data_files.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/generators.h"

namespace {

Image draw_koe()
{
    const int W = 200, H = 150;
    Image img = make_image(W, H, hex(0x0a1030));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            img.at(x, y) = mix(hex(0x0a1030), hex(0x2a3a6a), (float)y / H);
    paint(
        img, 140, 10, 180, 50,
        [](V2 p) {
            return sd_circle(p, {160.f, 30.f}, 14.f);
        },
        [](V2) { return hex(0xf0ecd0); });
    // Houses along the bottom, each with a white roof and a lit window.
    for (int i = 0; i < 5; ++i) {
        float left = 8.f + i * 38.f, top = 92.f + (i % 2) * 10.f;
        paint(
            img, (int)left, (int)top, (int)left + 32, H,
            [=](V2 p) {
                return sd_box(p, {left + 16.f, 125.f}, 15.f, 125.f - top);
            },
            [](V2) { return hex(0x3a2a2a); });
        paint(
            img, (int)left - 2, (int)top - 14, (int)left + 34, (int)top + 2,
            [=](V2 p) {
                return sd_polygon(p, {{left - 2.f, top}, {left + 16.f, top - 14.f}, {left + 34.f, top}});
            },
            [](V2) { return hex(0xe8eef8); });
        paint(
            img, (int)left + 10, (int)top + 10, (int)left + 22, (int)top + 22,
            [=](V2 p) {
                return sd_box(p, {left + 16.f, top + 16.f}, 5.f, 5.f);
            },
            [](V2) { return hex(0xf8c860); });
    }
    // Snow on the ground.
    paint(
        img, 0, 140, W, H, [](V2 p) { return 140.f - p.y; }, [](V2) { return hex(0xf0f4fa); });
    return img;
}

const drawn_by registered(koe_path, draw_koe);

} // namespace
