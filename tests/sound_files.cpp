/*
 * Builds WAV, AIFF and VOC sounds in memory as byte strings, all carrying the same square wave.
 * The plain builders write a consistent file; the other functions take one and overwrite a length
 * or count, or add a block, leaving the rest as it was. Those edits use fixed byte offsets, so a
 * change to a builder's header layout must be carried into them.
 */
#include "sound_files.h"

#include "tools/wav/wav_file.h"

#include <vector>

namespace {

void le(std::string& b, unsigned v, int n)
{
    for (int i = 0; i < n; i++)
        b += char(v >> 8 * i);
}

// Negative samples arrive converted to unsigned, and their low bytes are the two's complement
// form: -1000 in two bytes is FC 18.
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
    // Counts two bytes a sample, as the samples are always 16-bit here.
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
    // Shifts the rate's highest set bit to bit 31; 8000 gives e = 12 and a shift of 19. The rate
    // must be positive.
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
    // Byte 38 is where COMM ends and SSND begins, so a reader meets this chunk before the samples.
    return b.insert(12 + 8 + 18, appl);
}

std::string voc_bytes(int rate, int frames)
{
    std::string b = "Creative Voice File\x1A";
    le(b, 26, 2), le(b, 0x010A, 2), le(b, 0x1129, 2);
    // Block 1, sound data: time constant, 8-bit unsigned PCM.
    b += char(1);
    // The length also counts the two bytes before the samples.
    le(b, frames + 2, 3);
    // The division truncates: 8000 Hz gives 131 exactly, but 11025 gives 166, which reads back as
    // 11111 Hz.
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
