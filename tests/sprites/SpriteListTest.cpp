// Tests of sprite lists: the two-pass update, the overlap passes and the polygon passes on small scenes whose answers
// are worked out by hand.
#include "sprites/SpriteList.h"

#include "foundation/Debug.h"
#include "math/Collide.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteTestHelpers.h"
#include "support/RunLengthFrames.h"

#include <cmath>
#include <utility>
#include <vector>

namespace
{
// A rectangle outline, clockwise on screen.
CPolygon2D Box(float Left, float Top, float Right, float Bottom)
{
    const CFPoint Points[] = {{Left, Top}, {Right, Top}, {Right, Bottom}, {Left, Bottom}};
    return CPolygon2D(4, Points);
}

// An obstacle: a plain sprite (its previous position is its position) with a polygon.
CSprite* MakeObstacle(CPolygon2D* pPolygon, CFPoint Position)
{
    CSprite* pSprite = JNEW CSprite;
    CTestAI* pAI = JNEW CTestAI;
    pAI->m_pPolygon = pPolygon;
    pSprite->AddAI(pAI);
    pSprite->SetPosition(Position);
    return pSprite;
}

// A ball that moved from From to To in its last update with Velocity.
CLayeredSprite* MakeBall(CPolygon2D* pPolygon, CFPoint From, CFPoint To, CFPoint Velocity)
{
    CLayeredSprite* pBall = JNEW CLayeredSprite;
    CTestAI* pAI = JNEW CTestAI;
    pAI->m_pPolygon = pPolygon;
    pBall->AddAI(pAI);
    pBall->SetPrevPosition(From);
    pBall->SetPosition(To);
    pBall->m_Velocity = Velocity;
    return pBall;
}

struct SCall
{
    CSprite* pMoving;
    CSprite* pOther;
    int PassedThrough;
    float Fraction;
    CFPoint Normal;
};
std::vector<SCall> g_Calls;
void RecordCollide(CSprite* pMoving, CSprite* pOther, int PassedThrough, CCollideOutputs* pOutputs)
{
    g_Calls.push_back({pMoving, pOther, PassedThrough, pOutputs->fraction, pOutputs->normal});
}
std::vector<std::pair<CSprite*, CSprite*>> g_Pairs;
void RecordPair(CSprite* pA, CSprite* pB, int)
{
    g_Pairs.emplace_back(pA, pB);
}

class SpriteListTest : public SpriteTest
{
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        g_Calls.clear();
        g_Pairs.clear();
    }
    CPolygon2D m_Ball = Box(-2, -2, 2, 2);
    CPolygon2D m_Wall = Box(0, 0, 10, 100);
};
} // namespace

TEST_F(SpriteListTest, UpdateDeletesSpritesMarkedDeadAfterEveryoneUpdated)
{
    CSpriteList List;
    struct SState
    {
        CSpriteList* pList;
        int Updates[4];
    } State = {&List, {}};
    for (int i = 0; i < 4; ++i)
    {
        CSprite* pSprite = JNEW CSprite;
        CTestAI* pAI = JNEW CTestAI;
        pAI->m_pOnUpdate = [](CSprite* pWhich, void* pContext) {
            SState* pState = static_cast<SState*>(pContext);
            const int Index = pState->pList->GetSpriteIndex(pWhich);
            ++pState->Updates[Index];
            if (Index == 0) pState->pList->GetSprite(2)->m_Flags |= SPRITE_FLAG_DEAD;
        };
        pAI->m_pContext = &State;
        pSprite->AddAI(pAI);
        List.AddSprite(pSprite);
    }
    CSprite* pFourth = List.GetSprite(3);
    List.Update();
    // The third was still updated in the first pass, then deleted.
    EXPECT_EQ(State.Updates[2], 1);
    EXPECT_EQ(State.Updates[3], 1);
    EXPECT_EQ(List.GetNumSprites(), 3);
    EXPECT_EQ(List.GetSprite(2), pFourth);
    EXPECT_EQ(pFourth->pPrev, List.GetSprite(1));
}

TEST_F(SpriteListTest, ListMaintenanceKeepsBothEndsLinked)
{
    CSpriteList List;
    CSprite* p[3] = {JNEW CSprite, JNEW CSprite, JNEW CSprite};
    List.AddSprite(p[1]);
    List.AddSpriteAtHead(p[0]);
    List.AddSprite(p[2]);
    EXPECT_EQ(List.GetSpriteIndex(p[2]), 2);
    List.RemoveSprite(p[1]);
    EXPECT_EQ(List.GetSprite(1), p[2]);
    EXPECT_EQ(p[2]->pPrev, p[0]);
    CSprite* pReplacement = JNEW CSprite;
    List.ReplaceSprite(p[2], pReplacement);
    EXPECT_EQ(List.pTail, pReplacement);
    EXPECT_EQ(p[0]->pNext, pReplacement);
    delete p[1];
    delete p[2];
    List.DeleteSprite(p[0]);
    EXPECT_EQ(List.pHead, pReplacement);
    EXPECT_EQ(List.GetNumSprites(), 1);
}

TEST_F(SpriteListTest, UpkeepOfASpriteHeldByAnotherListOrNoneDoesNothing)
{
    CSpriteList A, B;
    CSprite* p[3] = {JNEW CSprite, JNEW CSprite, JNEW CSprite};
    for (CSprite* pSprite : p)
        A.AddSprite(pSprite);
    B.RemoveSprite(p[1]);
    B.DeleteSprite(p[1]);
    EXPECT_EQ(A.GetNumSprites(), 3);
    EXPECT_EQ(B.pHead, nullptr);
    // The middle one, then the tail, then the head: each is unlinked where it stands.
    A.RemoveSprite(p[1]);
    A.RemoveSprite(p[1]);
    EXPECT_EQ(A.GetNumSprites(), 2);
    EXPECT_EQ(p[0]->pNext, p[2]);
    EXPECT_EQ(p[2]->pPrev, p[0]);
    A.DeleteSprite(p[2]);
    EXPECT_EQ(A.pTail, p[0]);
    EXPECT_EQ(p[0]->pNext, nullptr);
    // A removed sprite joins another list once its old links are cleared.
    p[1]->pNext = p[1]->pPrev = nullptr;
    B.AddSpriteAtHead(p[1]);
    EXPECT_EQ(B.GetSpriteIndex(p[1]), 0);
    A.DeleteSprite(p[1]);
    EXPECT_EQ(B.GetNumSprites(), 1);
    A.DeleteSprite(p[0]);
    EXPECT_EQ(A.pHead, nullptr);
    EXPECT_EQ(A.pTail, nullptr);

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(B.AddSprite(p[1]), "pSprite->m_pList != this");
}

TEST_F(SpriteListTest, CollideWithItselfTestsEachPairOnceEarlierFirst)
{
    CSequence* pSquare = MakeSequence("Square", 1, 4, 4, 16);
    CSpriteList List;
    CSprite* p[3];
    for (int i = 0; i < 3; ++i)
    {
        p[i] = JNEW CSprite;
        p[i]->UseSequence(pSquare);
        p[i]->SetPosition(CFPoint(static_cast<float>(i), 0.0f));
        List.AddSprite(p[i]);
    }
    EXPECT_TRUE(List.CollideWithList(&RecordPair, 0, &List, nullptr, 1));
    const std::vector<std::pair<CSprite*, CSprite*>> Expected = {{p[0], p[1]}, {p[0], p[2]}, {p[1], p[2]}};
    EXPECT_EQ(g_Pairs, Expected);
}

TEST_F(SpriteListTest, BallAgainstAWallBouncesBackFromTheContact)
{
    CSpriteList Bricks, Balls;
    Bricks.AddSprite(MakeObstacle(&m_Wall, CFPoint(0, 0)));
    // Moved from x = -10 to 0. Corners meet faces with one pixel to spare, so the ball's right side stops at x = -1,
    // the ball at -3 (fraction 0.7); the rest of the move, 3 pixels, is reflected.
    CLayeredSprite* pBall = MakeBall(&m_Ball, CFPoint(-10, 50), CFPoint(0, 50), CFPoint(10, 0));
    Balls.AddSprite(pBall);
    EXPECT_TRUE(Bricks.SweepSprites(&RecordCollide, &Balls));
    EXPECT_NEAR(pBall->m_Position.x, -6.0f, 1e-4f);
    EXPECT_EQ(pBall->m_Position.y, 50.0f);
    EXPECT_EQ(pBall->m_DrawX, -6);
    EXPECT_EQ(pBall->m_Velocity, CFPoint(-10, 0));
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].pOther, Bricks.pHead);
    EXPECT_EQ(g_Calls[0].PassedThrough, 0);
    EXPECT_NEAR(g_Calls[0].Fraction, 0.7f, 1e-4f);
    EXPECT_EQ(g_Calls[0].Normal, CFPoint(-1, 0));
}

TEST_F(SpriteListTest, BallMovingAtAnAngleSlidesAlongTheFaceItMeets)
{
    // The floor's top face at y = 20; the ball moves (10, 10) from (2, 9) without bounce or friction.
    CPolygon2D Floor = Box(0, 0, 100, 10);
    CSpriteList Bricks;
    Bricks.AddSprite(MakeObstacle(&Floor, CFPoint(0, 20)));
    CSprite Ball;
    CTestAI* pAI = JNEW CTestAI;
    pAI->m_pPolygon = &m_Ball;
    Ball.AddAI(pAI);
    // The ball's bottom comes within a pixel of the face (y + 2 = 19) after 8 of 10 pixels each way; of the
    // remaining (2, 2) the part along the face, (2, 0), is kept, so the ball ends at (12, 17). The velocity (10, 10)
    // keeps (10, 0).
    CMoveVector Move;
    Move.Set(CFPoint(10, 10));
    Move.SetPointAndFactors(CFPoint(10, 10), 0.0f, 0.0f, 0.0f, 0.0f);
    CFPoint Position(2, 9);
    CCollideOutputs Outputs;
    CSprite* pHit = nullptr;
    EXPECT_TRUE(Bricks.MoveAndSlide(nullptr, &Position, Move, &Outputs, &pHit, &Ball));
    EXPECT_EQ(pHit, Bricks.pHead);
    EXPECT_NEAR(Position.x, 12.0f, 1e-4f);
    EXPECT_NEAR(Position.y, 17.0f, 1e-4f);
    EXPECT_NEAR(Outputs.fraction, 0.8f, 1e-6f); // the contact; the slide along the face met nothing
    EXPECT_EQ(Outputs.normal, CFPoint(0, -1));
    EXPECT_NEAR(Outputs.velocity.x, 10.0f, 1e-4f);
    EXPECT_NEAR(Outputs.velocity.y, 0.0f, 1e-4f);
}

TEST_F(SpriteListTest, NearestBlockingContactWinsWhateverTheOrder)
{
    CPolygon2D Near = Box(0, 0, 4, 100), Far = Box(0, 0, 4, 100);
    for (int Order = 0; Order < 2; ++Order)
    {
        CSpriteList Bricks;
        CSprite* pNear = MakeObstacle(&Near, CFPoint(10, 0));
        CSprite* pFar = MakeObstacle(&Far, CFPoint(20, 0));
        Bricks.AddSprite(Order ? pFar : pNear);
        Bricks.AddSprite(Order ? pNear : pFar);
        CSprite Ball;
        CTestAI* pAI = JNEW CTestAI;
        pAI->m_pPolygon = &m_Ball;
        Ball.AddAI(pAI);
        CMoveVector Move;
        Move.Set(CFPoint(40, 0));
        CCollideOutputs Outputs;
        CSprite* pHit = nullptr;
        EXPECT_TRUE(Bricks.CheckCollide(nullptr, CFPoint(0, 50), Move, &Outputs, &pHit, &Ball));
        EXPECT_EQ(pHit, pNear) << Order;
        // The ball's right side stops one pixel before the near wall.
        EXPECT_NEAR(Outputs.fraction, 7.0f / 40.0f, 1e-4f) << Order;
        EXPECT_NEAR(Outputs.offset.x, 7.0f, 1e-3f) << Order;
    }
}

TEST_F(SpriteListTest, PassingThroughIsReportedAndDoesNotBlock)
{
    CSpriteList Bricks, Balls;
    Bricks.AddSprite(MakeObstacle(&m_Wall, CFPoint(0, 0)));
    CLayeredSprite* pBall = MakeBall(&m_Ball, CFPoint(-10, 50), CFPoint(20, 50), CFPoint(30, 0));
    static_cast<CTestAI*>(pBall->m_pAI)->m_bPassThrough = true;
    Balls.AddSprite(pBall);
    EXPECT_FALSE(Bricks.SweepSprites(&RecordCollide, &Balls));
    EXPECT_EQ(pBall->m_Position.x, 20.0f);
    ASSERT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(g_Calls[0].PassedThrough, 1);
    EXPECT_EQ(g_Calls[0].Fraction, 1.0f);
    EXPECT_EQ(g_Calls[0].Normal, CFPoint(0, 0));

    // A layered sprite that has never been updated is not a candidate at all.
    CSpriteList Fresh;
    CLayeredSprite* pFresh = JNEW CLayeredSprite;
    CTestAI* pAI = JNEW CTestAI;
    pAI->m_pPolygon = &m_Wall;
    pFresh->AddAI(pAI);
    Fresh.AddSprite(pFresh);
    CSprite Mover;
    CTestAI* pMoverAI = JNEW CTestAI;
    pMoverAI->m_pPolygon = &m_Ball;
    Mover.AddAI(pMoverAI);
    CMoveVector Move;
    Move.Set(CFPoint(30, 0));
    EXPECT_FALSE(Fresh.CheckCollide(nullptr, CFPoint(-10, 50), Move, nullptr, nullptr, &Mover));
    pFresh->Update();
    EXPECT_TRUE(Fresh.CheckCollide(nullptr, CFPoint(-10, 50), Move, nullptr, nullptr, &Mover));
}

TEST_F(SpriteListTest, ObstacleThatJumpedFourHundredPixelsIsIgnored)
{
    CPolygon2D Tall = Box(0, -1000, 10, 1000);
    for (float Jump : {399.0f, 400.0f})
    {
        CSpriteList Bricks;
        // Moved up by Jump in its last update.
        CLayeredSprite* pBrick = MakeBall(&Tall, CFPoint(0, Jump), CFPoint(0, 0), CFPoint());
        Bricks.AddSprite(pBrick);
        CSprite Ball;
        CTestAI* pAI = JNEW CTestAI;
        pAI->m_pPolygon = &m_Ball;
        Ball.AddAI(pAI);
        CMoveVector Move;
        Move.Set(CFPoint(10, 0));
        // Seen from the brick's old place, the ball's relative move sweeps across it.
        const bool bHit = Bricks.CheckCollide(nullptr, CFPoint(-5, Jump), Move, nullptr, nullptr, &Ball);
        EXPECT_EQ(bHit, Jump < 400.0f) << Jump;
    }
}

TEST_F(SpriteListTest, MoveThatNeverSettlesIsCancelled)
{
    // A narrow slot: the ball bounces between two walls 1 pixel wider than itself, five contacts in one move.
    CPolygon2D Left = Box(-10, 0, 0, 100), Right = Box(0, 0, 10, 100);
    CSpriteList Bricks;
    Bricks.AddSprite(MakeObstacle(&Left, CFPoint(0, 0)));
    Bricks.AddSprite(MakeObstacle(&Right, CFPoint(5, 0)));
    CSprite Ball;
    CTestAI* pAI = JNEW CTestAI;
    pAI->m_pPolygon = &m_Ball;
    Ball.AddAI(pAI);
    CMoveVector Move;
    Move.Set(CFPoint(20, 0));
    Move.SetPointAndFactors(CFPoint(20, 0), 1.0f, 0.1f, 0.0f, 0.1f);
    CFPoint Position(2.5f, 50);
    CCollideOutputs Outputs;
    CSprite* pHit = nullptr;
    EXPECT_TRUE(Bricks.MoveAndSlide(nullptr, &Position, Move, &Outputs, &pHit, &Ball));
    EXPECT_EQ(Position, CFPoint(2.5f, 50));
    EXPECT_EQ(Outputs.fraction, 0.0f);
    EXPECT_EQ(Outputs.offset, CFPoint(0, 0));
    EXPECT_EQ(Outputs.velocity, CFPoint(-20, 0)); // reflected five times
}

TEST_F(SpriteListTest, BallLeavingAWallItAlmostTouchesMeetsNothing)
{
    // The ball's right side 0.5 pixel from the wall, inside the pixel the sweep keeps free, moving away from it:
    // no contact, so the ball-meets-brick callback never hears of a brick the ball is leaving.
    CSpriteList Bricks, Balls;
    Bricks.AddSprite(MakeObstacle(&m_Wall, CFPoint(0, 0)));
    CLayeredSprite* pBall = MakeBall(&m_Ball, CFPoint(-2.5f, 50), CFPoint(-12.5f, 50), CFPoint(-10, 0));
    Balls.AddSprite(pBall);
    EXPECT_FALSE(Bricks.SweepSprites(&RecordCollide, &Balls));
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(pBall->m_Position, CFPoint(-12.5f, 50));
    EXPECT_EQ(pBall->m_Velocity, CFPoint(-10, 0));
}

TEST_F(SpriteListTest, MoveWithoutBounceOntoATiltedFaceSlidesAlongIt)
{
    // The face x + y = 100 of a triangle. The ball's corner (2, 2), starting at (32, 42), meets it a pixel short,
    // where x + y = 100 - sqrt(2): at fraction (26 - sqrt(2)) / 30 of the move (20, 10) from (30, 40). The rest,
    // without bounce, keeps its part along the face, (t, -t) with t = (1 - fraction) * 5, and nothing else is met.
    const CFPoint Points[] = {{0, 100}, {100, 0}, {100, 100}};
    CPolygon2D Slope(3, Points);
    CSpriteList Bricks;
    Bricks.AddSprite(MakeObstacle(&Slope, CFPoint(0, 0)));
    CSprite Ball;
    CTestAI* pAI = JNEW CTestAI;
    pAI->m_pPolygon = &m_Ball;
    Ball.AddAI(pAI);
    CMoveVector Move;
    Move.Set(CFPoint(20, 10));
    Move.SetPointAndFactors(CFPoint(20, 10), 0.0f, 0.0f, 0.0f, 0.0f);
    CFPoint Position(30, 40);
    CCollideOutputs Outputs;
    CSprite* pHit = nullptr;
    EXPECT_TRUE(Bricks.MoveAndSlide(nullptr, &Position, Move, &Outputs, &pHit, &Ball));
    const double Fraction = (26.0 - std::sqrt(2.0)) / 30.0;
    const double Along = (1.0 - Fraction) * 5.0;
    EXPECT_NEAR(Position.x, 30.0 + 20.0 * Fraction + Along, 2e-3); // about 47.29
    EXPECT_NEAR(Position.y, 40.0 + 10.0 * Fraction - Along, 2e-3); // about 47.29
    // The record is the last contact's: rounding may let the slide along the face touch it once more at its start.
    EXPECT_EQ(pHit, Bricks.pHead);
    EXPECT_NEAR(Outputs.normal.x, -std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(Outputs.normal.y, -std::sqrt(0.5), 1e-5);
}

TEST_F(SpriteListTest, BouncingBallsAmongBricksNeverFreezeNorEndInsideABrick)
{
    // Five balls at full bounce in a closed field of axis-aligned and tilted bricks, moved and swept as the game
    // does, for ten minutes of play. A move that is cancelled puts a ball back where it started; a ball that keeps
    // being cancelled stands still for good.
    auto Rectangle = [](float HalfW, float HalfH, float Angle) {
        const float c = std::cos(Angle), s = std::sin(Angle);
        const CFPoint Corners[] = {{-HalfW, -HalfH}, {HalfW, -HalfH}, {HalfW, HalfH}, {-HalfW, HalfH}};
        CFPoint Points[4];
        for (int i = 0; i < 4; ++i)
            Points[i] = CFPoint(Corners[i].x * c - Corners[i].y * s, Corners[i].x * s + Corners[i].y * c);
        return CPolygon2D(4, Points);
    };
    u32 Seed = 99;
    auto Uniform = [&Seed](float a, float b) {
        Seed = Seed * 1664525u + 1013904223u;
        return a + (b - a) * static_cast<float>(Seed >> 8) / 16777216.0f;
    };
    std::vector<CPolygon2D> Polygons;
    std::vector<CFPoint> Places;
    auto AddBrick = [&](CPolygon2D Polygon, CFPoint At) {
        Polygons.push_back(Polygon);
        Places.push_back(At);
    };
    AddBrick(Rectangle(340, 20, 0), CFPoint(320, -10));
    AddBrick(Rectangle(340, 20, 0), CFPoint(320, 600));
    AddBrick(Rectangle(20, 320, 0), CFPoint(-10, 290));
    AddBrick(Rectangle(20, 320, 0), CFPoint(650, 290));
    for (int i = 0; i < 24; ++i)
        AddBrick(Rectangle(30, 10, i % 2 ? Uniform(0, 3.14159f) : 0.0f),
                 CFPoint(60.0f + static_cast<float>(i % 6) * 100, 80.0f + static_cast<float>(i / 6) * 110));
    CSpriteList Bricks, Balls;
    for (size_t i = 0; i < Polygons.size(); ++i)
        Bricks.AddSprite(MakeObstacle(&Polygons[i], Places[i]));

    CFPoint Octagon[8];
    for (int i = 0; i < 8; ++i)
        Octagon[i] =
            CFPoint(8 * std::cos(static_cast<float>(i) * 0.7853982f), 8 * std::sin(static_cast<float>(i) * 0.7853982f));
    CPolygon2D BallShape(8, Octagon);
    std::vector<CLayeredSprite*> Moving;
    for (int i = 0; i < 5; ++i)
    {
        const CFPoint At(40.0f + static_cast<float>(i) * 120, 540);
        const float Angle = Uniform(3.5f, 6.0f);
        CLayeredSprite* pBall = MakeBall(&BallShape, At, At, CFPoint(9 * std::cos(Angle), 9 * std::sin(Angle)));
        pBall->m_Friction = 1.0f;
        Balls.AddSprite(pBall);
        Moving.push_back(pBall);
    }
    std::vector<CFPoint> Rest(Moving.size());
    std::vector<int> StillFor(Moving.size());
    int Frozen = 0, Inside = 0;
    for (int Step = 0; Step < 36000; ++Step)
    {
        Balls.Update();
        Bricks.SweepSprites(&RecordCollide, &Balls);
        g_Calls.clear();
        for (size_t i = 0; i < Moving.size(); ++i)
        {
            const CFPoint At = Moving[i]->m_Position;
            for (size_t k = 0; k < Polygons.size(); ++k)
                if (BallShape.Overlaps(At, &Polygons[k], Places[k]))
                {
                    ++Inside;
                    ADD_FAILURE() << "ball " << i << " inside brick " << k << " at update " << Step << " (" << At.x
                                  << ", " << At.y << ")";
                }
            const CFPoint Moved = At - Rest[i];
            if (Moved.x * Moved.x + Moved.y * Moved.y >= 1.0f)
            {
                StillFor[i] = 0;
                Rest[i] = At;
            }
            else if (++StillFor[i] == 60)
            {
                ++Frozen;
                ADD_FAILURE() << "ball " << i << " stood still for 60 updates at update " << Step << " (" << At.x
                              << ", " << At.y << ")";
            }
        }
        if (Frozen + Inside > 5) break;
    }
    EXPECT_EQ(Frozen, 0);
    EXPECT_EQ(Inside, 0);
}

TEST(BounceVector, ReflectsDampsAndDropsSmallParts)
{
    const struct
    {
        CFPoint Vector;
        float Bounce, MinBounce, Friction, MinFriction;
        CFPoint Expected;
    } Cases[] = {
        // a perfect reflection
        {.Vector = {3, -4},
         .Bounce = 1.0f,
         .MinBounce = 0.1f,
         .Friction = 0.0f,
         .MinFriction = 0.1f,
         .Expected = {3, 4}},
        // half the bounce, half the friction
        {.Vector = {3, -4},
         .Bounce = 0.5f,
         .MinBounce = 0.1f,
         .Friction = 0.5f,
         .MinFriction = 0.1f,
         .Expected = {1.5f, 2}},
        // the normal part below MinBounce is dropped
        {.Vector = {3, -4},
         .Bounce = 1.0f,
         .MinBounce = 5.0f,
         .Friction = 0.0f,
         .MinFriction = 0.1f,
         .Expected = {3, 0}},
        // the tangential part below MinFriction too
        {.Vector = {0.05f, -4},
         .Bounce = 1.0f,
         .MinBounce = 0.1f,
         .Friction = 0.0f,
         .MinFriction = 0.1f,
         .Expected = {0, 4}},
        // leaving the surface: unchanged
        {.Vector = {3, 4},
         .Bounce = 1.0f,
         .MinBounce = 0.1f,
         .Friction = 0.0f,
         .MinFriction = 0.1f,
         .Expected = {3, 4}},
    };
    for (const auto& Case : Cases)
    {
        CFPoint V = Case.Vector;
        BounceVector(&V, CFPoint(0, 1), Case.Bounce, Case.MinBounce, Case.Friction, Case.MinFriction);
        EXPECT_NEAR(V.x, Case.Expected.x, 1e-5f) << Case.Vector.x << "," << Case.Vector.y;
        EXPECT_NEAR(V.y, Case.Expected.y, 1e-5f) << Case.Vector.x << "," << Case.Vector.y;
    }
}

TEST(CheckCollideDepth, NineNestedCallsWorkTheTenthFails)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each call nests one more from inside its pass-through question until the wanted depth.
    struct SNest
    {
        static bool Run(int Depth)
        {
            CPolygon2D Ball = Box(-2, -2, 2, 2), Wall = Box(0, 0, 10, 100);
            CSpriteList Bricks;
            Bricks.AddSprite(MakeObstacle(&Wall, CFPoint(0, 0)));
            CSprite Mover;
            CNestAI* pAI = JNEW CNestAI;
            pAI->m_pPolygon = &Ball;
            pAI->m_Remaining = Depth - 1;
            pAI->m_pList = &Bricks;
            Mover.AddAI(pAI);
            CMoveVector Move;
            Move.Set(CFPoint(20, 0));
            return Bricks.CheckCollide(nullptr, CFPoint(-10, 50), Move, nullptr, nullptr, &Mover);
        }
        class CNestAI : public CTestAI
        {
        public:
            bool PassesThrough(CSprite* pThis, CSprite*, const CMoveVector& Move) override
            {
                if (m_Remaining-- > 0) m_pList->CheckCollide(nullptr, CFPoint(-10, 50), Move, nullptr, nullptr, pThis);
                return false;
            }
            int m_Remaining = 0;
            CSpriteList* m_pList = nullptr;
        };
    };
    EXPECT_TRUE(SNest::Run(9));
    EXPECT_DEATH(SNest::Run(10), "RecurseDepth < MAX_CHECK_COLLIDE_RECURSE");
}

TEST_F(SpriteListTest, NearestBoxPassPicksTheNearestTouchingBoxFirstOnTies)
{
    CSequence* pDot = MakeSequence("Dot", 1, 1, 1, 16);
    CSpriteList Circles, Boxes;
    CSprite* pCircle = JNEW CSprite;
    pCircle->UseSequence(pDot);
    pCircle->SetPosition(CFPoint(100, 100));
    Circles.AddSprite(pCircle);
    CSprite* pBoxes[3];
    const float X[] = {120, 90, 110}; // 20 (touching), 10 and 10 pixels away
    for (int i = 0; i < 3; ++i)
    {
        pBoxes[i] = JNEW CSprite;
        pBoxes[i]->UseSequence(pDot);
        pBoxes[i]->SetPosition(CFPoint(X[i], 100));
        Boxes.AddSprite(pBoxes[i]);
    }
    EXPECT_TRUE(Circles.CollideNearestBox(&RecordPair, 0, &Boxes, &RecordPair, 0));
    const std::vector<std::pair<CSprite*, CSprite*>> Expected = {{pCircle, pBoxes[1]}, {pBoxes[1], pCircle}};
    EXPECT_EQ(g_Pairs, Expected);
}

TEST_F(SpriteListTest, ShadowsDrawAtTheOffsetUnlessTheSpriteHasNone)
{
    // Shadows are cast by run-length frames, as the game's sprite frames are.
    CSequence* pDot = MakeSequence("Dot", 1, 1, 1, 16, 0x7F);
    MakeRunLength16(*pDot->GetFrame(0), 1, 1, {0x7BEF});
    CSpriteList List;
    CSprite* pLit = JNEW CSprite;
    pLit->UseSequence(pDot);
    pLit->SetPosition(CFPoint(2, 2));
    CSprite* pNoShadow = JNEW CSprite;
    pNoShadow->UseSequence(pDot);
    pNoShadow->SetPosition(CFPoint(20, 2));
    pNoShadow->SetNoShadow(true);
    List.AddSprite(pLit);
    List.AddSprite(pNoShadow);
    CFrame Dest;
    Dest.Create(40, 40, 16);
    Dest.FillWithByte(0xFF);
    CSprite::SetShadowOffset(CPoint(3, 4));
    List.DrawShadows(&Dest);
    CSprite::SetShadowOffset(CPoint(10, 10));
    EXPECT_NE(Dest.GetPixel(5, 6), 0xFFFFu);
    EXPECT_EQ(Dest.GetPixel(2, 2), 0xFFFFu);
    EXPECT_EQ(Dest.GetPixel(23, 6), 0xFFFFu);
}
