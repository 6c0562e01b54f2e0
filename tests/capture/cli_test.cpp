// The capture command as a user runs it: its options, its errors, and its
// outputs on the fixture, checked against the golden digests.
#include "fixture.h"
#include "options.h"
#include "stills.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

TEST(Options, ParseTable)
{
    struct {
        std::vector<const char*> args;
        bool ok;
        const char* error_part; // for a refusal
        capture_output output;
    } cases[] = {
        {{}, true, "", capture_output::video},
        {{"--out", "x.mp4", "--seed", "-7"}, true, "", capture_output::video},
        {{"--png", "d"}, true, "", capture_output::png},
        {{"--png", "d", "--png-level", "0"}, true, "", capture_output::png},
        {{"--png", "d", "--png-level", "10"}, false, "--png-level: \"10\" is not a level", capture_output::video},
        {{"--still", "0,46040,4300", "--out-dir", "d"}, true, "", capture_output::stills},
        {{"--help", "--bogus"}, false, "unknown option \"--bogus\"", capture_output::video},
        {{"-x"}, false, "unknown option \"-x\"", capture_output::video},
        {{"--png"}, false, "--png needs a value", capture_output::video},
        {{"--png", ""}, false, "--png needs a value", capture_output::video},
        {{"--still", "46041", "--out-dir", "d"}, false, "\"46041\" is not a clock reading", capture_output::video},
        {{"--still", "1,,2", "--out-dir", "d"}, false, "\"\" is not a clock reading", capture_output::video},
        {{"--still", "-1", "--out-dir", "d"}, false, "\"-1\" is not", capture_output::video},
        {{"--still", "12ms", "--out-dir", "d"}, false, "\"12ms\" is not", capture_output::video},
        {{"--still", "100"}, false, "--still needs --out-dir", capture_output::video},
        {{"--out-dir", "d"}, false, "--out-dir goes with --still", capture_output::video},
        {{"--png", "d", "--out", "x.mp4"}, false, "choose the output", capture_output::video},
        {{"--seed", "1.5"}, false, "--seed: \"1.5\" is not a whole number", capture_output::video},
        {{"--seed", "99999999999999999999"}, false, "is not a whole number", capture_output::video},
    };
    for (auto& c : cases) {
        std::vector<char*> argv = {(char*)"capture"};
        std::string line;
        for (const char* a : c.args)
            argv.push_back((char*)a), line += std::string(" ") + a;
        capture_options o;
        std::string error;
        bool ok = parse_options((int)argv.size(), argv.data(), o, error);
        EXPECT_EQ(ok, c.ok) << line << ": " << error;
        if (!c.ok)
            EXPECT_NE(error.find(c.error_part), std::string::npos) << line << ": " << error;
        else
            EXPECT_EQ(o.output, c.output) << line;
    }
    capture_options o;
    char* argv[] = {(char*)"capture", (char*)"--still", (char*)"0,46040,4300", (char*)"--out-dir",
                    (char*)"d", (char*)"--seed", (char*)"-7"};
    std::string error;
    ASSERT_TRUE(parse_options(7, argv, o, error));
    EXPECT_EQ(o.stills, (std::vector<Uint32>{0, 46040, 4300}));
    EXPECT_EQ(o.seed, -7);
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

// Runs the capture program with `env` in front: "PATH=/nowhere", "cd DIR &&".
static command_result capture_command(const std::vector<std::string>& args, const std::string& env = "")
{
    std::string dir = scratch("io"), cmd = env + " '" CAPTURE_PATH "'";
    for (const std::string& a : args)
        cmd += " '" + a + "'";
    cmd += " >'" + dir + "/out' 2>'" + dir + "/err'";
    int status = system(cmd.c_str());
    command_result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir + "/out"), slurp(dir + "/err")};
    fs::remove_all(dir);
    return r;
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

TEST(Command, RefusesWithAClearMessage)
{
    std::string fixture = fixture_dir(), partial = scratch("partial");
    fs::create_directories(partial + "/data");
    for (const char* f : {"font.png", "data/cross.png", "data/zipper.png", "data/pitkahatti.png",
                          "data/tausta.png", "data/sample.ogg"})
        fs::copy_file(fixture + "/" + f, partial + "/" + f);
    std::string out = scratch("refused");
    struct {
        std::vector<std::string> args;
        std::string env;
        int status;
        std::string message;
    } cases[] = {
        {{"--bogus"}, "", 2, "capture: unknown option \"--bogus\"\nusage: capture"},
        {{"--still", "50000", "--out-dir", out}, "", 2, "is not a clock reading"},
        {{"--data", partial, "--png", out}, "", 1, partial + " lacks data/satan.png, data/paras.ogg"},
        {{"--data", out + "/none", "--png", out}, "", 1, "lacks font.png, data/cross.png"},
        {{"--data", fixture, "--png", fixture + "/font.png/frames"}, "", 1,
         fixture + "/font.png/frames: cannot make the folder"},
        {{"--data", fixture, "--still", "0", "--out-dir", fixture + "/font.png"}, "", 1,
         fixture + "/font.png: cannot write there"},
        {{"--data", fixture, "--out", fixture + "/font.png/x.mp4"}, "", 1, "font.png/x.mp4: cannot write"},
        {{"--data", fixture, "--out", out + "/x.mp4"}, "PATH=/nonexistent", 1,
         "the ffmpeg program is not on PATH"},
    };
    for (auto& c : cases) {
        command_result r = capture_command(c.args, c.env);
        EXPECT_EQ(r.status, c.status) << c.message << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(out + "/x.mp4"));
    fs::remove_all(partial);
    fs::remove_all(out);
}

TEST(Command, HelpGoesToStandardOutput)
{
    command_result r = capture_command({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--still MS"), std::string::npos) << r.out;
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

// The whole timeline as frames and sound: one PNG per 40 ms from 0 to 46040
// and a track exactly as long.
TEST(Command, PngSequenceCoversTheTimeline)
{
    std::string out = scratch("png");
    command_result r = capture_command({"--data", fixture_dir(), "--png", out});
    ASSERT_EQ(r.status, 0) << r.err;
    int pngs = 0;
    for (auto& e : fs::directory_iterator(out))
        pngs += e.path().extension() == ".png";
    EXPECT_EQ(pngs, 1152);
    EXPECT_TRUE(fs::exists(out + "/frame-01151.png"));
    EXPECT_EQ(pixel_digest(read_still(out + "/frame-00075.png")), golden_digest(3000));
    EXPECT_EQ(pixel_digest(read_still(out + "/frame-00500.png")), golden_digest(20000));
    // 46080 ms of 44100 Hz stereo 16-bit after a 44-byte header.
    EXPECT_EQ(fs::file_size(out + "/sound.wav"), 44u + 46080u * 441 / 10 * 4);
    // The program's own frame report still goes to standard output.
    EXPECT_EQ(r.out.substr(0, 5), "25\n1\n") << r.out.substr(0, 40);
    fs::remove_all(out);
}
