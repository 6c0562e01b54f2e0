// Loading the demo's sounds into memory for the mixer.
#pragma once

#include <SDL_mixer.h>

// Mix_LoadWAV, but with the file's path in front of SDL's error text when it
// fails. An AIFF file whose chunks run past its end is refused with the
// chunk named (the mixer's AIFF reader would look past the end for ever), and
// a Creative Voice file whose samples run past its end is refused too (the
// mixer would make up the rest).
Mix_Chunk* load_sound(const char* path);
