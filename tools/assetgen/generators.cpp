/*
 * Maps a path to its generator through one list per function type, which static objects fill at
 * start-up and lookups then scan.
 */
#include "generators.h"

#include <cstring>
#include <vector>

namespace {

template <class F> std::vector<std::pair<const char*, F>>& registered()
{
    static std::vector<std::pair<const char*, F>> all; // built on first use, whatever the order of registration
    return all;
}

template <class F> F find(const char* path)
{
    // With duplicate paths, the first one registered wins.
    for (auto& r : registered<F>())
        if (std::strcmp(r.first, path) == 0)
            return r.second;
    return nullptr;
}

} // namespace

// Only the pointer is kept, so the path's text must outlive the lookups.
drawn_by::drawn_by(const char* path, Image (*draw)()) { registered<Image (*)()>().push_back({path, draw}); }
composed_by::composed_by(const char* path, Song (*compose)()) { registered<Song (*)()>().push_back({path, compose}); }

Image (*drawer(const char* path))() { return find<Image (*)()>(path); }
Song (*composer(const char* path))() { return find<Song (*)()>(path); }
