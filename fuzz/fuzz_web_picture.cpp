// Fuzz target: arbitrary bytes as a picture, through the browser build's own
// loading (platforms/sdl12/image.cpp: stb_image, then the surface SDL_image would
// give), compiled natively, then converted to the screen's format as the
// program converts every picture it loads, which reads every pixel.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const Uint8* data, size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    SDL_SetError("%s", "");
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(data, (int)size), 1);
    if (!s) {
        if (!SDL_GetError()[0])
            abort(); // a refusal without a reason
        return 0;
    }
    if (s->w <= 0 || s->h <= 0 || !s->pixels)
        abort();
    SDL_Surface* shown = SDL_DisplayFormat(s);
    SDL_FreeSurface(shown);
    SDL_FreeSurface(s);
    return 0;
}
