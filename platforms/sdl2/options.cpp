/*
 * Turns the command line into a demo_options and builds the help text. parse_options walks the
 * arguments once, while number and parse_stills check the values. The first one refused ends the
 * walk with false and a reason in error, leaving the fields already read as they were set.
 */
#include "options.h"

#include "entry.h"

#include "timeline.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The seed stays -1 when no --seed is given, which cannot clash with a given one since those start
// at 0.
demo_options options;

// The run's length and last frame come from the timeline.
std::string usage()
{
    return std::string("usage: demo [--window]\n"
                       "       demo --still MS[,MS...] --out-dir DIR [--seed N]\n"
                       "\n"
                       "Plays the demo: ") +
           std::to_string(timeline_end / 1000) + " seconds of pictures and music at 800x600, full screen,\n"
           "scaled to fill the screen at 4:3. Escape or closing the window ends it early.\n"
           "Reads font.png and " +
           data_folder + " from the folder " + program_file + " is in.\n" +
           "\n"
           "  --window          play in an 800x600 window instead of full screen\n"
           "  --still MS,...    no playing: the frames at these clock readings (ms, 0 to\n"
           "                    " +
           std::to_string(last_frame) + ", ascending, all with the same remainder mod 40) as\n"
           "                    still-MS.png (MS in five digits), on a driven clock, silent\n"
           "  --out-dir DIR     where --still writes\n"
           "  --seed N          the random seed instead of the calendar time\n"
           "  --help            this text\n";
}

static bool number(const char* text, long lo, long hi, long& value)
{
    // On an empty text strtol stops where it began, with *end already 0, so it could pass as the
    // number 0.
    if (!*text)
        return false;
    // strtol sets errno on overflow but never clears it, so an older error would refuse a good
    // number.
    errno = 0;
    char* end;
    value = strtol(text, &end, 10);
    // The bounds alone do not catch overflow: with a 32-bit long, 2147483648 comes back as
    // 2147483647, which is inside the seed's range.
    return *end == 0 && errno == 0 && value >= lo && value <= hi;
}

// Readings are added to what is in at, so a second --still has to carry on from the first one's
// last reading.
static bool parse_stills(const std::string& list, std::vector<int>& at, std::string& error)
{
    const long last = last_frame;
    for (size_t from = 0;;) {
        size_t comma = list.find(',', from);
        // After the last comma, comma is npos and the length overshoots; substr cuts it to the
        // rest of the list.
        std::string item = list.substr(from, comma - from);
        long ms;
        if (!number(item.c_str(), 0, last, ms)) {
            error = "--still: \"" + item + "\" is not a clock reading from 0 to " + std::to_string(last) + " ms";
            return false;
        }
        // After 40, 120 passes (both leave 0), but 100 leaves 20 and is refused, as is a second
        // 40.
        if (!at.empty() && (ms <= at.back() || ms % 40 != at.back() % 40)) {
            error = "--still: " + item + " does not follow " + std::to_string(at.back())
                + " in one run (ascending, the same remainder mod 40)";
            return false;
        }
        at.push_back((int)ms);
        if (comma == std::string::npos)
            return true;
        from = comma + 1;
    }
}

bool parse_options(int argc, char** argv, demo_options& o, std::string& error)
{
    for (int i = 1; i < argc; i++) {
        std::string name = argv[i];
        bool takes_value = name == "--still" || name == "--out-dir" || name == "--seed";
        if (takes_value && i + 1 == argc) {
            error = name + " needs a value";
            return false;
        }
        if (name == "--window") {
            o.window = true;
        } else if (name == "--help" || name == "-h") {
            o.help = true;
        } else if (name == "--still") {
            if (!parse_stills(argv[++i], o.stills, error))
                return false;
        } else if (name == "--out-dir") {
            o.out_dir = argv[++i];
        } else if (name == "--seed") {
            // (Windows' long, which the seam holds it in, has 32 bits: the bound is the same everywhere.)
            if (!number(argv[++i], 0, 2147483647, o.seed)) {
                error = std::string("--seed: \"") + argv[i] + "\" is not a whole number from 0 to 2147483647";
                return false;
            }
        } else {
            error = "unknown option \"" + name + "\" (demo --help lists the options)";
            return false;
        }
    }
    // Unequal means just one of the two was given; tested after the loop, so they may come in
    // either order.
    if (o.stills.empty() != o.out_dir.empty()) {
        error = o.stills.empty() ? "--out-dir goes with --still" : "--still needs --out-dir DIR";
        return false;
    }
    return true;
}
