// Runs assetgen into a fresh directory once, then checks every file against
// what the demo relies on: picture sizes, colour keys, the font strip's
// layout, and both songs as SDL_mixer decodes them, alone and mixed.
#include "data_bounds.h"
#include "data_files.h"
#include "timeline.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Folder of the one generator run that the tests share. Generated::SetUp fills it before the first
// test; load, the Mixer fixture and the byte comparisons then read from it, so a test that needs
// another run makes a folder of its own.
std::string out_dir;

// Reads in binary mode, so the bytes compare exactly. A file that cannot be opened comes back as
// an empty string, not as an error.
std::string slurp(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class Generated : public ::testing::Environment {
public:
    void SetUp() override
    {
        char tmpl[] = "/tmp/assetgen_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        out_dir = tmpl;
        std::string cmd = std::string(ASSETGEN_PATH) + " " + out_dir + " > " + out_dir + "/log.txt 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(out_dir + "/log.txt");
    }
    void TearDown() override { std::filesystem::remove_all(out_dir); }
};

// The initialiser registers the environment before main runs. googletest takes ownership of the
// object, so nothing here deletes it.
const auto* const env = ::testing::AddGlobalTestEnvironment(new Generated);

struct Rgb8 {
    int r, g, b;
};

// A decoded picture as 8-bit RGB, whatever format the loader gives.
struct Picture {
    int w = 0, h = 0;
    std::vector<Rgb8> px;
    // Pixels lie row by row, so (x, y) is entry y * w + x. There is no bounds check, and a failed
    // load leaves 0 by 0 with no pixels: assert a size before calling this.
    Rgb8 at(int x, int y) const { return px[(size_t)y * w + x]; }
};

Picture load(const std::string& name)
{
    Picture p;
    SDL_Surface* s = IMG_Load((out_dir + "/" + name).c_str());
    if (!s) {
        ADD_FAILURE() << name << ": " << IMG_GetError();
        return p;
    }
    p.w = s->w;
    p.h = s->h;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Uint8* q = (const Uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
            Uint32 v = 0;
            for (int k = 0; k < s->format->BytesPerPixel; ++k)
                v |= (Uint32)q[k] << (8 * k);
            Uint8 r, g, b;
            SDL_GetRGB(v, s->format, &r, &g, &b);
            p.px.push_back({r, g, b});
        }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return p;
}

bool is_white(Rgb8 c) { return c.r == 255 && c.g == 255 && c.b == 255; }
bool is_black(Rgb8 c) { return c.r == 0 && c.g == 0 && c.b == 0; }

// Bounds are inclusive. Equal minimum and maximum demand an exact size, and 100000 serves as no
// practical upper limit.
struct SizeCase {
    const char* file;
    int min_w, max_w, min_h, max_h;
};

// Where the demo's code needs more of a picture than to load: the font's 26
// rows of 27, the cross beside its mirror image, the hat scrolled over the
// whole screen, the background under the whole screen.
const SizeCase known_limits[] = {
    {font_path, 1, 100000, 702, 100000},
    {cross_path, 1, 399, 1, 600},
    {zipper_path, 1, 800, 1, 600},
    {pitkahatti_path, 800, 800, 3200, 100000},
    {tausta_path, 800, 100000, 600, 100000},
    {satan_path, 1, 800, 1, 600},
};

// Every picture of the data table: its own limits, or any size the loading
// takes.
std::vector<SizeCase> every_picture()
{
    std::vector<SizeCase> all;
    for (const data_file& d : data_table) {
        if (!is_picture(d))
            continue;
        SizeCase c = {d.path, 1, 100000, 1, 100000};
        for (const SizeCase& k : known_limits)
            if (std::strcmp(k.file, d.path) == 0)
                c = k;
        all.push_back(c);
    }
    return all;
}

// The test's name for a data file: its name without folder and extension.
std::string file_case_name(const char* path)
{
    std::string n = path;
    n = n.substr(n.rfind('/') + 1);
    return n.substr(0, n.find('.'));
}

class PictureSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PictureSize, FitsWhereTheDemoShowsIt)
{
    const SizeCase& c = GetParam();
    Picture p = load(c.file);
    EXPECT_GE(p.w, c.min_w) << c.file;
    EXPECT_LE(p.w, c.max_w) << c.file;
    EXPECT_GE(p.h, c.min_h) << c.file;
    EXPECT_LE(p.h, c.max_h) << c.file;
    EXPECT_LE(Uint64(p.w) * p.h, largest_picture_pixels) << c.file;
}

INSTANTIATE_TEST_SUITE_P(AllPictures, PictureSize, ::testing::ValuesIn(every_picture()),
    [](const ::testing::TestParamInfo<SizeCase>& i) { return file_case_name(i.param.file); });

TEST(FontStrip, EveryGlyphIsLitAndStaysInsideItsCell)
{
    Picture f = load(font_path);
    ASSERT_GE(f.h, 702);
    for (int g = 0; g < 26; ++g) {
        int lit = 0;
        for (int y = g * 27; y < (g + 1) * 27 && y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                Rgb8 c = f.at(x, y);
                if (c.r + c.g + c.b < 30)
                    continue;
                ++lit;
                EXPECT_LT(x, 60) << "glyph '" << char('a' + g) << "' lit at column " << x;
                EXPECT_LT(y - g * 27, 15) << "glyph '" << char('a' + g) << "' lit at slot row " << y - g * 27;
            }
        EXPECT_GT(lit, 12) << "glyph '" << char('a' + g) << "' is (nearly) empty";
    }
}

TEST(FontStrip, BackgroundIsBlack)
{
    Picture f = load(font_path);
    ASSERT_GT(f.w, 0);
    // Rows 15..26 of every slot never reach a word, and the corners of the
    // strip sit outside every glyph.
    for (int g = 0; g < 26; ++g)
        EXPECT_TRUE(is_black(f.at(f.w - 1, g * 27 + 20))) << "slot " << g;
}

TEST(Tausta, HasNoPureBlackPixel)
{
    Picture t = load(tausta_path);
    ASSERT_GT(t.w, 0);
    for (int y = 0; y < t.h; ++y)
        for (int x = 0; x < t.w; ++x)
            ASSERT_FALSE(is_black(t.at(x, y))) << "black at " << x << "," << y;
}

// The zipper is keyed white around it, with its teeth on the centre line:
// column W of the zipper, where W is the cross's width.
TEST(Zipper, IsKeyedWhiteAroundTeethOnTheCentreLine)
{
    Picture z = load(zipper_path), c = load(cross_path);
    ASSERT_GT(z.w, c.w);
    int white = 0;
    for (const Rgb8& p : z.px)
        white += is_white(p);
    EXPECT_GT(white, (int)z.px.size() / 3);
    EXPECT_LT(white, (int)z.px.size()) << "the zipper itself is missing";
    // Below the slider the closed teeth cover the centre column, and the
    // columns 60 to either side are see-through.
    for (int y = z.h - 100; y < z.h; ++y) {
        EXPECT_FALSE(is_white(z.at(c.w, y))) << "centre line open at row " << y;
        EXPECT_TRUE(is_white(z.at(c.w - 60, y))) << "row " << y;
        EXPECT_TRUE(is_white(z.at(c.w + 60, y))) << "row " << y;
    }
}

TEST(Satan, IsKeyedWhiteAroundAFaceInTheMiddle)
{
    Picture s = load(satan_path);
    ASSERT_GT(s.w, 0);
    EXPECT_TRUE(is_white(s.at(0, 0)));
    EXPECT_TRUE(is_white(s.at(s.w - 1, s.h - 1)));
    EXPECT_FALSE(is_white(s.at(s.w / 2, s.h / 2)));
    int white = 0;
    for (const Rgb8& p : s.px)
        white += is_white(p);
    EXPECT_GT(white, (int)s.px.size() / 5);
    EXPECT_LT(white, (int)s.px.size() * 4 / 5);
}

// --- sound ---------------------------------------------------------------

class Mixer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        ASSERT_EQ(freq, 44100);
        ASSERT_EQ(channels, 2);
        ASSERT_EQ(format, AUDIO_S16SYS);
        sample = Mix_LoadWAV((out_dir + "/" + sample_path).c_str());
        paras = Mix_LoadWAV((out_dir + "/" + paras_path).c_str());
    }
    static void TearDownTestSuite()
    {
        if (sample)
            Mix_FreeChunk(sample);
        if (paras)
            Mix_FreeChunk(paras);
        Mix_CloseAudio();
        SDL_Quit();
    }
    static double seconds(const Mix_Chunk* c) { return c->alen / 4.0 / 44100.0; }
    // Where the second song starts on the first's clock, in seconds: its cue
    // in the opening.
    static double cue() { return (opening_after + paras_cue) / 1000.0; }
    static Mix_Chunk* sample;
    static Mix_Chunk* paras;
};
Mix_Chunk* Mixer::sample = nullptr;
Mix_Chunk* Mixer::paras = nullptr;

TEST_F(Mixer, BothSongsDecodeWithTheirLengths)
{
    ASSERT_NE(sample, nullptr) << Mix_GetError();
    ASSERT_NE(paras, nullptr) << Mix_GetError();
    EXPECT_NEAR(seconds(sample), timeline_end / 1000.0, 0.25); // the whole timeline
    // From its cue to the second scene's end.
    EXPECT_NEAR(seconds(paras), scene_start(timing_index("second") + 1) / 1000.0 - cue(), 0.25);
}

// SDL_mixer adds its channels; the second song starts at its cue on the
// first's clock, give or take a few frames.
TEST_F(Mixer, TheirSumStaysBelowMinusOneDbfs)
{
    ASSERT_TRUE(sample && paras);
    const Sint16* a = (const Sint16*)sample->abuf;
    const Sint16* b = (const Sint16*)paras->abuf;
    size_t na = sample->alen / 2, nb = paras->alen / 2;
    const double limit = 32768.0 * std::pow(10.0, -1.0 / 20.0);
    for (double offset : {cue() - 0.1, cue() - 0.05, cue(), cue() + 0.05, cue() + 0.1, cue() + 0.15, cue() + 0.2}) {
        size_t off = (size_t)(offset * 44100) * 2;
        int worst = 0;
        for (size_t i = 0; i < na; ++i) {
            int v = a[i] + (i >= off && i - off < nb ? b[i - off] : 0);
            worst = std::max(worst, std::abs(v));
        }
        EXPECT_LE(worst, limit) << "offset " << offset << " s: peak " << 20.0 * std::log10(worst / 32768.0) << " dBFS";
    }
}

// Every sound of the data table decodes, fades to silence instead of
// stopping mid-note, is audible (its peak, and its loudest 400 ms: a sound
// mastered to near silence, or a click in silence, is not), and is no
// longer than a sound may be.
class EverySound : public Mixer, public ::testing::WithParamInterface<const char*> {};

TEST_P(EverySound, IsAudibleAndEndsInSilence)
{
    Mix_Chunk* c = Mix_LoadWAV((out_dir + "/" + GetParam()).c_str());
    ASSERT_NE(c, nullptr) << GetParam() << ": " << Mix_GetError();
    const Sint16* s = (const Sint16*)c->abuf;
    size_t n = c->alen / 2;
    int tail = 0, body = 0;
    ASSERT_GT(n, size_t(44100 / 10 * 2)) << GetParam() << " is shorter than 100 ms";
    for (size_t i = n - 44100 / 10 * 2; i < n; ++i)
        tail = std::max(tail, std::abs((int)s[i]));
    for (size_t i = 0; i < n; ++i)
        body = std::max(body, std::abs((int)s[i]));
    const size_t block = 44100 * 4 / 10 * 2; // 400 ms of both channels
    double loudest = 0;
    for (size_t from = 0; from + block <= n; from += block / 4) {
        double power = 0;
        for (size_t i = from; i < from + block; ++i)
            power += (double)s[i] * s[i];
        loudest = std::max(loudest, power / block);
    }
    const double loudest_db = 10.0 * std::log10(std::max(loudest, 1e-9) / (32768.0 * 32768.0));
    EXPECT_LT(tail, 100) << GetParam() << ": last 100 ms not silent";
    EXPECT_GT(body, 8000) << GetParam() << " is too quiet: its peak is " << body;
    EXPECT_GT(loudest_db, -30.0) << GetParam() << " is too quiet: its loudest 400 ms are at " << loudest_db
                                 << " dBFS RMS";
    EXPECT_LE(seconds(c), longest_sound_s) << GetParam();
    Mix_FreeChunk(c);
}

std::vector<const char*> every_sound()
{
    std::vector<const char*> all;
    for (const data_file& d : data_table)
        if (d.kind == sound_file)
            all.push_back(d.path);
    return all;
}

INSTANTIATE_TEST_SUITE_P(AllSounds, EverySound, ::testing::ValuesIn(every_sound()),
    [](const ::testing::TestParamInfo<const char*>& i) { return file_case_name(i.param); });

TEST(Generator, WritesTheSameBytesOnEveryRun)
{
    char tmpl[] = "/tmp/assetgen_again_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string again = tmpl;
    ASSERT_EQ(std::system((std::string(ASSETGEN_PATH) + " " + again + " > /dev/null").c_str()), 0);
    for (const data_file& d : data_table)
        EXPECT_TRUE(slurp(out_dir + "/" + d.path) == slurp(again + "/" + d.path)) << d.path << " differs between runs";
    std::filesystem::remove_all(again);
}

// The first file under `dir` that process `pid` holds open with a name
// holding `part`, or "".
std::string open_file(pid_t pid, const std::string& dir, const std::string& part)
{
    // Linux lists a process's open descriptors here as symbolic links to the files.
    std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::string found;
    if (DIR* d = opendir(fds.c_str())) {
        while (dirent* e = readdir(d)) {
            char target[4096];
            // readlink adds no terminating zero, so the string is built from the returned length.
            // Entries that are not links, such as the dot folders, give -1 and so an empty string,
            // which the prefix test rejects.
            ssize_t n = readlink((fds + "/" + e->d_name).c_str(), target, sizeof target - 1);
            std::string t(target, n > 0 ? n : 0);
            // The slash after dir keeps a folder whose name merely begins the same way from
            // matching.
            if (found.empty() && t.rfind(dir + "/", 0) == 0 && t.find(part) != std::string::npos)
                found = t;
        }
        closedir(d);
    }
    return found;
}

// Files of an earlier run stay whole when a run is interrupted: each file is
// either as it was or as a whole run writes it, and no temporary is left.
// The generator is stopped while it writes a song (seconds of encoding).
TEST(Generator, AnInterruptedRunLeavesEveryFileWhole)
{
    char tmpl[] = "/tmp/assetgen_stopped_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    ASSERT_EQ(mkdir((dir + "/data").c_str(), 0755), 0);
    const std::string earlier = "an earlier run's file\n";
    for (const data_file& d : data_table)
        std::ofstream(dir + "/" + d.path, std::ios::binary) << earlier;

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout))
            _exit(126);
        execl(ASSETGEN_PATH, ASSETGEN_PATH, dir.c_str(), (char*)NULL);
        _exit(127);
    }
    std::string writing;
    for (int tries = 0; tries < 60000 && writing.empty(); tries++) {
        writing = open_file(pid, dir, ".ogg");
        if (writing.empty())
            usleep(1000);
    }
    kill(pid, SIGTERM);
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_FALSE(writing.empty()) << "no song was written within a minute";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << "status " << status;

    int kept = 0;
    for (const data_file& d : data_table) {
        const char* f = d.path;
        std::string now = slurp(dir + "/" + f);
        kept += now == earlier;
        EXPECT_TRUE(now == earlier || now == slurp(out_dir + "/" + f))
            << f << ": neither the earlier file nor a whole one (" << now.size() << " bytes; stopped while writing "
            << writing << ")";
    }
    EXPECT_GT(kept, 0) << "every file was replaced, though a song was being written";
    for (const std::string sub : {"", "/data"})
        if (DIR* d = opendir((dir + sub).c_str())) {
            while (dirent* e = readdir(d))
                EXPECT_EQ(std::string(e->d_name).find(".tmp-"), std::string::npos) << "left behind: " << e->d_name;
            closedir(d);
        }
    std::filesystem::remove_all(dir);
}

// CMake and the scripts read data_files.h's quoted paths with a pattern of
// their own: both find every file of its list, in its order.
TEST(Manifest, CMakeAndTheScriptsReadEveryFile)
{
    std::string lines, commas;
    for (const data_file& d : data_table) {
        const char* f = d.path;
        lines += std::string(f) + "\n";
        // The comma goes in front of every path but the first, so the list has none at either end.
        commas += (commas.empty() ? "" : ",") + std::string(f);
    }
    EXPECT_EQ(DATA_FILES_CMAKE, commas);
    FILE* script = popen(DATA_FILES_SCRIPT, "r");
    ASSERT_NE(script, nullptr) << DATA_FILES_SCRIPT;
    std::string printed;
    // c is an int so that EOF stays distinct from a byte of 0xFF.
    for (int c; (c = fgetc(script)) != EOF;)
        printed += char(c);
    // pclose gives the script's wait status, so a script that prints the right list but exits with
    // an error still fails.
    EXPECT_EQ(pclose(script), 0) << DATA_FILES_SCRIPT;
    EXPECT_EQ(printed, lines);
}

} // namespace
