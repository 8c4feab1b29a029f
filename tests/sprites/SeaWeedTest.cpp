// Tests of sea weed: the strand's rest shape, rebuilding through its settings, the steady lean of the tide and its
// sway with the game clock, the guarded piece count and angle span, and the behaviour's activity.
#include "sprites/SeaWeed.h"

#include "SpriteTestHelpers.h"
#include "math/Random.h"
#include "shell/GameBase.h"
#include "sprites/LayeredSprite.h"
#include "sprites/MassParticle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
class SeaWeedTest : public SpriteTest
{
};

std::unique_ptr<CSeaWeed> Read(const std::string& Lines)
{
    const std::string Text = "CSeaWeed\r\n{\r\n" + Lines + "}\r\n";
    return std::unique_ptr<CSeaWeed>(
        static_cast<CSeaWeed*>(CObject::CreateFromText(Text.data(), static_cast<int>(Text.size()))));
}
} // namespace

TEST_F(SeaWeedTest, StrandsAreBuiltStraightFromTheirSettings)
{
    CSeaWeed Fresh;
    EXPECT_EQ(Fresh.m_pSystem->m_Particles.GetNumItems(), 1u);
    EXPECT_EQ(Fresh.m_Length, 20.0f);

    struct
    {
        const char* Lines;
        u32 Pieces;
        float StepY;
    } Cases[] = {
        {"Position=100,400\r\nBuoyancy=0.2\r\nLength=10\r\nNum Pieces=6\r\n", 6, -10},
        {"Position=100,400\r\nBuoyancy=0\r\nLength=12\r\nNum Pieces=3\r\n", 3, 12}, // built hanging down
        {"Position=100,400\r\nNum Pieces=0\r\n", 1, 0},                             // the anchor always exists
        {"Position=100,400\r\nNum Pieces=4000000000\r\n", CSeaWeed::kMaxPieces, -10},
    };
    for (const auto& c : Cases)
    {
        std::unique_ptr<CSeaWeed> pWeed = Read(c.Lines);
        ASSERT_TRUE(pWeed) << c.Lines;
        const CMassParticleArray& P = pWeed->m_pSystem->m_Particles;
        ASSERT_EQ(P.GetNumItems(), c.Pieces) << c.Lines;
        EXPECT_EQ(P[0].Position.x, 100.0f);
        EXPECT_EQ(P[0].Position.y, 400.0f);
        EXPECT_EQ(P[0].Weight, 0.0f);
        if (c.Pieces > 1)
        {
            EXPECT_FLOAT_EQ(P[c.Pieces - 1].Position.y, 400.0f + static_cast<float>(c.Pieces - 1) * c.StepY);
            EXPECT_EQ(P[1].Weight, 1.0f);
        }
        EXPECT_EQ(pWeed->m_pSystem->m_Constraints.GetNumItems(), c.Pieces - 1);
        EXPECT_EQ(pWeed->m_pSystem->m_Movers.GetNumItems(), 4u);
    }
}

TEST_F(SeaWeedTest, SteadyTideLeansTheStrandAndTheAnchorStays)
{
    std::unique_ptr<CSeaWeed> pWeed =
        Read("Position=100,400\r\nBuoyancy=0.2\r\nTide Frequency=0\r\nTide Strength=0.05\r\n"
             "Random Current Strength=0\r\n");
    ASSERT_TRUE(pWeed);
    for (int i = 0; i < 120; ++i)
        pWeed->Update(1.0f / 60.0f + 1e-6f);
    const CMassParticleArray& P = pWeed->m_pSystem->m_Particles;
    EXPECT_EQ(P[0].Position.x, 100.0f);
    EXPECT_EQ(P[0].Position.y, 400.0f);
    EXPECT_GT(P[5].Position.x, 101.0f); // pushed right
    EXPECT_LT(P[5].Position.y, 400.0f); // still above the anchor
    for (u32 i = 0; i < 6; ++i)
        EXPECT_TRUE(std::isfinite(P[i].Position.x) && std::isfinite(P[i].Position.y));

    // Equal angles and a strand drawn into a frame: no division by zero, no crash.
    MakeSequence("Weed", 4, 2, 2, 16);
    pWeed->m_Sequence = 0;
    pWeed->m_StartingAngle = pWeed->m_EndingAngle = 1.0f;
    CFrame Target;
    Target.Create(200, 450, 16);
    pWeed->Draw(&Target, true);
}

// The tide swings with the game clock: over one period of "Tide Frequency" seconds it pushes one way, then the other.
TEST_F(SeaWeedTest, TheTideSwaysWithTheGameClock)
{
    std::unique_ptr<CSeaWeed> pWeed =
        Read("Tide Frequency=10\r\nTide Strength=0.05\r\nRandom Current Strength=0\r\n");
    ASSERT_TRUE(pWeed);
    CGameBase Game;
    const struct
    {
        double GameTime;
        float Push;
    } Cases[] = {{0.0, 0.05f}, {2.5, 0.0f}, {5.0, -0.05f}, {10.0, 0.05f}};
    for (const auto& c : Cases)
    {
        Game.m_GameTime = c.GameTime;
        pWeed->Update(1.0f / 60.0f);
        EXPECT_NEAR(pWeed->m_pCurrentForce->m_X, c.Push, 0.002f) << "at " << c.GameTime << " s";
    }
}

TEST_F(SeaWeedTest, InactiveSeaWeedNeverMovesButTheEditorViewDoes)
{
    for (float Probability : {0.0f, 1.0f})
    {
        auto* pAI = JNEW CSeaWeedAI;
        pAI->m_SeaWeed.SetNumPieces(3);
        pAI->m_SeaWeed.m_TideFrequency = 0;
        pAI->m_IsActiveProbability = Probability;
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pSprite->AddAI(pAI);
        for (int i = 0; i < 3; ++i)
            pAI->Update(pSprite, 0);
        const float X = pAI->m_SeaWeed.m_pSystem->m_Particles[2].Position.x;
        EXPECT_EQ(X != 0.0f, Probability == 1.0f);
        delete pSprite;
    }
}
