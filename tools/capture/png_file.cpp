#include "png_file.h"

#include "tools/png/png_rows.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

struct screen_rows {
    const Uint8* pixels;
    int w, pitch_bytes;
};

static void fill_rgb(void* ctx, int y, png_byte* row)
{
    const screen_rows& s = *(const screen_rows*)ctx;
    const Uint32* p = (const Uint32*)(s.pixels + (size_t)y * s.pitch_bytes);
    for (int x = 0; x < s.w; x++) {
        row[x * 3] = (png_byte)(p[x] >> 16);
        row[x * 3 + 1] = (png_byte)(p[x] >> 8);
        row[x * 3 + 2] = (png_byte)p[x];
    }
}

bool save_png(const std::string& path, const Uint32* pixels, int w, int h, int pitch_bytes,
              std::string& error, int level)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": " + strerror(errno);
        return false;
    }
    screen_rows s = {(const Uint8*)pixels, w, pitch_bytes};
    png_rows p = {w, h, PNG_COLOR_TYPE_RGB, 8, NULL, 0, level, PNG_FILTER_NONE, fill_rgb, &s};
    std::vector<png_byte> row((size_t)w * 3);
    char reason[200];
    bool ok = write_png_rows(f, p, row.data(), reason, sizeof reason);
    if (fclose(f) != 0 && ok) {
        snprintf(reason, sizeof reason, "%s", strerror(errno));
        ok = false;
    }
    if (!ok)
        error = path + ": cannot write PNG: " + reason;
    return ok;
}
