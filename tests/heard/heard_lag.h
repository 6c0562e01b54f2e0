// The counting sound of tests/heard/ and what a recording of it says: each
// sample of the sound says which of its frames it is (left 1 + frame % 32000,
// right 1 + frame / 32000 * 256; silence is no frame), so that a recording
// of what was played says, at every moment, how far the heard music is
// behind the recording's own clock (the heard lag), and where it broke off.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

const int heard_rate = 44100;
const int heard_block = 32000; // frames per step of the right channel
// How many frames the right channel can count in a 16-bit sample.
const long heard_frames_most = ((32767 - 1) / 256 + 1) * (long)heard_block;

// The sound's samples (left, right) for its frame `frame`.
void heard_count(long frame, int16_t* left_right);

// The sound's frame that frame `at` of a recording (16-bit stereo, channels
// interleaved) holds, or -1 where it holds none (silence, or samples that do
// not count on by one).
long heard_frame_at(const std::vector<int16_t>& recording, size_t at);

// What a run is held to. Against the level of the sound's second and third
// seconds (the lag of a sound device and its server: level, but of any
// size), from the sound's second second to its last: within two frames
// (80 ms) of the level, and where the music leaves it (silent, or further
// off: a device starved, a stall), back within a frame (40 ms) within 1.5 s
// of leaving (a 500 ms stall and a second); a time away that the run's end
// cuts short is not held against it.
struct heard_bound {
    // The program stopped once the sound was heard past this second: the
    // music must leave its level after it. -1: not stopped.
    int stall_s = -1;
    // Where a stall's loss stays (a sound path that keeps no pace with the
    // clock): the stall lasted this long, and the music must be level again
    // within 1.5 s of leaving, at a new level no further behind than the
    // stall and a frame. -1: the stall is made up as any time away is.
    int late_ms = -1;
};

// Prints the recording's lag every half second, its figures and its times
// away to `out`, and to `err` why it fails the bound; true when it holds.
bool heard_lag(const std::vector<int16_t>& recording, const heard_bound& held, FILE* out, FILE* err);
