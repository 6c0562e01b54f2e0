// Encodes a stereo float signal as Ogg Vorbis (libvorbisenc + libogg).
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// `serial` is the Ogg stream serial number; a fixed one keeps the file the
// same from run to run.
bool write_ogg(
    const std::string& path, const std::vector<float>& left, const std::vector<float>& right, int rate, int serial);
// The same into a stream the caller opened and closes.
bool write_ogg(FILE* f, const std::vector<float>& left, const std::vector<float>& right, int rate, int serial);
