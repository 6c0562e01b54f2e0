// tools/scaling: where the picture lies in a frame, and the values each
// filter gives on a picture small enough to work out by hand.
#include "tools/scaling/scaling.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Scaling, PictureAreas)
{
    struct {
        int w, h;
        frame_area area, even;
    } cases[] = {
        {1920, 1080, {240, 0, 1440, 1080}, {240, 0, 1440, 1080}},
        {2560, 1440, {320, 0, 1920, 1440}, {320, 0, 1920, 1440}},
        {3840, 2160, {480, 0, 2880, 2160}, {480, 0, 2880, 2160}},
        {1600, 1200, {0, 0, 1600, 1200}, {0, 0, 1600, 1200}},
        {1000, 700, {33, 0, 933, 700}, {34, 0, 932, 700}},
        {800, 1000, {0, 200, 800, 600}, {0, 200, 800, 600}},
        {1002, 1000, {0, 124, 1002, 751}, {0, 124, 1002, 750}},
    };
    picture screen;
    screen.w = 800, screen.h = 600;
    for (auto& c : cases) {
        frame_area a = picture_area(screen, c.w, c.h), e = even_area(800, 600, c.w, c.h);
        EXPECT_EQ((std::vector<int>{a.x, a.y, a.w, a.h}), (std::vector<int>{c.area.x, c.area.y, c.area.w, c.area.h}))
            << c.w << "x" << c.h;
        EXPECT_EQ((std::vector<int>{e.x, e.y, e.w, e.h}), (std::vector<int>{c.even.x, c.even.y, c.even.w, c.even.h}))
            << c.w << "x" << c.h << ", even";
    }
}

// An 8x6 picture, black but for its top left pixel, into 12x9 (1.5 times),
// 20x15 (2.5 times) and 16x12 (twice): the level of the first row's first
// pixels, and of the pixel at 1,1, by each filter.
TEST(Scaling, EachFilterOnOneWhitePixel)
{
    picture p;
    p.w = 8, p.h = 6;
    p.rgb.assign(8 * 6 * 3, 0);
    p.rgb[0] = p.rgb[1] = p.rgb[2] = 255;
    struct {
        scaling s;
        int w, h;
        std::vector<int> row;
        int diagonal;
    } cases[] = {
        // At 1.5 times pixel 1 covers half the white one each way, and
        // linear samples it halfway to the next: all but nearest agree.
        {scaling::ideal, 12, 9, {255, 128, 0, 0}, 64},
        {scaling::nearest, 12, 9, {255, 0, 0, 0}, 0},
        {scaling::linear, 12, 9, {255, 128, 0, 0}, 64},
        {scaling::sharp, 12, 9, {255, 128, 0, 0}, 64},
        // At 2.5 times pixels 0 and 1 lie inside the white one, pixel 2 on
        // its edge: linear spreads it over 4 pixels, sharp (3 times by
        // nearest, then linear) keeps the ideal's.
        {scaling::ideal, 20, 15, {255, 255, 128, 0}, 255},
        {scaling::nearest, 20, 15, {255, 255, 0, 0}, 255},
        {scaling::linear, 20, 15, {255, 230, 128, 26}, 207},
        {scaling::sharp, 20, 15, {255, 255, 128, 0}, 255},
        // A whole factor: sharp is nearest, and so is the ideal.
        {scaling::sharp, 16, 12, {255, 255, 0, 0}, 255},
        {scaling::ideal, 16, 12, {255, 255, 0, 0}, 255},
        {scaling::linear, 16, 12, {255, 191, 64, 0}, 143},
    };
    for (auto& c : cases) {
        picture out = scaled(p, c.w, c.h, c.s);
        ASSERT_EQ(out.w, c.w);
        ASSERT_EQ(out.h, c.h);
        std::vector<int> row;
        for (int x = 0; x < 4; x++)
            row.push_back(out.rgb[x * 3]);
        EXPECT_EQ(row, c.row) << scaling_name(c.s) << " into " << c.w << "x" << c.h;
        EXPECT_EQ(out.rgb[(c.w + 1) * 3], c.diagonal) << scaling_name(c.s) << " into " << c.w << "x" << c.h;
    }
}

TEST(Scaling, PsnrAndBars)
{
    picture a;
    a.w = 8, a.h = 3;
    a.rgb.assign(8 * 3 * 3, 100);
    frame_area inside = {2, 0, 4, 3};
    picture b = a;
    EXPECT_TRUE(std::isinf(psnr(a, b, inside)));
    for (int y = 0; y < 3; y++)
        for (int x = 2; x < 6; x++)
            b.rgb[(y * 8 + x) * 3 + 1] += 3; // one channel of three, 3 levels: a mean squared error of 3
    EXPECT_NEAR(psnr(a, b, inside), 10 * std::log10(255.0 * 255.0 / 3), 1e-9);
    picture bars;
    bars.w = 8, bars.h = 3;
    bars.rgb.assign(8 * 3 * 3, 255);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 8; x++)
            if (x < 2 || x >= 6)
                for (int c = 0; c < 3; c++)
                    bars.rgb[(y * 8 + x) * 3 + c] = 0;
    EXPECT_EQ(brightest_bar(bars, inside), 0);
    bars.rgb[(2 * 8 + 7) * 3 + 2] = 9;
    EXPECT_EQ(brightest_bar(bars, inside), 9);
}

// The white pixel one to the right, into 20x15 (2.5 times): its right edge
// falls between two pixels out. Sharp takes the smallest whole factor at or
// above the scale, 3, and keeps the ideal's edge; at 2 it would spread it.
TEST(Scaling, SharpTakesTheFactorAboveTheScale)
{
    picture p;
    p.w = 8, p.h = 6;
    p.rgb.assign(8 * 6 * 3, 0);
    p.rgb[3] = p.rgb[4] = p.rgb[5] = 255;
    struct {
        scaling s;
        std::vector<int> row;
    } cases[] = {
        {scaling::ideal, {0, 0, 128, 255, 255, 0, 0}},
        {scaling::sharp, {0, 0, 128, 255, 255, 0, 0}},
        {scaling::nearest, {0, 0, 255, 255, 255, 0, 0}},
    };
    for (auto& c : cases) {
        picture out = scaled(p, 20, 15, c.s);
        std::vector<int> row;
        for (int x = 0; x < 7; x++)
            row.push_back(out.rgb[x * 3]);
        EXPECT_EQ(row, c.row) << scaling_name(c.s);
    }
}
