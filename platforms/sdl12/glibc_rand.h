// glibc's rand(): the additive feedback generator behind random() (TYPE_3,
// 31 words, taps 3 apart), so that a seed gives the browser build the same
// numbers as the native one. Emscripten's C library draws another sequence.
#pragma once

void glibc_srand(unsigned seed);
int glibc_rand();
