// The one WAV writer of the tools and tests: the bytes of a RIFF/WAVE file
// with one PCM "fmt " chunk and one "data" chunk, little-endian. Callers put
// the bytes in place themselves (the capture through its own outputs, the
// tests' stand-in sounds through wav_put); odd files for the tests start from
// these bytes and alter them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A whole file. `data` holds the samples as the file stores them, channels
// interleaved: 8-bit unsigned, or 16-bit signed little-endian.
std::string wav_file(int rate, int channels, int bits, const std::string& data);

// 16-bit samples in the file's byte order, for `data`.
std::string wav_samples16(const int16_t* samples, size_t count);

// The bytes written to PATH.new and renamed to PATH when whole; false, with
// the reason on standard error, when they could not be.
bool wav_put(const std::string& path, const std::string& bytes);
