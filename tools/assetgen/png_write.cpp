// PNG output through libpng: RGB, 8 bits a channel, no time chunk.
#include "png_write.h"

#include <png.h>

#include <cstdio>
#include <vector>

bool write_png(const std::string& path, const Image& img)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, img.w, img.h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row((size_t)img.w * 3);
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            const Rgb& c = img.at(x, y);
            float ch[3] = {c.r, c.g, c.b};
            for (int k = 0; k < 3; ++k) {
                float d = (hash2(x, y, 77u + k) - 0.5f) * 0.9f;
                float v = clampf(ch[k], 0.f, 1.f) * 255.f + d + 0.5f;
                row[(size_t)x * 3 + k] = (png_byte)clampf(v, 0.f, 255.f);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}
