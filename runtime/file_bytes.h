// Reading a data file within its bound, for the loaders that check its bytes
// before a library decodes them (runtime/picture.cpp, runtime/sound.cpp);
// data_open.h opens the file and says what is wrong with it.
#pragma once

#include "data_open.h"

#include <SDL.h>

#include <cstddef>
#include <vector>

// Appends the next `count` bytes of `fd` to `bytes` (read so far from the
// file's start).
// False, with SDL's error saying why, on a read error or a short read.
bool append_data_bytes(int fd, Uint64 count, std::vector<Uint8>& bytes);

// Reads the data file at `path` whole into `bytes`. False, with SDL's error
// saying why, when it cannot be opened, is not a regular file, holds more
// than `limit` bytes (`what` names the kind of file for the message), or
// cannot be read to its end.
bool read_data_file(const char* path, Uint64 limit, const char* what, std::vector<Uint8>& bytes);

// Whole numbers stored in a file's bytes, big-endian (PNG, AIFF) and
// little-endian (WAV).
inline Uint32 be32(const Uint8* p) { return (Uint32)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
inline Uint32 be16(const Uint8* p) { return p[0] << 8 | p[1]; }
inline Uint32 le32(const Uint8* p) { return p[0] | p[1] << 8 | p[2] << 16 | (Uint32)p[3] << 24; }
inline Uint32 le16(const Uint8* p) { return p[0] | p[1] << 8; }
