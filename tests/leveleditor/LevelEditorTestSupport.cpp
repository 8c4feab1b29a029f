// The level-editor tests' shared fixture.
#include "LevelEditorTestSupport.h"

#include "blit/BlitType.h"
#include "frames/Color.h"
#include "frames/FreeTypeFontFace.h"
#include "frames/LevelEditorState.h"
#include "frames/Sequence.h"
#include "game/BrickStyleSheet.h"
#include "game/MainMenuOptions.h"
#include "game/MegOVision.h"
#include "game/PowerUpBase.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "object/Command.h"
#include "object/ObjectArray.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "shell/EventPump.h"
#include "shell/MouseState.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/ScreenWindow.h"
#include "support/PlatformEvents.h"
#include "support/ShipTestContent.h"

#include <SDL.h>

#include <filesystem>

namespace
{
// Builds the process-wide state the level editor works on before each test and takes it apart
// afterwards. SetUp goes from the data folder and font file through blitters, game, panel and
// windows to the editor's hooks; TearDown closes the editor while the game still exists, then
// empties the shared lists so that nothing reaches the next test. The helpers search the window
// tree and write style sheets that refer to the "Block" sequence by name.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
} // namespace

// Walks depth first, front child first. A window without text still adds its space, so "A" over
// "B" and a textless window holding "C" gives "A B  C" with two spaces.
std::string TextsOf(CJWindow* pWindow)
{
    std::string Text = pWindow->GetTextChars() ? pWindow->GetTextChars() : "";
    for (CJWindow* p = pWindow->GetFrontChild(); p; p = p->GetNextSibling())
        Text += " " + TextsOf(p);
    return Text;
}

// Looks at the screen's direct children only; a box nested deeper is not found.
CJMessageBox* LevelEditorGameTest::ScreenMessageBox()
{
    for (CJWindow* p = Screen()->GetFrontChild(); p; p = p->GetNextSibling())
        if (auto* pBox = dynamic_cast<CJMessageBox*>(p)) return pBox;
    return nullptr;
}

void LevelEditorGameTest::SetUp()
{
    DataRootTest::SetUp();
    // The skip returns from this function alone: a derived SetUp must check IsSkipped() before
    // going on, and TearDown still runs, with m_pGame null.
    if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << kDejaVuSans << " is missing";
    std::filesystem::create_directories(PathOf("Data/Resources"));
    std::filesystem::copy_file(kDejaVuSans, PathOf("Data/Resources/!default.ttf"));
    InitBlitters();
    SetGameBitDepth(16);
    LoadFontFaceList();
    GetStats()->Reset();
    m_pGame.reset(JNEW CTavolin(CTavolin::SWithoutEngine()));
    m_pGame->CreateControls();
    GetPowerUpTypeArray()->Init("PowerUp", "Resources/Power Ups", 0);
    m_pFont.reset(JNEW CFont);
    SetMegOVision(JNEW CMegOVision(m_pFont.get(), m_pFont.get(), m_pFont.get(), 640, 380, 148, 180));
    AddShipTestContent();
    m_Target.Create(800, 600, 16);
    m_pGame->InitWindows(&m_Target, m_pFont.get(), nullptr);
    CMainMenuOptions* pOptions = JNEW CMainMenuOptions;
    pOptions->SetPropertiesToDefaults();
    CGeneralObjectArray::Instance()->AddItem(pOptions, "Main Menu Options");
    InstallLevelEditorHooks();
    // The program asks the editor first when a quit is asked for.
    SetQuitRequestHook(SaveLevelEditorBeforeQuit);
    MouseState::Instance().m_Buttons = 0;
    SDL_SetModState(KMOD_NONE);
}

void LevelEditorGameTest::TearDown()
{
    if (m_pGame)
    {
        CloseLevelEditor();
        // The global pointer is cleared before the delete, so nothing can fetch a dangling panel
        // through it.
        CMegOVision* pPanel = GetMegOVision();
        SetMegOVision(nullptr);
        delete pPanel;
        m_pGame.reset();
    }
    HoldPlatformModifiers(KMOD_NONE);
    MouseState::Instance().m_Buttons = 0;
    SetLevelEditorOpenHook(nullptr);
    // Commands still queued run before the lists below are emptied, and none is left for the next
    // test.
    CCommandQueue::Instance().ExecuteAllNow();
    GetRoundSetOfLayouts()->m_Rounds.FreeAll();
    GetRoundSetList()->RemoveAll();
    GetRoundList()->RemoveAll();
    CBrickStyleSheetArray::Instance()->RemoveAll();
    g_SequenceList.RemoveAll();
    GetPowerUpTypeArray()->RemoveAll();
    CGeneralObjectArray::Instance()->RemoveAll();
    GetStats()->Reset();
    RemoveShipTestContent();
    m_pFont.reset();
    DataRootTest::TearDown();
}

void LevelEditorGameTest::AddBlockSequence()
{
    CSequence* pBlock = JNEW CSequence;
    CFrame* pFrame = JNEW CFrame;
    pFrame->Create(68, 46, 16);
    pFrame->Fill(CColor(255, 255, 255, 255));
    // Half of 68 x 46, so the frame spans -34 to 33 across and -23 to 22 down.
    pFrame->SetOffset(-34, -23);
    pBlock->AddFrame(pFrame, false, false);
    g_SequenceList.AddItem(pBlock, "Block");
}

std::string LevelEditorGameTest::StyleSheetFile(const char* Name)
{
    return std::string("Data/Resources/Brick Style Sheets/") + Name + ".BrickStyleSheet";
}

// Only writes the file; the kind appears in the style sheet array once a test calls Init on that
// array.
void LevelEditorGameTest::WriteStyleSheet(const char* Name, const char* Kind) const
{
    WriteFile(StyleSheetFile(Name),
              std::string(Kind) + "\r\n{\r\nName=" + Name + "\r\nPrimary Sequence=Block\r\n}\r\n");
}
