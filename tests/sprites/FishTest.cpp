// Tests of the fish behaviour: placement from the ambient generator, respawning on leaving the strip, speed and
// height limits.
#include "sprites/Fish.h"

#include "SpriteTestHelpers.h"
#include "math/Random.h"
#include "sprites/LayeredSprite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class FishTest : public SpriteTest
{
protected:
    void TearDown() override
    {
        delete m_pSprite;
        SpriteTest::TearDown();
    }
    // A fish sprite attached with g_Random2 seeded by Seed; *pReplay is a generator at the same seed.
    CLayeredSprite* MakeFish(u32 Seed, CRandom* pReplay, float MinSpeed = 30, float MaxSpeed = 50,
                             float FromBottom = 100)
    {
        // The two directions get separate sequences so that ExpectAt can tell from the layer which
        // way the fish was made to swim.
        m_Left = SequenceIndex(MakeSequence("Left", 4, 2, 2, 16));
        m_Right = SequenceIndex(MakeSequence("Right", 4, 2, 2, 16));
        auto* pFish = JNEW CFishAI;
        pFish->m_LeftSequence = m_Left;
        pFish->m_RightSequence = m_Right;
        pFish->m_MinSpeed = MinSpeed;
        pFish->m_MaxSpeed = MaxSpeed;
        pFish->m_MinDistanceFromBottom = FromBottom;
        // Both generators start from the same seed before AddAI, since attaching already draws the
        // first placement. A draw from g_Random2 in between would shift all the expected values.
        g_Random2.Seed(Seed);
        pReplay->Seed(Seed);
        delete m_pSprite;
        m_pSprite = JNEW CLayeredSprite;
        m_pSprite->AddAI(pFish);
        return m_pSprite;
    }
    // The draws of one respawn, replayed: expected x, y, x velocity and whether the fish swims right.
    struct Placement
    {
        float X, Y, VX;
        bool bRight;
    };
    // The draws must stay in the order used by the fish: offset, height, direction, start position
    // if anywhere, then speed. Swapping two of them changes the values that follow.
    static Placement Replay(CRandom* pR, bool bAnywhere, float MinSpeed = 30, float MaxSpeed = 50,
                            float FromBottom = 100)
    {
        const float Offset = pR->GetRandomFloat(-160, -30);
        const float Y = pR->GetRandomFloat(40, 600 - FromBottom);
        const bool bRight = pR->GetRandom(10) < 5;
        // An offset of -50 gives x = -50 for a fish swimming right and 676 for one swimming left,
        // so both start outside and swim in.
        float X = bRight ? Offset : 626 - Offset;
        // Replaces x but does not save the offset draw above; the first placement therefore takes
        // one draw more than a respawn.
        if (bAnywhere) X = pR->GetRandomFloat(-100, 726);
        const float Speed = pR->GetRandomFloat(MinSpeed, MaxSpeed);
        // Turns pixels a second into pixels an update, negative to the left: 45 becomes 0.75 or
        // -0.75.
        return {X, Y, Speed * (1.0f / 60.0f) * (bRight ? 1.0f : -1.0f), bRight};
    }
    void ExpectAt(const Placement& p)
    {
        EXPECT_FLOAT_EQ(m_pSprite->m_Position.x, p.X);
        EXPECT_FLOAT_EQ(m_pSprite->m_Position.y, p.Y);
        EXPECT_FLOAT_EQ(m_pSprite->m_Velocity.x, p.VX);
        EXPECT_EQ(m_pSprite->m_Velocity.y, 0.0f);
        EXPECT_EQ(m_pSprite->GetLayer(0)->GetSequenceIndex(), p.bRight ? m_Right : m_Left);
    }

    CLayeredSprite* m_pSprite = nullptr;
    int m_Left = 0;
    int m_Right = 0;
};
} // namespace

TEST_F(FishTest, AttachedFishStartsOnTheStripAndRespawnsOnceItLeaves)
{
    for (u32 Seed : {1u, 7u, 1234u, 99999u})
    {
        CRandom R;
        CLayeredSprite* pSprite = MakeFish(Seed, &R);
        EXPECT_EQ(pSprite->m_Friction, 1.0f);
        ASSERT_EQ(pSprite->GetNumLayers(), 1);
        const Placement First = Replay(&R, true);
        ExpectAt(First);
        EXPECT_GE(First.X, -100.0f);
        EXPECT_LT(First.X, 726.0f);

        // On the strip: the update draws nothing and only the animation moves.
        pSprite->m_pAI->Update(pSprite, 0);
        // R has not moved since the first replay. Had this update drawn a number, the respawn
        // below would no longer match its replay.
        ExpectAt(First);

        // Half a pixel beyond the right limit of 726 is enough to trigger a respawn.
        pSprite->SetPosition(CFPoint(726.5f, 300));
        pSprite->m_pAI->Update(pSprite, 0);
        ExpectAt(Replay(&R, false));
        // Cleared to null because MakeFish deletes m_pSprite again for the next seed; the
        // sequences go too, as MakeFish makes both anew.
        delete m_pSprite;
        m_pSprite = nullptr;
        g_SequenceList.RemoveAll();
    }
}

TEST_F(FishTest, SpeedAndHeightLimitsHold)
{
    CRandom R;
    // A distance of 560 from the bottom leaves heights from 40 to 600 - 560 = 40, a single value,
    // and equal speeds fix the pace at 45 / 60 = 0.75.
    CLayeredSprite* pSprite = MakeFish(42, &R, 45, 45, 560);
    EXPECT_FLOAT_EQ(pSprite->m_Position.y, 40.0f);
    EXPECT_FLOAT_EQ(std::fabs(pSprite->m_Velocity.x), 45.0f / 60.0f);
    for (int i = 0; i < 20; ++i)
    {
        // Height 0 is outside the allowed range, so finding 40 afterwards proves that the respawn
        // chose it again. The direction remains random, hence the absolute speed.
        pSprite->SetPosition(CFPoint(-101, 0));
        pSprite->m_pAI->Update(pSprite, 0);
        EXPECT_FLOAT_EQ(pSprite->m_Position.y, 40.0f);
        EXPECT_FLOAT_EQ(std::fabs(pSprite->m_Velocity.x), 0.75f);
    }
}
