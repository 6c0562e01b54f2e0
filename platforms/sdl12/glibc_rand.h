// glibc's rand(): the additive feedback generator behind random() (TYPE_3,
// 31 words, taps 3 apart), so that a seed gives the layer's builds the same
// numbers as the native one. Emscripten's and Windows' C libraries draw other
// sequences (Windows' RAND_MAX is 32767).
#pragma once

void glibc_srand(unsigned seed);
int glibc_rand();
