// Loading the demo's sounds into memory for the mixer.
#pragma once

#include <SDL_mixer.h>

// Mix_LoadWAV, but with the file's path in front of SDL's error text when it
// fails, and an AIFF file whose chunks run past its end refused with the
// chunk named: the mixer's AIFF reader seeks past the end and reads on
// forever.
Mix_Chunk* load_sound(const char* path);
