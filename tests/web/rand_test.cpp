#include "platforms/sdl12/glibc_rand.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

// The same numbers as glibc's rand() after the same srand(), over enough draws
// to wrap the generator's 31 words many times: the dissolve's holes use two
// draws each, 5000 holes a frame. Seed 0 is taken as 1, as glibc does; the
// calendar time reaches past 2^31 after 2038.
TEST(WebRand, DrawsGlibcsSequence)
{
    for (unsigned seed : {0u, 1u, 2u, 1000000u, 1765800000u, 2147483647u, 2147483648u, 4000000000u, UINT_MAX}) {
        srand(seed);
        glibc_srand(seed);
        for (int i = 0; i < 20000; i++) {
            int expected = rand();
            ASSERT_EQ(glibc_rand(), expected) << "seed " << seed << ", draw " << i;
        }
    }
}

// A known value: after srand(1000000), rand() % 600 gives 226, 540, 459, 122.
TEST(WebRand, KnownDraws)
{
    glibc_srand(1000000);
    const int expected[] = {226, 540, 459, 122};
    for (int e : expected)
        EXPECT_EQ(glibc_rand() % 600, e);
}
