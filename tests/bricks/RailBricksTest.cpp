// Rail bricks placed by hand: their speed and direction, and what happens to what they run into.
#include "ActiveBrickFixture.h"
#include "bricks/BrickRail.h"

namespace
{
class RailTest : public ActiveBrickTest
{
protected:
    void SetUp() override
    {
        ActiveBrickTest::SetUp();
        AddSheet("Rail", "CBrickStyleSheetRail\r\n{\r\n}\r\n");
        AddSheet("Rail Side", "CBrickStyleSheetRail\r\n{\r\nMove Direction=Move By Side Hit\r\n}\r\n");
        AddSheet("Rail Odd", "CBrickStyleSheetRail\r\n{\r\nMove Direction=Move Sideways\r\n}\r\n");
        AddSheet("Rail Shove", "CBrickStyleSheetRail\r\n{\r\nShove Bricks (Not Destroy)=1\r\n}\r\n");
        AddSheet("Shredder", "CBrickStyleSheetShredder\r\n{\r\n}\r\n");
    }
};
} // namespace

TEST_F(RailTest, HitStartsASteadySlideInTheConfiguredDirection)
{
    const struct
    {
        const char* Sheet;
        CFPoint Hit;
        CFPoint Expected;
    } Cases[] = {{"Rail", CFPoint(1.0f, 0.0f), CFPoint(-13.825f, 0.0f)},
                 {"Rail Odd", CFPoint(1.0f, 0.0f), CFPoint(-13.825f, 0.0f)},
                 {"Rail Side", CFPoint(0.0f, 1.0f), CFPoint(0.0f, -7.7f)},
                 {"Rail Side", CFPoint(-1.0f, 0.5f), CFPoint(13.825f, 0.0f)},
                 {"Rail Side", CFPoint(0.5f, -0.5f), CFPoint(0.0f, 7.7f)}};
    float y = 60.0f;
    for (const auto& c : Cases)
    {
        CBrickRail* pRail = Add<CBrickRail>(c.Sheet, 400.0f, y);
        y += 100.0f;
        EXPECT_EQ(pRail->HitByBallOrShot(nullptr, c.Hit), 0);
        EXPECT_FALSE(pRail->CanBeMovedByPlugIn());
        const CFPoint Before = Position(pRail);
        Step();
        EXPECT_NEAR(Position(pRail).x - Before.x, c.Expected.x, 1e-4f) << c.Sheet;
        EXPECT_NEAR(Position(pRail).y - Before.y, c.Expected.y, 1e-4f) << c.Sheet;
        Step();
        EXPECT_NEAR(Position(pRail).x - Before.x, 2.0f * c.Expected.x, 1e-4f) << c.Sheet;
    }
}

TEST_F(RailTest, MovingRailSmashesBricksHandsItsMotionToARestingRailAndDiesOnAShredder)
{
    CBrickRail* pMover = Add<CBrickRail>("Rail", 400.0f, 100.0f);
    CBrickBase* pVictim = Add("Normal", 350.0f, 100.0f);
    CBrickRail* pResting = Add<CBrickRail>("Rail", 250.0f, 100.0f);
    pMover->HitByBallOrShot(nullptr, CFPoint(1.0f, 0.0f));
    for (int i = 0; i < 20 && !pMover->IsDestroyed(); ++i)
        Step();
    EXPECT_TRUE(pVictim->IsDestroyed());
    EXPECT_TRUE(pMover->IsDestroyed());
    EXPECT_TRUE(pResting->m_bMoving);
    EXPECT_FALSE(pResting->IsDestroyed());

    CBrickBase* pShredder = Add("Shredder", 100.0f, 100.0f);
    for (int i = 0; i < 20 && !pResting->IsDestroyed(); ++i)
        Step();
    EXPECT_TRUE(pResting->IsDestroyed());
    EXPECT_FALSE(pShredder->IsDestroyed());
}

TEST_F(RailTest, ShovingRailMovesBricksAlongAndCountdownsSpareAMovingRail)
{
    CBrickRail* pRail = Add<CBrickRail>("Rail Shove", 400.0f, 300.0f);
    CBrickBase* pBrick = Add("Normal", 350.0f, 300.0f);
    pRail->HitByBallOrShot(nullptr, CFPoint(1.0f, 0.0f));
    pRail->DestroyAfterDelay(0.05f);
    Step(8);
    EXPECT_FALSE(pBrick->IsDestroyed());
    EXPECT_LT(Position(pBrick).x, 350.0f);
    EXPECT_FALSE(pRail->IsDestroyed());
}
