// Speed changers, switches and power-up bricks placed by hand: what a ball, a shot or a trigger gets from them.
#include "ActiveBrickFixture.h"
#include "bricks/BrickPowerup.h"
#include "bricks/BrickSpeedChange.h"
#include "bricks/BrickSwitch.h"
#include "game/BallAI.h"
#include "game/PowerUpBase.h"
#include "sprites/SpriteList.h"
#include "scripting/Action.h"
#include "scripting/TriggerPlugIns.h"

#include <cmath>
#include <string>

namespace
{
// Hits speed changers, switches and power-up bricks directly and checks what the ball, the brick
// or the playfield holds afterwards. Several tests stop one update short of a limit, check, and
// then step once more, so the exact length of a rest or countdown is fixed. Others feed in numbers
// and names that a data file might hold but the game cannot use as they are. A null ball stands
// for a shot. The power-up types are a global list, so the test that fills it also empties it.
const CFPoint kFromAbove(0.0f, -1.0f);

class BallChangeTest : public ActiveBrickTest
{
protected:
    void SetUp() override
    {
        ActiveBrickTest::SetUp();
        // The three sheets are shared by the tests of this fixture. The multiplier of 2 is what
        // the first test expects as speed factor; the other two sheets run on defaults.
        AddSheet("Speed", "CBrickStyleSheetSpeedChange\r\n{\r\nMultiplier=2\r\n}\r\n");
        AddSheet("Switch", "CBrickStyleSheetSwitch\r\n{\r\n}\r\n");
        AddSheet("Power", "CBrickStyleSheetPowerup\r\n{\r\n}\r\n");
    }
};
} // namespace

TEST_F(BallChangeTest, SpeedChangerBoostsForWholeSecondsThenRestsAndIgnoresShots)
{
    const struct
    {
        float Seconds;
        int Updates;
    } Cases[] = {{2.5f, 120}, {0.5f, 1}, {1.9f, 60}, {0.0f, 1}, {-1.0f, 3600}, {1e9f, 3600}, {NAN, 3600}};
    for (const auto& c : Cases)
    {
        // A new brick for each case, because a brick that has just boosted a ball rests and would
        // ignore the next one.
        CBrickSpeedChange* pBrick = Add<CBrickSpeedChange>("Speed", 300.0f, 300.0f);
        pBrick->m_SpeedBoostTime = c.Seconds;
        CBallAI* pBall = m_pPlayfield->CreateBall();
        EXPECT_EQ(pBrick->HitByBallOrShot(pBall, kFromAbove), 0);
        EXPECT_EQ(pBall->GetSpeedChangeUpdates(), c.Updates) << c.Seconds;
        EXPECT_FLOAT_EQ(pBall->GetSpeedFactor(), 2.0f);
        EXPECT_EQ(pBall->GetTrailUpdates(), 0) << "no generator: no trail";
    }

    CBrickSpeedChange* pBrick = Add<CBrickSpeedChange>("Speed", 100.0f, 100.0f);
    EXPECT_EQ(pBrick->HitByBallOrShot(nullptr, kFromAbove), 0);
    CBallAI* pFirst = m_pPlayfield->CreateBall();
    CBallAI* pSecond = m_pPlayfield->CreateBall();
    pBrick->HitByBallOrShot(pFirst, kFromAbove);
    EXPECT_EQ(pFirst->GetNumSpeedChanges(), 1) << "a shot did not use up the brick";
    // The rest lasts 21 updates: after 20 the second ball still gets nothing, after one more it
    // does. Two balls are used so that each count shows one brick's effect on a ball not boosted
    // before.
    Step(20);
    pBrick->HitByBallOrShot(pSecond, kFromAbove);
    EXPECT_EQ(pSecond->GetNumSpeedChanges(), 0);
    Step();
    pBrick->HitByBallOrShot(pSecond, kFromAbove);
    EXPECT_EQ(pSecond->GetNumSpeedChanges(), 1);
    EXPECT_EQ(pBrick->Destroy(nullptr, 0), 0);
}

// A style sheet may hold any number: the ball's speed factor keeps to 0.1 to 10, and not a number changes nothing.
TEST_F(BallChangeTest, SpeedChangerFactorFromDataKeepsToItsRange)
{
    // Numbers below the range end at 0.1 and those above it at 10, infinity included. Not a number
    // cannot be clamped by comparison, so it leaves the factor at 1.
    const struct
    {
        const char* Text;
        float Factor;
    } Cases[] = {{"nan", 1.0f}, {"1e30", 10.0f}, {"inf", 10.0f}, {"-5", 0.1f}, {"0", 0.1f}, {"3", 3.0f}};
    for (const auto& c : Cases)
        AddSheet((std::string("Speed ") + c.Text).c_str(),
                 (std::string("CBrickStyleSheetSpeedChange\r\n{\r\nMultiplier=") + c.Text + "\r\n}\r\n").c_str());
    for (const auto& c : Cases)
    {
        // The pointer from c_str() is good until the end of this statement, when the temporary
        // string is destroyed.
        CBrickSpeedChange* pBrick = Add<CBrickSpeedChange>((std::string("Speed ") + c.Text).c_str(), 300.0f, 300.0f);
        ASSERT_NE(pBrick, nullptr) << c.Text;
        CBallAI* pBall = m_pPlayfield->CreateBall();
        // The ball needs a velocity of its own for the last two checks: a factor of zero taken as
        // it stands would stop it, and an infinite one would make the velocity useless.
        pBall->GetSprite()->m_Velocity = CFPoint(0.0f, -5.0f);
        pBrick->HitByBallOrShot(pBall, kFromAbove);
        EXPECT_FLOAT_EQ(pBall->GetSpeedFactor(), c.Factor) << c.Text;
        const CFPoint V = pBall->GetSprite()->m_Velocity;
        EXPECT_TRUE(std::isfinite(V.x) && std::isfinite(V.y)) << c.Text;
        EXPECT_GT(V.GetLength(), 0.0f) << c.Text;
    }
}

TEST_F(BallChangeTest, SpeedChangerTrailLastsHalfTheBoost)
{
    CBrickSpeedChange* pBrick = Add<CBrickSpeedChange>("Speed", 300.0f, 300.0f);
    // This changes the style sheet, not the brick, so it applies to whatever uses the "Speed"
    // sheet. Without a generator there is no trail, as the first test shows.
    static_cast<CBrickStyleSheetSpeedChange*>(pBrick->GetStyleSheet())->m_BallParticleGenerator = 1;
    pBrick->m_SpeedBoostTime = 2.5f;
    CBallAI* pBall = m_pPlayfield->CreateBall();
    pBrick->HitByBallOrShot(pBall, kFromAbove);
    // 2.5 seconds give a boost of 120 updates, and half of that is 60.
    EXPECT_EQ(pBall->GetTrailUpdates(), 60);
}

TEST_F(BallChangeTest, SwitchIsSilentOnlyForTheHitThatTriggeredIt)
{
    CBrickSwitch* pSwitch = Add<CBrickSwitch>("Switch", 300.0f, 300.0f);
    // The switch itself does not know whether a hit set something off; it learns that from the
    // trigger plug-in. m_NumUntriggeredHits goes up for a hit on which the trigger stayed quiet.
    CBrickPlugInTriggerActionWhenHit* pTrigger = JNEW CBrickPlugInTriggerActionWhenHit;
    pTrigger->m_pAction = JNEW CActionPlaySound;
    pSwitch->AddPlugIn(pTrigger);
    // A round's bricks hand their plug-ins the brick when attached; this one got its plug-in afterwards.
    pSwitch->m_PlugIns.SetBrick(pSwitch);
    EXPECT_EQ(pSwitch->HitByBallOrShot(nullptr, kFromAbove), 0);
    EXPECT_EQ(pSwitch->m_NumUntriggeredHits, 0);
    EXPECT_TRUE(pSwitch->m_bSwitching);
    // Inside the trigger's retrigger time: no "Triggered", so the hit sounds indestructible.
    EXPECT_EQ(pSwitch->HitByBallOrShot(nullptr, kFromAbove), 0);
    EXPECT_EQ(pSwitch->m_NumUntriggeredHits, 1);
    // Without an image the switching ends at the next update; after the retrigger time it triggers again.
    Step(30);
    EXPECT_FALSE(pSwitch->m_bSwitching);
    // The trigger fires again, so the count stays at the 1 left by the second hit.
    pSwitch->HitByBallOrShot(nullptr, kFromAbove);
    EXPECT_EQ(pSwitch->m_NumUntriggeredHits, 1);
    EXPECT_EQ(pSwitch->Destroy(nullptr, 0), 0);

    CBrickBase* pMover = Add("Normal", 200.0f, 300.0f);
    // The push is reported by hand, 100 away from the switch, so the result depends on the kind of
    // move alone and not on the bricks touching.
    pSwitch->OnPushedBy(pMover, CFPoint(1.0f, 0.0f), BRICK_MOVE_HARD);
    EXPECT_TRUE(pMover->IsDestroyed());
}

TEST_F(BallChangeTest, PowerUpBrickReleasesOnceWhenAcidAndDestructionMeet)
{
    CBrickPowerup* pBrick = Add<CBrickPowerup>("Power", 300.0f, 300.0f);
    pBrick->StartAcidCountdown();
    // The countdown takes 20 updates from the first touch: 10 + 9 leaves one to go. Had the second
    // touch restarted it, the release would come at update 30.
    Step(10);
    pBrick->StartAcidCountdown();
    Step(9);
    EXPECT_FALSE(pBrick->m_PowerUpReleased) << "a second touch does not restart the countdown";
    Step();
    EXPECT_TRUE(pBrick->m_PowerUpReleased);
    // The acid's release leaves the brick in place, and it can still be destroyed afterwards.
    EXPECT_EQ(pBrick->Destroy(nullptr, 1), 1);

    CBrickPowerup* pQuiet = Add<CBrickPowerup>("Power", 100.0f, 300.0f);
    pQuiet->Destroy(nullptr, 1);
    EXPECT_TRUE(pQuiet->m_PowerUpReleased) << "a quiet destruction releases too";
}

TEST_F(BallChangeTest, PowerUpBrickDropsOneOfItsForcedTypesAndSkipsTypesTheListLacks)
{
    WriteFile("Data/Resources/Power Ups/!None.PowerUp", "CPowerUpBase\r\n{\r\n}\r\n");
    // A type that is in the list but not among the brick's forced ones: it would turn up if the
    // brick chose from the whole list.
    WriteFile("Data/Resources/Power Ups/Extra Ball.PowerUp", "CPowerUpExtraBall\r\n{\r\n}\r\n");
    WriteFile("Data/Resources/Power Ups/Wide.PowerUp", "CPowerUpBase\r\n{\r\n}\r\n");
    CPowerUpTypeArray* pTypes = CPowerUpTypeArray::Instance();
    // The list is shared by the whole program, so it is emptied before the types written above are
    // read.
    pTypes->RemoveAll();
    pTypes->InitTypes("PowerUp", "Resources/Power Ups");
    const int Wide = pTypes->Find("Wide", -1);
    // Index 0 reads as no power-up, so the type under test must not land there.
    ASSERT_GT(Wide, 0);
    // A round file names the type by "Forced Power-Up"; a name the list lacks reads as none and is skipped.
    AddSheet("Power Forced", "CBrickStyleSheetPowerup\r\n{\r\n}\r\n");
    CBrickPowerup* pBrick = Add<CBrickPowerup>("Power Forced", 300.0f, 200.0f);
    // One entry that means none and one real type. Skipping the 0 leaves Wide as the single
    // choice, which makes the outcome certain even if the pick is random.
    pBrick->m_PowerUpWhiteList.Add(0);
    pBrick->m_PowerUpWhiteList.Add(Wide);
    // Three calls and then the destruction ask for a power-up four times, yet one is dropped.
    for (int i = 0; i < 3; ++i)
        pBrick->ReleasePowerUp();
    pBrick->Destroy(nullptr, 0);
    ASSERT_EQ(m_pPlayfield->m_pPowerUps->GetNumSprites(), 1);
    CPowerUpBase* pDropped = CPowerUpBase::GetPowerUp(m_pPlayfield->m_pPowerUps->pHead);
    ASSERT_NE(pDropped, nullptr);
    EXPECT_EQ(pDropped->m_TypeIndex, Wide);
    EXPECT_EQ(m_pPlayfield->m_pPowerUps->pHead->m_Position, CFPoint(300.0f, 200.0f));
    pTypes->RemoveAll();
}
