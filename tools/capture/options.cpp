#include "options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

const char* const capture_usage =
    "usage: capture [--out FILE.mp4 | --png DIR | --still MS[,MS...] --out-dir DIR]\n"
    "               [--png-level N] [--data DIR] [--seed N]\n"
    "\n"
    "Renders the demo's whole timeline, frame for frame as the demo draws it, at\n"
    "25 frames a second on a driven clock: no display, no sound card, faster than\n"
    "real time.\n"
    "\n"
    "  --out FILE      one MP4 (H.264 video, AAC sound) made with the ffmpeg\n"
    "                  program; the default output, demo.mp4\n"
    "  --png DIR       the frames as DIR/frame-00000.png ... and the sound as\n"
    "                  DIR/sound.wav (44100 Hz 16-bit stereo); needs no ffmpeg\n"
    "  --png-level N   zlib level of the frame PNGs, 0 to 9 (default 1); 0 is\n"
    "                  about five times faster to write and three times larger\n"
    "  --still MS,...  single frames at these clock readings (0 to 46040 ms),\n"
    "                  written as DIR/still-MS.png (MS in five digits); the run\n"
    "                  stops after the last\n"
    "  --out-dir DIR   where --still writes\n"
    "  --data DIR      the folder holding font.png and data/ (default: the\n"
    "                  installed data folder, PREFIX/share/demo; for\n"
    "                  build/capture the build's run folder, build/run)\n"
    "  --seed N        the calendar time the dissolve's random holes are seeded\n"
    "                  with (default 1): the same seed gives the same frames\n"
    "  --help          this text\n";

static bool number(const std::string& text, long lo, long hi, long& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end;
    value = strtol(text.c_str(), &end, 10);
    return *end == 0 && errno == 0 && value >= lo && value <= hi;
}

static bool parse_stills(const std::string& list, std::vector<Uint32>& at, std::string& error)
{
    size_t from = 0;
    for (;;) {
        size_t comma = list.find(',', from);
        std::string item = list.substr(from, comma - from);
        long ms;
        if (!number(item, 0, 46040, ms)) {
            error = "--still: \"" + item + "\" is not a clock reading from 0 to 46040 ms";
            return false;
        }
        at.push_back((Uint32)ms);
        if (comma == std::string::npos)
            return true;
        from = comma + 1;
    }
}

bool parse_options(int argc, char** argv, capture_options& o, std::string& error)
{
    bool out_given = false, png_given = false;
    for (int i = 1; i < argc; i++) {
        std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            o.help = true;
            continue;
        }
        if (name != "--out" && name != "--png" && name != "--still" && name != "--out-dir" &&
            name != "--data" && name != "--seed" && name != "--png-level") {
            error = "unknown option \"" + name + "\"";
            return false;
        }
        if (i + 1 >= argc || argv[i + 1][0] == 0) {
            error = name + " needs a value";
            return false;
        }
        std::string value = argv[++i];
        if (name == "--out")
            o.out = value, out_given = true;
        else if (name == "--png")
            o.png_dir = value, png_given = true;
        else if (name == "--still") {
            if (!parse_stills(value, o.stills, error))
                return false;
        } else if (name == "--out-dir")
            o.out_dir = value;
        else if (name == "--data")
            o.data_dir = value;
        else if (name == "--png-level") {
            long level;
            if (!number(value, 0, 9, level)) {
                error = "--png-level: \"" + value + "\" is not a level from 0 to 9";
                return false;
            }
            o.png_level = (int)level;
        } else if (!number(value, -2147483647L - 1, 2147483647L, o.seed)) {
            error = "--seed: \"" + value + "\" is not a whole number";
            return false;
        }
    }
    if (o.help)
        return true;
    bool stills = !o.stills.empty();
    if (out_given + png_given + stills > 1) {
        error = "--out, --png and --still choose the output: give one of them";
        return false;
    }
    if (stills != !o.out_dir.empty()) {
        error = stills ? "--still needs --out-dir DIR" : "--out-dir goes with --still";
        return false;
    }
    o.output = png_given ? capture_output::png : stills ? capture_output::stills : capture_output::video;
    return true;
}
