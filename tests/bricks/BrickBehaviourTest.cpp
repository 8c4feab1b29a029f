// Bricks in a playfield: delayed destruction, blasts, scoring, pushes and nudges.
#include "BrickTestKinds.h"
#include "game/Playfield.h"
#include "records/Stats.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "support/TempDir.h"

#include <memory>

namespace
{
// A playfield of plain bricks of one style sheet ("Score" 7, the default rectangles), the round in play.
class BrickBehaviourTest : public DataRootTest
{
protected:
    // The data root has to exist before the sheet is written, and the sheet before the array reads
    // the folder. The playfield is registered globally before any brick is made.
    void SetUp() override
    {
        DataRootTest::SetUp();
        WriteFile("Data/Resources/Brick Style Sheets/Plain.BrickStyleSheet",
                  "CTestStyleSheet\r\n{\r\nScore=7\r\n}\r\n");
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        m_pPlayfield.reset(JNEW CPlayfield);
        SetPlayfield(m_pPlayfield.get());
        GetStats()->Reset();
    }
    // The playfield is deleted while it is still the registered one and while the sheets its
    // bricks came from still exist; the sheets go after it.
    void TearDown() override
    {
        m_pPlayfield.reset();
        SetPlayfield(nullptr);
        GetStats()->Reset();
        CBrickStyleSheetArray::Instance()->RemoveAll();
        DataRootTest::TearDown();
    }
    // A brick whose sprite stands at Centre, in the playfield's brick list.
    CTestPlainBrick* AddBrick(float x, float y)
    {
        // Index 0 is the one sheet written in SetUp. The cast to CTestPlainBrick holds because
        // that sheet is a CTestStyleSheet; another kind of sheet at this index would break it.
        CLayeredSprite* pSprite = CBrickStyleSheetArray::Instance()->CreateBrick(0);
        CTestPlainBrick* pBrick = static_cast<CTestPlainBrick*>(CBrickBase::GetBrick(pSprite));
        pSprite->SetPosition(CFPoint(x, y));
        m_pPlayfield->m_pBricks->AddSprite(pSprite);
        return pBrick;
    }
    // Updates this one brick and not the playfield's list, so the other bricks stand still and
    // their countdowns do not run. A nudged or delayed brick has to be ticked by name.
    static void Tick(CBrickBase* pBrick, int Count = 1)
    {
        for (int i = 0; i < Count; ++i)
            pBrick->Update(pBrick->GetSprite(), 0);
    }
    static s64 Score() { return GetStats()->GetCurrentGame()->m_PointsScored; }

    std::unique_ptr<CPlayfield> m_pPlayfield;
};
} // namespace

TEST_F(BrickBehaviourTest, DestroyAfterDelayCountsWholeUpdatesFromOneToNinetyNine)
{
    const struct
    {
        float Seconds;
        int Updates;
    } Cases[] = {{0.0f, 1}, {0.01f, 1}, {1.0f, 60}, {1.65f, 99}, {5.0f, 99}, {-1.0f, 99}};
    for (const auto& c : Cases)
    {
        CTestPlainBrick* pBrick = AddBrick(300.0f, 300.0f);
        pBrick->DestroyAfterDelay(c.Seconds);
        Tick(pBrick, c.Updates - 1);
        EXPECT_FALSE(pBrick->IsDestroyed()) << c.Seconds;
        Tick(pBrick);
        EXPECT_TRUE(pBrick->IsDestroyed()) << c.Seconds;
    }
    // A later call replaces the running countdown, a longer one too.
    CTestPlainBrick* pBrick = AddBrick(300.0f, 300.0f);
    pBrick->DestroyAfterDelay(0.5f);
    Tick(pBrick, 10);
    // The count starts afresh at 60, so the brick goes 70 updates after the first call. Had the
    // shorter countdown survived, its remaining 20 updates would have run out within the next 59.
    pBrick->DestroyAfterDelay(1.0f);
    Tick(pBrick, 59);
    EXPECT_FALSE(pBrick->IsDestroyed());
    Tick(pBrick);
    EXPECT_TRUE(pBrick->IsDestroyed());
}

// The flag makes the brick ignore a countdown, whether asked for directly or by a delayed blast. A
// blast with a delay of 0 destroys on the spot, within the call, and does not look at the flag.
TEST_F(BrickBehaviourTest, IndestructibleKindIgnoresDelaysButNotAnUndelayedBlast)
{
    CTestPlainBrick* pCentre = AddBrick(300.0f, 300.0f);
    CTestPlainBrick* pBrick = AddBrick(310.0f, 300.0f);
    pBrick->m_bIndestructible = 1;
    pBrick->DestroyAfterDelay(0.0f);
    CBrickBase::DestroyBricksInRadius(pCentre->GetSprite(), 40.0f, 24.0f, 0.5f);
    // One update more than the longest countdown of 99, so a countdown that had been accepted
    // would have ended by now.
    Tick(pBrick, 100);
    EXPECT_FALSE(pBrick->IsDestroyed());
    CBrickBase::DestroyBricksInRadius(pCentre->GetSprite(), 40.0f, 24.0f, 0.0f);
    EXPECT_TRUE(pBrick->IsDestroyed());
}

// The cases fit radii of 40 and 24 with the edge included: 40 across is caught and 41 is not, 24
// down is caught and 25 is not.
TEST_F(BrickBehaviourTest, BlastEllipseCatchesItsEdgeAndScoresAllButTheExplodingBrick)
{
    CTestPlainBrick* pCentre = AddBrick(300.0f, 300.0f);
    const struct
    {
        float dx, dy;
        bool bCaught;
    } Cases[] = {{40.0f, 0.0f, true},   {0.0f, -24.0f, true}, {41.0f, 0.0f, false},
                 {0.0f, -25.0f, false}, {-40.0f, 0.0f, true}, {0.0f, 24.0f, true}};
    CTestPlainBrick* pBricks[6];
    for (int i = 0; i < 6; ++i)
        pBricks[i] = AddBrick(300.0f + Cases[i].dx, 300.0f + Cases[i].dy);

    // Radii of 0 or less destroy nothing.
    CBrickBase::DestroyBricksInRadius(pCentre->GetSprite(), 40.0f, 0.0f, 0.0f);
    CBrickBase::DestroyBricksInRadius(pCentre->GetSprite(), 0.0f, 24.0f, 0.0f);
    EXPECT_FALSE(pCentre->IsDestroyed());
    for (CTestPlainBrick* pBrick : pBricks)
        EXPECT_FALSE(pBrick->IsDestroyed());

    EXPECT_EQ(pCentre->DestroyWithExplosion(1.0f, 0.0f), 1);
    EXPECT_TRUE(pCentre->IsDestroyed());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pBricks[i]->IsDestroyed(), Cases[i].bCaught) << i;
    // Five bricks are gone but four count, at 7 points each for 28. The brick that explodes earns
    // nothing and is left out of the destroyed count as well.
    EXPECT_EQ(Score(), 4 * 7);
    EXPECT_EQ(GetStats()->GetCurrentGame()->m_BricksDestroyed, 4);
}

// The brick's own answer decides what follows. Refuse returns 0 and changes nothing; Handled
// returns 1 and destroys the brick but suppresses the blast. The neighbour is 20 away, well inside
// the reach of 40, so it survives only because no blast took place.
TEST_F(BrickBehaviourTest, RefusedExplosionLeavesTheBrickAndItsNeighbours)
{
    CTestPlainBrick* pCentre = AddBrick(300.0f, 300.0f);
    CTestPlainBrick* pNeighbour = AddBrick(320.0f, 300.0f);
    pCentre->m_DestroyAnswer = EBrickDestroyed::Refuse;
    EXPECT_EQ(pCentre->DestroyWithExplosion(1.0f, 0.0f), 0);
    pCentre->m_DestroyAnswer = EBrickDestroyed::Handled;
    EXPECT_EQ(pCentre->DestroyWithExplosion(1.0f, 0.0f), 1);
    EXPECT_TRUE(pCentre->IsDestroyed());
    EXPECT_FALSE(pNeighbour->IsDestroyed());
}

TEST_F(BrickBehaviourTest, PushesOnARowOfTwoTouchingBricks)
{
    // Soft: the mover keeps 60% and the blocker gets that as a nudge, of which it moves 70% next update.
    CTestPlainBrick* pLeft = AddBrick(100.0f, 300.0f);
    // At 39.5 apart the default rectangles just touch, so a move to the right of any length meets
    // this brick at once.
    CTestPlainBrick* pRight = AddBrick(139.5f, 300.0f);
    // Starts at a value MoveBy does not report, so the check below also proves that the result was
    // written.
    int bMoved = -1;
    pLeft->MoveBy(CFPoint(10.0f, 0.0f), EBrickMove::Soft, 1, &bMoved);
    // The result tells whether the whole distance was covered: 6 of 10 pixels count as not moved.
    EXPECT_EQ(bMoved, 0);
    EXPECT_FLOAT_EQ(pLeft->GetSprite()->m_Position.x, 106.0f);
    EXPECT_FLOAT_EQ(pRight->GetNudgeVelocity().x, 6.0f);
    EXPECT_FLOAT_EQ(pRight->GetSprite()->m_Position.x, 139.5f);
    // The nudge waits for the blocker's own update; MoveBy itself left it in place.
    Tick(pRight);
    EXPECT_FLOAT_EQ(pRight->GetSprite()->m_Position.x, 139.5f + 4.2f);

    // Hard: both go the whole way.
    CTestPlainBrick* pA = AddBrick(100.0f, 400.0f);
    // A separate row, 100 lower, keeps the soft pair above out of the way.
    CTestPlainBrick* pB = AddBrick(139.5f, 400.0f);
    pA->MoveBy(CFPoint(10.0f, 0.0f), EBrickMove::Hard, 1, &bMoved);
    EXPECT_EQ(bMoved, 1);
    // No update is needed: a hard push carries the blocker along inside the call, and the pair
    // stays 39.5 apart.
    EXPECT_FLOAT_EQ(pA->GetSprite()->m_Position.x, 110.0f);
    EXPECT_FLOAT_EQ(pB->GetSprite()->m_Position.x, 149.5f);

    // Moving away from a touching brick is never blocked.
    pA->MoveBy(CFPoint(-10.0f, 0.0f), EBrickMove::Soft, 1, &bMoved);
    EXPECT_EQ(bMoved, 1);
    EXPECT_FLOAT_EQ(pA->GetSprite()->m_Position.x, 100.0f);
}

// At the edge a soft move is refused whole, with no partial step, and the brick stays at 600. A
// hard move across the edge destroys the brick instead.
TEST_F(BrickBehaviourTest, PlayAreaEdgeStopsSoftMovesAndHardShovesDestroy)
{
    CTestPlainBrick* pBrick = AddBrick(600.0f, 300.0f);
    int bMoved = -1;
    pBrick->MoveBy(CFPoint(10.0f, 0.0f), EBrickMove::Soft, 1, &bMoved);
    EXPECT_EQ(bMoved, 0);
    EXPECT_FLOAT_EQ(pBrick->GetSprite()->m_Position.x, 600.0f);
    EXPECT_FALSE(pBrick->IsDestroyed());
    pBrick->MoveBy(CFPoint(10.0f, 0.0f), EBrickMove::Hard, 1, &bMoved);
    EXPECT_TRUE(pBrick->IsDestroyed());
    // Unchecked moves only move.
    CTestPlainBrick* pFree = AddBrick(600.0f, 400.0f);
    // With 0 as the third argument neither the edge nor other bricks are considered, so even a
    // hard move of 100 ends at 700 with the brick intact.
    pFree->MoveBy(CFPoint(100.0f, 0.0f), EBrickMove::Hard, 0, &bMoved);
    EXPECT_EQ(bMoved, 1);
    EXPECT_FLOAT_EQ(pFree->GetSprite()->m_Position.x, 700.0f);
    EXPECT_FALSE(pFree->IsDestroyed());
}

// Both bricks must end exactly one push of 10 further on. If the answering push moved the brick
// that is already on its way, pLeft would not stop at 110, and two bricks could go on pushing each
// other without end.
TEST_F(BrickBehaviourTest, ABrickPushedBackDuringItsOwnMoveIsNotMovedAgain)
{
    CTestPlainBrick* pLeft = AddBrick(100.0f, 300.0f);
    CTestPlainBrick* pRight = AddBrick(139.5f, 300.0f);
    pRight->m_bPushBack = 1;
    int bMoved = -1;
    pLeft->MoveBy(CFPoint(10.0f, 0.0f), EBrickMove::Hard, 1, &bMoved);
    EXPECT_FLOAT_EQ(pLeft->GetSprite()->m_Position.x, 110.0f);
    EXPECT_FLOAT_EQ(pRight->GetSprite()->m_Position.x, 149.5f);
}

// A weaker nudge in the direction the brick already moves adds nothing, so 5 and 3 stay 5.
// Opposite nudges are summed, so 5 and -3 leave 2. From rest the nudge is taken as it is.
TEST_F(BrickBehaviourTest, NudgesInOneDirectionDoNotPileUp)
{
    const struct
    {
        float First, Second, Expected;
    } Cases[] = {{5.0f, 3.0f, 5.0f}, {5.0f, -3.0f, 2.0f}, {-5.0f, -3.0f, -5.0f}, {0.0f, 3.0f, 3.0f}};
    for (const auto& c : Cases)
    {
        CTestPlainBrick* pBrick = AddBrick(300.0f, 300.0f);
        pBrick->AddNudgeVelocity(CFPoint(c.First, 0.0f));
        pBrick->AddNudgeVelocity(CFPoint(c.Second, 0.0f));
        EXPECT_FLOAT_EQ(pBrick->GetNudgeVelocity().x, c.Expected) << c.First << " " << c.Second;
        pBrick->DestroySelf();
    }
}
