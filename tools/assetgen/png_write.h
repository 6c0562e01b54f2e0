// Writes an Image as an 8-bit RGB PNG with libpng.
#pragma once
#include <string>

#include "canvas.h"

// Channels are rounded after a tiny fixed dither that breaks up gradient
// banding; the dither stays below half a step, so exact 0 and 1 survive.
bool write_png(const std::string& path, const Image& img);
