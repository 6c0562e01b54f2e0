// The fault matrix: one row per thing a user's machine or data can get wrong,
// each run through SDL_main on the driven clock in a fresh working directory,
// with what the program must say (and on which stream), what still reaches
// the screen and the speakers, and how it ends. docs/faults.md holds the same
// table for readers.
//
// A shortened run jumps the clock between the phases of the timeline and
// draws a few frames in each, so every picture is loaded and drawn in every
// phase that uses it; the rows marked full play the whole timeline.
//
// The pictures' rows are made from two tables, the pictures and the faults:
// what is said follows from the file's path and the fault. Rows that say
// something of their own (the font strip, the sounds, the devices, the full
// runs, the one-pixel hidden picture) are written out.
#include "png_fixture.h"

#include "data_bounds.h"
#include "data_files.h"
#include "tests/harness.h"
#include "tools/sound_files/sound_files.h"

#include "demo.h"
#include "runtime/scene_table.h"
#include "timeline.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <vector>

namespace {

// Each picture of the working set is drawn in its stand-in grey from the
// data table, so a pixel of that grey on the screen shows the picture got
// there. Each picture's Missing row plays the whole timeline and fails when
// its grey shows all the same: an effect that makes one picture's grey out
// of another's is caught there, before it can fool the other rows. White-keyed pictures are half white, which is
// keyed out. The names are the files' (data_files.h has the glossary).
// A file's name without its folder and extension: "data/cross.png" is "cross".
std::string stem(const std::string& path)
{
    std::string name = path.substr(path.rfind('/') + 1);
    return name.substr(0, name.find('.'));
}

struct picture {
    std::string name;
    const char* path;
    int w, h;
    Uint32 grey;
    bool half_white;
};
// In the order the program loads them: the font strip at static
// construction, then each scene's as it starts, in the order the scenes play
// (each scene's in the data table's order).
std::vector<picture> table_pictures()
{
    std::vector<picture> all;
    for (int scene = -1; scene < scene_timing_count; scene++)
        for (const data_file& d : data_table) {
            if (!is_picture(d) || (scene < 0 ? *d.scene != 0 : !same_name(d.scene, scene_timings[scene].name)))
                continue;
            all.push_back({stem(d.path), d.path, d.w, d.h, d.stand_in, d.kind == white_keyed_file});
        }
    return all;
}
const std::vector<picture> pictures = table_pictures();
const picture& find_picture(const std::string& path)
{
    for (const picture& p : pictures)
        if (path == p.path)
            return p;
    throw std::invalid_argument(path);
}
const picture& font_strip = find_picture(font_path);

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
    for (const data_file& d : data_table)
        if (d.kind == sound_file)
            write_wav(d.path, (int)d.stand_in);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using change = std::function<void()>;

change missing(const char* path)
{
    return [=] { remove(path); };
}
change empty(const char* path)
{
    return [=] { write_file(path, ""); };
}
change truncated(const char* path)
{
    return [=] {
        std::string b = read_file(path);
        write_file(path, b.substr(0, b.size() / 2));
    };
}
change not_data(const char* path)
{
    return [=] { write_file(path, "This is a text file, not data.\n"); };
}
// Sizes over the 64 megapixels a picture may have, refused from the header:
// one pixel over, the largest size libpng accepts (4 TB of surface), and one
// beyond libpng's limits.
change just_over(const char* path)
{
    return [=] { write_file(path, png_declaring(8193, 8192)); };
}
change huge(const char* path)
{
    return [=] { write_file(path, png_declaring(1000000, 1000000)); };
}
change beyond_libpng(const char* path)
{
    return [=] { write_file(path, png_declaring(0x7FFFFFFF, 0x7FFFFFFF)); };
}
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
change aiff(const char* path)
{
    return [=] { write_file(path, aiff_bytes(22050, 2, 6615)); };
}
// Found by fuzz/fuzz_sound: AIFF files whose chunks end before the mixer has
// found the two it needs, here one with a chunk that claims more bytes than
// the file holds and one cut short after its COMM chunk. The mixer's AIFF
// reader goes on looking past the end of the file for ever.
change chunk_past_end(const char* path)
{
    return [=] { write_file(path, aiff_chunk_past_end(22050, 2, 6615)); };
}
change aiff_without_samples(const char* path)
{
    return [=] { write_file(path, aiff_bytes(22050, 2, 6615).substr(0, 12 + 8 + 18)); };
}
// Found by fuzz/fuzz_sound: Creative Voice files whose block claims 16 MB of
// samples (the mixer made up the rest and spent seconds converting it), and
// with a block of silence after the end-of-data block (the mixer wrote it
// past the end of its buffer). The program refuses the format.
change voc(const char* path)
{
    return [=] { write_file(path, voc_bytes(8000, 2400)); };
}
change voc_claiming_more(const char* path)
{
    return [=] { write_file(path, voc_claiming_16mb(8000, 100)); };
}
change voc_silence_after(const char* path)
{
    return [=] { write_file(path, voc_silence_after_end(8000, 100)); };
}
// Found by fuzz/fuzz_sound: an AIFF whose COMM chunk declares far more
// samples than the file holds; the mixer allocates them all before it reads.
change aiff_declaring(const char* path)
{
    return [=] { write_file(path, aiff_declaring_more(22050, 2, 6615)); };
}
// Found by fuzz/fuzz_sound: a WAV whose data chunk claims far more than the
// file holds; SDL's reader allocated the claim. It plays what it holds.
change wav_claiming(const char* path)
{
    return [=] { write_file(path, wav_claiming_more(44100, 2, 16, 13230)); };
}
change aiff_header_only(const char* path)
{
    return [=] { write_file(path, "FORM8SVX"); };
}
// Small files that declare long sounds: the mixer would decode and convert
// them whole to its 44 100 Hz at start-up (8 KB of WAV at 1 Hz cost 1.5 GB),
// so the program refuses any that plays longer than ten minutes.
change wav_lasting(const char* path, int seconds)
{
    return [=] { write_file(path, wav_bytes(1, 1, 8, seconds)); };
}
change wav_for_hours(const char* path) { return wav_lasting(path, 8000); }
change wav_ten_minutes(const char* path) { return wav_lasting(path, 600); }
change aiff_for_hours(const char* path)
{
    return [=] { write_file(path, aiff_bytes(2, 1, 1400)); };
}
// Ogg Vorbis of 800 frames at 8000 Hz declaring a rate of 1 Hz, and the same
// whose last page declares 2^28 frames: the decoder the mixer sizes its
// buffer by counts what the pages hold, so that one plays.
change ogg_declaring_hours(const char* path)
{
    return [=] { write_file(path, ogg_declaring(ogg_bytes(8000, 800), 1u << 28)); };
}
change ogg_at_one_hertz(const char* path)
{
    return [=] { write_file(path, ogg_at_rate(ogg_bytes(8000, 800), 1)); };
}
// A 742-byte FLAC file declaring 100 samples and holding 204 800: the
// mixer's reader wrote them past its buffer (a crash).
change flac(const char* path)
{
    return [=] { write_file(path, flac_declaring_fewer(100, 50)); };
}

struct fault_case {
    std::string name;
    change make;
    const char* driver_variable; // set to "no-such-driver" for the run
    int status;
    std::string err;           // standard error, exactly
    std::string said;          // standard output besides the frame report and "moi"
    int plays;                 // sounds started
    std::string shown;         // pictures whose grey reached the screen
    bool full = false;         // the whole timeline instead of a few frames of each phase
    bool memory_bound = false; // run with the address space held to what it needs
};

// The scene pictures shown: all of them, or all but one.
std::string all_but(const picture* gone)
{
    std::string shown;
    for (const picture& p : pictures)
        if (&p != &font_strip && &p != gone)
            shown += (shown.empty() ? "" : " ") + std::string(p.name);
    return shown;
}
const std::string all = all_but(nullptr);

// What the program and the libraries say about a file.
std::string cannot_load(const char* path, const std::string& reason)
{
    return std::string(path) + ": cannot load picture: " + reason + "\n";
}
std::string couldnt_open(const char* path) { return "Couldn't open " + std::string(path); }
std::string mix_says(const std::string& reason)
{
    return "Mix_LoadWAV: " + std::string(sample_path) + ": " + reason + "\n";
}

// What keeps a picture from loading, and the reason the program's line gives.
struct load_fault {
    const char* name;
    change (*make)(const char* path);
    const char* reason;
    bool reason_names_file; // the reason goes on with the file's path
};
// clang-format off
const load_fault load_faults[] = {
    {"Missing", missing, "Couldn't open ", true},
    {"Empty", empty, "file is empty", false},
    {"Truncated", truncated, "file ends inside its IDAT chunk", false},
    {"NotAPicture", not_data, "Unsupported image format", false},
    {"JustOverTheLargestSize", just_over, "picture is 8193 x 8192 pixels, over the 64 megapixels a picture may have", false},
    {"HugeDeclaredSize", huge, "picture is 1000000 x 1000000 pixels, over the 64 megapixels a picture may have", false},
    {"BeyondLibpngLimits", beyond_libpng, "picture is 2147483647 x 2147483647 pixels, over the 64 megapixels a picture may have", false},
};
// clang-format on

// Pictures of an odd size or format, which load and play as usual.
struct odd_picture {
    const char* name;
    change (*make)(const char* path);
};
const odd_picture odd_pictures[] = {
    {"OnePixel", [](const char* p) { return sized(p, 1, 1); }},
    {"BeyondTheScreen", larger},
    {"Palette", [](const char* p) { return kind(p, png_kind::palette); }},
    {"Grey", [](const char* p) { return kind(p, png_kind::grey); }},
    {"SixteenBit", [](const char* p) { return kind(p, png_kind::rgb16); }},
    {"Alpha", [](const char* p) { return kind(p, png_kind::rgba); }},
    {"GreyAlpha", [](const char* p) { return kind(p, png_kind::grey_alpha); }},
};

// What is wrong with a sound file, and why the mixer then has no sound
// (null when it plays). Only the first sound's failure is said.
struct sound_fault {
    const char* name;
    change (*make)(const char* path);
    const char* reason;
    bool reason_names_file = false; // the reason goes on with the file's path
};
// clang-format off
const sound_fault sound_faults[] = {
    {"Missing", missing, "Couldn't open ", true},
    {"Empty", empty, "file is empty"},
    {"Truncated", truncated, nullptr},
    {"NotASound", not_data, "Unrecognized sound file type"},
    {"WavClaimingMoreThanItHolds", wav_claiming, nullptr},
    {"Aiff", aiff, nullptr},
    {"ChunkPastItsEnd", chunk_past_end, "file ends inside its APPL chunk"},
    {"Voc", voc, "Creative Voice files are not supported"},
    {"VocClaimingMoreThanItHolds", voc_claiming_more, "Creative Voice files are not supported"},
    {"VocSilenceAfterItsEnd", voc_silence_after, "Creative Voice files are not supported"},
    {"AiffDeclaringMoreThanItHolds", aiff_declaring, "file holds fewer samples than it declares"},
    {"AiffHeaderOnly", aiff_header_only, "file ends inside its FORM header"},
    {"AiffWithoutSamples", aiff_without_samples, "file ends before its SSND chunk"},
    {"WavForHours", wav_for_hours, "sound plays for 8000 s, over the 600 s a sound may last"},
    {"WavOfTenMinutes", wav_ten_minutes, nullptr},
    {"AiffForHours", aiff_for_hours, "sound plays for 700 s, over the 600 s a sound may last"},
    {"OggDeclaringHours", ogg_declaring_hours, nullptr},
    {"OggAtOneHertz", ogg_at_one_hertz, "sound plays for 800 s, over the 600 s a sound may last"},
    {"Flac", flac, "FLAC files are not supported"},
};
// clang-format on

// The data table's sounds: each starts once in a run. Only the first
// sound's failure is said (the demo's music); the others fail without a word.
struct sound {
    std::string name;
    const char* path;
    bool says;
};
std::vector<sound> table_sounds()
{
    std::vector<sound> all;
    for (const data_file& d : data_table) {
        if (d.kind != sound_file)
            continue;
        std::string name = stem(d.path);
        name[0] = char(toupper(name[0]));
        all.push_back({name, d.path, d.path == sample_path});
    }
    return all;
}
const std::vector<sound> sounds = table_sounds();
const int sound_starts = sound_count();

// Things in a data file's place that are no file to read, or a file larger
// than its kind may hold: rows for every file of the data table, each run
// under a bound on memory. The program refuses each before reading it (or
// reads no more than its bound), so it starts as it does without the file.
Uint64 bound_of(const data_file& d) { return is_picture(d) ? largest_picture_bytes : largest_sound_bytes; }

// A file of zeros, `size` bytes long, in place of `path`: sparse, so it costs
// the disk nothing.
void zeros(const char* path, Uint64 size)
{
    std::filesystem::remove(path);
    write_file(path, "");
    std::filesystem::resize_file(path, size);
}
void link_to_zero(const data_file& d)
{
    remove(d.path);
    EXPECT_EQ(symlink("/dev/zero", d.path), 0);
}
void fifo(const data_file& d)
{
    remove(d.path);
    EXPECT_EQ(mkfifo(d.path, 0644), 0);
}
void folder(const data_file& d)
{
    remove(d.path);
    EXPECT_EQ(mkdir(d.path, 0755), 0);
}
void over_the_bound(const data_file& d) { zeros(d.path, bound_of(d) + 1); }
// Large enough to be felt if it were read carelessly (copied twice, or grown
// a block at a time), small enough to read in a blink.
const Uint64 large_zeros = 64 << 20;
void zeros_under_the_bound(const data_file& d) { zeros(d.path, large_zeros); }
// The file as it is, padded with zeros to one byte under the bound. A sound's
// stand-in is WAV, whose padding counts as samples: the real sounds are Ogg
// Vorbis, so an Ogg stand-in is padded.
void padded(const data_file& d)
{
    if (!is_picture(d))
        write_file(d.path, ogg_bytes(8000, 800));
    std::filesystem::resize_file(d.path, bound_of(d) - 1);
}

std::string not_regular(const char* type) { return std::string("file is a ") + type + ", not a regular file"; }
// clang-format off
struct place_fault {
    const char* name;
    void (*make)(const data_file& d);
    std::string (*reason)(const data_file& d); // null: the file loads
} const place_faults[] = {
    {"LinkToDevZero", link_to_zero, [](const data_file&) { return not_regular("character device"); }},
    {"Fifo", fifo, [](const data_file&) { return not_regular("FIFO"); }},
    {"Folder", folder, [](const data_file&) { return not_regular("folder"); }},
    {"SparseOverTheBound", over_the_bound, [](const data_file& d) {
        return "file is " + std::to_string(bound_of(d) + 1) + " bytes, over the " + std::to_string(bound_of(d)) +
               " bytes a " + (is_picture(d) ? "picture" : "sound") + " may have"; }},
    {"ZerosUnderTheBound", zeros_under_the_bound, [](const data_file& d) {
        return std::string(is_picture(d) ? "Unsupported image format" : "Unrecognized sound file type"); }},
    {"PaddedUnderTheBound", padded, nullptr},
};
// clang-format on

// With every data file missing, each scene picture is missed in loading order.
std::string every_scene_picture_missing()
{
    std::string err;
    for (const picture& p : pictures)
        if (&p != &font_strip)
            err += cannot_load(p.path, couldnt_open(p.path));
    return err;
}

std::string row_name(const picture& p, const char* fault)
{
    std::string n = p.name;
    n[0] = char(toupper(n[0]));
    return n + fault;
}

// Rows with something of their own to say, and the rows made from the tables
// above: every picture with every load fault and with every odd size and
// format, every sound with every sound fault.
std::vector<fault_case> matrix()
{
    // name, change to the working set, driver made to fail, exit status,
    // standard error, said on standard output, sounds started, pictures
    // shown, full run
    // clang-format off
    std::vector<fault_case> cases = {
        {"EveryFileInPlace", [] {}, nullptr, 0, "", "", sound_starts, all, true},
        {"EveryFileMissing", [] { for (const data_file& d : data_table) remove(d.path); }, nullptr, 0,
            every_scene_picture_missing(), mix_says(couldnt_open(sample_path)), 0, "", true},

        // The one pixel of the hidden picture lies under the background.
        {"SatanOnePixel", sized(satan_path, 1, 1), nullptr, 0, "", "", sound_starts, all_but(&find_picture(satan_path))},
        {"SmallBackground", sized(tausta_path, 400, 300), nullptr, 0, "", "", sound_starts, all, true},
        {"NoAudioDevice", [] {}, "SDL_AUDIODRIVER", 0, "", mix_says("Audio device hasn't been opened"), 0, all},
        {"NoDisplay", [] {}, "SDL_VIDEODRIVER", 1, "SDL_SetVideoMode: no-such-driver not available\n", "", 0, ""},
    };
    // clang-format on

    for (const picture& p : pictures) {
        for (const load_fault& f : load_faults) {
            // A font strip that fails to load is not the program's to
            // mention: its words are never shown.
            if (&p == &font_strip) {
                cases.push_back({row_name(p, f.name), f.make(p.path), nullptr, 0, "", "", sound_starts, all});
                continue;
            }
            std::string reason = f.reason + std::string(f.reason_names_file ? p.path : "");
            // Without the picture, no frame of the whole timeline may show its
            // grey: an effect that makes one picture's grey out of another's
            // would fool every row that looks for it.
            bool full = f.make == missing;
            cases.push_back({row_name(p, f.name), f.make(p.path), nullptr, 0, cannot_load(p.path, reason), "",
                sound_starts, all_but(&p), full});
        }
    }
    for (const picture& p : pictures)
        for (const odd_picture& f : odd_pictures)
            if (row_name(p, f.name) != "SatanOnePixel")
                cases.push_back({row_name(p, f.name), f.make(p.path), nullptr, 0, "", "", sound_starts, all});
    for (const sound& s : sounds) {
        for (const sound_fault& f : sound_faults) {
            std::string said;
            if (f.reason && s.says)
                said = mix_says(f.reason + std::string(f.reason_names_file ? s.path : ""));
            cases.push_back(
                {s.name + f.name, f.make(s.path), nullptr, 0, "", said, sound_starts - (f.reason ? 1 : 0), all});
        }
    }
    for (const data_file& d : data_table) {
        const picture* p = is_picture(d) ? &find_picture(d.path) : nullptr;
        std::string name = stem(d.path);
        name[0] = char(toupper(name[0]));
        for (const place_fault& f : place_faults) {
            fault_case c = {name + f.name, [&d, &f] { f.make(d); }, nullptr, 0, "", "", sound_starts, all};
            c.memory_bound = true;
            if (f.reason && p && p != &font_strip) {
                c.err = cannot_load(d.path, f.reason(d));
                c.shown = all_but(p);
            } else if (f.reason && !p) {
                if (d.path == sample_path)
                    c.said = mix_says(f.reason(d));
                c.plays--;
            }
            cases.push_back(c);
        }
    }
    return cases;
}

// Names the row in test output (the default prints the bytes, padding too).
void PrintTo(const fault_case& c, std::ostream* os) { *os << c.name; }

// Clock readings to jump to, each with the frames to draw from there: the
// first frames; the frames up to and past each golden reading of the
// timeline (a phase of each scene); across each handover, the scene's last
// frame, the next one's loading frame and its first frames; and every frame
// from just before the run's end.
struct hop {
    Uint32 at;
    int frames;
};
std::vector<hop> hop_list()
{
    std::vector<hop> hops = {{0, 3}};
    for (const named_reading& r : golden_stills)
        if (r.at == last_frame)
            hops.push_back({timeline_end - 100, (int)run_frames});
        else
            hops.push_back({r.at - 80, r.scene_last ? 8 : 4});
    return hops;
}

// Holds the process's address space to what it holds now and half a GB
// more while it lives, when `on`: reading a device or a huge file whole, as
// the program once did, then fails (std::bad_alloc) instead of taking the
// machine's memory. AddressSanitizer reserves terabytes of address space at
// start, so under it no bound is set.
#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZER 1
#endif
#endif
struct address_space_bound {
    rlimit was{};
    bool set = false;
    explicit address_space_bound(bool on)
    {
#ifndef ADDRESS_SANITIZER
        if (!on)
            return;
        // A row whose bound cannot be set would read a huge file whole unseen.
        unsigned long pages = 0;
        FILE* f = fopen("/proc/self/statm", "r");
        bool read = f && fscanf(f, "%lu", &pages) == 1;
        if (f)
            fclose(f);
        if (!read || getrlimit(RLIMIT_AS, &was) != 0) {
            ADD_FAILURE() << "cannot bound the address space: " << (read ? "getrlimit" : "/proc/self/statm") << ": "
                          << strerror(errno);
            return;
        }
        rlimit bound = was;
        bound.rlim_cur = (rlim_t)pages * sysconf(_SC_PAGESIZE) + (512u << 20);
        set = setrlimit(RLIMIT_AS, &bound) == 0;
        EXPECT_TRUE(set) << "cannot bound the address space";
#else
        (void)on;
#endif
    }
    ~address_space_bound()
    {
        if (set)
            setrlimit(RLIMIT_AS, &was);
    }
};

class Fault : public testing::TestWithParam<fault_case> {};

TEST_P(Fault, SaysWhatFailedAndGoesOnOrEndsCleanly)
{
    const fault_case& c = GetParam();
    scratch_dir dir(false);
    write_working_set();
    c.make();
    address_space_bound bound(c.memory_bound);
    // The font strip is read at static construction; the reset builds Font
    // again here, with what the image loader says meanwhile.
    testing::internal::CaptureStderr();
    reset_program();
    std::string font_err = testing::internal::GetCapturedStderr();

    int plays = 0;
    virtual_clock.on_play = [&](Mix_Chunk*, Uint32) { plays++; };
    if (c.driver_variable)
        setenv(c.driver_variable, "no-such-driver", 1);

    unsigned seen = 0;                               // a bit per entry of `pictures`
    std::vector<Uint32> first_seen(pictures.size()); // the clock of each grey's first frame
    const std::vector<hop> hops = hop_list();
    size_t hop_index = 0;
    int frames_here = 0;
    run_result r = run_demo([&](int frame, SDL_Surface* s) {
        // Nothing is drawn in the first two seconds: the screen holds what
        // its fresh memory held. A full run looks at every fifth frame.
        bool look = virtual_clock.now > opening_after && (!c.full || frame % 5 == 0);
        for (int y = 0; y < s->h && look; y++)
            for (int x = 0; x < s->w; x++) {
                Uint32 p = pixel_at(s, x, y) & 0xFFFFFF;
                if (p != (p & 0xFF) * 0x010101)
                    continue;
                for (size_t i = 0; i < std::size(pictures); i++)
                    if (p == pictures[i].grey)
                        if (!(seen & 1u << i)) {
                            seen |= 1u << i;
                            first_seen[i] = virtual_clock.now;
                        }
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
    for (size_t i = 0; i < std::size(pictures); i++)
        if (seen & 1u << i && (" " + c.shown + " ").find(" " + pictures[i].name + " ") == std::string::npos)
            ADD_FAILURE() << pictures[i].name << "'s grey first shown at clock " << first_seen[i]
                          << " though it should not be: if the picture did not load, an effect there"
                          << " makes its stand-in grey out of another's; give it a grey no effect makes"
                          << " (data_files.h)";

    if (c.status == 0) {
        EXPECT_EQ(skene, scene_count) << "the timeline runs to its end";
        EXPECT_GT(r.last_flip, timeline_end);
        EXPECT_EQ(moi, 2);
        if (c.full) {
            EXPECT_EQ(r.frames, (int)run_frames);
        }
    } else {
        EXPECT_EQ(r.frames, 0);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "shut down in order";
}

INSTANTIATE_TEST_SUITE_P(Matrix, Fault, testing::ValuesIn(matrix()),
    [](const testing::TestParamInfo<fault_case>& i) { return i.param.name; });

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
    write_file(satan_path, std::string(stalling_png, sizeof stalling_png - 1));
    reset_program();
    run_result r = run_demo();
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find(std::string(satan_path) + ": cannot load picture: "), std::string::npos) << r.err;
}

} // namespace
