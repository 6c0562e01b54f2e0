// Loading the demo's sounds into memory for the mixer.
#pragma once

#include <SDL_mixer.h>

// The longest a sound may play, in seconds. The mixer decodes a sound whole
// and converts it to its own rate at load, so what loading costs follows how
// long the sound claims to play, not the file's size: 8 KB of WAV at 1 Hz
// plays for over two hours, 1.5 GB at the mixer's 44 100 Hz. The demo's own
// sounds last well under a minute.
const Uint32 longest_sound_s = 10 * 60;

// Mix_LoadWAV, but with the file's path in front of SDL's error text when it
// fails. A sound that would play for more than ten minutes is refused before
// the mixer decodes or converts it (WAV and AIFF by their headers, Ogg Vorbis
// by its pages). An AIFF file whose chunks run past its end is refused with
// the chunk named (the mixer's AIFF reader would look past the end for ever).
// Creative Voice and FLAC files are refused: the mixer's readers of them are
// not safe on broken files. A WAV file whose data claims more bytes than the
// file holds is loaded with the claim cut down to them.
Mix_Chunk* load_sound(const char* path);
