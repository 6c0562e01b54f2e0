// PNG output: RGB, 8 bits a channel, no time chunk.
#include "png_write.h"

#include "tools/png/png_rows.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

// Turns an Image's float channels into 8-bit rows, which a callback supplies to the PNG writer:
// RGB for a caller's stream, RGBA for bytes in memory. Both callbacks use rgb8_row, whose dither
// depends only on position and channel, so a row gives the same bytes whenever it is asked for. A
// channel of 1 becomes 255.05 to 255.95, which truncates to 255.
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

static void fill_row(void* ctx, int y, png_byte* row) { rgb8_row(*(const Image*)ctx, y, row); }

// Opaque RGBA: the RGB row spread out from its end backwards, in place.
static void fill_rgba_row(void* ctx, int y, png_byte* row)
{
    const Image& img = *(const Image*)ctx;
    rgb8_row(img, y, row);
    // Going forwards, pixel 0's alpha at byte 3 would overwrite pixel 1's red before it was moved.
    for (int x = img.w - 1; x >= 0; --x) {
        row[(size_t)x * 4 + 3] = 255;
        for (int k = 2; k >= 0; --k)
            row[(size_t)x * 4 + k] = row[(size_t)x * 3 + k];
    }
}

static bool write_to(FILE* f, const Image& img, bool rgba, char* error, size_t error_size)
{
    png_rows p = {img.w, img.h, rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, 8, NULL, 0, 6, -1,
        rgba ? fill_rgba_row : fill_row, (void*)&img};
    // Four bytes a pixel serve both formats; RGB leaves the last quarter unused.
    std::vector<png_byte> row((size_t)img.w * 4);
    return write_png_rows(f, p, row.data(), error, error_size);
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
    // The stream is closed even after a failed write, and before data and size are read, because
    // open_memstream settles them only on a flush or close.
    ok = std::fclose(f) == 0 && ok;
    if (ok)
        bytes.assign(data, data + size);
    else
        error = why;
    std::free(data);
    return ok;
}
