// Bomb balls: the power-up arms every ball and the ship, fire sets every charged bomb off, the ship recharges them.
#include "game/PowerUpBombBall.h"

#include "game/BallAI.h"
#include "game/BrickBase.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "program/Tavolin.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "support/GameTestSupport.h"
#include "support/ShipTestContent.h"

#include <gtest/gtest.h>

namespace
{
const float kStep = 1.0f / 60.0f;

class BombBalls : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (IsSkipped()) return;
        UseTestBrickLayer();
        Add<CPowerUpBase>("!None");
        m_pType = Add<CPowerUpBombBall>("Bomb Ball");
        m_pType->m_pBallPlugIn = JNEW CBallPlugInBombBall;
        m_pType->m_pBallPlugIn->m_RadiusOfExplosionX = 30.0f;
        m_pType->m_pBallPlugIn->m_RadiusOfExplosionY = 30.0f;
        m_pType->m_pBallPlugIn->m_ExplosionDelay = 0.0f;
        m_pGame->StartNewGame(1, 0);
        GetWorld()->Update(kStep);
        Player()->ReleaseBall(Ship());
        CBallAI* pSecond = GetWorld()->CreateBall();
        ASSERT_NE(pSecond, nullptr);
    }
    template <class T> T* Add(const char* Name)
    {
        T* pType = JNEW T;
        pType->m_Name = CEnglishAndLocalizedString(CJString(Name), CJString(Name));
        GetPowerUpTypeArray()->AddItem(pType, Name);
        return pType;
    }
    CSprite* Ship() { return GetWorld()->m_pShip->pHead; }
    CPlayerAI* Player() { return CPlayerAI::GetPlayerAI(Ship()); }
    void Collect()
    {
        CPowerUpActivateInfo Info;
        Info.m_pShipSprite = Ship();
        Info.m_bQuiet = 1;
        m_pType->Activate(Info);
    }
    static CBallPlugInBombBall* Bomb(CSprite* pBall)
    {
        CBallAI* pAI = CBallAI::GetBallAI(pBall);
        return pAI ? static_cast<CBallPlugInBombBall*>(pAI->FindPlugIn(CBallPlugInBombBall::SGetClassInfo())) : nullptr;
    }
    // A live brick of the round, with a ball placed on it.
    CBrickBase* BrickUnder(CSprite* pBall, CSprite* pSkip = nullptr)
    {
        for (CSprite* p = GetWorld()->m_pBricks->pHead; p; p = p->pNext)
        {
            CBrickBase* pBrick = CBrickBase::GetBrick(p);
            if (!pBrick || pBrick->IsDestroyed() || p == pSkip) continue;
            pBall->SetPosition(p->m_Position);
            return pBrick;
        }
        return nullptr;
    }

    CPowerUpBombBall* m_pType = nullptr;
};
} // namespace

TEST_F(BombBalls, FireSetsEveryChargedBombOffOnceUntilTheShipRechargesIt)
{
    Collect();
    CSprite* pFirst = GetWorld()->m_pBalls->pHead;
    CSprite* pSecond = pFirst->pNext;
    ASSERT_NE(Bomb(pFirst), nullptr);
    ASSERT_NE(Bomb(pSecond), nullptr);
    EXPECT_TRUE(Bomb(pFirst)->m_bCharged && Bomb(pSecond)->m_bCharged);
    CBrickBase* pA = BrickUnder(pFirst);
    ASSERT_NE(pA, nullptr);
    CBrickBase* pB = BrickUnder(pSecond, pA->GetSprite());
    ASSERT_NE(pB, nullptr);

    EXPECT_TRUE(Player()->DetonateBombBalls());
    EXPECT_TRUE(pA->IsDestroyed());
    EXPECT_TRUE(pB->IsDestroyed());
    EXPECT_FALSE(Bomb(pFirst)->m_bCharged || Bomb(pSecond)->m_bCharged);
    // Spent: the next press finds nothing to set off (the ship's gun would fire instead).
    EXPECT_FALSE(Player()->DetonateBombBalls());

    // Touching the ship charges the bomb, caught or not.
    Player()->TryCatchBall(Ship(), pFirst);
    EXPECT_TRUE(Bomb(pFirst)->m_bCharged);
    EXPECT_FALSE(Bomb(pSecond)->m_bCharged);
    // A second power-up leaves one bomb on each ball, charged.
    Collect();
    EXPECT_TRUE(Bomb(pSecond)->m_bCharged);
    EXPECT_EQ(CBallAI::GetBallAI(pSecond)->GetNumPlugIns(), 1u);
}

TEST_F(BombBalls, NothingIsArmedOnceTheRoundIsCompleteAndABadChargerIndexChargesNothing)
{
    GetWorld()->m_bRoundComplete = 1;
    Collect();
    EXPECT_EQ(Bomb(GetWorld()->m_pBalls->pHead), nullptr);
    EXPECT_EQ(Player()->m_BombCharger, -1);
    GetWorld()->m_bRoundComplete = 0;
    Collect();
    CSprite* pBall = GetWorld()->m_pBalls->pHead;
    Bomb(pBall)->m_bCharged = 0;
    // The charger names a type that is not a bomb-ball power-up: the contact charges nothing.
    Player()->m_BombCharger = 0;
    Player()->TryCatchBall(Ship(), pBall);
    EXPECT_FALSE(Bomb(pBall)->m_bCharged);
}

TEST_F(BombBalls, ABlastWithNoRadiusDestroysNothing)
{
    m_pType->m_pBallPlugIn->m_RadiusOfExplosionX = 0.0f;
    Collect();
    CSprite* pBall = GetWorld()->m_pBalls->pHead;
    CBrickBase* pBrick = BrickUnder(pBall);
    ASSERT_NE(pBrick, nullptr);
    EXPECT_TRUE(Player()->DetonateBombBalls());
    EXPECT_FALSE(pBrick->IsDestroyed());
}
