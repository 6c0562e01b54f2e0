/*
 * Builds a PCM WAV in memory, 44 bytes of header and then the samples, and puts finished bytes on
 * disk so that a failed write leaves any earlier file as it was.
 */
#include "wav_file.h"

#include <cstdio>

static void le(std::string& b, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        b += char(v >> 8 * i);
}

std::string wav_file(int rate, int channels, int bits, const std::string& data)
{
    int block = channels * bits / 8;
    std::string b = "RIFF";
    b.reserve(44 + data.size());
    // Counts what follows this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data chunk's
    // header; 100 bytes of samples give 136.
    le(b, 36 + (uint32_t)data.size(), 4);
    b += "WAVEfmt ";
    le(b, 16, 4);
    le(b, 1, 2), le(b, channels, 2), le(b, rate, 4), le(b, rate * block, 4), le(b, block, 2), le(b, bits, 2);
    b += "data";
    le(b, (uint32_t)data.size(), 4);
    b += data;
    return b;
}

std::string wav_samples16(const int16_t* samples, size_t count)
{
    std::string b;
    b.reserve(count * 2);
    for (size_t i = 0; i < count; i++)
        le(b, (uint16_t)samples[i], 2);
    return b;
}

bool wav_put(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".new";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // `written` is tested last so that a short write still closes the file; fclose flushes, so it
    // can fail too.
    written = out && std::fclose(out) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::perror(path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
