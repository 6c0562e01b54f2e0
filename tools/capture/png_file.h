// Writes 32-bit 0x00RRGGBB pixels (the screen's layout) as an 8-bit RGB PNG,
// at the given zlib level (1, the fastest that compresses, by default) and no
// row filter: the capture writes a thousand of them a run, and on its frames
// filtering costs time without saving space.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

bool save_png(
    const std::string& path, const Uint32* pixels, int w, int h, int pitch_bytes, std::string& error, int level = 1);

// The same PNG's bytes in memory; on failure, false with libpng's reason.
bool encode_png(
    const Uint32* pixels, int w, int h, int pitch_bytes, int level, std::vector<Uint8>& png, std::string& reason);
