// PNG output: RGB, 8 bits a channel, no time chunk, in the fewest bytes of
// the encodings tried.
#include "png_write.h"

#include "tools/png/png_rows.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

void rgb8_row(const Image& img, int y, uint8_t* row)
{
    for (int x = 0; x < img.w; ++x) {
        const Rgb& c = img.at(x, y);
        float ch[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) {
            float d = (hash2(x, y, 77u + k) - 0.5f) * 0.9f;
            float v = clampf(ch[k], 0.f, 1.f) * 255.f + d + 0.5f;
            row[(size_t)x * 3 + k] = (uint8_t)clampf(v, 0.f, 255.f);
        }
    }
}

// The picture's rows as the PNG holds them, RGB or opaque RGBA.
struct png_pixels {
    int w, h, channels;
    std::vector<png_byte> bytes;
};

static png_pixels rows_of(const Image& img, bool rgba)
{
    png_pixels p = {img.w, img.h, rgba ? 4 : 3, std::vector<png_byte>((size_t)img.w * img.h * (rgba ? 4 : 3))};
    std::vector<png_byte> rgb((size_t)img.w * 3);
    for (int y = 0; y < img.h; ++y) {
        rgb8_row(img, y, rgb.data());
        png_byte* out = &p.bytes[(size_t)y * img.w * p.channels];
        for (int x = 0; x < img.w; ++x) {
            for (int k = 0; k < 3; ++k)
                out[(size_t)x * p.channels + k] = rgb[(size_t)x * 3 + k];
            if (rgba)
                out[(size_t)x * 4 + 3] = 255;
        }
    }
    return p;
}

static void fill_row(void* ctx, int y, png_byte* row)
{
    const png_pixels& p = *(const png_pixels*)ctx;
    std::memcpy(row, &p.bytes[(size_t)y * p.w * p.channels], (size_t)p.w * p.channels);
}

// One encoding of the rows into memory; empty, with libpng's reason, when it fails.
struct encoding {
    std::vector<char> bytes;
    char error[200] = "";
};

static void encode(const png_pixels& pixels, int colour_type, int strategy, int filters, encoding& out)
{
    std::vector<png_byte> row((size_t)pixels.w * 4);
    png_rows p = {pixels.w, pixels.h, colour_type, 8, NULL, 0, 9, filters, fill_row, (void*)&pixels, strategy};
    char* data = NULL;
    size_t size = 0;
    FILE* memory = open_memstream(&data, &size);
    if (!memory) {
        std::snprintf(out.error, sizeof out.error, "out of memory");
        return;
    }
    bool ok = write_png_rows(memory, p, row.data(), out.error, sizeof out.error);
    ok = std::fclose(memory) == 0 && ok;
    if (ok)
        out.bytes.assign(data, data + size);
    std::free(data);
}

// The smallest of the encodings optipng's second level tries, each on a
// thread of its own: each of zlib's strategies at level 9, each with no filter
// and with libpng's choice of one a row. The dithered gradients compress best
// with Huffman codes alone.
static bool write_to(FILE* f, const Image& img, bool rgba, char* error, size_t error_size)
{
    const png_pixels pixels = rows_of(img, rgba);
    const int colour_type = rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE};
    const int filter_sets[] = {PNG_FILTER_NONE, PNG_ALL_FILTERS};
    encoding tried[4][2];
    std::vector<std::thread> threads;
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 2; ++k)
            threads.emplace_back(encode, std::cref(pixels), colour_type, strategies[s], filter_sets[k], std::ref(tried[s][k]));
    for (std::thread& t : threads)
        t.join();
    const encoding* best = NULL;
    for (const auto& by_strategy : tried)
        for (const encoding& e : by_strategy) {
            if (e.bytes.empty()) {
                std::snprintf(error, error_size, "%s", e.error);
                return false;
            }
            if (!best || e.bytes.size() < best->bytes.size())
                best = &e;
        }
    if (std::fwrite(best->bytes.data(), 1, best->bytes.size(), f) != best->bytes.size()) {
        std::snprintf(error, error_size, "write failed: %s", std::strerror(errno));
        return false;
    }
    return true;
}

bool write_png(FILE* f, const std::string& name, const Image& img)
{
    char error[200];
    bool ok = write_to(f, img, false, error, sizeof error);
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error);
    return ok;
}

bool png_rgba_bytes(const Image& img, std::vector<uint8_t>& bytes, std::string& error)
{
    char* data = NULL;
    size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    if (!f) {
        error = "out of memory";
        return false;
    }
    char why[200] = "out of memory";
    bool ok = write_to(f, img, true, why, sizeof why);
    ok = std::fclose(f) == 0 && ok;
    if (ok)
        bytes.assign(data, data + size);
    else
        error = why;
    std::free(data);
    return ok;
}
