/*
 * Scales RGB pictures in software and measures the results. scaled() fits the picture into an area
 * of the output, asks axis_for() for a table of source pixels and weights for each direction, and
 * applies the tables in two passes, across and then down. Whatever lies outside the area stays
 * black. psnr() compares two pictures within such an area, and brightest_bar() looks at what
 * surrounds it.
 */
#include "tools/scaling/scaling.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>

const char* scaling_name(scaling s)
{
    switch (s) {
    case scaling::ideal:
        return "ideal";
    case scaling::nearest:
        return "nearest";
    case scaling::linear:
        return "linear";
    case scaling::sharp:
        return "sharp";
    }
    return "";
}

// Keeps the picture's shape and centres it. For 320 x 200 in 1920 x 1080, 1920 * 200 exceeds 1080
// * 320, so the height is kept, the width is 1080 * 320 / 200 = 1728 and x is 96.
frame_area picture_area(const picture& p, int w, int h)
{
    frame_area a = {0, 0, w, h};
    if ((long long)w * p.h > (long long)h * p.w)
        a.w = (int)((long long)h * p.w / p.h);
    else
        a.h = (int)((long long)w * p.h / p.w);
    a.x = (w - a.w) / 2, a.y = (h - a.h) / 2;
    return a;
}

// As picture_area(), but the computed side and both offsets are rounded down to even numbers; the
// other side stays as given. For 320 x 200 in 1366 x 768 the width is 1228 and x is 138 / 4 * 2 =
// 68, not 69.
frame_area even_area(int picture_w, int picture_h, int w, int h)
{
    frame_area a = {0, 0, w, h};
    if ((long long)w * picture_h > (long long)h * picture_w)
        a.w = (int)((long long)h * picture_w / picture_h / 2 * 2);
    else
        a.h = (int)((long long)w * picture_h / picture_w / 2 * 2);
    a.x = (w - a.w) / 4 * 2, a.y = (h - a.h) / 4 * 2;
    return a;
}

namespace {
// One axis of a scaling: for each pixel out, the source pixels it takes and
// their weights.
struct tap {
    int from;
    double weight;
};
using axis = std::vector<std::vector<tap>>;

// Counted in units of 1 / out of a source pixel, so that the weights are
// exact fractions: source pixel j spans [j * out, (j + 1) * out), pixel i
// out [i * in, (i + 1) * in).
axis box(int in, int out)
{
    axis a(out);
    for (long i = 0; i < out; i++) {
        // From 3 pixels to 2, pixel 0 spans [0, 3): it covers 2 units of source 0 and 1 of source
        // 1, so the weights are 2/3 and 1/3. Each pixel's weights add up to 1.
        long lo = i * in, hi = (i + 1) * in;
        for (long j = lo / out; j < in && j * out < hi; j++) {
            long covered = std::min(hi, (j + 1) * out) - std::max(lo, j * out);
            if (covered > 0)
                a[i].push_back({(int)j, (double)covered / in});
        }
    }
    return a;
}

// Takes the source pixel under each output pixel's centre: from 2 to 5 the sources are 0, 0, 1, 1,
// 1.
axis nearest(int in, int out)
{
    axis a(out);
    for (int i = 0; i < out; i++)
        a[i].push_back({(int)((i + 0.5) * in / out), 1.0});
    return a;
}

// Linear from `in` pixels that are each `block` wide to `out`: each pixel
// out samples the enlarged row at its centre, between the two pixels of it
// nearest, the edge pixel held beyond the edge.
axis linear(int in, int block, int out)
{
    axis a(out);
    int wide = in * block;
    for (int i = 0; i < out; i++) {
        // With 2 pixels in, blocks of 2 and 6 out, pixel 2 samples at 2.5 * 4 / 6 - 0.5 = 1.17,
        // between enlarged pixels 1 and 2. These belong to sources 0 and 1, which get about 0.83
        // and 0.17.
        double u = (i + 0.5) * wide / out - 0.5;
        u = std::fmax(0.0, std::fmin(u, wide - 1.0));
        int lo = (int)u;
        int hi = lo + 1 < wide ? lo + 1 : lo;
        double f = u - lo;
        // Both neighbours lie in the same source pixel, so there is nothing to blend.
        if (lo / block == hi / block)
            a[i].push_back({lo / block, 1.0});
        else
            a[i].push_back({lo / block, 1 - f}), a[i].push_back({hi / block, f});
    }
    return a;
}

axis axis_for(scaling s, int in, int out, int factor)
{
    switch (s) {
    case scaling::ideal:
        return box(in, out);
    case scaling::nearest:
        return nearest(in, out);
    case scaling::linear:
        return linear(in, 1, out);
    case scaling::sharp:
        // An exact multiple needs no blending; otherwise the row is enlarged `factor` times in
        // whole blocks and sampled linearly from there.
        return factor * in == out ? nearest(in, out) : linear(in, factor, out);
    }
    return {};
}
} // namespace

picture scaled(const picture& p, int w, int h, scaling s) { return scaled(p, w, h, picture_area(p, w, h), s); }

picture scaled(const picture& p, int w, int h, const frame_area& area, scaling s)
{
    // The factor follows the area's width, as the screen's scaling does.
    int factor = (area.w + p.w - 1) / p.w;
    axis across = axis_for(s, p.w, area.w, factor), down = axis_for(s, p.h, area.h, factor);
    // The pass across keeps the source's height and stays in doubles, so values are rounded just
    // once, after the pass down.
    std::vector<double> rows((size_t)area.w * p.h * 3);
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < area.w; x++)
            for (const tap& t : across[x])
                for (int c = 0; c < 3; c++)
                    rows[((size_t)y * area.w + x) * 3 + c] += t.weight * p.rgb[((size_t)y * p.w + t.from) * 3 + c];
    picture out;
    out.w = w, out.h = h;
    out.rgb.assign((size_t)w * h * 3, 0);
    for (int y = 0; y < area.h; y++)
        for (int x = 0; x < area.w; x++)
            for (int c = 0; c < 3; c++) {
                double v = 0;
                for (const tap& t : down[y])
                    v += t.weight * rows[((size_t)t.from * area.w + x) * 3 + c];
                long level = lround(v);
                // The area's offset is added here without a bounds check, so the area must lie
                // within w x h.
                out.rgb[((size_t)(area.y + y) * w + area.x + x) * 3 + c] = (unsigned char)(level < 0 ? 0
                        : level > 255                                                                ? 255
                                                                                                     : level);
            }
    return out;
}

// The area must lie within both pictures, though their widths may differ. Equal pixels give
// infinity, and an error of 1 in every channel gives about 48.1 dB.
double psnr(const picture& a, const picture& b, const frame_area& area)
{
    double se = 0;
    for (int y = area.y; y < area.y + area.h; y++)
        for (int x = area.x; x < area.x + area.w; x++)
            for (int c = 0; c < 3; c++) {
                double d = (double)a.rgb[((size_t)y * a.w + x) * 3 + c] - b.rgb[((size_t)y * b.w + x) * 3 + c];
                se += d * d;
            }
    double mse = se / ((double)area.w * area.h * 3);
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

// The highest channel value outside the area, or 0 when the area covers the whole picture.
int brightest_bar(const picture& p, const frame_area& area)
{
    int most = 0;
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++) {
            if (x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h)
                continue;
            for (int c = 0; c < 3; c++)
                most = std::max(most, (int)p.rgb[((size_t)y * p.w + x) * 3 + c]);
        }
    return most;
}

bool read_png(const std::string& path, picture& p, std::string& error)
{
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str())) {
        image.format = PNG_FORMAT_RGB;
        p.w = (int)image.width, p.h = (int)image.height;
        // The size is known only after the header is read, and PNG_IMAGE_SIZE depends on the
        // format set above.
        p.rgb.assign(PNG_IMAGE_SIZE(image), 0);
        if (png_image_finish_read(&image, NULL, p.rgb.data(), 0, NULL))
            return true;
    }
    // Both failures end here, and the message is copied before the image is freed.
    error = path + ": " + image.message;
    png_image_free(&image);
    return false;
}
