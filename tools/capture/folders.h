// Where the outputs go: names made absolute before the run moves into the
// data folder, and folders made and probed before anything is rendered.
#pragma once

#include <string>

// Outputs are named relative to where the capture was started; the run itself
// takes place in the data folder.
std::string absolute(const std::string& path);

// A folder the outputs can be written into, made when missing.
bool writable_dir(const std::string& dir, std::string& error);
