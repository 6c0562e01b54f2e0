// constant_sounds DIR: the demo's sounds in DIR (its data folder) replaced by
// WAV files whose samples stand still, 8 s at a level of their own: the first
// sound 8000, the second 1000. What SDL's disk audio driver writes then shows
// which sounds were playing: 8000 the first alone, 9000 both.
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
    static_assert(sound_count() == 2, "constant_sounds: a level for each sound");
    const int16_t levels[] = {8000, 1000};
    const int rate = 44100, channels = 2, seconds = 8;
    int next = 0;
    for (const data_file& f : data_table) {
        if (f.kind != sound_file)
            continue;
        std::vector<int16_t> samples(size_t(rate) * channels * seconds, levels[next++]);
        const std::string bytes = wav_file(rate, channels, 16, wav_samples16(samples.data(), samples.size()));
        const std::string name = std::string(f.path).substr(std::string(f.path).rfind('/') + 1);
        if (!wav_put(std::string(argv[1]) + "/" + name, bytes))
            return 1;
    }
    return 0;
}
