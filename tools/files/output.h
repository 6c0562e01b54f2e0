// Outputs are made under a temporary name beside their target (".NAME.tmp-
// XXXXXX" in the same folder) and put in place by rename() only once whole:
// a failed or interrupted capture leaves the user's earlier files as they
// were, and removes its temporaries.
#pragma once

#include <string>
#include <vector>

struct staged {
    std::string target, temp;
};

// A temporary file beside `target` (its folder must exist), with the mode a
// new file would get; refused when `target` could not be put in place (a
// folder, a name ending in /).
bool stage_file(const std::string& target, staged& s, std::string& error);

// A temporary folder beside the folder `target`, which need not exist yet
// and, when it does, must take new files.
bool stage_dir(const std::string& target, staged& s, std::string& error);

// Renames each temporary file onto its target; no target may be a folder.
// Interrupts wait until all are in place, so none comes between two renames.
bool commit_files(const std::vector<staged>& files, std::string& error);

// The folder's files into `target`: the folder itself becomes `target` when
// that does not exist, else its files replace theirs one by one (interrupts
// held off the while).
bool commit_dir(const staged& dir, std::string& error);

// `message` with the temporary's name put back as the target's: what the
// user asked for is what failed.
std::string as_target(const staged& s, std::string message);

// Removes a temporary file, or a temporary folder with its files.
void discard(const staged& s);

// A message on standard error; the exit status of a failed capture.
int fail(const std::string& message);

// The way a capture that failed or was interrupted ends: its temporaries
// removed, the user's earlier output untouched; 128 + the signal after an
// interrupt.
int give_up(const staged& out, const std::string& error);
