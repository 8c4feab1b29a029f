// The playfield's collision passes and brick look-ups, and a round played by a launched ball.
#include "game/Playfield.h"

#include "GameTestSupport.h"
#include "bricks/BrickBasicDestructible.h"
#include "game/BrickStyleSheet.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "game/PlayerAI.h"
#include "game/ShotAI.h"
#include "program/Tavolin.h"
#include "math/Polygon2D.h"
#include "math/Random.h"
#include "records/Stats.h"
#include "game/ScriptTarget.h"
#include "sprites/Debris.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteHooks.h"
#include "sprites/SpriteList.h"
#include "support/ShipTestContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
const float kStep = 1.0f / 60.0f;

// A brick with a 40 by 22 box for its shape.
class CBoxBrick : public CBrickBase
{
public:
    // The corners are offsets from the sprite's position: a brick at (300, 200) covers x 280 to
    // 320 and y 189 to 211, and the ball tests below aim at that bottom edge. One static polygon
    // serves every box brick, so a caller must neither change nor delete it.
    CPolygon2D* GetCollisionPolygon(CSprite*) override
    {
        static const CFPoint kCorners[4] = {{-20.0f, -11.0f}, {20.0f, -11.0f}, {20.0f, 11.0f}, {-20.0f, 11.0f}};
        static CPolygon2D s_Box(4, kCorners);
        return &s_Box;
    }
};

// Counts the contacts the playfield hands it.
class CCountingShot : public CShotAI
{
public:
    // Empty, so the shot stays where a test puts it and its record changes only through the two
    // contact handlers.
    void Update(CSprite*, int) override {}
    // The base handler is not called: a contact is recorded and has no other effect through the
    // shot, so the brick can be used again in the same test.
    void OnHitBrick(CBrickBase* pBrick) override { m_pLastBrick = pBrick, ++m_NumBrickHits; }
    void OnHitBall(CBallAI* pBall) override { m_pLastBall = pBall, ++m_NumBallHits; }
    CBrickBase* m_pLastBrick = nullptr;
    CBallAI* m_pLastBall = nullptr;
    int m_NumBrickHits = 0;
    int m_NumBallHits = 0;
};

// Builds a one-frame sequence and registers it under Name, so that it can be found by name as well
// as through the returned pointer. TearDown empties the list, so use the pointer only within one
// test.
CSequence* AddSolidSequence(const char* Name, int Width, int Height)
{
    CSequence* pSequence = JNEW CSequence;
    CFrame* pFrame = JNEW CFrame;
    pFrame->Create(Width, Height, 16);
    // The same non-zero byte goes everywhere, so that pixel overlap tests meet a full Width by
    // Height block without holes.
    pFrame->FillWithByte(0x7f);
    pSequence->AddFrame(pFrame, false, true);
    g_SequenceList.AddItem(pSequence, Name);
    return pSequence;
}

class CollisionPass : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so this one has to stop
        // by itself before it touches a game that may not be there.
        if (IsSkipped()) return;
        // The list must be initialised before the looks are added, and the looks must be in it
        // before a test calls Start.
        g_SequenceList.Init("Sequences", "Resources", 0);
        AddShipTestContent();
        AddSolidSequence("Ball", 18, 18);
        AddSolidSequence("Small Ball", 6, 6);
        m_pShipLook = AddSolidSequence("Test Ship", 80, 16);
    }
    void TearDown() override
    {
        // The base fixture goes down first, so that the sequences outlast the sprites whose layers
        // show them.
        GameObjectTest::TearDown();
        g_SequenceList.RemoveAll();
    }
    // A game on round 0 laid at once; the ship shows a solid 80 by 16 look and holds the served ball.
    CPlayfield* Start()
    {
        m_pGame->StartNewGame(1, 0);
        // The ship is fetched only after StartNewGame, which puts it in the world. Without this
        // layer it would lack the solid pixels that the contact tests count on.
        static_cast<CLayeredSprite*>(Ship())->AddLayer(m_pShipLook);
        return GetWorld();
    }
    CSprite* Ship() { return GetWorld()->m_pShip->pHead; }
    CSprite* AddSprite(CSpriteList* pList, CSpriteAI* pAI, float x, float y)
    {
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pSprite->SetPosition(CFPoint(x, y));
        // Makes the previous position equal to the current one, so that a sweep between the two
        // covers no distance until a test moves the sprite.
        pSprite->StorePrevPosition();
        if (pAI) pSprite->AddAI(pAI);
        pList->AddSprite(pSprite);
        return pSprite;
    }
    CBallAI* AddBall(CSpriteList* pList, float x, float y, float vx, float vy)
    {
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pSprite->SetPosition(CFPoint(x, y));
        // The start point becomes the sweep's beginning. A test that later calls SetPosition sets
        // only the end of the sweep, which is how it stages a whole update's motion without
        // running one.
        pSprite->StorePrevPosition();
        pSprite->m_Velocity = CFPoint(vx, vy);
        CBallAI* pBall = JNEW CBallAI;
        pBall->AttachToSprite(pSprite, nullptr, false);
        pList->AddSprite(pSprite);
        return pBall;
    }

    CSequence* m_pShipLook = nullptr;
};
} // namespace

TEST_F(CollisionPass, TheHeldBallRestsOnTheShipWithoutBeingBouncedOrCaughtAgain)
{
    CPlayfield* pWorld = Start();
    CSprite* pBall = pWorld->m_pBalls->pHead;
    CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(Ship());
    ASSERT_EQ(pPlayer->m_pHeldBall, pBall);
    // Served, it sits just above the ship; while the shield lags behind a moving ship it can touch the body.
    pBall->SetPosition(Ship()->m_Position - CFPoint(0.0f, 16.0f));
    // Half of the ship's 16 rows plus half of the ball's 18 make 17, so centres 16 apart overlap
    // by one row. Without that contact the checks below would pass for the wrong reason.
    ASSERT_TRUE(pBall->OverlapsSpritePixels(Ship()));
    // Moving down onto the ship, as a free ball would be bounced.
    pBall->m_Velocity = CFPoint(0.0f, 3.0f);
    pWorld->RunCollisionPasses();
    EXPECT_EQ(pBall->m_Velocity.y, 3.0f);
    EXPECT_FALSE(CBallAI::GetBallAI(pBall)->HasBounced());

    // Only the hold is dropped, while place and velocity stay the same. The bounce that follows
    // shows that being held was what kept the first pass from acting.
    pPlayer->m_pHeldBall.Reset();
    pWorld->RunCollisionPasses();
    EXPECT_LT(pBall->m_Velocity.y, 0.0f);
}

TEST_F(CollisionPass, OnlyVisibleLiveBallsAreSweptAgainstTheBricks)
{
    // The first case changes no flag and proves that the staged motion does hit. The other two
    // differ from it by one flag each, so a miss can only come from that flag.
    const struct
    {
        u32 ClearFlags;
        u32 SetFlags;
        bool bHits;
    } kCases[] = {{0, 0, true}, {SPRITE_FLAG_VISIBLE, 0, false}, {0, SPRITE_FLAG_DEAD, false}};
    CPlayfield* pWorld = Start();
    for (const auto& Case : kCases)
    {
        CBoxBrick* pBrick = JNEW CBoxBrick;
        AddSprite(pWorld->m_pBricks, pBrick, 300.0f, 200.0f);
        // Moving up through the brick's bottom edge during this update.
        CBallAI* pBall = AddBall(pWorld->m_pBalls, 300.0f, 240.0f, 0.0f, -30.0f);
        CSprite* pSprite = pBall->GetSprite();
        // The stored previous position is still y 240, so the sweep runs from 240 to 210 and
        // crosses the bottom edge at 211.
        pSprite->SetPosition(CFPoint(300.0f, 210.0f));
        pSprite->m_Flags = (pSprite->m_Flags & ~Case.ClearFlags) | Case.SetFlags;
        pWorld->RunCollisionPasses();
        EXPECT_EQ(pBrick->IsDestroyed(), Case.bHits) << Case.ClearFlags << " " << Case.SetFlags;
        // A bounce turns the upward -30 into a positive, downward speed; a ball that was not swept
        // keeps its -30.
        EXPECT_EQ(pSprite->m_Velocity.y > 0.0f, Case.bHits);
        EXPECT_EQ(pBall->HasBounced(), Case.bHits);
        // Every case uses the same coordinates, so this ball and brick are marked dead to keep
        // them out of the next case's pass.
        pSprite->m_Flags |= SPRITE_FLAG_DEAD;
        pBrick->GetSprite()->m_Flags |= SPRITE_FLAG_DEAD;
    }
}

TEST_F(CollisionPass, NoPassRunsWhileADemoIsPlayedBack)
{
    // Reports playback whenever it is asked, which is all the playfield needs to see to leave its
    // passes out.
    class CPlayingBack : public CSpriteDemoRecorder
    {
    public:
        int GetState() override { return STATE_PLAYING_BACK; }
    } Recorder;
    CPlayfield* pWorld = Start();
    CBoxBrick* pBrick = JNEW CBoxBrick;
    AddSprite(pWorld->m_pBricks, pBrick, 300.0f, 200.0f);
    // Into the brick's bottom edge (y 211) during the update.
    CBallAI* pBall = AddBall(pWorld->m_pBalls, 300.0f, 240.0f, 0.0f, -25.0f);
    // The hook points to a local object, so it is taken off again right after the one update,
    // before the object can go out of scope and before the passes are run by hand.
    SetSpriteDemoRecorder(&Recorder);
    pWorld->Update(kStep);
    SetSpriteDemoRecorder(nullptr);
    EXPECT_FALSE(pBrick->IsDestroyed());
    EXPECT_FALSE(pBall->HasBounced());
    // The lists still move their sprites; the same motion swept afterwards meets the brick.
    EXPECT_FLOAT_EQ(pBall->GetSprite()->m_Position.y, 215.0f);
    // The update took the ball from 240 to 215 and left that motion to be swept. Its centre stops
    // 4 short of the edge at 211, so it is the ball's own size that reaches the brick.
    pWorld->RunCollisionPasses();
    EXPECT_TRUE(pBrick->IsDestroyed());
}

TEST_F(CollisionPass, ShotsMeetBricksAndBallsButBallsAddedDuringThePassesWaitForTheNextUpdate)
{
    CPlayfield* pWorld = Start();
    CBoxBrick* pBrick = JNEW CBoxBrick;
    AddSprite(pWorld->m_pBricks, pBrick, 300.0f, 200.0f);
    // The brick takes the 80 by 16 look and the shot below the 6 by 6 one. Both are centred on
    // (300, 200), so their solid pixels are sure to overlap.
    static_cast<CLayeredSprite*>(pBrick->GetSprite())->AddLayer(m_pShipLook);
    CCountingShot* pShot = JNEW CCountingShot;
    CLayeredSprite* pShotSprite = static_cast<CLayeredSprite*>(AddSprite(pWorld->m_pShots, pShot, 300.0f, 200.0f));
    pShotSprite->AddLayer(g_SequenceList.GetItem(g_SequenceList.Find("Small Ball", -1)));
    pWorld->RunCollisionPasses();
    EXPECT_EQ(pShot->m_NumBrickHits, 1);
    EXPECT_EQ(pShot->m_pLastBrick, pBrick);
    EXPECT_EQ(pShot->m_NumBallHits, 0);

    // A bonus ball caught by the ship in pass 4 becomes a live ball, which the shot meets only next update.
    pBrick->GetSprite()->m_Flags |= SPRITE_FLAG_DEAD;
    // With the brick dead, the shot moves to the ship's centre, where the bonus ball is about to
    // be placed.
    pShotSprite->SetPosition(Ship()->m_Position);
    CBallAI* pBonus = AddBall(pWorld->m_pBonusBalls, Ship()->m_Position.x, Ship()->m_Position.y, 0.0f, 2.0f);
    pBonus->SetInert(true);
    // The ship lets go of the served ball, which then moves to (100, 100), away from both ship and
    // shot. The bonus ball is thus the only one that can raise the hit count.
    CPlayerAI::GetPlayerAI(Ship())->m_pHeldBall.Reset();
    pWorld->m_pBalls->pHead->SetPosition(CFPoint(100.0f, 100.0f));
    const int NumBalls = pWorld->m_pBalls->GetNumSprites();
    pWorld->RunCollisionPasses();
    // The bonus sprite does not change lists: it is marked dead, and a new ball is added to the
    // live list, where the last check finds it at the tail.
    EXPECT_TRUE(pBonus->GetSprite()->m_Flags & SPRITE_FLAG_DEAD);
    ASSERT_EQ(pWorld->m_pBalls->GetNumSprites(), NumBalls + 1);
    EXPECT_EQ(pShot->m_NumBallHits, 0);
    // Running the passes again stands for the next update: the new ball is now in the list from
    // the start, so the shot, still in the same place, meets it.
    pWorld->RunCollisionPasses();
    EXPECT_EQ(pShot->m_NumBallHits, 1);
    EXPECT_EQ(pShot->m_pLastBall, CBallAI::GetBallAI(pWorld->m_pBalls->pTail));
}

TEST_F(CollisionPass, FindBrickRemembersMissesUntilABrickIsMadeOrDestroyedAndEmptyNamesFindNothing)
{
    CPlayfield* pWorld = Start();
    CBrickBase* pBrick = CBrickBase::GetBrick(pWorld->m_pBricks->pHead);
    ASSERT_NE(pBrick, nullptr);
    CScriptReferenceToTarget Reference;
    // The reference and the brick differ in case here, and so do the later pairs, so each hit also
    // shows that names are compared without regard to case.
    Reference.m_Name = "Gate";
    // No brick has this name yet. The look-up is made for its side effect too: it stores the miss
    // that the next one must return.
    EXPECT_EQ(pWorld->FindBrick(&Reference), nullptr);
    // Renamed behind the cache's back: the remembered miss still answers.
    pBrick->m_Name = "gate";
    EXPECT_EQ(pWorld->FindBrick(&Reference), nullptr);
    // A brick is made: the cache forgets.
    AddSprite(pWorld->m_pBricks, JNEW CTestBrick, 500.0f, 100.0f);
    EXPECT_EQ(pWorld->FindBrick(&Reference), pBrick);
    // A hit is remembered as well.
    pBrick->m_Name = "Door";
    // The brick is now called Door, yet the answer for Gate is still this brick, because a rename
    // alone does not empty the cache.
    EXPECT_EQ(pWorld->FindBrick(&Reference), pBrick);
    Reference.m_Name = "window";
    EXPECT_EQ(pWorld->FindBrick(&Reference), nullptr);
    pBrick->m_Name = "Window";
    EXPECT_EQ(pWorld->FindBrick(&Reference), nullptr);
    // A brick is destroyed: the cache forgets.
    pWorld->m_pBricks->DeleteSprite(pWorld->m_pBricks->pTail);
    // The deleted tail was the brick added above, so pBrick is still alive. The search now runs
    // afresh and matches window with Window.
    EXPECT_EQ(pWorld->FindBrick(&Reference), pBrick);
    pBrick->m_Name = "Other";

    CArrayPOD<CBrickBase*> Found;
    // A null placeholder shows that the finders append: empty names leave the count at 1, and the
    // one match lands at index 1 without disturbing index 0.
    Found.Add(nullptr);
    Reference.m_Name = "";
    EXPECT_EQ(pWorld->FindBrick(&Reference), nullptr);
    pWorld->FindBricksByReference(&Reference, Found);
    pWorld->FindBricksByName(CJString(""), Found);
    EXPECT_EQ(Found.GetNumItems(), 1u);
    pWorld->FindBricksByName(CJString("OTHER"), Found);
    ASSERT_EQ(Found.GetNumItems(), 2u);
    EXPECT_EQ(Found[1], pBrick);
}

TEST_F(CollisionPass, BackgroundDebrisStartsInsideTheBrickItsReferenceNames)
{
    CPlayfield* pWorld = Start();
    CBoxBrick* pBrick = JNEW CBoxBrick;
    pBrick->m_Name = "Cage";
    AddSprite(pWorld->m_pBricks, pBrick, 400.0f, 300.0f);
    // The debris asks for its brick through this hook while it is being attached, so the hook must
    // be in place before AddAI.
    SetBackgroundBrickFinderHook(FindBackgroundBrick);
    // The starting point is random, so one good position would prove little.
    for (int i = 0; i < 20; ++i)
    {
        CRandomDebrisAI* pDebris = JNEW CRandomDebrisAI;
        CScriptReferenceToTarget* pReference = JNEW CScriptReferenceToTarget;
        pReference->m_Name = "cage";
        pDebris->m_pPathToConfineTo = pReference;
        // This sprite joins no list, so the unique_ptr has to delete it. Its position is checked
        // straight after AddAI, with no update in between.
        std::unique_ptr<CLayeredSprite> pSprite(JNEW CLayeredSprite);
        pSprite->AddAI(pDebris);
        // The limits are half the box's sides: x from 380 to 420 and y from 289 to 311.
        EXPECT_LE(std::abs(pSprite->m_Position.x - 400.0f), 20.0f);
        EXPECT_LE(std::abs(pSprite->m_Position.y - 300.0f), 11.0f);
    }
    SetBackgroundBrickFinderHook(nullptr);
}

TEST_F(CollisionPass, ALaunchedBallBreaksNormalBricksAndIsLostBelowThePlayArea)
{
    // The style sheet must be on disk before Init scans the folder, or the search for Normal would
    // find nothing.
    WriteFile("Data/Resources/Brick Style Sheets/Normal.BrickStyleSheet",
              "CBrickStyleSheetNormal\r\n{\r\nScore=5\r\n}\r\n");
    CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
    pSheets->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    // Seeded before the game starts, so that all later random draws repeat from run to run.
    g_Random.Seed(46);
    CPlayfield* pWorld = Start();
    // The round's own bricks go first, so that the count below covers just this grid: 3 rows of
    // 12, with x from 60 to 588 and y from 80 to 140.
    pWorld->m_pBricks->DeleteAllSprites();
    for (int Row = 0; Row < 3; ++Row)
        for (int Column = 0; Column < 12; ++Column)
        {
            CLayeredSprite* pSprite = pSheets->CreateBrick(pSheets->Find("Normal", -1));
            ASSERT_NE(pSprite, nullptr);
            pSprite->SetPosition(CFPoint(60.0f + 48.0f * static_cast<float>(Column), 80.0f + 30.0f * Row));
            pWorld->m_pBricks->AddSprite(pSprite);
        }
    const int NumBricks = pWorld->m_pBricks->GetNumSprites();
    // Launched from the ship, 20 pixels right of its centre; the stand-in ship catches nothing and moves nowhere.
    CSprite* pBall = pWorld->m_pBalls->pHead;
    CPlayerAI::GetPlayerAI(Ship())->m_pHeldBall.Reset();
    pBall->SetPosition(CFPoint(Ship()->m_Position.x + 20.0f, 500.0f));
    CBallAI::GetBallAI(pBall)->BounceOffShip(Ship());
    Ship()->SetVisible(false);
    int Updates = 0;
    // The limit is 3600 updates, one minute of play at 60 per second, so a ball that never gets
    // lost fails the test and does not hang it.
    while (GetStats()->GetCurrentGame()->m_BallsLost == 0 && Updates < 60 * 60)
    {
        pWorld->Update(kStep);
        ++Updates;
    }
    EXPECT_EQ(GetStats()->GetCurrentGame()->m_BallsLost, 1) << "after " << Updates << " updates";
    EXPECT_LT(pWorld->m_pBricks->GetNumSprites(), NumBricks);
    // Each brick gone from the list must have been counted exactly once.
    EXPECT_EQ(GetStats()->GetCurrentGame()->m_BricksDestroyed, NumBricks - pWorld->m_pBricks->GetNumSprites());
    EXPECT_FALSE(pWorld->m_bRoundComplete);
    // The array is a singleton and would carry the sheet into later tests.
    pSheets->RemoveAll();
}
