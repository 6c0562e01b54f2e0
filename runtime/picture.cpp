#include "picture.h"

#include "file_bytes.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static bool is_png(const std::vector<Uint8>& f)
{
    static const Uint8 signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return f.size() >= 8 && memcmp(f.data(), signature, 8) == 0;
}

// Reads a PNG file's chunks from `fd` after its signature, up to and with
// IEND (nothing after it is decoded, so padding costs nothing). False, with
// the reason, when the file ends before IEND or inside a chunk.
static bool read_png_chunks(int fd, Uint64 size, std::vector<Uint8>& f)
{
    for (;;) {
        if (size - f.size() < 8) {
            IMG_SetError("file ends before its IEND chunk");
            return false;
        }
        if (!append_data_bytes(fd, 8, f))
            return false;
        const Uint8* head = &f[f.size() - 8];
        Uint32 length = be32(head);
        std::string type((const char*)head + 4, 4);
        // The chunk's data and its CRC.
        if (length > 0x7FFFFFFF || size - f.size() < (Uint64)length + 4) {
            IMG_SetError("file ends inside its %s chunk", type.c_str());
            return false;
        }
        if (!append_data_bytes(fd, (Uint64)length + 4, f))
            return false;
        if (type == "IEND")
            return true;
    }
}

// Reads the picture file at `path`: a PNG file up to its IEND chunk, any
// other whole. False, with the reason.
static bool read_picture(const char* path, std::vector<Uint8>& bytes)
{
    Uint64 size;
    int fd = open_data_file(path, largest_picture_bytes, "picture", &size);
    if (fd < 0)
        return false; // "Couldn't open PATH" when missing, as SDL says it
    bool read = append_data_bytes(fd, size < 8 ? size : 8, bytes);
    if (read && is_png(bytes))
        read = read_png_chunks(fd, size, bytes);
    else if (read)
        read = append_data_bytes(fd, size - bytes.size(), bytes);
    close(fd);
    return read;
}

SDL_Surface* load_picture(const char* path)
{
    std::vector<Uint8> bytes;
    if (!read_picture(path, bytes))
        return NULL;
    if (bytes.empty()) {
        IMG_SetError("file is empty");
        return NULL;
    }
    // The header comes first, and holds the size.
    if (is_png(bytes) && bytes.size() >= 24 && memcmp(&bytes[12], "IHDR", 4) == 0) {
        Uint32 w = be32(&bytes[16]), h = be32(&bytes[20]);
        if ((Uint64)w * h > largest_picture_pixels) {
            IMG_SetError(picture_too_large, w, h, (unsigned)(largest_picture_pixels >> 20));
            return NULL;
        }
    }
    return IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), (int)bytes.size()), 1);
}

SDL_Surface* display_copy(const char* path, SDL_Surface* loaded)
{
    if (!loaded) {
        fprintf(stderr, "%s: cannot load picture: %s\n", path, IMG_GetError());
        return NULL;
    }
    SDL_Surface* converted = SDL_DisplayFormat(loaded);
    if (!converted) {
        fprintf(stderr, "%s: cannot convert picture: %s\n", path, SDL_GetError());
        return NULL;
    }
    if (converted->format->BytesPerPixel != 4) {
        fprintf(stderr, "%s: cannot convert picture: display format is not 32-bit\n", path);
        SDL_FreeSurface(converted);
        return NULL;
    }
    return converted;
}

SDL_Surface* load_display_picture(const char* path)
{
    SDL_Surface* loaded = load_picture(path);
    SDL_Surface* converted = display_copy(path, loaded);
    SDL_FreeSurface(loaded);
    return converted;
}
