// The ball-splitter gun's shot and the homing stinger missiles against hand-placed balls and bricks.
#include "ActiveBrickFixture.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "game/GunBallSplitter.h"
#include "game/Missiles.h"
#include "math/FastMath.h"

#include <algorithm>
#include <cmath>

namespace
{
// Checks two kinds of shot without running the game's own collision pass. The helpers put balls
// and shots at exact points; a test then calls a contact handler itself, or moves the shot list
// with StepShots, and reads the result from the playfield's lists, the brick claims and the sprite
// flags. Step comes from the base fixture and is used where bricks have to be updated. Dead shots
// stay in their list until a test deletes them, which is why their flags and positions can still
// be read after they die.
class SplitterAndStingerTest : public ActiveBrickTest
{
protected:
    CBallAI* Ball(float x, float y, const CFPoint& Velocity)
    {
        CBallAI* pBall = m_pPlayfield->CreateBall();
        pBall->GetSprite()->SetPosition(CFPoint(x, y));
        pBall->GetSprite()->m_Velocity = Velocity;
        return pBall;
    }
    // The gun ends with this call, so whatever the shot needs from it has to be taken during
    // Start.
    CShotGunBallSplitter* SplitterShot(float x, float y)
    {
        CAccessoryGunBallSplitter Gun;
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pSprite->SetPosition(CFPoint(x, y));
        auto* pShot = JNEW CShotGunBallSplitter;
        pShot->Start(pSprite, &Gun);
        return pShot;
    }
    CShotStingerMissile* Missile(float x, float y)
    {
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pSprite->SetPosition(CFPoint(x, y));
        auto* pMissile = JNEW CShotStingerMissile;
        pMissile->Launch(pSprite);
        return pMissile;
    }
    // One update of every live shot, in list order.
    void StepShots()
    {
        // The link to the next sprite is read after the update, so an update may mark its shot
        // dead but must not delete it.
        for (CSprite* pSprite = m_pPlayfield->m_pShots->pHead; pSprite; pSprite = pSprite->pNext)
            if (!(pSprite->m_Flags & SPRITE_FLAG_DEAD)) pSprite->Update();
    }
    static bool IsDead(CShotAI* pShot) { return (pShot->GetSprite()->m_Flags & SPRITE_FLAG_DEAD) != 0; }
};
} // namespace

TEST_F(SplitterAndStingerTest, ASplitterShotSplitsANormalBallIntoThreeSmallOnesAndPushesASmallOne)
{
    CBallAI* pBall = Ball(300.0f, 300.0f, CFPoint(0.0f, -5.0f));
    CShotGunBallSplitter* pShot = SplitterShot(300.0f, 310.0f);
    pShot->OnHitBall(pBall);
    EXPECT_TRUE(IsDead(pShot));
    std::vector<float> Angles;
    // The struck ball stays in play as one of the three, so the loop checks it along with the two
    // new ones.
    for (CSprite* pSprite = m_pPlayfield->m_pBalls->pHead; pSprite; pSprite = pSprite->pNext)
    {
        auto* pEach = static_cast<CBallAI*>(pSprite->m_pAI);
        EXPECT_TRUE(pEach->IsSmall());
        // At 60 updates a second 0.33 s is 19.8 updates, which becomes 20.
        EXPECT_EQ(pEach->GetTrailUpdates(), 20); // 0.33 s
        EXPECT_NEAR(pSprite->m_Velocity.GetLength(), 5.0f, 0.001f);
        Angles.push_back(pSprite->m_Velocity.GetAngle());
    }
    ASSERT_EQ(Angles.size(), 3u);
    // List order says nothing about direction. Once sorted, three evenly spread headings such as
    // -90, 30 and 150 degrees show two gaps of 120, and the third gap follows from the full turn.
    std::sort(Angles.begin(), Angles.end());
    EXPECT_NEAR(Angles[1] - Angles[0], TWO_PI / 3.0f, 0.01f);
    EXPECT_NEAR(Angles[2] - Angles[1], TWO_PI / 3.0f, 0.01f);

    // A small ball is pushed (a split count of 1): no new ball, the same speed, turned.
    CShotGunBallSplitter* pSecond = SplitterShot(300.0f, 310.0f);
    const CFPoint Before = pBall->GetSprite()->m_Velocity;
    pSecond->OnHitBall(pBall);
    EXPECT_TRUE(IsDead(pSecond));
    EXPECT_EQ(m_pPlayfield->m_pBalls->GetNumSprites(), 3);
    EXPECT_NEAR(pBall->GetSprite()->m_Velocity.GetLength(), Before.GetLength(), 0.001f);
}

TEST_F(SplitterAndStingerTest, ASplitterShotOnlyJoltsTheBrickItMeets)
{
    CBrickBase* pBrick = Add("Normal", 300.0f, 300.0f);
    CShotGunBallSplitter* pShot = SplitterShot(300.0f, 320.0f);
    pShot->OnHitBrick(pBrick);
    EXPECT_TRUE(IsDead(pShot));
    EXPECT_FALSE(pBrick->IsDestroyed());
    // The jolt moves the brick at most 2 pixels on each axis in the next update, and it moves at all.
    const CFPoint Start = Position(pBrick);
    // The start position is taken after the hit, so only the movement of this update is measured.
    Step();
    const CFPoint Moved = Position(pBrick) - Start;
    EXPECT_LE(std::fabs(Moved.x), 2.0f);
    EXPECT_LE(std::fabs(Moved.y), 2.0f);
    // The sum lets a jolt along a single axis pass.
    EXPECT_GT(std::fabs(Moved.x) + std::fabs(Moved.y), 0.0f);
}

TEST_F(SplitterAndStingerTest, TwoMissilesAimAtTwoDifferentBricksAndGiveTheirClaimsBack)
{
    // Both bricks are 20 pixels to the side of x 300 and equally high, so distance alone cannot
    // send the missiles to different ones.
    CBrickBase* pLeft = Add("Normal", 280.0f, 200.0f);
    CBrickBase* pRight = Add("Normal", 320.0f, 200.0f);
    CShotStingerMissile* pFirst = Missile(300.0f, 500.0f);
    CShotStingerMissile* pSecond = Missile(300.0f, 500.0f);
    StepShots();
    ASSERT_NE(pFirst->m_pTarget, nullptr);
    ASSERT_NE(pSecond->m_pTarget, nullptr);
    EXPECT_NE(pFirst->m_pTarget, pSecond->m_pTarget);
    EXPECT_EQ(CShotStingerMissile::GetTargetedByCount(pLeft), 1);
    EXPECT_EQ(CShotStingerMissile::GetTargetedByCount(pRight), 1);
    // A dying missile gives its claim back.
    CBrickBase* pFirstTarget = CBrickBase::GetBrick(pFirst->m_pTarget);
    // This deletes both missiles, so the first one's brick had to be fetched through its target
    // beforehand.
    m_pPlayfield->m_pShots->DeleteAllSprites();
    EXPECT_EQ(CShotStingerMissile::GetTargetedByCount(pFirstTarget), 0);
}

TEST_F(SplitterAndStingerTest, AMissileSkipsABrickHiddenBehindAnotherAndForgetsATargetThatGoes)
{
    // The far brick straight up the missile's path is hidden; the near one off to the side is not.
    CBrickBase* pNear = Add("Normal", 300.0f, 300.0f);
    // Missile and bricks share x 300: the brick at y 300 stands on the line from 500 to 100 and
    // blocks it.
    CBrickBase* pHidden = Add("Normal", 300.0f, 100.0f);
    Step(); // bricks in play have been updated once at least
    CShotStingerMissile* pMissile = Missile(300.0f, 500.0f);
    EXPECT_EQ(pMissile->FindTarget(), pNear->GetSprite());
    EXPECT_TRUE(CShotStingerMissile::IsPathBlocked(pMissile->GetSprite(), pHidden->GetSprite()));
    EXPECT_FALSE(CShotStingerMissile::IsPathBlocked(pMissile->GetSprite(), pNear->GetSprite()));
    pMissile->SetTarget(pNear->GetSprite());
    // The brick going nulls the missile's target.
    m_pPlayfield->m_pBricks->RemoveSprite(pNear->GetSprite());
    // The sprite is unlinked before it is deleted, so the brick list is not left pointing at freed
    // memory.
    delete pNear->GetSprite();
    EXPECT_EQ(pMissile->m_pTarget, nullptr);
}

TEST_F(SplitterAndStingerTest, WithoutBricksAMissileDiesAboveTheTopOrAfterThreeHundredUpdates)
{
    const struct
    {
        float y;
        // Zero means no exact count: the missile must then die in under 20 updates, above the top
        // edge.
        int DiesAt;
    } Cases[] = {
        {2.0f, 0},     // climbs above y 0 within a few updates
        {5000.0f, 300} // far below: its life ends first
    };
    for (const auto& c : Cases)
    {
        CShotStingerMissile* pMissile = Missile(300.0f, c.y);
        int Updates = 0;
        // The cap lies above the 300 updates of a full life, so a missile that fails to die ends
        // in a failed check instead of an endless loop.
        while (!IsDead(pMissile) && Updates < 400)
        {
            StepShots();
            ++Updates;
        }
        if (c.DiesAt)
            EXPECT_EQ(Updates, c.DiesAt) << c.y;
        else
        {
            EXPECT_LT(Updates, 20) << c.y;
            EXPECT_LT(pMissile->GetSprite()->m_Position.y, 0.0f);
        }
        m_pPlayfield->m_pShots->DeleteAllSprites();
    }
}

TEST_F(SplitterAndStingerTest, AMissileFlyingStraightUpShowsFrameTwentyFourOfThirtyTwo)
{
    CSequence* pSequence = JNEW CSequence;
    for (int i = 0; i < 32; ++i)
    {
        CFrame* pFrame = JNEW CFrame;
        pFrame->Create(4, 4, 16);
        pSequence->AddFrame(pFrame, false, true);
    }
    CLayeredSprite* pSprite = JNEW CLayeredSprite;
    pSprite->SetPosition(CFPoint(300.0f, 500.0f));
    pSprite->AddLayer(pSequence);
    auto* pMissile = JNEW CShotStingerMissile;
    pMissile->Launch(pSprite);
    StepShots();
    // With y growing downwards, straight up is 270 degrees. Each of the 32 frames covers 11.25
    // degrees, and 270 / 11.25 = 24.
    EXPECT_EQ(pSprite->GetLayer(0)->m_FrameIndex, 24u);
    m_pPlayfield->m_pShots->DeleteAllSprites();
    // The test owns the sequence and deletes it last, after the sprite whose layer uses it.
    delete pSequence;
}
