// assetgen: draws and composes every picture and sound the demo reads and
// writes them below the directory given as its one argument:
//   assetgen OUTDIR  ->  OUTDIR/font.png, OUTDIR/data/*.png, OUTDIR/data/*.ogg
//   assetgen --icon FILE  ->  the desktop icon
// The output is the same, byte for byte, on every run.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data_files.h"
#include "music.h"
#include "ogg_write.h"
#include "pictures.h"
#include "png_write.h"

namespace {

std::mutex report_lock;
bool all_ok = true;

void report(const std::string& path, bool ok, const std::string& what)
{
    std::lock_guard<std::mutex> lock(report_lock);
    std::printf("%s %s (%s)\n", ok ? "wrote" : "FAILED", path.c_str(), what.c_str());
    std::fflush(stdout);
    if (!ok) all_ok = false;
}

void picture(const std::string& dir, const char* name, Image (*draw)())
{
    Image img = draw();
    std::string path = dir + "/" + name;
    report(path, write_png(path, img), std::to_string(img.w) + "x" + std::to_string(img.h));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--icon") {
        Image icon = draw_icon();
        bool ok = write_png(argv[2], icon);
        report(argv[2], ok, "the desktop icon");
        return ok ? 0 : 1;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s OUTDIR\n"
                             "writes OUTDIR/font.png and OUTDIR/data/: the demo's pictures and songs\n"
                             "       %s --icon FILE\n"
                             "writes the desktop icon, a 64x64 PNG\n",
                     argv[0], argv[0]);
        return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
    }
    std::string dir = argv[1];
    mkdir(dir.c_str(), 0755);
    if (mkdir((dir + "/data").c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "assetgen: %s/data: %s\n", dir.c_str(), std::strerror(errno));
        return 1;
    }

    // The two songs are mixed against each other before encoding (their sum
    // must not clip), so both are synthesised first, then encoded in parallel.
    Song drone, beat;
    std::thread synth_drone([&] { drone = compose_drone(); });
    std::vector<std::pair<const char*, Image (*)()>> pictures = {
        {font_path, draw_font_strip},         {cross_path, draw_cross},   {zipper_path, draw_zipper},
        {pitkahatti_path, draw_pitkahatti},   {tausta_path, draw_tausta}, {satan_path, draw_satan}};
    std::thread painter([&] {
        for (auto& p : pictures) picture(dir, p.first, p.second);
    });
    beat = compose_beat();
    synth_drone.join();
    master_pair(drone, beat);
    auto encode = [&](const Song& s, const char* name, int serial) {
        std::string path = dir + "/" + name;
        report(path, write_ogg(path, s.left, s.right, 44100, serial),
               std::to_string(s.left.size() / 44100.0).substr(0, 5) + " s");
    };
    std::thread enc([&] { encode(drone, sample_path, 0x5a4d5001); });
    encode(beat, paras_path, 0x5a4d5002);
    enc.join();
    painter.join();
    return all_ok ? 0 : 1;
}
