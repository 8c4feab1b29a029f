// The ship: steering from the mouse, bank and shield, serving, launching and catching balls, and its lightning block.
#include "game/PlayerAI.h"

#include "GameTestSupport.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/ConfigControl.h"
#include "game/BallAI.h"
#include "game/Playfield.h"
#include "program/Tavolin.h"
#include "object/BlockReader.h"
#include "object/NetworkMessageStream.h"
#include "shell/MouseState.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteHooks.h"
#include "sprites/SpriteList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const float kStep = 1.0f / 60.0f;

int AddSolidSequence(const char* Name, int Width, int Height)
{
    CSequence* pSequence = JNEW CSequence;
    CFrame* pFrame = JNEW CFrame;
    pFrame->Create(Width, Height, 16);
    pFrame->FillWithByte(0x7f);
    pSequence->AddFrame(pFrame, false, true);
    return g_SequenceList.AddItem(pSequence, Name);
}

// A game whose round is laid at once: the ship holds the served ball.
class Ship : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (IsSkipped()) return;
        AddSolidSequence("Ball", 18, 18);
        AddSolidSequence("Small Ball", 6, 6);
        MouseState::Instance().SetPositionFromEvent(400, 300);
        m_pGame->StartNewGame(1, 0);
    }
    void TearDown() override
    {
        MouseState::Instance().SetPositionFromEvent(0, 0);
        GameObjectTest::TearDown();
    }
    CLayeredSprite* ShipSprite() { return static_cast<CLayeredSprite*>(GetWorld()->m_pShip->pHead); }
    CPlayerAI* Player() { return CPlayerAI::GetPlayerAI(ShipSprite()); }
    CSprite* ServedBall() { return GetWorld()->m_pBalls->pHead; }
    CSpriteLayer* Shield() { return ShipSprite()->GetLayer(CPlayerAI::kLayerShield); }
    // The ship's update with the mouse at X.
    void UpdateShipAt(int X)
    {
        MouseState::Instance().SetPositionFromEvent(X, 300);
        ShipSprite()->Update();
    }
    // The ship's body becomes a solid Width by Height block and the ball is served again onto it.
    void ServeOntoSolidShip(int Width, int Height)
    {
        Player()->SetShipArt(AddSolidSequence("Solid Ship", Width, Height));
        GetWorld()->ServeBall(false);
    }
    // A free ball that has bounced, placed where it touches the solid ship.
    CBallAI* AddBouncedBallOnShip()
    {
        CBallAI* pBall = GetWorld()->CreateBall();
        pBall->GetSprite()->SetPosition(ShipSprite()->m_Position);
        pBall->GetSprite()->m_Velocity = CFPoint(0.0f, 4.0f);
        pBall->OnBounce(false);
        return pBall;
    }
    CConfigControl* Controls() { return Player()->m_pControls; }
};

bool g_bLeftButtonDown = false;
bool NoKeyDown(int)
{
    return false;
}
bool IsLeftButtonDown(int Button)
{
    return Button == 1 && g_bLeftButtonDown;
}

// A game driven through the game object's updates, the mouse buttons read from g_bLeftButtonDown.
class ShipInPlay : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (IsSkipped()) return;
        AddSolidSequence("Ball", 18, 18);
        UseTestBrickLayer();
        g_bLeftButtonDown = false;
        CConfigControl::SetInputReader(NoKeyDown, IsLeftButtonDown);
    }
    void TearDown() override
    {
        CConfigControl::SetInputReader(nullptr, nullptr);
        GameObjectTest::TearDown();
    }
};
} // namespace

TEST_F(ShipInPlay, ARoundIsLaidTheBallServedOnTheShipAndAMouseClickLaunchesIt)
{
    m_pGame->StartNewGame(1, 0);
    CPlayfield* pWorld = GetWorld();
    EXPECT_TRUE(pWorld->IsBrickLayerActive());
    EXPECT_EQ(pWorld->m_pBalls->pHead, nullptr) << "no ball while the round is laid";
    m_pGame->Update(kStep);
    ASSERT_FALSE(pWorld->IsBrickLayerActive());
    CSprite* pBall = pWorld->m_pBalls->pHead;
    ASSERT_NE(pBall, nullptr);
    CSprite* pShip = pWorld->m_pShip->pHead;
    CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(pShip);
    ASSERT_EQ(pPlayer->m_pHeldBall, pBall);

    // It rides on the shield until the click.
    for (int i = 0; i < 30; ++i)
        m_pGame->Update(kStep);
    EXPECT_EQ(pPlayer->m_pHeldBall, pBall);
    EXPECT_LT(pBall->m_Position.y, pShip->m_Position.y);
    g_bLeftButtonDown = true;
    m_pGame->Update(kStep);
    g_bLeftButtonDown = false;
    EXPECT_EQ(pPlayer->m_pHeldBall, nullptr);
    EXPECT_LT(pBall->m_Velocity.y, 0.0f);
    const float y = pBall->m_Position.y;
    m_pGame->Update(kStep);
    EXPECT_LT(pBall->m_Position.y, y) << "on its way up";
}

TEST_F(Ship, MouseXMapsOntoTheShipsRangeMirroredWhenReversed)
{
    ASSERT_NE(Player(), nullptr);
    ASSERT_NE(Controls(), nullptr);
    const struct
    {
        int MouseX;
        bool bReversed;
        float ShipX;
    } kCases[] = {{0, false, 35.0f}, {0, true, 602.0f}, {799, false, 601.0f}, {400, false, 319.0f}};
    for (const auto& Case : kCases)
    {
        Player()->m_bControlsReversed = Case.bReversed;
        UpdateShipAt(Case.MouseX);
        EXPECT_EQ(ShipSprite()->m_Position.x, Case.ShipX) << Case.MouseX << (Case.bReversed ? " reversed" : "");
        EXPECT_EQ(ShipSprite()->m_Position.y, 560.0f) << "no input moves the ship up or down";
    }
}

TEST_F(Ship, MovingRightBanksTheShipLetsTheShieldLagAndFiresTheLeftThruster)
{
    UpdateShipAt(0);
    UpdateShipAt(0);
    ASSERT_FLOAT_EQ(Player()->GetBank(), 0.5f);
    ASSERT_EQ(Shield()->m_FloatOffset.x, 0.0f);
    EXPECT_FALSE(ShipSprite()->GetLayer(CPlayerAI::kLayerLeftThruster)->m_Flags & SPRITE_LAYER_VISIBLE);

    // Mouse 0 to 14 on an 800-wide screen moves the ship from 35 to 45.
    UpdateShipAt(14);
    ASSERT_EQ(ShipSprite()->m_Position.x, 45.0f);
    EXPECT_NEAR(Player()->GetBank(), 0.55f, 1e-6f);
    EXPECT_NEAR(Shield()->m_FloatOffset.x, -6.0f, 1e-5f);
    EXPECT_EQ(Shield()->m_Offset.x, -6);
    EXPECT_TRUE(ShipSprite()->GetLayer(CPlayerAI::kLayerLeftThruster)->m_Flags & SPRITE_LAYER_VISIBLE);
    EXPECT_FALSE(ShipSprite()->GetLayer(CPlayerAI::kLayerRightThruster)->m_Flags & SPRITE_LAYER_VISIBLE);
    EXPECT_NEAR(Player()->GetShieldCentreX(ShipSprite()), 39.0f, 1e-5f);

    // Standing still, the shield springs back by the factor 0.6 and the bank returns by 1/120 an update.
    UpdateShipAt(14);
    EXPECT_NEAR(Shield()->m_FloatOffset.x, -3.6f, 1e-5f);
    EXPECT_EQ(Shield()->m_Offset.x, -3);
    EXPECT_NEAR(Player()->GetBank(), 0.55f - 1.0f / 120.0f, 1e-6f);

    // Moving left fires the other thruster.
    UpdateShipAt(0);
    EXPECT_TRUE(ShipSprite()->GetLayer(CPlayerAI::kLayerRightThruster)->m_Flags & SPRITE_LAYER_VISIBLE);
}

TEST_F(Ship, BallsPushTheShieldDownToTenPixelsAtMost)
{
    CSprite* pBall = ServedBall();
    ASSERT_NE(pBall, nullptr);
    Player()->BumpShield(ShipSprite(), pBall);
    EXPECT_FLOAT_EQ(Shield()->m_FloatOffset.y, 3.5f);
    Player()->BumpShield(ShipSprite(), pBall);
    Player()->BumpShield(ShipSprite(), pBall);
    EXPECT_FLOAT_EQ(Shield()->m_FloatOffset.y, 10.0f) << "three bounces in one update push 10, not 10.5";
    EXPECT_EQ(Shield()->m_Offset.y, 10);
    UpdateShipAt(400);
    EXPECT_NEAR(Shield()->m_FloatOffset.y, 10.0f - 1.0f / 6.0f, 1e-5f);

    Player()->ResetForServe(ShipSprite(), false);
    CBallAI::GetBallAI(pBall)->MakeSmall();
    Player()->BumpShield(ShipSprite(), pBall);
    EXPECT_FLOAT_EQ(Shield()->m_FloatOffset.y, 1.5f) << "a small ball";
}

TEST_F(Ship, TheServedBallSitsOnTheShieldAndTheFireControlLaunchesIt)
{
    ServeOntoSolidShip(80, 40);
    CSprite* pBall = ServedBall();
    ASSERT_EQ(Player()->m_pHeldBall, pBall);
    EXPECT_EQ(Player()->m_HeldOffset.x, 20.0f);
    EXPECT_LT(Player()->m_HeldOffset.y, -23.0f) << "moved up out of the solid ship";
    EXPECT_FALSE(pBall->OverlapsSpritePixels(ShipSprite()));
    pBall->SetPosition(pBall->m_Position + CFPoint(0.0f, 1.0f));
    EXPECT_TRUE(pBall->OverlapsSpritePixels(ShipSprite())) << "touching the ship from above";

    // The held ball follows the shield.
    UpdateShipAt(600);
    EXPECT_FLOAT_EQ(pBall->m_Position.x, Player()->GetShieldCentreX(ShipSprite()) + 20.0f);
    EXPECT_EQ(pBall->m_Velocity.x, 0.0f);
    EXPECT_EQ(pBall->m_Velocity.y, 0.0f);

    // A press of fire launches it upwards; it has not bounced since.
    Controls()->m_State.Set(0, true);
    GetWorld()->Update(kStep);
    Controls()->m_State.ClearAll();
    EXPECT_EQ(Player()->m_pHeldBall, nullptr);
    EXPECT_LT(pBall->m_Velocity.y, 0.0f);
    EXPECT_FALSE(CBallAI::GetBallAI(pBall)->HasBounced());
}

TEST_F(Ship, AHeldBallThatGoesFirstLeavesTheShipHoldingNothing)
{
    ASSERT_NE(Player()->m_pHeldBall, nullptr);
    GetWorld()->m_pBalls->DeleteAllSprites();
    EXPECT_EQ(Player()->m_pHeldBall, nullptr);
    UpdateShipAt(300);
    Player()->ReleaseBall(ShipSprite());
}

TEST_F(Ship, AServeOntoAShipItCanNeverLeaveStopsAfterThePlayAreasHeight)
{
    ServeOntoSolidShip(120, 1400);
    ASSERT_EQ(Player()->m_pHeldBall, ServedBall());
    EXPECT_EQ(Player()->m_HeldOffset.y, -23.0f - static_cast<float>(GetWorld()->m_PlayArea.Height()));
}

TEST_F(Ship, CatchModeCatchesOnlyABouncedBallWhileNothingIsHeldAndFireIsUp)
{
    ServeOntoSolidShip(80, 40);
    Player()->EnableBallCatch();
    CSprite* pServed = ServedBall();
    // While the served ball is held, a second ball is not caught: it bounces.
    CBallAI* pSecond = AddBouncedBallOnShip();
    EXPECT_FALSE(Player()->TryCatchBall(ShipSprite(), pSecond->GetSprite()));
    EXPECT_EQ(Player()->m_pHeldBall, pServed);

    // Launched, the served ball cannot be caught before it has bounced off something.
    Player()->ReleaseBall(ShipSprite());
    EXPECT_FALSE(Player()->TryCatchBall(ShipSprite(), pServed));

    // With the fire control held down a touching ball bounces.
    Controls()->m_Held.Set(0, true);
    EXPECT_FALSE(Player()->TryCatchBall(ShipSprite(), pSecond->GetSprite()));
    Controls()->m_Held.ClearAll();

    // Fire up, nothing held, the ball bounced: the ball/ship pass catches it and it rests on the shield.
    GetWorld()->RunCollisionPasses();
    EXPECT_EQ(Player()->m_pHeldBall, pSecond->GetSprite());
    EXPECT_EQ(pSecond->GetSprite()->m_Velocity.y, 0.0f);
    EXPECT_FALSE(pSecond->GetSprite()->OverlapsSpritePixels(ShipSprite()));

    // Catch mode off: nothing is caught.
    Player()->ReleaseBall(ShipSprite());
    Player()->DisableBallCatch();
    CBallAI* pThird = AddBouncedBallOnShip();
    EXPECT_FALSE(Player()->TryCatchBall(ShipSprite(), pThird->GetSprite()));
}

TEST_F(Ship, SizeStaysWithinItsFiveStepsAndResetsAtEveryServe)
{
    for (int i = 0; i < 3; ++i)
        Player()->Expand();
    EXPECT_EQ(Player()->GetShipSize(), 4);
    for (int i = 0; i < 6; ++i)
        Player()->Shrink();
    EXPECT_EQ(Player()->GetShipSize(), 0);
    Player()->EnableBallCatch();
    Player()->SetBombCharger(12345);
    EXPECT_EQ(Player()->m_BombCharger, -1) << "an index that names no power-up type clears the charger";
    GetWorld()->ServeBall(false);
    EXPECT_EQ(Player()->GetShipSize(), 2);
    EXPECT_FALSE(Player()->CanCatch());
}

namespace
{
// Records into its stream, or plays back into a frame.
class CTestRecorder : public CSpriteDemoRecorder
{
public:
    int GetState() override { return m_State; }
    CNetworkMessageStream* GetStream() override { return &m_Stream; }
    CFrameInterface* GetPlaybackTarget() override { return m_pTarget; }
    int m_State = STATE_RECORDING;
    CNetworkMessageStream m_Stream;
    CFrameInterface* m_pTarget = nullptr;
};

// A black frame, and how many of its pixels something was drawn on.
void MakeBlackFrame(CFrame& Frame)
{
    Frame.Create(200, 100, 16);
    Frame.FillWithByte(0);
}

int CountDrawnPixels(CFrame& Frame)
{
    int Count = 0;
    for (int y = 0; y < static_cast<int>(Frame.GetHeight()); ++y)
        for (int x = 0; x < static_cast<int>(Frame.GetWidth()); ++x)
            Count += Frame.GetPixel(x, y) != 0;
    return Count;
}
} // namespace

TEST_F(Ship, ABoltIsRecordedAsItsEndsColourAndCountAndReplayedFromThem)
{
    CTestRecorder Recorder;
    Recorder.m_Stream.AddRegisteredBlockReaders(3);
    Recorder.m_Stream.ResetRemapManagers();
    SetSpriteDemoRecorder(&Recorder);
    CFrame Live;
    MakeBlackFrame(Live);
    const CColor Colour(140, 140, 255, 255);
    CPlayerAI::DrawElectricity(&Live, CFPoint(10.4f, 20.6f), CFPoint(150.0f, 80.0f), Colour, 7);
    SetSpriteDemoRecorder(nullptr);
    EXPECT_GT(CountDrawnPixels(Live), 100) << "five bolts of about 150 pixels";

    const u32 Length = Recorder.m_Stream.GetLength();
    {
        CNetworkMessageStream In;
        In.AddRegisteredBlockReaders(3);
        In.ResetRemapManagers();
        In.WriteBytes(Recorder.m_Stream.GetBuffer(), Length);
        CBlockReaderObject* pReader = In.ReadBlockReader();
        ASSERT_NE(pReader, nullptr);
        EXPECT_STREQ(pReader->GetName(), "!DrawElecticityFromStream");
        EXPECT_EQ(In.ReadBits(16), Colour.m_Color16);
        EXPECT_EQ(In.ReadIntAsBits(1, 5), 5) << "a count of 7 is stored as 5";
        CFPoint From, To;
        In.ReadFPointAsBits(&From, -110, 910, 0, 0);
        In.ReadFPointAsBits(&To, -110, 910, 0, 0);
        EXPECT_EQ(From.x, 10.0f);
        EXPECT_EQ(From.y, 21.0f);
        EXPECT_EQ(To.x, 150.0f);
        EXPECT_EQ(To.y, 80.0f);
    }

    // Playback draws bolts in the recorded colour into the playback frame.
    CFrame Replayed;
    MakeBlackFrame(Replayed);
    CTestRecorder Player;
    Player.m_State = CSpriteDemoRecorder::STATE_PLAYING_BACK;
    Player.m_pTarget = &Replayed;
    Player.m_Stream.AddRegisteredBlockReaders(3);
    Player.m_Stream.ResetRemapManagers();
    Player.m_Stream.WriteBytes(Recorder.m_Stream.GetBuffer(), Length);
    SetSpriteDemoRecorder(&Player);
    EXPECT_TRUE(Player.m_Stream.ProcessNextBlock());
    EXPECT_GT(CountDrawnPixels(Replayed), 100);

    // A block cut short draws nothing and reads nothing past the stream.
    CFrame Cut;
    MakeBlackFrame(Cut);
    Player.m_pTarget = &Cut;
    Player.m_Stream.Clear();
    Player.m_Stream.ResetRemapManagers();
    Player.m_Stream.WriteBytes(Recorder.m_Stream.GetBuffer(), Length - 3);
    Player.m_Stream.ProcessNextBlock();
    SetSpriteDemoRecorder(nullptr);
    EXPECT_EQ(CountDrawnPixels(Cut), 0);
}
