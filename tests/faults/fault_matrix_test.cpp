// The fault matrix: one row per thing a user's machine or data can get wrong,
// each run through SDL_main on the driven clock in a fresh working directory,
// with what the program must say (and on which stream), what still reaches
// the screen and the speakers, and how it ends. docs/faults.md holds the same
// table for readers.
//
// A shortened run jumps the clock between the phases of the timeline and
// draws a few frames in each, so every picture is loaded and drawn in every
// phase that uses it; the rows marked full play all 46 seconds.
#include "png_fixture.h"

#include "tests/harness.h"
#include "tests/sound_files.h"

#include "demo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <vector>

namespace {

// Each picture of the working set is drawn in a grey of its own that no
// effect produces, so a pixel of that grey on the screen shows the picture
// got there. Zipper and satan are half white, which is keyed out.
struct picture {
    const char* name;
    const char* path;
    int w, h;
    Uint32 grey;
    bool half_white;
};
const picture pictures[] = {
    {"font", "font.png", 60, 702, 0xE0E0E0, false},
    {"cross", "data/cross.png", 200, 300, 0x808080, false},
    {"zipper", "data/zipper.png", 800, 600, 0x606060, true},
    {"hat", "data/pitkahatti.png", 800, 3200, 0x404040, false},
    {"tausta", "data/tausta.png", 800, 600, 0xA0A0A0, false},
    {"satan", "data/satan.png", 300, 200, 0xC0C0C0, true},
};

const picture& find_picture(const std::string& path)
{
    for (const picture& p : pictures)
        if (path == p.path)
            return p;
    throw std::invalid_argument(path);
}

// Opaque in the top half, half transparent below, for the kinds with alpha.
void write_picture(const picture& p, int w, int h, png_kind kind)
{
    write_png(p.path, w, h, kind, [&](int x, int y) {
        Uint32 alpha = 2 * y < h ? 0xFF000000 : 0x80000000;
        return alpha | (p.half_white && 2 * x > w ? 0xFFFFFFu : p.grey);
    });
}

void write_working_set()
{
    for (const picture& p : pictures)
        write_picture(p, p.w, p.h, png_kind::rgb);
    write_wav("data/sample.ogg", 300);
    write_wav("data/paras.ogg", 300);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using change = std::function<void()>;

change missing(const char* path) { return [=] { remove(path); }; }
change empty(const char* path) { return [=] { write_file(path, ""); }; }
change truncated(const char* path)
{
    return [=] {
        std::string b = read_file(path);
        write_file(path, b.substr(0, b.size() / 2));
    };
}
change not_data(const char* path) { return [=] { write_file(path, "This is a text file, not data.\n"); }; }
// The largest size libpng accepts: 4 TB of surface, which no machine gives.
change huge(const char* path) { return [=] { write_file(path, png_declaring(1000000, 1000000)); }; }
change beyond_libpng(const char* path) { return [=] { write_file(path, png_declaring(0x7FFFFFFF, 0x7FFFFFFF)); }; }
change sized(const char* path, int w, int h)
{
    return [=] { write_picture(find_picture(path), w, h, png_kind::rgb); };
}
change larger(const char* path) // 200 pixels wider and taller than now, so beyond the screen
{
    return [=] {
        const picture& p = find_picture(path);
        write_picture(p, p.w + 200, p.h + 200, png_kind::rgb);
    };
}
change kind(const char* path, png_kind k)
{
    return [=] {
        const picture& p = find_picture(path);
        write_picture(p, p.w, p.h, k);
    };
}
change aiff(const char* path) { return [=] { write_file(path, aiff_bytes(22050, 2, 6615)); }; }
// Found by fuzz/fuzz_sound: AIFF files whose chunks end before the mixer has
// found the two it needs, here one with a chunk that claims more bytes than
// the file holds and one cut short after its COMM chunk. The mixer's AIFF
// reader goes on looking past the end of the file for ever.
change chunk_past_end(const char* path) { return [=] { write_file(path, aiff_chunk_past_end(22050, 2, 6615)); }; }
change aiff_without_samples(const char* path)
{
    return [=] { write_file(path, aiff_bytes(22050, 2, 6615).substr(0, 12 + 8 + 18)); };
}
// Found by fuzz/fuzz_sound: Creative Voice files whose block claims 16 MB of
// samples (the mixer made up the rest and spent seconds converting it), and
// with a block of silence after the end-of-data block (the mixer wrote it
// past the end of its buffer). The program refuses the format.
change voc(const char* path) { return [=] { write_file(path, voc_bytes(8000, 2400)); }; }
change voc_claiming_more(const char* path) { return [=] { write_file(path, voc_claiming_16mb(8000, 100)); }; }
change voc_silence_after(const char* path) { return [=] { write_file(path, voc_silence_after_end(8000, 100)); }; }
// Found by fuzz/fuzz_sound: an AIFF whose COMM chunk declares far more
// samples than the file holds; the mixer allocates them all before it reads.
change aiff_declaring(const char* path) { return [=] { write_file(path, aiff_declaring_more(22050, 2, 6615)); }; }
// Found by fuzz/fuzz_sound: a WAV whose data chunk claims far more than the
// file holds; SDL's reader allocated the claim. It plays what it holds.
change wav_claiming(const char* path) { return [=] { write_file(path, wav_claiming_more(44100, 2, 16, 13230)); }; }
change every(std::vector<change> changes)
{
    return [=] {
        for (auto& c : changes)
            c();
    };
}

struct fault_case {
    const char* name;
    change make;
    const char* driver_variable; // set to "no-such-driver" for the run
    int status;
    const char* err;     // standard error, exactly
    const char* said;    // standard output besides the frame report and "moi"
    int plays;           // sounds started
    const char* shown;   // pictures whose grey reached the screen
    bool full = false;   // all 46 seconds instead of a few frames of each phase
};

const char* all = "cross zipper hat tausta satan";

// clang-format off
const fault_case cases[] = {
    // name, change to the working set, driver made to fail, exit status,
    // standard error, said on standard output, sounds started, pictures
    // shown, full run
    {"EveryFileInPlace", [] {}, nullptr, 0, "", "", 2, all, true},
    {"EveryFileMissing", every({missing("font.png"), missing("data/cross.png"), missing("data/zipper.png"),
        missing("data/pitkahatti.png"), missing("data/tausta.png"), missing("data/satan.png"),
        missing("data/sample.ogg"), missing("data/paras.ogg")}), nullptr, 0,
        "data/cross.png: cannot load picture: Couldn't open data/cross.png\n"
        "data/zipper.png: cannot load picture: Couldn't open data/zipper.png\n"
        "data/pitkahatti.png: cannot load picture: Couldn't open data/pitkahatti.png\n"
        "data/tausta.png: cannot load picture: Couldn't open data/tausta.png\n"
        "data/satan.png: cannot load picture: Couldn't open data/satan.png\n",
        "Mix_LoadWAV: data/sample.ogg: Couldn't open data/sample.ogg\n", 0, "", true},

    {"FontMissing", missing("font.png"), nullptr, 0, "", "", 2, all},
    {"FontEmpty", empty("font.png"), nullptr, 0, "", "", 2, all},
    {"FontTruncated", truncated("font.png"), nullptr, 0, "", "", 2, all},
    {"FontNotAPicture", not_data("font.png"), nullptr, 0, "", "", 2, all},
    {"FontHugeDeclaredSize", huge("font.png"), nullptr, 0, "", "", 2, all},
    {"FontBeyondLibpngLimits", beyond_libpng("font.png"), nullptr, 0, "libpng warning: Image width exceeds user limit in IHDR\nlibpng warning: Image height exceeds user limit in IHDR\nlibpng error: Invalid IHDR data\n", "", 2, all},

    {"CrossMissing", missing("data/cross.png"), nullptr, 0, "data/cross.png: cannot load picture: Couldn't open data/cross.png\n", "", 2, "zipper hat tausta satan"},
    {"CrossEmpty", empty("data/cross.png"), nullptr, 0, "data/cross.png: cannot load picture: file is empty\n", "", 2, "zipper hat tausta satan"},
    {"CrossTruncated", truncated("data/cross.png"), nullptr, 0, "data/cross.png: cannot load picture: file ends inside its IDAT chunk\n", "", 2, "zipper hat tausta satan"},
    {"CrossNotAPicture", not_data("data/cross.png"), nullptr, 0, "data/cross.png: cannot load picture: Unsupported image format\n", "", 2, "zipper hat tausta satan"},
    {"CrossHugeDeclaredSize", huge("data/cross.png"), nullptr, 0, "data/cross.png: cannot load picture: Out of memory\n", "", 2, "zipper hat tausta satan"},
    {"CrossBeyondLibpngLimits", beyond_libpng("data/cross.png"), nullptr, 0, "libpng warning: Image width exceeds user limit in IHDR\nlibpng warning: Image height exceeds user limit in IHDR\nlibpng error: Invalid IHDR data\ndata/cross.png: cannot load picture: Error reading the PNG file.\n", "", 2, "zipper hat tausta satan"},

    {"ZipperMissing", missing("data/zipper.png"), nullptr, 0, "data/zipper.png: cannot load picture: Couldn't open data/zipper.png\n", "", 2, "cross hat tausta satan"},
    {"ZipperEmpty", empty("data/zipper.png"), nullptr, 0, "data/zipper.png: cannot load picture: file is empty\n", "", 2, "cross hat tausta satan"},
    {"ZipperTruncated", truncated("data/zipper.png"), nullptr, 0, "data/zipper.png: cannot load picture: file ends inside its IDAT chunk\n", "", 2, "cross hat tausta satan"},
    {"ZipperNotAPicture", not_data("data/zipper.png"), nullptr, 0, "data/zipper.png: cannot load picture: Unsupported image format\n", "", 2, "cross hat tausta satan"},
    {"ZipperHugeDeclaredSize", huge("data/zipper.png"), nullptr, 0, "data/zipper.png: cannot load picture: Out of memory\n", "", 2, "cross hat tausta satan"},
    {"ZipperBeyondLibpngLimits", beyond_libpng("data/zipper.png"), nullptr, 0, "libpng warning: Image width exceeds user limit in IHDR\nlibpng warning: Image height exceeds user limit in IHDR\nlibpng error: Invalid IHDR data\ndata/zipper.png: cannot load picture: Error reading the PNG file.\n", "", 2, "cross hat tausta satan"},

    {"HatMissing", missing("data/pitkahatti.png"), nullptr, 0, "data/pitkahatti.png: cannot load picture: Couldn't open data/pitkahatti.png\n", "", 2, "cross zipper tausta satan"},
    {"HatEmpty", empty("data/pitkahatti.png"), nullptr, 0, "data/pitkahatti.png: cannot load picture: file is empty\n", "", 2, "cross zipper tausta satan"},
    {"HatTruncated", truncated("data/pitkahatti.png"), nullptr, 0, "data/pitkahatti.png: cannot load picture: file ends inside its IDAT chunk\n", "", 2, "cross zipper tausta satan"},
    {"HatNotAPicture", not_data("data/pitkahatti.png"), nullptr, 0, "data/pitkahatti.png: cannot load picture: Unsupported image format\n", "", 2, "cross zipper tausta satan"},
    {"HatHugeDeclaredSize", huge("data/pitkahatti.png"), nullptr, 0, "data/pitkahatti.png: cannot load picture: Out of memory\n", "", 2, "cross zipper tausta satan"},
    {"HatBeyondLibpngLimits", beyond_libpng("data/pitkahatti.png"), nullptr, 0, "libpng warning: Image width exceeds user limit in IHDR\nlibpng warning: Image height exceeds user limit in IHDR\nlibpng error: Invalid IHDR data\ndata/pitkahatti.png: cannot load picture: Error reading the PNG file.\n", "", 2, "cross zipper tausta satan"},

    {"TaustaMissing", missing("data/tausta.png"), nullptr, 0, "data/tausta.png: cannot load picture: Couldn't open data/tausta.png\n", "", 2, "cross zipper hat satan"},
    {"TaustaEmpty", empty("data/tausta.png"), nullptr, 0, "data/tausta.png: cannot load picture: file is empty\n", "", 2, "cross zipper hat satan"},
    {"TaustaTruncated", truncated("data/tausta.png"), nullptr, 0, "data/tausta.png: cannot load picture: file ends inside its IDAT chunk\n", "", 2, "cross zipper hat satan"},
    {"TaustaNotAPicture", not_data("data/tausta.png"), nullptr, 0, "data/tausta.png: cannot load picture: Unsupported image format\n", "", 2, "cross zipper hat satan"},
    {"TaustaHugeDeclaredSize", huge("data/tausta.png"), nullptr, 0, "data/tausta.png: cannot load picture: Out of memory\n", "", 2, "cross zipper hat satan"},
    {"TaustaBeyondLibpngLimits", beyond_libpng("data/tausta.png"), nullptr, 0, "libpng warning: Image width exceeds user limit in IHDR\nlibpng warning: Image height exceeds user limit in IHDR\nlibpng error: Invalid IHDR data\ndata/tausta.png: cannot load picture: Error reading the PNG file.\n", "", 2, "cross zipper hat satan"},

    {"SatanMissing", missing("data/satan.png"), nullptr, 0, "data/satan.png: cannot load picture: Couldn't open data/satan.png\n", "", 2, "cross zipper hat tausta"},
    {"SatanEmpty", empty("data/satan.png"), nullptr, 0, "data/satan.png: cannot load picture: file is empty\n", "", 2, "cross zipper hat tausta"},
    {"SatanTruncated", truncated("data/satan.png"), nullptr, 0, "data/satan.png: cannot load picture: file ends inside its IDAT chunk\n", "", 2, "cross zipper hat tausta"},
    {"SatanNotAPicture", not_data("data/satan.png"), nullptr, 0, "data/satan.png: cannot load picture: Unsupported image format\n", "", 2, "cross zipper hat tausta"},
    {"SatanHugeDeclaredSize", huge("data/satan.png"), nullptr, 0, "data/satan.png: cannot load picture: Out of memory\n", "", 2, "cross zipper hat tausta"},
    {"SatanBeyondLibpngLimits", beyond_libpng("data/satan.png"), nullptr, 0, "libpng warning: Image width exceeds user limit in IHDR\nlibpng warning: Image height exceeds user limit in IHDR\nlibpng error: Invalid IHDR data\ndata/satan.png: cannot load picture: Error reading the PNG file.\n", "", 2, "cross zipper hat tausta"},

    {"SampleMissing", missing("data/sample.ogg"), nullptr, 0, "", "Mix_LoadWAV: data/sample.ogg: Couldn't open data/sample.ogg\n", 1, all},
    {"SampleEmpty", empty("data/sample.ogg"), nullptr, 0, "", "Mix_LoadWAV: data/sample.ogg: Unrecognized sound file type\n", 1, all},
    {"SampleTruncated", truncated("data/sample.ogg"), nullptr, 0, "", "", 2, all},
    {"SampleNotASound", not_data("data/sample.ogg"), nullptr, 0, "", "Mix_LoadWAV: data/sample.ogg: Unrecognized sound file type\n", 1, all},
    {"SampleWavClaimingMoreThanItHolds", wav_claiming("data/sample.ogg"), nullptr, 0, "", "", 2, all},
    {"SampleAiff", aiff("data/sample.ogg"), nullptr, 0, "", "", 2, all},
    {"SampleChunkPastItsEnd", chunk_past_end("data/sample.ogg"), nullptr, 0, "", "Mix_LoadWAV: data/sample.ogg: file ends inside its APPL chunk\n", 1, all},
    {"SampleVoc", voc("data/sample.ogg"), nullptr, 0, "", "Mix_LoadWAV: data/sample.ogg: Creative Voice files are not supported\n", 1, all},
    {"SampleVocClaimingMoreThanItHolds", voc_claiming_more("data/sample.ogg"), nullptr, 0, "", "Mix_LoadWAV: data/sample.ogg: Creative Voice files are not supported\n", 1, all},
    {"SampleVocSilenceAfterItsEnd", voc_silence_after("data/sample.ogg"), nullptr, 0, "", "Mix_LoadWAV: data/sample.ogg: Creative Voice files are not supported\n", 1, all},
    {"SampleAiffDeclaringMoreThanItHolds", aiff_declaring("data/sample.ogg"), nullptr, 0, "", "Mix_LoadWAV: data/sample.ogg: file holds fewer samples than it declares\n", 1, all},
    {"SampleAiffHeaderOnly", [] { write_file("data/sample.ogg", "FORM8SVX"); }, nullptr, 0, "", "Mix_LoadWAV: data/sample.ogg: file ends inside its FORM header\n", 1, all},
    {"SampleAiffWithoutSamples", aiff_without_samples("data/sample.ogg"), nullptr, 0, "", "Mix_LoadWAV: data/sample.ogg: file ends before its SSND chunk\n", 1, all},

    {"ParasMissing", missing("data/paras.ogg"), nullptr, 0, "", "", 1, all},
    {"ParasEmpty", empty("data/paras.ogg"), nullptr, 0, "", "", 1, all},
    {"ParasTruncated", truncated("data/paras.ogg"), nullptr, 0, "", "", 2, all},
    {"ParasNotASound", not_data("data/paras.ogg"), nullptr, 0, "", "", 1, all},
    {"ParasWavClaimingMoreThanItHolds", wav_claiming("data/paras.ogg"), nullptr, 0, "", "", 2, all},
    {"ParasAiff", aiff("data/paras.ogg"), nullptr, 0, "", "", 2, all},
    {"ParasChunkPastItsEnd", chunk_past_end("data/paras.ogg"), nullptr, 0, "", "", 1, all},
    {"ParasVocSilenceAfterItsEnd", voc_silence_after("data/paras.ogg"), nullptr, 0, "", "", 1, all},
    {"ParasAiffDeclaringMoreThanItHolds", aiff_declaring("data/paras.ogg"), nullptr, 0, "", "", 1, all},
    {"ParasAiffWithoutSamples", aiff_without_samples("data/paras.ogg"), nullptr, 0, "", "", 1, all},

    {"FontOnePixel", sized("font.png", 1, 1), nullptr, 0, "", "", 2, all},
    {"FontBeyondTheScreen", larger("font.png"), nullptr, 0, "", "", 2, all},
    {"FontPalette", kind("font.png", png_kind::palette), nullptr, 0, "", "", 2, all},
    {"FontGrey", kind("font.png", png_kind::grey), nullptr, 0, "", "", 2, all},
    {"FontSixteenBit", kind("font.png", png_kind::rgb16), nullptr, 0, "", "", 2, all},
    {"FontAlpha", kind("font.png", png_kind::rgba), nullptr, 0, "", "", 2, all},
    {"FontGreyAlpha", kind("font.png", png_kind::grey_alpha), nullptr, 0, "", "", 2, all},

    {"CrossOnePixel", sized("data/cross.png", 1, 1), nullptr, 0, "", "", 2, all},
    {"CrossBeyondTheScreen", larger("data/cross.png"), nullptr, 0, "", "", 2, all},
    {"CrossPalette", kind("data/cross.png", png_kind::palette), nullptr, 0, "", "", 2, all},
    {"CrossGrey", kind("data/cross.png", png_kind::grey), nullptr, 0, "", "", 2, all},
    {"CrossSixteenBit", kind("data/cross.png", png_kind::rgb16), nullptr, 0, "", "", 2, all},
    {"CrossAlpha", kind("data/cross.png", png_kind::rgba), nullptr, 0, "", "", 2, all},
    {"CrossGreyAlpha", kind("data/cross.png", png_kind::grey_alpha), nullptr, 0, "", "", 2, all},

    {"ZipperOnePixel", sized("data/zipper.png", 1, 1), nullptr, 0, "", "", 2, all},
    {"ZipperBeyondTheScreen", larger("data/zipper.png"), nullptr, 0, "", "", 2, all},
    {"ZipperPalette", kind("data/zipper.png", png_kind::palette), nullptr, 0, "", "", 2, all},
    {"ZipperGrey", kind("data/zipper.png", png_kind::grey), nullptr, 0, "", "", 2, all},
    {"ZipperSixteenBit", kind("data/zipper.png", png_kind::rgb16), nullptr, 0, "", "", 2, all},
    {"ZipperAlpha", kind("data/zipper.png", png_kind::rgba), nullptr, 0, "", "", 2, all},
    {"ZipperGreyAlpha", kind("data/zipper.png", png_kind::grey_alpha), nullptr, 0, "", "", 2, all},

    {"HatOnePixel", sized("data/pitkahatti.png", 1, 1), nullptr, 0, "", "", 2, all},
    {"HatBeyondTheScreen", larger("data/pitkahatti.png"), nullptr, 0, "", "", 2, all},
    {"HatPalette", kind("data/pitkahatti.png", png_kind::palette), nullptr, 0, "", "", 2, all},
    {"HatGrey", kind("data/pitkahatti.png", png_kind::grey), nullptr, 0, "", "", 2, all},
    {"HatSixteenBit", kind("data/pitkahatti.png", png_kind::rgb16), nullptr, 0, "", "", 2, all},
    {"HatAlpha", kind("data/pitkahatti.png", png_kind::rgba), nullptr, 0, "", "", 2, all},
    {"HatGreyAlpha", kind("data/pitkahatti.png", png_kind::grey_alpha), nullptr, 0, "", "", 2, all},

    {"TaustaOnePixel", sized("data/tausta.png", 1, 1), nullptr, 0, "", "", 2, all},
    {"TaustaBeyondTheScreen", larger("data/tausta.png"), nullptr, 0, "", "", 2, all},
    {"TaustaPalette", kind("data/tausta.png", png_kind::palette), nullptr, 0, "", "", 2, all},
    {"TaustaGrey", kind("data/tausta.png", png_kind::grey), nullptr, 0, "", "", 2, all},
    {"TaustaSixteenBit", kind("data/tausta.png", png_kind::rgb16), nullptr, 0, "", "", 2, all},
    {"TaustaAlpha", kind("data/tausta.png", png_kind::rgba), nullptr, 0, "", "", 2, all},
    {"TaustaGreyAlpha", kind("data/tausta.png", png_kind::grey_alpha), nullptr, 0, "", "", 2, all},

    {"SatanOnePixel", sized("data/satan.png", 1, 1), nullptr, 0, "", "", 2, "cross zipper hat tausta"},
    {"SatanBeyondTheScreen", larger("data/satan.png"), nullptr, 0, "", "", 2, all},
    {"SatanPalette", kind("data/satan.png", png_kind::palette), nullptr, 0, "", "", 2, all},
    {"SatanGrey", kind("data/satan.png", png_kind::grey), nullptr, 0, "", "", 2, all},
    {"SatanSixteenBit", kind("data/satan.png", png_kind::rgb16), nullptr, 0, "", "", 2, all},
    {"SatanAlpha", kind("data/satan.png", png_kind::rgba), nullptr, 0, "", "", 2, all},
    {"SatanGreyAlpha", kind("data/satan.png", png_kind::grey_alpha), nullptr, 0, "", "", 2, all},

    {"SmallBackground", sized("data/tausta.png", 400, 300), nullptr, 0, "", "", 2, all, true},
    {"NoAudioDevice", [] {}, "SDL_AUDIODRIVER", 0, "", "Mix_LoadWAV: data/sample.ogg: Audio device hasn't been opened\n", 0, all},
    {"NoDisplay", [] {}, "SDL_VIDEODRIVER", 1, "SDL_SetVideoMode: no-such-driver not available\n", "", 0, ""},
};
// clang-format on

// Names the row in test output (the default prints the bytes, padding too).
void PrintTo(const fault_case& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        v.push_back(l);
    return v;
}

// Clock readings to jump to, each with the frames to draw from there: the
// wait; the opening scene's loading frame and its start; the cross's rise;
// the hat's scroll; the scroll's end, the hand-over and the second scene's
// loading and circles; the square; the dissolve; the blobs; the end.
struct hop {
    Uint32 at;
    int frames;
};
const hop hops[] = {{0, 3}, {1960, 5}, {4000, 4}, {5200, 3}, {18000, 18},
                    {23500, 4}, {27500, 5}, {31000, 4}, {45900, 1000}};

class Fault : public testing::TestWithParam<fault_case> {};

TEST_P(Fault, SaysWhatFailedAndGoesOnOrEndsCleanly)
{
    const fault_case& c = GetParam();
    scratch_dir dir(false);
    write_working_set();
    c.make();
    // The font strip is read at static construction; the reset builds Font
    // again here, with what the image loader says meanwhile.
    testing::internal::CaptureStderr();
    reset_program();
    std::string font_err = testing::internal::GetCapturedStderr();

    int plays = 0;
    virtual_clock.on_play = [&](Mix_Chunk*, Uint32) { plays++; };
    if (c.driver_variable)
        setenv(c.driver_variable, "no-such-driver", 1);

    unsigned seen = 0; // a bit per entry of `pictures`
    size_t hop_index = 0;
    int frames_here = 0;
    run_result r = run_demo([&](int frame, SDL_Surface* s) {
        // Nothing is drawn in the first two seconds: the screen holds what
        // its fresh memory held. A full run looks at every fifth frame.
        bool look = virtual_clock.now > 2000 && (!c.full || frame % 5 == 0);
        for (int y = 0; y < s->h && look; y++)
            for (int x = 0; x < s->w; x++) {
                Uint32 p = pixel_at(s, x, y) & 0xFFFFFF;
                if (p != (p & 0xFF) * 0x010101)
                    continue;
                for (size_t i = 0; i < std::size(pictures); i++)
                    if (p == pictures[i].grey)
                        seen |= 1u << i;
            }
        if (!c.full && ++frames_here == hops[hop_index].frames && hop_index + 1 < std::size(hops)) {
            hop_index++;
            frames_here = 0;
            if (virtual_clock.now < hops[hop_index].at)
                virtual_clock.now = hops[hop_index].at;
        }
    });
    if (c.driver_variable)
        setenv(c.driver_variable, "dummy", 1);

    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(font_err + r.err, c.err);

    std::string said;
    int moi = 0;
    for (const std::string& l : lines(r.out)) {
        if (l == "moi")
            moi++;
        else if (l.find_first_not_of("0123456789") != std::string::npos)
            said += l + "\n";
    }
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(plays, c.plays);

    std::string shown;
    for (size_t i = 0; i < std::size(pictures); i++)
        if (seen & 1u << i)
            shown += (shown.empty() ? "" : " ") + std::string(pictures[i].name);
    EXPECT_EQ(shown, c.shown);

    if (c.status == 0) {
        EXPECT_EQ(skene, 2) << "the timeline runs to its end";
        EXPECT_GT(r.last_flip, 46000u);
        EXPECT_EQ(moi, 2);
        if (c.full) {
            EXPECT_EQ(r.frames, 46040 / 40 + 1);
        }
    } else {
        EXPECT_EQ(r.frames, 0);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "shut down in order";
}

INSTANTIATE_TEST_SUITE_P(Matrix, Fault, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<fault_case>& i) { return std::string(i.param.name); });

// Found by fuzz/fuzz_picture: a 2 x 2 grey picture whose tIME chunk claims
// more bytes than the file holds. The image loader's reader ignores short
// reads, so libpng reads the same stale chunk header again and again and
// IMG_Load never returns; the program now refuses the file first.
const char stalling_png[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02"
    "\x08\x04\x00\x00\x00\xd8\xbf\xc5\xaf\x00\x00\x00\x04\x67\x41\x4d\x41\x00\x00\xb1\x8f\x0b\xfc\x61"
    "\x05\x00\x00\x00\x02\x62\x4b\x47\x44\x00\xff\x87\x8f\xcc\xbf\x00\x00\x2a\x07\x74\x49\x4d\x45\x07"
    "\xea\x0c\x0f\x09\x2e\x0b\x75\x9c\x84\x38\x00\x00\x00\x12\x49\x44\x41\x54\x08\xd7\x63\x6c\x70\x60"
    "\x60\x60\x62\x60\x60\x60\x00\x00\x06\x9e\x00\xc4\x1d\x6a\x0e\x7a\x00\x00\x00\x25\x74\x45\x58\x74"
    "\x64\x61\x74\x65\x3a\x63\x72\x65\x61\x74\x65\x00\x32\x30\x32\x36\x2d\x31\x32\x2d\x31\x35\x54\x30"
    "\x39\x3a\x34\x36\x3a\x31\x31\x2b\x30\x30\x3a\x30\x30\xc2\xce\x15\x97\x00\x00\x00\x25\x74\x45\x58"
    "\x74\x64\x61\x74\x65\x3a\x6d\x6f\x64\x69\x66\x79\x00\x32\x30\x32\x36\x2d\x31\x32\x2d\x31\x35\x54"
    "\x30\x39\x3a\x34\x36\x3a\x31\x31\x2b\x30\x30\x3a\x30\x30\xb3\x93\xad\x2b\x00\x00\x00\x00\x49\x45"
    "\x4e\x44\xae\x42\x60\x82";

TEST(FaultFound, PictureEndingInsideAChunkEndsLoading)
{
    scratch_dir dir(false);
    write_working_set();
    write_file("data/satan.png", std::string(stalling_png, sizeof stalling_png - 1));
    reset_program();
    run_result r = run_demo();
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("data/satan.png: cannot load picture: "), std::string::npos) << r.err;
}

} // namespace
