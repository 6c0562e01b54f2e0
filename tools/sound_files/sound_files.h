// Small sound files in the formats the mixer recognises by their first bytes,
// for the tests, the sound fuzz target and its seeds. Each holds a quiet
// square wave. WAV comes from the one writer, tools/wav, Ogg Vorbis from the
// asset generator's encoder.
#pragma once

#include <cstdint>
#include <string>

// PCM WAV: `bits` 8 or 16, `frames` frames of a square wave.
std::string wav_bytes(int rate, int channels, int bits, int frames);
// The same whose data chunk claims 3.75 GB (SDL's reader allocates the
// claim before it reads).
std::string wav_claiming_more(int rate, int channels, int bits, int frames);
// AIFF, 16-bit PCM.
std::string aiff_bytes(int rate, int channels, int frames);
// The same with a chunk between COMM and SSND that claims 1 MB more than the
// file holds (the mixer's AIFF reader reads on past the end for ever).
std::string aiff_chunk_past_end(int rate, int channels, int frames);
// Creative Voice File: one 8-bit mono sound block.
std::string voc_bytes(int rate, int frames);
// The same whose block claims 16 MB of samples (the mixer makes up the rest
// from whatever memory held).
std::string voc_claiming_16mb(int rate, int frames);
// The same with a block of silence after its end-of-data block (the mixer
// reads it on into a buffer sized for the blocks before).
std::string voc_silence_after_end(int rate, int frames);
// An AIFF whose COMM chunk declares 2^31 - 1 frames (the mixer allocates
// what is declared before it reads).
std::string aiff_declaring_more(int rate, int channels, int frames);
// Ogg Vorbis, stereo: a sine on the left, a square wave on the right.
// Empty when the encoder fails.
std::string ogg_bytes(int rate, int frames);
// The same whose last page declares `frames` frames in all (its granule
// position), whatever its packets hold.
std::string ogg_declaring(const std::string& ogg, uint64_t frames);
// The same whose identification header declares `rate`.
std::string ogg_at_rate(const std::string& ogg, uint32_t rate);
// FLAC: `blocks` frames of 4096 constant stereo samples under a header that
// declares `declared` samples (the mixer sizes its buffer by the header and
// writes every frame into it). `blocks` under 128.
std::string flac_declaring_fewer(uint32_t declared, int blocks);
