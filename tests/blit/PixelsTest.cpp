// Pixel packers and the channel expansion tables.
#include "blit/Pixels.h"

#include <gtest/gtest.h>

TEST(PackRGB565, RoundsEachChannelAndCapsAtTheTop)
{
    // The start-up formula, in force until the blitters build their packing tables.
    ResetBlitPackingTables();
    EXPECT_EQ(PackRGB565(0, 0, 0), 0);
    EXPECT_EQ(PackRGB565(255, 255, 255), 0xFFFF);
    EXPECT_EQ(PackRGB565(4, 2, 4), (1 << 11) | (1 << 5) | 1);
    EXPECT_EQ(PackRGB565(3, 1, 3), 0);
    EXPECT_EQ(PackRGB565(252, 0, 0), 31 << 11);
    EXPECT_EQ(PackRGB555(255, 255, 255), 0x7FFF);
    EXPECT_EQ(PackRGB555(0, 8, 0), 1 << 5);
}

TEST(ExpandTables, WidenFieldsToRoundedChannelsWithEntryElevenRaised)
{
    EXPECT_EQ(g_Expand5To8[0], 0);
    EXPECT_EQ(g_Expand5To8[31], 255);
    EXPECT_EQ(g_Expand5To8[11], 91);
    EXPECT_EQ(g_Expand5To8[16], 132);
    EXPECT_EQ(g_Expand6To8[0], 0);
    EXPECT_EQ(g_Expand6To8[32], 130);
    EXPECT_EQ(g_Expand6To8[63], 255);
    // Every other entry is the nearest integer to i x 255 / max.
    for (int i = 0; i < 32; ++i)
    {
        if (i == 11) continue;
        EXPECT_EQ(g_Expand5To8[i], static_cast<int>(i * 255.0 / 31 + 0.5)) << i;
    }
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(g_Expand6To8[i], static_cast<int>(i * 255.0 / 63 + 0.5)) << i;
}
