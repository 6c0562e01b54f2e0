// How long an Ogg Vorbis stream in memory plays, read from its pages before
// anything is decoded: the frames the mixer's decoder would give (every link
// of a chained stream) and the first link's rate, which the mixer takes for
// the whole. False when the bytes do not open as a Vorbis stream. Natively
// libvorbisfile (the mixer's own decoder) answers, in the browser stb_vorbis.
#pragma once

#include <SDL.h>

bool ogg_length(const Uint8* bytes, size_t size, Uint64& frames, Uint32& rate);
