#include "stills.h"

#include "interrupt.h"
#include "png_file.h"
#include "run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <poll.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Remainder mod 40 -> the last reading wanted with it.
static std::map<Uint32, Uint32> runs_for(const std::vector<Uint32>& at)
{
    std::map<Uint32, Uint32> runs;
    for (Uint32 t : at)
        if (runs[t % 40] < t)
            runs[t % 40] = t;
    return runs;
}

int frames_for_stills(const std::vector<Uint32>& at)
{
    int n = 0;
    for (auto& run : runs_for(at))
        n += (int)((run.second - run.first) / 40 + 1);
    return n;
}

// Moves all n bytes through the pipe end, across short reads and writes;
// false at the pipe's end, on an error, or once an interrupt has come.
static bool transfer(int fd, void* data, size_t n, bool reading)
{
    Uint8* p = (Uint8*)data;
    while (n > 0) {
        if (!wait_ready(fd, reading ? POLLIN : POLLOUT))
            return false;
        ssize_t k = reading ? read(fd, p, n) : write(fd, p, n);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        p += k, n -= (size_t)k;
    }
    return true;
}

static bool write_all(int fd, const void* data, size_t n) { return transfer(fd, (void*)data, n, false); }
static bool read_all(int fd, void* data, size_t n) { return transfer(fd, data, n, true); }

// The child's side: the run, telling the parent of every frame with a byte
// 'f' and sending each still as 's', its index and its pixel words.
static void child_run(int fd, const capture_plan& plan, const std::vector<Uint32>& at)
{
    bool ok = true;
    capture_result r = capture_run(plan, [&](Uint32 now, SDL_Surface* screen) {
        for (Uint32 i = 0; i < at.size() && ok; i++) {
            if (at[i] != now)
                continue;
            ok = write_all(fd, "s", 1) && write_all(fd, &i, 4);
            for (int y = 0; y < screen_h && ok; y++)
                ok = write_all(fd, (Uint8*)screen->pixels + y * screen->pitch, screen_w * 4);
        }
        ok = ok && write_all(fd, "f", 1);
    });
    _exit(ok && r.status == 0 ? 0 : 1);
}

// Each run takes place in a child process, which starts from the state static
// construction left, as a fresh start of the demo does.
static bool forked_run(const capture_plan& plan, const std::vector<Uint32>& at, std::vector<still>& out,
                       const std::function<void()>& each_frame, std::string& error)
{
    int fds[2];
    if (pipe(fds) != 0) {
        error = std::string("cannot make a pipe: ") + strerror(errno);
        return false;
    }
    fflush(NULL);
    pid_t child = fork();
    if (child < 0) {
        error = std::string("cannot start a run: ") + strerror(errno);
        close(fds[0]), close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        child_run(fds[1], plan, at);
    }
    close(fds[1]);
    char what;
    bool ok = true;
    while (ok && read_all(fds[0], &what, 1)) {
        Uint32 i = 0;
        if (what == 'f' && each_frame)
            each_frame();
        else if (what == 's') {
            ok = read_all(fds[0], &i, 4) && i < at.size();
            if (ok) {
                out[i].pixels.resize(screen_w * screen_h);
                ok = read_all(fds[0], out[i].pixels.data(), out[i].pixels.size() * 4);
            }
        }
    }
    close(fds[0]);
    if (interrupted_by)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (interrupted_by) {
        error = "interrupted";
        return false;
    }
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the run starting at " + std::to_string(plan.start) + " ms failed";
        return false;
    }
    return true;
}

bool render_stills(const std::vector<Uint32>& at, long seed, std::vector<still>& out, std::string& error,
                   const std::function<void()>& each_frame)
{
    out.assign(at.size(), still{});
    for (size_t i = 0; i < at.size(); i++)
        out[i].at = at[i];
    for (auto& run : runs_for(at)) {
        capture_plan plan;
        plan.start = run.first;
        plan.stop_after = run.second;
        plan.seed = seed;
        if (!forked_run(plan, at, out, each_frame, error))
            return false;
    }
    for (const still& s : out)
        if (s.pixels.empty()) {
            error = "no frame came at " + std::to_string(s.at) + " ms";
            return false;
        }
    return true;
}

Uint64 pixel_digest(const still& s)
{
    Uint64 h = 0xcbf29ce484222325ull;
    for (Uint32 v : s.pixels)
        for (int i = 0; i < 4; i++) {
            h ^= (v >> 8 * i) & 0xFF;
            h *= 0x100000001b3ull;
        }
    return h;
}

bool save_still(const std::string& path, const still& s, std::string& error)
{
    return save_png(path, s.pixels.data(), screen_w, screen_h, screen_w * 4, error);
}
