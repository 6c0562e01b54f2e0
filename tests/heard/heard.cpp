// heard: what tests/heard/heard_test.sh plays and measures.
//   heard sounds DATA_DIR
//       the demo's first sound in DATA_DIR replaced by the counting sound
//       (heard_lag.h), the others by a moment of silence
//   heard now RECORDING
//       how far into the sound the recording, so far, has heard: whole
//       seconds (0 before the sound), for a test waiting on it
//   heard lag RECORDING alone|stall SECOND [late MS]
//       reads a recording of what was heard (raw 16-bit stereo at 44.1 kHz,
//       as parec writes it), says every half second how far the heard music
//       is behind the recording's own clock, and holds it to its bound
//       (heard_bound): with stall, the program was stopped once the sound
//       was heard past SECOND; with late, for MS, and its loss stays.
//       Exits 0 when the bound holds, 1 when not, 2 on bad use.
#include "data_files.h"
#include "tests/heard/heard_lag.h"
#include "timeline.h"
#include "tools/wav/wav_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
const int rate = heard_rate;

int usage()
{
    std::fprintf(stderr,
        "usage: heard sounds DATA_DIR | heard now RECORDING | heard lag RECORDING alone|stall SECOND [late MS]\n");
    return 2;
}

int sounds(const std::string& dir)
{
    // Past the run's end, so that the sound plays as long as the demo does.
    const int frames = (int)((run_length + 4000) * (Uint64)rate / 1000);
    static_assert((run_length + 4000) * (Uint64)heard_rate / 1000 <= heard_frames_most,
        "heard: the right channel's count fits in a sample");
    bool first = true;
    for (const data_file& f : data_table) {
        if (f.kind != sound_file)
            continue;
        std::vector<int16_t> samples(first ? (size_t)frames * 2 : (size_t)rate / 10 * 2, 0);
        if (first)
            for (int i = 0; i < frames; i++)
                heard_count(i, &samples[2 * (size_t)i]);
        first = false;
        const std::string name = std::string(f.path).substr(std::string(f.path).rfind('/') + 1);
        if (!wav_put(dir + "/" + name, wav_file(rate, 2, 16, wav_samples16(samples.data(), samples.size()))))
            return 1;
    }
    return 0;
}

// The last second of the recording, from its end back.
int now(const char* path)
{
    FILE* in = std::fopen(path, "rb");
    if (!in) {
        std::perror(path);
        return 2;
    }
    std::vector<int16_t> rec((size_t)rate * 2);
    long size = std::fseek(in, 0, SEEK_END) == 0 ? std::ftell(in) : -1;
    long from = size - (long)(rec.size() * 2);
    from = from < 0 ? 0 : from - from % 4;
    size_t n = size >= 0 && std::fseek(in, from, SEEK_SET) == 0 ? std::fread(rec.data(), 2, rec.size(), in) : 0;
    std::fclose(in);
    rec.resize(n - n % 2);
    for (size_t at = rec.size() / 2; at-- > 0;) {
        long f = heard_frame_at(rec, at);
        if (f >= 0) {
            std::printf("%ld\n", f / rate);
            return 0;
        }
    }
    std::printf("0\n");
    return 0;
}

int lag(const char* path, const heard_bound& held)
{
    FILE* in = std::fopen(path, "rb");
    if (!in) {
        std::perror(path);
        return 2;
    }
    std::vector<int16_t> recording;
    int16_t buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 2, 8192, in)) > 0)
        recording.insert(recording.end(), buffer, buffer + n);
    std::fclose(in);
    return heard_lag(recording, held, stdout, stderr) ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && !std::strcmp(argv[1], "sounds"))
        return sounds(argv[2]);
    if (argc == 3 && !std::strcmp(argv[1], "now"))
        return now(argv[2]);
    if (argc >= 4 && !std::strcmp(argv[1], "lag")) {
        heard_bound held;
        const std::string part = argv[3];
        if (part == "stall" && (argc == 5 || (argc == 7 && !std::strcmp(argv[5], "late"))) && std::atoi(argv[4]) > 0) {
            held.stall_s = std::atoi(argv[4]);
            if (argc == 7 && std::atoi(argv[6]) <= 0)
                return usage();
            held.late_ms = argc == 7 ? std::atoi(argv[6]) : -1;
        } else if (part != "alone" || argc != 4)
            return usage();
        return lag(argv[2], held);
    }
    return usage();
}
