// Fuzz target: arbitrary bytes as the demo's sounds, through the program's own
// start-up loading (kommando::audio) and the scenes' (runtime/scene_sounds.h)
// with SDL's dummy audio driver, and every sound started as its scene starts
// it. The input's first line names the file it feeds ("sample\n...",
// fuzz_start.h), or "all" for every sound; the rest is its content. The other
// files are short plain WAVs. A started sound has every byte of its decoded
// samples read, as the mixer reads them when it plays.
#include "data_files.h"
#include "demo.h"
#include "fuzz/fuzz_start.h"
#include "runtime/scene_sounds.h"
#include "runtime/seam_virtual.h"
#include "scenes/opening/kommando.h"
#include "tools/wav/wav_file.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <vector>

namespace {

std::vector<const char*> table_sounds()
{
    std::vector<const char*> all;
    for (const data_file& d : data_table)
        if (d.kind == sound_file)
            all.push_back(d.path);
    return all;
}
const std::vector<const char*> sounds = table_sounds();

void write_plain(const char* path)
{
    // A hundredth of a second of stereo silence.
    std::string wav = wav_file(44100, 2, 16, std::string(441 * 4, '\0'));
    write_bytes(path, wav.data(), wav.size());
}

volatile Uint32 heard;

void read_samples(Mix_Chunk* chunk, Uint32)
{
    Uint32 sum = 0;
    for (Uint32 i = 0; i < chunk->alen; i++)
        sum += chunk->abuf[i];
    heard = sum;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_start("fuzz-sound");
    virtual_clock.on_play = read_samples;
    for (const char* p : sounds)
        write_plain(p);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const Uint8* data, size_t size)
{
    size_t content = 0;
    std::string name = fed_name(data, size, content);
    int fed = 0;
    for (const char* p : sounds)
        if (name == "all" || name == file_name(p)) {
            write_bytes(p, data + content, size - content);
            fed++;
        }
    // An input that names no sound feeds nothing: libFuzzer keeps no such
    // input (-1).
    if (fed == 0)
        return -1;
    // Frees the previous input's chunks too. The sounds' loading needs no
    // more of the start-up than the audio device fuzz_start() opened.
    back_to_start();
    Kommando.audio();
    load_scene_sounds(nullptr);
    // The first sound started with the program; the others as their scenes cue them.
    for (const char* p : sounds)
        if (p != sample_path)
            play_chunk(scene_sound(p));
    for (const char* p : sounds)
        write_plain(p);
    return 0;
}
