#include "picture.h"

#include <SDL_image.h>

#include <cstdio>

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
