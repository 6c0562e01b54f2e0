// The one PNG writer of the tools and tests: libpng fed one row at a time
// from a fill function. libpng reports errors by longjmp; the frame that sets
// the jump holds no C++ object, so nothing is skipped over when it comes.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdio>

struct png_rows {
    int w, h;
    int colour_type;          // PNG_COLOR_TYPE_*
    int depth;                // bits a channel: 8 or 16
    const png_color* palette; // for PNG_COLOR_TYPE_PALETTE
    int palette_size;
    int level;   // zlib level; -1 keeps libpng's
    int filters; // PNG_FILTER_* mask; -1 keeps libpng's choice
    void (*fill)(void* ctx, int y, png_byte* row);
    void* ctx;
    int strategy = -1; // zlib strategy (Z_FILTERED, Z_RLE, ...); -1 keeps libpng's
};

// Writes the PNG to `f` (left open); `row` holds one row of the format. On
// failure, false with libpng's reason in `error`.
bool write_png_rows(FILE* f, const png_rows& p, png_byte* row, char* error, size_t error_size);
