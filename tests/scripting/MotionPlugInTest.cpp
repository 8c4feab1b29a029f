// The waits, self-destruction, orbit, straight-line movers, blending and paths: update counts in single precision,
// geometry, and the brick-ending plug-ins.
#include "bricks/BrickPathPolygon.h"
#include "scripting/BlendPositionsPlugIn.h"
#include "scripting/MoveAlongPathPlugIn.h"
#include "scripting/MovePlugIns.h"
#include "scripting/OrbitPlugIn.h"
#include "scripting/ScriptPosition.h"
#include "scripting/SelfDestructPlugIns.h"
#include "scripting/TriggerPlugIns.h"
#include "scripting/WaitPlugIns.h"

#include "ScriptTestSupport.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "records/Stats.h"
#include "sprites/LayeredSprite.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
// A test brick with a 10 by 10 collision box about its centre.
class CBoxBrick : public CTestBrickKind
{
public:
    // The corners are offsets from the brick's centre, not playfield positions, so a brick at x =
    // 5 has its right edge at 10. The off-screen cases further down count on these half-widths of
    // 5.
    CBoxBrick()
    {
        const CFPoint Corners[4] = {CFPoint(-5, -5), CFPoint(5, -5), CFPoint(5, 5), CFPoint(-5, 5)};
        m_Box = CPolygon2D(4, Corners);
    }
    // Returns the address of a member, so the pointer is good only as long as the brick lives. The
    // sprite argument is ignored because the box doesn't depend on where the brick stands.
    CPolygon2D* GetCollisionPolygon(CSprite*) override { return &m_Box; }
    CPolygon2D m_Box;
};

// Fixture with the helpers for driving a plug-in by hand. FirstDone and Run call the plug-in
// directly, while Tick and the list's Update go through the brick, so a test picks the level it
// wants to check.
class MotionPlugIns : public ScriptTest
{
protected:
    // Gives the plug-in to the brick's own list.
    template <class T> T* Attach(CBrickBase* pBrick, T* pPlugIn)
    {
        // From here on the brick's list holds the pointer. A test that wants to delete the plug-in
        // itself has to call RemovePlugIn first.
        pBrick->m_PlugIns.AddPlugIn(pPlugIn);
        return pPlugIn;
    }
    static CFPoint Where(CBrickBase* pBrick) { return pBrick->GetSprite()->m_Position; }
    // Starts the plug-in and answers the update (1-based) at which it first reported done, 0 when it never did.
    static int FirstDone(CBrickPlugIn* pPlugIn, int MaxUpdates)
    {
        CBrickPlugInStartContext Start;
        pPlugIn->Start(&Start);
        for (int i = 1; i <= MaxUpdates; ++i)
        {
            // A new context for each step, so that a done flag set by one update can't be mistaken
            // for the answer of the next.
            CBrickPlugInUpdateContext Step;
            pPlugIn->Update(&Step);
            if (Step.m_bDone) return i;
        }
        // Zero can't be confused with a real answer, because the count starts at 1.
        return 0;
    }
    // Doesn't call Start: the caller must have started the plug-in, and a second Run carries on
    // where the last one ended. Done flags are dropped, so updates go on after the plug-in has
    // finished.
    static void Run(CBrickPlugIn* pPlugIn, int Updates)
    {
        for (int i = 0; i < Updates; ++i)
        {
            CBrickPlugInUpdateContext Step;
            pPlugIn->Update(&Step);
        }
    }
    static CScriptPositionAbsolutePoint* Absolute(float x, float y)
    {
        auto* pPoint = JNEW CScriptPositionAbsolutePoint;
        pPoint->m_Position = CFPoint(x, y);
        return pPoint;
    }
    // A path brick named Name whose sprite stands at Origin, with the given points in order (not closed).
    CBrickPathPolygon* AddPath(const char* Name, const CFPoint& Origin, std::initializer_list<CFPoint> Points,
                               bool bCurved = false)
    {
        // The points are kept relative to the sprite: with Origin (40, 30), the point (100, 0)
        // lies at (140, 30) in the playfield.
        auto* pPath = JNEW CBrickPathPolygon;
        pPath->m_Name = Name;
        for (const CFPoint& p : Points)
            pPath->m_Polygon.InsertPoint(p.x, p.y, -1);
        pPath->m_bCurvedPath = bCurved ? 1 : 0;
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pPath->AttachToSprite(pSprite);
        pSprite->SetPosition(Origin);
        m_pPlayfield->m_pBricks->AddSprite(pSprite);
        return pPath;
    }
    CBrickPlugInMoveAlongPath* NewPathMover(const char* Path, float Seconds, float Stop, int LoopType)
    {
        auto* pMover = JNEW CBrickPlugInMoveAlongPath;
        // Defaults come first, since setting them later would overwrite the four values chosen
        // below.
        pMover->SetPropertiesToDefaults();
        pMover->m_Path.m_Name = Path;
        pMover->m_TimeToCompleteOneLoop = Seconds;
        pMover->m_StopAfterLoops = Stop;
        pMover->m_LoopType = LoopType;
        return pMover;
    }
};

void ExpectNear(const CFPoint& Actual, const CFPoint& Expected, float Tolerance, const char* What)
{
    // A tolerance of 0 asks for exact equality, which several tests use to show that a brick
    // landed precisely on a point or did not move at all.
    EXPECT_NEAR(Actual.x, Expected.x, Tolerance) << What;
    EXPECT_NEAR(Actual.y, Expected.y, Tolerance) << What;
}
} // namespace

// ---- Update counts ----------------------------------------------------------------------------------------------

TEST_F(MotionPlugIns, UpdateCountsFollowSinglePrecisionSteps)
{
    CTestBrickKind* pBrick = AddTestBrick(m_pPlayfield.get(), "Mover", CFPoint(100.0f, 100.0f));
    // A straight path of 300 pixels, found by its name by the path movers in the table.
    AddPath("Line", CFPoint(0.0f, 300.0f), {CFPoint(0, 0), CFPoint(300, 0)});
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float Infinity = std::numeric_limits<float>::infinity();
    auto Wait = [](float Seconds) {
        auto* p = JNEW CBrickPlugInWaitXSeconds;
        p->m_TimeToWait = Seconds;
        return static_cast<CBrickPlugIn*>(p);
    };
    // The expected counts are not simply seconds times 60. Two seconds would be 120 updates but
    // 121 are expected, one orbit of 5 s gives 302 instead of 300, and 2.5 loops of 5 s give 751
    // instead of 750. A change in how time is added up in the plug-ins shows here first.
    const struct
    {
        const char* What;
        // A maker rather than a ready plug-in, so that each one is built just before its run and
        // can be deleted right after it.
        std::function<CBrickPlugIn*()> Make;
        int FirstDone;
    } Cases[] = {
        {"wait 2 s", [&] { return Wait(2.0f); }, 121},
        {"wait 0 s", [&] { return Wait(0.0f); }, 1},
        {"wait -3 s", [&] { return Wait(-3.0f); }, 1},
        {"wait NaN", [&] { return Wait(NaN); }, 1},
        {"wait infinite", [&] { return Wait(Infinity); }, 1},
        {"orbit stop 1 at 5 s per turn",
         [&] {
             auto* p = JNEW CBrickPlugInOrbit;
             p->SetPropertiesToDefaults();
             // Only the stop is changed; the 5 seconds per turn come from the defaults.
             p->m_StopAfterRotations = 1.0f;
             return static_cast<CBrickPlugIn*>(p);
         },
         302},
        {"path loop stop 2.5", [&] { return static_cast<CBrickPlugIn*>(NewPathMover("Line", 5.0f, 2.5f, 0)); }, 751},
        {"path at end on a 5 s path", [&] { return static_cast<CBrickPlugIn*>(NewPathMover("Line", 5.0f, -1.0f, 2)); },
         301},
        {"path loop time 0 gives 6 updates a loop",
         [&] { return static_cast<CBrickPlugIn*>(NewPathMover("Line", 0.0f, 1.0f, 0)); }, 6},
        {"move to point time 0 arrives at once",
         [&] {
             auto* p = JNEW CBrickPlugInMoveToPoint;
             p->SetPropertiesToDefaults();
             // With no time to share the distance over, the mover must finish in its first update
             // instead of dividing by zero.
             p->m_TimeToComplete = 0.0f;
             return static_cast<CBrickPlugIn*>(p);
         },
         1},
    };
    for (const auto& Case : Cases)
    {
        // On a brick standing where it was laid: movers start from the same place each time.
        pBrick->GetSprite()->SetPosition(pBrick->GetCenter());
        CBrickPlugIn* pPlugIn = Attach(pBrick, Case.Make());
        // The limit of 2000 is well above the largest expected count, 751, so a 0 here means the
        // plug-in never finished, not that the loop was cut short.
        EXPECT_EQ(FirstDone(pPlugIn, 2000), Case.FirstDone) << Case.What;
        // Removal has to come before the delete, or the brick's list would keep a pointer to freed
        // memory. It also keeps the finished mover from acting on the brick in the next case.
        pBrick->m_PlugIns.RemovePlugIn(pPlugIn);
        delete pPlugIn;
    }

    // Move-to-point at its defaults glides 100 pixels right in about 120 updates, then stays and reports done.
    pBrick->GetSprite()->SetPosition(pBrick->GetCenter());
    auto* pGlide = Attach(pBrick, JNEW CBrickPlugInMoveToPoint);
    pGlide->SetPropertiesToDefaults();
    const int Arrival = FirstDone(pGlide, 500);
    EXPECT_NEAR(Arrival, 120, 1);
    // The number of updates may be off by one, but the end position may not: the tolerance is 0,
    // so the last step has to land on the target itself rather than on a sum of small steps.
    ExpectNear(Where(pBrick), pBrick->GetCenter() + CFPoint(100.0f, 0.0f), 0.0f, "arrived");
    CBrickPlugInUpdateContext Step;
    // One more update after arrival, to show that done is reported again and not just once.
    pGlide->Update(&Step);
    EXPECT_EQ(Step.m_bDone, 1u);
}

// Covers the description text, where a time of 0 shows the placeholder X, and the wait for a brick
// given by name. The file text says "target" while the brick is called "Target", so the lookup has
// to ignore case.
TEST_F(MotionPlugIns, WaitsDescribeTheirTimeAndWaitForANamedBrickToLeave)
{
    CBrickPlugInWaitXSeconds Wait;
    CJString Text;
    Wait.m_TimeToWait = 1.5f;
    Wait.GetDescription(&Text, nullptr);
    EXPECT_STREQ(Text.GetpChars(), "Wait 1.5 Seconds");
    Wait.m_TimeToWait = 0.0f;
    Wait.GetDescription(&Text, nullptr);
    EXPECT_STREQ(Text.GetpChars(), "Wait X Seconds");

    CTestBrickKind* pTarget = AddTestBrick(m_pPlayfield.get(), "Target", CFPoint(0.0f, 0.0f));
    auto pWait = Read<CBrickPlugInWaitForBrickToBeDestroyed>(
        "CBrickPlugInWaitForBrickToBeDestroyed\n{\nTrigger Brick Name=target\n}\n");
    ASSERT_TRUE(pWait);
    CBrickPlugInUpdateContext Step;
    pWait->Update(&Step);
    // The brick is still in the list, so the wait must go on. This also leaves the flag at 0,
    // which means the 1 expected later can only come from the second update.
    EXPECT_EQ(Step.m_bDone, 0u);
    // Gone from the list only after the pass that found it dead.
    pTarget->Destroy(nullptr, 0);
    m_pPlayfield->m_pBricks->Update();
    pWait->Update(&Step);
    EXPECT_EQ(Step.m_bDone, 1u);
    // An empty name refers to no brick: done at once.
    CBrickPlugInWaitForBrickToBeDestroyed Unnamed;
    CBrickPlugInUpdateContext First;
    Unnamed.Update(&First);
    EXPECT_EQ(First.m_bDone, 1u);
}

// ---- Orbit ------------------------------------------------------------------------------------------------------

TEST_F(MotionPlugIns, OrbitCirclesClockwiseFromTheLeftOfItsCentreAndKeepsItsFirstRadius)
{
    CTestBrickKind* pBrick = AddTestBrick(m_pPlayfield.get(), "Orbiter", CFPoint(200.0f, 200.0f));
    // The default centre lies 50 pixels to the right of the brick, at (250, 200) for a brick laid
    // at (200, 200). The brick is therefore straight left of it, which gives the radius of 50 and
    // the angle of pi checked below.
    const CFPoint Centre = pBrick->GetCenter() + CFPoint(50.0f, 0.0f);
    auto* pOrbit = Attach(pBrick, JNEW CBrickPlugInOrbit);
    pOrbit->SetPropertiesToDefaults();
    CBrickPlugInStartContext Start;
    pOrbit->Start(&Start);
    EXPECT_FLOAT_EQ(pOrbit->m_Radius, 50.0f);
    EXPECT_NEAR(pOrbit->m_Angle, 3.14159265f, 1e-6f);
    // A quarter turn (75 of the 300 updates) clockwise on screen: from the left of the centre to above it.
    Run(pOrbit, 75);
    // The angle grows from pi to 3/2 pi, where the sine is -1, and since y grows downwards that is
    // above the centre. One update moves the brick about 2 * pi * 50 / 300 = 1.05 pixels, so the
    // tolerance is roughly one step.
    ExpectNear(Where(pBrick), Centre + CFPoint(0.0f, -50.0f), 1.0f, "quarter turn");

    // The other way round with a negative time; turns count the same.
    pOrbit->m_SecondsPerRotation = -5.0f;
    pBrick->GetSprite()->SetPosition(pBrick->GetCenter());
    // Start must run again after the brick was put back, because it takes the angle from the
    // brick's position.
    pOrbit->Start(&Start);
    Run(pOrbit, 75);
    ExpectNear(Where(pBrick), Centre + CFPoint(0.0f, 50.0f), 1.0f, "quarter turn back");
    // 75 of 300 updates is a quarter turn, counted as positive although the time is negative. It
    // also shows that Start sets the count back, as the quarter turn made before is not added.
    EXPECT_NEAR(pOrbit->m_RotationsDone, 0.25f, 1e-4f);

    // A restart nearer the centre keeps the first radius and takes the angle from where the brick is.
    pBrick->GetSprite()->SetPosition(Centre + CFPoint(0.0f, 20.0f));
    // The brick now stands 20 pixels below the centre, so a radius measured afresh would be 20.
    // The expected 50 shows that only the angle is taken again.
    pOrbit->Start(&Start);
    EXPECT_FLOAT_EQ(pOrbit->m_Radius, 50.0f);
    Run(pOrbit, 1);
    // After a single update the brick is back on the circle: it jumps from 20 to 50 pixels and
    // doesn't drift outwards.
    EXPECT_NEAR((Where(pBrick) - Centre).GetLength(), 50.0f, 1.0f);

    // The older "Center Point" makes the same centre as the defaults.
    auto pOld = Read<CBrickPlugInOrbit>("CBrickPlugInOrbit\n{\nCenter Point=50.000000,0.000000\n}\n");
    ASSERT_TRUE(pOld && pOld->m_pCenter);
    EXPECT_TRUE(pOld->m_pCenter->IsEqual(pOrbit->m_pCenter));
}

// ---- Straight lines and blends ----------------------------------------------------------------------------------

TEST_F(MotionPlugIns, MoveBetweenPointsFromPoint1StopsOnPoint2OrHalfWayAlongItsThirdLeg)
{
    CTestBrickKind* pBrick = AddTestBrick(m_pPlayfield.get(), "Shuttle", CFPoint(100.0f, 100.0f));
    const CFPoint Start = pBrick->GetCenter();
    for (const float Stop : {1.0f, 2.5f})
    {
        // Moved off the line on purpose. If the mover kept the brick's offset from point 1, the y
        // checked after the first update would be 9 too large.
        pBrick->GetSprite()->SetPosition(Start + CFPoint(7.0f, 9.0f));
        auto* pMove = Attach(pBrick, JNEW CBrickPlugInMoveBetweenPoints);
        pMove->SetPropertiesToDefaults();
        pMove->m_StartType = CBrickPlugInMoveBetweenPoints::kStartFromPoint1;
        pMove->m_StopAfterLegs = Stop;
        CBrickPlugInStartContext StartContext;
        pMove->Start(&StartContext);
        // The first update puts the brick on the line next to point 1, with no offset.
        CBrickPlugInUpdateContext First;
        pMove->Update(&First);
        EXPECT_EQ(Where(pBrick).y, Start.y) << Stop;
        // A leg is 100 pixels in about 120 updates, some 0.83 pixels a step, so the first update
        // stays within one pixel of point 1.
        EXPECT_LE(Where(pBrick).x - Start.x, 1.0f) << Stop;
        int Done = 0;
        // Counting begins at 2 because the first update was made above. The limit of 400 leaves
        // room for the longer case, which ends near update 300.
        for (int i = 2; i <= 400 && !Done; ++i)
        {
            CBrickPlugInUpdateContext Step;
            pMove->Update(&Step);
            if (Step.m_bDone) Done = i;
        }
        EXPECT_NEAR(Done, static_cast<int>(Stop * 120.0f), 1) << Stop;
        // With a stop of 2.5 the first leg goes to point 2, the second comes back, and the third
        // is cut off half-way, 50 pixels from point 1.
        const CFPoint Expected = Start + CFPoint(Stop == 1.0f ? 100.0f : 50.0f, 0.0f);
        ExpectNear(Where(pBrick), Expected, 0.0f, Stop == 1.0f ? "on point 2" : "half-way");
        // Done from then on, without moving.
        pBrick->GetSprite()->SetPosition(Start);
        CBrickPlugInUpdateContext After;
        pMove->Update(&After);
        EXPECT_EQ(After.m_bDone, 1u);
        ExpectNear(Where(pBrick), Start, 0.0f, "stays");
        pBrick->m_PlugIns.RemovePlugIn(pMove);
        delete pMove;
    }
}

// Start stores where the brick stands relative to the segment, as a fraction along it and an
// offset from it; each update then places the brick from these and the points' present positions.
// From (100, 100) to (300, 100), a brick at (150, 140) has the fraction 50 / 200 = 0.25 and the
// offset (0, 40).
TEST_F(MotionPlugIns, BlendFollowsTheLineBetweenTwoPoints)
{
    CTestBrickKind* pBrick = AddTestBrick(m_pPlayfield.get(), "Rider", CFPoint(0.0f, 0.0f));
    const struct
    {
        bool bRotate;
        CFPoint NewPoint2;
        CFPoint Expected;
    } Cases[] = {
        {false, CFPoint(500.0f, 100.0f), CFPoint(200.0f, 140.0f)},
        {true, CFPoint(100.0f, 300.0f), CFPoint(60.0f, 150.0f)},
    };
    for (const auto& Case : Cases)
    {
        pBrick->GetSprite()->SetPosition(CFPoint(150.0f, 140.0f));
        auto* pBlend = Attach(pBrick, JNEW CBrickPlugInBlendPositions);
        pBlend->m_pPoint1 = Absolute(100.0f, 100.0f);
        auto* pPoint2 = Absolute(300.0f, 100.0f);
        pBlend->m_pPoint2 = pPoint2;
        pBlend->m_bRotate = Case.bRotate ? 1 : 0;
        CBrickPlugInStartContext Start;
        pBlend->Start(&Start);
        EXPECT_FLOAT_EQ(pBlend->m_BlendFraction, 0.25f);
        ExpectNear(pBlend->m_Offset, CFPoint(0.0f, 40.0f), 0.0f, "offset");
        // Point 2 moves only after Start, so the stored fraction and offset belong to the old
        // segment. Unrotated, the new place is 100 + 0.25 * 400 = 200 across with the offset
        // unchanged: (200, 140). Rotated, the segment now points down, the place on it is (100,
        // 150), and the offset turns with it to (-40, 0): (60, 150).
        pPoint2->m_Position = Case.NewPoint2;
        Run(pBlend, 1);
        ExpectNear(Where(pBrick), Case.Expected, 1.0f, Case.bRotate ? "rotated" : "stretched");
        pBrick->m_PlugIns.RemovePlugIn(pBlend);
        delete pBlend;
    }

    // Projections beyond either end hold to the end; a segment of at most a pixel gives 0 unless beyond it.
    const CFPoint A(100.0f, 100.0f), B(300.0f, 100.0f);
    // The raw projection is 300 / 200 = 1.5 here and -50 / 200 = -0.25 on the next line; both are
    // held to the range 0 to 1.
    EXPECT_EQ(CBrickPlugInBlendPositions::GetBlendFraction(A, B, CFPoint(400.0f, 0.0f), nullptr), 1.0f);
    EXPECT_EQ(CBrickPlugInBlendPositions::GetBlendFraction(A, B, CFPoint(50.0f, 0.0f), nullptr), 0.0f);
    // Half-way along a segment of one pixel would be 0.5, but a segment this short counts as
    // having no direction.
    EXPECT_EQ(CBrickPlugInBlendPositions::GetBlendFraction(A, A + CFPoint(1.0f, 0.0f), A + CFPoint(0.5f, 0), nullptr),
              0.0f);

    // A missing point leaves the brick where it is, at start and at every update.
    pBrick->GetSprite()->SetPosition(CFPoint(150.0f, 140.0f));
    auto* pHalf = Attach(pBrick, JNEW CBrickPlugInBlendPositions);
    // Point 2 is left unset on purpose.
    pHalf->m_pPoint1 = Absolute(0.0f, 0.0f);
    CBrickPlugInStartContext Start;
    pHalf->Start(&Start);
    Run(pHalf, 3);
    ExpectNear(Where(pBrick), CFPoint(150.0f, 140.0f), 0.0f, "missing point");
}

// ---- Ending the brick -------------------------------------------------------------------------------------------

TEST_F(MotionPlugIns, OffScreenMeansTheBoxWhollyOnePixelBeyondThePlayArea)
{
    // Box edges are the centre +-5: each pair is the first position destroyed and the last one kept.
    const struct
    {
        CFPoint Centre;
        bool bDestroyed;
    } Cases[] = {
        {CFPoint(5.0f, 300.0f), true},   {CFPoint(6.0f, 300.0f), false},   // right 10 / 11
        {CFPoint(632.0f, 300.0f), true}, {CFPoint(631.0f, 300.0f), false}, // left 627 / 626
        {CFPoint(300.0f, 4.0f), true},   {CFPoint(300.0f, 5.0f), false},   // bottom 9 / 10
        {CFPoint(300.0f, 606.0f), true}, {CFPoint(300.0f, 605.0f), false}, // top 601 / 600
    };
    for (const auto& Case : Cases)
    {
        // Each case gets its own brick, so an earlier destruction can't affect the answer.
        auto* pBrick = JNEW CBoxBrick;
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pBrick->AttachToSprite(pSprite);
        m_pPlayfield->m_pBricks->AddSprite(pSprite);
        pSprite->SetPosition(Case.Centre);
        Attach(pBrick, JNEW CBrickPlugInDestroySelfIfOffScreen);
        Tick(pBrick);
        EXPECT_EQ(pBrick->IsDestroyed(), Case.bDestroyed) << Case.Centre.x << ", " << Case.Centre.y;
        // Marks the sprite dead whether or not the plug-in ended the brick, so that the pass below
        // clears the list before the next case.
        pSprite->m_Flags |= SPRITE_FLAG_DEAD;
        m_pPlayfield->m_pBricks->Update();
    }
}

// Compares two ways of ending a brick. DestroySelf asks the brick's kind and tries again at each
// tick when refused; DeleteSelf doesn't ask and raises no event, so neither score nor log shows
// it.
TEST_F(MotionPlugIns, DestroySelfRetriesOnARefusingKindAndDeleteSelfEndsTheBrickSilently)
{
    CTestBrickKind* pSturdy = AddTestBrick(m_pPlayfield.get(), "Sturdy", CFPoint(100.0f, 100.0f));
    pSturdy->m_DestroyAnswer = EBrickDestroyed::Refuse;
    Attach(pSturdy, JNEW CBrickPlugInDestroySelf);
    auto* pTrigger = Attach(pSturdy, JNEW CBrickPlugInTriggerActionWhenDestroyed);
    auto* pAction = JNEW CTestAction;
    pTrigger->m_pAction = pAction;
    Tick(pSturdy, 3);
    // Three ticks give three refused attempts, and the trigger fires for each one although the
    // brick survives. An action on this trigger must therefore cope with running more than once.
    EXPECT_EQ(pAction->m_NumExecutions, 3);
    EXPECT_FALSE(pSturdy->IsDestroyed());

    // Start from zero, so that the two counts checked at the end belong to the deleted brick
    // alone.
    GetStats()->Reset();
    CTestBrickKind* pDeleted = AddTestBrick(m_pPlayfield.get(), "Deleted", CFPoint(200.0f, 100.0f));
    Attach(pDeleted, JNEW CBrickPlugInDeleteSelf);
    // Added after DeleteSelf, so its turn comes when the brick has already been ended in the same
    // tick.
    auto* pAfter = Attach(pDeleted, JNEW CTestPlugIn);
    pAfter->m_Id = "After";
    // Empties the log, so that the comparison below sees only this brick's tick.
    TakeLog();
    Tick(pDeleted);
    EXPECT_TRUE(pDeleted->IsDestroyed());
    // No "BrickDestroyed", no kind's destroy answer, no points; a later plug-in still has its tick.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"After start", "After update", "After post"}));
    EXPECT_EQ(GetStats()->GetCurrentGame()->m_PointsScored, 0);
    EXPECT_EQ(GetStats()->GetCurrentGame()->m_BricksDestroyed, 0);
}

// ---- Paths ------------------------------------------------------------------------------------------------------

TEST_F(MotionPlugIns, PathPointsAtFractions)
{
    const CFPoint Origin(40.0f, 30.0f);
    // Two edges of 100 pixels, 200 in all: the fraction 0.25 is 50 pixels along, and 0.75 is 150
    // pixels, half-way down the second edge.
    CBrickPathPolygon* pPath = AddPath("P", Origin, {CFPoint(0, 0), CFPoint(100, 0), CFPoint(100, 100)});
    const struct
    {
        float Fraction;
        // When set, the last edge is left out of the length that the fraction refers to. Here only
        // the first edge counts, so 1.0 is (100, 0), and 1.5 runs on into the second edge to (100,
        // 50). When clear, fractions above 1 hold to the last point.
        bool bOpen;
        CFPoint Expected;
    } Cases[] = {
        {0.25f, false, CFPoint(50, 0)},   {0.75f, false, CFPoint(100, 50)}, {1.0f, false, CFPoint(100, 100)},
        {1.5f, false, CFPoint(100, 100)}, {1.0f, true, CFPoint(100, 0)},    {1.5f, true, CFPoint(100, 50)},
    };
    for (const bool bCurved : {false, true}) // three points stay straight when curved
    {
        pPath->m_bCurvedPath = bCurved;
        for (const auto& Case : Cases)
        {
            CFPoint p;
            pPath->GetPointAtFraction(Case.Fraction, Case.bOpen, -1.0f, &p);
            ExpectNear(p, Origin + Case.Expected, 1e-4f, bCurved ? "curved" : "straight");
        }
    }

    // Four points curved: the B-spline passes near, not through, the inner points, and reads no point beyond.
    CBrickPathPolygon* pCurve =
        AddPath("C", Origin, {CFPoint(0, 0), CFPoint(100, 0), CFPoint(100, 100), CFPoint(0, 100)}, true);
    CFPoint OnCurve;
    // A third of three equal edges is the corner (100, 0) on the straight path. A uniform cubic
    // B-spline passes there at about (83.3, 16.7), some 24 pixels away, which is inside the bounds
    // of 5 and 40 below.
    pCurve->GetPointAtFraction(1.0f / 3.0f, false, -1.0f, &OnCurve);
    EXPECT_TRUE(std::isfinite(OnCurve.x) && std::isfinite(OnCurve.y));
    EXPECT_GT((OnCurve - (Origin + CFPoint(100, 0))).GetLength(), 5.0f);
    EXPECT_LT((OnCurve - (Origin + CFPoint(100, 0))).GetLength(), 40.0f);

    // Fewer than two points: the one point, or the brick's position; an edge of no length is stepped over.
    CBrickPathPolygon* pShort = AddPath("S", Origin, {CFPoint(7, 8)});
    CFPoint p;
    pShort->GetPointAtFraction(0.5f, false, -1.0f, &p);
    ExpectNear(p, Origin + CFPoint(7, 8), 0.0f, "one point");
    pShort->m_Polygon.Clear();
    pShort->GetPointAtFraction(0.5f, true, -1.0f, &p);
    ExpectNear(p, Origin, 0.0f, "no point");
    pPath->m_bCurvedPath = 0;
    // Puts the second point on top of the first, so the first edge has no length. Dividing by that
    // length would give NaN or infinity, which the loop below looks for.
    pPath->m_Polygon.SetPoint(1, 0.0f, 0.0f);
    for (const float f : {0.0f, 0.5f, 1.0f})
    {
        pPath->GetPointAtFraction(f, false, -1.0f, &p);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << f;
    }
}

// Start projects the brick onto the edges its loop type travels. Beside the square, the nearest
// point is 150 pixels along: types 0 and 1 use all four edges, 150 / 400 = 0.375, while types 2
// and 3 leave out the last one, 150 / 300 = 0.5. On the two-point line that leaves no edge at all,
// and the start falls back to 0 for type 2 and 1 for type 3.
TEST_F(MotionPlugIns, PathMoverStartsAtTheNearestPointOfTheEdgesItTravels)
{
    AddPath("Square", CFPoint(200.0f, 200.0f),
            {CFPoint(0, 0), CFPoint(100, 0), CFPoint(100, 100), CFPoint(0, 100), CFPoint(0, 0)});
    AddPath("Two", CFPoint(200.0f, 400.0f), {CFPoint(0, 0), CFPoint(100, 0)});
    CTestBrickKind* pBrick = AddTestBrick(m_pPlayfield.get(), "Traveller", CFPoint(0.0f, 0.0f));
    const struct
    {
        const char* Path;
        int LoopType;
        float Fraction;
    } Cases[] = {
        {"Square", 0, 0.375f}, {"Square", 1, 0.375f}, {"Square", 2, 0.5f}, {"Square", 3, 0.5f},
        {"Two", 2, 0.0f},      {"Two", 3, 1.0f},      {"Two", 0, 0.5f},
    };
    for (const auto& Case : Cases)
    {
        // Beside the middle of the square's second edge, or above the middle of the two-point line.
        const bool bSquare = Case.Path[0] == 'S';
        pBrick->GetSprite()->SetPosition(bSquare ? CFPoint(310.0f, 250.0f) : CFPoint(250.0f, 390.0f));
        auto* pMover = Attach(pBrick, NewPathMover(Case.Path, 5.0f, 0.0f, Case.LoopType));
        CBrickPlugInStartContext Start;
        pMover->Start(&Start);
        EXPECT_FLOAT_EQ(pMover->m_PathFraction, Case.Fraction) << Case.Path << " " << Case.LoopType;
        pBrick->m_PlugIns.RemovePlugIn(pMover);
        delete pMover;
    }
}

TEST_F(MotionPlugIns, EasedFractions)
{
    // Percent sets how much of the way is eased. At 0 the fraction comes back unchanged, and at
    // 100 the values fit (1 - cos(pi * t)) / 2, which is 0.1464 for 0.25. The curve is symmetric:
    // the results for 0.1 and 0.9 at 20 percent add up to 1.
    const struct
    {
        float Percent, t, Expected;
    } Cases[] = {
        {20.0f, 0.05f, 0.0201f},  {20.0f, 0.1f, 0.0687f},   {20.0f, 0.25f, 0.2304f}, {20.0f, 0.9f, 0.9313f},
        {100.0f, 0.25f, 0.1464f}, {100.0f, 0.75f, 0.8536f}, {0.0f, 0.3f, 0.3f},
    };
    for (const auto& Case : Cases)
        EXPECT_NEAR(EasePlugInFraction(Case.t, Case.Percent), Case.Expected, 0.002f)
            << Case.Percent << "% at " << Case.t;
}

TEST_F(MotionPlugIns, PathBrickIsInvisibleInPlayRefusesDestructionAndReadsItsOlderName)
{
    auto pPath = Read<CBrickPathPolygon>("CBrickPathPolygon\n{\nExperimental Curved Path=1\n}\n");
    ASSERT_TRUE(pPath);
    EXPECT_EQ(pPath->m_bCurvedPath, 1u);
    CBrickPathPolygon* pLive = AddPath("Live", CFPoint(100.0f, 100.0f), {CFPoint(0, 0), CFPoint(50, 0)});
    // Without layers the sprite has nothing to draw, which is what makes the brick invisible in
    // play.
    EXPECT_EQ(static_cast<CLayeredSprite*>(pLive->GetSprite())->GetNumLayers(), 0);
    EXPECT_FALSE(pLive->GetSprite()->m_Flags & SPRITE_FLAG_SOLID);
    EXPECT_TRUE(pLive->LetsBallPassThrough());
    // The answer 0 means the brick was not destroyed; paths have to outlive hits because movers
    // look them up by name.
    EXPECT_EQ(pLive->Destroy(nullptr, 0), 0);
    EXPECT_FALSE(pLive->IsDestroyed());
}

TEST_F(MotionPlugIns, PathBrickShowsItsPathOnlyWhenSelectedAndACurveDrawsDots)
{
    CFrame Frame;
    ASSERT_TRUE(Frame.Create(200, 200, 16));
    CBrickPathPolygon* pPath = AddPath("Shown", CFPoint(50.0f, 50.0f), {CFPoint(0, 0), CFPoint(100, 0)});
    CBrickEditorDrawInfo Info;
    Info.m_pDest = &Frame;
    pPath->DrawEditorOverlay(&Info);
    // The path runs from (50, 50) to (150, 50), so this pixel is the middle of the line. It must
    // stay black until the brick is selected.
    EXPECT_EQ(Frame.GetPixel(100, 50), 0u);
    Info.m_bSelected = 1;
    pPath->DrawEditorOverlay(&Info);
    EXPECT_NE(Frame.GetPixel(100, 50), 0u);

    // A curve plots one dot per pixel of its length along the B-spline, here around a square's corners.
    CFrame Dots;
    // A second, empty frame, so that the straight line drawn above isn't counted among the dots.
    ASSERT_TRUE(Dots.Create(200, 200, 16));
    CBrickPathPolygon* pCurve =
        AddPath("Round", CFPoint(50.0f, 50.0f),
                {CFPoint(0, 0), CFPoint(100, 0), CFPoint(100, 100), CFPoint(0, 100), CFPoint(0, 0)}, true);
    pCurve->DrawPath(&Dots, false, CColor(255, 255, 255, 255));
    int NumLit = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            NumLit += Dots.GetPixel(x, y) != 0;
    EXPECT_GT(NumLit, 150);
    // The square's outline is 4 * 100 = 400 pixels, so one dot per pixel plus one for the end
    // gives at most 401. Dots that fall on the same pixel count once, hence only a loose lower
    // bound.
    EXPECT_LE(NumLit, 401);
    // Not through the corner points.
    EXPECT_EQ(Dots.GetPixel(150, 50), 0u);
}
