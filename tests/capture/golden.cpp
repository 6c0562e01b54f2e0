/*
 * Names the timeline's golden readings as phases and converts both digest files between their text
 * and maps. Each writer's lines must stay in the form its reader parses, since golden_update reads
 * back what it wrote. The single-digest lookups parse the file anew on every call and fail the
 * running test when the entry is missing.
 */
#include "golden.h"

#include "timeline.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>

std::vector<phase> golden_phases()
{
    std::vector<phase> phases;
    for (const named_reading& r : golden_stills) {
        // A scene's last frame is named after it; the run's is "last-frame".
        std::string name = !r.scene_last ? r.name
            : r.at == last_frame         ? "last-frame"
                                         : std::string(r.name) + "-last-frame";
        phases.push_back({name, r.at});
    }
    return phases;
}

std::map<Uint32, Uint64> read_golden(const std::string& path)
{
    std::map<Uint32, Uint64> golden;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        unsigned at;
        Uint64 digest;
        // The heading starts with '#', so %u fails and the line is skipped; the phase name after
        // the digest is ignored.
        if (sscanf(line.c_str(), "%u %" SCNx64, &at, &digest) == 2)
            golden[at] = digest;
    }
    return golden;
}

std::string golden_text(const std::vector<phase>& phases, const std::vector<still>& stills)
{
    std::string text =
        "# clock-ms fnv1a-64-of-pixel-bytes phase (regenerate: cmake --build BUILD --target regenerate)\n";
    // Stills and phases are paired by index, so both must be in the same order.
    for (size_t i = 0; i < stills.size() && i < phases.size(); i++) {
        char line[80];
        snprintf(line, sizeof line, "%u %016" PRIx64 " ", (unsigned)stills[i].at, pixel_digest(stills[i]));
        text += line + phases[i].name + "\n";
    }
    return text;
}

Uint64 golden_digest(const std::string& path, Uint32 at)
{
    std::map<Uint32, Uint64> golden = read_golden(path);
    if (!golden.count(at))
        ADD_FAILURE() << path << ": no digest for " << at;
    // ADD_FAILURE does not stop the test, so a missing reading goes on to return 0 here.
    return golden[at];
}

stretch_span video_stretch() { return {video_from, video_until}; }

std::vector<std::string> stretch_options()
{
    return {"--from", std::to_string(video_stretch().from), "--until", std::to_string(video_stretch().until)};
}

const std::vector<std::string>& pinned_frames()
{
    static const std::vector<std::string> names = {"hat-at-rest", "circles"};
    return names;
}

std::map<std::string, std::string> read_golden_outputs(const std::string& path)
{
    std::map<std::string, std::string> digests;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line.find(' ') == std::string::npos)
            continue;
        // The first space splits the line: "wav 00ff" gives the name "wav" and the digest "00ff",
        // so a name must hold no space.
        digests[line.substr(0, line.find(' '))] = line.substr(line.find(' ') + 1);
    }
    return digests;
}

std::string golden_output(const std::string& path, const std::string& name)
{
    std::map<std::string, std::string> digests = read_golden_outputs(path);
    if (!digests.count(name))
        ADD_FAILURE() << path << ": no digest called " << name;
    return digests[name];
}

std::string hex_digest(Uint64 digest)
{
    // Sixteen digits and the terminating null; shorter values are padded, so 0x1f ends in "001f"
    // after twelve more zeros.
    char hex[17];
    snprintf(hex, sizeof hex, "%016" PRIx64, digest);
    return hex;
}

std::string golden_outputs_text(const std::map<std::string, std::string>& digests)
{
    std::string text =
        "# name digest: the capture's outputs on the fixture, byte for byte (regenerate: cmake --build BUILD --target "
        "regenerate)\n";
    // The map iterates in name order, so equal digests always give the same text.
    for (const auto& [name, digest] : digests)
        text += name + " " + digest + "\n";
    return text;
}
