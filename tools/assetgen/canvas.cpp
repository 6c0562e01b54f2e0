// Drawing kit: shapes as signed distances, blending, noise, random numbers.
#include "canvas.h"

#include <algorithm>

Image make_image(int w, int h, Rgb fill)
{
    Image img;
    img.w = w;
    img.h = h;
    img.px.assign((size_t)w * h, fill);
    return img;
}

// Pixels outside the image are dropped, so shapes may hang over an edge. The weight a is not
// clamped here and should lie in 0..1.
void blend(Image& img, int x, int y, Rgb c, float a)
{
    if (x < 0 || y < 0 || x >= img.w || y >= img.h)
        return;
    Rgb& d = img.at(x, y);
    d = mix(d, c, a);
    if (!img.alpha.empty()) {
        float& m = img.alpha[(size_t)y * img.w + x];
        // Coverage builds up without passing 1: two layers at 0.5 give 0.5, then 0.75.
        m += (1.f - m) * a;
    }
}

// Needs img.alpha to hold one entry per pixel; make_image leaves it empty, so the caller must size
// it before painting.
void key_white(Image& img)
{
    for (size_t i = 0; i < img.px.size(); ++i) {
        Rgb& c = img.px[i];
        if (img.alpha[i] < 0.5f) {
            c = {1.f, 1.f, 1.f};
        } else {
            c.r = clampf(c.r, 0.f, 0.95f);
            c.g = clampf(c.g, 0.f, 0.95f);
            c.b = clampf(c.b, 0.f, 0.95f);
        }
    }
}

static float len(V2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float sd_circle(V2 p, V2 c, float r) { return len({p.x - c.x, p.y - c.y}) - r; }

// Not exact, but close enough near the edge for one-pixel anti-aliasing.
float sd_ellipse(V2 p, V2 c, float rx, float ry)
{
    float dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
    float k = std::sqrt(dx * dx + dy * dy);
    // At the centre the gradient below is zero and the division would be 0/0; the nearest edge is
    // the shorter radius away.
    if (k < 1e-6f)
        return -std::min(rx, ry);
    float gx = dx / rx, gy = dy / ry;
    float g = std::sqrt(gx * gx + gy * gy);
    // The scaled distance divided by its gradient's length. For rx = ry = 10 and a point 15 from
    // the centre, k = 1.5 and g = 0.15, giving 5, which is exact for a circle.
    return (k - 1.f) * k / g;
}

float sd_box(V2 p, V2 c, float hx, float hy)
{
    float dx = std::fabs(p.x - c.x) - hx, dy = std::fabs(p.y - c.y) - hy;
    float ox = std::max(dx, 0.f), oy = std::max(dy, 0.f);
    // The first term counts outside the box, the second inside, where it is the negative distance
    // to the nearest side.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.f);
}

float sd_segment(V2 p, V2 a, V2 b, float r)
{
    V2 pa{p.x - a.x, p.y - a.y}, ba{b.x - a.x, b.y - a.y};
    float bb = ba.x * ba.x + ba.y * ba.y;
    // When a and b coincide, h stays 0 and the shape is a circle of radius r.
    float h = bb > 0.f ? clampf((pa.x * ba.x + pa.y * ba.y) / bb, 0.f, 1.f) : 0.f;
    return len({pa.x - ba.x * h, pa.y - ba.y * h}) - r;
}

float sd_polygon(V2 p, const std::vector<V2>& v)
{
    size_t n = v.size();
    float d = 1e30f;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        V2 e{v[j].x - v[i].x, v[j].y - v[i].y}, w{p.x - v[i].x, p.y - v[i].y};
        float ee = e.x * e.x + e.y * e.y;
        float h = ee > 0.f ? clampf((w.x * e.x + w.y * e.y) / ee, 0.f, 1.f) : 0.f;
        V2 b{w.x - e.x * h, w.y - e.y * h};
        d = std::min(d, b.x * b.x + b.y * b.y);
        // The y test is half-open, so a vertex shared by two edges is not counted twice; each
        // crossing flips inside, whichever way the polygon winds.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            inside = !inside;
    }
    return inside ? -std::sqrt(d) : std::sqrt(d);
}

float hash2(int x, int y, uint32_t seed)
{
    // Unsigned arithmetic wraps, so negative coordinates hash predictably.
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, which keeps the result below 1.
    return (h & 0xffffff) * (1.f / 16777216.f);
}

float value_noise(float x, float y, uint32_t seed)
{
    // Floor, not truncation: x = -0.3 gives cell -1 and fraction 0.7.
    int xi = (int)std::floor(x), yi = (int)std::floor(y);
    float fx = x - xi, fy = y - yi;
    fx = fx * fx * (3.f - 2.f * fx);
    fy = fy * fy * (3.f - 2.f * fy);
    float a = hash2(xi, yi, seed), b = hash2(xi + 1, yi, seed);
    float c = hash2(xi, yi + 1, seed), d = hash2(xi + 1, yi + 1, seed);
    return mixf(mixf(a, b, fx), mixf(c, d, fx), fy);
}

float fbm(float x, float y, int octaves, uint32_t seed)
{
    float sum = 0.f, amp = 0.5f, norm = 0.f;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * value_noise(x, y, seed + i * 101u);
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    // Dividing by the summed weights, 0.875 for three octaves, keeps the range of value_noise;
    // octaves must be at least 1.
    return sum / norm;
}

uint32_t Rng::next()
{
    // PCG-XSH-RR
    uint64_t old = state;
    state = old * 6364136223846793005ull + 1442695040888963407ull;
    uint32_t xs = (uint32_t)(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = (uint32_t)(old >> 59u);
    // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
    return (xs >> rot) | (xs << ((32 - rot) & 31));
}

void tame_for_glow(Image& img, int rows)
{
    auto knee = [](float v, float w) {
        // Soft knee from 0.38 up to a ceiling of 0.5, weighted by w.
        float t = v <= 0.38f ? v : 0.38f + 0.12f * (1.f - std::exp(-(v - 0.38f) / 0.12f));
        return mixf(v, t, w);
    };
    for (int y = 0; y < img.h && y < rows + 24; ++y) {
        // Full strength above row `rows`, then fading out over 24 rows to hide the seam.
        float w = 1.f - smooth((float)rows, (float)rows + 24.f, (float)y);
        for (int x = 0; x < img.w; ++x) {
            Rgb& c = img.at(x, y);
            c.r = knee(c.r, w);
            c.g = knee(c.g, w);
        }
    }
}
