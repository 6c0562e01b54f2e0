#include "png_queue.h"

#include "interrupt.h"
#include "png_file.h"

#include <cstring>

png_queue::png_queue(int workers, int level) : level(level)
{
    block_interrupts(true); // the workers leave interrupts to the main thread
    for (int i = 0; i < workers; i++)
        threads.emplace_back([this] { work(); });
    block_interrupts(false);
}

png_queue::~png_queue()
{
    std::string ignored;
    finish(ignored);
}

bool png_queue::add(const std::string& path, SDL_Surface* screen)
{
    job j{path, screen->w, screen->h, std::vector<Uint32>((size_t)screen->w * screen->h)};
    for (int y = 0; y < j.h; y++)
        memcpy(&j.pixels[(size_t)y * j.w], (Uint8*)screen->pixels + (size_t)y * screen->pitch, (size_t)j.w * 4);
    std::unique_lock<std::mutex> held(lock);
    changed.wait(held, [this] { return jobs.size() < 2 * threads.size() || !first_error.empty(); });
    if (!first_error.empty())
        return false;
    jobs.push_back(std::move(j));
    changed.notify_all();
    return true;
}

bool png_queue::finish(std::string& error)
{
    {
        std::lock_guard<std::mutex> held(lock);
        closing = true;
    }
    changed.notify_all();
    for (std::thread& t : threads)
        t.join();
    threads.clear();
    error = first_error;
    return first_error.empty();
}

void png_queue::work()
{
    for (;;) {
        job j;
        {
            std::unique_lock<std::mutex> held(lock);
            changed.wait(held, [this] { return !jobs.empty() || closing; });
            if (jobs.empty())
                return;
            j = std::move(jobs.front());
            jobs.pop_front();
        }
        changed.notify_all();
        std::string error;
        if (!save_png(j.path, j.pixels.data(), j.w, j.h, j.w * 4, error, level)) {
            std::lock_guard<std::mutex> held(lock);
            if (first_error.empty())
                first_error = error;
            jobs.clear();
            changed.notify_all();
        }
    }
}
