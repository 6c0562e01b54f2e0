// The run's sound as one track: the recorded sound starts mixed the way the
// mixer mixes its channels, and the track written as a WAV file.
#pragma once

#include "run.h"

#include <SDL.h>

#include <string>
#include <vector>

// 44100 Hz, 16-bit, stereo: the format the program opens the mixer with, and
// so the format its chunks are decoded to.
const int track_rate = 44100;

// Why the mixer's format, as Mix_QuerySpec() gives it, cannot be mixed into
// the track, or "" when it is the track's.
std::string mixer_error(int frequency, Uint16 format, int channels);

// Interleaved left/right samples from clock reading `from` up to `until`
// (exclusive). Each start adds its chunk's samples from its reading on, one
// chunk after another in the order they were started, every sum clipped to 16
// bits, as the mixer adds a channel into the stream.
std::vector<Sint16> mix_track(const std::vector<sound_start>& starts, Uint32 from, Uint32 until);

// Sample frames [begin, end) of that track, for a track that reaches `end`:
// once the clock has passed a reading, no later start changes the samples
// before it, so the track can be handed on as the run goes.
std::vector<Sint16> mix_track_part(const std::vector<sound_start>& starts, Uint32 from, size_t begin, size_t end);

// The sample frame (left/right pair) at which clock reading `at` falls.
size_t track_frame(Uint32 at, Uint32 from);

bool save_wav(const std::string& path, const std::vector<Sint16>& samples, std::string& error);
