// The fixed pictures and sounds the capture tests run the demo on, made here
// and never changed: the golden digests are of frames drawn from them.
//
// Each picture is a pattern in which a wrong row, column or layer shows. The
// two sounds are flat levels, so the mixed track can be checked sample by
// sample: "sample" is 5 s of (+20000, -20000), "paras" 2 s of (+20000, -100);
// where they overlap the left channel clips.
#pragma once

#include <string>

// A folder holding the fixture's "font.png" and "data/" (made once per test
// process, removed at its end).
const std::string& fixture_dir();

// Writes the fixture into `dir`, which must exist.
void write_fixture(const std::string& dir);
