// font.png: 26 lowercase glyphs of a stroked gothic-gold font, one slot
// every 27 rows, each glyph at column 0, inside 14 columns and 15 rows.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "data_files.h"
#include "generators.h"
#include "pictures.h"

namespace {

// Strokes in glyph units (pixels): "L x y x y ..." is a polyline,
// "A cx cy rx ry from to" an elliptic arc in degrees (0 right, 90 down),
// "D cx cy r" a dot.
const char* const GLYPHS[26] = {
    "A 6 7.85 3.7 3.3 0 360;L 9.7 4.6 9.7 11.2",
    "L 2.3 0.9 2.3 11.2;A 6 7.85 3.7 3.3 0 360",
    "A 6.2 7.85 3.7 3.3 40 320",
    "A 6 7.85 3.7 3.3 0 360;L 9.7 0.9 9.7 11.2",
    "L 2.4 7.9 9.7 7.9;A 6 7.85 3.7 3.3 0 -315",
    "A 8 3.4 2.4 2.4 -20 -180;L 5.6 3.4 5.6 11.2;L 3 5 9 5",
    "A 6 7.5 3.7 3 0 360;L 9.7 4.6 9.7 11.8;A 6 11.8 3.7 2 0 150",
    "L 2.3 0.9 2.3 11.2;A 6 7.6 3.7 3 180 360;L 9.7 7.6 9.7 11.2",
    "L 6 4.8 6 11.2;D 6 2.2 1.15",
    "L 7.6 4.8 7.6 12;A 5.2 12 2.4 1.9 0 150;D 7.6 2.2 1.15",
    "L 2.3 0.9 2.3 11.2;L 9.6 4.6 2.6 8.7;L 4.9 7.3 9.9 11.2",
    "L 6 0.9 6 9.4;A 8 9.4 2 1.8 180 90",
    "L 1.4 4.6 1.4 11.2;A 4.05 7.2 2.65 2.6 180 360;L 6.7 7.2 6.7 11.2;A 9.35 7.2 2.65 2.6 180 360;L 12 7.2 12 11.2",
    "L 2.3 4.6 2.3 11.2;A 6 7.6 3.7 3 180 360;L 9.7 7.6 9.7 11.2",
    "A 6 7.85 3.8 3.3 0 360",
    "L 2.3 4.6 2.3 13.9;A 6 7.85 3.7 3.3 0 360",
    "A 6 7.85 3.7 3.3 0 360;L 9.7 4.6 9.7 13.9",
    "L 2.9 4.6 2.9 11.2;A 7 8 4.1 3.3 180 290",
    "A 6 6.3 3.3 1.75 -25 -270;A 6 9.45 3.5 1.75 -90 155",
    "L 5.5 1.9 5.5 9.5;A 7.7 9.5 2.2 1.7 180 20;L 2.6 5 9.2 5",
    "L 2.3 4.6 2.3 8;A 6 8 3.7 3.2 180 0;L 9.7 4.6 9.7 11.2",
    "L 1.8 4.6 6 11.2 10.2 4.6",
    "L 1 4.6 3.7 11.2 6.5 6.3 9.3 11.2 12 4.6",
    "L 2.2 4.6 9.8 11.2;L 9.8 4.6 2.2 11.2",
    "L 2 4.6 6.2 11;L 10.2 4.6 4.3 13.9",
    "L 2.4 4.6 9.7 4.6 2.4 11.2 9.9 11.2",
};

using Poly = std::vector<V2>;

std::vector<Poly> parse_glyph(const std::string& src)
{
    std::vector<Poly> out;
    std::stringstream all(src);
    std::string part;
    while (std::getline(all, part, ';')) {
        std::stringstream s(part);
        char kind;
        s >> kind;
        Poly p;
        if (kind == 'L') {
            float x, y;
            while (s >> x >> y)
                p.push_back({x, y});
        } else if (kind == 'A') {
            float cx, cy, rx, ry, a0, a1;
            s >> cx >> cy >> rx >> ry >> a0 >> a1;
            int n = 2 + (int)(std::fabs(a1 - a0) / 10.f);
            for (int i = 0; i <= n; ++i) {
                float a = (a0 + (a1 - a0) * i / n) * 3.14159265f / 180.f;
                p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
            }
        } else if (kind == 'D') {
            float cx, cy, r;
            s >> cx >> cy >> r;
            // A dot is a zero-length stroke, thickened below.
            p.push_back({cx, cy});
            p.push_back({cx, cy});
        }
        out.push_back(p);
    }
    return out;
}

float glyph_distance(const std::vector<Poly>& strokes, V2 p)
{
    const float r = 0.85f;
    float d = 1e9f;
    for (const Poly& s : strokes)
        for (size_t i = 0; i + 1 < s.size(); ++i)
            d = std::fmin(d, sd_segment(p, s[i], s[i + 1], r));
    return d;
}

} // namespace

Image draw_font_strip()
{
    Image img = make_image(60, 26 * 27, {0, 0, 0});
    const Rgb top = hex(0xfff0b0), mid = hex(0xf0a830), low = hex(0xa02810);
    for (int g = 0; g < 26; ++g) {
        std::vector<Poly> strokes = parse_glyph(GLYPHS[g]);
        int y0 = g * 27;
        // Only rows 0..14 of a slot ever reach a word, so draw nothing below.
        paint(
            img, 0, y0, 16, y0 + 15,
            [&](V2 p) {
                return glyph_distance(strokes, {p.x, p.y - y0});
            },
            [&](V2 p) {
                float t = (p.y - y0) / 14.f;
                return t < 0.5f ? mix(top, mid, t * 2.f) : mix(mid, low, t * 2.f - 1.f);
            });
    }
    return img;
}

static const drawn_by registered(font_path, draw_font_strip);
