// Nothing outside timeline.h types the timeline: no literal of the source
// tree equals one of its readings on the program clock (a scene's start, a
// mark, a row's reading, a scene's first or last frame, the run's frames and
// length; in milliseconds, or in seconds with a fraction), and no
// test names a scene by its row's position. Each is named from timeline.h
// instead (reading_at(), the still lists, scene_start("NAME"),
// timeline_values for the scripts), so a change to the timeline moves it.
// Each found is a failure naming its file and line and what it equals.
//
// Left alone: the lines the build writes from the timeline (the timeline
// table of docs/architecture.md, the texts of tests/timeline_texts.txt), the
// golden digests (the target regenerate writes them), a scene's phases on its
// own clock as its folder names them (`const Sint32 square_after = 5000;`),
// and the numbers of another kind that `other_numbers` lists, file by file.
#include "timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct row {
    const char* name;
    long long value;
    const char* what;
};
// timeline.h's `const Uint32 NAME = ...; // what` values.
const row marks[] = {
#include "timeline_rows.h"
};

// Every reading on the program clock, each with what names it.
std::map<std::string, std::string> timeline_readings()
{
    std::map<Uint32, std::string> at;
    auto add = [&](Uint32 value, const std::string& name) {
        if (value && !at.count(value))
            at[value] = name;
    };
    for (const row& m : marks)
        if (std::string(m.what).find("scene clock") == std::string::npos)
            add((Uint32)m.value, m.name);
    for (int i = 0; i < scene_timing_count; i++) {
        const std::string scene = scene_timings[i].name;
        add(scene_start(i), "scene_start(\"" + scene + "\")");
        if (i > 0)
            add(first_frame_of(i), "first_frame_of(\"" + scene + "\")");
        add(last_frame_of(i), "last_frame_of(\"" + scene + "\")");
        for (const still_reading& r : scene_timings[i].stills)
            if (r.name)
                add(scene_start(i) + r.at, "reading_at(\"" + std::string(r.name) + "\")");
    }
    // Each in milliseconds and, where it has a fraction of a second, in
    // seconds ("18.5").
    std::map<std::string, std::string> literals;
    for (const auto& [value, name] : at) {
        literals[std::to_string(value)] = name;
        if (value % 1000) {
            std::string seconds = std::to_string(value / 1000) + "." + std::to_string(1000 + value % 1000).substr(1);
            seconds.erase(seconds.find_last_not_of('0') + 1);
            literals[seconds] = name;
        }
    }
    return literals;
}

struct found {
    int line;
    std::string literal, said; // said: what it is, and what to do
};

bool word_char(char c) { return std::isalnum((unsigned char)c) || c == '_'; }
bool ends_with(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The literals of `text` equal to a reading of `readings`, line by line. A
// number counts whole: not a part of a name, of a longer number or of a hex
// one, nor a negative one, nor one multiplied or divided (a unit's
// conversion: `ms / 1000`), nor one added or taken away (an offset from a
// named reading: `rise + 1000`).
std::vector<found> typed_readings(const std::string& text, const std::map<std::string, std::string>& readings)
{
    std::vector<found> all;
    std::istringstream lines(text);
    std::string l;
    for (int n = 1; std::getline(lines, l); n++) {
        for (size_t i = 0; i < l.size();) {
            if (!std::isdigit((unsigned char)l[i])) {
                i++;
                continue;
            }
            size_t end = i;
            while (end < l.size() && std::isdigit((unsigned char)l[end]))
                end++;
            if (end + 1 < l.size() && l[end] == '.' && std::isdigit((unsigned char)l[end + 1]))
                for (end++; end < l.size() && std::isdigit((unsigned char)l[end]);)
                    end++;
            std::string number = l.substr(i, end - i);
            // A reading padded with zeros, as a still's name has it.
            if (number.size() > 1 && number[0] == '0' && number.find('.') == std::string::npos)
                number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
            char before = i ? l[i - 1] : ' ', after = end < l.size() ? l[end] : ' ';
            size_t prev = l.find_last_not_of(' ', i ? i - 1 : 0), next = l.find_first_not_of(' ', end);
            bool whole = !word_char(before) && before != '.'
                && !(after == '.' && end + 1 < l.size() && std::isdigit((unsigned char)l[end + 1]))
                && (!word_char(after) || after == 'f' || after == 's');
            // A minus sign: ASCII, or U+2212 as the docs' tables write it.
            bool negative = (before == '-' && (i < 2 || !std::isalnum((unsigned char)l[i - 2])))
                || (i >= 3 && l.compare(i - 3, 3, "\xe2\x88\x92") == 0);
            // A minus glued to the number joins a name, a range or an
            // option ("still-20000", "0-18.5", "--seed"); spaced on both
            // sides, it takes away.
            auto spaced = [&](size_t at) {
                return at > 0 && l[at - 1] == ' ' && at + 1 < l.size() && l[at + 1] == ' ';
            };
            auto arithmetic = [&](size_t at) {
                return l[at] == '*' || l[at] == '/' || l[at] == '+' || (l[at] == '-' && spaced(at));
            };
            bool scaled = (i && prev != std::string::npos && prev < i && arithmetic(prev))
                || (next != std::string::npos && arithmetic(next));
            if (whole && !negative && !scaled && readings.count(number))
                all.push_back({n, number,
                    "is " + readings.at(number)
                        + ": name it from timeline.h, or say in tests/typed_readings_test.cpp what else it is"});
            i = end;
        }
    }
    return all;
}

// A scene named by its row's position: an index into the tables, or `skene`
// set to one.
std::vector<found> scene_positions(const std::string& text)
{
    static const std::regex position(
        R"(\b(scene_end|scene_start|first_frame_of|last_frame_of)\s*\(\s*[0-9]+\s*\)|\b(scene_table|scene_timings|demo_scenes)\s*\[\s*[0-9]+\s*\]|\bskene\s*(==|!=|<=|>=|<|>|=)\s*[0-9]+|\bskene\s*,\s*[0-9]+)");
    std::vector<found> all;
    std::istringstream lines(text);
    std::string l;
    for (int n = 1; std::getline(lines, l); n++)
        for (std::sregex_iterator m(l.begin(), l.end(), position), e; m != e; ++m)
            all.push_back({n, m->str(),
                "names a scene by its position: name it (scene_index(\"NAME\"), timing_index(\"NAME\"))"});
    return all;
}

// Numbers of another kind that equal a reading, in the files that hold them:
// the path (a file, or a folder ending in "/"), the number, and what it is.
struct other_number {
    const char* path;
    const char* literal;
    const char* what;
};
// clang-format off
const other_number other_numbers[] = {
    {"demo.cpp",                        "1000",  "the frame report's second"},
    {"runtime/",                        "1000",  "a second of the clock"},
    {"scenes/opening/flip_y.cpp",       "2000",  "the opening scene's own clock, as its effect is written"},
    {"scenes/opening/flip_y.cpp",       "3000",  "the opening scene's own clock, as its effect is written"},
    {"platforms/browser/page.js",       "1000",  "frame records kept"},
    {"platforms/browser/page.js",       "2000",  "frame records kept"},
    {"platforms/browser/page.js",       "3000",  "frame records kept"},
    {"platforms/sdl12/platform.h",      "8000",  "a sample rate"},
    {"platforms/sdl2/sdl2_glue.cpp",    "1000",  "the sound output's settling time"},
    {"fuzz/sound_seeds.cpp",            "8000",  "a sample rate"},
    {"fuzz/sound_seeds.cpp",            "1000",  "a sound's frames"},
    {"tools/loudness.sh",               "1000",  "an octave band's edge in Hz"},
    {"tools/loudness.sh",               "2000",  "an octave band's edge in Hz"},
    {"tools/loudness.sh",               "8000",  "an octave band's edge in Hz"},
    {"tools/sound_files/sound_files.cpp", "1000", "a sample value"},
    {"tools/assetgen/pitkahatti.cpp",   "3000",  "a row of the picture"},
    {"tools/assetgen/beat.cpp",         "2000",  "a filter's cutoff in Hz"},
    {"web.sh",                          "8000",  "the web server's port"},
    {"docs/browser.md",                 "8000",  "the web server's port"},
    {"docs/windows.md",                 "1000",  "a window's width in pixels"},
    {"docs/faults.md",                  "8000",  "a sound's frames"},
    {"docs/faults.md",                  "16000", "a picture's width"},
    {"tests/windows/wine_test.sh",      "1000",  "a window's width in pixels"},
    {"tests/heard/heard_lag_test.cpp",  "",      "made-up recordings: each stretch's moment and length in ms"},
    {"tests/capture/fixture.cpp",       "20000", "a sample value"},
    {"tests/capture/fixture.cpp",       "2000",  "the fixture's second sound's length"},
    {"tests/capture/fixture.cpp",       "1000",  "a sample value"},
    {"tests/capture/fixture.h",         "20000", "a sample value"},
    {"tests/capture/sound_test.cpp",    "20000", "a sample value"},
    {"tests/capture/sound_test.cpp",    "30000", "a sample value"},
    {"tests/constant_sounds.cpp",       "8000",  "a sample value"},
    {"tests/constant_sounds.cpp",       "1000",  "a sample value"},
    {"tests/sdl2_runs.sh",              "8000",  "a sample value"},
    {"tests/sdl2_runs.sh",              "1000",  "ms of the cue's allowance"},
    {"tests/assets/assets_test.cpp",    "8000",  "a sample value"},
    {"tests/assets/assets_test.cpp",    "1000",  "a wait in microseconds"},
    {"tests/faults/fault_matrix_test.cpp", "8000", "a sample rate"},
    {"tests/effects_test.cpp",          "3000",  "a scene's own clock, or a circle's radius"},
    {"tests/effects_test.cpp",          "30000", "the glow's own clock"},
    {"tests/glow_test.cpp",             "20000", "the glow's own clock"},
    {"tests/picture_test.cpp",          "1000",  "bytes"},
    {"tests/runtime_test.cpp",          "1000",  "the limiter's and the frame report's clock"},
    {"tests/scene_table_test.cpp",      "1000",  "the extra row's length"},
    {"tests/scaling_test.cpp",          "1000",  "a frame's size in pixels"},
    {"tests/capture/cli_test.cpp",      "1000",  "MB of memory"},
    {"tools/capture/options.cpp",       "4320",  "a frame's height in pixels"},
    {"docs/capture.md",                 "4320",  "a frame's height in pixels"},
    {"packaging/demo-capture.1.in",     "4320",  "a frame's height in pixels"},
    {"tests/second_test.cpp",           "12000", "the second scene's own clock"},
    {"tests/web/rand_test.cpp",         "20000", "draws of rand()"},
    {"tests/web/bench.mjs",             "30000", "a wait in ms"},
    {"tests/web/played.mjs",            "30000", "a wait in ms"},
    {"tests/web/web.test.mjs",          "20000", "a wait in ms"},
    {"tests/web/web.test.mjs",          "2000",  "ms of the page's own clock"},
    {"tests/web/web.test.mjs",          "3000",  "ms of the page's own clock"},
    {"tests/web/web.test.mjs",          "16000", "a picture's width"},
    {"tests/web/web.test.mjs",          "1000",  "ms of wall time the page may take"},
    {"tests/web/clock_test.cpp",        "1000",  "the made-up calendar clock"},
    {"tests/web/clock_test.cpp",        "2000",  "the made-up calendar clock"},
    {"tests/web/png_smallest_test.sh",  "3000",  "bytes of a picture cut short"},
    {"tests/web/profile.mjs",           "30000", "the profile's default span, in the dissolve with both blobs"},
    {"BENCHMARKS.md",                   "30000", "the profile's span, in the dissolve with both blobs"},
    {"data_bounds.h",                   "16000", "a picture's width"},
    {"tools/loudness.sh",               "16000", "an octave band's edge in Hz"},
    {"bench/growth.cpp",                "22000", "the glow's own clock"},
    {"BENCHMARKS.md",                   "22000", "the glow's own clock"},
    {"bench/growth.cpp",                "1000",  "the glow's own clock or a circle's radius"},
    {"bench/growth.cpp",                "2000",  "the reveal's own clock"},
    {"bench/growth.cpp",                "12000", "the second scene's own clock"},
    {"bench/frames.cpp",                "1000",  "the opening scene's own clock"},
    {"bench/frames.cpp",                "8000",  "the opening scene's own clock"},
    {"bench/frames.cpp",                "12000", "the second scene's own clock"},
    {"BENCHMARKS.md",                   "1000",  "a benchmark's scene clock, or the glow's own"},
    {"BENCHMARKS.md",                   "8000",  "a benchmark's scene clock"},
    {"BENCHMARKS.md",                   "12000", "a benchmark's scene clock"},
    {"tools/assetgen/font_strip.cpp",   "4.3",   "a glyph's stroke, in cells"},
};
// clang-format on

bool other_number_in(const std::string& path, const std::string& literal)
{
    for (const other_number& o : other_numbers) {
        std::string p = o.path;
        bool here = p.back() == '/' ? path.rfind(p, 0) == 0 : path == p;
        if (here && (!*o.literal || literal == o.literal))
            return true;
    }
    return false;
}

std::string slurp(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The lines `command` prints.
std::vector<std::string> output_of(const std::string& command)
{
    std::vector<std::string> lines;
    FILE* p = popen(command.c_str(), "r");
    char buffer[4096];
    while (p && fgets(buffer, sizeof buffer, p)) {
        std::string l = buffer;
        lines.push_back(l.substr(0, l.find('\n')));
    }
    EXPECT_TRUE(p && pclose(p) == 0) << command << " failed";
    return lines;
}

// The lines the build writes from the timeline: timeline_values --table's,
// and the texts of tests/timeline_texts.txt with their values filled in.
std::vector<std::string> written_texts()
{
    std::vector<std::string> texts = output_of(TIMELINE_VALUES " --table");
    std::map<std::string, std::string> values;
    for (const std::string& l : output_of(TIMELINE_VALUES))
        values[l.substr(0, l.find('='))] = l.substr(l.find('=') + 1);
    std::istringstream rows(slurp(fs::path(SOURCE_DIR) / "tests/timeline_texts.txt"));
    for (std::string l; std::getline(rows, l);) {
        if (l.empty() || l[0] == '#' || l.find('|') == std::string::npos)
            continue;
        std::string text = l.substr(l.find('|') + 1);
        for (const auto& [name, value] : values)
            for (size_t at; (at = text.find("@" + name + "@")) != std::string::npos;)
                text.replace(at, name.size() + 2, value);
        texts.push_back(text);
    }
    return texts;
}

// The source tree's text files, as paths from the top: not the build trees,
// the version control's, the installed packages, the fuzz corpora or the
// pictures; not timeline.h, the trial timeline's (tests/trial/), the golden
// digests or this file's tables.
std::vector<std::string> source_files(const fs::path& top)
{
    std::vector<std::string> all;
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
        std::string path = fs::relative(it->path(), top).string(), name = it->path().filename().string();
        if (it->is_directory()) {
            if (name[0] == '.' || name == "node_modules" || path.rfind("build", 0) == 0
                || path.rfind("fuzz/corpus", 0) == 0 || path == "tests/trial")
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || path == "timeline.h" || path == "tests/capture/golden.txt"
            || path == "tests/typed_readings_test.cpp" || name == "package-lock.json"
            || it->path().extension() == ".png")
            continue;
        all.push_back(path);
    }
    return all;
}

const std::map<std::string, std::string> readings = timeline_readings();

std::vector<std::string> literals_of(const std::vector<found>& f)
{
    std::vector<std::string> all;
    for (const found& x : f)
        all.push_back(std::to_string(x.line) + ":" + x.literal);
    return all;
}

TEST(TypedReadings, FoundWhereALiteralIsAReading)
{
    const std::string circles = std::to_string(reading_at("circles")), split = std::to_string(reading_at("split"));
    const std::string second =
        std::to_string(scene_start("second") / 1000) + "." + std::to_string(scene_start("second") % 1000 / 100);
    struct {
        std::string text;
        std::vector<std::string> found; // LINE:LITERAL
    } cases[] = {
        {"render({" + circles + ", " + split + "}, 1)", {"1:" + circles, "1:" + split}},
        {"--still " + circles + " --seed 1", {"1:" + circles}},
        {"cmp still-" + circles + ".png", {"1:" + circles}},
        {"cmp still-0" + split + ".png", {"1:" + split}},
        {"a\nafter " + second + " s", {"2:" + second}},
        {"range 0-" + second + " " + second + "-", {"1:" + second, "1:" + second}},
        {"x = " + second + "f;", {"1:" + second}},
        {"ms / " + circles + " or " + circles + " * 2, at + " + circles + " or " + circles + " - 40", {}},
        {"0x" + circles + " name" + circles + " " + circles + "1 1" + circles + " -" + circles + " \u2212" + second,
            {}},
        {circles + ".5 " + second + "5", {}},
        {"scene_end(1) skene = 2 scene_table[0]", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(literals_of(typed_readings(c.text, readings)), c.found) << c.text;
}

TEST(TypedReadings, FoundWhereASceneIsNamedByItsPosition)
{
    struct {
        std::string text;
        std::vector<std::string> found;
    } cases[] = {
        {"scene_end(1) + 1", {"1:scene_end(1)"}},
        {"skene = 2;\nscene_table[0].after", {"1:skene = 2", "2:scene_table[0]"}},
        {"while (skene == 0) EXPECT_EQ(skene, 1);", {"1:skene == 0", "1:skene, 1"}},
        {"scene_timings[ 1 ].name, last_frame_of(0)", {"1:scene_timings[ 1 ]", "1:last_frame_of(0)"}},
        {"scene_end(scene_index(\"second\")), skene = scene_index(\"second\")", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(literals_of(scene_positions(c.text)), c.found) << c.text;
}

TEST(TypedReadings, NoneOutsideTimeline)
{
    const std::vector<std::string> texts = written_texts();
    int files = 0;
    for (const std::string& path : source_files(SOURCE_DIR)) {
        std::string text = slurp(fs::path(SOURCE_DIR) / path);
        if (text.find('\0') != std::string::npos)
            continue;
        files++;
        std::vector<found> all = typed_readings(text, readings);
        bool code = ends_with(path, ".h") || ends_with(path, ".cpp");
        bool program = path == "demo.cpp" || path.rfind("runtime/", 0) == 0;
        if (code && !program)
            for (const found& f : scene_positions(text))
                all.push_back(f);
        std::istringstream lines(text);
        std::vector<std::string> line(1);
        for (std::string l; std::getline(lines, l);)
            line.push_back(l);
        // A scene's phases on its own clock, named in its folder.
        static const std::regex scene_phase(
            R"(^\s*(static\s+)?(constexpr|const)\s+[A-Za-z0-9_]+\s+[a-z_0-9]+\s*=\s*[0-9]+\s*;.*)");
        bool scene_folder = path.rfind("scenes/", 0) == 0 && path.find('/', 7) != std::string::npos;
        for (const found& f : all) {
            const std::string& l = line[f.line];
            if (scene_folder && std::regex_match(l, scene_phase))
                continue;
            bool written = std::any_of(
                texts.begin(), texts.end(), [&](const std::string& t) { return l.find(t) != std::string::npos; });
            if (written || other_number_in(path, f.literal))
                continue;
            ADD_FAILURE() << path << ":" << f.line << ": " << f.literal << " " << f.said;
        }
    }
    EXPECT_GT(files, 100) << "the source tree at " << SOURCE_DIR << " was not read";
}

} // namespace
