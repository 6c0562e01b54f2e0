// The video outputs, made by one run of the ffmpeg program while the demo
// runs: the frames go to its standard input raw, the sound as 16-bit samples
// through a second pipe (its descriptor 3), and it encodes them into one file:
// H.264 and AAC in an MP4 to share, or FFV1 and FLAC in Matroska to keep. Writer threads feed the pipes while the run
// draws the next frames; the frames' queue holds a few of them.
//
// ffmpeg says only errors, and on a failed write it stops reading without
// exiting: its first line (passed on to standard error) ends it at once, so
// the capture never waits on it.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// The ffmpeg program's path, found on PATH; empty when it is not there.
std::string find_ffmpeg();

struct video_format {
    bool lossless = false;     // FFV1 in RGB and FLAC: decodes to exactly the frames and the track
    int scale = 2;             // the MP4's pixels per screen pixel, each way
    int width = 0, height = 0; // the MP4's frame instead, the picture scaled into it; 0: by scale
    int fps = 25;              // the MP4's frames a second: 25, or 50 with each frame twice
    int chroma = 420;          // the MP4's colour samples: 420, or 444 (one for every pixel)
    int crf = 12;              // x264's constant rate factor for the MP4
};

class video_out {
public:
    ~video_out();
    // ffmpeg writes `path`; the messages call it `name`.
    bool open(const std::string& ffmpeg, const std::string& path, const std::string& name, const video_format& format,
        std::string& error);
    // Copies the screen; `sound` is the track's next samples, up to the frame.
    // False once the frames cannot be delivered (ffmpeg gone, an interrupt).
    bool frame(SDL_Surface* screen, const std::vector<Sint16>& sound);
    bool sound(const std::vector<Sint16>& samples);
    // Waits for ffmpeg to finish the file; after a failure or an interrupt,
    // ends it instead. The error names the file and why ffmpeg could not
    // write it.
    bool finish(std::string& error);

private:
    // One pipe and the pieces waiting for it, fed by a thread of its own: the
    // sound never waits behind a frame that ffmpeg is not reading yet.
    struct feed {
        int fd = -1;
        size_t most = 0; // pieces it may hold; 0: no bound
        std::deque<std::vector<Uint8>> pieces;
        std::vector<std::vector<Uint8>> spare; // frame buffers it is done with
        std::thread thread;
    };
    bool push(feed& f, std::vector<Uint8> piece);
    void write_feed(feed& f);
    void read_messages();
    void failed(const std::string& why); // under the lock: the first failure ends ffmpeg

    pid_t ffmpeg = -1;
    std::string name;
    feed video, audio;
    int messages = -1;              // ffmpeg's standard error
    int stop_reading[2] = {-1, -1}; // readable once ffmpeg has ended
    std::thread reader;
    std::mutex lock;
    std::condition_variable changed;
    bool closing = false;
    std::string failure;
    std::string said; // ffmpeg's first line
};
