/*
 * Packs a frame's 32-bit pixels into three-byte RGB rows and has write_png_rows encode them into a
 * memory stream. save_png writes the file only after the encoding has succeeded, so a failed one
 * leaves the path untouched.
 */
#include "png_file.h"

#include "tools/files/write_file.h"
#include "tools/png/png_rows.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct screen_rows {
    const Uint8* pixels;
    int w, pitch_bytes;
};

static void fill_rgb(void* ctx, int y, png_byte* row)
{
    const screen_rows& s = *(const screen_rows*)ctx;
    // Rows are pitch_bytes apart, which may be more than w * 4 when the surface pads them.
    const Uint32* p = (const Uint32*)(s.pixels + (size_t)y * s.pitch_bytes);
    for (int x = 0; x < s.w; x++) {
        // 0x00123456 becomes the bytes 12, 34, 56 in hex.
        row[x * 3] = (png_byte)(p[x] >> 16);
        row[x * 3 + 1] = (png_byte)(p[x] >> 8);
        row[x * 3 + 2] = (png_byte)p[x];
    }
}

bool encode_png(
    const Uint32* pixels, int w, int h, int pitch_bytes, int level, std::vector<Uint8>& png, std::string& reason)
{
    char* data = NULL;
    size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    if (!f) {
        reason = strerror(errno);
        return false;
    }
    screen_rows s = {(const Uint8*)pixels, w, pitch_bytes};
    png_rows p = {w, h, PNG_COLOR_TYPE_RGB, 8, NULL, 0, level, PNG_FILTER_NONE, fill_rgb, &s};
    std::vector<png_byte> row((size_t)w * 3);
    char why[200];
    bool ok = write_png_rows(f, p, row.data(), why, sizeof why);
    // Closing comes before data and size are read, since the stream settles both only on a flush
    // or close. The first failure's reason is kept.
    if (fclose(f) != 0 && ok) {
        snprintf(why, sizeof why, "%s", strerror(errno));
        ok = false;
    }
    if (ok)
        png.assign(data, data + size);
    else
        reason = why;
    // The stream's buffer belongs to the caller, on failure too.
    free(data);
    return ok;
}

bool save_png(
    const std::string& path, const Uint32* pixels, int w, int h, int pitch_bytes, std::string& error, int level)
{
    std::vector<Uint8> png;
    std::string reason;
    if (!encode_png(pixels, w, h, pitch_bytes, level, png, reason)) {
        error = path + ": cannot write PNG: " + reason;
        return false;
    }
    return write_bytes(path, png.data(), png.size(), error);
}
