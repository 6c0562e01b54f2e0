#include "picture.h"

#include "file_bytes.h"

#include <SDL_image.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>

// Walks the chunks of a PNG file; true when they reach IEND inside the file.
static bool png_complete(const std::vector<Uint8>& f, std::string& reason)
{
    size_t pos = 8;
    for (;;) {
        if (f.size() - pos < 8) {
            reason = "file ends before its IEND chunk";
            return false;
        }
        Uint32 length = be32(&f[pos]);
        std::string type((const char*)&f[pos + 4], 4);
        if (length > 0x7FFFFFFF || f.size() - pos - 8 < (size_t)length + 4) {
            reason = "file ends inside its " + type + " chunk";
            return false;
        }
        if (type == "IEND")
            return true;
        pos += 12 + (size_t)length;
    }
}

SDL_Surface* load_picture(const char* path)
{
    // SDL takes the bytes' count as an int: a file of 2 GiB or more would
    // reach it wrapped, so it is refused before a byte is read.
    struct stat st;
    if (stat(path, &st) == 0 && st.st_size > INT_MAX) {
        IMG_SetError("file is %lld bytes, over the 2 GiB a picture can have",
                     (long long)st.st_size);
        return NULL;
    }
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (!file)
        return NULL; // SDL's error: "Couldn't open PATH"
    std::vector<Uint8> bytes;
    read_file_bytes(file, bytes, INT_MAX);
    SDL_RWclose(file);
    if (bytes.size() > INT_MAX) { // grew while it was read
        IMG_SetError("file is over the 2 GiB a picture can have");
        return NULL;
    }

    if (bytes.empty()) {
        IMG_SetError("file is empty");
        return NULL;
    }
    static const Uint8 signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::string reason;
    bool png = bytes.size() >= 8 && memcmp(bytes.data(), signature, 8) == 0;
    if (png && !png_complete(bytes, reason)) {
        IMG_SetError("%s", reason.c_str());
        return NULL;
    }
    // The header comes first, and holds the size.
    if (png && bytes.size() >= 24 && memcmp(&bytes[12], "IHDR", 4) == 0) {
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
