/*
 * Turns the command line into a capture_options. parse_options walks the arguments once, finds
 * each name in value_options and hands its value to a small parser; wherever a number is expected,
 * that parser relies on whole_number. The names seen are kept in a list, so the checks on
 * combinations can wait until the loop is over and options may come in any order. The first
 * problem ends the parsing with false and one message in error, and the options may then be half
 * filled.
 */
#include "options.h"

#include "timeline.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The timeline's last frame, as the help text and the errors give it.
static const std::string last = std::to_string(last_frame);

// This initializer reads last, so last must stay defined above it: globals of one source file are
// initialized from top to bottom. The declaration in options.h gives this const string external
// linkage, which a const at file level lacks by default.
const std::string capture_usage =
    "usage: demo-capture [--out FILE.mp4 | --lossless FILE.mkv | --png DIR |\n"
    "                     --still MS[,MS...] --out-dir DIR]\n"
    "                    [--scale N | --size WxH] [--fps 25|50] [--crf N]\n"
    "                    [--chroma 420|444]\n"
    "                    [--from MS] [--until MS]\n"
    "                    [--png-level N] [--data DIR] [--seed N]\n"
    "(in a build tree the same program is build/capture)\n"
    "\n"
    "Renders the demo's whole timeline, frame for frame as the demo draws it, at\n"
    "25 frames a second on a driven clock: no display, no sound card, faster than\n"
    "real time.\n"
    "\n"
    "  --out FILE      the video to share, the default output (demo.mp4): one MP4\n"
    "                  made with the ffmpeg program, H.264 High profile 4:2:0 that\n"
    "                  browsers and phones play, every pixel doubled (1600x1200)\n"
    "                  so that no colour is lost, BT.709 colours stated in the\n"
    "                  file, AAC sound\n"
    "  --scale N       the MP4's pixels per demo pixel each way, 1 to 4 (default\n"
    "                  2): 1 gives 800x600 and a smaller file whose fine colour\n"
    "                  detail smears, 4 gives 3200x2400 for video sites' top\n"
    "                  tier; 3 keeps less colour and makes the largest file\n"
    "  --size WxH      the MP4's frame instead, even numbers from 320x240 to\n"
    "                  7680x4320: the 4:3 picture scaled sharp to its height (or\n"
    "                  width) between black bars; 1920x1080 for a party's screen,\n"
    "                  3840x2160 for video sites\n"
    "  --fps 25|50     the MP4's frame rate (default 25); at 50 each frame is\n"
    "                  shown twice\n"
    "  --chroma N      the MP4's colour samples, 420 or 444 (default 420): 444\n"
    "                  keeps one for every pixel, in H.264 High 4:4:4, for\n"
    "                  players that take it (a party's, desktop browsers, video\n"
    "                  sites' uploads); phones refuse it\n"
    "  --crf N         the MP4's quality, 1 to 51 (default 12): lower is closer to\n"
    "                  the demo and larger; each 6 about doubles the size\n"
    "  --lossless FILE one Matroska file (FFV1 video in RGB, FLAC sound) whose\n"
    "                  frames and sound decode exactly to the demo's; for keeping\n"
    "  --png DIR       the frames as DIR/frame-00000.png ... and the sound as\n"
    "                  DIR/sound.wav (44100 Hz 16-bit stereo); needs no ffmpeg\n"
    "  --png-level N   zlib level of the frame PNGs, 0 to 9 (default 1); 0 is\n"
    "                  about five times faster to write and three times larger\n"
    "  --from MS       with --out, --lossless or --png: start at the frame drawn\n"
    "  --until MS      at clock reading MS (default 0), end after the one at\n"
    "                  --until (default " + last + "); MS a multiple of 40\n"
    "  --still MS,...  single frames at these clock readings (0 to " + last + " ms),\n"
    "                  written as DIR/still-MS.png (MS in five digits); the run\n"
    "                  stops after the last\n"
    "  --out-dir DIR   where --still writes\n"
    "  --data DIR      the folder holding font.png and data/ (default: the\n"
    "                  installed data folder, PREFIX/share/demo; for\n"
    "                  build/capture the build's run folder, build/run)\n"
    "  --seed N        the calendar time the dissolve's random holes are seeded\n"
    "                  with (default 1): the same seed gives the same frames\n"
    "  --help          this text\n";

// Every number of every option is read by this one rule: decimal digits, a
// minus sign first only where the range has negatives, nothing else (no
// space, no plus sign), within the range.
static bool whole_number(const std::string& text, long lo, long hi, long& value)
{
    // A lone "-" is not taken as a sign, so it fails the digit loop below. Where lo is 0 or more,
    // "-5" fails there too.
    size_t digits = text.size() > 1 && text[0] == '-' && lo < 0 ? 1 : 0;
    // At most 18 digits always fit a 64-bit long, so strtol cannot overflow there. Leading zeros
    // count towards the 18.
    if (digits == text.size() || text.size() - digits > 18)
        return false; // empty, or beyond every range
    for (size_t i = digits; i < text.size(); i++)
        if (text[i] < '0' || text[i] > '9')
            return false;
    // Base 10 is stated so that a leading zero does not mean octal: "010" is 10.
    value = strtol(text.c_str(), NULL, 10);
    // value has been written even when the range check fails, so callers go by the result and not
    // by value.
    return value >= lo && value <= hi;
}

static std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// whole_number with a message that names the option: "--crf" with "60" gives --crf: "60" is not a
// whole number from 1 to 51.
static bool whole(const std::string& name, const std::string& text, long lo, long hi, long& value, std::string& error)
{
    if (whole_number(text, lo, hi, value))
        return true;
    error =
        name + ": " + quoted(text) + " is not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    return false;
}

// Appends to at, so a second --still adds to the first. Order and duplicates are kept, and a
// reading need not be a multiple of 40. On a bad item the readings before it have already been
// added.
static bool parse_stills(const std::string& list, std::vector<Uint32>& at, std::string& error)
{
    size_t from = 0;
    for (;;) {
        // For "40,80" the first comma is at 2, giving "40", and the next search starts at 3. With
        // no comma left, the length passed to substr is huge and is cut at the end of the text,
        // giving "80".
        size_t comma = list.find(',', from);
        std::string item = list.substr(from, comma - from);
        long ms;
        // An empty item is refused by whole_number, so "40,,80" and a trailing comma are errors.
        if (!whole_number(item, 0, last_frame, ms)) {
            error = "--still: " + quoted(item) + " is not a clock reading from 0 to " + last + " ms";
            return false;
        }
        at.push_back((Uint32)ms);
        if (comma == std::string::npos)
            return true;
        from = comma + 1;
    }
}

// WIDTHxHEIGHT, each by the number rule, even (4:2:0 halves both), within
// the bounds.
static bool frame_size(const std::string& text, int& width, int& height, std::string& error)
{
    size_t x = text.find('x');
    long w = 0, h = 0;
    // The npos test must come first: x + 1 would wrap to 0 and read the whole text as the height.
    // A second x, as in "640x480x2", stays in the height's text and fails as a non-digit. Each
    // side has its own bounds, so 7680x240 passes; the ratio is not checked.
    if (x == std::string::npos || !whole_number(text.substr(0, x), 320, 7680, w)
        || !whole_number(text.substr(x + 1), 240, 4320, h) || w % 2 || h % 2) {
        error = "--size: " + quoted(text) + " is not a frame size (WIDTHxHEIGHT, even numbers from 320x240 to "
            + "7680x4320)";
        return false;
    }
    // Written only on success, so a refused size leaves both as they were.
    width = (int)w, height = (int)h;
    return true;
}

// A frame's clock reading: a multiple of 40 within the timeline.
static bool frame_reading(const std::string& name, const std::string& text, Uint32& at, std::string& error)
{
    long ms;
    // ms is set only when whole_number gets as far as strtol, so the remainder test has to stand
    // second. 80 passes; 90 leaves 10 and is refused.
    if (!whole_number(text, 0, last_frame, ms) || ms % 40 != 0) {
        error =
            name + ": " + quoted(text) + " is not a frame's clock reading (a multiple of 40 from 0 to " + last + ")";
        return false;
    }
    at = (Uint32)ms;
    return true;
}

// Each option and what its value is, for "--png needs a folder". --still may
// come again: its readings add up; every other option takes one value.
static const struct {
    const char* name;
    // Each text begins with "a " because the message for a repeated option cuts the first two
    // characters off.
    const char* value;
} value_options[] = {
    {"--out", "a file"},
    {"--lossless", "a file"},
    {"--png", "a folder"},
    {"--still", "a list of clock readings"},
    {"--out-dir", "a folder"},
    {"--data", "a folder"},
    {"--seed", "a whole number"},
    {"--png-level", "a zlib level"},
    {"--scale", "a whole number"},
    {"--crf", "a whole number"},
    {"--size", "a frame size"},
    {"--fps", "a frame rate"},
    {"--chroma", "a colour sampling"},
    {"--from", "a clock reading"},
    {"--until", "a clock reading"},
};

// Expects o to hold its defaults, since only the options given are written. The program's own
// name, argv[0], is skipped.
bool parse_options(int argc, char** argv, capture_options& o, std::string& error)
{
    std::vector<std::string> given;
    // Tells an option that was given from one left at its default, which the value alone cannot:
    // --scale 2 equals the default but still counts as given.
    auto has = [&](const std::string& name) { return std::find(given.begin(), given.end(), name) != given.end(); };
    for (int i = 1; i < argc; i++) {
        std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            // The loop goes on, so a bad argument after --help is still reported.
            o.help = true;
            continue;
        }
        const char* value_is = NULL;
        // Names must match in full; abbreviations and the --name=value form end up as unknown
        // options.
        for (auto& v : value_options)
            if (name == v.name)
                value_is = v.value;
        if (!value_is) {
            error = "unknown option " + quoted(name);
            return false;
        }
        // The count is tested first so that argv is not read past the last argument. Nothing else
        // is asked of the value here: a leading dash is allowed, which --seed -5 needs, so in
        // "--out --png" the file is named "--png".
        if (i + 1 >= argc || argv[i + 1][0] == 0) {
            error = name + " needs " + value_is;
            return false;
        }
        if (name != "--still" && has(name)) {
            // "a file" without its first two characters gives "it takes one file".
            error = name + " is given twice: it takes one " + std::string(value_is).substr(2);
            return false;
        }
        given.push_back(name);
        // Steps over the value, so the loop's own increment lands on the next name.
        std::string value = argv[++i];
        long n = 0;
        bool ok = true;
        // Both write the same field; giving both is refused after the loop, so neither silently
        // replaces the other.
        if (name == "--out" || name == "--lossless")
            o.out = value;
        else if (name == "--png")
            o.png_dir = value;
        else if (name == "--still")
            ok = parse_stills(value, o.stills, error);
        else if (name == "--out-dir")
            o.out_dir = value;
        else if (name == "--data")
            o.data_dir = value;
        else if (name == "--png-level") {
            ok = whole(name, value, 0, 9, n, error);
            // Stored before ok is looked at, as with the other numbers below; a false return tells
            // the caller not to use it.
            o.png_level = (int)n;
        } else if (name == "--scale") {
            ok = whole(name, value, 1, 4, n, error);
            o.scale = (int)n;
        } else if (name == "--crf") {
            ok = whole(name, value, 1, 51, n, error);
            o.crf = (int)n;
        } else if (name == "--size") {
            ok = frame_size(value, o.width, o.height, error);
        } else if (name == "--fps") {
            // The range alone would let 30 through, so the two rates are tested by value as well.
            ok = whole_number(value, 25, 50, n) && (n == 25 || n == 50);
            if (!ok)
                error = name + ": " + quoted(value) + " is not 25 or 50 frames a second";
            o.fps = (int)n;
        } else if (name == "--chroma") {
            // As with the frame rate, 422 lies within the range but is refused.
            ok = whole_number(value, 420, 444, n) && (n == 420 || n == 444);
            if (!ok)
                error = name + ": " + quoted(value) + " is not 420 or 444 colour samples";
            o.chroma = (int)n;
        } else if (name == "--from")
            ok = frame_reading(name, value, o.from, error);
        else if (name == "--until")
            ok = frame_reading(name, value, o.until, error);
        else
            ok = whole(name, value, -2147483647L - 1, 2147483647L, o.seed, error);
        if (!ok)
            return false;
    }
    // Help is granted before the combination checks, so options that clash do not hide it.
    if (o.help)
        return true;
    bool stills = !o.stills.empty();
    // Each bool counts as 0 or 1, so the sum is the number of outputs chosen. None is fine and
    // means the MP4.
    if (has("--out") + has("--lossless") + has("--png") + stills > 1) {
        error = "--out, --lossless, --png and --still choose the output: give one of them";
        return false;
    }
    // True when exactly one of the two was given; the message then names the one that is there or
    // missing.
    if (stills != !o.out_dir.empty()) {
        error = stills ? "--still needs --out-dir DIR" : "--out-dir goes with --still";
        return false;
    }
    // At most one of these holds after the check above, so the order of the tests does not matter.
    o.output = has("--lossless") ? capture_output::lossless
        : has("--png")           ? capture_output::png
        : stills                 ? capture_output::stills
                                 : capture_output::video;
    // Asks whether the option was given, so even a value equal to the default is refused with
    // another output.
    for (const char* name : {"--scale", "--crf", "--size", "--fps", "--chroma"})
        if (has(name) && o.output != capture_output::video) {
            error = std::string(name) + " goes with --out, the MP4";
            return false;
        }
    if (has("--scale") && has("--size")) {
        error = "--scale and --size both set the MP4's size: give one of them";
        return false;
    }
    for (const char* name : {"--from", "--until"})
        if (has(name) && stills) {
            error = std::string(name) + " goes with --out, --lossless or --png, not --still";
            return false;
        }
    // Equal readings are allowed and select one frame. With only one of the two given, the other
    // keeps its default, the start or the end of the timeline.
    if (o.from > o.until) {
        error = "--from " + std::to_string(o.from) + " comes after --until " + std::to_string(o.until);
        return false;
    }
    return true;
}
