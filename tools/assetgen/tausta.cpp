// data/tausta.png: the nave of a dark gothic temple: a rose window above the
// altar, pillars and pointed arches receding to it, braziers burning on a
// tiled floor. Black is the demo's hole colour here, so no pixel is black.
#include <cmath>
#include <vector>

#include "data_files.h"
#include "generators.h"
#include "pictures.h"

namespace {

// Paints the picture from back to front, so the order of the passes decides what covers what. Wall
// and floor fill each pixel first; window, light beam, pillars, vault, altar and fires then go
// over them, mostly as a distance function paired with a colour function. Firelight and vignette
// change the finished scene, and the lower bound on each channel comes last. A static object ties
// the drawing function to its output path.
const int W = 800, H = 600;
const V2 ROSE{400.f, 190.f};

Rgb stone(V2 p, float light)
{
    float n = fbm(p.x / 30.f, p.y / 30.f, 4, 41);
    // Joints are 1.5 wide, between courses 22 high and bricks 40 long. Every other course is
    // shifted by half a brick: at y = 30 the joints start at x = 20, 60 and so on.
    float brick =
        (std::fmod(p.y, 22.f) < 1.5f || std::fmod(p.x + (std::fmod(p.y, 44.f) < 22.f ? 0.f : 20.f), 40.f) < 1.5f) ? 0.7f
                                                                                                                  : 1.f;
    return scale(hex(0x2a2036), (0.6f + 0.6f * n) * brick * light);
}

Rgb rose_window(V2 p)
{
    V2 q{p.x - ROSE.x, p.y - ROSE.y};
    float r = std::hypot(q.x, q.y), a = std::atan2(q.y, q.x);
    // atan2 gives -6 to 6 twelfths of a turn, and adding 12.5 makes that 6.5 to 18.5. The value
    // stays positive, so fmod and % need no care for negative angles.
    float sector = std::fmod(a / (2.f * 3.14159265f) * 12.f + 12.5f, 1.f);
    int id = (int)std::floor(a / (2.f * 3.14159265f) * 12.f + 12.5f) % 12;
    static const Rgb pal[4] = {hex(0x2038b0), hex(0x5018a0), hex(0x901838), hex(0x1870a0)};
    // Twelve sectors are a multiple of the four colours, so neighbours differ even where the count
    // wraps from 11 to 0. Beyond radius 60 the palette moves on by one, so inner and outer panes
    // differ too.
    Rgb glass = pal[(id + (r > 60.f ? 1 : 0)) % 4];
    if (r < 28.f)
        glass = hex(0xa03050);
    glass = scale(glass, 0.8f + 0.5f * fbm(p.x / 9.f, p.y / 9.f, 2, 7));
    // Tracery: spokes, rings and the outer moulding.
    float spoke = std::fabs(sector - 0.5f) * 2.f * 3.14159265f / 12.f * r;
    float ring = std::fmin(std::fabs(r - 28.f), std::fabs(r - 62.f));
    float t = std::fmin(spoke, ring);
    return mix(hex(0x1a1424), glass, smooth(1.5f, 3.f, t));
}

// Pointed arch opening between two pillars, apex at `top`.
float sd_arch(V2 p, float cx, float half, float spring, float top)
{
    // Each side of the arch is a circle that passes through one foot and the apex, and the opening
    // is where the two overlap. With a half width of 30 and a rise of 40, off is 11.67 and r is
    // 41.67, and sqrt(r * r - off * off) gives back the rise of 40.
    float off = ((spring - top) * (spring - top) - half * half) / (2.f * half);
    float r = half + off;
    float arch = std::fmax(sd_circle(p, {cx + off, spring}, r), sd_circle(p, {cx - off, spring}, r));
    // The circles count only above the spring line; below it a straight-sided box carries the
    // opening on.
    return std::fmin(std::fmax(arch, p.y - spring), sd_box(p, {cx, spring + 300.f}, half, 300.f));
}

void draw_fire(Image& img, float fx, float fy)
{
    for (int y = (int)fy - 80; y < (int)fy + 10; ++y)
        for (int x = (int)fx - 40; x < (int)fx + 40; ++x) {
            V2 p{x + 0.5f, y + 0.5f};
            // h is 0 at the bowl and 1 at the tip, 70 pixels higher. The sway grows with h, so the
            // foot of the flame stays in place while the tip moves.
            float h = (fy - p.y) / 70.f;
            float wob = (fbm(p.x / 9.f, p.y / 7.f, 3, 61) - 0.5f) * 22.f * h;
            // The width shrinks to 0 at h = 1 and goes negative above it, which leaves those
            // pixels transparent. The fmax keeps sqrt from a negative argument below the foot.
            float width = 22.f * (1.f - h) * std::sqrt(std::fmax(h + 0.1f, 0.f));
            float d = std::fabs(p.x - fx + wob) - width;
            float a = clampf(-d / 8.f, 0.f, 1.f) * (h > -0.1f ? 1.f : 0.f);
            if (a <= 0.f)
                continue;
            Rgb c = mix(hex(0xfff0a0), hex(0xe04010), smooth(0.f, 0.8f, h + (1.f - a) * 0.5f));
            blend(img, x, y, c, a);
        }
    // Bowl on a short tripod.
    paint(
        img, (int)fx - 40, (int)fy - 6, (int)fx + 40, (int)fy + 70,
        [=](V2 p) {
            // The second term cuts the ellipse at fy and keeps its lower half. Painted after the
            // flame, the bowl hides the flame's foot.
            float bowl = std::fmax(sd_ellipse(p, {fx, fy}, 34.f, 18.f), fy - p.y);
            float leg = sd_segment(p, {fx, fy + 10.f}, {fx, fy + 62.f}, 4.f);
            return std::fmin(bowl, leg);
        },
        [=](V2 p) { return mix(hex(0x8a5a30), hex(0x2a1a16), smooth(fy, fy + 50.f, p.y)); });
}

} // namespace

Image draw_tausta()
{
    Image img = make_image(W, H, {0, 0, 0});
    const float horizon = 420.f;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            V2 p{x + 0.5f, y + 0.5f};
            Rgb c;
            if (p.y < horizon) {
                // Back wall, darker into the vault.
                c = stone(p, 0.45f + 0.55f * smooth(0.f, 420.f, p.y));
            } else {
                // Tiled floor in perspective, warmed by the braziers.
                float z = 200.f / (p.y - horizon + 8.f);
                float u = (p.x - 400.f) * z / 40.f, v = z * 6.f;
                // Near the horizon u reaches about -235, so the sum can be negative. floor keeps
                // the tiles even across 0, and & 1 still alternates there, where % 2 would give
                // -1.
                bool dark = ((int)std::floor(u + 100.f) + (int)std::floor(v)) & 1;
                c = dark ? hex(0x22162a) : hex(0x3a2a40);
                c = scale(c, 0.5f + 0.6f * smooth(horizon, 600.f, p.y));
            }
            img.at(x, y) = c;
        }
    // Rose window with its light falling to the altar.
    paint(
        img, 280, 70, 520, 310, [](V2 p) { return sd_circle(p, ROSE, 100.f); }, rose_window);
    // A band 5 to each side of radius 104, so it covers the edge of the glass disc at 100.
    auto moulding = [](V2 p) { return std::fabs(sd_circle(p, ROSE, 104.f)) - 5.f; };
    paint(img, 280, 70, 520, 310, moulding, [&](V2 p) { return scale(hex(0x4a3c58), bevel_light(moulding, p, 4.f)); });
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The beam leans right and widens on its way down: at y = 470 its centre is at x = 470
            // and its spread is 166. It is added before the pillars, which therefore stand in
            // front of it.
            float dx = x - 400.f - (y - 190.f) * 0.25f, spread = 40.f + (y - 190.f) * 0.45f;
            if (y < 190)
                continue;
            float beam = std::exp(-dx * dx / (spread * spread)) * 0.16f * (1.f - smooth(300.f, 600.f, (float)y) * 0.6f);
            img.at(x, y) = add(img.at(x, y), scale(hex(0x5060c0), beam));
        }
    // Pillars and arches, nearest first outward; each pair frames the nave.
    struct Bay {
        // x is the distance of the pillar's axis from the picture's side edge, so one entry serves
        // both sides: 40 puts pillars at 40 and 760.
        float x, w, top;
    };
    const Bay bays[] = {{40.f, 70.f, 20.f}, {150.f, 44.f, 80.f}, {225.f, 28.f, 130.f}, {272.f, 18.f, 170.f}};
    // The table starts with the nearest pair, so counting down paints the farthest first and lets
    // nearer pillars overlap it. Their feet move down from 440 to 560 as they come closer.
    for (int k = 3; k >= 0; --k) {
        const Bay& b = bays[k];
        float base = horizon + (3 - k) * 40.f + 20.f;
        for (int s = -1; s <= 1; s += 2) {
            float cx = 400.f + s * (400.f - b.x);
            auto pillar = [=](V2 p) {
                return std::fmax(sd_box(p, {cx, (b.top + base) * 0.5f}, b.w * 0.5f, (base - b.top) * 0.5f), -p.y);
            };
            paint(img, (int)(cx - b.w), 0, (int)(cx + b.w), (int)base + 2, pillar, [=](V2 p) {
                float u = (p.x - cx) / (b.w * 0.5f);
                // The root shades the pillar as a cylinder, and the s term brightens the side
                // facing the nave: a left pillar gets 0.8 at its inner edge and 0.2 at its outer
                // one. The clamp covers edge pixels where u passes 1.
                float l = 0.5f + 0.6f * std::sqrt(clampf(1.f - u * u, 0.f, 1.f)) - 0.3f * u * s;
                float flute = 0.85f + 0.15f * std::cos(u * 9.f);
                return scale(stone(p, 1.f), l * flute * (0.5f + 0.8f * (1.f - k / 4.f)));
            });
        }
    }
    // Dark vault above the arcade: a pointed arch cut out of the ceiling.
    for (int y = 0; y < (int)horizon; ++y)
        for (int x = 0; x < W; ++x) {
            float d = sd_arch({x + 0.5f, y + 0.5f}, 400.f, 330.f, 330.f, 10.f);
            // Positive d lies outside the arch. The darkening fades in over 6 pixels, and the ribs
            // follow the arch's outline at every 26 units of distance.
            if (d > 0.f) {
                Rgb& c = img.at(x, y);
                c = mix(c, scale(c, 0.35f), clampf(d / 6.f, 0.f, 1.f));
                float rib = std::fabs(std::fmod(d, 26.f) - 13.f);
                c = add(c, scale(hex(0x302840), 0.4f * (1.f - smooth(1.f, 3.f, rib)) * clampf(d / 10.f, 0.f, 1.f)));
            }
        }
    // Altar with steps, and its cloth.
    paint(
        img, 260, 380, 540, 560,
        [](V2 p) {
            return sd_box(p, {400.f, 470.f}, 120.f, 12.f);
        },
        [](V2 p) { return stone(p, 1.3f); });
    paint(
        img, 260, 380, 540, 560,
        [](V2 p) {
            return sd_box(p, {400.f, 430.f}, 95.f, 30.f);
        },
        [](V2 p) { return stone(p, 1.1f); });
    paint(
        img, 260, 380, 540, 560,
        [](V2 p) {
            return sd_box(p, {400.f, 420.f}, 40.f, 22.f);
        },
        [](V2 p) { return scale(hex(0x8a1428), 0.8f + 0.3f * std::cos((p.x - 400.f) / 4.f)); });
    draw_fire(img, 210.f, 470.f);
    draw_fire(img, 590.f, 470.f);
    // Warm light of the fires on everything near them.
    for (int y = 300; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float g =
                std::exp(-std::hypot(x - 210.f, y - 440.f) / 90.f) + std::exp(-std::hypot(x - 590.f, y - 440.f) / 90.f);
            img.at(x, y) = add(img.at(x, y), scale(hex(0x903010), 0.35f * g));
        }
    // Vignette, then keep the glow blobs' band safe and every pixel off black.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Vertical distance counts 1.3 times, so the corners lie about 559 from the centre and
            // keep roughly 0.45 of their light.
            float v = 1.f - 0.55f * smooth(250.f, 560.f, std::hypot(x - 400.f, (y - 300.f) * 1.3f));
            Rgb& c = img.at(x, y);
            c = scale(c, v);
        }
    tame_for_glow(img, 304);
    // This has to stay the last step, since the passes before it can darken a pixel again. Blue
    // gets the higher minimum, so the deepest shadows lean towards blue.
    for (Rgb& c : img.px) {
        c.r = std::fmax(c.r, 0.02f);
        c.g = std::fmax(c.g, 0.02f);
        c.b = std::fmax(c.b, 0.035f);
    }
    return img;
}

static const drawn_by registered(tausta_path, draw_tausta);
