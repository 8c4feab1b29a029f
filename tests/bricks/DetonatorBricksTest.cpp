// On/off detonators, shredders and position markers placed by hand: hit answers, chains and what they refuse.
#include "ActiveBrickFixture.h"
#include "bricks/BrickOnOff.h"
#include "bricks/BrickPositionMarker.h"
#include "bricks/BrickShredder.h"

namespace
{
const CFPoint kFromAbove(0.0f, -1.0f);

class MoreBricksTest : public ActiveBrickTest
{
protected:
    // The base fixture is set up first, then the sheets this suite needs are added by name. Tests
    // pick one by passing that name to Add. A sheet with an empty body leaves its brick on default
    // settings.
    void SetUp() override
    {
        ActiveBrickTest::SetUp();
        AddSheet("OnOff", "CBrickStyleSheetOnOff\r\n{\r\n}\r\n");
        AddSheet("OnOff Blast", "CBrickStyleSheetOnOff\r\n{\r\nX Radius=60\r\nY Radius=36\r\n}\r\n");
        AddSheet("OnOff Blast Now", "CBrickStyleSheetOnOff\r\n{\r\nX Radius=60\r\nY Radius=36\r\n"
                                    "Delay=0\r\n}\r\n");
        // Sets one of the two blast radii, so a test can show that a single radius gives no blast.
        AddSheet("OnOff One Axis", "CBrickStyleSheetOnOff\r\n{\r\nX Radius=60\r\n}\r\n");
        AddSheet("Shredder", "CBrickStyleSheetShredder\r\n{\r\n}\r\n");
        AddSheet("Marker", "CBrickStyleSheetPositionMarker\r\n{\r\n}\r\n");
    }
};
} // namespace

// The first detonator is destroyed before the pair is placed, so it has no influence on them.
// Within the pair, a hit toggles a detonator, and both go at the moment neither is left off.
TEST_F(MoreBricksTest, OneDetonatorGoesOnItsFirstHitAndTwoNeedBothOn)
{
    CBrickOnOff* pSingle = Add<CBrickOnOff>("OnOff", 100.0f, 100.0f);
    // With no other detonator on the field, the first hit already meets the condition. The answer
    // is Hit and not Destroy, even though the brick is gone afterwards.
    EXPECT_EQ(pSingle->HitByBallOrShot(nullptr, kFromAbove), EBrickHit::Hit);
    EXPECT_TRUE(pSingle->IsDestroyed());

    CBrickOnOff* pOn = Add<CBrickOnOff>("OnOff", 300.0f, 100.0f);
    CBrickOnOff* pOff = Add<CBrickOnOff>("OnOff", 500.0f, 100.0f);
    EXPECT_EQ(pOn->HitByBallOrShot(nullptr, kFromAbove), EBrickHit::Hit);
    EXPECT_TRUE(pOn->m_bActivated);
    // Hitting the one that is on turns it off again: nothing goes off.
    EXPECT_EQ(pOn->HitByBallOrShot(nullptr, kFromAbove), EBrickHit::Hit);
    EXPECT_FALSE(pOn->m_bActivated);
    EXPECT_FALSE(pOn->IsDestroyed());
    // This third hit turns it on again, so the next hit on the other one completes the pair.
    pOn->HitByBallOrShot(nullptr, kFromAbove);
    EXPECT_FALSE(pOff->IsDestroyed());
    pOff->HitByBallOrShot(nullptr, kFromAbove);
    EXPECT_TRUE(pOn->IsDestroyed());
    EXPECT_TRUE(pOff->IsDestroyed());
    // Three is the lone detonator plus the pair. The one set off by its partner counts as well.
    EXPECT_EQ(GetStats()->GetCurrentGame()->m_BricksDestroyed, 3);
}

TEST_F(MoreBricksTest, DetonatorDestroyedOtherwiseCountsAsOn)
{
    CBrickOnOff* pA = Add<CBrickOnOff>("OnOff", 100.0f, 100.0f);
    CBrickOnOff* pB = Add<CBrickOnOff>("OnOff", 300.0f, 100.0f);
    CBrickOnOff* pC = Add<CBrickOnOff>("OnOff", 500.0f, 100.0f);
    // Destroy answers 1 when it takes the brick, against 0 from a marker that refuses. The two
    // left are both still off, so nothing follows from it.
    EXPECT_EQ(pA->Destroy(nullptr, 0), 1);
    EXPECT_FALSE(pB->IsDestroyed());
    // One is on now but the third is still off, which holds the detonation back.
    pB->HitByBallOrShot(nullptr, kFromAbove);
    EXPECT_FALSE(pC->IsDestroyed());
    // The last one off is destroyed by other means: the one that is on goes too.
    pC->Destroy(nullptr, 0);
    EXPECT_TRUE(pB->IsDestroyed());
}

// Each case places a fresh detonator with a neighbour 40 pixels to its right, inside the X radius
// of 60. The previous detonator is already destroyed by then, so one hit is enough to set off the
// next.
TEST_F(MoreBricksTest, DetonationBlastActsAfterItsDelayAndNeedsBothRadii)
{
    const struct
    {
        const char* Sheet;
        int Updates; // until the neighbour goes; 0 never
    } Cases[] = {{"OnOff Blast", 6}, {"OnOff Blast Now", -1}, {"OnOff", 0}, {"OnOff One Axis", 0}};
    float x = 100.0f;
    for (const auto& c : Cases)
    {
        CBrickOnOff* pDetonator = Add<CBrickOnOff>(c.Sheet, x, 300.0f);
        CBrickBase* pNeighbour = Add("Normal", x + 40.0f, 300.0f);
        // The next detonator stands 160 pixels beyond this neighbour, out of reach of a 60-pixel
        // blast, so the cases do not disturb one another.
        x += 200.0f;
        pDetonator->HitByBallOrShot(nullptr, kFromAbove);
        ASSERT_TRUE(pDetonator->IsDestroyed()) << c.Sheet;
        if (c.Updates < 0)
        {
            EXPECT_TRUE(pNeighbour->IsDestroyed()) << c.Sheet;
            continue;
        }
        // Stops one update short of the expected one: for 6 it runs 5, finds the neighbour
        // standing, and the single step below must remove it. For 0 it runs 100 updates to show
        // that no late blast comes.
        Step(c.Updates > 0 ? c.Updates - 1 : 100);
        EXPECT_FALSE(pNeighbour->IsDestroyed()) << c.Sheet;
        if (c.Updates == 0) continue;
        Step();
        EXPECT_TRUE(pNeighbour->IsDestroyed()) << c.Sheet;
    }
}

// The detonators stand 30 pixels apart with a radius of 60, so the blasts overlap while the chain
// is still being worked off. A count of 3 shows that no brick was destroyed twice.
TEST_F(MoreBricksTest, ImmediateBlastsThroughOtherDetonatorsDestroyEachOnce)
{
    CBrickOnOff* pA = Add<CBrickOnOff>("OnOff Blast Now", 100.0f, 300.0f);
    CBrickOnOff* pB = Add<CBrickOnOff>("OnOff Blast Now", 130.0f, 300.0f);
    CBrickOnOff* pC = Add<CBrickOnOff>("OnOff Blast Now", 160.0f, 300.0f);
    pA->HitByBallOrShot(nullptr, kFromAbove);
    pB->HitByBallOrShot(nullptr, kFromAbove);
    // The first two hits merely turn their detonators on. This one leaves none off and starts all
    // the blasts inside a single call.
    pC->HitByBallOrShot(nullptr, kFromAbove);
    EXPECT_TRUE(pA->IsDestroyed() && pB->IsDestroyed() && pC->IsDestroyed());
    EXPECT_EQ(GetStats()->GetCurrentGame()->m_BricksDestroyed, 3);
}

TEST_F(MoreBricksTest, DetonatorsSavedOnGoOffWhenTheBallIsPutInPlay)
{
    CBrickOnOff* pA = Add<CBrickOnOff>("OnOff", 100.0f, 300.0f);
    CBrickOnOff* pB = Add<CBrickOnOff>("OnOff", 300.0f, 300.0f);
    // Writing the field directly skips the check that a hit makes, which gives the state a saved
    // game can hold: all on, yet none gone off.
    pA->m_bActivated = 1;
    pB->m_bActivated = 1;
    // Plain updates do not look for a completed set, so both must still stand here. Putting the
    // ball in play is what triggers them.
    Step(3);
    EXPECT_FALSE(pA->IsDestroyed());
    m_pPlayfield->StartBallInPlay();
    EXPECT_TRUE(pA->IsDestroyed());
    EXPECT_TRUE(pB->IsDestroyed());
}

TEST_F(MoreBricksTest, ShredderShrugsOffTwentyFourHitsAndShredsWhatIsPushedIntoIt)
{
    CBrickShredder* pShredder = Add<CBrickShredder>("Shredder", 300.0f, 300.0f);
    // Hits 1 to 24 answer None and hit 25 answers Destroy. ASSERT ends the test at the first wrong
    // answer, since later hits would then mean nothing.
    for (int Hit = 1; Hit <= 25; ++Hit)
        ASSERT_EQ(pShredder->HitByBallOrShot(nullptr, kFromAbove), Hit < 25 ? EBrickHit::None : EBrickHit::Destroy)
            << Hit;
    EXPECT_TRUE(pShredder->IsDestroyed());

    CBrickShredder* pOther = Add<CBrickShredder>("Shredder", 300.0f, 100.0f);
    CBrickBase* pSlid = Add("Normal", 200.0f, 100.0f);
    CBrickBase* pPushed = Add("Normal", 400.0f, 100.0f);
    // The kind of move decides: a brick arriving by a Soft move survives, while one arriving by a
    // Hard move is shredded. The shredder itself is unharmed by either.
    pOther->OnPushedBy(pSlid, CFPoint(1.0f, 0.0f), EBrickMove::Soft);
    EXPECT_FALSE(pSlid->IsDestroyed());
    pOther->OnPushedBy(pPushed, CFPoint(-1.0f, 0.0f), EBrickMove::Hard);
    EXPECT_TRUE(pPushed->IsDestroyed());
    EXPECT_FALSE(pOther->IsDestroyed());
}

TEST_F(MoreBricksTest, MarkersRefuseDestructionAndNeitherMarkersNorShreddersHoldUpTheRound)
{
    CBrickBase* pMarker = Add("Marker", 300.0f, 300.0f);
    Add("Shredder", 400.0f, 300.0f);
    EXPECT_EQ(pMarker->Destroy(nullptr, 0), 0);
    // The blast is centred on the marker itself, so distance cannot be what spares it. The
    // shredder is 100 pixels away, outside the radius of 50.
    CBrickBase::DestroyBricksInRadius(pMarker->GetSprite(), 50.0f, 50.0f, 0.0f);
    EXPECT_FALSE(pMarker->IsDestroyed());
    EXPECT_EQ(m_pPlayfield->FindRemainingBrick(), nullptr);
    CBrickBase* pNormal = Add("Normal", 100.0f, 100.0f);
    // Finding the normal brick shows that the null above came from passing over the marker and the
    // shredder, not from a search that finds nothing.
    EXPECT_EQ(m_pPlayfield->FindRemainingBrick(), pNormal->GetSprite());
}
