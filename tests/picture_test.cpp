// Loading pictures: a PNG whose chunks do not reach IEND inside the file is
// refused before the image loader sees it (the loader ignores short reads and
// can loop forever on a stale chunk header), as is a file over the bound, and
// a file that shrinks while it is read. The fault matrix has the rest.
#include "harness.h"

#include "runtime/file_bytes.h"
#include "runtime/picture.h"
#include "tools/png/png_rows.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

static std::string chunk(const char* type, Uint32 length, size_t data_present)
{
    std::string c;
    for (int s = 24; s >= 0; s -= 8)
        c += char(length >> s);
    c += type;
    c += std::string(data_present, '\0');
    return c;
}

// A whole 3 x 2 RGB PNG whose pixel (x, y) has coord_pixel(x, y)'s colour.
static std::string png_file()
{
    FILE* f = tmpfile();
    png_byte row[3 * 3];
    png_rows p = {3, 2, PNG_COLOR_TYPE_RGB, 8, NULL, 0, -1, -1,
        [](void*, int y, png_byte* r) {
            for (int x = 0; x < 3; x++) {
                Uint32 c = coord_pixel(x, y);
                r[3 * x] = c >> 16, r[3 * x + 1] = c >> 8, r[3 * x + 2] = c;
            }
        },
        NULL};
    char error[200];
    EXPECT_TRUE(write_png_rows(f, p, row, error, sizeof error)) << error;
    std::string bytes(ftell(f), '\0');
    rewind(f);
    EXPECT_EQ(fread(&bytes[0], 1, bytes.size(), f), bytes.size());
    fclose(f);
    return bytes;
}

// The check's refusals, each with its reason; a file whose chunks do reach
// IEND goes on to the image loader, which refuses this one (its header is
// zeros) in its own words.
TEST(Picture, IncompletePngIsRefusedWithTheReason)
{
    const std::string sig = "\x89PNG\r\n\x1a\n";
    const std::string ihdr = chunk("IHDR", 13, 13 + 4);
    const std::string whole = png_file();
    struct {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"", "file is empty"},
        {sig, "file ends before its IEND chunk"},
        {sig + ihdr, "file ends before its IEND chunk"},
        {sig + ihdr + chunk("tIME", 7, 3), "file ends inside its tIME chunk"},
        {sig + ihdr + chunk("tEXt", 0xFFFFFFF0u, 0), "file ends inside its tEXt chunk"},
        {whole.substr(0, whole.size() - 1), "file ends inside its IEND chunk"},
        {whole.substr(0, whole.size() - 12), "file ends before its IEND chunk"},
        {sig + ihdr + chunk("IEND", 0, 4), nullptr},
    };
    scratch_dir dir(false);
    for (auto& c : cases) {
        write_file("p.png", c.bytes);
        EXPECT_EQ(load_picture("p.png"), nullptr) << c.bytes.size() << " bytes";
        std::string error = IMG_GetError();
        if (c.reason)
            EXPECT_EQ(error, c.reason) << c.bytes.size() << " bytes";
        else
            EXPECT_NE(error.substr(0, 10), "file ends ") << "refused by the check: " << error;
    }
    EXPECT_EQ(load_picture("no-such.png"), nullptr);
    EXPECT_STREQ(IMG_GetError(), "Couldn't open no-such.png");
}

// A whole PNG passes the check, with bytes after its IEND too; a BMP under a
// ".png" name is not walked. Each loads with its pixels.
TEST(Picture, CompletePicturesLoadWithTheirPixels)
{
    scratch_dir dir(false);
    SDL_Surface* p = make_picture(3, 2, coord_pixel);
    save_picture(p, "bmp.png");
    std::ifstream in("bmp.png", std::ios::binary);
    std::stringstream bmp;
    bmp << in.rdbuf();
    struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a PNG", png_file()},
        {"a PNG with bytes after its IEND", png_file() + "after the end"},
        {"a BMP", bmp.str()},
    };
    for (auto& c : cases) {
        write_file("p.png", c.bytes);
        SDL_Surface* s = load_picture("p.png");
        ASSERT_NE(s, nullptr) << c.what << ": " << IMG_GetError();
        EXPECT_EQ(s->w, 3) << c.what;
        EXPECT_EQ(s->h, 2) << c.what;
        SDL_Surface* d = SDL_ConvertSurface(s, p->format, SDL_SWSURFACE); // 0x00RRGGBB words
        ASSERT_NE(d, nullptr) << c.what;
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++)
                EXPECT_EQ(pixel_at(d, x, y) & 0xFFFFFF, coord_pixel(x, y) & 0xFFFFFF)
                    << c.what << ", " << x << "," << y;
        SDL_FreeSurface(d);
        SDL_FreeSurface(s);
    }
    SDL_FreeSurface(p);
}

// SDL takes the byte count as an int: a file of 2 GiB or more is refused with
// its size, not handed over wrapped. The files are sparse, so nothing of that
// size is written or read.
TEST(Picture, FileOfTwoGibibytesOrMoreIsRefusedWithItsSize)
{
    scratch_dir dir(false);
    struct {
        off_t size;
        const char* reason;
    } cases[] = {
        {0x80000000LL, "file is 2147483648 bytes, over the 2147483647 bytes a picture may have"},
        {0x100000010LL, "file is 4294967312 bytes, over the 2147483647 bytes a picture may have"},
    };
    for (auto& c : cases) {
        write_file("huge.png", "\x89PNG\r\n\x1a\n");
        ASSERT_EQ(truncate("huge.png", c.size), 0) << strerror(errno);
        EXPECT_EQ(load_picture("huge.png"), nullptr);
        EXPECT_STREQ(IMG_GetError(), c.reason);
        testing::internal::CaptureStderr();
        EXPECT_EQ(display_copy("data/huge.png", NULL), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("data/huge.png: cannot load picture: ") + c.reason + "\n");
    }
    remove("huge.png");
}

// A file that shrinks between its opening and its reading ends short, and is
// said so, not taken as whole; one that grows is read to the size it had.
TEST(Picture, FileChangingWhileReadIsReadToItsSizeWhenOpened)
{
    scratch_dir dir(false);
    const std::string whole = png_file();
    struct {
        off_t now;
        const char* reason;
    } cases[] = {
        {10, "file ends at byte 10, short of the size it had when opened"},
        {0, "file ends at byte 0, short of the size it had when opened"},
        {(off_t)whole.size() + 1000, nullptr},
    };
    for (auto& c : cases) {
        write_file("p.png", whole);
        Uint64 size = 0;
        int fd = open_data_file("p.png", largest_picture_bytes, "picture", &size);
        ASSERT_GE(fd, 0) << SDL_GetError();
        EXPECT_EQ(size, whole.size());
        ASSERT_EQ(truncate("p.png", c.now), 0) << strerror(errno);
        std::vector<Uint8> bytes;
        EXPECT_EQ(append_data_bytes(fd, size, bytes), c.reason == nullptr) << c.now;
        close(fd);
        if (c.reason) {
            EXPECT_STREQ(SDL_GetError(), c.reason);
            EXPECT_TRUE(bytes.empty());
        } else {
            EXPECT_EQ(bytes.size(), whole.size());
        }
    }
}
