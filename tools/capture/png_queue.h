// Frame PNGs written on worker threads while the run renders the next frames:
// compressing a frame takes several times longer than drawing it. The queue
// holds a few frames at most; add() waits while it is full.
//
// A frame with the same pixels as one of the last few different frames is not
// compressed again: its file gets that frame's bytes, which compressing it
// would give. The demo holds a picture, or comes back to one, for dozens of
// frames at a time (the black before the opening, its first seconds).
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class png_queue {
public:
    png_queue(int workers, int level);
    ~png_queue();
    bool add(const std::string& path, SDL_Surface* screen); // copies the pixels; false after a failed write
    bool finish(std::string& error);                        // waits for every write

    int repeats = 0; // frames written with an earlier frame's bytes

private:
    // A frame's pixels (w x h, row after row) and its PNG once compressed.
    struct frame {
        int w, h;
        std::vector<Uint32> pixels;
        Uint64 hash;
        bool done = false; // png holds the bytes, or compressing failed
        std::vector<Uint8> png;
    };
    struct job {
        std::string path;
        std::shared_ptr<frame> f;
        bool compress; // else f is an earlier frame whose bytes are written again
    };
    void work();

    std::mutex lock;
    std::condition_variable changed;
    std::deque<job> jobs;
    bool closing = false;
    int level;
    std::string first_error;
    std::vector<std::thread> threads;
    // The main thread's: the last different frames, and a buffer for the next.
    std::deque<std::shared_ptr<frame>> recent;
    std::shared_ptr<frame> spare;
};
