// The layer's rand() and srand(): glibc's sequence, as natively (the browser's
// C library and Windows' draw others).
#include "glibc_rand.h"

extern "C" {
int rand(void) { return glibc_rand(); }
void srand(unsigned seed) { glibc_srand(seed); }
}
