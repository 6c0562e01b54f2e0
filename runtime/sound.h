// Loading the demo's sounds into memory for the mixer.
#pragma once

#include "data_bounds.h"

#include <SDL_mixer.h>

// Mix_LoadWAV, but with the file's path in front of SDL's error text when it
// fails. Only a regular file of at most largest_sound_bytes is read (a
// folder, a FIFO or a device is refused, never waited on). A sound that would play for more than ten minutes is refused
// before the mixer decodes or converts it (WAV and AIFF by their headers, Ogg Vorbis by its pages). An AIFF file whose
// chunks run past its end is refused with the chunk named (the mixer's AIFF reader would look past the end for ever).
// Creative Voice and FLAC files are refused: the mixer's readers of them are
// not safe on broken files. A WAV file whose data claims more bytes than the
// file holds is loaded with the claim cut down to them.
Mix_Chunk* load_sound(const char* path);
