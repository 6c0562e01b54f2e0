// The SDL2 targets' options: the program's own (--window), and the driven clock's,
// as the capture program names them and the page takes them in its address.
#pragma once

#include <string>
#include <vector>

struct demo_options {
    bool window = false;
    bool help = false;
    std::vector<int> stills; // clock readings, ascending, one remainder mod 40
    long seed = -1;
    std::string out_dir; // where the stills go
};

extern demo_options options;

// False, with the reason, for an option or value the program does not take.
bool parse_options(int argc, char** argv, demo_options& o, std::string& error);

// The help text (--help).
std::string usage();
