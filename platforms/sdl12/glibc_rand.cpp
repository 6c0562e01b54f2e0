#include "glibc_rand.h"

#include <stdint.h>

static int32_t state[31];
static int front = 3, rear = 0; // the two taps, 3 words apart
static bool seeded;

// The words come from the seed by Park and Miller's "minimal standard"
// generator (16807 * x mod 2^31 - 1); the first 310 outputs are thrown away.
void glibc_srand(unsigned seed)
{
    if (seed == 0)
        seed = 1;
    state[0] = (int32_t)seed;
    int32_t word = (int32_t)seed;
    for (int i = 1; i < 31; i++) {
        long hi = word / 127773;
        long lo = word % 127773;
        word = (int32_t)(16807 * lo - 2836 * hi);
        if (word < 0)
            word += 2147483647;
        state[i] = word;
    }
    front = 3;
    rear = 0;
    seeded = true;
    for (int i = 0; i < 310; i++)
        glibc_rand();
}

int glibc_rand()
{
    if (!seeded)
        glibc_srand(1); // rand() before any srand() is seeded with 1
    uint32_t sum = (uint32_t)state[front] + (uint32_t)state[rear];
    state[front] = (int32_t)sum;
    front = (front + 1) % 31;
    rear = (rear + 1) % 31;
    return (int)(sum >> 1);
}
