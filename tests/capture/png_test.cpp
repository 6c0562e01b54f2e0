// The PNG writer every tool and test shares: libpng's errors come back as a
// false result with libpng's reason, after its longjmp, with nothing of ours
// left half-destroyed (the sanitizer build would see it).
#include "tools/capture/png_file.h"
#include "tools/capture/png_queue.h"
#include "tools/png/png_rows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static void grey_ramp(void*, int y, png_byte* row)
{
    for (int x = 0; x < 4; x++)
        row[x] = (png_byte)(x * 60 + y);
}

TEST(Png, LibpngErrorsComeBackAsTheirReason)
{
    struct {
        const char* what;
        png_rows rows;
        const char* mode; // how the file is opened: "rb" refuses every write
        const char* reason;
    } cases[] = {
        {"no width", {0, 4, PNG_COLOR_TYPE_GRAY, 8, NULL, 0, -1, -1, grey_ramp, NULL}, "wb", "Invalid IHDR data"},
        {"palette of 16 bits", {4, 4, PNG_COLOR_TYPE_PALETTE, 16, NULL, 0, -1, -1, grey_ramp, NULL}, "wb",
            "Invalid IHDR data"},
        {"a file that takes no bytes", {4, 4, PNG_COLOR_TYPE_GRAY, 8, NULL, 0, -1, -1, grey_ramp, NULL}, "rb",
            "Write Error"},
        {"a good one", {4, 4, PNG_COLOR_TYPE_GRAY, 8, NULL, 0, 9, -1, grey_ramp, NULL}, "wb", ""},
    };
    std::string path = testing::TempDir() + "png-test-" + std::to_string(getpid()) + ".png";
    for (auto& c : cases) {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (std::string(c.mode) == "rb")
            f = freopen(path.c_str(), "rb", f);
        std::vector<png_byte> row(64);
        char error[200] = "unset";
        bool ok = write_png_rows(f, c.rows, row.data(), error, sizeof error);
        fclose(f);
        EXPECT_EQ(ok, c.reason[0] == 0) << c.what << ": " << error;
        EXPECT_NE(std::string(error).find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // The capture's writer names the file.
    Uint32 pixels[4] = {};
    std::string error;
    EXPECT_FALSE(save_png(path + "/none.png", pixels, 2, 2, 8, error));
    EXPECT_EQ(error.rfind(path + "/none.png: ", 0), 0u) << error;
    remove(path.c_str());
}

// The frame queue writes a frame that repeats one of the last different
// frames from that frame's bytes: every file must hold what compressing its
// own pixels gives. Frames are small surfaces with padded rows (the padding
// changes from frame to frame and must not count); each letter is a picture,
// 'A' repeats 'a' in all but the spare top byte of one pixel, 'b' differs
// from 'a' in its last pixel only.
TEST(PngQueue, RepeatedFramesGetTheBytesCompressingGives)
{
    const int w = 13, h = 7, pitch = w * 4 + 12;
    auto pixel = [](char c, int x, int y) -> Uint32 {
        char picture = c == 'A' || c == 'b' ? 'a' : c;
        Uint32 p = (Uint32)((picture * 7 + x * 31 + y * 57) * 0x010307) & 0xFFFFFF;
        if (c == 'b' && x == w - 1 && y == h - 1)
            p ^= 1;
        if (c == 'A' && x == 3 && y == 2)
            p |= 0x7F000000;
        return p;
    };
    struct {
        const char* frames;
        int repeats;
    } cases[] = {
        {"aaaa", 3},
        {"ab", 0},
        {"abab", 2},
        {"acac", 2},
        {"aAa", 1},                // the spare byte is in the pixels compared, not in the PNG
        {"acdefghijklmnopqra", 0}, // 'a' has left the last 16 by then
        {"acdefghijklmnopqa", 1},  // ... and here it is the 16th
        {"", 0},
    };
    std::string dir = testing::TempDir() + "png-queue-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    for (auto& c : cases) {
        png_queue q(2, 1);
        std::vector<std::vector<Uint32>> frames;
        for (size_t i = 0; c.frames[i]; i++) {
            std::vector<Uint32> rows((size_t)pitch / 4 * h, (Uint32)(0xDEAD0000 + i)); // padding differs
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++)
                    rows[(size_t)y * pitch / 4 + x] = pixel(c.frames[i], x, y);
            frames.push_back(rows);
            SDL_Surface* s = SDL_CreateRGBSurfaceFrom(frames.back().data(), w, h, 32, pitch, 0xFF0000, 0xFF00, 0xFF, 0);
            ASSERT_NE(s, nullptr) << SDL_GetError();
            EXPECT_TRUE(q.add(dir + "/" + std::to_string(i) + ".png", s)) << c.frames;
            SDL_FreeSurface(s);
        }
        std::string error;
        ASSERT_TRUE(q.finish(error)) << c.frames << ": " << error;
        EXPECT_EQ(q.repeats, c.repeats) << c.frames;
        for (size_t i = 0; i < frames.size(); i++) {
            std::vector<Uint8> expected;
            std::string reason;
            ASSERT_TRUE(encode_png(frames[i].data(), w, h, pitch, 1, expected, reason)) << reason;
            std::string path = dir + "/" + std::to_string(i) + ".png";
            std::ifstream in(path, std::ios::binary);
            std::vector<Uint8> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(written, expected) << c.frames << ", frame " << i;
            remove(path.c_str());
        }
    }
    rmdir(dir.c_str());
}

// A repeated frame that cannot be written stops the queue with its name.
TEST(PngQueue, RepeatThatCannotBeWrittenIsNamed)
{
    Uint32 pixels[4] = {1, 2, 3, 4};
    SDL_Surface* s = SDL_CreateRGBSurfaceFrom(pixels, 2, 2, 32, 8, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    std::string dir = testing::TempDir(), bad = dir + "png-queue-none-" + std::to_string(getpid()) + "/1.png";
    std::string first = dir + "png-queue-" + std::to_string(getpid()) + "-0.png";
    png_queue q(2, 1);
    q.add(first, s);
    q.add(bad, s);
    std::string error;
    EXPECT_FALSE(q.finish(error));
    EXPECT_EQ(error.rfind(bad + ": ", 0), 0u) << error;
    EXPECT_EQ(q.repeats, 1);
    SDL_FreeSurface(s);
    remove(first.c_str());
}
