// Fire, rail and acid balls against hand-placed bricks: what each contact destroys, scores, passes or dissolves.
#include "ActiveBrickFixture.h"
#include "BrickTestKinds.h"
#include "blit/BlitType.h"
#include "bricks/BrickPowerup.h"
#include "bricks/BrickRail.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "frames/FrameInterface.h"
#include "game/BallLaser.h"
#include "game/LaserSight.h"
#include "game/Missiles.h"
#include "game/SpecialBalls.h"
#include "math/Random.h"
#include "object/Object.h"

#include <cmath>
#include <string>

namespace
{
const CFPoint kUp(0.0f, -1.0f);

class SpecialBallTest : public ActiveBrickTest
{
protected:
    CBallAI* Ball(CBallPlugIn* pPlugIn, float x, float y)
    {
        CBallAI* pBall = m_pPlayfield->CreateBall();
        pBall->GetSprite()->SetPosition(CFPoint(x, y));
        if (pPlugIn) pBall->AddPlugIn(pPlugIn);
        return pBall;
    }
    static void Hit(CBallAI* pBall, CBrickBase* pBrick, int Passed = 0)
    {
        pBall->OnHitBrick(pBall->GetSprite(), pBrick->GetSprite(), Passed, kUp);
    }
};
} // namespace

TEST_F(SpecialBallTest, FireBlastTakesTheNeighboursWithinItsEllipseButNotTheHitBricksScore)
{
    CBrickBase* pHit = Add("Normal", 300.0f, 300.0f);
    // A normal ball's blast is 44 by 26.4 about the hit brick.
    const struct
    {
        float dx, dy;
        bool bReached;
    } Cases[] = {
        {44.0f, 0.0f, true}, {-44.0f, 0.0f, true}, {45.0f, 0.0f, false}, {0.0f, 26.0f, true}, {0.0f, -27.0f, false}};
    std::vector<CBrickBase*> Around;
    for (const auto& c : Cases)
        Around.push_back(Add("Normal", 300.0f + c.dx, 300.0f + c.dy));
    const s64 Before = m_pPlayfield->GetScore();
    Hit(Ball(JNEW CBallPlugInFireBall, 300.0f, 320.0f), pHit);
    EXPECT_TRUE(pHit->IsDestroyed());
    int Reached = 0;
    for (std::size_t i = 0; i < Around.size(); ++i)
    {
        EXPECT_EQ(Around[i]->IsDestroyed(), Cases[i].bReached) << Cases[i].dx << ", " << Cases[i].dy;
        Reached += Cases[i].bReached;
    }
    // Only the neighbours score (5 each): the hit brick itself goes without its score.
    EXPECT_EQ(m_pPlayfield->GetScore() - Before, 5 * Reached);
}

TEST_F(SpecialBallTest, SmallFireBallBlastsWithTheSmallerFactor)
{
    CBrickBase* pHit = Add("Normal", 300.0f, 300.0f);
    CBrickBase* pIn = Add("Normal", 330.0f, 300.0f);  // inside 30
    CBrickBase* pOut = Add("Normal", 331.0f, 300.0f); // outside 0.75 x 40
    CBallAI* pBall = Ball(JNEW CBallPlugInFireBall, 300.0f, 320.0f);
    pBall->MakeSmall();
    Hit(pBall, pHit);
    EXPECT_TRUE(pIn->IsDestroyed());
    EXPECT_FALSE(pOut->IsDestroyed());
}

TEST_F(SpecialBallTest, RailBallPassesAndDestroysWhatCanBeDestroyedOnly)
{
    AddSheet("Indestructible", "CTestStyleSheet\r\n{\r\n}\r\n");
    CBrickBase* pNormal = Add("Normal", 300.0f, 300.0f);
    CTestPlainBrick* pWall = Add<CTestPlainBrick>("Indestructible", 200.0f, 300.0f);
    ASSERT_NE(pWall, nullptr);
    pWall->m_bIndestructible = 1;
    pWall->m_DestroyAnswer = EBrickDestroyed::Refuse;
    CBallAI* pBall = Ball(JNEW CBallPlugInRailBall, 300.0f, 330.0f);
    SBallPlugInPassContext Pass;
    Pass.m_pOther = pNormal->GetSprite();
    EXPECT_TRUE(pBall->GetPlugIn(0)->PassesThrough(&Pass));
    Pass.m_pOther = pWall->GetSprite();
    EXPECT_FALSE(pBall->GetPlugIn(0)->PassesThrough(&Pass));
    Pass.m_pOther = pBall->GetSprite(); // not a brick
    EXPECT_FALSE(pBall->GetPlugIn(0)->PassesThrough(&Pass));

    const CFPoint Velocity = pBall->GetSprite()->m_Velocity;
    const s64 Before = m_pPlayfield->GetScore();
    Hit(pBall, pNormal, 1);
    EXPECT_TRUE(pNormal->IsDestroyed());
    EXPECT_EQ(m_pPlayfield->GetScore() - Before, 5);
    EXPECT_EQ(pBall->GetSprite()->m_Velocity.x, Velocity.x);
    EXPECT_EQ(pBall->GetSprite()->m_Velocity.y, Velocity.y);
    Hit(pBall, pWall);
    EXPECT_FALSE(pWall->IsDestroyed());
}

TEST_F(SpecialBallTest, AcidDissolvesFromTheContactUnlessTheKindRefuses)
{
    CBrickBase* pNormal = Add("Normal", 300.0f, 300.0f);
    CBallPlugInAcidBall* pAcid = JNEW CBallPlugInAcidBall;
    CBallAI* pBall = Ball(pAcid, 318.6f, 288.5f);
    Hit(pBall, pNormal);
    // Not hit: it dissolves, no longer solid, not recorded, without shadow.
    EXPECT_FALSE(pNormal->IsDestroyed());
    CSprite* pSprite = pNormal->GetSprite();
    EXPECT_EQ(pSprite->m_Flags & SPRITE_FLAG_SOLID, 0u);
    EXPECT_NE(pSprite->m_Flags & SPRITE_FLAG_NOT_RECORDED, 0u);
    EXPECT_NE(pSprite->m_Flags & SPRITE_FLAG_NO_SHADOW, 0u);
    ASSERT_EQ(pNormal->m_PlugIns.GetNumPlugIns(), 1u);
    auto* pDissolve = static_cast<CBrickPlugAcid*>(pNormal->m_PlugIns.GetPlugIn(0));
    ASSERT_TRUE(pDissolve->IsA(CBrickPlugAcid::SGetClassInfo()));
    EXPECT_EQ(pSprite->m_pBlitType, &pDissolve->m_Dissolve);
    EXPECT_EQ(pDissolve->m_Dissolve.m_OffsetX, 19);  // 18.6 rounds up
    EXPECT_EQ(pDissolve->m_Dissolve.m_OffsetY, -12); // -11.5 rounds outward

    // The floating-ball brick, the exploder, the deflector and the change area refuse acid.
    for (const char* Sheet : {"Floating Ball", "Exploder", "Deflector", "Change Area"})
    {
        CBrickBase* pBrick = Add(Sheet, 100.0f, 100.0f);
        Hit(pBall, pBrick);
        EXPECT_EQ(pBrick->m_PlugIns.GetNumPlugIns(), 0u) << Sheet;
        EXPECT_NE(pBrick->GetSprite()->m_Flags & SPRITE_FLAG_SOLID, 0u) << Sheet;
    }
    // A small acid ball still dissolves.
    CBrickBase* pOther = Add("Normal", 400.0f, 300.0f);
    CBallAI* pSmall = Ball(JNEW CBallPlugInAcidBall, 380.0f, 300.0f);
    pSmall->MakeSmall();
    Hit(pSmall, pOther);
    EXPECT_EQ(pOther->m_PlugIns.GetNumPlugIns(), 1u);
}

TEST_F(SpecialBallTest, EachKindDissolvesOrRefusesAcidAndThePowerUpAndRailBricksAnswerFirst)
{
    const struct
    {
        const char* Class;
        bool bDissolves;
    } Cases[] = {
        {"CBrickStyleSheetNormal", true},
        {"CBrickStyleSheetPowerup", true},
        {"CBrickStyleSheetRail", true},
        {"CBrickStyleSheetOnOff", false},
        {"CBrickStyleSheetPositionMarker", false},
        {"CBrickStyleSheetSpeedChange", false},
        {"CBrickStyleSheetSwitch", false},
        {"CBrickStyleSheetTeleporter", false},
        {"CBrickStyleSheetStarfishGoal", false},
        {"CBrickStyleSheetPathPolygon", false},
    };
    for (const auto& c : Cases)
    {
        // The rail brick goes the way it is hit from, so the acid's push shows.
        const bool bRail = std::string(c.Class) == "CBrickStyleSheetRail";
        AddSheet(c.Class,
                 (std::string(c.Class) + "\r\n{\r\n" + (bRail ? "Move Direction=Move By Side Hit\r\n" : "") + "}\r\n")
                     .c_str());
    }
    CBallAI* pBall = Ball(JNEW CBallPlugInAcidBall, 300.0f, 320.0f);
    for (const auto& c : Cases)
    {
        CBrickBase* pBrick = Add(c.Class, 300.0f, 300.0f);
        ASSERT_NE(pBrick, nullptr) << c.Class;
        Hit(pBall, pBrick);
        // A kind that refuses is hit as by any ball (a lone detonator goes off at once).
        if (c.bDissolves)
        {
            EXPECT_FALSE(pBrick->IsDestroyed()) << c.Class;
        }
        EXPECT_EQ(pBrick->m_PlugIns.GetNumPlugIns(), c.bDissolves ? 1u : 0u) << c.Class;
        if (auto* pPowerup = DynamicCast<CBrickPowerup>(pBrick))
        {
            // The release is armed for a third of a second later; a second touch does not restart it.
            EXPECT_EQ(pPowerup->m_AcidCountdown, 20);
            pPowerup->m_AcidCountdown = 7;
            pBrick->OnAcidBallHit(nullptr);
            EXPECT_EQ(pPowerup->m_AcidCountdown, 7);
        }
        if (auto* pRail = DynamicCast<CBrickRail>(pBrick))
        {
            // Started as if hit from below: it slides up.
            EXPECT_TRUE(pRail->m_bMoving);
            EXPECT_EQ(pRail->m_Velocity.x, 0.0f);
            EXPECT_LT(pRail->m_Velocity.y, 0.0f);
        }
    }
}

namespace
{
// A sequence of Frames 8 x 8 frames at Depth, listed under Name.
int AddDissolveSequence(const char* Name, int Frames, float FramesPerSecond, int Depth = 16)
{
    CSequence* pSequence = JNEW CSequence;
    for (int i = 0; i < Frames; ++i)
    {
        CFrame* pFrame = JNEW CFrame;
        pFrame->Create(8, 8, Depth);
        pSequence->AddFrame(pFrame, false, true);
    }
    // Set as a sequence cache restores it, without the editor's refusal of rates that are not positive.
    pSequence->m_FramesPerSecond = FramesPerSecond;
    return g_SequenceList.AddItem(pSequence, Name);
}

class DissolveTest : public SpecialBallTest
{
protected:
    void SetUp() override
    {
        SpecialBallTest::SetUp();
        InitBlitters();
        g_SequenceList.Init("Sequences", "Resources", 0);
        // Item 0 reads as none; it has a frame all the same, since a brick's look loops through it.
        AddDissolveSequence("!None", 1, 15.0f);
    }
    void TearDown() override
    {
        g_SequenceList.RemoveAll();
        SpecialBallTest::TearDown();
    }
    // Touches the brick with an acid ball of the given mask and overlay and counts the updates until the brick is
    // destroyed (at most Limit), drawing the brick list into pDest after each update when given.
    int UpdatesToDissolve(CBrickBase* pBrick, int Mask, int Overlay, int Limit, CFrame* pDest = nullptr)
    {
        CBallPlugInAcidBall* pAcid = JNEW CBallPlugInAcidBall;
        pAcid->m_DissolveEffectMask = Mask;
        pAcid->m_DissolveEffectOverlay = Overlay;
        Hit(Ball(pAcid, 300.0f, 320.0f), pBrick);
        EXPECT_EQ(pBrick->m_PlugIns.GetNumPlugIns(), 1u);
        int Updates = 0;
        while (!pBrick->IsDestroyed() && Updates < Limit)
        {
            Step();
            ++Updates;
            if (pDest && !pBrick->IsDestroyed()) m_pPlayfield->m_pBricks->DrawAll(pDest);
        }
        return Updates;
    }
};
} // namespace

// Nothing is drawn (as the pilot and the whole-set runs play): the dissolve still ends when its animation has played.
TEST_F(DissolveTest, EndsInAQuietDestructionByTimeWithoutDrawing)
{
    const int Mask = AddDissolveSequence("Dissolve", 10, 20.0f);
    CBrickBase* pBrick = Add("Normal", 300.0f, 300.0f);
    const s64 Before = m_pPlayfield->GetScore();
    // Ten frames at 20 per second: the update that reaches half a second destroys it.
    EXPECT_EQ(UpdatesToDissolve(pBrick, Mask, Mask, 100), 30);
    EXPECT_TRUE(pBrick->IsDestroyed());
    EXPECT_EQ(m_pPlayfield->GetScore() - Before, 5);
}

// The shorter sequence ends the dissolve; sequences without an end to reach never hold a brick for good.
TEST_F(DissolveTest, LengthComesFromTheShorterSequenceAndIsBounded)
{
    const int Ten = AddDissolveSequence("Ten", 10, 20.0f);
    const int Four = AddDissolveSequence("Four", 4, 20.0f);
    const int Still = AddDissolveSequence("Still", 10, 0.0f);
    const int Slow = AddDissolveSequence("Slow", 10, 1e-6f);
    const int Empty = AddDissolveSequence("Empty", 0, 20.0f);
    const struct
    {
        const char* What;
        int Mask, Overlay, Updates;
    } Cases[] = {
        {"mask shorter", Four, Ten, 12},
        {"overlay shorter", Ten, Four, 12},
        {"one without a frame rate", Still, Ten, 30},
        {"neither with a frame rate", Still, Still, 1},
        {"no frames", Empty, Empty, 1},
        {"not in the list", 9999, -3, 1},
        {"slower than the longest dissolve", Slow, Slow, 600},
    };
    float x = 60.0f;
    for (const auto& c : Cases)
    {
        CBrickBase* pBrick = Add("Normal", x, 300.0f);
        x += 70.0f;
        const int Updates = UpdatesToDissolve(pBrick, c.Mask, c.Overlay, 1000);
        EXPECT_TRUE(pBrick->IsDestroyed()) << c.What;
        EXPECT_NEAR(Updates, c.Updates, 1) << c.What;
    }
}

// At the game depth 32 the composite has no loop: the brick is drawn plainly while it dissolves, and still goes.
TEST_F(DissolveTest, EndsAtDepthThirtyTwoWhileDrawn)
{
    SetGameBitDepth(32);
    const int Mask = AddDissolveSequence("Dissolve", 10, 20.0f, 32);
    CBrickBase* pBrick = Add("Normal", 300.0f, 300.0f);
    auto* pSprite = static_cast<CLayeredSprite*>(pBrick->GetSprite());
    CSequence* pLook = g_SequenceList.GetItem(AddDissolveSequence("Look", 1, 15.0f, 32));
    pLook->GetFrame(0)->FillWithByte(0xFF);
    pSprite->AddLayer(pLook);
    CFrame Screen;
    Screen.Create(640, 480, 32);
    Screen.FillWithByte(0);
    EXPECT_EQ(UpdatesToDissolve(pBrick, Mask, Mask, 100, &Screen), 30);
    EXPECT_TRUE(pBrick->IsDestroyed());
    // Drawn while it dissolved: the look's frame (centred on the brick) is over the none sequence's.
    EXPECT_EQ(Screen.GetPixel(pSprite->m_DrawX, pSprite->m_DrawY), 0xFFFFFFFFu);
    SetGameBitDepth(16);
}

TEST_F(SpecialBallTest, ConverterReleasesOneBonusBallPerBrickItsBallDestroysOrDissolves)
{
    AddSheet("Two Hits", "CBrickStyleSheetNHitSide\r\n{\r\nHit Image=One\r\nHit Image=Two\r\n}\r\n");
    CBrickBase* pTough = Add("Two Hits", 200.0f, 200.0f);
    CBrickBase* pHit = Add("Normal", 300.0f, 300.0f);
    CBrickBase* pNeighbour = Add("Normal", 330.0f, 300.0f);
    // A brick that survives the hit releases nothing.
    Hit(Ball(JNEW CBallConverterBall, 200.0f, 220.0f), pTough);
    EXPECT_FALSE(pTough->IsDestroyed());
    EXPECT_EQ(m_pPlayfield->m_pBonusBalls->GetNumSprites(), 0);

    CBallConverterBall* pConverter = JNEW CBallConverterBall;
    pConverter->m_StartingAngle = 0.0f;
    CBallAI* pBall = Ball(pConverter, 300.0f, 320.0f);
    pBall->AddPlugIn(JNEW CBallPlugInFireBall);
    ASSERT_EQ(pBall->GetNumPlugIns(), 2u);
    // One blast takes two bricks; only the one the ball touched releases a ball.
    Hit(pBall, pHit);
    EXPECT_TRUE(pNeighbour->IsDestroyed());
    ASSERT_EQ(m_pPlayfield->m_pBonusBalls->GetNumSprites(), 1);
    CSprite* pBonus = m_pPlayfield->m_pBonusBalls->pHead;
    CBallAI* pBonusBall = CBallAI::GetBallAI(pBonus);
    ASSERT_NE(pBonusBall, nullptr);
    EXPECT_TRUE(pBonusBall->IsInert());
    EXPECT_TRUE(pBonusBall->IsSmall());
    EXPECT_EQ(pBonus->m_Position.x, 300.0f);
    EXPECT_FLOAT_EQ(pBonus->m_Velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(pBonus->m_Velocity.y, 200.0f / 60.0f);
}

// A ball that clears a wall of bricks releases no more balls than the limit of live and loose balls together.
TEST_F(SpecialBallTest, ConverterReleasesNoMoreBallsThanTheLimit)
{
    CBallAI* pBall = Ball(JNEW CBallConverterBall, 300.0f, 320.0f);
    for (int i = 0; i < 150; ++i)
    {
        CBrickBase* pBrick = Add("Normal", 20.0f + static_cast<float>(i % 15) * 40.0f, 20.0f + (i / 15) * 20.0f);
        Hit(pBall, pBrick);
        ASSERT_TRUE(pBrick->IsDestroyed());
    }
    EXPECT_EQ(m_pPlayfield->m_pBonusBalls->GetNumSprites() + m_pPlayfield->m_pBalls->GetNumSprites(),
              CPlayfield::kMaxBalls);
}

// Speeds and angles from a definition that no number holds, or that are far out of range, still give a ball that
// moves by a finite step at a sane speed.
TEST_F(SpecialBallTest, ConverterNumbersFromDataGiveAFiniteBall)
{
    const struct
    {
        const char* Speed;
        const char* Angle;
    } Cases[] = {{"nan", "nan"}, {"1e30", "1e30"}, {"-1e30", "-1e30"}, {"inf", "-inf"}, {"nan", "1e30"}};
    float x = 40.0f;
    for (const auto& c : Cases)
    {
        const std::string Text = std::string("CBallConverterBall\r\n{\r\nStarting Speed=") + c.Speed +
                                 "\r\nStarting Angle=" + c.Angle + "\r\n}\r\n";
        CObject* pObject = CObject::CreateFromText(Text.data(), static_cast<int>(Text.size()));
        auto* pConverter = DynamicCast<CBallConverterBall>(pObject);
        ASSERT_NE(pConverter, nullptr) << Text;
        CBrickBase* pBrick = Add("Normal", x, 300.0f);
        x += 60.0f;
        m_pPlayfield->m_pBonusBalls->DeleteAllSprites();
        Hit(Ball(pConverter, pBrick->GetSprite()->m_Position.x, 320.0f), pBrick);
        CSprite* pBonus = m_pPlayfield->m_pBonusBalls->pHead;
        ASSERT_NE(pBonus, nullptr) << c.Speed << " " << c.Angle;
        const CFPoint V = pBonus->m_Velocity;
        EXPECT_TRUE(std::isfinite(V.x) && std::isfinite(V.y)) << c.Speed << " " << c.Angle;
        // At most the fastest a released ball goes: 520 pixels a second.
        EXPECT_LE(V.GetLength(), 520.0f / 60.0f + 1e-3f) << c.Speed << " " << c.Angle;
        EXPECT_GT(V.GetLength(), 0.0f) << c.Speed << " " << c.Angle;
    }
}

TEST_F(SpecialBallTest, BallLaserFiresOneUpdateInSixtyTwiceAsOftenPerExtraCopyAndNeverAtRest)
{
    CBallAI* pBall = Ball(JNEW CBallPlugInBallLaser, 300.0f, 300.0f);
    auto* pLaser = static_cast<CBallPlugInBallLaser*>(pBall->GetPlugIn(0));
    EXPECT_FLOAT_EQ(pLaser->m_ShotChance, 1.0f / 60.0f);
    auto Shots = [&](int Updates) {
        const int Before = m_pPlayfield->m_pShots->GetNumSprites();
        SBallPlugInContext Context;
        for (int i = 0; i < Updates; ++i)
            pLaser->Update(&Context);
        return m_pPlayfield->m_pShots->GetNumSprites() - Before;
    };
    g_Random.Seed(1234);
    pBall->GetSprite()->m_Velocity = CFPoint(3.0f, -4.0f);
    const int Single = Shots(6000);
    EXPECT_GT(Single, 70);
    EXPECT_LT(Single, 130);
    pBall->AddPlugIn(JNEW CBallPlugInBallLaser);
    EXPECT_EQ(pBall->GetNumPlugIns(), 1u);
    EXPECT_FLOAT_EQ(pLaser->m_ShotChance, 2.0f / 60.0f);
    const int Double = Shots(6000);
    EXPECT_GT(Double, 160);
    EXPECT_LT(Double, 240);
    // Every shot flies outside 45 degrees of the ball's heading (the default cone is 45 to 315 off it).
    const CFPoint Heading(0.6f, -0.8f);
    for (CSprite* pShot = m_pPlayfield->m_pShots->pHead; pShot; pShot = pShot->pNext)
    {
        CFPoint Dir = pShot->m_Velocity;
        Dir.Normalize();
        EXPECT_LT(Dir.x * Heading.x + Dir.y * Heading.y, 0.7072f);
    }
    // A ball at rest (or held) never fires.
    pBall->GetSprite()->m_Velocity = CFPoint(0.01f, 0.0f);
    EXPECT_EQ(Shots(6000), 0);
}

TEST(LineClipper, EndsOfAxisParallelLinesStopOnePixelShortOfTheRightAndBottomEdges)
{
    const float Clip[4] = {11.0f, 10.0f, 626.0f, 620.0f};
    const struct
    {
        float x1, y1, x2, y2;
        float ex1, ey1, ex2, ey2;
    } Cases[] = {
        {.x1 = 300.0f,
         .y1 = 100.0f,
         .x2 = 300.0f,
         .y2 = 700.0f,
         .ex1 = 300.0f,
         .ey1 = 100.0f,
         .ex2 = 300.0f,
         .ey2 = 619.0f},
        {.x1 = 100.0f,
         .y1 = 300.0f,
         .x2 = 700.0f,
         .y2 = 300.0f,
         .ex1 = 100.0f,
         .ey1 = 300.0f,
         .ex2 = 625.0f,
         .ey2 = 300.0f},
        {.x1 = 300.0f,
         .y1 = 100.0f,
         .x2 = 300.0f,
         .y2 = -50.0f,
         .ex1 = 300.0f,
         .ey1 = 100.0f,
         .ex2 = 300.0f,
         .ey2 = 10.0f},
        {.x1 = 100.0f,
         .y1 = 300.0f,
         .x2 = -50.0f,
         .y2 = 300.0f,
         .ex1 = 100.0f,
         .ey1 = 300.0f,
         .ex2 = 11.0f,
         .ey2 = 300.0f},
    };
    for (const auto& c : Cases)
    {
        float x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        ASSERT_TRUE(ClipLineF(Clip, &x1, &y1, &x2, &y2));
        EXPECT_EQ(x1, c.ex1);
        EXPECT_EQ(y1, c.ey1);
        EXPECT_EQ(x2, c.ex2) << c.x2;
        EXPECT_EQ(y2, c.ey2) << c.y2;
    }
}

namespace
{
// Records where every segment of the line starts.
class CRecordingSight : public CPowerUpLaserSight
{
public:
    void TraceDown(SBallPlugInDrawContext* pContext, const CFPoint& Start, const CFPoint& Direction, int Depth) override
    {
        m_Starts.push_back(Start);
        CPowerUpLaserSight::TraceDown(pContext, Start, Direction, Depth);
    }
    std::vector<CFPoint> m_Starts;
};
} // namespace

TEST_F(SpecialBallTest, LaserSightDrawsOnlyForAFallingBallInRangeAndMirrorsAtTheWalls)
{
    CLayeredSprite* pShip = JNEW CLayeredSprite;
    pShip->SetPosition(CFPoint(318.0f, 560.0f));
    m_pPlayfield->m_pShip->AddSprite(pShip);
    auto* pSight = JNEW CRecordingSight;
    CBallAI* pBall = Ball(pSight, 300.0f, 60.0f);
    SBallPlugInDrawContext Context;
    pBall->GetSprite()->m_Velocity = CFPoint(0.0f, -5.0f);
    pSight->Draw(&Context);
    EXPECT_TRUE(pSight->m_Starts.empty()); // going up
    pBall->GetSprite()->m_Velocity = CFPoint(0.0f, 5.0f);
    pSight->Draw(&Context);
    EXPECT_TRUE(pSight->m_Starts.empty()); // 500 pixels above the ship
    pBall->GetSprite()->SetPosition(CFPoint(300.0f, 61.0f));
    pSight->Draw(&Context);
    ASSERT_EQ(pSight->m_Starts.size(), 1u); // straight down: one segment to the bottom
    // At 45 degrees towards the right wall: the next segment starts on the wall, mirrored.
    pSight->m_Starts.clear();
    pBall->GetSprite()->SetPosition(CFPoint(500.0f, 300.0f));
    pBall->GetSprite()->m_Velocity = CFPoint(4.0f, 4.0f);
    pSight->Draw(&Context);
    ASSERT_GE(pSight->m_Starts.size(), 2u);
    EXPECT_NEAR(pSight->m_Starts[1].x, 626.0f - 11.0f - 1.0f, 1.0f);
    EXPECT_NEAR(pSight->m_Starts[1].y, 300.0f + (pSight->m_Starts[1].x - 500.0f), 0.01f);
}

TEST_F(SpecialBallTest, BigGunMissileBlowsUpTheFirstBrickThatStopsItWithItsNeighboursAtOnce)
{
    CBrickBase* pTough = Add("N Hit", 300.0f, 300.0f);
    CBrickBase* pNeighbour = Add("Normal", 340.0f, 300.0f);
    CBrickBase* pFar = Add("Normal", 350.0f, 300.0f);
    CShotBigGunMissile* pMissile = JNEW CShotBigGunMissile;
    CLayeredSprite* pSprite = JNEW CLayeredSprite;
    pSprite->SetPosition(CFPoint(300.0f, 320.0f));
    pMissile->Launch(pSprite);
    // Balls and coins do not stop it.
    pMissile->OnHitBall(m_pPlayfield->CreateBall());
    EXPECT_FALSE(pSprite->m_Flags & SPRITE_FLAG_DEAD);
    pMissile->OnHitBrick(pTough);
    EXPECT_TRUE(pTough->IsDestroyed());
    EXPECT_TRUE(pSprite->m_Flags & SPRITE_FLAG_DEAD);
    // The blast reaches the neighbour inside 44 pixels after its short delay, not the brick beyond.
    Step();
    EXPECT_TRUE(pNeighbour->IsDestroyed());
    EXPECT_FALSE(pFar->IsDestroyed());
}
