// What both fuzz targets do first: the program's start-up with SDL's dummy
// drivers, in a scratch working directory of their own with an empty data/.
// SDL and the audio device stay open from then on; each input puts the
// program back as a fresh process has it with back_to_start() (demo.h).
#pragma once

#include <cstddef>
#include <string>

void fuzz_start(const char* name); // the scratch directory is /tmp/NAME-XXXXXX

// Writes a file whole; any failure ends the run, as the target cannot go on.
void write_bytes(const char* path, const void* data, size_t size);

// An input names the file it feeds on its first line, as the file's name
// without folder and extension ("cross" for data/cross.png), and its content
// follows: the name, not a place in the data table, picks the file, so a row
// added to the table changes no stored input's file. Gives the name and
// where the content starts; "" when the input has no first line.
std::string fed_name(const unsigned char* data, size_t size, size_t& content);

// A data file's name as an input gives it: "data/cross.png" is "cross".
std::string file_name(const char* path);
