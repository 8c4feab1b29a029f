// Balls: speeds by difficulty, walls, the ship, steering out of horizontal runs, random turns, splits and the
// plug-in host.
#include "game/BallAI.h"

#include "GameTestSupport.h"
#include "game/BallPlugIn.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "program/Tavolin.h"
#include "math/Polygon2D.h"
#include "math/Random.h"
#include "foundation/Message.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The table trigonometry's tolerance.
const float kAngleTolerance = 0.002f;
const float kDegree = 0.017453292f;

// The angle of V measured clockwise from straight up.
float AngleFromUp(const CFPoint& V)
{
    return std::atan2(V.x, -V.y);
}

// The signed turn from A to B (positive clockwise on screen).
float TurnBetween(const CFPoint& A, const CFPoint& B)
{
    return std::atan2(A.x * B.y - A.y * B.x, A.x * B.x + A.y * B.y);
}

// A seed after which the next Count draws of GetRandom(10) are not 3 (no random turn), or (bTurn) the first is.
u32 FindSeed(int Count, bool bTurn)
{
    for (u32 Seed = 1;; ++Seed)
    {
        CRandom Random;
        Random.Seed(Seed);
        bool bFits = true;
        for (int i = 0; i < Count && bFits; ++i)
        {
            const bool bIsTurn = Random.GetRandom(10) == 3;
            bFits = bTurn ? (i == 0) == bIsTurn : !bIsTurn;
        }
        if (bFits) return Seed;
    }
}

class Ball : public GameObjectTest
{
protected:
    // A new game at the difficulty on round 0, laid at once; the served ball rests on the ship.
    CPlayfield* Start(int Difficulty)
    {
        m_pGame->StartNewGame(Difficulty, 0);
        return GetWorld();
    }
    CBallAI* AddBall(float x, float y, float vx, float vy)
    {
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pSprite->SetPosition(CFPoint(x, y));
        pSprite->StorePrevPosition();
        pSprite->m_Velocity = CFPoint(vx, vy);
        CBallAI* pBall = JNEW CBallAI;
        pBall->AttachToSprite(pSprite, nullptr, false);
        GetWorld()->m_pBalls->AddSprite(pSprite);
        return pBall;
    }
    CSprite* Ship() { return GetWorld()->m_pShip->pHead; }
};

// Counts what the ball tells it; one class per behaviour so that the host tells them apart.
class CTestBallPlugIn : public CBallPlugIn
{
    DECLARE_CLASS_INFO(CTestBallPlugIn)
    static void DeclareProperties() {}

public:
    void Start(SBallPlugInContext*) override { ++m_NumStarts; }
    void OnAddedAgain(SBallPlugInContext*) override { ++m_NumAddedAgain; }
    void OnMessage(CMessage* pMessage) override { m_LastMessage = pMessage->GetType(); }
    int m_NumStarts = 0;
    int m_NumAddedAgain = 0;
    unsigned m_LastMessage = 0;
};
IMPLEMENT_CLASS_INFO(CTestBallPlugIn, CBallPlugIn, 1.0f)

// Powerful, and pushes out every other plug-in of its own family.
class CTestPowerfulPlugIn : public CBallPlugIn
{
    DECLARE_CLASS_INFO(CTestPowerfulPlugIn)
    static void DeclareProperties() {}

public:
    void Start(SBallPlugInContext*) override {}
    bool IsPowerful() override { return true; }
    bool CanCoexistWith(CBallPlugIn* pArriving) override
    {
        return !pArriving->IsA(CTestPowerfulPlugIn::SGetClassInfo());
    }
};
IMPLEMENT_CLASS_INFO(CTestPowerfulPlugIn, CBallPlugIn, 1.0f)

class CTestPowerfulPlugIn2 : public CTestPowerfulPlugIn
{
    DECLARE_CLASS_INFO(CTestPowerfulPlugIn2)
    static void DeclareProperties() {}
};
IMPLEMENT_CLASS_INFO(CTestPowerfulPlugIn2, CTestPowerfulPlugIn, 1.0f)
} // namespace

TEST_F(Ball, DifficultySetsLaunchSpeedReadOutAndBounceSpeedUpAndInsaneMakesBallsSmall)
{
    const struct
    {
        int Difficulty;
        float PixelsPerSecond;
        int ReadOut;
        float SpeedUpPerBounce;
    } kCases[] = {{0, 200.0f, 49, 0.6f}, {1, 325.0f, 79, 0.75f}, {2, 410.0f, 100, 0.85f}, {3, 520.0f, 127, 0.9f}};
    for (const auto& Case : kCases)
    {
        CPlayfield* pWorld = Start(Case.Difficulty);
        CSprite* pSprite = pWorld->m_pBalls->pHead;
        CBallAI* pBall = CBallAI::GetBallAI(pSprite);
        ASSERT_NE(pBall, nullptr);
        EXPECT_NEAR(pBall->GetSpeed() * 60.0f, Case.PixelsPerSecond, 0.001f) << Case.Difficulty;
        // Launched straight up from the ship's centre; its first tick reports the speed the score board shows.
        CPlayerAI::GetPlayerAI(Ship())->m_pHeldBall.Reset();
        pSprite->SetPosition(CFPoint(Ship()->m_Position.x, 500.0f));
        pBall->BounceOffShip(Ship());
        pSprite->Update();
        EXPECT_EQ(static_cast<int>(pWorld->m_BallSpeed * 0.2450980544f), Case.ReadOut) << Case.Difficulty;
        const float Before = pSprite->m_Velocity.GetLength();
        pBall->OnBounce(false);
        EXPECT_NEAR((pSprite->m_Velocity.GetLength() - Before) * 60.0f, Case.SpeedUpPerBounce, 0.001f);

        const bool bInsane = Case.Difficulty == 3;
        EXPECT_EQ(pBall->IsSmall(), bInsane);
        EXPECT_EQ(pBall->GetRadius(), bInsane ? 3.0f : 8.0f);
        const CPolygon2D* pShape = pBall->GetCollisionPolygon(pSprite);
        ASSERT_NE(pShape, nullptr);
        // Closed by repeating the first point: an 8-gon of radius 3 or a 12-gon of radius 9.
        ASSERT_EQ(pShape->GetNumPoints(), bInsane ? 9u : 13u);
        for (u32 i = 0; i < pShape->GetNumPoints(); ++i)
            EXPECT_NEAR(pShape->GetPoint(i).GetLength(), bInsane ? 3.0f : 9.0f, 0.001f);
    }
}

TEST_F(Ball, HundredBouncesOnEasyAddSixtyPixelsPerSecondButABallAtRestStaysAtRest)
{
    Start(0);
    CBallAI* pMoving = AddBall(300.0f, 300.0f, 0.0f, -200.0f / 60.0f);
    for (int i = 0; i < 100; ++i)
        pMoving->OnBounce(false);
    EXPECT_NEAR(pMoving->GetSprite()->m_Velocity.GetLength() * 60.0f, 260.0f, 0.01f);
    EXPECT_NEAR(AngleFromUp(pMoving->GetSprite()->m_Velocity), 0.0f, 1e-6f);

    CBallAI* pResting = AddBall(300.0f, 300.0f, 0.0f, 0.0f);
    pResting->OnBounce(true);
    pResting->OnBounce(false);
    EXPECT_EQ(pResting->GetSprite()->m_Velocity.x, 0.0f);
    EXPECT_EQ(pResting->GetSprite()->m_Velocity.y, 0.0f);
    EXPECT_TRUE(pResting->HasBounced());
}

TEST_F(Ball, WallsBounceOnlyABallStrictlyBeyondThemAndHeadingOut)
{
    // A normal ball keeps its centre 11 pixels inside the play area (11, 10)-(626, 620), or (0, 0)-(800, 600) when
    // the background hides the score board. Bounced: the wall ('T'op, 'L'eft, 'R'ight) and where the tick's motion
    // restarts across it (its previous position, moved a tenth of a pixel inside the wall).
    // The wall a case bounces off, by its initial.
    enum EWall : char
    {
        kNoBounce = 0,
        kTop = 'T',
        kLeft = 'L',
        kRight = 'R',
    };
    const struct
    {
        float x, y, vx, vy;
        bool bScoreBoard;
        EWall Wall;
        float Back;
    } kCases[] = {
        // exactly on the top wall
        {.x = 300.0f, .y = 21.0f, .vx = 1.0f, .vy = -4.0f, .bScoreBoard = true, .Wall = kNoBounce, .Back = 0.0f},
        // beyond it
        {.x = 300.0f, .y = 20.9f, .vx = 1.0f, .vy = -4.0f, .bScoreBoard = true, .Wall = kTop, .Back = 21.1f},
        // beyond it, moving back in
        {.x = 300.0f, .y = 15.0f, .vx = 1.0f, .vy = 4.0f, .bScoreBoard = true, .Wall = kNoBounce, .Back = 0.0f},
        // exactly on the left wall
        {.x = 22.0f, .y = 300.0f, .vx = -4.0f, .vy = 1.0f, .bScoreBoard = true, .Wall = kNoBounce, .Back = 0.0f},
        // beyond it
        {.x = 21.9f, .y = 300.0f, .vx = -4.0f, .vy = 1.0f, .bScoreBoard = true, .Wall = kLeft, .Back = 22.1f},
        // exactly on the right wall
        {.x = 615.0f, .y = 300.0f, .vx = 4.0f, .vy = 1.0f, .bScoreBoard = true, .Wall = kNoBounce, .Back = 0.0f},
        {.x = 615.1f, .y = 300.0f, .vx = 4.0f, .vy = 1.0f, .bScoreBoard = true, .Wall = kRight, .Back = 614.9f},
        // beyond it, moving back in
        {.x = 620.0f, .y = 300.0f, .vx = -4.0f, .vy = 1.0f, .bScoreBoard = true, .Wall = kNoBounce, .Back = 0.0f},
        // the wider field without the score board
        {.x = 789.0f, .y = 300.0f, .vx = 4.0f, .vy = 1.0f, .bScoreBoard = false, .Wall = kNoBounce, .Back = 0.0f},
        {.x = 789.1f, .y = 300.0f, .vx = 4.0f, .vy = 1.0f, .bScoreBoard = false, .Wall = kRight, .Back = 788.9f},
    };
    CPlayfield* pWorld = Start(1);
    for (const auto& Case : kCases)
    {
        pWorld->m_bShowScoreboard = Case.bScoreBoard ? 1 : 0;
        CBallAI* pBall = AddBall(Case.x, Case.y, Case.vx, Case.vy);
        CLayeredSprite* pSprite = pBall->GetSprite();
        g_Random.Seed(FindSeed(1, false));
        pSprite->Update();
        const CFPoint& V = pSprite->m_Velocity;
        EXPECT_EQ(pBall->HasBounced(), Case.Wall != 0) << Case.x << ", " << Case.y;
        if (Case.Wall == 'T')
        {
            EXPECT_GT(V.y, 0.0f);
            EXPECT_NEAR(pSprite->m_PrevPosition.y, Case.Back, 1e-4f);
        }
        else if (Case.Wall != 0)
        {
            EXPECT_EQ(V.x > 0.0f, Case.Wall == 'L') << Case.x;
            EXPECT_NEAR(pSprite->m_PrevPosition.x, Case.Back, 1e-4f) << Case.x;
        }
        if (Case.Wall != 0)
        {
            // The motion of the tick starts over from there.
            EXPECT_NEAR(pSprite->m_Position.x, pSprite->m_PrevPosition.x + V.x, 1e-4f);
            EXPECT_NEAR(pSprite->m_Position.y, pSprite->m_PrevPosition.y + V.y, 1e-4f);
        }
        else
        {
            EXPECT_FLOAT_EQ(V.x, Case.vx);
            EXPECT_FLOAT_EQ(V.y, Case.vy);
            EXPECT_FLOAT_EQ(pSprite->m_Position.x, Case.x + Case.vx);
            EXPECT_FLOAT_EQ(pSprite->m_Position.y, Case.y + Case.vy);
        }
        pSprite->m_Flags |= SPRITE_FLAG_DEAD;
    }
    // The laser sight's bounds keep the score board's wall whatever the background.
    SBallBounds Bounds;
    CBallAI::GetBallAI(pWorld->m_pBalls->pHead)->GetBounds(&Bounds);
    EXPECT_EQ(Bounds.m_Right, 615.0f);
}

TEST_F(Ball, ABallBelowTheBottomLineLeavesPlayAndTellsItsPlugIns)
{
    Start(1);
    CBallAI* pOnLine = AddBall(300.0f, 620.0f, 0.0f, 0.0f);
    CBallAI* pBelow = AddBall(300.0f, 620.01f, 0.0f, 0.0f);
    CTestBallPlugIn* pPlugIn = JNEW CTestBallPlugIn;
    pBelow->AddPlugIn(pPlugIn);
    pOnLine->GetSprite()->Update();
    pBelow->GetSprite()->Update();
    EXPECT_FALSE(pOnLine->GetSprite()->m_Flags & SPRITE_FLAG_DEAD);
    EXPECT_TRUE(pBelow->GetSprite()->m_Flags & SPRITE_FLAG_DEAD);
    EXPECT_EQ(pPlugIn->m_LastMessage, CMessage::RegisterMessageType("BallOutOfPlay"));
}

TEST_F(Ball, TheShipSendsTheBallUpByWhereItTouchedAndKnocksItsSideDownwards)
{
    const struct
    {
        float dx, y, vy;
        // From straight up, clockwise; or, for the side knocks, the direction of the velocity.
        float Angle;
        bool bTop;
    } kCases[] = {
        {.dx = 0.0f, .y = 540.0f, .vy = 5.0f, .Angle = 0.0f, .bTop = true},
        {.dx = 31.0f, .y = 540.0f, .vy = 5.0f, .Angle = 22.5f * kDegree, .bTop = true},
        {.dx = 62.0f, .y = 540.0f, .vy = 5.0f, .Angle = 45.0f * kDegree, .bTop = true},
        {.dx = -62.0f, .y = 540.0f, .vy = 5.0f, .Angle = -45.0f * kDegree, .bTop = true},
        // side: 45 degrees down to the right
        {.dx = 10.0f, .y = 550.0f, .vy = 5.0f, .Angle = 45.0f * kDegree, .bTop = false},
        // and to the left
        {.dx = -10.0f, .y = 550.0f, .vy = 5.0f, .Angle = 135.0f * kDegree, .bTop = false},
    };
    Start(1);
    const float ShipX = Ship()->m_Position.x;
    for (const auto& Case : kCases)
    {
        CBallAI* pBall = AddBall(ShipX + Case.dx, Case.y - 4.0f, 0.0f, Case.vy);
        CLayeredSprite* pSprite = pBall->GetSprite();
        pSprite->SetPosition(CFPoint(ShipX + Case.dx, Case.y));
        pBall->OnHitShip(pSprite, Ship());
        const CFPoint V = pSprite->m_Velocity;
        if (Case.bTop)
        {
            EXPECT_NEAR(AngleFromUp(V), Case.Angle, kAngleTolerance) << Case.dx;
            EXPECT_NEAR(V.GetLength(), pBall->GetSpeed() + CBallAI::GetBounceSpeedUp(1), 1e-4f);
            // The tick's motion is undone.
            EXPECT_FLOAT_EQ(pSprite->m_Position.y, Case.y - 4.0f);
        }
        else
        {
            EXPECT_NEAR(std::atan2(V.y, V.x), Case.Angle, kAngleTolerance) << Case.dx;
            EXPECT_NEAR(V.GetLength(), Case.vy, 1e-4f);
        }
        pSprite->m_Flags |= SPRITE_FLAG_DEAD;
    }
    // Moving up (or sideways), the ball is left alone.
    CBallAI* pRising = AddBall(ShipX + 10.0f, 540.0f, 1.0f, -5.0f);
    pRising->OnHitShip(pRising->GetSprite(), Ship());
    EXPECT_FLOAT_EQ(pRising->GetSprite()->m_Velocity.x, 1.0f);
    EXPECT_FLOAT_EQ(pRising->GetSprite()->m_Velocity.y, -5.0f);
    EXPECT_FALSE(pRising->HasBounced());
}

TEST_F(Ball, HorizontalRunsAreSteeredAwayFromTheHorizontalAfterTheirDelay)
{
    const struct
    {
        float vx, vy, y;
        u32 Delay;
        float Turn; // per bounce once the delay is over
    } kCases[] = {
        {.vx = 5.0f, .vy = 0.0f, .y = 300.0f, .Delay = 2000, .Turn = 8.0f * kDegree}, // level counts as downwards
        // right and up: turned further up
        {.vx = 5.0f, .vy = -0.05f, .y = 300.0f, .Delay = 2000, .Turn = -8.0f * kDegree},
        {.vx = -5.0f, .vy = -0.05f, .y = 300.0f, .Delay = 2000, .Turn = 8.0f * kDegree}, // left and up
        // left and down, low in the field
        {.vx = -5.0f, .vy = 0.05f, .y = 500.0f, .Delay = 8000, .Turn = -2.0f * kDegree},
        {.vx = 5.0f, .vy = 0.0f, .y = 500.0f, .Delay = 8000, .Turn = 2.0f * kDegree},
    };
    Start(1);
    g_Random.Seed(FindSeed(5, false));
    for (const auto& Case : kCases)
    {
        CBallAI* pBall = AddBall(300.0f, Case.y, Case.vx, Case.vy);
        CFPoint& V = pBall->GetSprite()->m_Velocity;
        const CFPoint Initial = V;
        s_Now = 10000;
        pBall->OnBounce(true); // the run starts
        s_Now = 10000 + Case.Delay;
        pBall->OnBounce(true); // not yet over the delay
        EXPECT_NEAR(TurnBetween(Initial, V), 0.0f, kAngleTolerance) << Case.vx << ", " << Case.vy;
        s_Now = 10001 + Case.Delay;
        pBall->OnBounce(true);
        EXPECT_NEAR(TurnBetween(Initial, V), Case.Turn, kAngleTolerance) << Case.vx << ", " << Case.vy;
        // Still near the horizontal: turned again at once (two table turns, twice the tolerance).
        pBall->OnBounce(true);
        EXPECT_NEAR(TurnBetween(Initial, V), 2.0f * Case.Turn, 2.0f * kAngleTolerance) << Case.vx << ", " << Case.vy;
        pBall->GetSprite()->m_Flags |= SPRITE_FLAG_DEAD;
        g_Random.Seed(FindSeed(5, false));
    }
}

TEST_F(Ball, OneBounceInTenTurnsTheBallByARandomAngleOfAtMostTenDegrees)
{
    Start(1);
    const u32 Seed = FindSeed(1, true);
    CRandom Expected;
    Expected.Seed(Seed);
    ASSERT_EQ(Expected.GetRandom(10), 3u);
    const float Turn = Expected.GetRandomFloat(-0.17453295f, 0.17453295f);
    CBallAI* pBall = AddBall(300.0f, 300.0f, 3.0f, 3.0f);
    const CFPoint Before = pBall->GetSprite()->m_Velocity;
    g_Random.Seed(Seed);
    pBall->OnBounce(true);
    EXPECT_NEAR(TurnBetween(Before, pBall->GetSprite()->m_Velocity), Turn, kAngleTolerance);
    // The draw that is not 3 turns nothing.
    CBallAI* pOther = AddBall(300.0f, 300.0f, 3.0f, 3.0f);
    g_Random.Seed(FindSeed(1, false));
    pOther->OnBounce(true);
    EXPECT_NEAR(TurnBetween(Before, pOther->GetSprite()->m_Velocity), 0.0f, 1e-6f);
}

TEST_F(Ball, SplitSpreadsNewBallsAroundTheDirectionAndNeverGrowsTheListPastAHundred)
{
    CPlayfield* pWorld = Start(1);
    CSpriteList* pBalls = pWorld->m_pBalls;

    // A count of 1 (or 0) makes no ball but gives the trail.
    CBallAI* pBall = AddBall(300.0f, 300.0f, 0.0f, 0.0f);
    const int Before = pBalls->GetNumSprites();
    pBall->Split(1, 2, 30);
    EXPECT_EQ(pBalls->GetNumSprites(), Before);
    EXPECT_EQ(pBall->GetTrailUpdates(), 30);
    pBall->Split(0, 2, 40);
    EXPECT_EQ(pBalls->GetNumSprites(), Before);
    EXPECT_EQ(pBall->GetTrailUpdates(), 40);

    // At rest: the new balls leave at 325 pixels per second, a third of a turn apart from straight up.
    pBall->Split(3, 0, 0);
    ASSERT_EQ(pBalls->GetNumSprites(), Before + 2);
    const CSprite* pFirst = pBalls->GetSprite(Before);
    const CSprite* pSecond = pBalls->GetSprite(Before + 1);
    EXPECT_NEAR(pFirst->m_Velocity.GetLength() * 60.0f, 325.0f, 0.01f);
    EXPECT_NEAR(AngleFromUp(pFirst->m_Velocity), 120.0f * kDegree, kAngleTolerance);
    EXPECT_NEAR(AngleFromUp(pSecond->m_Velocity), -120.0f * kDegree, kAngleTolerance);
    EXPECT_EQ(pFirst->m_Position, pBall->GetSprite()->m_Position);
    EXPECT_EQ(pBall->GetSprite()->m_Velocity.GetLength(), 0.0f);

    // Thousands asked for: the list stops at a hundred.
    pBall->Split(9999, 0, 0);
    EXPECT_EQ(pBalls->GetNumSprites(), 100);
    // A full list: nothing at all, not even the trail.
    pBall->SetTrail(0, 0);
    pBall->Split(5, 2, 10);
    EXPECT_EQ(pBalls->GetNumSprites(), 100);
    EXPECT_EQ(pBall->GetTrailUpdates(), 0);
}

TEST_F(Ball, PlugInsOfOneClassAreNotDoubledAndThoseThatCannotCoexistMakeRoom)
{
    Start(3);
    CBallAI* pBall = CBallAI::GetBallAI(GetWorld()->m_pBalls->pHead);
    ASSERT_TRUE(pBall->IsSmall());
    EXPECT_EQ(pBall->GetHitStrength(), 0.5f);

    CTestBallPlugIn* pFirst = JNEW CTestBallPlugIn;
    pBall->AddPlugIn(pFirst);
    pBall->AddPlugIn(JNEW CTestBallPlugIn);
    ASSERT_EQ(pBall->GetNumPlugIns(), 1u);
    EXPECT_EQ(pBall->GetPlugIn(0), pFirst);
    EXPECT_EQ(pFirst->m_NumStarts, 1);
    EXPECT_EQ(pFirst->m_NumAddedAgain, 1);
    EXPECT_EQ(pFirst->m_pBall, pBall);

    pBall->AddPlugIn(JNEW CTestPowerfulPlugIn);
    EXPECT_EQ(pBall->GetHitStrength(), 1.0f);
    // Another of the family replaces it; the plug-in of another kind stays.
    pBall->AddPlugIn(JNEW CTestPowerfulPlugIn2);
    ASSERT_EQ(pBall->GetNumPlugIns(), 2u);
    EXPECT_EQ(pBall->GetPlugIn(0), pFirst);
    EXPECT_TRUE(pBall->GetPlugIn(1)->IsA(CTestPowerfulPlugIn2::SGetClassInfo()));
    EXPECT_EQ(pBall->FindPlugIn(CTestPowerfulPlugIn::SGetClassInfo()), pBall->GetPlugIn(1));

    // A split ball carries clones of them.
    pBall->Split(2, 0, 0);
    CBallAI* pSplit = CBallAI::GetBallAI(GetWorld()->m_pBalls->pTail);
    ASSERT_NE(pSplit, pBall);
    ASSERT_EQ(pSplit->GetNumPlugIns(), 2u);
    EXPECT_NE(pSplit->GetPlugIn(0), pFirst);
    EXPECT_TRUE(pSplit->IsSmall());

    pBall->RemovePlugIn(pFirst);
    EXPECT_EQ(pBall->GetNumPlugIns(), 1u);
    pBall->MakeNormal();
    EXPECT_EQ(pBall->GetNumPlugIns(), 0u);
    EXPECT_FALSE(pBall->IsModified());
}

TEST_F(Ball, ASpeedChangeWaitsWhileTheBallRestsAndScalingStopsAtFifteenHundredPixelsPerSecond)
{
    Start(1);
    CBallAI* pBall = AddBall(300.0f, 300.0f, 0.0f, 0.0f);
    pBall->SetSpeedChange(0.5f, 4);
    for (int i = 0; i < 3; ++i)
        pBall->GetSprite()->Update();
    EXPECT_EQ(pBall->GetSpeedChangeUpdates(), 4);
    // Moving, it eases back to its base speed over the four updates: 3/4, 7/8 ... of it.
    pBall->GetSprite()->m_Velocity = CFPoint(0.0f, -1.0f);
    const float Base = pBall->GetSpeed();
    const float kExpected[4] = {0.625f, 0.75f, 0.875f, 1.0f};
    for (float Fraction : kExpected)
    {
        pBall->GetSprite()->Update();
        EXPECT_NEAR(pBall->GetSprite()->m_Velocity.GetLength(), Base * Fraction, 1e-4f);
    }
    EXPECT_EQ(pBall->GetSpeedChangeUpdates(), 0);

    pBall->ScaleSpeed(2.0f);
    EXPECT_NEAR(pBall->GetSpeed(), 2.0f * Base, 1e-4f);
    EXPECT_NEAR(pBall->GetSprite()->m_Velocity.GetLength(), 2.0f * Base, 1e-4f);
    // At 25.5 pixels per update (1530 per second) it no longer scales, down or up.
    pBall->GetSprite()->m_Velocity = CFPoint(0.0f, -25.5f);
    pBall->GetSprite()->Update();
    ASSERT_NEAR(pBall->GetSpeed(), 25.5f, 1e-4f);
    pBall->ScaleSpeed(0.5f);
    EXPECT_NEAR(pBall->GetSpeed(), 25.5f, 1e-4f);
    EXPECT_NEAR(pBall->GetSprite()->m_Velocity.GetLength(), 25.5f, 1e-4f);
}

TEST_F(Ball, ACaughtBonusBallBecomesAPlainLiveBallAtTheSpeedOfTheFirstLiveBall)
{
    CPlayfield* pWorld = Start(3);
    CBallAI* pFirst = CBallAI::GetBallAI(pWorld->m_pBalls->pHead);
    pFirst->ScaleSpeed(1.5f);
    CLayeredSprite* pSprite = JNEW CLayeredSprite;
    pSprite->SetPosition(CFPoint(300.0f, 540.0f));
    pSprite->m_Velocity = CFPoint(0.0f, 2.0f);
    CBallAI* pBonus = JNEW CBallAI;
    pBonus->AttachToSprite(pSprite, nullptr, true);
    pBonus->SetInert(true);
    pBonus->AddPlugIn(JNEW CTestBallPlugIn);
    pWorld->m_pBonusBalls->AddSprite(pSprite);
    const int NumBalls = pWorld->m_pBalls->GetNumSprites();

    pBonus->OnHitShip(pSprite, Ship());
    EXPECT_TRUE(pSprite->m_Flags & SPRITE_FLAG_DEAD);
    ASSERT_EQ(pWorld->m_pBalls->GetNumSprites(), NumBalls + 1);
    CBallAI* pLive = CBallAI::GetBallAI(pWorld->m_pBalls->pTail);
    EXPECT_FALSE(pLive->IsInert());
    EXPECT_FALSE(pLive->IsModified());
    EXPECT_EQ(pLive->GetSprite()->m_Position, pSprite->m_Position);
    EXPECT_NEAR(pLive->GetSprite()->m_Velocity.GetLength(), pFirst->GetSpeed(), 1e-4f);
    EXPECT_NEAR(AngleFromUp(pLive->GetSprite()->m_Velocity), 180.0f * kDegree, 1e-4f);
}
