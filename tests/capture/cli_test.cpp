// The capture command as a user runs it: its options, its errors, and its
// outputs on the fixture, checked against the golden digests.
#include "data_files.h"
#include "fixture.h"
#include "tools/capture/options.h"
#include "runtime/scene_table.h"
#include "tools/capture/stills.h"
#include "timeline.h"
#include "tools/fnv1a/fnv1a.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// The timeline's last frame, one past it and the frame after it, as arguments.
static const std::string last = std::to_string(last_frame), past_last = std::to_string(last_frame + 1),
                         after_last = std::to_string(last_frame + 40), stills_list = "0," + last + ",4300";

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
    char* argv[] = {(char*)"capture", (char*)"--still", (char*)stills_list.c_str(), (char*)"--out-dir",
                    (char*)"d", (char*)"--seed", (char*)"-7", (char*)"--still", (char*)"80"};
    std::string error;
    ASSERT_TRUE(parse_options(9, argv, o, error));
    EXPECT_EQ(o.stills, (std::vector<Uint32>{0, last_frame, 4300, 80}));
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
                                            " " + std::to_string(n.hi), std::to_string(n.hi) + " ",
                                            "+" + std::to_string(n.hi), std::to_string(n.lo) + ".0", "0x1",
                                            "1e1", "-", "--1", "1-", "99999999999999999999",
                                            "-99999999999999999999"};
        for (const std::string& value : refused) {
            capture_options o;
            std::string error;
            EXPECT_FALSE(parse(value, error, o)) << n.name << " \"" << value << "\"";
            EXPECT_EQ(error, std::string(n.name) + ": \"" + value + "\" " + n.refusal);
        }
    }
}

struct command_result {
    int status;
    std::string out, err;
};

static std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh folder of this process's own: other builds' tests may run at the
// same time.
static std::string scratch(const std::string& name)
{
    std::string tmpl = testing::TempDir() + "capture-cli-" + name + "-XXXXXX";
    EXPECT_TRUE(mkdtemp(&tmpl[0])) << tmpl;
    return tmpl;
}

// Runs a shell command, its output caught.
static command_result shell(const std::string& command)
{
    std::string dir = scratch("io");
    std::string cmd = "{ " + command + "\n} >'" + dir + "/out' 2>'" + dir + "/err'";
    int status = system(cmd.c_str());
    command_result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir + "/out"), slurp(dir + "/err")};
    fs::remove_all(dir);
    return r;
}

// Runs the capture program with `env` in front: "PATH=/nowhere", "cd DIR &&".
static command_result capture_command(const std::vector<std::string>& args, const std::string& env = "")
{
    std::string cmd = env + " '" CAPTURE_PATH "'";
    for (const std::string& a : args)
        cmd += " '" + a + "'";
    return shell(cmd);
}

static std::vector<std::string> names_in(const std::string& dir)
{
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

static Uint64 golden_digest(Uint32 at)
{
    std::ifstream in(CAPTURE_GOLDEN_FILE);
    for (std::string line; std::getline(in, line);) {
        unsigned t;
        Uint64 d;
        if (sscanf(line.c_str(), "%u %" SCNx64, &t, &d) == 2 && t == at)
            return d;
    }
    ADD_FAILURE() << "no digest for " << at;
    return 0;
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
    fs::create_directories(out + "/stills/still-04300.png");
    struct {
        std::vector<std::string> args;
        std::string env;
        int status;
        std::string message; // the line's start
    } cases[] = {
        {{"--bogus"}, "", 2, "capture: unknown option \"--bogus\" (see capture --help)\n"},
        {{"--still", after_last, "--out-dir", out}, "", 2,
         "capture: --still: \"" + after_last + "\" is not a clock reading from 0 to " + last +
             " ms (see capture --help)\n"},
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
        {{"--data", fixture, "--still", "3000,4300", "--out-dir", out + "/stills"}, "", 1,
         "capture: " + out + "/stills/still-04300.png: cannot write: it is a folder\n"},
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
    EXPECT_EQ(names_in(out + "/stills"), std::vector<std::string>{"still-04300.png"});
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
    std::string start = scratch("stills"), out = start + "/made";
    command_result r = capture_command({"--data", fixture_dir(), "--still", "3000,4300", "--out-dir", "made"},
                                       "cd '" + start + "' &&");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("capture: frame 184 of 184"), std::string::npos) << r.err; // 76 + 108
    for (Uint32 at : {3000u, 4300u}) {
        char name[32];
        snprintf(name, sizeof name, "/still-%05u.png", (unsigned)at);
        EXPECT_EQ(pixel_digest(read_still(out + name)), golden_digest(at)) << name;
    }
    fs::remove_all(start);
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
    EXPECT_EQ(pixel_digest(read_still(out + "/frame-00075.png")), golden_digest(3000));
    EXPECT_EQ(pixel_digest(read_still(out + "/frame-00500.png")), golden_digest(20000));
    // The run's length of 44100 Hz stereo 16-bit after a 44-byte header.
    EXPECT_EQ(fs::file_size(out + "/sound.wav"), 44u + run_length * 441 / 10 * 4);
    // The program's own frame report still goes to standard output.
    EXPECT_EQ(r.out.substr(0, 5), "25\n1\n") << r.out.substr(0, 40);
    // The files' own bytes, not only their pixels and samples (64-bit FNV-1a
    // of each file): the PNG writer's settings stay as they are.
    struct { const char* name; Uint64 digest; } files[] = {
        {"frame-00075.png", 0x8a2654ecdf7004e5ull},
        {"frame-00500.png", 0x9e32b4755c7b50bdull},
    };
    for (auto& f : files) {
        std::string bytes = slurp(out + "/" + f.name);
        EXPECT_EQ(fnv1a(fnv1a_start, bytes.data(), bytes.size()), f.digest) << f.name;
    }
    // The WAV's header, byte for byte, for the run's length; its samples
    // over the first 10 s, where the opening's sounds play, and silence
    // after until a later scene's sounds start (the data table's).
    std::string wav = slurp(out + "/sound.wav");
    Uint32 data = run_length * 441 / 10 * 4;
    auto le = [](Uint32 v, int n) {
        std::string b;
        for (int i = 0; i < n; i++)
            b += (char)(v >> (8 * i) & 0xFF);
        return b;
    };
    std::string header = "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(2, 2) + le(44100, 4) +
                         le(44100 * 4, 4) + le(4, 2) + le(16, 2) + "data" + le(data, 4);
    ASSERT_EQ(wav.size(), 44u + data);
    EXPECT_EQ(wav.substr(0, 44), header);
    size_t sounding = 10 * 44100 * 4;
    EXPECT_EQ(fnv1a(fnv1a_start, wav.data() + 44, sounding), 0x0976359e13c909ddull) << "the first 10 s of samples";
    size_t quiet_end = wav.size();
    for (int i = 1; i < scene_count; i++)
        for (const data_file& d : data_table)
            if (d.kind == sound_file && strcmp(d.scene, scene_table[i].name) == 0)
                quiet_end = std::min(quiet_end, 44 + (size_t)(first_frame_past(scene_table[i].after) + 40) * 441 / 10 * 4);
    EXPECT_GE(wav.find_first_not_of('\0', 44 + sounding), quiet_end) << "silence after the opening's sounds";
    fs::remove_all(out);
}

// --- The videos, on a stretch across both scenes ---

// 16000 to 22000 ms: the opening scene's end (second_after), then the circle
// reveal, whose fine colour detail is the hardest for the MP4.
static const std::vector<std::string> stretch = {"--from", "16000", "--until", "22000"};
static const int stretch_frames = 151, stretch_first = 400; // frame-00400.png at 16000 ms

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
    EXPECT_NE(r.err.find("capture: 151 frames and sound.wav"), std::string::npos) << r.err;
    return dir;
}

static std::string md5_of(const std::string& ffmpeg_input, const std::string& options)
{
    command_result r = shell("ffmpeg -v error " + ffmpeg_input + " " + options + " -f md5 -");
    EXPECT_EQ(r.status, 0) << ffmpeg_input << ": " << r.err;
    return r.out;
}

// The test command installs ffmpeg: without it the video tests fail.
static const char ffmpeg_missing[] = "ffmpeg or ffprobe is not on PATH (tools/install-deps.sh test installs them)";

static bool have_ffmpeg()
{
    return system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") == 0;
}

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
    EXPECT_NE(r.err.find("capture: 151 frames with sound in " + mp4), std::string::npos) << r.err;
    command_result probe = shell("ffprobe -v error -show_entries stream=codec_name,profile,width,height,pix_fmt,"
                                 "color_space,color_primaries,color_transfer,color_range,nb_frames "
                                 "-of compact=p=0 '" + mp4 + "'");
    EXPECT_EQ(probe.out,
              "codec_name=h264|profile=High|width=1600|height=1200|pix_fmt=yuv420p|color_range=tv|"
              "color_space=bt709|color_transfer=bt709|color_primaries=bt709|nb_frames=151\n"
              "codec_name=aac|profile=LC|nb_frames=262\n")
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
    EXPECT_EQ(md5_of("-i '" + mp4 + "'", "-map 0:a -c:a pcm_s16le"), "MD5=044804e28b27f028447a022c1732f1ba\n");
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
    command_result r = capture_command({"--data", fixture_dir(), "--out", mp4, "--scale", "1", "--crf", "30",
                                        "--from", "20000", "--until", "20400"});
    ASSERT_EQ(r.status, 0) << r.err;
    command_result probe = shell("ffprobe -v error -select_streams v -show_entries stream=width,height,nb_frames "
                                 "-of compact=p=0 '" + mp4 + "'");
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
    std::string frames = "-framerate 25 -start_number " + std::to_string(stretch_first) + " -i '" + pngs +
                         "/frame-%05d.png'";
    std::string want = md5_of(frames, "-pix_fmt rgb24");
    EXPECT_EQ(md5_of("-i '" + mkv + "'", "-map 0:v -pix_fmt rgb24"), want);
    EXPECT_EQ(md5_of("-i '" + mkv + "'", "-map 0:a -c:a pcm_s16le"),
              md5_of("-i '" + pngs + "/sound.wav'", "-c:a pcm_s16le"));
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
    EXPECT_NE(q.out.find("bt709 limited range, 151 frames"), std::string::npos) << q.out;
    EXPECT_GE(worst, 40.0) << q.out;
    EXPECT_GE(average, 44.0) << q.out;
    fs::remove_all(out);
    fs::remove_all(fs::path(pngs).parent_path());
}

// The party's videos: 1920x1080 at 50 frames a second, H.264 tagged BT.709,
// the 4:3 picture scaled sharp between black bars, each frame drawn given
// twice, 20 ms apart. Their frames against the frames drawn, scaled ideally
// (video_quality), on a second of the demo: in 4:2:0 (High) on the opening's
// last second, where 4:2:0 keeps the picture's colours (there the sharp
// scaling gives 40.9 dB on the worst frame; linear alone 39.7, nearest alone
// 37.1); the party command, in 4:4:4 (High 4:4:4 Predictive), on the circle
// reveal, whose one-pixel colours 4:2:0 cannot keep at 1.8 times (29 dB
// there: docs/capture.md).
TEST(Video, PartyFileIsSizedTimedAndScaledSharp)
{
    ASSERT_TRUE(have_ffmpeg()) << ffmpeg_missing;
    struct {
        std::vector<std::string> options, stretch;
        int first, frames;
        std::string profile, pix_fmt;
        double least_worst, least_average;
    } cases[] = {
        {{"--size", "1920x1080", "--fps", "50"}, {"--from", "16000", "--until", "17000"}, 400, 26, "High",
         "yuv420p", 40.5, 41.0},
        {{"--size", "1920x1080", "--fps", "50", "--chroma", "444", "--crf", "6"},
         {"--from", "21000", "--until", "22000"}, 525, 26, "High 4:4:4 Predictive", "yuv444p", 40.5,
         41.5},
    };
    for (auto& c : cases) {
        std::string line;
        for (const std::string& o : c.options)
            line += " " + o;
        SCOPED_TRACE(line);
        auto over = [&](std::vector<std::string> args) {
            args.insert(args.end(), c.stretch.begin(), c.stretch.end());
            return args;
        };
        std::string out = scratch("party"), mp4 = out + "/party.mp4", pngs = out + "/frames";
        command_result r = capture_command(over({"--data", DEMO_RUN_DIR, "--png", pngs, "--png-level", "0"}));
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> video = {"--data", DEMO_RUN_DIR, "--out", mp4};
        video.insert(video.end(), c.options.begin(), c.options.end());
        r = capture_command(over(video));
        ASSERT_EQ(r.status, 0) << r.err;
        command_result probe = shell("ffprobe -v error -select_streams v -show_entries stream=codec_name,profile,"
                                     "width,height,pix_fmt,color_space,color_primaries,color_transfer,color_range,"
                                     "r_frame_rate,nb_frames -of compact=p=0 '" + mp4 + "'");
        EXPECT_EQ(probe.out, "codec_name=h264|profile=" + c.profile + "|width=1920|height=1080|pix_fmt=" + c.pix_fmt +
                                 "|color_range=tv|color_space=bt709|color_transfer=bt709|color_primaries=bt709|"
                                 "r_frame_rate=50/1|nb_frames=" + std::to_string(2 * c.frames) + "\n")
            << probe.err;
        // (Its first frame carries side data, an empty field and line of its own.)
        command_result times = shell("ffprobe -v error -select_streams v -show_entries frame=pts_time -of csv=p=0 '" +
                                     mp4 + "' | cut -d, -f1 | grep .");
        std::string want;
        char at[32];
        for (int i = 0; i < 2 * c.frames; i++)
            snprintf(at, sizeof at, "%.6f\n", i * 0.02), want += at;
        EXPECT_EQ(times.out, want) << "every frame 20 ms after the one before";
        command_result q =
            shell("'" VIDEO_QUALITY_PATH "' '" + mp4 + "' '" + pngs + "' " + std::to_string(c.first));
        ASSERT_EQ(q.status, 0) << q.err;
        EXPECT_NE(q.out.find("1920x1080 (the picture 1440x1080+240+0 against the ideal, the bars' brightest level "),
                  std::string::npos) << q.out;
        int bars = 255;
        const char* bar = strstr(q.out.c_str(), "brightest level ");
        ASSERT_TRUE(bar && sscanf(bar, "brightest level %d", &bars) == 1) << q.out;
        EXPECT_LE(bars, 8) << "the bars are black but for the encoder's ringing: " << q.out;
        EXPECT_NE(q.out.find("bt709 limited range, " + std::to_string(2 * c.frames) + " frames at 50 a second"),
                  std::string::npos) << q.out;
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
    bool ended = wait_for([&] { return waitpid(c.pid, &status, WNOHANG) == c.pid; }) ||
                 wait_for([&] { return waitpid(c.pid, &status, WNOHANG) == c.pid; });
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

TEST(Output, FailedVideoKeepsTheEarlierFile)
{
    struct {
        const char* what;
        const char* script;
        const char* message;
    } cases[] = {
        {"ffmpeg fails at once", "echo partial >\"$last\"; echo 'fake ffmpeg: no' >&2; exit 1",
         "ffmpeg stopped taking frames"},
        {"ffmpeg takes everything, then fails",
         "cat <&3 >/dev/null & cat >/dev/null; wait; echo partial >\"$last\"; exit 1",
         "ffmpeg failed while encoding"},
    };
    for (auto& c : cases) {
        std::string ffmpeg = fake_ffmpeg(c.script), out = scratch("video");
        put_file(out + "/x.mp4", "earlier");
        command_result r = capture_command({"--data", fixture_dir(), "--out", out + "/x.mp4"},
                                           "PATH='" + ffmpeg + "':\"$PATH\"");
        EXPECT_EQ(r.status, 1) << c.what << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
        EXPECT_EQ(slurp(out + "/x.mp4"), "earlier") << c.what;
        EXPECT_EQ(names_in(out), std::vector<std::string>{"x.mp4"}) << c.what;
        fs::remove_all(ffmpeg);
        fs::remove_all(out);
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
        std::string ffmpeg = fake_ffmpeg("echo \"$GLIBC_TUNABLES\" >'" + out + "/seen'; cat <&3 >/dev/null & cat >/dev/null; wait; : >\"$last\"");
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
        {"PNG frames", SIGINT, {"--png-level", "9", "--png"}, "frames",
         {"frames/frame-00000.png", "frames/sound.wav"},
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
        EXPECT_NE(err.find("capture: interrupted; " + target + " left as it was"), std::string::npos)
            << c.what << "\n" << err;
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
    std::string out = scratch("stills");
    put_file(out + "/still-03000.png", "earlier");
    fs::create_directories(out + "/still-04300.png");
    command_result r = capture_command({"--data", fixture_dir(), "--still", "3000,4300", "--out-dir", out});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(out + "/still-04300.png: cannot write: it is a folder"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(out + "/still-03000.png"), "earlier");
    EXPECT_EQ(names_in(out), (std::vector<std::string>{"still-03000.png", "still-04300.png"}));
    fs::remove_all(out);
}
