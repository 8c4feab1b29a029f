// A layer's random starting phase, and the fixed one while the editor shows a layout.
#include "math/Random.h"
#include "sprites/LayeredSprite.h"

#include <gtest/gtest.h>

TEST(SpriteLayerPhase, RandomInPlayAndZeroWhileTheEditorShowsALayout)
{
    g_Random.Seed(777);
    CSpriteLayer Layer(nullptr);
    bool bAnyNonZero = false;
    for (int i = 0; i < 8; ++i)
    {
        Layer.SetRandomFraction();
        bAnyNonZero = bAnyNonZero || Layer.m_Fraction != 0.0f;
    }
    EXPECT_TRUE(bAnyNonZero);

    g_bShowingLayoutInEditor = true;
    g_Random.Seed(777);
    for (int i = 0; i < 8; ++i)
    {
        Layer.SetRandomFraction();
        EXPECT_EQ(Layer.m_Fraction, 0.0f);
    }
    g_bShowingLayoutInEditor = false;
}
