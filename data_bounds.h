// The largest picture and the longest sound the program loads: the bounds
// that the runtime's loading (runtime/picture.h, runtime/sound.h) and the
// SDL 1.2 layer's decoders (platforms/sdl12/) both hold a data file to.
#pragma once

#include <SDL.h>

// The most pixels a picture may have, 64 megapixels: the demo's largest has
// 2.6, and a PNG of 750 KB can declare 16000 x 16000 (1 GB decoded).
const Uint64 largest_picture_pixels = Uint64(64) << 20;
// Why a picture of that size is refused, for printf: width, height,
// megapixels allowed.
const char* const picture_too_large = "picture is %u x %u pixels, over the %u megapixels a picture may have";

// The longest a sound may play, in seconds. The mixer decodes a sound whole
// and converts it to its own rate at load, so what loading costs follows how
// long the sound claims to play, not the file's size: 8 KB of WAV at 1 Hz
// plays for over two hours, 1.5 GB at the mixer's 44 100 Hz. The demo's own
// sounds last well under a minute.
const Uint32 longest_sound_s = 10 * 60;
