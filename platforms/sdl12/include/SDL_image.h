// SDL_image 1.2's loading calls (platforms/sdl12/image.cpp).
#pragma once

#include <SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

// Loads PNG pictures into surfaces the caller frees.
SDL_Surface* IMG_Load(const char* file);
// A nonzero freesrc closes src on failure too.
SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc);
#define IMG_SetError SDL_SetError
#define IMG_GetError SDL_GetError

#ifdef __cplusplus
}
#endif
