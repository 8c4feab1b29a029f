// Game test fixtures.
#include "GameTestSupport.h"

#include "blit/BlitType.h"
#include "files/File.h"
#include "files/FileEnum.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/FreeTypeFontFace.h"
#include "frames/Sequence.h"
#include "frontend/Tutorial.h"
#include "game/DemoRecorder.h"
#include "game/GameClock.h"
#include "game/MainMenuOptions.h"
#include "game/MegOVision.h"
#include "game/Playfield.h"
#include "game/PowerUpBase.h"
#include "math/Random.h"
#include "object/Command.h"
#include "object/ObjectArray.h"
#include "program/Commercial.h"
#include "program/Tavolin.h"
#include "records/Stats.h"
#include "shell/Cheat.h"
#include "shell/FrameOverlayOptions.h"
#include "shell/KeyboardState.h"
#include "shell/MouseState.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "support/ShipTestContent.h"

#include <filesystem>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{
// Prepares the game's shared state in layers, each SetUp calling its base first: lists emptied, a
// face and blitters, then a game object with panel, rounds and a hand-moved clock, then windows on
// a frame. TearDown undoes this and empties the lists again, so tests do not see each other's
// leftovers. The test layout and brick layer work as a pair: Start has the layout build hidden
// bricks, and the next Update or Skip reveals them and starts the ball.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// What one test may leave behind and the next would find: pictures, sequences, overlays, fonts, tutorial pages and
// commercials in the game's lists, keys and buttons held, a developer word half typed, the random generators' state.
// A completed-game screen that finds a picture left over waits for a key, so each test starts from none of it.
void ResetGameWorld()
{
    g_FrameList.RemoveAll();
    g_SequenceList.RemoveAll();
    g_FrameOverlayOptionsList.RemoveAll();
    g_FontList.RemoveAll();
    GetTutorialArray()->RemoveAll();
    GetCommercialList().RemoveAll();
    KeyboardState::SetInputBlocked(0);
    KeyboardState::Instance().Reset(true);
    MouseState::Instance().m_Buttons = 0;
    MouseState::Instance().TakeWheelSteps();
    SDL_SetModState(KMOD_NONE);
    // A character no developer word holds sets every word back to its start.
    CheatList* pWords = CheatList::Instance();
    // The list is enabled for this one character and then put back as it was, so the reset does
    // not change whether it listens.
    const bool bListening = pWords->IsEnabled();
    pWords->Enable();
    pWords->OnCharacter(' ');
    if (!bListening) pWords->Disable();
    // Fixed seeds give each test the same random numbers whatever ran before it.
    g_Random.Seed(1);
    g_Random2.Seed(1);
    g_LastPlayfieldUpdateTime = 0;
}
} // namespace

u32 GameObjectTest::s_Now = 0;

void GameDataTest::SetUp()
{
    DataRootTest::SetUp();
    ResetGameWorld();
    // The skip returns from this SetUp only; a derived SetUp carries on, which is why those check
    // IsSkipped themselves.
    if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << kDejaVuSans << " is missing: install fonts-dejavu-core";
    std::filesystem::create_directories(PathOf("Data/Resources"));
    std::filesystem::copy_file(kDejaVuSans, PathOf("Data/Resources/!default.ttf"));
    InitBlitters();
    SetGameBitDepth(16);
    LoadFontFaceList();
}

void GameDataTest::TearDown()
{
    ResetGameWorld();
    DataRootTest::TearDown();
}

void CTestLayout::BuildPlayfield(bool Hidden)
{
    CBrickLayout::BuildPlayfield(Hidden);
    ++m_NumBuilds;
    CPlayfield* pPlayfield = GetPlayfield();
    for (int i = 0; i < m_NumBricks; ++i)
    {
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        // Bricks stand 70 apart from x 100, so three of them land at 100, 170 and 240.
        pSprite->SetPosition(CFPoint(100.0f + 70.0f * static_cast<float>(i), 100.0f));
        pSprite->AddAI(JNEW CTestBrick);
        pSprite->SetVisible(!Hidden);
        pPlayfield->m_pBricks->AddSprite(pSprite);
    }
}

void CTestBrickLayer::Start(CBrickLayout* pLayout)
{
    ++m_NumStarts;
    // A start without a layout still counts and still makes the layer active.
    if (pLayout) pLayout->BuildPlayfield(true);
    m_bActive = true;
}

void CTestBrickLayer::Update()
{
    Skip();
}

void CTestBrickLayer::Skip()
{
    // Ends each start once: a second Skip, or an Update after it, finds the flag cleared and does
    // not start the ball again.
    if (!m_bActive) return;
    m_bActive = false;
    RevealLaidBricks();
    GetPlayfield()->StartBallInPlay();
}

void GameObjectTest::SetUp()
{
    GameDataTest::SetUp();
    if (IsSkipped()) return;
    // s_Now is static and outlives a test, so it is set back here; time then stands still until a
    // test changes it.
    s_Now = 1000;
    SetGameClock(TestClock);
    GetStats()->Reset();
    m_pGame.reset(JNEW CTavolin(CTavolin::SWithoutEngine()));
    m_pGame->CreateControls();
    GetRoundList()->Init("Rounds", "Resources", 0);
    GetPowerUpTypeArray()->Init("PowerUp", "Resources/Power Ups", 0);
    m_pFont.reset(JNEW CFont);
    CMegOVision* pPanel = JNEW CMegOVision(m_pFont.get(), m_pFont.get(), m_pFont.get(), 640, 380, 148, 180);
    SetMegOVision(pPanel);
    for (CTestLayout& Round : m_Rounds)
        GetRoundSetOfLayouts()->m_Rounds.Add(&Round);
    AddShipTestContent();
}

void GameObjectTest::TearDown()
{
    // A skipped test never made the game object or the panel, so both are left alone here.
    if (m_pGame)
    {
        CMegOVision* pPanel = GetMegOVision();
        // The global pointer is cleared before the delete, so GetMegOVision cannot answer a panel
        // that is already gone.
        SetMegOVision(nullptr);
        delete pPanel;
        m_pGame.reset();
    }
    // The panel was built with raw pointers to this font, so the font is released after it.
    m_pFont.reset();
    // Runs what is still queued, so that no command of this test is left for the next one.
    CCommandQueue::Instance().ExecuteAllNow();
    GetRoundSetOfLayouts()->m_Rounds.FreeAll();
    GetRoundList()->RemoveAll();
    GetPowerUpTypeArray()->RemoveAll();
    CGeneralObjectArray::Instance()->RemoveAll();
    GetStats()->Reset();
    RemoveShipTestContent();
    SetGameClock(nullptr);
    GameDataTest::TearDown();
}

int GameObjectTest::AddRound(const char* Name, CTestLayout* pLayout)
{
    return GetRoundList()->AddItem(pLayout, Name);
}

void GameObjectTest::UseTestBrickLayer()
{
    m_pLayer = JNEW CTestBrickLayer;
    CGeneralObjectArray::Instance()->AddItem(m_pLayer, "Brick Layer");
}

CMainMenuOptions* GameObjectTest::AddMainMenuOptions()
{
    CMainMenuOptions* pOptions = JNEW CMainMenuOptions;
    pOptions->SetPropertiesToDefaults();
    CGeneralObjectArray::Instance()->AddItem(pOptions, "Main Menu Options");
    return pOptions;
}

void GameWindowsTest::SetUp()
{
    GameObjectTest::SetUp();
    // After a skip m_pGame is null, and the call to InitWindows below would go through it.
    if (IsSkipped()) return;
    m_Target.Create(800, 600, 16);
    m_pGame->InitWindows(&m_Target, m_pFont.get(), nullptr);
}

CPlayfield* GameObjectTest::GetWorld()
{
    return m_pGame->GetPlayfieldObject();
}

CCommercial* AddClipCommercial(const std::string& DataRoot, const char* Name, int Frames)
{
    CDemoRecorder& Recorder = CDemoRecorder::Instance();
    Recorder.StartRecording();
    for (int i = 0; i < Frames; ++i)
        Recorder.EndFrame();
    Recorder.StopRecording();
    const std::string Clip = std::string(Name) + ".Demo";
    EXPECT_TRUE(Recorder.Save((DataRoot + "/Resources/" + Clip).c_str(), CFile::modeAbsolutePath));
    CFileEnumInputs Clips;
    Clips.SetFiles("Resources/", "Demo");
    // The refresh has to follow the save, because the indexes stored below are positions in the
    // refreshed list.
    GetDemoClipList().Refresh(Clips, CFileList::kOrderByName, nullptr, 0);
    CCommercial* pCommercial = JNEW CCommercial;
    for (unsigned i = 0; i < GetDemoClipList().GetNumItems(); ++i)
        if (Clip == GetDemoClipList().GetFileName(static_cast<int>(i)))
            pCommercial->m_DemoClipArray.Add(static_cast<int>(i));
    // No match means the saved clip did not reach the list. The check does not stop the function,
    // so the commercial is still added and returned.
    EXPECT_EQ(pCommercial->m_DemoClipArray.GetNumItems(), 1u);
    GetCommercialList().AddItem(pCommercial, Name);
    return pCommercial;
}
