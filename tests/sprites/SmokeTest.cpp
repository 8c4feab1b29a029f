// Tests of smoke: emission at the spawn rate, particles retired after one pass of their animation, the random walk
// bound, reading a collection from text, and the cap on active smoke sources.
#include "sprites/Smoke.h"

#include "SpriteTestHelpers.h"
#include "math/Random.h"
#include "sprites/LayeredSprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
class SmokeTest : public SpriteTest
{
};
} // namespace

TEST_F(SmokeTest, ParticlesAreEmittedAtTheRateAndRetireAfterOnePassOfTheirAnimation)
{
    // 3 frames at 20 frames per second: a particle lives 0.15 s.
    const int Sequence = SequenceIndex(MakeSequence("Puff", 3, 1, 1, 16));
    CSmokeGenerator Smoke;
    Smoke.m_Sequence = Sequence;
    Smoke.m_StartingVelocity = CFPoint(0, -60);
    Smoke.m_VelocityVariance = CFPoint(30, 0);
    Smoke.SetSpawnRate(20); // one every 0.05 s
    const float Step = 0.01f;
    Smoke.Update(nullptr, CPoint(50, 100), Step);
    ASSERT_EQ(Smoke.m_Particles.GetNumItems(), 1u); // the first update emits at once
    EXPECT_FLOAT_EQ(Smoke.m_Particles[0].y, 100.0f - 0.6f);
    EXPECT_LE(std::fabs(Smoke.m_Particles[0].vx), 0.3f);
    for (int i = 1; i < 100; ++i)
        Smoke.Update(nullptr, CPoint(50, 100), Step);
    // Steady state: a particle every 5 or 6 updates, each living 15 updates.
    EXPECT_GE(Smoke.m_Particles.GetNumItems(), 2u);
    EXPECT_LE(Smoke.m_Particles.GetNumItems(), 4u);
    for (u32 i = 1; i < Smoke.m_Particles.GetNumItems(); ++i)
        EXPECT_GT(Smoke.m_Particles[i - 1].FramePosition, Smoke.m_Particles[i].FramePosition); // oldest first
    CFrame Target;
    Target.Create(100, 120, 16);
    Smoke.Draw(&Target);

    Smoke.SetSpawnRate(0);
    for (int i = 0; i < 16; ++i)
        Smoke.Update(nullptr, CPoint(50, 100), Step);
    EXPECT_EQ(Smoke.m_Particles.GetNumItems(), 0u);
}

TEST_F(SmokeTest, CollectionsReadFromTextAndAtMostFourSourcesRun)
{
    const std::string Text = "CSmokeGeneratorAI\r\n{\r\nSmoke Generator=CSmokeGeneratorCollection\r\n{\r\n"
                             "Position=10,20\r\n}\r\nIs Active Probability=1\r\n}\r\n";
    std::unique_ptr<CObject> pRead(CObject::CreateFromText(Text.data(), static_cast<int>(Text.size())));
    ASSERT_TRUE(pRead);
    EXPECT_EQ(static_cast<CSmokeGeneratorAI*>(pRead.get())->m_SmokeGenerator.m_Position.x, 10);

    const u32 Before = s_NumActiveSmokeGenerators;
    std::vector<CLayeredSprite*> Sprites;
    int Active = 0;
    for (int i = 0; i < 6; ++i)
    {
        auto* pAI = JNEW CSmokeGeneratorAI;
        Sprites.push_back(JNEW CLayeredSprite);
        Sprites.back()->AddAI(pAI);
        Active += pAI->m_bActive;
    }
    EXPECT_EQ(static_cast<u32>(Active), CSmokeGeneratorAI::kMaxActive - Before);
    for (CLayeredSprite* p : Sprites)
        delete p;
    EXPECT_EQ(s_NumActiveSmokeGenerators, Before);
}

TEST_F(SmokeTest, VelocitiesFromDataAreRangedWhereTheyAreUsed)
{
    // A starting velocity and variance of 1e30 or not a number from a file: the particles move at most at the
    // creatures' top speed, and not a number counts as none.
    const int Sequence = SequenceIndex(MakeSequence("Puff", 3, 1, 1, 16));
    const float Max = CSpriteAIBackground::kMaxSpeed;
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    CSmokeGenerator Smoke;
    Smoke.m_Sequence = Sequence;
    Smoke.m_StartingVelocity = CFPoint(1e30f, NaN);
    Smoke.m_VelocityVariance = CFPoint(NaN, -1e30f);
    Smoke.Update(nullptr, CPoint(50, 100), 0.01f);
    ASSERT_EQ(Smoke.m_Particles.GetNumItems(), 1u);
    EXPECT_EQ(Smoke.m_Particles[0].vx, Max);
    EXPECT_LE(std::fabs(Smoke.m_Particles[0].vy), Max * 0.01f);
    EXPECT_EQ(Smoke.m_Particles[0].x, 50.0f + Max * 0.01f);
    EXPECT_TRUE(std::isfinite(Smoke.m_Particles[0].y));
}
