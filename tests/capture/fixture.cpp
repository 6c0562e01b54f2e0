#include "fixture.h"

#include "data_files.h"
#include "tools/capture/png_file.h"
#include "tools/capture/sound_track.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <vector>

static void picture(const std::string& path, int w, int h, const std::function<Uint32(int, int)>& pixel)
{
    std::vector<Uint32> p((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            p[(size_t)y * w + x] = pixel(x, y);
    std::string error;
    ASSERT_TRUE(save_png(path, p.data(), w, h, w * 4, error)) << error;
}

static void sound(const std::string& path, int ms, Sint16 left, Sint16 right)
{
    std::vector<Sint16> s((size_t)track_rate * ms / 1000 * 2);
    for (size_t i = 0; i < s.size(); i += 2)
        s[i] = left, s[i + 1] = right;
    std::string error;
    ASSERT_TRUE(save_wav(path, s, error)) << error;
}

// The patterns, by the data table's paths, each with its size; any other
// file of the table is its stand-in.
struct pattern {
    const char* path;
    int w, h;
    std::function<Uint32(int, int)> pixel;
};
static const std::vector<pattern>& patterns()
{
    static const std::vector<pattern> all = {
        // Glyph slots 27 rows apart; the words are rendered but never shown.
        {font_path, 60, 27 * 26, [](int x, int y) { return (x + y) % 5 ? 0u : 0xFFFFFFu; }},
        // Red across, green down, a blue frame: the halves and their mirror show.
        {cross_path, 200, 300,
            [](int x, int y) {
                bool frame = x < 6 || y < 6 || x > 193 || y > 293;
                return frame ? 0x0000FFu : (Uint32)(x * 255 / 199) << 16 | (Uint32)(y * 255 / 299) << 8 | 0x40u;
            }},
        // White is keyed out: a striped band in the middle, teeth at its edges.
        {zipper_path, 800, 600,
            [](int x, int y) {
                if (x < 340 - (y / 8 % 2) * 10 || x > 460 + (y / 8 % 2) * 10)
                    return 0xFFFFFFu;
                return (y / 16) % 2 ? 0xC0A000u : 0x604000u;
            }},
        // Hue moves down the long picture, so the scroll shows; a checker wobbles.
        {pitkahatti_path, 800, 3200,
            [](int x, int y) {
                Uint32 r = y * 255 / 3199, b = x * 255 / 799, g = ((x / 40 + y / 40) % 2) * 160;
                return r << 16 | g << 8 | b;
            }},
        // Never black (the key) but for a dark hole in the middle.
        {tausta_path, 800, 600,
            [](int x, int y) {
                if ((x - 400) * (x - 400) + (y - 300) * (y - 300) < 30 * 30)
                    return 0u;
                return (Uint32)((x ^ y) & 0xFF) << 16 | (Uint32)(x * 255 / 799) << 8 | (Uint32)(y * 255 / 599 | 1);
            }},
        // Green with white (keyed) diagonal stripes.
        {satan_path, 300, 200, [](int x, int y) { return (x + y) / 10 % 2 ? 0x00C000u : 0xFFFFFFu; }},
    };
    return all;
}

// The sounds' levels, left and right, and lengths; any other sound of the
// table is its stand-in, a quiet flat level.
struct level {
    const char* path;
    int ms;
    Sint16 left, right;
};
static const level levels[] = {
    {sample_path, 5000, 20000, -20000},
    {paras_path, 2000, 20000, -100},
};

void write_fixture(const std::string& dir)
{
    ASSERT_EQ(mkdir((dir + "/data").c_str(), 0755), 0);
    for (const data_file& d : data_table) {
        std::string path = dir + "/" + d.path;
        if (d.kind == sound_file) {
            level l = {d.path, (int)d.stand_in, 1000, -1000};
            for (const level& known : levels)
                if (known.path == d.path)
                    l = known;
            sound(path, l.ms, l.left, l.right);
            continue;
        }
        pattern p = {d.path, d.w, d.h, [&](int, int) { return d.stand_in; }};
        for (const pattern& known : patterns())
            if (known.path == d.path)
                p = known;
        picture(path, p.w, p.h, p.pixel);
    }
}

namespace {
struct fixture_folder {
    std::string path;
    fixture_folder()
    {
        char tmpl[] = "/tmp/capture-fixture-XXXXXX";
        path = mkdtemp(tmpl) ? tmpl : "/nonexistent";
        write_fixture(path);
    }
    ~fixture_folder() { std::filesystem::remove_all(path); }
};
}

const std::string& fixture_dir()
{
    static fixture_folder folder;
    return folder.path;
}
