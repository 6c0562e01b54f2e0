#include "video.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

static std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

static bool finished(int status, const std::string& what, std::string& error)
{
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "ffmpeg failed while " + what + " (its messages are above)";
        return false;
    }
    return true;
}

// The screen's words are 0x00RRGGBB: in memory, on a little-endian machine,
// blue, green, red and a spare byte ("bgr0"). The blobs' carries can land in
// the spare byte; the video ignores it as the display does.
bool video_open(video_pipe& v, const std::string& ffmpeg, const std::string& video_path,
                std::string& error)
{
    std::string cmd = quoted(ffmpeg) +
                      " -hide_banner -loglevel error -y -f rawvideo -pix_fmt bgr0 -video_size 800x600"
                      " -framerate 25 -i - -c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p " +
                      quoted(video_path);
    v.to_ffmpeg = popen(cmd.c_str(), "w");
    if (!v.to_ffmpeg) {
        error = "cannot start ffmpeg: " + std::string(strerror(errno));
        return false;
    }
    return true;
}

bool video_frame(video_pipe& v, SDL_Surface* screen, std::string& error)
{
    for (int y = 0; y < 600; y++)
        if (fwrite((Uint8*)screen->pixels + y * screen->pitch, 4, 800, v.to_ffmpeg) != 800) {
            error = "ffmpeg stopped taking frames (its messages are above)";
            return false;
        }
    return true;
}

bool video_close(video_pipe& v, std::string& error)
{
    int status = pclose(v.to_ffmpeg);
    v.to_ffmpeg = NULL;
    return finished(status, "encoding the frames", error);
}

bool video_mux(const std::string& ffmpeg, const std::string& video_path, const std::string& wav_path,
               const std::string& out_path, std::string& error)
{
    std::string cmd = quoted(ffmpeg) + " -hide_banner -loglevel error -y -i " + quoted(video_path) +
                      " -i " + quoted(wav_path) +
                      " -map 0:v -map 1:a -c:v copy -c:a aac -b:a 192k -movflags +faststart -f mp4 " +
                      quoted(out_path);
    return finished(system(cmd.c_str()), "adding the sound", error);
}
