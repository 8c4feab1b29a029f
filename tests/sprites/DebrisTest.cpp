// Tests of random debris (placement, confinement to a brick, wrapping) and of interval animations.
#include "sprites/Debris.h"

#include "SpriteTestHelpers.h"
#include "math/Polygon2D.h"
#include "math/Random.h"
#include "sprites/LayeredSprite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class DebrisTest : public SpriteTest
{
protected:
    void TearDown() override
    {
        // The finder hook is global, so it is cleared here; otherwise a later test would place its
        // debris inside the triangle.
        delete m_pSprite;
        SetBackgroundBrickFinderHook(nullptr);
        SpriteTest::TearDown();
    }
    // Replaces the current sprite by a new one carrying pAI. AddAI runs the attach step, which
    // picks position and velocity, so fields, hook and random seed must be set before this call.
    template <class T> T* Attach(T* pAI)
    {
        delete m_pSprite;
        m_pSprite = JNEW CLayeredSprite;
        m_pSprite->AddAI(pAI);
        return pAI;
    }
    CLayeredSprite* m_pSprite = nullptr;
};

// A triangle covering the lower left half of (-10, -10)-(10, 10), around (300, 200).
bool FindTriangle(CObject*, CPolygon2D** ppPolygon, CPoint* pCenter)
{
    // Both are static because the caller receives a pointer to the polygon that must outlive this
    // function. The points are offsets from the centre, not screen positions.
    static const CFPoint Points[] = {CFPoint(-10, -10), CFPoint(10, 10), CFPoint(-10, 10)};
    static CPolygon2D Triangle(3, Points);
    *ppPolygon = &Triangle;
    *pCenter = CPoint(300, 200);
    return true;
}
} // namespace

TEST_F(DebrisTest, DebrisStartsAnywhereOrInsideItsBrickAndWrapsAtTheEdges)
{
    // The confined pass comes last, so the wrap checks after the loop run on that sprite.
    for (bool bConfined : {false, true})
    {
        SetBackgroundBrickFinderHook(bConfined ? &FindTriangle : nullptr);
        auto* pAI = JNEW CRandomDebrisAI;
        // Equal limits remove chance from the motion: 60 pixels a second is 1 pixel an update, and
        // a quarter turn points down, giving a velocity of (0, 1).
        pAI->m_MinSpeed = 60;
        pAI->m_MaxSpeed = 60;
        pAI->m_MinAngle = 1.5707964f;
        pAI->m_MaxAngle = 1.5707964f;
        g_Random2.Seed(5);
        Attach(pAI);
        EXPECT_NEAR(m_pSprite->m_Velocity.x, 0.0f, 1e-6f);
        EXPECT_NEAR(m_pSprite->m_Velocity.y, 1.0f, 1e-6f);
        const CFPoint p = m_pSprite->m_Position;
        if (bConfined)
        {
            EXPECT_GE(p.x, 290.0f);
            EXPECT_LE(p.y, 210.0f);
            EXPECT_GE(p.y - 200.0f, p.x - 300.0f); // on the lower left side of the diagonal
        }
        else
        {
            CRandom R;
            R.Seed(5);
            // The results of these two draws, for speed and angle, are dropped. They stay because
            // they bring R to the same point in the sequence before x and y are drawn.
            R.GetRandomFloat(1, 1);
            R.GetRandomFloat(1.5707964f, 1.5707964f);
            EXPECT_EQ(p.x, static_cast<float>(R.GetRandomInRange(0, 626)));
            EXPECT_EQ(p.y, static_cast<float>(R.GetRandomInRange(0, 480)));
        }
    }
    // Right then down in one update: the x wrap comes first, then the y wrap sees the new position.
    m_pSprite->SetPosition(CFPoint(727, 581));
    m_pSprite->m_pAI->Update(m_pSprite, 0);
    EXPECT_EQ(m_pSprite->m_Position.x, -100.0f);
    EXPECT_LE(m_pSprite->m_Position.y, 480.0f);
    // One pixel beyond the top margin of -100 brings the sprite back at the bottom, at 580, and
    // the whole-pixel draw position must follow the jump.
    m_pSprite->SetPosition(CFPoint(10, -101));
    m_pSprite->m_pAI->Update(m_pSprite, 0);
    EXPECT_EQ(m_pSprite->m_Position.y, 580.0f);
    EXPECT_EQ(m_pSprite->m_DrawY, 580);
}

TEST_F(DebrisTest, IntervalAnimationWaitsThenPlaysOnceAndWaitsAgain)
{
    const int Sequence = SequenceIndex(MakeSequence("Blink", 3, 1, 1, 16));
    auto* pAI = JNEW CAnimateAtInterval;
    pAI->m_Sequence = Sequence;
    pAI->m_Position = CPoint(40, 50);
    pAI->m_TimeBetweenAnimations = 0.05f;
    pAI->m_TimeUntilNextAnimation = 99; // overwritten when attached
    Attach(pAI);
    EXPECT_EQ(m_pSprite->m_DrawX, 40);
    EXPECT_EQ(m_pSprite->m_Position.y, 50.0f);
    EXPECT_EQ(pAI->m_TimeUntilNextAnimation, 0.0f);
    CSpriteLayer* pLayer = m_pSprite->GetLayer(0);

    pAI->Update(m_pSprite, 0); // 0 or more: only counts down
    // The countdown starts at 0 and this update takes it below 0 without moving the animation, so
    // playing begins with the next one.
    EXPECT_LT(pAI->m_TimeUntilNextAnimation, 0.0f);
    EXPECT_EQ(pLayer->m_Fraction, 0.0f);
    int Played = 0;
    // Playing lasts while the countdown is negative, and the end of the animation resets it to
    // 0.05. The limit of 1000 turns an animation that never ends into a failure instead of a hang.
    while (pAI->m_TimeUntilNextAnimation < 0.0f && Played < 1000)
    {
        pAI->Update(m_pSprite, 0);
        ++Played;
    }
    EXPECT_GT(Played, 1);
    EXPECT_LT(Played, 1000);
    EXPECT_EQ(pLayer->m_Fraction, 0.0f);
    EXPECT_FLOAT_EQ(pAI->m_TimeUntilNextAnimation, 0.05f);
    // Waits three updates (0.05, 0.033, 0.017 are not below 0) before playing again.
    for (int i = 0; i < 3; ++i)
        pAI->Update(m_pSprite, 0);
    EXPECT_EQ(pLayer->m_Fraction, 0.0f);
}
