// The real seam: SDL's clock and display, SDL_mixer's channels.
#include "seam.h"

#include <ctime>

Uint32 ticks() { return SDL_GetTicks(); }
long calendar_seconds() { return time(0); }
void sleep_ms(Uint32 ms) { SDL_Delay(ms); }
int flip(SDL_Surface* surface) { return SDL_Flip(surface); }
int play_chunk(Mix_Chunk* chunk) { return Mix_PlayChannel(-1, chunk, 0); }
