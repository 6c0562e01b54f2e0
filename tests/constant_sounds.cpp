// constant_sounds DIR: the demo's sounds in DIR (its data folder) replaced by
// WAV files whose samples stand still, 8 s at a level of their own: the data
// table's first sound 8000, each next one an eighth of the one before (1000,
// 125, ...). Each level is above the sum of all later ones, so what SDL's
// disk audio driver writes shows which sounds were playing: 8000 the first
// alone, 9000 the first two.
#include "data_files.h"
#include "tools/wav/wav_file.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: constant_sounds DATA_DIR\n");
        return 2;
    }
    static_assert(sound_count() <= 5, "constant_sounds: eighths of 8000 tell at most five sounds apart");
    const int rate = 44100, channels = 2, seconds = 8;
    int16_t level = 8000;
    for (const data_file& f : data_table) {
        if (f.kind != sound_file)
            continue;
        std::vector<int16_t> samples(size_t(rate) * channels * seconds, level);
        level /= 8;
        const std::string bytes = wav_file(rate, channels, 16, wav_samples16(samples.data(), samples.size()));
        const std::string name = std::string(f.path).substr(std::string(f.path).rfind('/') + 1);
        if (!wav_put(std::string(argv[1]) + "/" + name, bytes))
            return 1;
    }
    return 0;
}
