#include "sound_track.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

size_t track_frame(Uint32 at, Uint32 from) { return (size_t)((Uint64)(at - from) * track_rate / 1000); }

std::vector<Sint16> mix_track_part(const std::vector<sound_start>& starts, Uint32 from, size_t begin,
                                   size_t end)
{
    std::vector<Sint16> part((end - begin) * 2, 0);
    for (const sound_start& s : starts) {
        if (!s.chunk || s.at < from)
            continue;
        const Sint16* samples = (const Sint16*)s.chunk->abuf;
        // Sample indices in the track: this chunk covers [first, first + n).
        size_t first = track_frame(s.at, from) * 2, n = s.chunk->alen / 2;
        size_t lo = first > begin * 2 ? first : begin * 2;
        size_t hi = first + n < end * 2 ? first + n : end * 2;
        for (size_t t = lo; t < hi; t++) {
            int sum = part[t - begin * 2] + samples[t - first];
            part[t - begin * 2] = (Sint16)(sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum);
        }
    }
    return part;
}

// A start at `until` or later begins at or past the track's end, so it adds
// nothing to it.
std::vector<Sint16> mix_track(const std::vector<sound_start>& starts, Uint32 from, Uint32 until)
{
    return mix_track_part(starts, from, 0, track_frame(until, from));
}

// RIFF/WAVE with one PCM "fmt " chunk and one "data" chunk, little-endian.
bool save_wav(const std::string& path, const std::vector<Sint16>& samples, std::string& error)
{
    Uint32 data_bytes = (Uint32)(samples.size() * 2);
    std::vector<Uint8> b;
    auto put = [&](Uint32 v, int bytes) {
        for (int i = 0; i < bytes; i++)
            b.push_back((Uint8)(v >> 8 * i));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF"), put(36 + data_bytes, 4), tag("WAVE");
    tag("fmt "), put(16, 4), put(1, 2), put(2, 2), put(track_rate, 4), put(track_rate * 4, 4), put(4, 2), put(16, 2);
    tag("data"), put(data_bytes, 4);
    for (Sint16 s : samples)
        put((Uint16)s, 2);

    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": " + strerror(errno);
        return false;
    }
    bool ok = fwrite(b.data(), 1, b.size(), f) == b.size();
    ok = fclose(f) == 0 && ok;
    if (!ok)
        error = path + ": cannot write: " + strerror(errno);
    return ok;
}
