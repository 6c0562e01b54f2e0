// The largest picture and the longest sound the program loads: the bounds
// that the runtime's loading (runtime/picture.h, runtime/sound.h) and the
// SDL 1.2 layer's decoders and file streams (platforms/sdl12/) both hold a
// data file to. The page reads the two byte bounds
// (platforms/browser/CMakeLists.txt): keep each `const Uint64 NAME = N;` on
// one line.
#pragma once

#include <SDL.h>

// The most pixels a picture may have, 64 megapixels: the demo's largest has
// 2.6, and a PNG of 750 KB can declare 16000 x 16000 (1 GB decoded).
const Uint64 largest_picture_pixels = Uint64(64) << 20;
// Why a picture of that size is refused, for printf: width, height,
// megapixels allowed.
const char* const picture_too_large = "picture is %u x %u pixels, over the %u megapixels a picture may have";
// The most bytes a picture file may hold: SDL takes a stream's size as an
// int, so a file of 2 GiB or more would reach it wrapped.
const Uint64 largest_picture_bytes = 2147483647;

// The longest a sound may play, in seconds. The mixer decodes a sound whole
// and converts it to its own rate at load, so what loading costs follows how
// long the sound claims to play, not the file's size: 8 KB of WAV at 1 Hz
// plays for over two hours, 1.5 GB at the mixer's 44 100 Hz. The demo's own
// sounds last well under a minute.
const Uint32 longest_sound_s = 10 * 60;
// The most bytes a sound file may hold: the longest sound as uncompressed
// 16-bit stereo at 48 000 Hz (115.2 MB), room for any sound of the demo's
// kind (Ogg Vorbis of that length takes a tenth of it); a longest WAV of a
// higher rate or depth is refused by its size. Held to before the file is
// read, so that a huge file costs start-up no more than a missing one.
const Uint64 largest_sound_bytes = 115200000;
static_assert(largest_sound_bytes == Uint64(longest_sound_s) * 48000 * 2 * 2, "ten minutes of 16-bit stereo at 48 kHz");
