// Rail bricks placed by hand: their speed and direction, and what happens to what they run into.
#include "ActiveBrickFixture.h"
#include "bricks/BrickRail.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "game/BrickPlugIn.h"

#include <cmath>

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
        // The direction is not one a rail knows; the tests expect it to behave like the default, a
        // move to the left.
        AddSheet("Rail Odd", "CBrickStyleSheetRail\r\n{\r\nMove Direction=Move Sideways\r\n}\r\n");
        AddSheet("Rail Shove", "CBrickStyleSheetRail\r\n{\r\nShove Bricks (Not Destroy)=1\r\n}\r\n");
        AddSheet("Shredder", "CBrickStyleSheetShredder\r\n{\r\n}\r\n");
    }
};
} // namespace

TEST_F(RailTest, HitStartsASteadySlideInTheConfiguredDirection)
{
    // A step is 0.35 of a brick, which is 39.5 by 22 pixels: 13.825 across or 7.7 down. A side-hit
    // rail moves against the larger component of the hit, so (-1, 0.5) sends it right. On a tie,
    // as in (0.5, -0.5), the vertical one wins and it goes down.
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
        // Earlier rails go on sliding during later cases, so the rows are kept 100 pixels apart.
        y += 100.0f;
        // The hit answers None although it sets the rail moving. From then on plug-ins may not
        // move it.
        EXPECT_EQ(pRail->HitByBallOrShot(nullptr, c.Hit), EBrickHit::None);
        EXPECT_FALSE(pRail->CanBeMovedByPlugIn());
        const CFPoint Before = Position(pRail);
        Step();
        EXPECT_NEAR(Position(pRail).x - Before.x, c.Expected.x, 1e-4f) << c.Sheet;
        EXPECT_NEAR(Position(pRail).y - Before.y, c.Expected.y, 1e-4f) << c.Sheet;
        // Twice the distance after two steps shows a constant speed, without a run-up.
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
    // Contact with the resting rail comes after 400 - 250 - 39.5 = 110.5 pixels, about 8 steps of
    // 13.825, so 20 is ample and still ends the loop if the mover never dies.
    for (int i = 0; i < 20 && !pMover->IsDestroyed(); ++i)
        Step();
    EXPECT_TRUE(pVictim->IsDestroyed());
    EXPECT_TRUE(pMover->IsDestroyed());
    // The motion passes on: the mover is destroyed at the contact and the resting rail starts,
    // itself undamaged.
    EXPECT_TRUE(pResting->m_bMoving);
    EXPECT_FALSE(pResting->IsDestroyed());

    // Placed only now, in the path of the second rail, which again has 110.5 pixels to go. The
    // shredder outlives the rail that runs into it.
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
    // The countdown is started after the hit, so it meets a rail already in motion, which must
    // still be there after the eight updates.
    pRail->DestroyAfterDelay(0.05f);
    Step(8);
    EXPECT_FALSE(pBrick->IsDestroyed());
    EXPECT_LT(Position(pBrick).x, 350.0f);
    EXPECT_FALSE(pRail->IsDestroyed());
}

namespace
{
// Whether (x, y) of the black frame shows the editor's arrow blue (lines are smoothed: at least a quarter of it).
bool IsBlue(CFrame& Frame, int x, int y)
{
    CColor c;
    // A pixel that cannot be read counts as not blue, so an EXPECT_FALSE on this also passes for
    // such a pixel.
    return Frame.GetPixelColor(x, y, &c) && c.GetRed() < 16 && c.GetGreen() < 16 && c.GetBlue() >= 64;
}
} // namespace

TEST_F(RailTest, ArrowHasItsShaftAndTwoHeadStrokesBackFromTheTip)
{
    CFrame Frame;
    Frame.Create(200, 200, 32);
    // The second point is an offset from the first, not an end point, so the tip lies at (120,
    // 100).
    CBrickBase::DrawArrow(&Frame, CFPoint(20.0f, 100.0f), CFPoint(100.0f, 0.0f), CColor(0, 0, 255, 255));
    EXPECT_TRUE(IsBlue(Frame, 60, 100));
    EXPECT_TRUE(IsBlue(Frame, 118, 98));  // upper head stroke
    EXPECT_TRUE(IsBlue(Frame, 118, 102)); // lower head stroke
    // Two pixels past the tip nothing may be drawn, and the next check, two pixels beside the
    // shaft, keeps the line thin.
    EXPECT_FALSE(IsBlue(Frame, 122, 100));
    EXPECT_FALSE(IsBlue(Frame, 60, 102));
}

// Each case draws one rail into a new frame and probes single pixels: those in Blue must lie on an
// arrow, those in NotBlue must not.
TEST_F(RailTest, SelectedRailShowsArrowsGrowingAtItsSpeedInItsDirections)
{
    AddSheet("Rail Down", "CBrickStyleSheetRail\r\n{\r\nMove Direction=Move Down\r\n}\r\n");
    // From the sprite at (320, 240); a brick is 39.5 by 22 pixels, the arrows reach four of them (158 by 88).
    // The default speed of 0.35 brick a step takes 12 updates to grow them: half grown after 6.
    const struct
    {
        const char* Sheet;
        u32 Counter;
        s32 bSelected;
        float Speed;
        std::vector<std::pair<int, int>> Blue, NotBlue;
    } Cases[] = {
        {.Sheet = "Rail",
         .Counter = 60,
         .bSelected = 1,
         .Speed = 0.35f,
         .Blue = {{170, 240}, {240, 240}},
         .NotBlue = {{320 + 40, 240}, {320, 240 + 40}}},
        {.Sheet = "Rail",
         .Counter = 6,
         .bSelected = 1,
         .Speed = 0.35f,
         .Blue = {{320 - 70, 240}},
         .NotBlue = {{320 - 100, 240}}},
        {.Sheet = "Rail",
         .Counter = 126,
         .bSelected = 1,
         .Speed = 0.35f,
         .Blue = {{320 - 70, 240}},
         .NotBlue = {{320 - 100, 240}}},
        {.Sheet = "Rail", .Counter = 60, .bSelected = 0, .Speed = 0.35f, .Blue = {}, .NotBlue = {{240, 240}}},
        {.Sheet = "Rail", .Counter = 60, .bSelected = 1, .Speed = 0.0f, .Blue = {}, .NotBlue = {{240, 240}}},
        {.Sheet = "Rail Down",
         .Counter = 60,
         .bSelected = 1,
         .Speed = 0.35f,
         .Blue = {{320, 240 + 80}},
         .NotBlue = {{240, 240}}},
        {.Sheet = "Rail Side",
         .Counter = 60,
         .bSelected = 1,
         .Speed = 0.35f,
         .Blue = {{240, 240}, {400, 240}, {320, 170}, {320, 310}},
         .NotBlue = {}},
    };
    for (const auto& c : Cases)
    {
        CBrickRail* pRail = Add<CBrickRail>(c.Sheet, 320.0f, 240.0f);
        ASSERT_NE(pRail, nullptr);
        // Set on the placed brick itself, which lets the cases share one sheet. At speed 0 no
        // arrow is expected even when the brick is selected.
        pRail->m_MoveSpeed = c.Speed;
        CFrame Frame;
        Frame.Create(640, 480, 32);
        CBrickEditorDrawInfo Info;
        Info.m_pDest = &Frame;
        Info.m_pSprite = pRail->GetSprite();
        Info.m_FrameCounter = c.Counter;
        Info.m_bSelected = c.bSelected;
        Info.m_Brightness = c.bSelected ? 255 : 0;
        pRail->DrawEditorOverlay(&Info);
        for (const auto& p : c.Blue)
            EXPECT_TRUE(IsBlue(Frame, p.first, p.second)) << c.Sheet << " " << c.Counter;
        for (const auto& p : c.NotBlue)
            EXPECT_FALSE(IsBlue(Frame, p.first, p.second)) << c.Sheet << " " << c.Counter << " " << c.Speed;
    }
}

// The angle is 2 * 60 / 120 = 1 radian. It is applied to a length of 4 in brick units, and the
// result is then scaled by 39.5 and 22, so the arrow on screen is not at exactly 1 radian.
TEST_F(RailTest, RailTurningByTheCounterPointsItsOneArrowByTwiceTheCounterOver120)
{
    AddSheet("Rail Normal", "CBrickStyleSheetRail\r\n{\r\nMove Direction=Move By Collision Normal\r\n}\r\n");
    CBrickRail* pRail = Add<CBrickRail>("Rail Normal", 320.0f, 240.0f);
    ASSERT_NE(pRail, nullptr);
    // Counter 60 (past the growth): (4, 0) turned by 1 radian, scaled by the brick size.
    CFrame Frame;
    Frame.Create(640, 480, 32);
    CBrickEditorDrawInfo Info;
    Info.m_pDest = &Frame;
    Info.m_pSprite = pRail->GetSprite();
    Info.m_FrameCounter = 60;
    Info.m_bSelected = 1;
    Info.m_Brightness = 255;
    pRail->DrawEditorOverlay(&Info);
    const float Cos = std::cos(1.0f), Sin = std::sin(1.0f);
    // Probes halfway along the arrow, 2 of its 4 bricks out: 320 + 43 = 363 across and 240 + 37 =
    // 277 down.
    const int x = 320 + static_cast<int>(std::lround(2.0f * Cos * 39.5f));
    const int y = 240 + static_cast<int>(std::lround(2.0f * Sin * 22.0f));
    bool bNear = false;
    // One blue pixel among the nine around the point is enough, which allows for rounding and for
    // the smoothing of the line.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            bNear |= IsBlue(Frame, x + dx, y + dy);
    EXPECT_TRUE(bNear) << x << "," << y;
    // A default rail would have its arrow here, so this shows that the turning arrow replaces it.
    EXPECT_FALSE(IsBlue(Frame, 320 - 60, 240));
}
