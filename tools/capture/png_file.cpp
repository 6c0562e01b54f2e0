#include "png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

static void png_failed(png_structp png, png_const_charp message)
{
    *(std::string*)png_get_error_ptr(png) = message;
    png_longjmp(png, 1);
}

bool save_png(const std::string& path, const Uint32* pixels, int w, int h, int pitch_bytes,
              std::string& error, int level)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": " + strerror(errno);
        return false;
    }
    std::string reason;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, png_failed, NULL);
    png_infop info = png ? png_create_info_struct(png) : NULL;
    std::vector<png_byte> row(w * 3);
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_compression_level(png, level);
        png_set_filter(png, 0, PNG_FILTER_NONE);
        png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; y++) {
            const Uint32* p = (const Uint32*)((const Uint8*)pixels + (size_t)y * pitch_bytes);
            for (int x = 0; x < w; x++) {
                row[x * 3] = (png_byte)(p[x] >> 16);
                row[x * 3 + 1] = (png_byte)(p[x] >> 8);
                row[x * 3 + 2] = (png_byte)p[x];
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, NULL);
    } else {
        ok = false;
    }
    png_destroy_write_struct(png ? &png : NULL, info ? &info : NULL);
    if (fclose(f) != 0 && ok) {
        reason = strerror(errno);
        ok = false;
    }
    if (!ok)
        error = path + ": cannot write PNG: " + (reason.empty() ? "out of memory" : reason);
    return ok;
}
