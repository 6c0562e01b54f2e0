// PNG files made on the spot for the fault matrix: every colour type and bit
// depth the image loader meets in the wild, and a bare header that declares
// a size no machine can hold.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

enum class png_kind {
    rgb,        // 8 bits a channel
    palette,    // 8-bit indices into a PLTE of the colours used
    grey,       // 8-bit grey: the red channel of each colour
    rgb16,      // 16 bits a channel, each byte doubled (0x40 becomes 0x4040)
    rgba,       // 8 bits a channel; alpha from the colour's top byte
    grey_alpha, // 8-bit grey and alpha
};

// Writes a w x h PNG whose pixel (x, y) is colour(x, y), 0xAARRGGBB (the
// alpha byte is used only by the kinds that have alpha).
void write_png(const std::string& path, int w, int h, png_kind kind, const std::function<Uint32(int, int)>& colour);

// A PNG that declares w x h (8-bit RGB) in a valid IHDR chunk but holds only
// a few bytes of picture data.
std::string png_declaring(Uint32 w, Uint32 h);
