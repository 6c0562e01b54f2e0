// What the layer's parts share among themselves.
#pragma once

#include <SDL.h>

SDL_Surface* layer_new_surface(int w, int h, int bytes, Uint32 Rmask, Uint32 Gmask, Uint32 Bmask, Uint32 Amask);

// The bytes of a stream from its current position to its end.
const Uint8* layer_rw_rest(SDL_RWops* rw, int* size);

// The display-format twin made ahead of a picture decoded ahead (image.cpp),
// handed over once when SDL_DisplayFormat is asked for that picture as it
// was made; else null.
SDL_Surface* layer_converted_ahead(SDL_Surface* picture);
