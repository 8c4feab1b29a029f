// Teleporters placed by hand: which exits a ball may reach, where it comes out, and what is never carried.
#include "ActiveBrickFixture.h"
#include "bricks/BrickTeleporter.h"
#include "game/BallAI.h"
#include "math/Random.h"

namespace
{
// Hits teleporter bricks directly with a ball set at chosen coordinates, then reads the ball's
// position to see whether it was carried. SetUp registers the style sheets by name and the tests
// place bricks from them, so a sheet has to be added before a brick names it. Type and group come
// from the sheet's text, while the exit is looked for among the bricks on the playfield.
class TeleporterTest : public ActiveBrickTest
{
protected:
    void SetUp() override
    {
        ActiveBrickTest::SetUp();
        // Group A here and group a on the exit below belong together, as names match whatever
        // their case. A sheet without a Type line gives an entrance.
        AddSheet("Entrance A", "CBrickStyleSheetTeleporter\r\n{\r\nTeleporter Group Name=A\r\n}\r\n");
        AddSheet("Exit a", "CBrickStyleSheetTeleporter\r\n{\r\nType=Exit\r\nTeleporter Group Name=a\r\n}\r\n");
        AddSheet("Exit B", "CBrickStyleSheetTeleporter\r\n{\r\nType=Exit\r\nTeleporter Group Name=B\r\n}\r\n");
        AddSheet("Exit None", "CBrickStyleSheetTeleporter\r\n{\r\nType=Exit\r\n}\r\n");
        AddSheet("Entrance None", "CBrickStyleSheetTeleporter\r\n{\r\n}\r\n");
        AddSheet("Odd Type", "CBrickStyleSheetTeleporter\r\n{\r\nType=Sideways\r\n}\r\n");
    }
    CBallAI* BallAt(float x, float y)
    {
        CBallAI* pBall = m_pPlayfield->CreateBall();
        pBall->GetSprite()->SetPosition(CFPoint(x, y));
        return pBall;
    }
};
} // namespace

TEST_F(TeleporterTest, BallComesOutAtAnExitOfItsGroupKeepingItsOffset)
{
    CBrickTeleporter* pEntrance = Add<CBrickTeleporter>("Entrance A", 100.0f, 100.0f);
    Add("Exit B", 500.0f, 500.0f);
    CBrickTeleporter* pExit = Add<CBrickTeleporter>("Exit a", 400.0f, 300.0f);
    Add("Exit None", 600.0f, 100.0f);
    CBallAI* pBall = BallAt(105.0f, 97.0f);
    // Exits of other groups are also on the field, so one pass could reach the right exit by luck.
    // The ball is put back before each hit because the last one left it at the exit.
    for (int i = 0; i < 5; ++i)
    {
        pBall->GetSprite()->SetPosition(CFPoint(105.0f, 97.0f));
        EXPECT_EQ(pEntrance->HitByBallOrShot(pBall, CFPoint(0.0f, 1.0f)), EBrickHit::None);
        // The ball keeps its offset from the brick: 105 - 100 = 5 and 97 - 100 = -3, so it comes
        // out at 400 + 5 = 405 and 300 - 3 = 297.
        EXPECT_FLOAT_EQ(pBall->GetSprite()->m_Position.x, 405.0f);
        EXPECT_FLOAT_EQ(pBall->GetSprite()->m_Position.y, 297.0f);
    }
    EXPECT_TRUE(pExit->m_bActivated);
    EXPECT_FALSE(pEntrance->IsDestroyed());
}

TEST_F(TeleporterTest, NothingHappensWithoutAnExitOrForAShotOrAtAnExit)
{
    // The one exit on this field is in group B, so an entrance of group A has nowhere to send the
    // ball.
    CBrickTeleporter* pLonely = Add<CBrickTeleporter>("Entrance A", 100.0f, 100.0f);
    CBrickTeleporter* pEmptyGroup = Add<CBrickTeleporter>("Entrance None", 200.0f, 100.0f);
    CBrickTeleporter* pExit = Add<CBrickTeleporter>("Exit B", 300.0f, 100.0f);
    CBallAI* pBall = BallAt(100.0f, 100.0f);
    EXPECT_EQ(pLonely->HitByBallOrShot(pBall, CFPoint(0.0f, 1.0f)), EBrickHit::None);
    EXPECT_EQ(pBall->GetSprite()->m_Position, CFPoint(100.0f, 100.0f));
    // An empty group name matches only empty group names: none here.
    pBall->GetSprite()->SetPosition(CFPoint(200.0f, 100.0f));
    EXPECT_EQ(pEmptyGroup->HitByBallOrShot(pBall, CFPoint(0.0f, 1.0f)), EBrickHit::None);
    EXPECT_EQ(pBall->GetSprite()->m_Position, CFPoint(200.0f, 100.0f));
    pBall->GetSprite()->SetPosition(CFPoint(300.0f, 100.0f));
    EXPECT_EQ(pExit->HitByBallOrShot(pBall, CFPoint(0.0f, 1.0f)), EBrickHit::None);
    EXPECT_EQ(pBall->GetSprite()->m_Position, CFPoint(300.0f, 100.0f));
    // A null ball stands for a shot.
    EXPECT_EQ(pLonely->HitByBallOrShot(nullptr, CFPoint(0.0f, 1.0f)), EBrickHit::None);
    EXPECT_EQ(pExit->Destroy(nullptr, 0), 0);
    // The ball is at (300, 100), so the entrance 200 away and the exit right under it both lie
    // within the radius of 300.
    CBrickBase::DestroyBricksInRadius(pBall->GetSprite(), 300.0f, 300.0f, 0.0f);
    EXPECT_FALSE(pLonely->IsDestroyed() || pExit->IsDestroyed());
    EXPECT_EQ(m_pPlayfield->FindRemainingBrick(), nullptr);
}

TEST_F(TeleporterTest, AnUnknownTypeReadsAsAnEntranceAndExitsArePickedAcrossGroupsForTheMenu)
{
    CBrickTeleporter* pOdd = Add<CBrickTeleporter>("Odd Type", 100.0f, 100.0f);
    EXPECT_FALSE(pOdd->IsExit());
    EXPECT_EQ(CBrickTeleporter::PickRandomExit(), nullptr);
    CBrickTeleporter* pExit = Add<CBrickTeleporter>("Exit B", 300.0f, 100.0f);
    EXPECT_EQ(CBrickTeleporter::PickRandomExit(), pExit);
    CBrickTeleporter::PlayFireAnimation(pExit);
    EXPECT_TRUE(pExit->m_bActivated);
}
