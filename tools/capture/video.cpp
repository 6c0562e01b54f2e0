#include "video.h"

#include "sound_track.h"
#include "stills.h"
#include "tools/files/interrupt.h"
#include "tools/scaling/scaling.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

std::string find_ffmpeg()
{
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "";
    size_t from = 0;
    for (;;) {
        size_t colon = dirs.find(':', from);
        std::string dir = dirs.substr(from, colon - from);
        std::string candidate = (dir.empty() ? "." : dir) + "/ffmpeg";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string::npos)
            return "";
        from = colon + 1;
    }
}

// Makes `fd` the child's descriptor `target`, open across exec.
static void move_fd(int fd, int target)
{
    if (fd == target)
        fcntl(fd, F_SETFD, 0);
    else
        dup2(fd, target);
}

// The MP4 is made for every player: each pixel becomes a scale x scale block
// by nearest neighbour, so that at an even scale every 2x2 block that 4:2:0
// gives one colour sample holds one colour, and no colour is lost; the RGB is
// turned into YUV with BT.709 in the limited range, and the stream says so,
// so that no player has to guess. 4:2:0 High profile is what browsers and
// phones play. 4:4:4 (High 4:4:4 Predictive) keeps a colour for every pixel
// at any size, for players that take it: desktop browsers and a party's
// player do, phones refuse it.
//
// x264's lookahead on threads of its own makes the stream depend on which
// thread comes first. Without it, and with a fixed three threads (what x264
// picks on two cores), the same frames give the same video on any machine
// whose CPU has the same instruction sets: x264 picks its code paths by
// them, and each path gives a stream of its own.
//
// A frame of another size (--size: a party's 1920 x 1080, a video site's
// 3840 x 2160) takes the 4:3 picture at its height (or width), centred
// between black bars, scaled sharp: each pixel a square of whole pixels by
// nearest neighbour at the smallest whole factor that reaches the picture's
// area, then down to the area with the area filter. From such an enlargement
// the area filter gives the ideal area-sampled scaling itself, which the
// screens' linear step only comes near (video_quality measures against it);
// area alone from 800 x 600 upward would be linear. At 50 frames a second
// each frame is given twice.
//
// The lossless file keeps the screen's RGB: FFV1 takes the frames as they
// come, FLAC the samples.
static std::string mp4_filter(const video_format& format)
{
    auto size = [](int w, int h) { return std::to_string(w) + ":" + std::to_string(h); };
    const std::string to_yuv = ":out_color_matrix=bt709:out_range=tv,format=yuv" + std::to_string(format.chroma) + "p";
    std::string chain;
    if (!format.width) {
        chain = "scale=" + size(screen_w * format.scale, screen_h * format.scale) + ":flags=neighbor" + to_yuv;
    } else {
        frame_area area = even_area(screen_w, screen_h, format.width, format.height);
        int factor = (area.w + screen_w - 1) / screen_w;
        if (factor * screen_w == area.w && factor * screen_h == area.h)
            chain = "scale=" + size(area.w, area.h) + ":flags=neighbor" + to_yuv;
        else
            chain = "scale=" + size(factor * screen_w, factor * screen_h)
                + ":flags=neighbor,scale=" + size(area.w, area.h) + ":flags=area" + to_yuv;
        chain += ",pad=" + size(format.width, format.height) + ":" + size(area.x, area.y) + ":black";
    }
    if (format.fps == 50)
        chain += ",fps=50";
    return chain;
}

static std::vector<std::string> encoder_args(const video_format& format, const std::string& path)
{
    if (format.lossless)
        return {"-c:v", "ffv1", "-level", "3", "-g", "1", "-slices", "4", "-slicecrc", "1", "-threads", "3", "-c:a",
            "flac", "-f", "matroska", path};
    return {"-vf", mp4_filter(format), "-c:v", "libx264", "-preset", "veryfast", "-crf", std::to_string(format.crf),
        "-profile:v", format.chroma == 444 ? "high444" : "high", "-x264-params", "sync-lookahead=0", "-threads", "3",
        "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv", "-c:a", "aac",
        "-b:a", "192k", "-movflags", "+faststart", "-f", "mp4", path};
}

// The screen's words are 0x00RRGGBB: in memory, on a little-endian machine,
// blue, green, red and a spare byte ("bgr0"). The blobs' carries can land in
// the spare byte; the video ignores it as the display does.
//
// ffmpeg reads its two inputs on threads of their own but takes its packets
// from them in time order, and while frames keep coming it may leave the
// sound's queue unread: that queue holds the whole track (4096 packets of
// 1024 samples, 95 s), so the sound pipe never backs up into the frames'.
// With no probing, ffmpeg starts without waiting for sound it cannot have.
bool video_out::open(const std::string& ffmpeg_path, const std::string& path, const std::string& shown_as,
    const video_format& format, std::string& error)
{
    name = shown_as;
    std::vector<std::string> args = {ffmpeg_path, "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo",
        "-pix_fmt", "bgr0", "-video_size", "800x600", "-framerate", "25", "-i", "pipe:0", "-f", "s16le", "-ar", "44100",
        "-ac", "2", "-probesize", "32", "-analyzeduration", "0", "-thread_queue_size", "4096", "-i", "pipe:3", "-map",
        "0:v", "-map", "1:a"};
    for (const std::string& a : encoder_args(format, path))
        args.push_back(a);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(NULL);
    // ffmpeg's reading thread takes a new buffer for every frame, and by
    // default the C library gives a freed one back to the system and faults
    // it in again, page by page (twenty to fifty thousand page faults a run,
    // a second of CPU on a virtual machine). These thresholds keep the
    // buffers in its heap. A user's own setting is left as it is.
    std::string tunables = "GLIBC_TUNABLES=glibc.malloc.mmap_threshold=8388608:glibc.malloc.trim_threshold=268435456";
    std::vector<char*> envp;
    for (char** e = environ; *e; e++)
        envp.push_back(*e);
    if (!getenv("GLIBC_TUNABLES"))
        envp.push_back(&tunables[0]);
    envp.push_back(NULL);

    // The frames, the sound, ffmpeg's messages, and the wake-up of their reader.
    int v[2], s[2], e[2];
    int* pipes[] = {v, s, e, stop_reading};
    for (int i = 0; i < 4; i++)
        if (pipe2(pipes[i], O_CLOEXEC) != 0) {
            error = std::string("cannot make a pipe: ") + strerror(errno);
            for (int k = 0; k < i; k++)
                close(pipes[k][0]), close(pipes[k][1]);
            stop_reading[0] = stop_reading[1] = -1;
            return false;
        }
    fflush(NULL);
    ffmpeg = fork();
    if (ffmpeg == 0) {
        move_fd(v[0], 0);
        move_fd(s[0], 3);
        move_fd(e[1], 2);
        execve(argv[0], argv.data(), envp.data());
        fprintf(stderr, "capture: cannot start %s: %s\n", argv[0], strerror(errno));
        _exit(127);
    }
    close(v[0]), close(s[0]), close(e[1]);
    if (ffmpeg < 0) {
        error = std::string("cannot start ffmpeg: ") + strerror(errno);
        close(v[1]), close(s[1]), close(e[0]);
        close(stop_reading[0]), close(stop_reading[1]);
        stop_reading[0] = stop_reading[1] = -1;
        return false;
    }
    messages = e[0];
    fcntl(messages, F_SETFL, O_NONBLOCK);
    video.fd = v[1], audio.fd = s[1];
    video.most = 3;
    // Our ends never block: the writers wait in poll(), where an interrupt
    // reaches them. A larger pipe takes half a frame at a time.
    fcntl(video.fd, F_SETFL, O_NONBLOCK);
    fcntl(audio.fd, F_SETFL, O_NONBLOCK);
    fcntl(video.fd, F_SETPIPE_SZ, 1 << 20); // under a frame's 1.92 MB: write_feed counts on it
    block_interrupts(true);
    video.thread = std::thread([this] { write_feed(video); });
    audio.thread = std::thread([this] { write_feed(audio); });
    reader = std::thread([this] { read_messages(); });
    block_interrupts(false);
    return true;
}

void video_out::failed(const std::string& why)
{
    if (!failure.empty())
        return;
    failure = why;
    // Nothing it writes after a failure is wanted, and a stuck ffmpeg holds
    // the pipes' other ends: ended, it lets every wait on it go.
    kill(ffmpeg, SIGKILL);
    changed.notify_all();
}

// ffmpeg's lines go on to standard error as they come; the first is an error
// (it says nothing else) and ends the capture.
void video_out::read_messages()
{
    std::string first;
    bool noted = false;
    char buf[1024];
    for (;;) {
        struct pollfd p[2] = {{messages, POLLIN, 0}, {stop_reading[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0 && errno != EINTR)
            break;
        ssize_t n = read(messages, buf, sizeof buf);
        if (n < 0 && (errno == EAGAIN || errno == EINTR) && !p[1].revents)
            continue;
        if (n <= 0)
            break; // the end, or ffmpeg has ended and every line is read
        fwrite(buf, 1, (size_t)n, stderr);
        if (!noted) {
            first.append(buf, (size_t)n);
            noted = first.find('\n') != std::string::npos;
            if (noted) {
                std::lock_guard<std::mutex> held(lock);
                said = first.substr(0, first.find('\n'));
                failed("ffmpeg said " + said);
            }
        }
    }
    if (!noted && !first.empty()) {
        std::lock_guard<std::mutex> held(lock);
        said = first;
        failed("ffmpeg said " + said);
    }
}

video_out::~video_out()
{
    if (ffmpeg > 0) {
        std::string ignored;
        finish(ignored);
    }
}

bool video_out::push(feed& f, std::vector<Uint8> piece)
{
    std::unique_lock<std::mutex> held(lock);
    changed.wait(held, [&] { return f.most == 0 || f.pieces.size() < f.most || !failure.empty(); });
    if (!failure.empty())
        return false;
    f.pieces.push_back(std::move(piece));
    changed.notify_all();
    return true;
}

bool video_out::frame(SDL_Surface* screen, const std::vector<Sint16>& samples)
{
    if (screen->w != screen_w || screen->h != screen_h) {
        std::lock_guard<std::mutex> held(lock);
        failed("the screen is " + std::to_string(screen->w) + "x" + std::to_string(screen->h) + ", not 800x600");
        return false;
    }
    std::vector<Uint8> pixels;
    {
        std::lock_guard<std::mutex> held(lock);
        if (!video.spare.empty()) {
            pixels = std::move(video.spare.back());
            video.spare.pop_back();
        }
    }
    pixels.resize(screen_w * screen_h * 4);
    copy_frame(screen, pixels.data());
    return push(video, std::move(pixels)) && sound(samples);
}

bool video_out::sound(const std::vector<Sint16>& samples)
{
    const Uint8* bytes = (const Uint8*)samples.data();
    return samples.empty() || push(audio, std::vector<Uint8>(bytes, bytes + samples.size() * 2));
}

// All n bytes into the non-blocking pipe end. Frames are spliced: the pipe
// takes the pages themselves instead of a copy, so they must not change
// until ffmpeg has read them (see write_feed).
static bool send(int fd, const void* data, size_t n, bool splice_pages)
{
    const Uint8* p = (const Uint8*)data;
    while (n > 0) {
        if (!wait_ready(fd, POLLOUT))
            return false;
        struct iovec v = {(void*)p, n};
        ssize_t k = splice_pages ? vmsplice(fd, &v, 1, SPLICE_F_NONBLOCK) : write(fd, p, n);
        if (k < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (k <= 0)
            return false;
        p += k, n -= (size_t)k;
    }
    return true;
}

void video_out::write_feed(feed& f)
{
    // A frame is larger than the pipe holds, so once the next frame is all in
    // the pipe, ffmpeg has read every page of the one before: only then is
    // that one's buffer drawn into again.
    std::vector<Uint8> in_pipe;
    for (;;) {
        std::vector<Uint8> piece;
        {
            std::unique_lock<std::mutex> held(lock);
            changed.wait(held, [&] { return !f.pieces.empty() || closing || !failure.empty(); });
            if (f.pieces.empty() || !failure.empty()) {
                // Its pages may still be in the pipe: kept until ffmpeg is gone.
                if (!in_pipe.empty())
                    f.spare.push_back(std::move(in_pipe));
                return;
            }
            piece = std::move(f.pieces.front());
            f.pieces.pop_front();
            changed.notify_all();
        }
        bool frames = &f == &video;
        bool ok = send(f.fd, piece.data(), piece.size(), frames);
        std::lock_guard<std::mutex> held(lock);
        if (frames && !in_pipe.empty())
            f.spare.push_back(std::move(in_pipe));
        if (frames)
            in_pipe = std::move(piece);
        if (!ok)
            failed(interrupted_by ? "interrupted" : name + ": ffmpeg could not write it: it stopped taking frames");
        changed.notify_all();
    }
}

// What ffmpeg said, without what comes before its last ": " (the call or the
// file that failed, by its temporary name).
static std::string reason_in(const std::string& line)
{
    size_t colon = line.rfind(": ");
    return colon == std::string::npos ? line : line.substr(colon + 2);
}

bool video_out::finish(std::string& error)
{
    {
        std::lock_guard<std::mutex> held(lock);
        closing = true;
        if (interrupted_by)
            failed("interrupted");
    }
    changed.notify_all();
    for (feed* f : {&video, &audio}) {
        if (f->thread.joinable())
            f->thread.join();
        close(f->fd); // the end of that input
        f->fd = -1;
    }
    // ffmpeg finishing the file can take a while: a process descriptor lets
    // the wait see an interrupt, and an unwanted file is not waited for.
    int pid_fd = (int)syscall(SYS_pidfd_open, ffmpeg, 0);
    bool wanted;
    {
        std::lock_guard<std::mutex> held(lock);
        wanted = failure.empty();
    }
    if (wanted && pid_fd >= 0 && !wait_ready(pid_fd, POLLIN)) {
        std::lock_guard<std::mutex> held(lock);
        failed("interrupted");
    }
    if (pid_fd >= 0)
        close(pid_fd);
    // Ended but not yet reaped, so the reader's kill() cannot reach another
    // process; its last lines are in the pipe.
    siginfo_t ended = {};
    while (waitid(P_PID, (id_t)ffmpeg, &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {}
    if (write(stop_reading[1], "!", 1) < 0) {
        // the reader then ends at the messages' end of file all the same
    }
    if (reader.joinable())
        reader.join();
    close(messages), close(stop_reading[0]), close(stop_reading[1]);
    messages = stop_reading[0] = stop_reading[1] = -1;
    int status = 0;
    while (waitpid(ffmpeg, &status, 0) < 0 && errno == EINTR) {}
    ffmpeg = -1;
    if (interrupted_by)
        failure = "interrupted";
    else if (!said.empty())
        failure = name + ": ffmpeg could not write it: " + reason_in(said);
    else if (failure.empty() && WIFSIGNALED(status))
        failure = name + ": ffmpeg could not write it: it was ended by signal " + std::to_string(WTERMSIG(status));
    else if (failure.empty() && WEXITSTATUS(status) != 0)
        failure = name + ": ffmpeg could not write it: it exited with status " + std::to_string(WEXITSTATUS(status));
    error = failure;
    return failure.empty();
}
