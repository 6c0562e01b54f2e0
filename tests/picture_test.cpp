// Loading pictures: a PNG whose chunks do not reach IEND inside the file is
// refused before the image loader sees it (the loader ignores short reads and
// can loop forever on a stale chunk header).
#include "harness.h"

#include "runtime/picture.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

static std::string chunk(const char* type, Uint32 length, size_t data_present)
{
    std::string c;
    for (int s = 24; s >= 0; s -= 8)
        c += char(length >> s);
    c += type;
    c += std::string(data_present, '\0');
    return c;
}

TEST(Picture, IncompletePngIsRefusedWithTheReason)
{
    const std::string sig = "\x89PNG\r\n\x1a\n";
    const std::string ihdr = chunk("IHDR", 13, 13 + 4);
    struct { std::string bytes; const char* reason; } cases[] = {
        {"", "file is empty"},
        {sig, "file ends before its IEND chunk"},
        {sig + ihdr, "file ends before its IEND chunk"},
        {sig + ihdr + chunk("tIME", 7, 3), "file ends inside its tIME chunk"},
        {sig + ihdr + chunk("tEXt", 0xFFFFFFF0u, 0), "file ends inside its tEXt chunk"},
        {sig + ihdr + chunk("IEND", 0, 4) , nullptr}, // complete: the loader decides
    };
    scratch_dir dir(false);
    for (auto& c : cases) {
        write_file("p.png", c.bytes);
        SDL_Surface* s = load_picture("p.png");
        EXPECT_EQ(s, nullptr);
        if (c.reason) {
            EXPECT_STREQ(IMG_GetError(), c.reason) << c.bytes.size() << " bytes";
        }
    }
    EXPECT_EQ(load_picture("no-such.png"), nullptr);
    EXPECT_STREQ(IMG_GetError(), "Couldn't open no-such.png");
}

TEST(Picture, CompletePicturesLoadAsBefore)
{
    scratch_dir dir(false);
    SDL_Surface* p = make_picture(3, 2, coord_pixel);
    save_picture(p, "p.png"); // a BMP: not a PNG, so not walked
    SDL_Surface* s = load_picture("p.png");
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 3);
    EXPECT_EQ(s->h, 2);
    SDL_FreeSurface(s);
    SDL_FreeSurface(p);
}

// SDL takes the byte count as an int: a file of 2 GiB or more is refused with
// its size, not handed over wrapped. The files are sparse, so nothing of that
// size is written or read.
TEST(Picture, FileOfTwoGibibytesOrMoreIsRefusedWithItsSize)
{
    scratch_dir dir(false);
    struct { off_t size; const char* reason; } cases[] = {
        {0x80000000LL, "file is 2147483648 bytes, over the 2 GiB a picture can have"},
        {0x100000010LL, "file is 4294967312 bytes, over the 2 GiB a picture can have"},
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
