// Fuzz target: arbitrary bytes as the demo's sounds, through the program's own
// start-up loading (kommando::audio) with SDL's dummy audio driver, and both
// sounds started as the opening scene starts them. The first byte picks the
// file: 0 data/sample.ogg, 1 data/paras.ogg, 2 both; the rest is its content.
// The other file is a short plain WAV. A started sound has every byte of its
// decoded samples read, as the mixer reads them when it plays.
#include "data_files.h"
#include "fuzz/fuzz_start.h"
#include "demo.h"
#include "runtime/seam_virtual.h"
#include "scenes/opening/kommando.h"
#include "tools/wav/wav_file.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace {

const char* const sounds[] = {sample_path, paras_path};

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
    if (size < 1)
        return 0;
    unsigned which = data[0] % 3;
    for (int i = 0; i < 2; i++)
        if (which == 2 || which == (unsigned)i)
            write_bytes(sounds[i], data + 1, size - 1);
    // Frees the previous input's chunks too. The sounds' loading needs no
    // more of the start-up than the audio device fuzz_start() opened.
    back_to_start();
    Kommando.audio();
    // What the opening scene does 2.5 s in.
    play_chunk(Kommando.paras_chunk);
    for (const char* p : sounds)
        write_plain(p);
    return 0;
}
