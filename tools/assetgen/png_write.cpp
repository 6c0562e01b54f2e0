// PNG output: RGB, 8 bits a channel, no time chunk.
#include "png_write.h"

#include "tools/png/png_rows.h"

#include <cstdio>
#include <vector>

static void fill_row(void* ctx, int y, png_byte* row)
{
    const Image& img = *(const Image*)ctx;
    for (int x = 0; x < img.w; ++x) {
        const Rgb& c = img.at(x, y);
        float ch[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) {
            float d = (hash2(x, y, 77u + k) - 0.5f) * 0.9f;
            float v = clampf(ch[k], 0.f, 1.f) * 255.f + d + 0.5f;
            row[(size_t)x * 3 + k] = (png_byte)clampf(v, 0.f, 255.f);
        }
    }
}

bool write_png(const std::string& path, const Image& img)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_rows p = {img.w, img.h, PNG_COLOR_TYPE_RGB, 8, NULL, 0, 6, -1, fill_row, (void*)&img};
    std::vector<png_byte> row((size_t)img.w * 3);
    char error[200];
    bool ok = write_png_rows(f, p, row.data(), error, sizeof error);
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error);
    return std::fclose(f) == 0 && ok;
}
