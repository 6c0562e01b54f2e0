// video_quality: how close a video the capture made comes to the frames the
// demo drew. Each frame is decoded by ffmpeg, turned back into RGB with the
// matrix and range the stream is tagged with, and compared with the PNG frame
// of the same index, scaled as the video should show it:
//   - a video of 800x600 times a whole number (--scale): brought back to
//     800x600 by taking one pixel of each scaled block (the capture scales by
//     nearest neighbour) and compared with the PNG;
//   - any other size (--size): compared pixel for pixel, over the picture's
//     4:3 area, with the PNG frame's ideal area-sampled scaling into that
//     area (tools/scaling), the bars beside it checked for black.
// At 50 frames a second each PNG frame is compared with two video frames.
// The colour samples may be 4:2:0 (what the capture makes) or 4:4:4.
//
//   video_quality VIDEO FRAMES_DIR [FIRST] [--each]
//
// FRAMES_DIR holds `capture --png` frames; the video's first frame is
// frame-FIRST.png (default 0). Prints the worst frame's RGB PSNR with its
// index, the average (the PSNR of the mean squared error over all frames, as
// ffmpeg's psnr filter reports it) and the file's size; --each adds one line
// per frame. Exit status 1 when the video cannot be read or its frames do
// not match the PNGs in size or number.
#include "tools/scaling/scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

static const int width = 800, height = 600; // the PNG frames

static int fail(const std::string& message)
{
    fprintf(stderr, "video_quality: %s\n", message.c_str());
    return 1;
}

static std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// ffprobe's "key=value" lines for the first video stream.
static std::string probe(const std::string& video, const std::string& key)
{
    std::string cmd = "ffprobe -v error -select_streams v:0 -show_entries stream=" + key
        + " -of default=noprint_wrappers=1:nokey=1 " + quoted(video);
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return "";
    char line[256] = "";
    if (!fgets(line, sizeof line, p))
        line[0] = 0;
    pclose(p);
    std::string v = line;
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r'))
        v.pop_back();
    return v;
}

static bool read_all(FILE* f, std::vector<unsigned char>& buf)
{
    return fread(buf.data(), 1, buf.size(), f) == buf.size();
}

int main(int argc, char** argv)
{
    std::vector<std::string> args;
    bool each = false;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--each") == 0)
            each = true;
        else
            args.push_back(argv[i]);
    }
    if (args.size() < 2 || args.size() > 3) {
        fputs("usage: video_quality VIDEO FRAMES_DIR [FIRST] [--each]\n", stderr);
        return 2;
    }
    const std::string video = args[0], frames = args[1];
    long first = args.size() == 3 ? strtol(args[2].c_str(), nullptr, 10) : 0;

    int w = atoi(probe(video, "width").c_str()), h = atoi(probe(video, "height").c_str());
    std::string pix = probe(video, "pix_fmt"), matrix = probe(video, "color_space"),
                range = probe(video, "color_range"), rate = probe(video, "r_frame_rate");
    if (w <= 0 || h <= 0 || w % 2 || h % 2)
        return fail(video + ": a video of " + std::to_string(w) + "x" + std::to_string(h)
            + ", not a frame of even width and height");
    if (pix != "yuv420p" && pix != "yuv444p")
        return fail(video + ": pixels in " + pix + ", not yuv420p or yuv444p");
    const int sub = pix == "yuv420p" ? 2 : 1; // each colour sample's pixels, each way
    if (rate != "25/1" && rate != "50/1")
        return fail(video + ": " + rate + " frames a second, not 25 or 50");
    const int repeat = rate == "50/1" ? 2 : 1; // video frames a PNG frame
    // 800x600 times a whole number: one pixel of each block; else the ideal.
    const bool blocks = w % width == 0 && h % height == 0 && w / width == h / height;
    const int scale = blocks ? w / width : 0;
    const frame_area area = blocks ? frame_area{0, 0, w, h} : even_area(width, height, w, h);
    // Untagged, ffmpeg converted with BT.601 in the limited range: read it so.
    double kr = 0.299, kb = 0.114;
    if (matrix == "bt709")
        kr = 0.2126, kb = 0.0722;
    else if (matrix != "bt470bg" && matrix != "smpte170m" && matrix != "unknown" && !matrix.empty())
        return fail(video + ": tagged with the matrix " + matrix + ", which this tool does not know");
    const bool full = range == "pc";
    const double kg = 1 - kr - kb;

    std::string decode = "ffmpeg -v error -i " + quoted(video) + " -map 0:v -f rawvideo -pix_fmt " + pix + " -";
    std::string pngs = "ffmpeg -v error -framerate 25 -start_number " + std::to_string(first) + " -i "
        + quoted(frames + "/frame-%05d.png") + " -f rawvideo -pix_fmt rgb24 -";
    FILE* v = popen(decode.c_str(), "r");
    FILE* p = popen(pngs.c_str(), "r");
    if (!v || !p)
        return fail("cannot start ffmpeg");

    const size_t plane = (size_t)(w / sub) * (h / sub);
    std::vector<unsigned char> yuv((size_t)w * h + 2 * plane);
    picture png, ideal;
    png.w = width, png.h = height;
    png.rgb.resize((size_t)width * height * 3);
    const unsigned char* Y = yuv.data();
    const unsigned char* U = Y + (size_t)w * h;
    const unsigned char* V = U + plane;
    // The pixel at x, y of the frame in RGB, as a player shows it.
    auto shown = [&](int x, int y, double out[3]) {
        size_t c = (size_t)(y / sub) * (w / sub) + x / sub;
        double l = Y[(size_t)y * w + x], cb = U[c] - 128.0, cr = V[c] - 128.0;
        l = full ? l / 255 : (l - 16) / 219;
        cb /= full ? 255 : 224, cr /= full ? 255 : 224;
        double r = l + 2 * (1 - kr) * cr, b = l + 2 * (1 - kb) * cb, g = (l - kr * r - kb * b) / kg;
        double c3[3] = {r, g, b};
        for (int k = 0; k < 3; k++) {
            long got = lround(c3[k] * 255);
            out[k] = (double)(got < 0 ? 0 : got > 255 ? 255 : got);
        }
    };
    int n = 0, worst_at = -1, bars = 0;
    double sum_mse = 0, worst = INFINITY;
    for (;;) {
        bool got_p = n % repeat != 0 || read_all(p, png.rgb), got_v = read_all(v, yuv);
        if (!got_v || !got_p) {
            int rv = pclose(v), rp = pclose(p);
            if (got_v != got_p)
                return fail(std::string("the ") + (got_v ? "video" : "PNG frames") + " go on after frame "
                    + std::to_string(n - 1) + " where the " + (got_v ? "PNG frames" : "video") + " end");
            if (n % repeat != 0)
                return fail("the video ends inside a PNG frame's " + std::to_string(repeat) + " frames");
            if (rv != 0 || rp != 0)
                return fail("ffmpeg could not decode " + (rv != 0 ? video : frames));
            break;
        }
        if (!blocks && n % repeat == 0)
            ideal = scaled(png, w, h, area, scaling::ideal);
        double se = 0, px[3];
        if (blocks) {
            for (int y = 0; y < height; y++)
                for (int x = 0; x < width; x++) {
                    shown(x * scale, y * scale, px);
                    const unsigned char* want = &png.rgb[((size_t)y * width + x) * 3];
                    for (int c = 0; c < 3; c++)
                        se += (px[c] - want[c]) * (px[c] - want[c]);
                }
        } else {
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    shown(x, y, px);
                    bool inside = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
                    const unsigned char* want = &ideal.rgb[((size_t)y * w + x) * 3];
                    for (int c = 0; c < 3; c++)
                        if (inside)
                            se += (px[c] - want[c]) * (px[c] - want[c]);
                        else
                            bars = std::max(bars, (int)px[c]);
                }
        }
        double mse = se / ((blocks ? (double)width * height : (double)area.w * area.h) * 3);
        double db = mse == 0 ? INFINITY : 10 * log10(255.0 * 255.0 / mse);
        if (each)
            printf("frame %d %.2f dB\n", n, db);
        if (db < worst)
            worst = db, worst_at = n;
        sum_mse += mse;
        n++;
    }
    if (n == 0)
        return fail(video + ": no frames");
    double mean = sum_mse / n;
    struct stat st;
    long long size = stat(video.c_str(), &st) == 0 ? (long long)st.st_size : -1;
    std::string how = blocks
        ? "scale " + std::to_string(scale)
        : "the picture " + std::to_string(area.w) + "x" + std::to_string(area.h) + "+" + std::to_string(area.x) + "+"
            + std::to_string(area.y) + " against the ideal, the bars' brightest level " + std::to_string(bars);
    printf("%s: %dx%d (%s), %s %s range, %d frames at %d a second, %lld bytes\n", video.c_str(), w, h, how.c_str(),
        matrix.empty() || matrix == "unknown" ? "untagged (read as BT.601)" : matrix.c_str(), full ? "full" : "limited",
        n, 25 * repeat, size);
    printf("worst %.2f dB (frame %d), average %.2f dB\n", worst, worst_at / repeat + (int)first,
        mean == 0 ? INFINITY : 10 * log10(255.0 * 255.0 / mean));
    return 0;
}
