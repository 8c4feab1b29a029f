// Trapped balls and optional bricks placed by hand: freeing the ball as play starts, and rounds that need neither.
#include "ActiveBrickFixture.h"
#include "bricks/BrickTrappedBall.h"
#include "game/BallAI.h"

namespace
{
// Starts play on a field of trapped-ball bricks and looks at the loose balls that come out in the
// playfield's bonus ball list. The bricks' speed and angle have to be set before StartBallInPlay,
// which frees the balls and marks the bricks destroyed. The other sheets are for bricks that must
// not hold up the end of a round.
class TrappedBallTest : public ActiveBrickTest
{
protected:
    void SetUp() override
    {
        ActiveBrickTest::SetUp();
        AddSheet("Trapped", "CBrickStyleSheetTrappedBall\r\n{\r\n}\r\n");
        AddSheet("Optional", "CBrickStyleSheetOptional\r\n{\r\n}\r\n");
        AddSheet("Shredder", "CBrickStyleSheetShredder\r\n{\r\n}\r\n");
        AddSheet("Marker", "CBrickStyleSheetPositionMarker\r\n{\r\n}\r\n");
    }
};
} // namespace

TEST_F(TrappedBallTest, PlayStartFreesASmallLooseBallAtTheBricksSpeedAndAngle)
{
    CBrickTrappedBall* pTrapped = Add<CBrickTrappedBall>("Trapped", 300.0f, 200.0f);
    CBrickTrappedBall* pFlat = Add<CBrickTrappedBall>("Trapped", 500.0f, 200.0f);
    pFlat->m_StartingAngle = 0.0f;
    pFlat->m_StartingSpeed = 120;
    Add("Optional", 100.0f, 100.0f);
    Add("Shredder", 100.0f, 200.0f);
    Add("Marker", 100.0f, 300.0f);
    EXPECT_EQ(m_pPlayfield->FindRemainingBrick(), nullptr) << "none of these holds up the round";
    m_pPlayfield->StartBallInPlay();
    EXPECT_TRUE(pTrapped->IsDestroyed());
    EXPECT_TRUE(pFlat->IsDestroyed());
    // Must hold before the list's head and its next sprite are read below.
    ASSERT_EQ(m_pPlayfield->m_pBonusBalls->GetNumSprites(), 2);
    CSprite* pLoose = m_pPlayfield->m_pBonusBalls->pHead;
    EXPECT_EQ(pLoose->m_Position, CFPoint(300.0f, 200.0f));
    // 2.357 on both axes is a speed of 3.333 at 45 degrees, that is 200 / 60 per frame.
    EXPECT_NEAR(pLoose->m_Velocity.x, 2.357f, 1e-3f);
    EXPECT_NEAR(pLoose->m_Velocity.y, 2.357f, 1e-3f);
    CBallAI* pBall = CBallAI::GetBallAI(pLoose);
    ASSERT_NE(pBall, nullptr);
    EXPECT_TRUE(pBall->IsSmall());
    EXPECT_TRUE(pBall->IsInert());
    // The second brick's ball follows the first in the list: speed 120 gives 120 / 60 = 2 per
    // frame, and angle 0 points along x.
    EXPECT_NEAR(pLoose->pNext->m_Velocity.x, 2.0f, 1e-5f);
    EXPECT_NEAR(pLoose->pNext->m_Velocity.y, 0.0f, 1e-5f);
    // Freed without the destroy protocol: nothing scored.
    EXPECT_EQ(GetStats()->GetCurrentGame()->m_BricksDestroyed, 0);
}
