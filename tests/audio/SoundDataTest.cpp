// Choice of sample variants.
#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

TEST(SoundVariants, NeverTheSameVariantTwiceInARow)
{
    // A fixed seed makes the random draws repeat from run to run, so a draw number printed by a
    // failing assertion can be reproduced.
    srand(12345);
    FakeSound none(0), one(1), two(2), three(3);
    EXPECT_EQ(none.data.getChunk(), nullptr);
    EXPECT_EQ(one.data.getChunk(), fakeChunk(0));
    // With a single variant the draw leaves mLast at -1, so no last choice is recorded.
    EXPECT_EQ(one.data.mLast, -1);

    Mix_Chunk* last = two.data.getChunk();
    for (int i = 0; i < 1000; ++i)
    {
        Mix_Chunk* next = two.data.getChunk();
        ASSERT_NE(next, last) << "draw " << i;
        last = next;
    }

    std::set<Mix_Chunk*> seen;
    last = three.data.getChunk();
    for (int i = 0; i < 1000; ++i)
    {
        Mix_Chunk* next = three.data.getChunk();
        ASSERT_NE(next, last) << "draw " << i;
        seen.insert(next);
        last = next;
    }
    // Besides never repeating, the three-variant draws must reach each variant at least once.
    EXPECT_EQ(seen.size(), 3u);
}
