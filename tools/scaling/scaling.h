// The demo's 800 x 600 picture scaled into a frame of another size: where
// its 4:3 area lies (the frame's height or width, centred, black bars
// beside), the ideal scaling the quality figures are measured against (each
// of the demo's pixels a square of the scale's size, each pixel of the area
// the mean of what it covers), and the filters a screen or a video may use,
// so that a shot can be told which it was made with.
//
//   picture p; read_png("still.png", p, error);
//   picture ideal = scaled(p, 1920, 1080, scaling::ideal);
//   double db = psnr(ideal, shot, picture_area(p, 1920, 1080));
#pragma once

#include <string>
#include <vector>

// 8-bit RGB, row after row.
struct picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
};

struct frame_area {
    int x, y, w, h;
};

enum class scaling {
    ideal,   // area-sampled
    nearest, // each pixel of the area takes the pixel under its centre
    linear,  // bilinear, sampled at each pixel's centre
    sharp,   // nearest to the smallest whole factor that reaches the area, then linear to it
};

const char* scaling_name(scaling s);

// Where a picture of p's shape lies in a frame of w x h.
frame_area picture_area(const picture& p, int w, int h);
// The same in even numbers, as a 4:2:0 video keeps them: the capture's
// --size.
frame_area even_area(int picture_w, int picture_h, int w, int h);

// p in a w x h frame of black, scaled into its area (picture_area, or the
// one given) by s.
picture scaled(const picture& p, int w, int h, scaling s);
picture scaled(const picture& p, int w, int h, const frame_area& area, scaling s);

// The PSNR of b against a over the area, in dB (infinite where they are the
// same); a and b have the same size.
double psnr(const picture& a, const picture& b, const frame_area& area);

// The largest level of any channel outside the area: 0 where the bars are
// black.
int brightest_bar(const picture& p, const frame_area& area);

// A PNG file as 8-bit RGB; false with the reason when it cannot be read.
bool read_png(const std::string& path, picture& p, std::string& error);
