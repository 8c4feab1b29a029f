// Bricks that answer hits in their own way: N-hit side bricks and their armoured edges, nudge bricks, magnets.
#include "ActiveBrickFixture.h"
#include "bricks/BrickMagnetic.h"
#include "bricks/BrickNHitSide.h"
#include "bricks/BrickNudge.h"
#include "game/BallAI.h"

namespace
{
const CFPoint kFromAbove(0.0f, -1.0f);
const CFPoint kFromBelow(0.0f, 1.0f);
const CFPoint kFromSide(1.0f, 0.0f);
} // namespace

// The brick needs three whole hits and a small ball adds half of one. Each case lists its hitters
// so that the last one must destroy the brick; a null hitter stands for a shot.
TEST_F(ActiveBrickTest, NHitSideCountsHitsBySizeOfBall)
{
    CBallAI* pNormal = m_pPlayfield->CreateBall();
    CBallAI* pSmall = m_pPlayfield->CreateBall();
    pSmall->MakeSmall();
    const struct
    {
        const char* Name;
        std::vector<CBallAI*> Hitters;
    } Cases[] = {{"three normal hits", {pNormal, pNormal, pNormal}},
                 {"six small-ball hits", {pSmall, pSmall, pSmall, pSmall, pSmall, pSmall}},
                 {"small then normal counts one, the rest dropped", {pSmall, pNormal, pSmall, pNormal, pNormal}},
                 {"shots count whole", {nullptr, nullptr, nullptr}}};
    for (const auto& c : Cases)
    {
        CBrickNHitSide* pBrick = Add<CBrickNHitSide>("N Hit", 300.0f, 300.0f);
        for (std::size_t i = 0; i < c.Hitters.size(); ++i)
        {
            const EBrickHit Result = pBrick->HitByBallOrShot(c.Hitters[i], kFromAbove);
            // Checks both directions at once: Destroy must come on the last hit and must not come
            // on an earlier one.
            EXPECT_EQ(Result == EBrickHit::Destroy, i + 1 == c.Hitters.size()) << c.Name << ", hit " << i + 1;
        }
        EXPECT_TRUE(pBrick->IsDestroyed()) << c.Name;
        // The count is in whole hits, so six small-ball hits also end at 3.
        EXPECT_EQ(pBrick->m_HitCount, 3u) << c.Name;
    }
}

TEST_F(ActiveBrickTest, NHitSideArmouredEdgeNeverCountsAndBreaksOnItsTwentyFifthHit)
{
    CBrickNHitSide* pBrick = Add<CBrickNHitSide>("Armoured", 300.0f, 300.0f);
    // A side hit uses the bottom, which is a normal edge here.
    EXPECT_EQ(pBrick->HitByBallOrShot(nullptr, kFromSide), EBrickHit::Hit);
    EXPECT_EQ(pBrick->m_HitCount, 1u);
    // The armoured edge keeps its own tally: 24 hits answer None and the 25th destroys the brick,
    // while m_HitCount stays at the 1 left by the side hit.
    for (int Hit = 1; Hit <= 25; ++Hit)
        EXPECT_EQ(pBrick->HitByBallOrShot(nullptr, kFromAbove), Hit < 25 ? EBrickHit::None : EBrickHit::Destroy) << Hit;
    EXPECT_EQ(pBrick->m_HitCount, 1u);
    EXPECT_TRUE(pBrick->IsDestroyed());

    // Missiles aim at it only from 30 pixels below, its open side.
    CBrickNHitSide* pOther = Add<CBrickNHitSide>("Armoured", 300.0f, 300.0f);
    // Y grows downwards, so 330 is exactly 30 pixels below the brick and still accepted, while 329
    // is one short and refused.
    const CFPoint Above(300.0f, 200.0f), Below(300.0f, 330.0f), JustBelow(300.0f, 329.0f);
    EXPECT_FALSE(pOther->IsMissileTarget(&Above));
    EXPECT_TRUE(pOther->IsMissileTarget(&Below));
    EXPECT_FALSE(pOther->IsMissileTarget(&JustBelow));
}

// The whole slide is 32 pixels: six steps of 5 reach 330 and the seventh covers the remaining 2.
// While it lasts, plug-ins may not move the brick.
TEST_F(ActiveBrickTest, NudgeSlidesItsMovementInStepsOfFiveAndIgnoresHitsMeanwhile)
{
    CBrickNudge* pNudge = Add<CBrickNudge>("Nudge", 300.0f, 300.0f);
    EXPECT_EQ(pNudge->HitByBallOrShot(nullptr, kFromAbove), EBrickHit::Hit);
    Step(3);
    EXPECT_FALSE(pNudge->CanBeMovedByPlugIn());
    // A second hit during the slide neither lengthens nor restarts it.
    EXPECT_EQ(pNudge->HitByBallOrShot(nullptr, kFromAbove), EBrickHit::Hit);
    Step(3);
    EXPECT_FLOAT_EQ(Position(pNudge).x, 330.0f);
    Step();
    // Were the slide restarted or lengthened by the second hit, made at 315, this step would go
    // the full 5 pixels to 335.
    EXPECT_FLOAT_EQ(Position(pNudge).x, 332.0f);
    EXPECT_TRUE(pNudge->CanBeMovedByPlugIn());
    Step(5);
    EXPECT_FLOAT_EQ(Position(pNudge).x, 332.0f);
    EXPECT_FALSE(pNudge->IsDestroyed());
}

TEST_F(ActiveBrickTest, NudgePushesTheBrickInItsWayAndDiesOffThePlayArea)
{
    CBrickNudge* pNudge = Add<CBrickNudge>("Nudge", 300.0f, 300.0f);
    // Bricks are 39.5 pixels wide, so at 40 pixels between centres there is half a pixel of room
    // and the first step already meets the neighbour. The nudge brick still covers its full 32
    // pixels.
    CBrickBase* pNeighbour = Add("Normal", 340.0f, 300.0f);
    pNudge->HitByBallOrShot(nullptr, kFromAbove);
    Step(7);
    EXPECT_FLOAT_EQ(Position(pNudge).x, 332.0f);
    EXPECT_GT(Position(pNeighbour).x, 340.0f);

    // From 600 the slide heads for 632, and the brick is destroyed for leaving the play area on
    // the way.
    CBrickNudge* pEdge = Add<CBrickNudge>("Nudge", 600.0f, 200.0f);
    pEdge->HitByBallOrShot(nullptr, kFromAbove);
    Step(7);
    EXPECT_TRUE(pEdge->IsDestroyed());
}

TEST_F(ActiveBrickTest, MagnetsOfOneGroupFlyTogetherAndTheThirdIsLeftAlone)
{
    CBrickMagnetic* pFirst = Add<CBrickMagnetic>("Magnet", 100.0f, 300.0f);
    CBrickMagnetic* pSecond = Add<CBrickMagnetic>("Magnet Case", 400.0f, 300.0f);
    CBrickMagnetic* pThird = Add<CBrickMagnetic>("Magnet", 250.0f, 100.0f);
    CBrickBase* pInTheWay = Add("Normal", 250.0f, 300.0f);
    // The first magnet has no partner that is switched on, so it just goes on and waits.
    EXPECT_EQ(pFirst->HitByBallOrShot(nullptr, kFromAbove), EBrickHit::Hit);
    EXPECT_EQ(pFirst->m_MagnetState, CBrickMagnetic::kOn);
    // Group names that differ in letter case attract.
    EXPECT_EQ(pSecond->HitByBallOrShot(nullptr, kFromAbove), EBrickHit::Hit);
    EXPECT_EQ(pFirst->m_MagnetState, CBrickMagnetic::kAttracting);
    EXPECT_EQ(pSecond->m_MagnetState, CBrickMagnetic::kAttracting);
    // The pair starts towards each other at 15 percent of 14 pixels a step, which is 2.1. The
    // signs are opposite because the first is on the left.
    EXPECT_FLOAT_EQ(pFirst->m_Velocity.x, 840.0f / 60.0f * 0.15f);
    EXPECT_FLOAT_EQ(pSecond->m_Velocity.x, -840.0f / 60.0f * 0.15f);
    // Flying magnets are no partners, answer no hit and ignore delayed destruction.
    EXPECT_EQ(pThird->HitByBallOrShot(nullptr, kFromAbove), EBrickHit::Hit);
    EXPECT_EQ(pThird->m_MagnetState, CBrickMagnetic::kOn);
    EXPECT_EQ(pFirst->HitByBallOrShot(nullptr, kFromAbove), EBrickHit::None);
    // With a delay of zero an obeyed request would show after the next step, so surviving that
    // step proves it was ignored.
    pFirst->DestroyAfterDelay(0.0f);
    Step();
    EXPECT_FALSE(pFirst->IsDestroyed());

    // The limit of 60 steps keeps a pair that never meets from hanging the test. The brick halfway
    // between them is destroyed by their flight.
    for (int i = 0; i < 60 && !pFirst->IsDestroyed(); ++i)
        Step();
    EXPECT_TRUE(pInTheWay->IsDestroyed());
    EXPECT_TRUE(pFirst->IsDestroyed());
    EXPECT_TRUE(pSecond->IsDestroyed());
    EXPECT_FALSE(pThird->IsDestroyed());
    // Once the two are gone from the list, the third is the only magnet left.
    m_pPlayfield->m_pBricks->Update();
    EXPECT_FALSE(pThird->IsDestroyed());
    Step();
    EXPECT_TRUE(pThird->IsDestroyed());
}

TEST_F(ActiveBrickTest, MagnetsOfDifferentGroupsRepelUntilTheEdge)
{
    CBrickMagnetic* pNorth = Add<CBrickMagnetic>("Magnet", 250.0f, 300.0f);
    CBrickMagnetic* pSouth = Add<CBrickMagnetic>("Magnet South", 350.0f, 300.0f);
    pNorth->HitByBallOrShot(nullptr, kFromAbove);
    pSouth->HitByBallOrShot(nullptr, kFromAbove);
    EXPECT_EQ(pNorth->m_MagnetState, CBrickMagnetic::kRepelling);
    // Repelling magnets leave at the full 14 pixels a step, without the slow start of attracting
    // ones.
    EXPECT_FLOAT_EQ(pNorth->m_Velocity.x, -14.0f);
    EXPECT_FLOAT_EQ(pSouth->m_Velocity.x, 14.0f);
    // At 14 pixels a step, 30 steps would cover 420 pixels, more than the left magnet's 250 to the
    // edge.
    Step(30);
    EXPECT_TRUE(pNorth->IsDestroyed());
    EXPECT_TRUE(pSouth->IsDestroyed());
    // No break effects, but points and statistics as for every brick.
    EXPECT_EQ(GetStats()->GetCurrentGame()->m_BricksDestroyed, 2);
}
