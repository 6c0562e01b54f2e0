#include "png_fixture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

void write_png(const std::string& path, int w, int h, png_kind kind,
               const std::function<Uint32(int, int)>& colour)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        FAIL() << path << ": libpng could not write it";
    }
    png_init_io(png, f);

    static const int types[] = {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_GRAY,
                                PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_GRAY_ALPHA};
    static const int channels[] = {3, 1, 1, 3, 4, 2};
    int k = (int)kind;
    int depth = kind == png_kind::rgb16 ? 16 : 8;
    png_set_IHDR(png, info, w, h, depth, types[k], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);

    std::vector<Uint32> palette;
    auto index_of = [&](Uint32 c) {
        c &= 0xFFFFFF;
        for (size_t i = 0; i < palette.size(); i++)
            if (palette[i] == c)
                return (int)i;
        palette.push_back(c);
        return (int)palette.size() - 1;
    };
    if (kind == png_kind::palette) {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                index_of(colour(x, y));
        ASSERT_LE(palette.size(), 256u) << path;
        std::vector<png_color> plte;
        for (Uint32 c : palette)
            plte.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
        png_set_PLTE(png, info, plte.data(), (int)plte.size());
    }
    png_write_info(png, info);

    std::vector<png_byte> row((size_t)w * channels[k] * depth / 8);
    for (int y = 0; y < h; y++) {
        png_byte* p = row.data();
        for (int x = 0; x < w; x++) {
            Uint32 c = colour(x, y);
            png_byte a = c >> 24, r = c >> 16, g = c >> 8, b = c;
            switch (kind) {
            case png_kind::rgb: *p++ = r, *p++ = g, *p++ = b; break;
            case png_kind::palette: *p++ = (png_byte)index_of(c); break;
            case png_kind::grey: *p++ = r; break;
            case png_kind::rgb16: *p++ = r, *p++ = r, *p++ = g, *p++ = g, *p++ = b, *p++ = b; break;
            case png_kind::rgba: *p++ = r, *p++ = g, *p++ = b, *p++ = a; break;
            case png_kind::grey_alpha: *p++ = r, *p++ = a; break;
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    fclose(f);
}

std::string png_declaring(Uint32 w, Uint32 h)
{
    std::string b = "\x89PNG\r\n\x1a\n";
    auto u32 = [&](Uint32 v) { for (int i = 3; i >= 0; i--) b += char(v >> 8 * i); };
    auto chunk = [&](const char* type, const std::string& data) {
        u32((Uint32)data.size());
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
    ihdr += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, deflate, no filter, no interlace
    chunk("IHDR", ihdr);
    // A few rows' worth of data, so the loader gets past the header and asks
    // for the whole picture's memory.
    Bytef idat[64];
    uLongf idat_size = sizeof idat;
    const Bytef zero_rows[16] = {};
    compress(idat, &idat_size, zero_rows, sizeof zero_rows);
    chunk("IDAT", std::string((const char*)idat, idat_size));
    chunk("IEND", "");
    return b;
}
