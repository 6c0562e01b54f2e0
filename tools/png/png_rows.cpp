/*
 * Writes a PNG row by row through libpng, with the caller's buffer and fill function. An error
 * inside libpng runs png_failed(), which copies the reason into the caller's buffer and jumps back
 * to the setjmp() in write_png_rows().
 */
#include "png_rows.h"

struct png_message {
    char* text;
    size_t size;
};

static void png_failed(png_structp png, png_const_charp message)
{
    png_message* m = (png_message*)png_get_error_ptr(png);
    snprintf(m->text, m->size, "%s", message);
    // libpng does not allow an error handler to return.
    png_longjmp(png, 1);
}

bool write_png_rows(FILE* f, const png_rows& p, png_byte* row, char* error, size_t error_size)
{
    png_message m = {error, error_size};
    // Set beforehand because creating the structs can fail by returning NULL, with no message;
    // success empties it at the end.
    snprintf(error, error_size, "out of memory");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &m, png_failed, NULL);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, NULL);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    if (p.level >= 0)
        png_set_compression_level(png, p.level);
    if (p.filters >= 0)
        png_set_filter(png, 0, p.filters);
    if (p.strategy >= 0)
        png_set_compression_strategy(png, p.strategy);
    png_set_IHDR(png, info, p.w, p.h, p.depth, p.colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    // The palette must be set before png_write_info(), which writes it out.
    if (p.colour_type == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, p.palette, p.palette_size);
    png_write_info(png, info);
    for (int y = 0; y < p.h; y++) {
        p.fill(p.ctx, y, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    error[0] = 0;
    return true;
}
