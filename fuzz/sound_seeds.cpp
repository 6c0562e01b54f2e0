// Writes the sound fuzz target's seed corpus into a folder: each format the
// mixer recognises, short, made here (Ogg Vorbis by the demo's own encoder).
// The first line of each file names the sound it is fed as (see fuzz_sound.cpp).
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
        const char* which;
        std::string bytes;
    } seeds[] = {
        {"ogg-sample", "sample", ogg},
        {"wav8-paras", "paras", wav_bytes(11025, 1, 8, 200)},
        {"wav16-all", "all", wav_bytes(22050, 2, 16, 100)},
        {"wav-claiming-more-sample", "sample", wav_claiming_more(11025, 1, 8, 20)},
        {"wav-headless-claiming-more-paras", "paras", wav_claiming_more(11025, 1, 8, 20).substr(8)},
        {"aiff-sample", "sample", aiff_bytes(8000, 1, 100)},
        {"aiff-past-end-paras", "paras", aiff_chunk_past_end(8000, 1, 100)},
        {"aiff-no-samples-sample", "sample", aiff_bytes(8000, 1, 100).substr(0, 12 + 8 + 18)},
        {"voc-paras", "paras", voc_bytes(8000, 100)},
        {"voc-claiming-16mb-sample", "sample", voc_claiming_16mb(8000, 20)},
        {"voc-silence-after-end-paras", "paras", voc_silence_after_end(8000, 20)},
        {"aiff-declaring-more-sample", "sample", aiff_declaring_more(8000, 1, 20)},
        {"wav-for-hours-paras", "paras", wav_bytes(1, 1, 8, 1000)},
        {"aiff-for-hours-all", "all", aiff_bytes(2, 1, 1400)},
        {"ogg-declaring-hours-sample", "sample", ogg_declaring(ogg, 1u << 28)},
        {"ogg-at-one-hertz-paras", "paras", ogg_at_rate(ogg, 1)},
        {"flac-declaring-fewer-sample", "sample", flac_declaring_fewer(100, 3)},
    };
    for (const seed& s : seeds)
        std::ofstream(dir + "/" + s.name, std::ios::binary) << s.which << '\n' << s.bytes;
    return 0;
}
