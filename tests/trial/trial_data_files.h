// The timeline-trial tree's data files (DEMO_TIMELINE_TRIAL; data_files.h
// takes them in place of its own table): the program's and, after them, the
// trial scene's picture and sound. The top CMakeLists.txt reads the quoted
// paths here too in that tree.
#pragma once

#include <array>

const char koe_path[] = "data/koe.png";
const char tuuli_path[] = "data/tuuli.ogg";

constexpr data_file koe_files[] = {
    // path      kind          scene  made from            stand-in
    {koe_path, picture_file, "koe", "draw_koe.cpp", 200, 150, 0x707070},
    {tuuli_path, sound_file, "koe", "compose_tuuli.cpp", 0, 0, 300},
};

constexpr std::array<data_file, std::size(program_files) + std::size(koe_files)> trial_files()
{
    std::array<data_file, std::size(program_files) + std::size(koe_files)> rows{};
    int n = 0;
    for (const data_file& f : program_files)
        rows[n++] = f;
    for (const data_file& f : koe_files)
        rows[n++] = f;
    return rows;
}
constexpr auto data_table = trial_files();
