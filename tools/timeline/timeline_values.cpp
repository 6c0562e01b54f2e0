// timeline_values: the timeline's marks and the run's length as timeline.h
// gives them, for what cannot include a header: the
// scripts, the man pages and the release's notes.
//
//   timeline_values               prints NAME=VALUE lines, for a shell's eval
//   timeline_values IN OUT        writes IN to OUT with each @NAME@ replaced
//                                 by its value (a temporary, renamed on success)
#include "timeline.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

static std::vector<std::pair<std::string, std::string>> values()
{
    char seconds[32];
    snprintf(seconds, sizeof seconds, "%u.%02u", (unsigned)(run_length / 1000), (unsigned)(run_length % 1000 / 10));
    auto n = [](Uint32 v) { return std::to_string(v); };
    return {
        {"opening_after", n(opening_after)},
        {"paras_cue", std::to_string(paras_cue)},
        {"second_after", n(second_after)},
        {"timeline_end", n(timeline_end)},
        {"timeline_seconds", n(timeline_end / 1000)}, // the run's length in whole seconds, as the texts give it
        {"opening_first_frame", n(opening_first_frame)},
        {"opening_last_frame", n(opening_last_frame)},
        {"second_first_frame", n(second_first_frame)},
        {"last_frame", n(last_frame)},
        {"run_frames", n(run_frames)},
        {"run_length", n(run_length)},
        {"run_seconds", seconds}, // run_length in seconds: the captured sound track's length
    };
}

int main(int argc, char** argv)
{
    if (argc == 1) {
        for (auto& v : values())
            printf("%s=%s\n", v.first.c_str(), v.second.c_str());
        return 0;
    }
    if (argc != 3) {
        fprintf(stderr, "usage: timeline_values [TEMPLATE OUT]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        fprintf(stderr, "timeline_values: %s: cannot be read\n", argv[1]);
        return 1;
    }
    std::string s = text.str();
    for (auto& v : values()) {
        std::string key = "@" + v.first + "@";
        for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + v.second.size()))
            s.replace(at, key.size(), v.second);
    }
    std::string temp = std::string(argv[2]) + ".tmp";
    std::ofstream out(temp, std::ios::binary);
    out << s;
    out.close();
    if (!out || rename(temp.c_str(), argv[2]) != 0) {
        remove(temp.c_str());
        fprintf(stderr, "timeline_values: %s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
