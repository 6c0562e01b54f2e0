// Writes an Image as an 8-bit RGB PNG with libpng.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

// Channels are rounded after a tiny fixed dither that breaks up gradient
// banding; the dither stays below half a step, so exact 0 and 1 survive.
// Into a stream the caller opened and closes; `name` names it in a message.
bool write_png(FILE* f, const std::string& name, const Image& img);
// An opaque RGBA PNG's bytes in memory (an icon's); on failure, false with
// the reason in `error`.
bool png_rgba_bytes(const Image& img, std::vector<uint8_t>& bytes, std::string& error);
// Row `y` as 8-bit R, G, B bytes, rounded as the PNG's are.
void rgb8_row(const Image& img, int y, uint8_t* row);
