// Frame PNGs written on worker threads while the run renders the next frames:
// compressing a frame takes several times longer than drawing it. The queue
// holds a few frames at most; add() waits while it is full.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class png_queue {
public:
    png_queue(int workers, int level);
    ~png_queue();
    bool add(const std::string& path, SDL_Surface* screen); // copies the pixels; false after a failed write
    bool finish(std::string& error);                          // waits for every write

private:
    struct job {
        std::string path;
        int w, h;
        std::vector<Uint32> pixels; // w x h, row after row
    };
    void work();

    std::mutex lock;
    std::condition_variable changed;
    std::deque<job> jobs;
    bool closing = false;
    int level;
    std::string first_error;
    std::vector<std::thread> threads;
};
