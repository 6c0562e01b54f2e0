// video_quality: how close a video the capture made comes to the frames the
// demo drew. Each frame is decoded by ffmpeg, brought back to 800x600 by
// taking one pixel of each scaled block (the capture scales by nearest
// neighbour), turned back into RGB with the matrix and range the stream is
// tagged with, and compared with the PNG frame of the same index.
//
//   video_quality VIDEO FRAMES_DIR [FIRST] [--each]
//
// FRAMES_DIR holds `capture --png` frames; the video's first frame is
// frame-FIRST.png (default 0). Prints the worst frame's RGB PSNR with its
// index, the average (the PSNR of the mean squared error over all frames, as
// ffmpeg's psnr filter reports it) and the file's size; --each adds one line
// per frame. Exit status 1 when the video cannot be read or its frames do
// not match the PNGs in size or number.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

static const int width = 800, height = 600;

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
    std::string cmd = "ffprobe -v error -select_streams v:0 -show_entries stream=" + key +
                      " -of default=noprint_wrappers=1:nokey=1 " + quoted(video);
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
                range = probe(video, "color_range");
    if (w <= 0 || h <= 0 || w % width != 0 || h % height != 0 || w / width != h / height)
        return fail(video + ": a video of " + std::to_string(w) + "x" + std::to_string(h) +
                    ", not 800x600 scaled by a whole number");
    if (pix != "yuv420p")
        return fail(video + ": pixels in " + pix + ", not yuv420p");
    const int scale = w / width;
    // Untagged, ffmpeg converted with BT.601 in the limited range: read it so.
    double kr = 0.299, kb = 0.114;
    if (matrix == "bt709")
        kr = 0.2126, kb = 0.0722;
    else if (matrix != "bt470bg" && matrix != "smpte170m" && matrix != "unknown" && !matrix.empty())
        return fail(video + ": tagged with the matrix " + matrix + ", which this tool does not know");
    const bool full = range == "pc";
    const double kg = 1 - kr - kb;

    std::string decode = "ffmpeg -v error -i " + quoted(video) + " -map 0:v -f rawvideo -pix_fmt yuv420p -";
    std::string pngs = "ffmpeg -v error -framerate 25 -start_number " + std::to_string(first) + " -i " +
                       quoted(frames + "/frame-%05d.png") + " -f rawvideo -pix_fmt rgb24 -";
    FILE* v = popen(decode.c_str(), "r");
    FILE* p = popen(pngs.c_str(), "r");
    if (!v || !p)
        return fail("cannot start ffmpeg");

    std::vector<unsigned char> yuv((size_t)w * h * 3 / 2), rgb((size_t)width * height * 3);
    const unsigned char* Y = yuv.data();
    const unsigned char* U = Y + (size_t)w * h;
    const unsigned char* V = U + (size_t)w * h / 4;
    int n = 0, worst_at = -1;
    double sum_mse = 0, worst = INFINITY;
    for (;;) {
        bool got_v = read_all(v, yuv), got_p = read_all(p, rgb);
        if (!got_v || !got_p) {
            int rv = pclose(v), rp = pclose(p);
            if (got_v != got_p)
                return fail(std::string("the ") + (got_v ? "video" : "PNG frames") + " go on after frame " +
                            std::to_string(n - 1) + " where the " + (got_v ? "PNG frames" : "video") + " end");
            if (rv != 0 || rp != 0)
                return fail("ffmpeg could not decode " + (rv != 0 ? video : frames));
            break;
        }
        double se = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                int sx = x * scale, sy = y * scale;
                double l = Y[(size_t)sy * w + sx], cb = U[(size_t)(sy / 2) * (w / 2) + sx / 2] - 128.0,
                       cr = V[(size_t)(sy / 2) * (w / 2) + sx / 2] - 128.0;
                l = full ? l / 255 : (l - 16) / 219;
                cb /= full ? 255 : 224, cr /= full ? 255 : 224;
                double r = l + 2 * (1 - kr) * cr, b = l + 2 * (1 - kb) * cb, g = (l - kr * r - kb * b) / kg;
                const unsigned char* want = &rgb[((size_t)y * width + x) * 3];
                for (double c : {r, g, b}) {
                    long got = lround(c * 255);
                    got = got < 0 ? 0 : got > 255 ? 255 : got;
                    double d = (double)got - *want++;
                    se += d * d;
                }
            }
        double mse = se / (width * height * 3);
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
    printf("%s: %dx%d (scale %d), %s %s range, %d frames, %lld bytes\n", video.c_str(), w, h, scale,
           matrix.empty() || matrix == "unknown" ? "untagged (read as BT.601)" : matrix.c_str(),
           full ? "full" : "limited", n, size);
    printf("worst %.2f dB (frame %d), average %.2f dB\n", worst, worst_at + (int)first,
           mean == 0 ? INFINITY : 10 * log10(255.0 * 255.0 / mean));
    return 0;
}
