#include "tools/sound_files/sound_files.h"

#include "tools/ogg/ogg_write.h"
#include "tools/wav/wav_file.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

void le(std::string& b, unsigned v, int n)
{
    for (int i = 0; i < n; i++)
        b += char(v >> 8 * i);
}

void be(std::string& b, unsigned v, int n)
{
    for (int i = n - 1; i >= 0; i--)
        b += char(v >> 8 * i);
}

int square(int i) { return (i / 50) % 2 ? 1 : -1; }

} // namespace

std::string wav_bytes(int rate, int channels, int bits, int frames)
{
    std::string narrow;
    std::vector<int16_t> wide;
    for (int i = 0; i < frames; i++)
        for (int c = 0; c < channels; c++)
            bits == 8 ? le(narrow, 128 + 40 * square(i), 1) : wide.push_back(1000 * square(i));
    return wav_file(rate, channels, bits, bits == 8 ? narrow : wav_samples16(wide.data(), wide.size()));
}

std::string aiff_bytes(int rate, int channels, int frames)
{
    unsigned data = frames * channels * 2;
    std::string b = "FORM";
    be(b, 4 + 26 + 16 + data, 4);
    b += "AIFFCOMM";
    be(b, 18, 4);
    be(b, channels, 2), be(b, frames, 4), be(b, 16, 2);
    // The rate as an 80-bit extended float: exponent, then a 64-bit mantissa
    // with its leading 1 explicit.
    int e = 0;
    while ((rate >> e) > 1)
        e++;
    be(b, 16383 + e, 2);
    be(b, (unsigned)rate << (31 - e), 4);
    be(b, 0, 4);
    b += "SSND";
    be(b, 8 + data, 4);
    be(b, 0, 4), be(b, 0, 4);
    for (int i = 0; i < frames * channels; i++)
        be(b, 1000 * square(i / channels), 2);
    return b;
}

std::string aiff_chunk_past_end(int rate, int channels, int frames)
{
    std::string b = aiff_bytes(rate, channels, frames);
    std::string appl = "APPL";
    be(appl, 1 << 20, 4);
    return b.insert(12 + 8 + 18, appl);
}

std::string voc_bytes(int rate, int frames)
{
    std::string b = "Creative Voice File\x1A";
    le(b, 26, 2), le(b, 0x010A, 2), le(b, 0x1129, 2);
    // Block 1, sound data: time constant, 8-bit unsigned PCM.
    b += char(1);
    le(b, frames + 2, 3);
    le(b, 256 - 1000000 / rate, 1);
    le(b, 0, 1);
    for (int i = 0; i < frames; i++)
        le(b, 128 + 40 * square(i), 1);
    b += char(0); // terminator
    return b;
}

std::string voc_claiming_16mb(int rate, int frames)
{
    std::string b = voc_bytes(rate, frames);
    b[27] = b[28] = b[29] = '\xFF'; // the block's 24-bit length
    return b;
}

std::string voc_silence_after_end(int rate, int frames)
{
    std::string b = voc_bytes(rate, frames); // ends with its end-of-data block
    b += char(3);
    le(b, 3, 3);
    le(b, 1000, 2), le(b, 256 - 1000000 / rate, 1);
    b += char(0);
    return b;
}

std::string aiff_declaring_more(int rate, int channels, int frames)
{
    std::string b = aiff_bytes(rate, channels, frames);
    std::string count;
    be(count, 0x7FFFFFFF, 4);
    return b.replace(12 + 8 + 2, 4, count); // COMM's frame count
}

std::string wav_claiming_more(int rate, int channels, int bits, int frames)
{
    std::string b = wav_bytes(rate, channels, bits, frames);
    std::string claim;
    le(claim, 0xF0000000, 4);
    return b.replace(40, 4, claim); // the data chunk's length
}

std::string ogg_bytes(int rate, int frames)
{
    std::vector<float> left(frames), right(frames);
    for (int i = 0; i < frames; i++) {
        left[i] = 0.3f * (float)std::sin(i * 0.05);
        right[i] = (i / 40) % 2 ? 0.2f : -0.2f;
    }
    char scratch[] = "/tmp/ogg-bytes-XXXXXX";
    int fd = mkstemp(scratch);
    if (fd < 0)
        return "";
    close(fd);
    std::string b;
    if (write_ogg(scratch, left, right, rate, 1234)) {
        std::ifstream in(scratch, std::ios::binary);
        b.assign(std::istreambuf_iterator<char>(in), {});
    }
    remove(scratch);
    return b;
}

namespace {

// Ogg's page checksum: CRC-32, polynomial 0x04C11DB7, not reflected.
uint32_t ogg_crc(const std::string& page)
{
    uint32_t crc = 0;
    for (unsigned char c : page) {
        crc ^= (uint32_t)c << 24;
        for (int k = 0; k < 8; k++)
            crc = crc & 0x80000000 ? crc << 1 ^ 0x04C11DB7 : crc << 1;
    }
    return crc;
}

// Changes one page (the first or the last) with `patch`, then checksums it
// again.
std::string ogg_patched(std::string ogg, bool last, const std::function<void(std::string&)>& patch)
{
    size_t at = 0, next = 0;
    do {
        at = next;
        size_t segments = (unsigned char)ogg[at + 26];
        next = at + 27 + segments;
        for (size_t i = 0; i < segments; i++)
            next += (unsigned char)ogg[at + 27 + i];
    } while (last && next < ogg.size());
    std::string page = ogg.substr(at, next - at);
    patch(page);
    page.replace(22, 4, 4, '\0');
    std::string crc;
    le(crc, ogg_crc(page), 4);
    page.replace(22, 4, crc);
    return ogg.replace(at, next - at, page);
}

} // namespace

std::string ogg_declaring(const std::string& ogg, uint64_t frames)
{
    return ogg_patched(ogg, true, [&](std::string& page) {
        for (int i = 0; i < 8; i++)
            page[6 + i] = char(frames >> 8 * i);
    });
}

std::string ogg_at_rate(const std::string& ogg, uint32_t rate)
{
    return ogg_patched(ogg, false, [&](std::string& page) {
        // The identification header, the first page's one packet: type,
        // "vorbis", version, channels, then the rate.
        size_t header = 27 + (unsigned char)page[26];
        for (int i = 0; i < 4; i++)
            page[header + 12 + i] = char(rate >> 8 * i);
    });
}

std::string flac_declaring_fewer(uint32_t declared, int blocks)
{
    auto crc = [](const std::string& d, unsigned poly, int bits) {
        unsigned c = 0, top = 1u << (bits - 1), mask = (1u << bits) - 1;
        for (unsigned char b : d) {
            c ^= (unsigned)b << (bits - 8);
            for (int k = 0; k < 8; k++)
                c = (c & top ? c << 1 ^ poly : c << 1) & mask;
        }
        return c;
    };
    // STREAMINFO: blocks of 4096, 44 100 Hz, two channels, 16 bits, then
    // the 36-bit sample count; no frame sizes, no MD5.
    std::string info;
    be(info, 4096, 2), be(info, 4096, 2), be(info, 0, 3), be(info, 0, 3);
    uint64_t packed = (uint64_t)44100 << 44 | (uint64_t)1 << 41 | (uint64_t)15 << 36 | declared;
    be(info, (unsigned)(packed >> 32), 4), be(info, (unsigned)packed, 4);
    info += std::string(16, '\0');
    std::string b = "fLaC";
    b += char(0x80); // the last metadata block, STREAMINFO
    be(b, (unsigned)info.size(), 3);
    b += info;
    for (int n = 0; n < blocks; n++) {
        // Frame header: sync, 4096 samples, 44 100 Hz, left and right, 16
        // bits, frame number, CRC-8; then each channel a constant
        // subframe, and the frame's CRC-16.
        std::string f = "\xFF\xF8\xC9\x18";
        f += char(n);
        f += char(crc(f, 0x07, 8));
        for (int c = 0; c < 2; c++)
            f += '\0', be(f, 1000, 2);
        be(f, crc(f, 0x8005, 16), 2);
        b += f;
    }
    return b;
}
