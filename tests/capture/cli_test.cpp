// The capture command as a user runs it: its options, its errors, and its
// outputs on the fixture, checked against the golden digests.
#include "command.h"
#include "data_files.h"
#include "fixture.h"
#include "golden.h"
#include "options.h"
#include "runtime/scene_table.h"
#include "stills.h"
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

TEST(Options, ParseTable)
{
    struct {
        std::vector<const char*> args;
        bool ok;
        std::string error_part; // for a refusal
        capture_output output;
    } cases[] = {
        {{}, true, "", capture_output::video},
        {{"--out", "x.mp4", "--seed", "-7"}, true, "", capture_output::video},
        {{"--png", "d"}, true, "", capture_output::png},
        {{"--png", "d", "--png-level", "0"}, true, "", capture_output::png},
        {{"--png", "d", "--png-level", "10"}, false, "--png-level: \"10\" is not a level", capture_output::video},
        {{"--still", stills_list.c_str(), "--out-dir", "d"}, true, "", capture_output::stills},
        {{"--help", "--bogus"}, false, "unknown option \"--bogus\"", capture_output::video},
        {{"-x"}, false, "unknown option \"-x\"", capture_output::video},
        {{"--png"}, false, "--png needs a value", capture_output::video},
        {{"--png", ""}, false, "--png needs a value", capture_output::video},
        {{"--still", past_last.c_str(), "--out-dir", "d"}, false, "is not a clock reading from 0 to " + last,
         capture_output::video},
        {{"--still", "1,,2", "--out-dir", "d"}, false, "\"\" is not a clock reading", capture_output::video},
        {{"--still", "-1", "--out-dir", "d"}, false, "\"-1\" is not", capture_output::video},
        {{"--still", "12ms", "--out-dir", "d"}, false, "\"12ms\" is not", capture_output::video},
        {{"--still", "100"}, false, "--still needs --out-dir", capture_output::video},
        {{"--out-dir", "d"}, false, "--out-dir goes with --still", capture_output::video},
        {{"--png", "d", "--out", "x.mp4"}, false, "choose the output", capture_output::video},
        {{"--seed", "1.5"}, false, "--seed: \"1.5\" is not a whole number", capture_output::video},
        {{"--seed", "99999999999999999999"}, false, "is not a whole number", capture_output::video},
        {{"--lossless", "x.mkv"}, true, "", capture_output::lossless},
        {{"--lossless", "x.mkv", "--out", "x.mp4"}, false, "choose the output", capture_output::video},
        {{"--out", "x.mp4", "--scale", "4", "--crf", "51"}, true, "", capture_output::video},
        {{"--scale", "0"}, false, "--scale: \"0\" is not a whole number from 1 to 4", capture_output::video},
        {{"--scale", "5"}, false, "--scale: \"5\" is not a whole number from 1 to 4", capture_output::video},
        {{"--crf", "0"}, false, "--crf: \"0\" is not a whole number from 1 to 51", capture_output::video},
        {{"--png", "d", "--scale", "2"}, false, "--scale goes with --out", capture_output::video},
        {{"--lossless", "x.mkv", "--crf", "2"}, false, "--crf goes with --out", capture_output::video},
        {{"--png", "d", "--from", "40", "--until", "40"}, true, "", capture_output::png},
        {{"--from", "20"}, false, "--from: \"20\" is not a frame's clock reading", capture_output::video},
        {{"--until", after_last.c_str()}, false, "--until: \"" + after_last + "\" is not a frame's",
         capture_output::video},
        {{"--from", "400", "--until", "360"}, false, "--from 400 comes after --until 360", capture_output::video},
        {{"--still", "0", "--out-dir", "d", "--from", "0"}, false, "--from goes with --out", capture_output::video},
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
    char* argv[] = {(char*)"capture", (char*)"--still", (char*)stills_list.c_str(), (char*)"--out-dir",
                    (char*)"d", (char*)"--seed", (char*)"-7"};
    std::string error;
    ASSERT_TRUE(parse_options(7, argv, o, error));
    EXPECT_EQ(o.stills, (std::vector<Uint32>{0, last_frame, still_split}));
    EXPECT_EQ(o.seed, -7);
    capture_options v;
    char* video_argv[] = {(char*)"capture", (char*)"--lossless", (char*)"k.mkv", (char*)"--from", (char*)"80",
                          (char*)"--until", (char*)"120"};
    ASSERT_TRUE(parse_options(7, video_argv, v, error));
    EXPECT_EQ(v.out, "k.mkv");
    EXPECT_EQ(v.from, 80u);
    EXPECT_EQ(v.until, 120u);
    EXPECT_EQ(v.scale, 2);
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
    for (const char* f : {font_path, cross_path, zipper_path, pitkahatti_path, tausta_path, sample_path})
        fs::copy_file(fixture + "/" + f, partial + "/" + f);
    std::string out = scratch("refused");
    struct {
        std::vector<std::string> args;
        std::string env;
        int status;
        std::string message;
    } cases[] = {
        {{"--bogus"}, "", 2, "capture: unknown option \"--bogus\"\nusage: demo-capture"},
        {{"--still", after_last, "--out-dir", out}, "", 2, "is not a clock reading"},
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
    std::string header = "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(2, 2) + le(44100, 4) +
                         le(44100 * 4, 4) + le(4, 2) + le(16, 2) + "data" + le(data, 4);
    ASSERT_EQ(wav.size(), 44u + data);
    EXPECT_EQ(wav.substr(0, 44), header);
    size_t sounding = pinned_sound_ms * 441 / 10 * 4;
    EXPECT_EQ(hex_digest(fnv1a(fnv1a_start, wav.data() + 44, sounding)), golden_output(CAPTURE_OUTPUTS_FILE, "wav"))
        << "the first " << pinned_sound_ms << " ms of samples";
    size_t quiet_end = wav.size();
    for (int i = 1; i < scene_count; i++)
        for (const data_file& d : data_table)
            if (d.kind == sound_file && strcmp(d.scene, scene_table[i].name) == 0)
                quiet_end = std::min(quiet_end, 44 + (size_t)(first_frame_past(scene_table[i].after) + 40) * 441 / 10 * 4);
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
    EXPECT_NE(r.err.find("capture: " + std::to_string(stretch_frames) + " frames and sound.wav"), std::string::npos) << r.err;
    return dir;
}

static bool have_ffmpeg()
{
    return system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") == 0;
}

// The MP4 made for sharing: pixel-doubled, BT.709 and tagged so, 4:2:0 High
// profile, with the sound. Its frames and sound as ffmpeg decodes them are
// pinned: the encoding is the same every run (x264 without its threaded
// lookahead), so a changed digest means changed settings or frames.
TEST(Video, ShareFileIsTaggedAndPinned)
{
    if (!have_ffmpeg())
        GTEST_SKIP() << "no ffmpeg on PATH";
    std::string out = scratch("mp4"), mp4 = out + "/x.mp4";
    command_result r = capture_command(with_stretch({"--data", fixture_dir(), "--out", mp4}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("capture: " + std::to_string(stretch_frames) + " frames with sound in " + mp4), std::string::npos)
        << r.err;
    command_result probe = shell("ffprobe -v error -show_entries stream=codec_name,profile,width,height,pix_fmt,"
                                 "color_space,color_primaries,color_transfer,color_range,nb_frames "
                                 "-of compact=p=0 '" + mp4 + "'");
    // AAC's frames of 1024 samples, and the one the encoder primes with.
    const int aac_frames = (int)((stretch_frames * 40 * 441 / 10 + 1023) / 1024 + 1);
    EXPECT_EQ(probe.out,
              "codec_name=h264|profile=High|width=1600|height=1200|pix_fmt=yuv420p|color_range=tv|"
              "color_space=bt709|color_transfer=bt709|color_primaries=bt709|nb_frames=" +
                  std::to_string(stretch_frames) + "\n" + "codec_name=aac|profile=LC|nb_frames=" +
                  std::to_string(aac_frames) + "\n")
        << probe.err;
    // The moov atom before the media data, so a player starts before the end.
    std::string bytes = slurp(mp4);
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
    EXPECT_EQ(md5_of("-i '" + mp4 + "'", "-map 0:v"), "MD5=" + golden_output(CAPTURE_OUTPUTS_FILE, "mp4-video") + "\n");
    EXPECT_EQ(md5_of("-i '" + mp4 + "'", "-map 0:a -c:a pcm_s16le"),
              "MD5=" + golden_output(CAPTURE_OUTPUTS_FILE, "mp4-audio") + "\n");
    fs::remove_all(out);
}

// --scale 1 gives the screen's own size; --crf reaches x264.
TEST(Video, ScaleAndCrfReachTheEncoder)
{
    if (!have_ffmpeg())
        GTEST_SKIP() << "no ffmpeg on PATH";
    std::string out = scratch("mp4"), mp4 = out + "/x.mp4";
    command_result r = capture_command({"--data", fixture_dir(), "--out", mp4, "--scale", "1", "--crf", "30",
                                        "--from", reading("circles"), "--until", std::to_string(still_circles + 400)});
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
    if (!have_ffmpeg())
        GTEST_SKIP() << "no ffmpeg on PATH";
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
    if (!have_ffmpeg())
        GTEST_SKIP() << "no ffmpeg on PATH";
    std::string out = scratch("quality"), mp4 = out + "/x.mp4", pngs = stretch_pngs(DEMO_RUN_DIR);
    command_result r = capture_command(with_stretch({"--data", DEMO_RUN_DIR, "--out", mp4}));
    ASSERT_EQ(r.status, 0) << r.err;
    command_result q = shell("'" VIDEO_QUALITY_PATH "' '" + mp4 + "' '" + pngs + "' " + std::to_string(stretch_first));
    ASSERT_EQ(q.status, 0) << q.err;
    double worst = 0, average = 0;
    int at = 0;
    const char* line = strstr(q.out.c_str(), "worst ");
    ASSERT_TRUE(line && sscanf(line, "worst %lf dB (frame %d), average %lf dB", &worst, &at, &average) == 3) << q.out;
    EXPECT_NE(q.out.find("bt709 limited range, " + std::to_string(stretch_frames) + " frames"), std::string::npos) << q.out;
    EXPECT_GE(worst, 40.0) << q.out;
    EXPECT_GE(average, 44.0) << q.out;
    fs::remove_all(out);
    fs::remove_all(fs::path(pngs).parent_path());
}

// --- A failed or interrupted capture leaves earlier output as it was ---

static void put_file(const std::string& path, const std::string& bytes, bool executable = false)
{
    std::ofstream(path, std::ios::binary) << bytes;
    if (executable)
        fs::permissions(path, fs::perms::owner_all);
}

static std::vector<std::string> names_in(const std::string& dir)
{
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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
    std::string out = scratch("stills"), at_rest = still_name(reading_at("hat-at-rest")), split = still_name(still_split);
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
