// Reading a data file whole, for the loaders that check its bytes before a
// library decodes them (runtime/picture.cpp, runtime/sound.cpp).
#pragma once

#include <SDL.h>

#include <cstddef>
#include <vector>

// Appends what `file` holds to `bytes`, stopping once more than `limit` bytes
// are in: the caller refuses a file that went past its limit.
void read_file_bytes(SDL_RWops* file, std::vector<Uint8>& bytes, size_t limit);
