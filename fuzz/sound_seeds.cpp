// Writes the sound fuzz target's seed corpus into a folder: each format the
// mixer recognises, short, made here (Ogg Vorbis by the demo's own encoder).
// The first byte of each file picks the sound it is fed as (see fuzz_sound.cpp).
//   build-fuzz/fuzz/sound_seeds fuzz/corpus-sound
#include "tools/sound_files/sound_files.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: sound_seeds DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    std::string ogg = ogg_bytes(8000, 800);
    if (ogg.empty()) {
        fprintf(stderr, "sound_seeds: cannot encode Ogg Vorbis\n");
        return 1;
    }
    struct seed {
        const char* name;
        char which;
        std::string bytes;
    } seeds[] = {
        {"ogg-0", 0, ogg},
        {"wav8-1", 1, wav_bytes(11025, 1, 8, 200)},
        {"wav16-2", 2, wav_bytes(22050, 2, 16, 100)},
        {"wav-claiming-more-0", 0, wav_claiming_more(11025, 1, 8, 20)},
        {"wav-headless-claiming-more-1", 1, wav_claiming_more(11025, 1, 8, 20).substr(8)},
        {"aiff-0", 0, aiff_bytes(8000, 1, 100)},
        {"aiff-past-end-1", 1, aiff_chunk_past_end(8000, 1, 100)},
        {"aiff-no-samples-0", 0, aiff_bytes(8000, 1, 100).substr(0, 12 + 8 + 18)},
        {"voc-1", 1, voc_bytes(8000, 100)},
        {"voc-claiming-16mb-0", 0, voc_claiming_16mb(8000, 20)},
        {"voc-silence-after-end-1", 1, voc_silence_after_end(8000, 20)},
        {"aiff-declaring-more-0", 0, aiff_declaring_more(8000, 1, 20)},
        {"wav-for-hours-1", 1, wav_bytes(1, 1, 8, 1000)},
        {"aiff-for-hours-2", 2, aiff_bytes(2, 1, 1400)},
        {"ogg-declaring-hours-0", 0, ogg_declaring(ogg, 1u << 28)},
        {"ogg-at-one-hertz-1", 1, ogg_at_rate(ogg, 1)},
        {"flac-declaring-fewer-0", 0, flac_declaring_fewer(100, 3)},
    };
    for (const seed& s : seeds)
        std::ofstream(dir + "/" + s.name, std::ios::binary) << s.which + s.bytes;
    return 0;
}
