// deflate_floor: zlib's own CPU time for the capture's PNG frames, the floor
// under `capture --png` at a level. Reads 800 x 600 bgr0 frames from a raw
// file (as export_speed.sh makes them), skips a frame that repeats one of the
// last 16 different ones (as the capture does), and deflates each other
// frame's rows (filter byte 0, then R, G, B) with libpng's parameters for
// them: window 15, memory level 8, the default strategy.
//   deflate_floor FRAMES.raw [LEVEL]
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <vector>

static double thread_cpu()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: deflate_floor FRAMES.raw [LEVEL]\n");
        return 2;
    }
    int level = argc > 2 ? atoi(argv[2]) : 1;
    FILE* f = fopen(argv[1], "rb");
    if (!f) {
        perror(argv[1]);
        return 1;
    }
    const int w = 800, h = 600;
    std::vector<uint32_t> pixels((size_t)w * h);
    std::vector<uint8_t> rows((size_t)(w * 3 + 1) * h), out(compressBound(rows.size()));
    std::deque<std::vector<uint32_t>> recent;
    int frames = 0, compressed = 0;
    double cpu = 0;
    size_t bytes = 0;
    while (fread(pixels.data(), 4, pixels.size(), f) == pixels.size()) {
        frames++;
        bool repeat = false;
        for (const std::vector<uint32_t>& r : recent)
            repeat = repeat || r == pixels;
        if (repeat)
            continue;
        recent.push_back(pixels);
        if (recent.size() > 16)
            recent.pop_front();
        for (int y = 0; y < h; y++) {
            uint8_t* row = &rows[(size_t)y * (w * 3 + 1)];
            row[0] = 0;
            for (int x = 0; x < w; x++) {
                uint32_t p = pixels[(size_t)y * w + x];
                row[1 + x * 3] = (uint8_t)(p >> 16);
                row[2 + x * 3] = (uint8_t)(p >> 8);
                row[3 + x * 3] = (uint8_t)p;
            }
        }
        double start = thread_cpu();
        z_stream z = {};
        deflateInit2(&z, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
        z.next_in = rows.data();
        z.avail_in = (uInt)rows.size();
        z.next_out = out.data();
        z.avail_out = (uInt)out.size();
        deflate(&z, Z_FINISH);
        bytes += z.total_out;
        deflateEnd(&z);
        cpu += thread_cpu() - start;
        compressed++;
    }
    fclose(f);
    if (!compressed) {
        fprintf(stderr, "deflate_floor: no whole frame in %s\n", argv[1]);
        return 1;
    }
    printf(
        "zlib level %d alone on %d different frames of %d: CPU %.1f s (%.1f ms, %zu bytes a frame), "
        "at least %.1f s wall on two cores\n",
        level, compressed, frames, cpu, cpu * 1e3 / compressed, bytes / compressed, cpu / 2);
    return 0;
}
