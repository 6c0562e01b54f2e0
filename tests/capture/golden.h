// The golden frames: a still of each of the timeline's golden readings
// (timeline.h's golden_stills), drawn from the fixed fixture, and their
// digests as tests/capture/golden.txt keeps them; and the capture's outputs
// whose bytes are pinned, by name, as tests/capture/golden_outputs.txt keeps
// them. golden_update writes both.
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

// The digest of `at` in `path` (a golden.txt), failing the test when it has
// none.
Uint64 golden_digest(const std::string& path, Uint32 at);

// The stretch the video tests capture (timeline.h's video_from to
// video_until).
struct stretch_span {
    Uint32 from, until;
    int frames() const { return (int)((until - from) / 40 + 1); }
    int first() const { return (int)(from / 40); } // the frame number of its first PNG
};
stretch_span video_stretch();
// The capture's options for it.
std::vector<std::string> stretch_options();

// The frames whose PNG files' bytes are pinned, by their readings' names.
const std::vector<std::string>& pinned_frames();
// How far into the whole run's sound track its samples are pinned, in ms:
// the opening's sounds on the fixture.
const Uint32 pinned_sound_ms = 10000;

// The pinned outputs' digests in `path` (a golden_outputs.txt), by name:
// "png-READING" for a frame, "wav" for the sound track's start, "mp4-audio"
// for the share MP4's sound over the stretch as ffmpeg decodes it.
std::map<std::string, std::string> read_golden_outputs(const std::string& path);
// The one called `name`, failing the test when there is none.
std::string golden_output(const std::string& path, const std::string& name);
// A 64-bit digest as golden_outputs.txt writes it: 16 hexadecimal digits.
std::string hex_digest(Uint64 digest);
// golden_outputs.txt's text for `digests`.
std::string golden_outputs_text(const std::map<std::string, std::string>& digests);
