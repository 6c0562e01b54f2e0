// Reading a data file whole, for the loaders that check its bytes before a
// library decodes them (runtime/picture.cpp, runtime/sound.cpp).
#pragma once

#include <SDL.h>

#include <cstddef>
#include <vector>

// Appends what `file` holds to `bytes`, stopping once more than `limit` bytes
// are in: the caller refuses a file that went past its limit.
void read_file_bytes(SDL_RWops* file, std::vector<Uint8>& bytes, size_t limit);

// Whole numbers stored in a file's bytes, big-endian (PNG, AIFF) and
// little-endian (WAV).
inline Uint32 be32(const Uint8* p) { return (Uint32)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
inline Uint32 be16(const Uint8* p) { return p[0] << 8 | p[1]; }
inline Uint32 le32(const Uint8* p) { return p[0] | p[1] << 8 | p[2] << 16 | (Uint32)p[3] << 24; }
inline Uint32 le16(const Uint8* p) { return p[0] | p[1] << 8; }
