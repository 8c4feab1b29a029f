// The two-barrel guns and the laser shot: barrels, cooldown, recoil, shots and their hits.
#include "game/GunBasicDual.h"

#include "game/BallAI.h"
#include "game/BrickBase.h"
#include "game/Playfield.h"
#include "program/Tavolin.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Drives a laser gun on a hand-built ship beside a started game. The gun fires into the
// playfield's shot list, which the tests count, step and empty themselves, so the gun's timing can
// be seen apart from the shots' flight. Barrel recoil is read back from the ship's layer offsets.
// The last test skips the gun and calls the shot's hit handlers directly, with bricks that count
// their hits.
const float kStep = 1.0f / 60.0f;

// A brick that lets balls (and so shots) pass when told to, and counts its hits.
class CGunTestBrick : public CBrickBase
{
    DECLARE_CLASS_INFO(CGunTestBrick)
    static void DeclareProperties() {}

public:
    bool LetsBallPassThrough() override { return m_bPass; }
    EBrickHit OnHitByBallOrShot(CHitterOfBricks*, const CFPoint&) override
    {
        // The count shows whether a shot really struck the brick or only asked whether it may
        // pass.
        ++m_NumHits;
        return EBrickHit::Hit;
    }
    bool m_bPass = false;
    int m_NumHits = 0;
};
IMPLEMENT_CLASS_INFO(CGunTestBrick, CBrickBase, 1.0f)

class Guns : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the lines below would run without a usable game.
        if (IsSkipped()) return;
        UseTestBrickLayer();
        m_pGame->StartNewGame(1, 0);
        // With the test brick layer the round is laid in this update, and the ball served then is
        // the one the last test takes from m_pBalls.
        GetWorld()->Update(kStep);
        // A ship of seven layers (4 to 6 carry the guns), outside the playfield's lists.
        m_pShip.reset(JNEW CLayeredSprite);
        for (int i = 0; i < 7; ++i)
            m_pShip->AddLayer(nullptr);
        m_pShip->SetPosition(CFPoint(300.0f, 500.0f));
        m_pGun.reset(JNEW CAccessoryGunLaser);
        m_pGun->m_pShotType = JNEW CShotGunLaser;
        // Starts each test from an empty list, so NumShots() counts only the shots of its own gun.
        GetWorld()->m_pShots->DeleteAllSprites();
    }
    void TearDown() override
    {
        // The fixture's members are destroyed only after TearDown, so without these resets the gun
        // and ship would outlive the game that the base class takes down.
        m_pGun.reset();
        m_pShip.reset();
        GameObjectTest::TearDown();
    }
    // One update of the ship: fire when pressed, then the gun's own update.
    void Tick(bool bPress)
    {
        if (bPress) m_pGun->Fire(m_pShip.get());
        m_pGun->Update(1.0f);
    }
    int NumShots() const { return GetShots()->GetNumSprites(); }
    CSpriteList* GetShots() const { return m_pGame->GetPlayfieldObject()->m_pShots; }
    float RightRecoil() const { return m_pShip->GetLayer(5)->m_FloatOffset.y; }

    std::unique_ptr<CLayeredSprite> m_pShip;
    std::unique_ptr<CAccessoryGunLaser> m_pGun;
};
} // namespace

TEST_F(Guns, TheFirstShotLeavesTheRightBarrelAndFliesUpUntilItLeavesThePlayArea)
{
    m_pGun->AttachToShip(m_pShip.get());
    for (int Layer = 4; Layer <= 6; ++Layer)
        EXPECT_TRUE(m_pShip->GetLayer(Layer)->m_Flags & SPRITE_LAYER_VISIBLE);
    Tick(false);
    Tick(true);
    ASSERT_EQ(NumShots(), 1);
    CSprite* pShot = GetShots()->pHead;
    // The ship stands at (300, 500): the right barrel is 33 to its right and the muzzle 8 above
    // its position. The left barrel mirrors this at 300 - 33 = 267.
    EXPECT_EQ(pShot->m_Position.x, 333.0f);
    EXPECT_EQ(pShot->m_Position.y, 492.0f);
    GetShots()->Update();
    // A speed of 500 a second gives 8.333 for each update of 1/60 s.
    EXPECT_NEAR(492.0f - pShot->m_Position.y, 500.0f / 60.0f, 1e-3f);
    // It dies in the update that finds it above y 10, and leaves the list then.
    int Updates = 1;
    while (NumShots() > 0 && Updates < 100)
    {
        // Read before the update, because the shot may be gone from the list afterwards. Only the
        // last value read, the one before the shot vanished, is checked against 10.
        const float y = GetShots()->pHead->m_Position.y;
        GetShots()->Update();
        ++Updates;
        if (NumShots() > 0) continue;
        EXPECT_LT(y, 10.0f);
    }
    // 492 - 58 x 8.333 is below 10: the 59th update ends it.
    EXPECT_EQ(Updates, 59);
}

TEST_F(Guns, BarrelsAlternateWithACooldownAndFireBothAfterTheUpgrade)
{
    const struct
    {
        float MinTime;
        bool bBoth;
        int ShotsIn30Updates;
        // At 60 updates a second 0.15 s is 9 updates, so shots fall in updates 0, 9, 18 and 27: 4
        // from single barrels, 8 from both. 0.001 s is shorter than one update, so each update
        // fires.
        int FirstGap;
    } kCases[] = {{0.15f, false, 4, 9}, {0.001f, false, 30, 1}, {0.15f, true, 8, 9}};
    for (const auto& Case : kCases)
    {
        GetShots()->DeleteAllSprites();
        m_pGun->m_MinTimeBetweenShots = Case.MinTime;
        m_pGun->AttachToShip(m_pShip.get());
        // One gun serves all the cases. The case that fires both barrels comes last, so its
        // setting cannot reach the others.
        if (Case.bBoth) m_pGun->SetFireBoth();
        // Held from the attachment's own update: nothing then.
        Tick(true);
        EXPECT_EQ(NumShots(), 0);
        int Fired[31] = {};
        for (int i = 0; i < 30; ++i)
        {
            // The shot list is not updated in this loop, so earlier shots neither fly off nor die
            // and the difference is what this update fired.
            const int Before = NumShots();
            Tick(true);
            Fired[i] = NumShots() - Before;
        }
        EXPECT_EQ(NumShots(), Case.ShotsIn30Updates) << Case.MinTime << " " << Case.bBoth;
        // Fired[0] holds the first shot, so the index of the next non-zero entry is the gap in
        // updates between the two.
        int Second = 1;
        while (Second < 30 && Fired[Second] == 0)
            ++Second;
        EXPECT_EQ(Second, Case.FirstGap);
        // Right, then left (or both at once).
        CSprite* p = GetShots()->pHead;
        ASSERT_NE(p, nullptr);
        if (Case.bBoth)
        {
            EXPECT_EQ(p->m_Position.x, 267.0f);
            EXPECT_EQ(p->pNext->m_Position.x, 333.0f);
        }
        else
        {
            EXPECT_EQ(p->m_Position.x, 333.0f);
            EXPECT_EQ(p->pNext->m_Position.x, 267.0f);
        }
    }
}

TEST_F(Guns, ARecoiledBarrelReturnsAtTheRecoverSpeedAndOneKickedUpStays)
{
    m_pGun->AttachToShip(m_pShip.get());
    Tick(false);
    // Fire is called without the gun's update, so the full kick of 3.5 is seen before any
    // recovery. The whole-number offset of the layer drops the fraction and gives 3.
    m_pGun->Fire(m_pShip.get());
    EXPECT_EQ(RightRecoil(), 3.5f);
    EXPECT_EQ(m_pShip->GetLayer(5)->m_Offset.y, 3);
    int Updates = 0;
    while (RightRecoil() > 0.0f && Updates < 100)
    {
        Tick(false);
        ++Updates;
    }
    // 3.5 in 21 updates is 1/6 an update, or 10 a second.
    EXPECT_EQ(Updates, 21);
    EXPECT_EQ(m_pShip->GetLayer(5)->m_Offset.y, 0);

    // A negative distance kicks the barrel up instead of down. The right barrel fired last, so
    // this shot comes from the left one, layer 4, and the 21 updates above have outlasted the
    // cooldown.
    m_pGun->m_RecoilDistance = -2.0f;
    Tick(true);
    for (int i = 0; i < 30; ++i)
        Tick(false);
    EXPECT_EQ(m_pShip->GetLayer(4)->m_FloatOffset.y, -2.0f);
}

TEST_F(Guns, ALaserShotHitsTheFirstSolidBrickPassesOthersAndPushesBallsOnlyWhenTold)
{
    CPlayfield* pWorld = GetWorld();
    CGunTestBrick Passing, Solid;
    Passing.m_bPass = true;
    CLayeredSprite Shot;
    auto* pLaser = static_cast<CShotGunLaser*>(m_pGun->m_pShotType->Clone(__FILE__, __LINE__));
    pLaser->Launch(&Shot);
    // Shot lives on the stack, so it must be out of the playfield's list before this function
    // returns, or the list would keep a dangling pointer.
    pWorld->m_pShots->RemoveSprite(&Shot);
    pLaser->OnHitBrick(&Passing);
    EXPECT_EQ(Passing.m_NumHits, 0);
    EXPECT_FALSE(Shot.m_Flags & SPRITE_FLAG_DEAD);

    CBallAI* pBall = CBallAI::GetBallAI(pWorld->m_pBalls->pHead);
    ASSERT_NE(pBall, nullptr);
    // A purely sideways velocity makes a push easy to detect: x stays exactly 4 unless the shot
    // acts on the ball.
    pBall->GetSprite()->m_Velocity = CFPoint(4.0f, 0.0f);
    pLaser->OnHitBall(pBall);
    EXPECT_EQ(pBall->GetSprite()->m_Velocity.x, 4.0f);
    EXPECT_FALSE(Shot.m_Flags & SPRITE_FLAG_DEAD);
    pLaser->m_bShotsHitBall = 1;
    pLaser->OnHitBall(pBall);
    EXPECT_NE(pBall->GetSprite()->m_Velocity.x, 4.0f);
    EXPECT_TRUE(Shot.m_Flags & SPRITE_FLAG_DEAD);

    // The ball hit has already marked the shot dead. Clearing the flag lets the check below show
    // that the solid brick kills it too.
    Shot.m_Flags &= ~SPRITE_FLAG_DEAD;
    pLaser->OnHitBrick(&Solid);
    EXPECT_EQ(Solid.m_NumHits, 1);
    EXPECT_TRUE(Shot.m_Flags & SPRITE_FLAG_DEAD);
}
