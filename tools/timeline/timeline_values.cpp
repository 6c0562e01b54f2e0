// timeline_values: the timeline's marks and the run's length as timeline.h
// gives them (and which scene plays each sound, as data_files.h does), for
// what cannot include a header: the scripts, the man pages,
// the platforms' texts, the release's notes and the docs' table.
//
//   timeline_values               prints NAME=VALUE lines, for a shell's eval
//   timeline_values --table       prints docs/architecture.md's timeline table
//   timeline_values IN OUT        writes IN to OUT with each @NAME@ replaced
//                                 by its value (a temporary, renamed on success)
#include "data_files.h"
#include "timeline.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct row {
    const char* name;
    long long value;
    const char* what;
};
// Every `const Uint32 NAME = ...; // what` line of timeline.h, in its order.
static const row rows[] = {
#include "timeline_rows.h"
};

static std::vector<std::pair<std::string, std::string>> values()
{
    std::vector<std::pair<std::string, std::string>> all;
    for (const row& r : rows)
        all.push_back({r.name, std::to_string(r.value)});
    // Only for texts: the run's length in whole seconds, as the texts give
    // it; run_length in seconds (a captured sound track's length); the
    // compared stills as a list, the release's as AT:NAME items, the
    // scenes' starts as NAME:AT items; how many scenes play; the sounds of
    // the data table as PATH:SCENE items.
    char seconds[32];
    snprintf(seconds, sizeof seconds, "%u.%02u", (unsigned)(run_length / 1000), (unsigned)(run_length % 1000 / 10));
    all.push_back({"timeline_seconds", std::to_string(timeline_end / 1000)});
    all.push_back({"run_seconds", seconds});
    std::string list;
    for (const named_reading& r : compared_stills)
        list += (list.empty() ? "" : ",") + std::to_string(r.at);
    all.push_back({"compared_stills", list});
    list.clear();
    for (const named_reading& r : release_stills)
        list += (list.empty() ? "" : ",") + std::to_string(r.at) + ":" + r.name;
    all.push_back({"release_stills", list});
    all.push_back({"scene_count", std::to_string(scene_timing_count)});
    list.clear();
    for (int i = 0; i < scene_timing_count; i++)
        list += (list.empty() ? "" : ",") + std::string(scene_timings[i].name) + ":" + std::to_string(scene_start(i));
    all.push_back({"scene_starts", list});
    list.clear();
    for (const data_file& d : data_table)
        if (d.kind == sound_file)
            list += (list.empty() ? "" : ",") + std::string(d.path) + ":" + d.scene;
    all.push_back({"scene_sounds", list});
    return all;
}

int main(int argc, char** argv)
{
    if (argc == 1) {
        for (auto& v : values())
            printf("%s=%s\n", v.first.c_str(), v.second.c_str());
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "--table") == 0) {
        printf("| name | value | what |\n|---|---|---|\n");
        for (const row& r : rows)
            printf("| `%s` | %lld | %s |\n", r.name, r.value, r.what);
        return 0;
    }
    if (argc != 3) {
        fprintf(stderr, "usage: timeline_values [--table | TEMPLATE OUT]\n");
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
