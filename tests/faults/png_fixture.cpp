/*
 * Makes PNG images for tests by two routes. write_png samples a colour function and hands libpng's
 * writer a row callback, fill_row, whose context carries the same function and the palette built
 * beforehand. png_declaring joins signature and chunks by hand, so the declared size need not
 * match the data it holds.
 */
#include "png_fixture.h"

#include "tools/png/png_rows.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

// Borrows its pointers: the colour function and palette must outlive the write call that uses
// them.
struct fixture_rows {
    int w;
    png_kind kind;
    const std::function<Uint32(int, int)>* colour;
    const std::vector<Uint32>* palette;
};

// Returns 0 both for a match at the first entry and for no match, so a caller that must tell them
// apart compares the entry itself.
static int index_in(const std::vector<Uint32>& palette, Uint32 c)
{
    for (size_t i = 0; i < palette.size(); i++)
        if (palette[i] == (c & 0xFFFFFF))
            return (int)i;
    return 0;
}

static void fill_row(void* ctx, int y, png_byte* p)
{
    const fixture_rows& f = *(const fixture_rows*)ctx;
    for (int x = 0; x < f.w; x++) {
        Uint32 c = (*f.colour)(x, y);
        // Narrowing to png_byte keeps the low 8 bits: 0x80402010 gives a 0x80, r 0x40, g 0x20, b
        // 0x10.
        png_byte a = c >> 24, r = c >> 16, g = c >> 8, b = c;
        switch (f.kind) {
        case png_kind::rgb:
            *p++ = r, *p++ = g, *p++ = b;
            break;
        case png_kind::palette:
            *p++ = (png_byte)index_in(*f.palette, c);
            break;
        case png_kind::grey:
            *p++ = r;
            break;
        case png_kind::rgb16:
            *p++ = r, *p++ = r, *p++ = g, *p++ = g, *p++ = b, *p++ = b;
            break;
        case png_kind::rgba:
            *p++ = r, *p++ = g, *p++ = b, *p++ = a;
            break;
        case png_kind::grey_alpha:
            *p++ = r, *p++ = a;
            break;
        }
    }
}

void write_png(const std::string& path, int w, int h, png_kind kind, const std::function<Uint32(int, int)>& colour)
{
    // Both tables are indexed by the enum's value, so their order must follow png_kind.
    static const int types[] = {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB,
        PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_GRAY_ALPHA};
    static const int channels[] = {3, 1, 1, 3, 4, 2};
    int k = (int)kind;
    int depth = kind == png_kind::rgb16 ? 16 : 8;

    // The palette holds the colours used, in the order they are first met.
    std::vector<Uint32> palette;
    std::vector<png_color> plte;
    if (kind == png_kind::palette) {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // colour is called again for this pixel in fill_row and must return the same
                // value, or the lookup there falls back to index 0.
                Uint32 c = colour(x, y) & 0xFFFFFF;
                if (palette.empty() || palette[index_in(palette, c)] != c)
                    palette.push_back(c);
            }
        // An index is one byte. A failed assertion returns from here, before the file is opened.
        ASSERT_LE(palette.size(), 256u) << path;
        for (Uint32 c : palette)
            plte.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
    }

    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fixture_rows rows = {w, kind, &colour, &palette};
    png_rows p = {w, h, types[k], depth, plte.data(), (int)plte.size(), -1, -1, fill_row, &rows};
    // For rgb16 at width 5 this is 5 * 3 * 16 / 8 = 30 bytes, the six per pixel that fill_row
    // stores.
    std::vector<png_byte> row((size_t)w * channels[k] * depth / 8);
    char error[200];
    bool ok = write_png_rows(f, p, row.data(), error, sizeof error);
    // Closed before the assertion, which would otherwise return with the file open.
    fclose(f);
    ASSERT_TRUE(ok) << path << ": libpng could not write it: " << error;
}

std::string png_declaring(Uint32 w, Uint32 h)
{
    std::string b = "\x89PNG\r\n\x1a\n";
    auto u32 = [&](Uint32 v) {
        // Most significant byte first, as PNG stores integers: 800 becomes 00 00 03 20.
        for (int i = 3; i >= 0; i--)
            b += char(v >> 8 * i);
    };
    auto chunk = [&](const char* type, const std::string& data) {
        u32((Uint32)data.size());
        // Taken after the length, because the CRC covers only the type and the data.
        size_t start = b.size();
        b += type;
        b += data;
        uLong crc = crc32(0, (const Bytef*)b.data() + start, (uInt)(b.size() - start));
        u32((Uint32)crc);
    };
    std::string ihdr;
    for (Uint32 v : {w, h})
        for (int i = 3; i >= 0; i--)
            ihdr += char(v >> 8 * i);
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, deflate, no filter, no interlace
    chunk("IHDR", ihdr);
    // A few rows' worth of data, so the loader gets past the header and asks
    // for the whole picture's memory.
    Bytef idat[64];
    // Capacity going in; compress replaces it with the bytes actually produced.
    uLongf idat_size = sizeof idat;
    const Bytef zero_rows[16] = {};
    compress(idat, &idat_size, zero_rows, sizeof zero_rows);
    chunk("IDAT", std::string((const char*)idat, idat_size));
    chunk("IEND", "");
    return b;
}
