// The capture program's command line: --name value options and --help.
#pragma once

#include "timeline.h"

#include <SDL.h>

#include <string>
#include <vector>

enum class capture_output { video, lossless, png, stills };

struct capture_options {
    capture_output output = capture_output::video;
    std::string out = "demo.mp4"; // --out or --lossless: the video file
    std::string png_dir;          // --png: frame PNGs and the WAV
    std::vector<Uint32> stills;   // --still: clock readings in ms
    std::string out_dir;          // --out-dir: where the stills go
    std::string data_dir;         // --data: "font.png" and "data/"
    long seed = 1;                // --seed: the run's calendar time
    int png_level = 1;            // --png-level: zlib level of the frame PNGs
    int scale = 2;                // --scale: the MP4's pixels per screen pixel, each way
    int crf = 12;                 // --crf: x264's constant rate factor for the MP4
    int width = 0, height = 0;    // --size: the MP4's frame (0: the screen times --scale)
    int fps = 25;                 // --fps: the MP4's frame rate, 25 or 50
    int chroma = 420;             // --chroma: the MP4's colour sampling, 420 or 444
    Uint32 from = 0;              // --from: the first frame's clock reading
    Uint32 until = last_frame;    // --until: the last frame's
    bool help = false;
};

// Fills `o` from the arguments; on a bad one returns false with the reason.
// `o.data_dir` comes in holding the default.
bool parse_options(int argc, char** argv, capture_options& o, std::string& error);

extern const std::string capture_usage;
