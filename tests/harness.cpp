/*
 * Gives tests a repeatable program start, made-up pictures and sounds, and a way to run the whole
 * demo and look at its frames. A fixture's directory is built first, with data files generated
 * from the data table; the program is then reset, and only after that is the screen opened. Runs
 * are observed through the flip hook of the shared virtual clock. The working directory and that
 * clock are process-wide state, so tests using them cannot overlap in one process.
 */
#include "harness.h"
#include "tools/sound_files/sound_files.h"

#include "data_files.h"
#include "demo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

// No display and no sound card: SDL's own dummy drivers, unless a run says
// otherwise.
static const bool dummy_drivers = [] {
    // The final 0 keeps a value already in the environment, which is how a run picks a real
    // driver.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

void reset_program()
{
    back_to_start();
    // Replacing the whole clock also drops a flip hook left over from an earlier test.
    virtual_clock = virtual_seam();
}

SDL_Surface* make_screen() { return SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 32, 0xFF0000, 0xFF00, 0xFF, 0); }

SDL_Surface* make_picture(int w, int h, const std::function<Uint32(int, int)>& pixel)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            set_pixel(s, x, y, pixel(x, y));
    return s;
}

// Bit 20 is always set, x fills bits 10 to 19 and y bits 0 to 9: (3, 5) gives 0x100C05. Positions
// repeat once a coordinate reaches 1024.
Uint32 coord_pixel(int x, int y) { return 0x100000 | (x & 0x3FF) << 10 | (y & 0x3FF); }

guarded_surface::guarded_surface(int w, int h, int margin, const std::function<Uint32(int, int)>& pixel) :
    margin(margin), stride(w + margin), memory(size_t(h + 2 * margin) * (w + margin), guard_pixel)
{
    // The surface borrows the vector's memory, starting `margin` rows in. With w 4 and margin 2
    // the stride is 6 and pixel (0, 0) is element 12.
    surface =
        SDL_CreateRGBSurfaceFrom(&memory[size_t(margin) * stride], w, h, 32, stride * 4, 0xFF0000, 0xFF00, 0xFF, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            set_pixel(surface, x, y, pixel ? pixel(x, y) : 0);
}

guarded_surface::~guarded_surface() { SDL_FreeSurface(surface); }

std::string guarded_surface::damage() const
{
    for (size_t k = 0; k < memory.size(); k++) {
        // Undoes that layout: with stride 6 and margin 2, element 11 is reported as "5,-1", which
        // is also where a write to (-1, 0) lands.
        int x = k % stride, y = int(k / stride) - margin;
        bool guard = y < 0 || y >= surface->h || x >= surface->w;
        if (guard && memory[k] != guard_pixel)
            return std::to_string(x) + "," + std::to_string(y);
    }
    return "";
}

int guard_pixels_in(SDL_Surface* s)
{
    int n = 0;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            n += pixel_at(s, x, y) == guard_pixel;
    return n;
}

// The pitch counts bytes, hence the byte pointer. Nothing checks the range or the 32-bit depth;
// callers must.
Uint32 pixel_at(SDL_Surface* s, int x, int y) { return *(Uint32*)((Uint8*)s->pixels + y * s->pitch + x * 4); }

void set_pixel(SDL_Surface* s, int x, int y, Uint32 value)
{
    *(Uint32*)((Uint8*)s->pixels + y * s->pitch + x * 4) = value;
}

void save_picture(SDL_Surface* s, const std::string& path)
{
    // A failed assertion returns from this function only, so the caller carries on.
    ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0) << path << ": " << SDL_GetError();
}

void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// 16-bit stereo PCM at 44.1 kHz: a quiet square wave.
void write_wav(const std::string& path, int ms) { write_file(path, wav_bytes(44100, 2, 16, 44100 * ms / 1000)); }

scratch_dir::scratch_dir(bool complete)
{
    char buf[4096];
    previous = getcwd(buf, sizeof buf) ? buf : ".";
    // mkdtemp writes the chosen name into this array, so it cannot be a string literal.
    char tmpl[] = "/tmp/demo-test-XXXXXX";
    path = mkdtemp(tmpl);
    EXPECT_EQ(chdir(path.c_str()), 0);
    EXPECT_EQ(mkdir("data", 0755), 0);
    if (!complete)
        return;
    // Patterns the scene tests look for; any other file of the data table
    // gets its stand-in. The font strip is left out: the tests show no words.
    const std::pair<const char*, std::function<Uint32(int, int)>> patterns[] = {
        {cross_path, coord_pixel},
        {zipper_path, [](int x, int y) { return x > 150 && x < 250 ? coord_pixel(x, y) : 0xFFFFFFu; }},
        {pitkahatti_path, [](int x, int y) { return 0x400000u | (x * 7 + y) % 0xFFFF; }},
        {tausta_path, coord_pixel},
        {satan_path, [](int x, int y) { return (x + y) % 3 ? 0x00FF00u : 0xFFFFFFu; }},
    };
    for (const data_file& d : data_table) {
        // For a sound, stand_in is a length in milliseconds; for a picture, it is the fill colour.
        if (d.kind == sound_file) {
            write_wav(d.path, (int)d.stand_in);
            continue;
        }
        if (d.path == font_path)
            continue;
        std::function<Uint32(int, int)> pixel = [&](int, int) { return d.stand_in; };
        for (auto& p : patterns)
            if (p.first == d.path)
                pixel = p.second;
        SDL_Surface* s = make_picture(d.w, d.h, pixel);
        save_picture(s, d.path);
        SDL_FreeSurface(s);
    }
}

scratch_dir::~scratch_dir()
{
    // Step out before deleting, so the process is not left in a removed directory.
    EXPECT_EQ(chdir(previous.c_str()), 0);
    std::string cmd = "rm -rf '" + path + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
}

void scene_stage::SetUp()
{
    reset_program();
    SDL_Init(SDL_INIT_VIDEO);
    screen = SDL_SetVideoMode(800, 600, 32, SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_FULLSCREEN);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
}

void scene_stage::TearDown() { SDL_Quit(); }

run_result run_demo(const std::function<void(int, SDL_Surface*)>& each_frame)
{
    run_result r{};
    // The hook refers to the local result, so it must be cleared before returning. Frames are
    // numbered from 0.
    virtual_clock.on_flip = [&](SDL_Surface* s) {
        if (each_frame)
            each_frame(r.frames, s);
        r.frames++;
        r.last_flip = virtual_clock.now;
    };
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    r.status = SDL_main(0, NULL);
    fflush(stdout);
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    virtual_clock.on_flip = nullptr;
    return r;
}

// A final line end adds no empty entry, but blank lines inside are kept.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        v.push_back(l);
    return v;
}
