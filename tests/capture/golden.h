// The golden frames: a still of each of the timeline's golden readings
// (timeline.h's golden_stills), drawn from the fixed fixture, and their
// digests as tests/capture/golden.txt keeps them.
#pragma once

#include "tools/capture/stills.h"

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

struct phase {
    std::string name; // as golden.txt names it
    Uint32 at;
};

// Every golden reading, in the order they play.
std::vector<phase> golden_phases();

// The digests in `path`, by reading; empty when it cannot be read.
std::map<Uint32, Uint64> read_golden(const std::string& path);

// golden.txt's text for `stills`, one line each with its phase's name.
std::string golden_text(const std::vector<phase>& phases, const std::vector<still>& stills);
