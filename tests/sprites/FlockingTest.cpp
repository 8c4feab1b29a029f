// Tests of the flocking simulation: separation against cohesion, sight, the centre and floor rules, turning limits,
// the boid cap and the behaviour's activity.
#include "sprites/Flocking.h"

#include "SpriteTestHelpers.h"
#include "math/Random.h"
#include "sprites/LayeredSprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
constexpr float kTwoPi = 6.28318531f;

// A flock of the given boids (position and heading); centre (400, 300), radius 300, fast turning.
void Place(CFlockingSimulation* pFlock, std::initializer_list<CBoid> Boids)
{
    pFlock->Init(0, CPoint(400, 300), 300, 0, 20, 0.5f, 31.4159f);
    for (const CBoid& b : Boids)
        pFlock->m_Boids.Add(b);
    pFlock->m_NumBoids = pFlock->m_Boids.GetNumItems();
}

CBoid At(float x, float y, float Heading)
{
    return CBoid{CFPoint(x, y), Heading, 0.0f, Heading};
}
} // namespace

TEST(CFlockingSimulation, NearestTooCloseNeighbourRepelsOtherwiseTheFlockAttracts)
{
    struct
    {
        float Ratio;
        float OtherX;
        float Expected;
    } Cases[] = {
        {0.5f, 105, 3 * 0.78539816f}, // 5 pixels ahead, closer than 10: away (-1, 0) plus alignment (0, 1)
        {0.0f, 105, 0.78539816f},     // no separation: towards (1, 0) plus alignment (0, 1)
        {0.5f, 130, 0.78539816f},     // 30 pixels ahead: cohesion
    };
    for (const auto& c : Cases)
    {
        CFlockingSimulation Flock;
        Place(&Flock, {At(300, 300, 0), At(c.OtherX + 200, 300, 1.5707964f)});
        Flock.m_TooCloseRatio = c.Ratio;
        Flock.UpdateBoid(0, 0.1f);
        EXPECT_NEAR(Flock.m_Boids[0].m_Heading, c.Expected, 0.01f) << c.Ratio << " " << c.OtherX;
    }
}

TEST(CFlockingSimulation, BoidsOutOfSightOrOnTheSameSpotAreNotNeighbours)
{
    for (const CBoid& Other : {At(300, 300, 1.0f), At(290, 300, 1.0f), At(360, 300, 1.0f)})
    {
        CFlockingSimulation Flock;
        Place(&Flock, {At(300, 300, 0), Other});
        GetGlobalRandom().Seed(77);
        CRandom R;
        R.Seed(77);
        const float Expected = R.GetRandomFloat(0, kTwoPi);
        Flock.UpdateBoid(0, 1.0f);
        EXPECT_NEAR(Flock.m_Boids[0].m_Heading, Expected, 1e-4f) << Other.m_Position.x;
    }
}

TEST(CFlockingSimulation, CentreAndFloorRulesOverrideTheFlockAndTurnsAreLimited)
{
    CFlockingSimulation Flock;
    // Beyond the circle, pulled outwards by a neighbour: turns home.
    Place(&Flock, {At(750, 300, 0), At(760, 300, 0)});
    Flock.UpdateBoid(0, 0.1f);
    EXPECT_NEAR(Flock.m_Boids[0].m_Heading, 3.14159f, 0.01f);
    // Below the floor with the centre below it: turns up.
    Place(&Flock, {At(400, 550, 0)});
    Flock.m_Center = CPoint(400, 590);
    Flock.UpdateBoid(0, 0.1f);
    EXPECT_NEAR(Flock.m_Boids[0].m_Heading, 3 * 1.5707964f, 0.01f);
    // A slow turner turns at most rate x time.
    Place(&Flock, {At(750, 300, 0)});
    Flock.m_TurningRate = 1.0f;
    Flock.UpdateBoid(0, 0.1f);
    EXPECT_NEAR(Flock.m_Boids[0].m_Heading, 0.1f, 1e-5f);
}

TEST(CFlockingSimulation, FlocksAreCappedAndStayFinite)
{
    static const char kText[] = "CFlockingSimulation\r\n{\r\nNum Boids=4000000000\r\n}\r\n";
    std::unique_ptr<CObject> pRead(CObject::CreateFromText(kText, static_cast<int>(sizeof(kText) - 1)));
    ASSERT_TRUE(pRead);
    auto* pFlock = static_cast<CFlockingSimulation*>(pRead.get());
    EXPECT_EQ(pFlock->m_NumBoids, CFlockingSimulation::kMaxBoids);
    EXPECT_EQ(pFlock->m_Boids.GetNumItems(), CFlockingSimulation::kMaxBoids);

    CFlockingSimulation Flock;
    EXPECT_EQ(Flock.m_Boids.GetNumItems(), 20u);
    Flock.SetNumBoids(50);
    for (int Step = 0; Step < 300; ++Step)
        Flock.Update(1.0f / 90.0f);
    for (u32 i = 0; i < 50; ++i)
    {
        const CBoid& b = Flock.m_Boids[i];
        EXPECT_TRUE(std::isfinite(b.m_Position.x) && std::isfinite(b.m_Position.y));
        EXPECT_GE(b.m_Heading, 0.0f);
        EXPECT_LE(b.m_Heading, kTwoPi);
    }
}

TEST(CFlockingSimulationAI, ProbabilityDecidesOnceWhetherTheFlockLives)
{
    for (float Probability : {0.0f, 1.0f})
    {
        auto* pAI = JNEW CFlockingSimulationAI;
        pAI->m_IsActiveProbability = Probability;
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pSprite->AddAI(pAI);
        const CFPoint Before = pAI->m_Flock.m_Boids[0].m_Position;
        pAI->Update(pSprite, 0);
        const CFPoint After = pAI->m_Flock.m_Boids[0].m_Position;
        EXPECT_EQ(pAI->m_bActive != 0, Probability == 1.0f);
        EXPECT_EQ(Before.x == After.x && Before.y == After.y, Probability == 0.0f);
        delete pSprite;
    }
}
