// Star fish handed from bricks to balls and delivered to goals, on hand-placed bricks and balls.
#include "ActiveBrickFixture.h"
#include "bricks/BrickStarfish.h"
#include "game/BallAI.h"
#include "game/PlayerAI.h"
#include "foundation/Message.h"

namespace
{
const CFPoint kFromAbove(0.0f, -1.0f);

class StarfishTest : public ActiveBrickTest
{
protected:
    void SetUp() override
    {
        ActiveBrickTest::SetUp();
        AddSheet("Goal", "CBrickStyleSheetStarfishGoal\r\n{\r\n}\r\n");
    }
    CBallAI* BallAt(float x, float y)
    {
        CBallAI* pBall = m_pPlayfield->CreateBall();
        pBall->GetSprite()->SetPosition(CFPoint(x, y));
        return pBall;
    }
    // A normal brick carrying a star-fish plug-in of the given type.
    CBrickBase* StarfishBrick(float x, float y, int Type = CBrickPlugInStarFish::TYPE_ACTUAL_STARFISH)
    {
        CBrickBase* pBrick = Add("Normal", x, y);
        CBrickPlugInStarFish* pPlugIn = JNEW CBrickPlugInStarFish;
        pPlugIn->m_Type = Type;
        pBrick->AddPlugIn(pPlugIn);
        // A round's bricks hand their plug-ins the brick when attached; this one got its plug-in afterwards.
        pBrick->m_PlugIns.SetBrick(pBrick);
        return pBrick;
    }
    static bool Carries(CBallAI* pBall) { return pBall->FindPlugIn(CBallPlugInStarFish::SGetClassInfo()) != nullptr; }
};
} // namespace

TEST_F(StarfishTest, StarfishGoesToTheNearestFreeBallTiesToTheEarlier)
{
    CBallAI* pFar = BallAt(500.0f, 300.0f);
    CBallAI* pLeft = BallAt(100.0f, 300.0f);
    CBallAI* pRight = BallAt(300.0f, 300.0f);
    // pLeft and pRight are equally near: the earlier in the ball list wins.
    StarfishBrick(200.0f, 300.0f)->Destroy(nullptr, 0);
    EXPECT_TRUE(Carries(pLeft));
    EXPECT_FALSE(Carries(pRight) || Carries(pFar));
    // The next one skips the ball that already carries one.
    StarfishBrick(100.0f, 300.0f)->Destroy(nullptr, 0);
    EXPECT_TRUE(Carries(pRight));
    EXPECT_FALSE(Carries(pFar));
    // An effect-only plug-in hands nothing out.
    StarfishBrick(500.0f, 300.0f, CBrickPlugInStarFish::TYPE_JUST_AN_EFFECT)->Destroy(nullptr, 0);
    EXPECT_FALSE(Carries(pFar));
}

TEST_F(StarfishTest, StarfishMovesOnWhenItsBallLeavesPlayAndIsHandedOutOnceEvenWhenRefused)
{
    CBallAI* pFirst = BallAt(100.0f, 300.0f);
    CBallAI* pSecond = BallAt(400.0f, 300.0f);
    // A goal carrying the plug-in refuses its destruction, but the star fish still goes out, once.
    CBrickBase* pGoal = Add("Goal", 100.0f, 280.0f);
    CBrickPlugInStarFish* pPlugIn = JNEW CBrickPlugInStarFish;
    pGoal->AddPlugIn(pPlugIn);
    pGoal->m_PlugIns.SetBrick(pGoal);
    EXPECT_EQ(pGoal->Destroy(nullptr, 0), 0);
    EXPECT_EQ(pGoal->Destroy(nullptr, 0), 0);
    EXPECT_TRUE(pPlugIn->m_bDone);
    EXPECT_TRUE(Carries(pFirst));
    EXPECT_FALSE(Carries(pSecond));

    pFirst->GetSprite()->m_Flags |= SPRITE_FLAG_DEAD;
    CMessage OutOfPlay("BallOutOfPlay");
    pFirst->SendMessage(&OutOfPlay);
    EXPECT_TRUE(Carries(pSecond));
    // Without a ball or a ship it is dropped, without harm.
    pSecond->GetSprite()->m_Flags |= SPRITE_FLAG_DEAD;
    pSecond->SendMessage(&OutOfPlay);
}

TEST_F(StarfishTest, GoalIsCompletedOnlyByABallCarryingAStarfish)
{
    CBrickStarfishGoal* pGoal = Add<CBrickStarfishGoal>("Goal", 300.0f, 300.0f);
    CBallAI* pBall = BallAt(300.0f, 320.0f);
    for (int Hit = 1; Hit <= 26; ++Hit)
        ASSERT_EQ(pGoal->HitByBallOrShot(Hit % 2 ? pBall : nullptr, kFromAbove), Hit < 25 ? 0 : 2) << Hit;
    CBrickBase::DestroyBricksInRadius(pBall->GetSprite(), 100.0f, 100.0f, 0.0f);
    EXPECT_FALSE(pGoal->IsDestroyed());
    EXPECT_NE(m_pPlayfield->FindRemainingBrick(), nullptr);

    ASSERT_TRUE(GiveStarfishToNearestBall(nullptr));
    EXPECT_EQ(pGoal->HitByBallOrShot(pBall, kFromAbove), 2);
    EXPECT_TRUE(pGoal->IsDestroyed());
    EXPECT_FALSE(Carries(pBall));
    EXPECT_EQ(m_pPlayfield->FindRemainingBrick(), nullptr);
}

TEST_F(StarfishTest, WithoutABallTheStarfishWaitsAtTheShip)
{
    CLayeredSprite* pShip = JNEW CLayeredSprite;
    CPlayerAI* pPlayer = JNEW CPlayerAI;
    pShip->AddAI(pPlayer);
    m_pPlayfield->m_pShip->AddSprite(pShip);
    StarfishBrick(200.0f, 300.0f)->Destroy(nullptr, 0);
    StarfishBrick(300.0f, 300.0f)->Destroy(nullptr, 0);
    EXPECT_EQ(pPlayer->GetPendingStarFish(), 2);
}
