// Writes a whole file from memory; on failure the error names the file and
// the reason. The capture's PNG frames and its WAV go through it.
#pragma once

#include <cstddef>
#include <string>

bool write_bytes(const std::string& path, const void* data, size_t size, std::string& error);
