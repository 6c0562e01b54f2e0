// The capture program run as a user runs it, for its tests and for
// golden_update: a shell command's status and output, scratch folders, and
// ffmpeg's MD5 of what it decodes.
#pragma once

#include <string>
#include <vector>

struct command_result {
    int status;
    std::string out, err;
};

std::string slurp(const std::string& path);

// A fresh folder of this process's own: other builds' tests may run at the
// same time.
std::string scratch(const std::string& name);

// Runs a shell command, its output caught.
command_result shell(const std::string& command);

// Runs the capture program with `env` in front: "PATH=/nowhere", "cd DIR &&".
command_result capture_command(const std::vector<std::string>& args, const std::string& env = "");

// ffmpeg's "MD5=..." line for what it decodes from `ffmpeg_input` with
// `options`.
std::string md5_of(const std::string& ffmpeg_input, const std::string& options);
