// The capture command as a user runs it: its options, its errors, and its
// outputs on the fixture, checked against the golden digests.
#include "command.h"
#include "data_files.h"
#include "fixture.h"
#include "golden.h"
#include "runtime/scene_table.h"
#include "timeline.h"
#include "tools/capture/options.h"
#include "tools/capture/run.h"
#include "tools/capture/stills.h"
#include "tools/fnv1a/fnv1a.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// The timeline's last frame, one past it and the frame after it, as arguments.
static const std::string last = std::to_string(last_frame), past_last = std::to_string(last_frame + 1),
                         after_last = std::to_string(last_frame + 40),
                         stills_list = "0," + last + "," + std::to_string(still_split);

// A row's reading, as an argument.
static std::string reading(const char* name) { return std::to_string(reading_at(name)); }
// A still's file name, and a PNG frame's.
static std::string still_name(Uint32 at)
{
    char name[32];
    snprintf(name, sizeof name, "still-%05u.png", (unsigned)at);
    return name;
}
static std::string frame_name(Uint32 at)
{
    char name[32];
    snprintf(name, sizeof name, "frame-%05u.png", (unsigned)(at / 40));
    return name;
}

static std::string size_refused(const std::string& value)
{
    return "--size: \"" + value + "\" is not a frame size (WIDTHxHEIGHT, even numbers from 320x240 to 7680x4320)";
}

// Each refusal is the whole message: the option, and what it takes.
TEST(Options, ParseTable)
{
    struct {
        std::vector<const char*> args;
        std::string error; // "" when taken
        capture_output output;
    } cases[] = {
        {{}, "", capture_output::video},
        {{"--out", "x.mp4", "--seed", "-7"}, "", capture_output::video},
        {{"--png", "d"}, "", capture_output::png},
        {{"--png", "d", "--png-level", "0"}, "", capture_output::png},
        {{"--still", stills_list.c_str(), "--out-dir", "d"}, "", capture_output::stills},
        {{"--still", "0", "--still", "40,80", "--out-dir", "d"}, "", capture_output::stills},
        {{"--help", "--bogus"}, "unknown option \"--bogus\"", capture_output::video},
        {{"-x"}, "unknown option \"-x\"", capture_output::video},
        {{"--png"}, "--png needs a folder", capture_output::video},
        {{"--png", ""}, "--png needs a folder", capture_output::video},
        {{"--out"}, "--out needs a file", capture_output::video},
        {{"--crf"}, "--crf needs a whole number", capture_output::video},
        {{"--still", "1,,2", "--out-dir", "d"}, "--still: \"\" is not a clock reading from 0 to " + last + " ms",
            capture_output::video},
        {{"--still", "100"}, "--still needs --out-dir DIR", capture_output::video},
        {{"--out-dir", "d"}, "--out-dir goes with --still", capture_output::video},
        {{"--png", "d", "--out", "x.mp4"}, "--out, --lossless, --png and --still choose the output: give one of them",
            capture_output::video},
        {{"--lossless", "x.mkv"}, "", capture_output::lossless},
        {{"--lossless", "x.mkv", "--out", "x.mp4"},
            "--out, --lossless, --png and --still choose the output: give one of them", capture_output::video},
        {{"--out", "x.mp4", "--scale", "4", "--crf", "51"}, "", capture_output::video},
        {{"--png", "d", "--scale", "2"}, "--scale goes with --out, the MP4", capture_output::video},
        {{"--lossless", "x.mkv", "--crf", "2"}, "--crf goes with --out, the MP4", capture_output::video},
        {{"--out", "x.mp4", "--size", "1920x1080", "--fps", "50"}, "", capture_output::video},
        {{"--size", "7680x4320", "--fps", "25"}, "", capture_output::video},
        {{"--size", "320x240"}, "", capture_output::video},
        {{"--size", "1921x1080"}, size_refused("1921x1080"), capture_output::video},
        {{"--size", "1920x1081"}, size_refused("1920x1081"), capture_output::video},
        {{"--size", "318x240"}, size_refused("318x240"), capture_output::video},
        {{"--size", "7682x4320"}, size_refused("7682x4320"), capture_output::video},
        {{"--size", "1920x4322"}, size_refused("1920x4322"), capture_output::video},
        {{"--size", "1920"}, size_refused("1920"), capture_output::video},
        {{"--size", "1920x"}, size_refused("1920x"), capture_output::video},
        {{"--size", "x1080"}, size_refused("x1080"), capture_output::video},
        {{"--size", "1920X1080"}, size_refused("1920X1080"), capture_output::video},
        {{"--size", "1920x1080x2"}, size_refused("1920x1080x2"), capture_output::video},
        {{"--size", "+1920x1080"}, size_refused("+1920x1080"), capture_output::video},
        {{"--size", "1920 x1080"}, size_refused("1920 x1080"), capture_output::video},
        {{"--size"}, "--size needs a frame size", capture_output::video},
        {{"--fps", "30"}, "--fps: \"30\" is not 25 or 50 frames a second", capture_output::video},
        {{"--fps", "+50"}, "--fps: \"+50\" is not 25 or 50 frames a second", capture_output::video},
        {{"--fps", "50.0"}, "--fps: \"50.0\" is not 25 or 50 frames a second", capture_output::video},
        {{"--out", "x.mp4", "--chroma", "444"}, "", capture_output::video},
        {{"--chroma", "420"}, "", capture_output::video},
        {{"--chroma", "422"}, "--chroma: \"422\" is not 420 or 444 colour samples", capture_output::video},
        {{"--chroma", "4:4:4"}, "--chroma: \"4:4:4\" is not 420 or 444 colour samples", capture_output::video},
        {{"--chroma", "yuv444p"}, "--chroma: \"yuv444p\" is not 420 or 444 colour samples", capture_output::video},
        {{"--chroma"}, "--chroma needs a colour sampling", capture_output::video},
        {{"--png", "d", "--chroma", "444"}, "--chroma goes with --out, the MP4", capture_output::video},
        {{"--chroma", "444", "--chroma", "444"}, "--chroma is given twice: it takes one colour sampling",
            capture_output::video},
        {{"--scale", "2", "--size", "1920x1080"}, "--scale and --size both set the MP4's size: give one of them",
            capture_output::video},
        {{"--png", "d", "--size", "1920x1080"}, "--size goes with --out, the MP4", capture_output::video},
        {{"--lossless", "x.mkv", "--fps", "50"}, "--fps goes with --out, the MP4", capture_output::video},
        {{"--size", "800x600", "--size", "800x600"}, "--size is given twice: it takes one frame size",
            capture_output::video},
        {{"--fps", "50", "--fps", "50"}, "--fps is given twice: it takes one frame rate", capture_output::video},
        {{"--png", "d", "--from", "40", "--until", "40"}, "", capture_output::png},
        {{"--from", "400", "--until", "360"}, "--from 400 comes after --until 360", capture_output::video},
        {{"--still", "0", "--out-dir", "d", "--from", "0"}, "--from goes with --out, --lossless or --png, not --still",
            capture_output::video},
        // An option that takes one value, given twice.
        {{"--out", "a.mp4", "--out", "b.mp4"}, "--out is given twice: it takes one file", capture_output::video},
        {{"--png", "a", "--png", "a"}, "--png is given twice: it takes one folder", capture_output::video},
        {{"--seed", "1", "--seed", "2"}, "--seed is given twice: it takes one whole number", capture_output::video},
        {{"--until", "40", "--until", "40"}, "--until is given twice: it takes one clock reading",
            capture_output::video},
        {{"--png", "d", "--png-level", "1", "--png-level", "1"}, "--png-level is given twice: it takes one zlib level",
            capture_output::video},
        {{"--data", "a", "--data", "b"}, "--data is given twice: it takes one folder", capture_output::video},
    };
    for (auto& c : cases) {
        std::vector<char*> argv = {(char*)"capture"};
        std::string line;
        for (const char* a : c.args)
            argv.push_back((char*)a), line += std::string(" ") + a;
        capture_options o;
        std::string error;
        bool ok = parse_options((int)argv.size(), argv.data(), o, error);
        EXPECT_EQ(ok, c.error.empty()) << line << ": " << error;
        if (!c.error.empty())
            EXPECT_EQ(error, c.error) << line;
        else
            EXPECT_EQ(o.output, c.output) << line;
    }
    capture_options o;
    char* argv[] = {(char*)"capture", (char*)"--still", (char*)stills_list.c_str(), (char*)"--out-dir", (char*)"d",
        (char*)"--seed", (char*)"-7", (char*)"--still", (char*)"80"};
    std::string error;
    ASSERT_TRUE(parse_options(9, argv, o, error));
    EXPECT_EQ(o.stills, (std::vector<Uint32>{0, last_frame, still_split, 80}));
    EXPECT_EQ(o.seed, -7);
    capture_options v;
    char* video_argv[] = {(char*)"capture", (char*)"--lossless", (char*)"k.mkv", (char*)"--from", (char*)"80",
        (char*)"--until", (char*)"120", (char*)"--data", (char*)"there"};
    ASSERT_TRUE(parse_options(9, video_argv, v, error));
    EXPECT_EQ(v.out, "k.mkv");
    EXPECT_EQ(v.from, 80u);
    EXPECT_EQ(v.until, 120u);
    EXPECT_EQ(v.data_dir, "there");
    EXPECT_EQ(v.scale, 2);
    EXPECT_EQ(v.width, 0);
    EXPECT_EQ(v.fps, 25);
    capture_options party;
    char* party_argv[] = {(char*)"capture", (char*)"--size", (char*)"3840x2160", (char*)"--fps", (char*)"50"};
    ASSERT_TRUE(parse_options(5, party_argv, party, error));
    EXPECT_EQ(party.width, 3840);
    EXPECT_EQ(party.height, 2160);
    EXPECT_EQ(party.fps, 50);
    EXPECT_EQ(party.chroma, 420);
    capture_options full;
    char* full_argv[] = {(char*)"capture", (char*)"--chroma", (char*)"444"};
    ASSERT_TRUE(parse_options(3, full_argv, full, error));
    EXPECT_EQ(full.chroma, 444);
}

// Every option that takes a number reads it by one rule: its two bounds are
// taken, one step past either is refused, and no other spelling of a number
// (space, plus sign, a fraction, hex) is taken.
TEST(Options, EveryNumberIsReadTheSameWay)
{
    const std::string whole_from = "is not a whole number from ";
    struct {
        const char* name;
        long lo, hi, step;
        std::vector<const char*> beside; // what the option needs with it
        std::string refusal;             // after NAME: "VALUE"
        std::function<long(const capture_options&)> value;
    } numbers[] = {
        {"--seed", -2147483647L - 1, 2147483647L, 1, {}, whole_from + "-2147483648 to 2147483647",
            [](const capture_options& o) { return o.seed; }},
        {"--png-level", 0, 9, 1, {"--png", "d"}, whole_from + "0 to 9",
            [](const capture_options& o) { return (long)o.png_level; }},
        {"--scale", 1, 4, 1, {}, whole_from + "1 to 4", [](const capture_options& o) { return (long)o.scale; }},
        {"--crf", 1, 51, 1, {}, whole_from + "1 to 51", [](const capture_options& o) { return (long)o.crf; }},
        {"--from", 0, last_frame, 40, {}, "is not a frame's clock reading (a multiple of 40 from 0 to " + last + ")",
            [](const capture_options& o) { return (long)o.from; }},
        {"--until", 0, last_frame, 40, {}, "is not a frame's clock reading (a multiple of 40 from 0 to " + last + ")",
            [](const capture_options& o) { return (long)o.until; }},
        {"--still", 0, last_frame, 1, {"--out-dir", "d"}, "is not a clock reading from 0 to " + last + " ms",
            [](const capture_options& o) { return o.stills.empty() ? -1L : (long)o.stills[0]; }},
    };
    for (auto& n : numbers) {
        auto parse = [&](const std::string& value, std::string& error, capture_options& o) {
            std::vector<char*> argv = {(char*)"capture", (char*)n.name, (char*)value.c_str()};
            for (const char* b : n.beside)
                argv.push_back((char*)b);
            return parse_options((int)argv.size(), argv.data(), o, error);
        };
        for (long v : {n.lo, n.hi}) {
            capture_options o;
            std::string error;
            EXPECT_TRUE(parse(std::to_string(v), error, o)) << n.name << " " << v << ": " << error;
            EXPECT_EQ(n.value(o), v) << n.name;
        }
        std::vector<std::string> refused = {std::to_string(n.lo - n.step), std::to_string(n.hi + n.step),
            " " + std::to_string(n.hi), std::to_string(n.hi) + " ", "+" + std::to_string(n.hi),
            std::to_string(n.lo) + ".0", "0x1", "1e1", "-", "--1", "1-", "99999999999999999999",
            "-99999999999999999999"};
        for (const std::string& value : refused) {
            capture_options o;
            std::string error;
            EXPECT_FALSE(parse(value, error, o)) << n.name << " \"" << value << "\"";
            EXPECT_EQ(error, std::string(n.name) + ": \"" + value + "\" " + n.refusal);
        }
    }
}

static std::vector<std::string> names_in(const std::string& dir)
{
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A PNG the capture wrote, read back into the screen's layout.
static still read_still(const std::string& path)
{
    still s{0, {}};
    SDL_Surface* p = IMG_Load(path.c_str());
    EXPECT_TRUE(p) << path << ": " << IMG_GetError();
    if (!p)
        return s;
    EXPECT_EQ(p->w, 800);
    EXPECT_EQ(p->h, 600);
    for (int y = 0; y < p->h; y++)
        for (int x = 0; x < p->w; x++) {
            Uint8* q = (Uint8*)p->pixels + y * p->pitch + x * p->format->BytesPerPixel;
            Uint32 v = 0;
            memcpy(&v, q, p->format->BytesPerPixel);
            Uint8 r, g, b;
            SDL_GetRGB(v, p->format, &r, &g, &b);
            s.pixels.push_back((Uint32)r << 16 | g << 8 | b);
        }
    SDL_FreeSurface(p);
    return s;
}

// Each refusal is one line on standard error, and comes before the first
// frame: the demo's own frame report, which starts a second into the run,
// never shows. A bad option's line ends by pointing at --help.
TEST(Command, RefusesWithAClearMessage)
{
    std::string fixture = fixture_dir(), partial = scratch("partial");
    fs::create_directories(partial + "/data");
    for (const char* f : {font_path, cross_path, zipper_path, pitkahatti_path, tausta_path, sample_path})
        fs::copy_file(fixture + "/" + f, partial + "/" + f);
    std::string out = scratch("refused");
    fs::create_directories(out + "/frames/frame-00500.png");
    fs::create_directories(out + "/wav/sound.wav");
    fs::create_directories(out + "/stills/" + still_name(still_split));
    struct {
        std::vector<std::string> args;
        std::string env;
        int status;
        std::string message; // the line's start
    } cases[] = {
        {{"--bogus"}, "", 2, "capture: unknown option \"--bogus\" (see capture --help)\n"},
        {{"--still", after_last, "--out-dir", out}, "", 2,
            "capture: --still: \"" + after_last + "\" is not a clock reading from 0 to " + last
                + " ms (see capture --help)\n"},
        {{"--out", out + "/a.mp4", "--out", out + "/b.mp4"}, "", 2,
            "capture: --out is given twice: it takes one file (see capture --help)\n"},
        {{"--crf", "+5"}, "", 2, "capture: --crf: \"+5\" is not a whole number from 1 to 51 (see capture --help)\n"},
        {{"--data", partial, "--png", out}, "", 1, "capture: " + partial + " lacks data/satan.png, data/paras.ogg"},
        {{"--data", out + "/none", "--png", out}, "", 1, "capture: " + out + "/none lacks font.png, data/cross.png"},
        {{"--data", fixture, "--png", fixture + "/font.png/frames"}, "", 1,
            "capture: " + fixture + "/font.png/frames: cannot make the folder"},
        {{"--data", fixture, "--still", "0", "--out-dir", fixture + "/font.png"}, "", 1,
            "capture: " + fixture + "/font.png: cannot write there"},
        {{"--data", fixture, "--out", fixture + "/font.png/x.mp4"}, "", 1,
            "capture: " + fixture + "/font.png/x.mp4: cannot write"},
        {{"--data", fixture, "--out", out + "/x.mp4"}, "PATH=/nonexistent", 1,
            "capture: the ffmpeg program is not on PATH"},
        // Targets that could not be put in place once the run is over.
        {{"--data", fixture, "--out", out + "/x.mp4/"}, "", 1,
            "capture: " + out + "/x.mp4/: cannot write: a file's name cannot end in /\n"},
        {{"--data", fixture, "--lossless", out + "/x.mkv/"}, "", 1,
            "capture: " + out + "/x.mkv/: cannot write: a file's name cannot end in /\n"},
        {{"--data", fixture, "--png", out + "/frames"}, "", 1,
            "capture: " + out + "/frames/frame-00500.png: cannot write: it is a folder\n"},
        {{"--data", fixture, "--png", out + "/wav", "--from", "40", "--until", "80"}, "", 1,
            "capture: " + out + "/wav/sound.wav: cannot write: it is a folder\n"},
        {{"--data", fixture, "--still", reading("hat-at-rest") + "," + reading("split"), "--out-dir", out + "/stills"},
            "", 1, "capture: " + out + "/stills/" + still_name(still_split) + ": cannot write: it is a folder\n"},
    };
    for (auto& c : cases) {
        command_result r = capture_command(c.args, c.env);
        EXPECT_EQ(r.status, c.status) << c.message << "\n" << r.err;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "") << c.message << ": the run had begun";
    }
    EXPECT_EQ(names_in(out), (std::vector<std::string>{"frames", "stills", "wav"}));
    EXPECT_EQ(names_in(out + "/frames"), std::vector<std::string>{"frame-00500.png"});
    EXPECT_EQ(names_in(out + "/stills"), std::vector<std::string>{still_name(still_split)});
    fs::remove_all(partial);
    fs::remove_all(out);
}

TEST(Command, HelpGoesToStandardOutput)
{
    command_result r = capture_command({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--still MS"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.rfind("usage: demo-capture ", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
}

// Stills are written as PNG files that read back to the golden frames; the
// output folder is named relative to where the command was started.
TEST(Command, StillsReadBackAsTheGoldenFrames)
{
    // Two readings of other remainders: a run of each, up to its reading.
    const Uint32 at_rest = reading_at("hat-at-rest"), split = still_split;
    ASSERT_NE(at_rest % 40, split % 40);
    std::string start = scratch("stills"), out = start + "/made";
    command_result r = capture_command(
        {"--data", fixture_dir(), "--still", reading("hat-at-rest") + "," + reading("split"), "--out-dir", "made"},
        "cd '" + start + "' &&");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string frames = std::to_string(at_rest / 40 + 1 + split / 40 + 1);
    EXPECT_NE(r.err.find("capture: frame " + frames + " of " + frames), std::string::npos) << r.err;
    for (Uint32 at : {at_rest, split})
        EXPECT_EQ(pixel_digest(read_still(out + "/" + still_name(at))), golden_digest(CAPTURE_GOLDEN_FILE, at))
            << still_name(at);
    fs::remove_all(start);
}

// The capture's peak resident memory in MB, for `args`; its exit status
// through `status`.
static long capture_peak_mb(const std::vector<std::string>& args, const std::string& io, int& status)
{
    std::string cmd = "exec '" CAPTURE_PATH "'";
    for (const std::string& a : args)
        cmd += " '" + a + "'";
    cmd += " >'" + io + "/out' 2>'" + io + "/err'";
    pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), (char*)NULL);
        _exit(127);
    }
    struct rusage used = {};
    int raw = 0;
    while (wait4(pid, &raw, 0, &used) < 0 && errno == EINTR) {}
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return used.ru_maxrss / 1024;
}

// A still of every frame of the run, every reading asked for twice: each
// still is written once, as its frame comes, so the memory held does not
// grow with the list (keeping every frame would take 4.4 GB). Under
// AddressSanitizer the capture holds more: its shadow, and the quarantine
// of freed memory (256 MB).
#if defined(__SANITIZE_ADDRESS__)
static const long most_mb = 1000;
#else
static const long most_mb = 200;
#endif
TEST(Command, StillsOfEveryFrameTakeLittleMemory)
{
    std::string io = scratch("every"), out = io + "/stills", list;
    for (Uint32 at = 0; at <= last_frame; at += 40)
        list += std::to_string(at) + ",";
    list += list.substr(0, list.size() - 1);
    int status = 0;
    long peak = capture_peak_mb({"--data", fixture_dir(), "--still", list, "--out-dir", out}, io, status);
    std::string err = slurp(io + "/err");
    ASSERT_EQ(status, 0) << err;
    EXPECT_LT(peak, most_mb) << "MB at the peak";
    EXPECT_EQ(names_in(out).size(), (size_t)run_frames);
    size_t said = 0;
    for (size_t at = 0; (at = err.find("capture: " + out + "/still-", at)) != std::string::npos; at++)
        said++;
    EXPECT_EQ(said, (size_t)run_frames) << "each still named once";
    // Every golden frame of the list, against the frame drawn in the process,
    // which the golden digest pins whole: a PNG keeps the colours, not the
    // screen's top byte, which the glow's carries reach (897 pixels of the
    // blobs' golden frame).
    std::vector<Uint32> golden_at;
    for (auto& g : read_golden(CAPTURE_GOLDEN_FILE))
        if (g.first % 40 == 0)
            golden_at.push_back(g.first);
    ASSERT_FALSE(golden_at.empty()) << CAPTURE_GOLDEN_FILE;
    std::string error;
    std::vector<still> drawn;
    ASSERT_TRUE(enter_data_dir(fixture_dir(), error)) << error;
    ASSERT_TRUE(render_stills(golden_at, 1, drawn, error)) << error;
    for (still& s : drawn) {
        EXPECT_EQ(pixel_digest(s), golden_digest(CAPTURE_GOLDEN_FILE, s.at)) << s.at;
        for (Uint32& v : s.pixels)
            v &= 0xFFFFFF;
        EXPECT_EQ(pixel_digest(read_still(out + "/" + still_name(s.at))), pixel_digest(s)) << still_name(s.at);
    }
    fs::remove_all(io);
}

// The whole timeline as frames and sound: one PNG per 40 ms from 0 to the
// last frame and a track exactly as long.
TEST(Command, PngSequenceCoversTheTimeline)
{
    std::string out = scratch("png");
    command_result r = capture_command({"--data", fixture_dir(), "--png", out});
    ASSERT_EQ(r.status, 0) << r.err;
    int pngs = 0;
    for (auto& e : fs::directory_iterator(out))
        pngs += e.path().extension() == ".png";
    EXPECT_EQ(pngs, (int)run_frames);
    char last_png[32];
    snprintf(last_png, sizeof last_png, "/frame-%05u.png", (unsigned)(run_frames - 1));
    EXPECT_TRUE(fs::exists(out + last_png));
    for (const std::string& name : pinned_frames())
        EXPECT_EQ(pixel_digest(read_still(out + "/" + frame_name(reading_at(name.c_str())))),
            golden_digest(CAPTURE_GOLDEN_FILE, reading_at(name.c_str())))
            << name;
    // The run's length of 44100 Hz stereo 16-bit after a 44-byte header.
    EXPECT_EQ(fs::file_size(out + "/sound.wav"), 44u + run_length * 441 / 10 * 4);
    // The program's own frame report still goes to standard output.
    EXPECT_EQ(r.out.substr(0, 5), "25\n1\n") << r.out.substr(0, 40);
    // The files' own bytes, not only their pixels and samples (64-bit FNV-1a
    // of each file): the PNG writer's settings stay as they are.
    for (const std::string& name : pinned_frames()) {
        std::string bytes = slurp(out + "/" + frame_name(reading_at(name.c_str())));
        EXPECT_EQ(hex_digest(fnv1a(fnv1a_start, bytes.data(), bytes.size())),
            golden_output(CAPTURE_OUTPUTS_FILE, "png-" + name))
            << name;
    }
    // The WAV's header, byte for byte, for the run's length; its samples
    // over the first pinned_sound_ms, where the opening's sounds play, and
    // silence after until a later scene's sounds start (the data table's).
    std::string wav = slurp(out + "/sound.wav");
    Uint32 data = run_length * 441 / 10 * 4;
    auto le = [](Uint32 v, int n) {
        std::string b;
        for (int i = 0; i < n; i++)
            b += (char)(v >> (8 * i) & 0xFF);
        return b;
    };
    std::string header = "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(2, 2) + le(44100, 4)
        + le(44100 * 4, 4) + le(4, 2) + le(16, 2) + "data" + le(data, 4);
    ASSERT_EQ(wav.size(), 44u + data);
    EXPECT_EQ(wav.substr(0, 44), header);
    size_t sounding = pinned_sound_ms * 441 / 10 * 4;
    EXPECT_EQ(hex_digest(fnv1a(fnv1a_start, wav.data() + 44, sounding)), golden_output(CAPTURE_OUTPUTS_FILE, "wav"))
        << "the first " << pinned_sound_ms << " ms of samples";
    size_t quiet_end = wav.size();
    for (int i = 1; i < scene_count; i++)
        for (const data_file& d : data_table)
            if (d.kind == sound_file && strcmp(d.scene, scene_table[i].name) == 0)
                quiet_end =
                    std::min(quiet_end, 44 + (size_t)(first_frame_past(scene_table[i].after) + 40) * 441 / 10 * 4);
    EXPECT_GE(wav.find_first_not_of('\0', 44 + sounding), quiet_end) << "silence after the opening's sounds";
    fs::remove_all(out);
}

// --- The videos, on a stretch across both scenes ---

// The video_stretch() across the handover into the second scene's circles.
static const std::vector<std::string> stretch = stretch_options();
static const int stretch_frames = video_stretch().frames(), stretch_first = video_stretch().first();

static std::vector<std::string> with_stretch(std::vector<std::string> args)
{
    args.insert(args.end(), stretch.begin(), stretch.end());
    return args;
}

// The stretch drawn from `data` as PNG frames and a WAV, in a folder of
// their own.
static std::string stretch_pngs(const std::string& data)
{
    std::string dir = scratch("stretch") + "/frames";
    command_result r = capture_command(with_stretch({"--data", data, "--png", dir}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("capture: " + std::to_string(stretch_frames) + " frames and sound.wav"), std::string::npos)
        << r.err;
    return dir;
}

// The test command installs ffmpeg: without it the video tests fail.
static const char ffmpeg_missing[] = "ffmpeg or ffprobe is not on PATH (tools/install-deps.sh test installs them)";

static bool have_ffmpeg() { return system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") == 0; }

// x264's settings as the stream records them (the text after "options: "
// in its first frame's user data), "" when there are none.
static std::string x264_settings(const std::string& mp4_bytes)
{
    size_t at = mp4_bytes.find("x264 - core ");
    size_t from = at == std::string::npos ? at : mp4_bytes.find(" - options: ", at);
    if (from == std::string::npos)
        return "";
    from += strlen(" - options: ");
    size_t end = from;
    while (end < mp4_bytes.size() && mp4_bytes[end] >= ' ' && mp4_bytes[end] <= '~')
        end++;
    return mp4_bytes.substr(from, end - from);
}

// The MP4 made for sharing: pixel-doubled, BT.709 and tagged so, 4:2:0 High
// profile, with the sound. x264 picks its code paths by the CPU's instruction
// sets and the stream differs between them, so the video's bytes are pinned
// only within a run: two encodes of the same frames give the same file, and
// the encoder's settings are those the stream records. The AAC encoder gives
// the same samples whatever the CPU (ffmpeg -cpuflags 0 included), so the
// sound is pinned. How close the frames come to those drawn is the quality
// test's (ShareFileMeetsTheQualityGoals).
TEST(Video, ShareFileIsTaggedAndTheSameEachRun)
{
    ASSERT_TRUE(have_ffmpeg()) << ffmpeg_missing;
    std::string out = scratch("mp4"), mp4 = out + "/x.mp4", again = out + "/again.mp4";
    command_result r = capture_command(with_stretch({"--data", fixture_dir(), "--out", mp4}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(
        r.err.find("capture: " + std::to_string(stretch_frames) + " frames with sound in " + mp4), std::string::npos)
        << r.err;
    command_result probe = shell(
        "ffprobe -v error -show_entries stream=codec_name,profile,width,height,pix_fmt,"
        "color_space,color_primaries,color_transfer,color_range,nb_frames "
        "-of compact=p=0 '"
        + mp4 + "'");
    // AAC's frames of 1024 samples, and the one the encoder primes with.
    const int aac_frames = (int)((stretch_frames * 40 * 441 / 10 + 1023) / 1024 + 1);
    EXPECT_EQ(probe.out,
        "codec_name=h264|profile=High|width=1600|height=1200|pix_fmt=yuv420p|color_range=tv|"
        "color_space=bt709|color_transfer=bt709|color_primaries=bt709|nb_frames="
            + std::to_string(stretch_frames) + "\n"
            + "codec_name=aac|profile=LC|nb_frames=" + std::to_string(aac_frames) + "\n")
        << probe.err;
    // The moov atom before the media data, so a player starts before the end.
    std::string bytes = slurp(mp4);
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
    EXPECT_EQ(x264_settings(bytes),
        "cabac=1 ref=1 deblock=1:0:0 analyse=0x3:0x113 me=hex subme=2 psy=1 psy_rd=1.00:0.00 mixed_ref=0 "
        "me_range=16 chroma_me=1 trellis=0 8x8dct=1 cqm=0 deadzone=21,11 fast_pskip=1 chroma_qp_offset=0 "
        "threads=3 lookahead_threads=1 sliced_threads=0 nr=0 decimate=1 interlaced=0 bluray_compat=0 "
        "constrained_intra=0 bframes=3 b_pyramid=2 b_adapt=1 b_bias=0 direct=1 weightb=1 open_gop=0 "
        "weightp=1 keyint=250 keyint_min=25 scenecut=40 intra_refresh=0 rc_lookahead=10 rc=crf mbtree=1 "
        "crf=12.0 qcomp=0.60 qpmin=0 qpmax=69 qpstep=4 ip_ratio=1.40 aq=1:1.00");
    EXPECT_EQ(md5_of("-i '" + mp4 + "'", "-map 0:a -c:a pcm_s16le"),
        "MD5=" + golden_output(CAPTURE_OUTPUTS_FILE, "mp4-audio") + "\n");
    r = capture_command(with_stretch({"--data", fixture_dir(), "--out", again}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(slurp(again) == bytes) << "two encodes of the same frames differ";
    fs::remove_all(out);
}

// --scale 1 gives the screen's own size; --crf reaches x264.
TEST(Video, ScaleAndCrfReachTheEncoder)
{
    ASSERT_TRUE(have_ffmpeg()) << ffmpeg_missing;
    std::string out = scratch("mp4"), mp4 = out + "/x.mp4";
    command_result r = capture_command({"--data", fixture_dir(), "--out", mp4, "--scale", "1", "--crf", "30", "--from",
        reading("circles"), "--until", std::to_string(still_circles + 400)});
    ASSERT_EQ(r.status, 0) << r.err;
    command_result probe = shell(
        "ffprobe -v error -select_streams v -show_entries stream=width,height,nb_frames "
        "-of compact=p=0 '"
        + mp4 + "'");
    EXPECT_EQ(probe.out, "width=800|height=600|nb_frames=11\n") << probe.err;
    EXPECT_NE(slurp(mp4).find("crf=30.0"), std::string::npos) << "x264's settings, kept in the stream";
    fs::remove_all(out);
}

// The lossless file decodes to exactly the PNG frames and the WAV's samples.
TEST(Video, LosslessDecodesToTheFramesAndTheTrack)
{
    ASSERT_TRUE(have_ffmpeg()) << ffmpeg_missing;
    std::string out = scratch("mkv"), mkv = out + "/x.mkv", pngs = stretch_pngs(fixture_dir());
    command_result r = capture_command(with_stretch({"--data", fixture_dir(), "--lossless", mkv}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::string frames =
        "-framerate 25 -start_number " + std::to_string(stretch_first) + " -i '" + pngs + "/frame-%05d.png'";
    std::string want = md5_of(frames, "-pix_fmt rgb24");
    EXPECT_EQ(md5_of("-i '" + mkv + "'", "-map 0:v -pix_fmt rgb24"), want);
    EXPECT_EQ(
        md5_of("-i '" + mkv + "'", "-map 0:a -c:a pcm_s16le"), md5_of("-i '" + pngs + "/sound.wav'", "-c:a pcm_s16le"));
    fs::remove_all(fs::path(pngs).parent_path());
    command_result count = shell("ffmpeg -v error -i '" + mkv + "' -map 0:v -f framemd5 - | grep -vc '^#'");
    EXPECT_EQ(count.out, std::to_string(stretch_frames) + "\n");
    // The digests can tell frames apart: the stretch's first frame alone differs.
    EXPECT_NE(md5_of("-i '" + mkv + "'", "-map 0:v -pix_fmt rgb24 -frames:v 1"), want);
    fs::remove_all(out);
}

// The share file's RGB against the frames drawn, by tools/capture's
// video_quality: the goals of the whole timeline, on its hardest stretch of
// the demo's own art (the fixture's patterns are harder than any picture the
// demo shows).
TEST(Video, ShareFileMeetsTheQualityGoals)
{
    ASSERT_TRUE(have_ffmpeg()) << ffmpeg_missing;
    std::string out = scratch("quality"), mp4 = out + "/x.mp4", pngs = stretch_pngs(DEMO_RUN_DIR);
    command_result r = capture_command(with_stretch({"--data", DEMO_RUN_DIR, "--out", mp4}));
    ASSERT_EQ(r.status, 0) << r.err;
    command_result q = shell("'" VIDEO_QUALITY_PATH "' '" + mp4 + "' '" + pngs + "' " + std::to_string(stretch_first));
    ASSERT_EQ(q.status, 0) << q.err;
    double worst = 0, average = 0;
    int at = 0;
    const char* line = strstr(q.out.c_str(), "worst ");
    ASSERT_TRUE(line && sscanf(line, "worst %lf dB (frame %d), average %lf dB", &worst, &at, &average) == 3) << q.out;
    EXPECT_NE(q.out.find("bt709 limited range, " + std::to_string(stretch_frames) + " frames"), std::string::npos)
        << q.out;
    EXPECT_GE(worst, 40.0) << q.out;
    EXPECT_GE(average, 44.0) << q.out;
    fs::remove_all(out);
    fs::remove_all(fs::path(pngs).parent_path());
}

// The party's videos: 1920x1080 at 50 frames a second, H.264 tagged BT.709,
// the 4:3 picture scaled sharp between black bars, each frame drawn given
// twice, 20 ms apart. Their frames against the frames drawn, scaled ideally
// (video_quality), on a second of the demo: in 4:2:0 (High) on the opening's
// last stretch (a second from video_from), where 4:2:0 keeps the picture's
// colours (there the sharp scaling gives 40.9 dB on the worst frame; linear
// alone 39.7, nearest alone 37.1); the party command, in 4:4:4 (High 4:4:4 Predictive), on the circle
// reveal (the video stretch's last second), whose one-pixel colours 4:2:0
// cannot keep at 1.8 times (29 dB there: docs/capture.md).
TEST(Video, PartyFileIsSizedTimedAndScaledSharp)
{
    ASSERT_TRUE(have_ffmpeg()) << ffmpeg_missing;
    struct {
        std::vector<std::string> options;
        Uint32 from;
        std::string profile, pix_fmt;
        double least_worst, least_average;
    } cases[] = {
        {{"--size", "1920x1080", "--fps", "50"}, video_from, "High", "yuv420p", 40.5, 41.0},
        {{"--size", "1920x1080", "--fps", "50", "--chroma", "444", "--crf", "6"}, video_until - 1000,
            "High 4:4:4 Predictive", "yuv444p", 40.5, 41.5},
    };
    for (auto& c : cases) {
        std::string line;
        for (const std::string& o : c.options)
            line += " " + o;
        SCOPED_TRACE(line);
        const int frames = 26, first = (int)(c.from / 40);
        auto over = [&](std::vector<std::string> args) {
            args.insert(args.end(), {"--from", std::to_string(c.from), "--until", std::to_string(c.from + 1000)});
            return args;
        };
        std::string out = scratch("party"), mp4 = out + "/party.mp4", pngs = out + "/frames";
        command_result r = capture_command(over({"--data", DEMO_RUN_DIR, "--png", pngs, "--png-level", "0"}));
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> video = {"--data", DEMO_RUN_DIR, "--out", mp4};
        video.insert(video.end(), c.options.begin(), c.options.end());
        r = capture_command(over(video));
        ASSERT_EQ(r.status, 0) << r.err;
        command_result probe = shell(
            "ffprobe -v error -select_streams v -show_entries stream=codec_name,profile,"
            "width,height,pix_fmt,color_space,color_primaries,color_transfer,color_range,"
            "r_frame_rate,nb_frames -of compact=p=0 '"
            + mp4 + "'");
        EXPECT_EQ(probe.out, "codec_name=h264|profile=" + c.profile + "|width=1920|height=1080|pix_fmt=" + c.pix_fmt +
                                 "|color_range=tv|color_space=bt709|color_transfer=bt709|color_primaries=bt709|"
                                 "r_frame_rate=50/1|nb_frames=" + std::to_string(2 * frames) + "\n")
            << probe.err;
        // (Its first frame carries side data, an empty field and line of its own.)
        command_result times = shell("ffprobe -v error -select_streams v -show_entries frame=pts_time -of csv=p=0 '"
            + mp4 + "' | cut -d, -f1 | grep .");
        std::string want;
        char at[32];
        for (int i = 0; i < 2 * frames; i++)
            snprintf(at, sizeof at, "%.6f\n", i * 0.02), want += at;
        EXPECT_EQ(times.out, want) << "every frame 20 ms after the one before";
        command_result q = shell("'" VIDEO_QUALITY_PATH "' '" + mp4 + "' '" + pngs + "' " + std::to_string(first));
        ASSERT_EQ(q.status, 0) << q.err;
        EXPECT_NE(q.out.find("1920x1080 (the picture 1440x1080+240+0 against the ideal, the bars' brightest level "),
            std::string::npos)
            << q.out;
        int bars = 255;
        const char* bar = strstr(q.out.c_str(), "brightest level ");
        ASSERT_TRUE(bar && sscanf(bar, "brightest level %d", &bars) == 1) << q.out;
        EXPECT_LE(bars, 8) << "the bars are black but for the encoder's ringing: " << q.out;
        EXPECT_NE(q.out.find("bt709 limited range, " + std::to_string(2 * frames) + " frames at 50 a second"),
            std::string::npos)
            << q.out;
        double worst = 0, average = 0;
        int worst_at = 0;
        const char* found = strstr(q.out.c_str(), "worst ");
        ASSERT_TRUE(found && sscanf(found, "worst %lf dB (frame %d), average %lf dB", &worst, &worst_at, &average) == 3)
            << q.out;
        EXPECT_GE(worst, c.least_worst) << q.out;
        EXPECT_GE(average, c.least_average) << q.out;
        fs::remove_all(out);
    }
}

// --- A failed or interrupted capture leaves earlier output as it was ---

static void put_file(const std::string& path, const std::string& bytes, bool executable = false)
{
    std::ofstream(path, std::ios::binary) << bytes;
    if (executable)
        fs::permissions(path, fs::perms::owner_all);
}

// A folder with an `ffmpeg` script to put first on PATH.
static std::string fake_ffmpeg(const std::string& script)
{
    std::string dir = scratch("ffmpeg");
    put_file(dir + "/ffmpeg", "#!/bin/sh\nfor a; do last=$a; done\n" + script + "\n", true);
    return dir;
}

// The capture started in the background, its output in files.
struct running_capture {
    pid_t pid;
    std::string io;
};

static running_capture start_capture(const std::vector<std::string>& args, const std::string& path_first = "")
{
    running_capture c{0, scratch("io")};
    std::string cmd = "exec '" CAPTURE_PATH "'";
    for (const std::string& a : args)
        cmd += " '" + a + "'";
    cmd += " >'" + c.io + "/out' 2>'" + c.io + "/err'";
    std::string path = path_first.empty() ? getenv("PATH") : path_first + ":" + getenv("PATH");
    c.pid = fork();
    if (c.pid == 0) {
        setenv("PATH", path.c_str(), 1);
        execl("/bin/sh", "sh", "-c", cmd.c_str(), (char*)NULL);
        _exit(127);
    }
    return c;
}

// Polls until `ready` holds, for at most a minute.
static bool wait_for(const std::function<bool()>& ready)
{
    for (int i = 0; i < 6000; i++) {
        if (ready())
            return true;
        usleep(10000);
    }
    return false;
}

// The exit status, or -1 when it did not end within two minutes (it is killed).
static int end_of(running_capture& c, std::string* err = nullptr)
{
    int status = 0;
    bool ended = wait_for([&] { return waitpid(c.pid, &status, WNOHANG) == c.pid; })
        || wait_for([&] { return waitpid(c.pid, &status, WNOHANG) == c.pid; });
    if (!ended) {
        kill(c.pid, SIGKILL);
        waitpid(c.pid, &status, 0);
    }
    if (err)
        *err = slurp(c.io + "/err");
    fs::remove_all(c.io);
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The name of a temporary beside `target` in its folder, "" while none is.
static std::string temporary_of(const std::string& dir, const std::string& target)
{
    for (const std::string& n : names_in(dir))
        if (n.rfind("." + target + ".tmp-", 0) == 0)
            return dir + "/" + n;
    return "";
}

// However ffmpeg fails, the capture ends with one line that names the file
// and why, leaves the earlier file as it was and no temporary, and ends
// ffmpeg. A failure before the end ends the run in its first frames (before
// the demo's first frame report): ffmpeg takes at most a few frames it does
// not read.
TEST(Output, FailedVideoKeepsTheEarlierFile)
{
    struct {
        const char* what;
        std::string script;
        std::string reason; // after "ffmpeg could not write it: "
        bool run_ends_early;
    } cases[] = {
        {"ffmpeg exits at once, saying why", "echo partial >\"$last\"; echo 'fake ffmpeg: no codec here' >&2; exit 1",
            "no codec here", true},
        {"ffmpeg exits at once, silent", "exit 1", "it stopped taking frames", true},
        // What ffmpeg does when the disk fills: it says so and stops reading,
        // waiting for more sound, without exiting.
        {"ffmpeg says it cannot write, then waits",
            "echo $$ >\"${0%/*}/pid\"; echo 'av_interleaved_write_frame(): No space left on device' >&2; exec sleep "
            "600",
            "No space left on device", true},
        {"ffmpeg takes everything, then exits silently with status 1",
            "cat <&3 >/dev/null & cat >/dev/null; wait; echo partial >\"$last\"; exit 1", "it exited with status 1",
            false},
        {"ffmpeg takes everything, says why, and exits with status 0",
            "cat <&3 >/dev/null & cat >/dev/null; wait; echo 'Error writing trailer of x: Disk quota exceeded' >&2",
            "Disk quota exceeded", false},
    };
    for (auto& c : cases) {
        std::string ffmpeg = fake_ffmpeg(c.script), out = scratch("video");
        put_file(out + "/x.mp4", "earlier");
        command_result r = capture_command(
            {"--data", fixture_dir(), "--out", out + "/x.mp4"}, "PATH='" + ffmpeg + "':\"$PATH\" timeout 120");
        EXPECT_EQ(r.status, 1) << c.what << "\n" << r.err;
        std::string line = "capture: " + out + "/x.mp4: ffmpeg could not write it: " + c.reason + "\n";
        EXPECT_TRUE(r.err.size() >= line.size() && r.err.compare(r.err.size() - line.size(), line.size(), line) == 0)
            << c.what << "\n"
            << r.err;
        if (c.run_ends_early) {
            EXPECT_EQ(r.out, "") << c.what;
        }
        EXPECT_EQ(slurp(out + "/x.mp4"), "earlier") << c.what;
        EXPECT_EQ(names_in(out), std::vector<std::string>{"x.mp4"}) << c.what;
        pid_t waiting = (pid_t)atoi(slurp(ffmpeg + "/pid").c_str());
        if (waiting > 0) {
            EXPECT_NE(kill(waiting, 0), 0) << c.what << ": ffmpeg (pid " << waiting << ") still runs";
        }
        fs::remove_all(ffmpeg);
        fs::remove_all(out);
    }
}

// The last clock second the demo's frame report gave, 0 before its first.
static int last_reported_second(const std::string& report)
{
    std::istringstream in(report);
    int second = 0;
    for (std::string frames, at; std::getline(in, frames) && std::getline(in, at);)
        second = atoi(at.c_str());
    return second;
}

// A full disk, as a small filesystem of the test's own (a tmpfs mounted in a
// user and mount namespace of its own, which an ordinary account may make):
// each output ends the capture at the write that fails, with one line that
// names the file and the reason, and leaves the earlier files as they were
// and no temporary. ffmpeg, on a failed write, says so and stops reading
// without exiting: a capture that waited on it would never end (the run is
// given two minutes).
TEST(Output, FullDiskEndsTheCaptureAtOnce)
{
    ASSERT_TRUE(have_ffmpeg()) << ffmpeg_missing;
    const std::string full = ": No space left on device\n";
    struct {
        std::vector<std::string> args; // the disk's folder is DISK
        std::vector<std::string> earlier;
        std::string line_starts, line_ends; // the last line of standard error, DISK for the folder
    } cases[] = {
        {{"--out", "DISK/x.mp4"}, {"x.mp4"}, "capture: DISK/x.mp4: ffmpeg could not write it", full},
        {{"--lossless", "DISK/x.mkv"}, {"x.mkv"}, "capture: DISK/x.mkv: ffmpeg could not write it", full},
        {{"--png", "DISK/frames"}, {"frames/frame-00000.png", "frames/sound.wav"}, "capture: DISK/frames/frame-",
            ".png: cannot write" + full},
        {{"--still",
             reading("hat-at-rest") + "," + reading("split") + "," + reading("circles") + "," + reading("dissolve"),
             "--out-dir", "DISK/stills"},
            {"stills/" + still_name(reading_at("hat-at-rest"))}, "capture: DISK/stills/still-",
            ".png: cannot write" + full},
    };
    for (auto& c : cases) {
        std::string io = scratch("full"), disk = io + "/disk";
        fs::create_directories(disk);
        auto on_disk = [&](std::string text) {
            for (size_t at; (at = text.find("DISK")) != std::string::npos;)
                text.replace(at, 4, disk);
            return text;
        };
        std::string script = "mount -t tmpfs -o size=1m tmpfs '" + disk + "' || exit 99\n";
        for (const std::string& f : c.earlier)
            script += "mkdir -p \"$(dirname '" + disk + "/" + f + "')\" && echo earlier >'" + disk + "/" + f + "'\n";
        script += "timeout 120 '" CAPTURE_PATH "' --data '" + fixture_dir() + "'";
        for (const std::string& a : c.args)
            script += " '" + on_disk(a) + "'";
        script += " >'" + io + "/out' 2>'" + io + "/err'; echo $? >'" + io + "/status'\n";
        script += "cd '" + disk + "' && find . -type f -printf '%P\\n' | LC_ALL=C sort >'" + io + "/listing'\n";
        for (const std::string& f : c.earlier)
            script += "cat '" + disk + "/" + f + "' >>'" + io + "/earlier'\n";
        put_file(io + "/script.sh", script);
        command_result r = shell("unshare --user --map-root-user --mount sh '" + io + "/script.sh'");
        std::string what = c.args[0];
        ASSERT_EQ(r.status, 0) << what
                               << ": no small filesystem of the test's own (unshare --user "
                                  "--map-root-user --mount, then mount -t tmpfs): "
                               << r.err;
        std::string err = slurp(io + "/err");
        EXPECT_EQ(slurp(io + "/status"), "1\n") << what << "\n" << err;
        size_t last = err.rfind('\n', err.size() - 2);
        std::string line = err.substr(last == std::string::npos ? 0 : last + 1);
        std::string starts = on_disk(c.line_starts);
        EXPECT_TRUE(line.rfind(starts, 0) == 0 && line.size() >= c.line_ends.size()
            && line.compare(line.size() - c.line_ends.size(), c.line_ends.size(), c.line_ends) == 0)
            << what << ": the last line is not " << starts << "..." << c.line_ends << "\n"
            << err;
        std::string listing;
        for (const std::string& f : c.earlier)
            listing += f + "\n";
        EXPECT_EQ(slurp(io + "/listing"), listing) << what;
        std::string earlier;
        for (size_t i = 0; i < c.earlier.size(); i++)
            earlier += "earlier\n";
        EXPECT_EQ(slurp(io + "/earlier"), earlier) << what;
        EXPECT_LT(last_reported_second(slurp(io + "/out")), (int)(timeline_end / 1000))
            << what << ": the run went on to the end";
        fs::remove_all(io);
    }
}

// ffmpeg runs with the C library told to keep its freed frame buffers, unless
// the user has tuned the C library: then it gets the user's setting alone.
TEST(Output, FfmpegKeepsTheUsersLibraryTunables)
{
    struct {
        const char* env;
        const char* seen;
    } cases[] = {
        {"unset GLIBC_TUNABLES;", "glibc.malloc.mmap_threshold=8388608:glibc.malloc.trim_threshold=268435456\n"},
        {"GLIBC_TUNABLES=glibc.malloc.perturb=7", "glibc.malloc.perturb=7\n"},
    };
    for (auto& c : cases) {
        std::string out = scratch("video");
        std::string ffmpeg = fake_ffmpeg(
            "echo \"$GLIBC_TUNABLES\" >'" + out + "/seen'; cat <&3 >/dev/null & cat >/dev/null; wait; : >\"$last\"");
        command_result r = capture_command({"--data", fixture_dir(), "--out", out + "/x.mp4"},
            std::string(c.env) + " PATH='" + ffmpeg + "':\"$PATH\"");
        EXPECT_EQ(r.status, 0) << c.env << "\n" << r.err;
        EXPECT_EQ(slurp(out + "/seen"), c.seen) << c.env;
        fs::remove_all(ffmpeg);
        fs::remove_all(out);
    }
}

// An interrupt halfway through each output ends the capture with 128 + the
// signal and leaves the earlier output as it was, with no temporary beside
// it. The fake ffmpeg takes nothing and sleeps, so the video's run is stuck in
// its first frames and the interrupt must end ffmpeg too; level 9 makes every
// PNG slow; forty stills take a run each.
TEST(Output, InterruptedCaptureKeepsTheEarlierOutput)
{
    std::string ffmpeg = fake_ffmpeg("echo $$ >\"$last\"; exec sleep 600"), readings;
    for (Uint32 ms = timeline_end; ms < timeline_end + 40; ms++)
        readings += (readings.empty() ? "" : ",") + std::to_string(ms);
    char first_still[32];
    snprintf(first_still, sizeof first_still, "stills/still-%05u.png", (unsigned)timeline_end);
    // In the case's folder DIR: the target, the files it holds before
    // ("earlier" in each), and when the run is under way.
    struct {
        const char* what;
        int sig;
        std::vector<std::string> args; // the target is DIR/target
        std::string target;
        std::vector<std::string> earlier;
        std::function<bool(const std::string& dir, const std::string& err)> started;
    } cases[] = {
        {"MP4, SIGINT", SIGINT, {"--out"}, "x.mp4", {"x.mp4"},
            [](const std::string& dir, const std::string&) {
                std::string temp = temporary_of(dir, "x.mp4");
                return !temp.empty() && slurp(temp).find('\n') != std::string::npos;
            }},
        {"MP4, SIGTERM", SIGTERM, {"--out"}, "x.mp4", {"x.mp4"},
            [](const std::string& dir, const std::string&) {
                std::string temp = temporary_of(dir, "x.mp4");
                return !temp.empty() && slurp(temp).find('\n') != std::string::npos;
            }},
        {"PNG frames", SIGINT, {"--png-level", "9", "--png"}, "frames", {"frames/frame-00000.png", "frames/sound.wav"},
            [](const std::string& dir, const std::string&) {
                std::string temp = temporary_of(dir, "frames");
                return !temp.empty() && fs::exists(temp + "/frame-00001.png");
            }},
        {"stills", SIGINT, {"--still", readings, "--out-dir"}, "stills", {first_still},
            [](const std::string&, const std::string& err) { return err.find("capture: frame") != std::string::npos; }},
    };
    for (auto& c : cases) {
        std::string dir = scratch("interrupted"), target = dir + "/" + c.target;
        for (const std::string& f : c.earlier) {
            fs::create_directories(fs::path(dir + "/" + f).parent_path());
            put_file(dir + "/" + f, "earlier");
        }
        std::vector<std::string> args = {"--data", fixture_dir()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(target);
        running_capture run = start_capture(args, ffmpeg);
        std::string temp;
        ASSERT_TRUE(wait_for([&] { return c.started(dir, slurp(run.io + "/err")); })) << c.what << ": never started";
        temp = temporary_of(dir, "x.mp4");
        pid_t sleeper = temp.empty() ? 0 : (pid_t)atoi(slurp(temp).c_str());
        kill(run.pid, c.sig);
        std::string err;
        EXPECT_EQ(end_of(run, &err), 128 + c.sig) << c.what << "\n" << err;
        EXPECT_NE(err.find("capture: interrupted; " + target + " left as it was"), std::string::npos) << c.what << "\n"
                                                                                                      << err;
        EXPECT_EQ(names_in(dir), std::vector<std::string>{c.target}) << c.what;
        for (const std::string& f : c.earlier)
            EXPECT_EQ(slurp(dir + "/" + f), "earlier") << c.what << ": " << f;
        if (fs::is_directory(target)) {
            EXPECT_EQ(names_in(target).size(), c.earlier.size()) << c.what;
        }
        if (sleeper > 0) {
            EXPECT_NE(kill(sleeper, 0), 0) << c.what << ": ffmpeg (pid " << sleeper << ") still runs";
        }
        fs::remove_all(dir);
    }
    fs::remove_all(ffmpeg);
}

// All stills are put in place together or none is: one target that cannot be
// replaced keeps the others as they were.
TEST(Output, StillsAreWrittenAllOrNone)
{
    std::string out = scratch("stills"), at_rest = still_name(reading_at("hat-at-rest")),
                split = still_name(still_split);
    put_file(out + "/" + at_rest, "earlier");
    fs::create_directories(out + "/" + split);
    command_result r = capture_command(
        {"--data", fixture_dir(), "--still", reading("hat-at-rest") + "," + reading("split"), "--out-dir", out});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(out + "/" + split + ": cannot write: it is a folder"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(out + "/" + at_rest), "earlier");
    EXPECT_EQ(names_in(out), (std::vector<std::string>{at_rest, split}));
    fs::remove_all(out);
}
