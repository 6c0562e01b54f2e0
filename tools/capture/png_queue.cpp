#include "png_queue.h"

#include "png_file.h"
#include "run.h"
#include "tools/files/interrupt.h"
#include "tools/files/write_file.h"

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

// Only picks which earlier frames are compared word for word: four running
// products, so that the pass over the frame runs at memory speed.
static Uint64 pixels_hash(const std::vector<Uint32>& pixels)
{
    const Uint64 k = 0x9E3779B97F4A7C15ull;
    Uint64 h[4] = {1, 2, 3, 4};
    size_t n = pixels.size() / 8 * 8, i = 0;
    for (; i < n; i += 8)
        for (int l = 0; l < 4; l++)
            h[l] = (h[l] ^ (pixels[i + 2 * l] | (Uint64)pixels[i + 2 * l + 1] << 32)) * k;
    for (; i < pixels.size(); i++)
        h[0] = (h[0] ^ pixels[i]) * k;
    return ((h[0] * k ^ h[1]) * k ^ h[2]) * k ^ h[3];
}

bool png_queue::add(const std::string& path, SDL_Surface* screen)
{
    std::shared_ptr<frame> f = spare;
    if (!f || f->w != screen->w || f->h != screen->h)
        f = std::make_shared<frame>();
    f->w = screen->w, f->h = screen->h;
    f->pixels.resize((size_t)f->w * f->h);
    f->done = false;
    f->png.clear();
    copy_frame(screen, f->pixels.data());
    f->hash = pixels_hash(f->pixels);

    job j = {path, f, true};
    for (const std::shared_ptr<frame>& r : recent)
        if (r->hash == f->hash && r->w == f->w && r->h == f->h && r->pixels == f->pixels) {
            j = {path, r, false};
            repeats++;
            break;
        }

    std::unique_lock<std::mutex> held(lock);
    if (j.compress) {
        // 16 different frames cover every return of the demo's opening to
        // an earlier picture, at 31 MB of pixels kept.
        spare.reset();
        recent.push_back(f);
        if (recent.size() > 16) {
            // Its buffer takes the next frame once no job holds it.
            if (recent.front().use_count() == 1)
                spare = recent.front();
            recent.pop_front();
        }
    } else {
        spare = f;
    }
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
        frame& f = *j.f;
        std::string error;
        if (j.compress) {
            std::vector<Uint8> png;
            std::string reason;
            if (!encode_png(f.pixels.data(), f.w, f.h, f.w * 4, level, png, reason))
                error = j.path + ": cannot write PNG: " + reason;
            std::lock_guard<std::mutex> held(lock);
            f.png = std::move(png); // empty when compressing failed
            f.done = true;
            changed.notify_all();
        } else {
            // The earlier frame left the queue first: another worker has it,
            // or it is done.
            std::unique_lock<std::mutex> held(lock);
            changed.wait(held, [&] { return f.done; });
        }
        // Once done, a frame's bytes stay as they are while a job holds it.
        if (!f.png.empty())
            write_bytes(j.path, f.png.data(), f.png.size(), error);
        std::lock_guard<std::mutex> held(lock);
        if (!error.empty() && first_error.empty()) {
            first_error = error;
            jobs.clear();
            changed.notify_all();
        }
        j.f.reset(); // under the lock: add() takes back a frame no job holds
    }
}
