/*
 * Reads 64 KiB blocks, so bytes can end up to one block past limit.
 */
#include "file_bytes.h"

void read_file_bytes(SDL_RWops* file, std::vector<Uint8>& bytes, size_t limit)
{
    Uint8 block[65536];
    for (int n; bytes.size() <= limit && (n = SDL_RWread(file, block, 1, sizeof block)) > 0;)
        bytes.insert(bytes.end(), block, block + n);
}
