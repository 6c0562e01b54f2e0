/*
 * Mixes recorded chunk starts into interleaved 16-bit stereo and writes the samples as a WAV. The
 * whole-track and the piecewise mix run through the same code. Both place each start by its
 * distance from `from`, so pieces with adjoining frame ranges join without a seam.
 */
#include "sound_track.h"

#include "tools/files/write_file.h"
#include "tools/wav/wav_file.h"

std::string mixer_error(int frequency, Uint16 format, int channels)
{
    if (frequency == track_rate && format == AUDIO_S16SYS && channels == 2)
        return "";
    return "the mixer opened at " + std::to_string(frequency) + " Hz, " + std::to_string(channels)
        + " channels, not 44100 Hz 16-bit stereo";
}

// Rounds down: 40 ms gives frame 1764. The product needs 64 bits, as 32 would overflow after about
// 97 s. `at` must not be before `from`, or the difference wraps.
size_t track_frame(Uint32 at, Uint32 from) { return (size_t)((Uint64)(at - from) * track_rate / 1000); }

std::vector<Sint16> mix_track_part(const std::vector<sound_start>& starts, Uint32 from, size_t begin, size_t end)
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
            // Clipped after each chunk, so the order of starts matters: 30000 + 10000 - 10000 ends
            // at 22767.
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

bool save_wav(const std::string& path, const std::vector<Sint16>& samples, std::string& error)
{
    std::string b = wav_file(track_rate, 2, 16, wav_samples16(samples.data(), samples.size()));
    return write_bytes(path, b.data(), b.size(), error);
}
