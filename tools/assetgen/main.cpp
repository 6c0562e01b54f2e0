// assetgen: draws and composes every picture and sound the demo reads and
// writes them below the directory given as its one argument:
//   assetgen OUTDIR  ->  OUTDIR/font.png, OUTDIR/data/*.png, OUTDIR/data/*.ogg
//   assetgen --icon FILE  ->  the desktop icon
//   assetgen --ico FILE   ->  demo.exe's icon
// The output is the same, byte for byte, on every run. Each file is written
// under a temporary name beside it and renamed into place when whole, so a
// failed or interrupted run leaves the files of an earlier one as they were.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data_files.h"
#include "generators.h"
#include "ico_write.h"
#include "music.h"
#include "pictures.h"
#include "png_write.h"
#include "timeline.h"
#include "tools/files/output.h"
#include "tools/ogg/ogg_write.h"

namespace {

// Every output gets its temporary before any thread starts, interrupts held
// meanwhile, so that an interrupt finds them all: it removes them and ends
// the generator (only async-signal-safe calls in the handler). The most is
// the data table's files (the icon is one file on its own).
const size_t most_outputs = data_count;
char temp_names[most_outputs][4096];
volatile sig_atomic_t temp_count;
std::vector<staged> outputs;

void interrupted(int sig)
{
    for (int i = 0; i < temp_count; i++)
        unlink(temp_names[i]);
    _exit(128 + sig);
}

// Holds interrupts, sets the handler and makes the temporaries; the caller
// lets interrupts in again (threads started meanwhile keep them held). False,
// said, when a temporary cannot be made.
bool stage_outputs(const std::vector<std::string>& paths, sigset_t& was)
{
    sigset_t hold;
    sigemptyset(&hold);
    sigaddset(&hold, SIGINT);
    sigaddset(&hold, SIGTERM);
    sigprocmask(SIG_BLOCK, &hold, &was);
    signal(SIGINT, interrupted);
    signal(SIGTERM, interrupted);
    for (const std::string& path : paths) {
        staged s;
        std::string error = outputs.size() == most_outputs ? path + ": more outputs than the data table has files"
                                                           : path + ": name too long";
        if (outputs.size() == most_outputs || !stage_file(path, s, error) || s.temp.size() >= sizeof temp_names[0]) {
            std::fprintf(stderr, "assetgen: %s\n", error.c_str());
            discard(s);
            for (const staged& o : outputs)
                discard(o);
            return false;
        }
        std::strcpy(temp_names[outputs.size()], s.temp.c_str());
        outputs.push_back(s);
        temp_count = (sig_atomic_t)outputs.size();
    }
    return true;
}

// Writes `path`'s temporary with `write`, then renames it into place; removes
// it instead when either fails. The temporary is opened as it was made, never
// made again: an interrupt that removes the temporaries while another thread
// comes to open its own leaves no name behind.
bool write_whole(const std::string& path, const std::function<bool(FILE*)>& write)
{
    for (const staged& s : outputs) {
        if (s.target != path)
            continue;
        std::string error;
        int fd = open(s.temp.c_str(), O_WRONLY | O_CLOEXEC);
        FILE* f = fd < 0 ? nullptr : fdopen(fd, "wb");
        if (!f) {
            error = path + ": cannot write: " + std::strerror(errno);
            if (fd >= 0)
                close(fd);
        }
        bool written = f && write(f);
        written = f && std::fclose(f) == 0 && written;
        bool ok = written && commit_files({s}, error);
        if (!ok) {
            if (!error.empty())
                std::fprintf(stderr, "assetgen: %s\n", error.c_str());
            discard(s);
        }
        return ok;
    }
    return false;
}

// Removes `path`'s temporary: it will not be written.
void discard_output(const std::string& path)
{
    for (const staged& s : outputs)
        if (s.target == path)
            discard(s);
}

std::mutex report_lock;
bool all_ok = true;

void report(const std::string& path, bool ok, const std::string& what)
{
    std::lock_guard<std::mutex> lock(report_lock);
    std::printf("%s %s (%s)\n", ok ? "wrote" : "FAILED", path.c_str(), what.c_str());
    std::fflush(stdout);
    if (!ok)
        all_ok = false;
}

void picture(const std::string& dir, const char* name, Image (*draw)())
{
    std::string path = dir + "/" + name;
    if (!draw) {
        discard_output(path);
        report(path, false, "no drawer registered for it (tools/assetgen/generators.h)");
        return;
    }
    Image img = draw();
    bool ok = write_whole(path, [&](FILE* f) { return write_png(f, path, img); });
    report(path, ok, std::to_string(img.w) + "x" + std::to_string(img.h));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && (std::string(argv[1]) == "--icon" || std::string(argv[1]) == "--ico")) {
        bool ico = std::string(argv[1]) == "--ico";
        sigset_t was;
        if (!stage_outputs({argv[2]}, was))
            return 1;
        sigprocmask(SIG_SETMASK, &was, NULL);
        bool ok = write_whole(argv[2], [&](FILE* f) {
            return ico ? write_ico(f, argv[2], {draw_icon(16), draw_icon(32), draw_icon(48), draw_icon(256)})
                       : write_png(f, argv[2], draw_icon());
        });
        report(argv[2], ok, ico ? "demo.exe's icon" : "the desktop icon");
        return ok ? 0 : 1;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr,
            "usage: %s OUTDIR\n"
            "writes OUTDIR/font.png and OUTDIR/data/: the demo's pictures and songs\n"
            "       %s --icon FILE\n"
            "writes the desktop icon, a 64x64 PNG\n"
            "       %s --ico FILE\n"
            "writes demo.exe's icon: 16, 32, 48 and 256 pixels in a Windows .ico\n",
            argv[0], argv[0], argv[0]);
        return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
    }
    std::string dir = argv[1];
    mkdir(dir.c_str(), 0755);
    if (mkdir((dir + "/data").c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "assetgen: %s/data: %s\n", dir.c_str(), std::strerror(errno));
        return 1;
    }
    std::vector<std::string> paths;
    for (const data_file& d : data_table)
        paths.push_back(dir + "/" + d.path);
    sigset_t was;
    if (!stage_outputs(paths, was))
        return 1;

    // The two songs are mixed against each other before encoding (their sum
    // must not clip), so both are synthesised first, then encoded in parallel.
    Song drone, beat;
    std::thread synth_drone([&] { drone = compose_drone(); });
    std::thread painter([&] {
        for (const data_file& d : data_table)
            if (is_picture(d))
                picture(dir, d.path, drawer(d.path));
    });
    sigprocmask(SIG_SETMASK, &was, NULL);
    beat = compose_beat();
    synth_drone.join();
    master_pair(drone, beat);
    // Every other sound, composed by its own generator and mastered against
    // the songs beside it in the scene that plays it, before the songs are
    // encoded: they make room for it there.
    struct mastered {
        const data_file* file;
        Song sound;
        double from, to;
        // Where it may play: inside its scene, or as long as it lasts.
        double until() const { return std::max(to, from + sound.left.size() / (double)RATE); }
    };
    std::vector<mastered> sounds;
    for (const data_file& d : data_table) {
        if (d.kind != sound_file || d.path == sample_path || d.path == paras_path)
            continue;
        Song (*compose)() = composer(d.path);
        if (!compose) {
            discard_output(dir + "/" + d.path);
            report(dir + "/" + d.path, false, "no composer registered for it (tools/assetgen/generators.h)");
            continue;
        }
        int scene = timing_index(d.scene);
        mastered m = {&d, compose(), scene_start(scene) / 1000.0, scene_start(scene + 1) / 1000.0};
        float others = 0.f;
        for (const mastered& o : sounds)
            if (o.from < m.until() && m.from < o.until())
                others += peak(o.sound);
        master_scene_sound(m.sound, drone, beat, m.from, m.to, others);
        sounds.push_back(std::move(m));
    }
    auto encode = [&](const Song& s, const char* name, int serial) {
        std::string path = dir + "/" + name;
        bool ok = write_whole(path, [&](FILE* f) { return write_ogg(f, s.left, s.right, 44100, serial); });
        report(path, ok, std::to_string(s.left.size() / 44100.0).substr(0, 5) + " s");
    };
    std::thread enc([&] { encode(drone, sample_path, 0x5a4d5001); });
    encode(beat, paras_path, 0x5a4d5002);
    int serial = 0x5a4d5003;
    for (const mastered& m : sounds)
        encode(m.sound, m.file->path, serial++);
    enc.join();
    painter.join();
    return all_ok ? 0 : 1;
}
