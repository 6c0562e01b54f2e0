// SDL's file and memory streams: a file is read whole into memory when it is
// opened, so every stream is a memory stream.
#include <SDL.h>

#include "layer.h"

#include "data_bounds.h"
#include "data_open.h"

#include <stdlib.h>
#include <string.h>

// Streams are structs over a block of bytes with a read position. Opening a file copies its
// contents into a buffer the stream owns, while opening caller memory only borrows it, so that
// memory must outlive the stream. Reads and seeks keep the position between 0 and the size, which
// lets the rest of the data be handed out as one pointer and length.
struct SDL_RWops {
    Uint8* owned;
    const Uint8* data;
    int size, pos;
};

// Any data file the program or its libraries open: bound by the most any
// data file may hold, the largest picture (data_bounds.h). The runtime's
// loading holds each kind of file to its own bound before it gets here.
SDL_RWops* SDL_RWFromFile(const char* file, const char* mode)
{
    if (!file || !mode || mode[0] != 'r') {
        SDL_SetError("Couldn't open %s", file ? file : "(null)");
        return NULL;
    }
    Uint64 size;
    int fd = open_data_file(file, largest_picture_bytes, "file", &size);
    if (fd < 0)
        return NULL;
    SDL_RWops* rw = (SDL_RWops*)calloc(1, sizeof(SDL_RWops));
    // One more byte than the file, so that an empty file has a buffer too.
    Uint8* bytes = rw ? (Uint8*)malloc((size_t)size + 1) : NULL;
    if (!bytes)
        SDL_SetError("Out of memory: %s is %llu bytes", file, (unsigned long long)size);
    bool whole = bytes && read_data_bytes(fd, bytes, size, 0);
    close(fd);
    if (!whole) {
        free(bytes);
        free(rw);
        return NULL;
    }
    rw->owned = bytes;
    rw->data = bytes;
    rw->size = (int)size;
    return rw;
}

SDL_RWops* SDL_RWFromConstMem(const void* mem, int size)
{
    if (!mem || size < 0) {
        SDL_SetError("SDL_RWFromConstMem(): Invalid memory buffer");
        return NULL;
    }
    SDL_RWops* rw = (SDL_RWops*)calloc(1, sizeof(SDL_RWops));
    if (!rw) {
        SDL_SetError("Out of memory");
        return NULL;
    }
    rw->data = (const Uint8*)mem;
    rw->size = size;
    return rw;
}

int SDL_RWread(SDL_RWops* rw, void* ptr, int size, int maxnum)
{
    if (!rw || size <= 0 || maxnum <= 0)
        return 0;
    // Only whole items count: with 10 bytes left and items of 4, two are read and the last 2 bytes
    // stay unread.
    int n = (rw->size - rw->pos) / size;
    if (n > maxnum)
        n = maxnum;
    memcpy(ptr, rw->data + rw->pos, (size_t)n * size);
    rw->pos += n * size;
    return n;
}

// Clamped to the stream, as SDL's memory streams do.
int SDL_RWseek(SDL_RWops* rw, int offset, int whence)
{
    if (!rw)
        return -1;
    long base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? rw->pos : rw->size;
    long pos = base + offset;
    if (pos < 0)
        pos = 0;
    if (pos > rw->size)
        pos = rw->size;
    rw->pos = (int)pos;
    return rw->pos;
}

int SDL_RWclose(SDL_RWops* rw)
{
    if (!rw)
        return -1;
    // For a stream over caller memory owned is null, so this free does nothing and the caller
    // keeps its block.
    free(rw->owned);
    free(rw);
    return 0;
}

const Uint8* layer_rw_rest(SDL_RWops* rw, int* size)
{
    *size = rw->size - rw->pos;
    return rw->data + rw->pos;
}
