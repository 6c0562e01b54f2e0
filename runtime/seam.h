// Where the program meets time, the display and the speakers.
//
// The demo links seam_sdl.cpp: SDL's millisecond clock, SDL_Delay, SDL_Flip
// and the mixer. Tests and the capture program link seam_virtual.cpp instead,
// whose clock moves only when the program sleeps or a test sets it, so a run
// can be driven and replayed exactly. The builds on the SDL 1.2 layer (the
// browser, Windows, the portable Linux build) link platforms/sdl12/seam.cpp.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

Uint32 ticks();          // milliseconds since SDL was started
long calendar_seconds(); // the random seed: time() in the demo
void sleep_ms(Uint32 ms);
int flip(SDL_Surface* surface);   // present the frame
int play_chunk(Mix_Chunk* chunk); // once, on the first free channel

// How long an Ogg Vorbis stream in memory would play through the mixer, read
// from its pages before anything is decoded: the frames the mixer's own
// decoder would give and the first link's rate, which the mixer takes for
// the whole. False when the bytes do not open as a Vorbis stream. The
// decoders count differently (a chained stream is every link to
// libvorbisfile, the last link's end to stb_vorbis), so each mixer answers
// for itself: natively SDL_mixer's libvorbisfile (ogg_length.cpp), on the
// SDL 1.2 layer its stb_vorbis (platforms/sdl12/mixer.cpp).
bool ogg_length(const Uint8* bytes, size_t size, Uint64& frames, Uint32& rate);
