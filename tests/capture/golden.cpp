#include "golden.h"

#include "timeline.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>

std::vector<phase> golden_phases()
{
    std::vector<phase> phases;
    for (const named_reading& r : golden_stills) {
        // A scene's last frame is named after it; the run's is "last-frame".
        std::string name = !r.scene_last ? r.name : r.at == last_frame ? "last-frame" : std::string(r.name) + "-last-frame";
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
        if (sscanf(line.c_str(), "%u %" SCNx64, &at, &digest) == 2)
            golden[at] = digest;
    }
    return golden;
}

std::string golden_text(const std::vector<phase>& phases, const std::vector<still>& stills)
{
    std::string text = "# clock-ms fnv1a-64-of-pixel-bytes phase (regenerate: cmake --build BUILD --target regenerate)\n";
    for (size_t i = 0; i < stills.size() && i < phases.size(); i++) {
        char line[80];
        snprintf(line, sizeof line, "%u %016" PRIx64 " ", (unsigned)stills[i].at, pixel_digest(stills[i]));
        text += line + phases[i].name + "\n";
    }
    return text;
}
