// What each SDL2 target's entry gives the shared one (main.cpp) and the stills
// writer: platforms/windows/entry.cpp, platforms/linux/entry.cpp. Both run
// the program from the folder it is in (its data beside it), set up before
// the program's global objects are built.
#pragma once

#include <string>

// The program's file and its data folder as the help text names them.
extern const char program_file[];
extern const char data_folder[];

// A relative --out-dir made absolute from the folder the program was started
// in; false when it is not a folder.
bool entry_out_dir(std::string& dir);

// NAME in the folder DIR, as the system writes paths.
std::string entry_path(const std::string& dir, const char* name);

// The file at temp put in path's place, replacing what is there; false when
// it cannot be.
bool entry_replace(const std::string& temp, const std::string& path);
