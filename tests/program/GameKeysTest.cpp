// The game-wide keys: the pause menu over play, keys during a demo playback, demo recording, screenshots by key.
#include "program/Tavolin.h"

#include "GameTestSupport.h"
#include "files/File.h"
#include "files/HalFolders.h"
#include "frames/Color.h"
#include "frames/DirtyRectFrame.h"
#include "frames/JPEGFileIO.h"
#include "game/ConfigControl.h"
#include "frontend/ConfigControlWindow.h"
#include "frontend/TavolinPauseMenu.h"
#include "program/Commercial.h"
#include "game/DemoRecorder.h"
#include "records/Stats.h"
#include "shell/windows/JMessageBox.h"
#include "object/ObjectArray.h"
#include "shell/KeyboardState.h"
#include "shell/windows/MenuWindow.h"
#include "shell/windows/ScreenWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

int g_DownScanCode = 0;
bool IsScanCodeDown(int ScanCode)
{
    return ScanCode == g_DownScanCode;
}
bool IsNoButtonDown(int)
{
    return false;
}

std::string ReadAll(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

class GameKeys : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (IsSkipped()) return;
        g_DownScanCode = 0;
        CConfigControl::SetInputReader(IsScanCodeDown, IsNoButtonDown);
        SetSpriteDemoRecorder(&CDemoRecorder::Instance());
        m_Target.Create(800, 600, 16);
        m_pGame->InitWindows(&m_Target, m_pFont.get(), nullptr);
        AddMainMenuOptions();
        m_Folder = HalGetUserDataFolder().GetpChars();
        KeyboardState::Instance().Reset(true);
    }
    void TearDown() override
    {
        if (m_pGame)
        {
            CDemoRecorder::Instance().StopRecording();
            CDemoRecorder::Instance().StopPlayback();
            CDemoRecorder::Instance().SetEndCommand(nullptr);
        }
        SetSpriteDemoRecorder(nullptr);
        CConfigControl::SetInputReader(nullptr, nullptr);
        GetCommercialList().RemoveAll();
        GameObjectTest::TearDown();
    }
    int CountPauseMenus()
    {
        int n = 0;
        for (CJWindow* p = m_pGame->GetScreenWindow()->GetFrontChild(); p; p = p->GetNextSibling())
            n += dynamic_cast<CTavolinPauseMenu*>(p) != nullptr && !p->IsCloseRequested();
        return n;
    }
    // Escape as the keyboard gives it: the "Timeout" control's key held and the character typed, in one update.
    void PressEscape()
    {
        g_DownScanCode = 0x01;
        KeyboardState::Instance().OnCharacterTyped(27);
        m_pGame->Update(1.0f / 60.0f);
        g_DownScanCode = 0;
        m_pGame->Update(1.0f / 60.0f);
    }
    // A recorded demo of Frames empty frames saved where the game plays it from, then played.
    void PlaySavedDemo(int Frames)
    {
        CDemoRecorder& Recorder = CDemoRecorder::Instance();
        Recorder.StartRecording();
        for (int i = 0; i < Frames; ++i)
            Recorder.EndFrame();
        Recorder.StopRecording();
        ASSERT_TRUE(Recorder.Save(GetDemoFilePath().GetpChars(), CFile::modeAbsolutePath));
        m_pGame->PlayDemoFile();
        ASSERT_TRUE(IsDemoPlayingBack());
    }
    CCommercial* AddClipCommercial(const char* Name, int Frames)
    {
        return ::AddClipCommercial(PathOf("Data"), Name, Frames);
    }
    bool Exists(const std::string& Name) const { return fs::exists(m_Folder + "/" + Name); }

    CFrame m_Target;
    std::string m_Folder;
};
} // namespace

TEST_F(GameKeys, EscapeOpensOnePauseMenuOverPlayAndNoneInTheMainMenu)
{
    m_pGame->ActivateMainMenu();
    PressEscape();
    EXPECT_EQ(CountPauseMenus(), 0);
    EXPECT_EQ(m_pGame->OnKey(27), 0);
    EXPECT_EQ(CountPauseMenus(), 0);

    UseTestBrickLayer();
    m_pGame->StartNewGame(1, 0);
    m_pGame->Update(1.0f / 60.0f);
    // The key and the control are one press: one menu, and a later Escape finds it open.
    PressEscape();
    EXPECT_EQ(CountPauseMenus(), 1);
    m_pGame->OnKey(27);
    EXPECT_EQ(CountPauseMenus(), 1);
}

// In play the "Timeout" control can open the menu before the typed Escape of the same press is handed to the
// windows: that Escape must not reach the new menu and close it at once.
TEST_F(GameKeys, TheEscapeThatOpensThePauseMenuDoesNotAlsoCloseIt)
{
    UseTestBrickLayer();
    m_pGame->StartNewGame(1, 0);
    m_pGame->Update(1.0f / 60.0f);
    KeyboardState::Instance().OnCharacterTyped(27);
    ASSERT_TRUE(m_pGame->OpenPauseMenu());
    m_pGame->Update(1.0f / 60.0f);
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_EQ(CountPauseMenus(), 1);
}

// F1 in play opens the control dialog over the screen, ready to capture; while a control dialog is open (its own, or
// the options' one without capture) F1 opens no second one over the same set.
TEST_F(GameKeys, F1InPlayOpensOneControlDialog)
{
    UseTestBrickLayer();
    m_pGame->StartNewGame(1, 0);
    m_pGame->Update(1.0f / 60.0f);
    auto CountDialogs = [&] {
        int Dialogs = 0;
        std::vector<CJWindow*> Windows{m_pGame->GetScreenWindow()};
        while (!Windows.empty())
        {
            CJWindow* pWindow = Windows.back();
            Windows.pop_back();
            for (CJWindow* p = pWindow->GetFrontChild(); p; p = p->GetNextSibling())
            {
                Dialogs += dynamic_cast<CConfigControlWindow*>(p) != nullptr && !p->IsCloseRequested();
                Windows.push_back(p);
            }
        }
        return Dialogs;
    };
    m_pGame->OnKey(19);
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_EQ(CountDialogs(), 1);
    m_pGame->OnKey(19);
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_EQ(CountDialogs(), 1) << "F1 over the open dialog";

    m_pGame->GetScreenWindow()->CloseChildren();
    m_pGame->Update(1.0f / 60.0f);
    ASSERT_EQ(CountDialogs(), 0);
    auto* pMenu = JNEW CMenuWindow(nullptr, "Options");
    m_pGame->AddWindow(pMenu, true);
    ASSERT_NE(OpenConfigControlWindow(pMenu), nullptr);
    m_pGame->OnKey(19);
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_EQ(CountDialogs(), 1) << "F1 over the options' dialog";
}

TEST_F(GameKeys, AnyKeyDuringPlaybackOnlyEndsIt)
{
    GetCommercialList().AddItem(JNEW CCommercial, "Spot");
    m_pGame->GetDirtyRectFrame()->Create(64, 64, 16);
    const struct
    {
        int Key;
        const char* Name;
    } kKeys[] = {{25, "F10"},    {26, "F11"},      {64, "at sign"}, {35, "number sign"}, {33, "exclamation mark"},
                 {27, "Escape"}, {'x', "a letter"}};
    for (const auto& Case : kKeys)
    {
        SCOPED_TRACE(Case.Name);
        PlaySavedDemo(50);
        EXPECT_EQ(m_pGame->OnKey(Case.Key), 1);
        EXPECT_EQ(CDemoRecorder::Instance().GetState(), CSpriteDemoRecorder::STATE_IDLE);
        EXPECT_EQ(m_pGame->GetCurrentCommercial(), nullptr);
        m_pGame->Update(1.0f / 60.0f); // the end command
        EXPECT_TRUE(m_pGame->IsInMainMenu());
        EXPECT_EQ(CountPauseMenus(), 0);
        EXPECT_EQ(CDemoRecorder::Instance().GetState(), CSpriteDemoRecorder::STATE_IDLE);
    }
    EXPECT_FALSE(Exists("Tavolin Screen Shot 00.TGA"));
    EXPECT_FALSE(Exists("Tavolin Screen Shot 00.jpg"));
}

// The Escape that ends a playback is both the "Timeout" control and a typed key: neither opens a pause menu.
TEST_F(GameKeys, EscapeEndingAPlaybackOpensNoPauseMenu)
{
    PlaySavedDemo(50);
    PressEscape();
    EXPECT_TRUE(m_pGame->IsInMainMenu());
    EXPECT_EQ(CountPauseMenus(), 0);
}

TEST_F(GameKeys, TheExclamationMarkStartsARecordingAndASecondOneSavesItOverTheOldDemo)
{
    const std::string Path = GetDemoFilePath().GetpChars();
    std::ofstream(Path) << "an old demo";
    m_pGame->OnKey(33);
    EXPECT_EQ(CDemoRecorder::Instance().GetState(), CSpriteDemoRecorder::STATE_RECORDING);
    EXPECT_EQ(ReadAll(Path), "an old demo");
    CDemoRecorder::Instance().EndFrame();
    m_pGame->OnKey(33);
    EXPECT_EQ(CDemoRecorder::Instance().GetState(), CSpriteDemoRecorder::STATE_IDLE);
    const std::string Saved = ReadAll(Path);
    EXPECT_NE(Saved, "an old demo");
    // What was saved plays.
    EXPECT_TRUE(CDemoRecorder::Instance().PlayFile(nullptr, Path.c_str(), CFile::modeAbsolutePath));
}

TEST_F(GameKeys, F10WritesTheLowestFreeTgaNumberAndF11AJpegOfQuality90)
{
    CDirtyRectFrame* pBack = m_pGame->GetDirtyRectFrame();
    ASSERT_TRUE(pBack->Create(64, 48, 16));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            pBack->SetPixel(x, y, CColor((x * 37) & 255, (y * 53) & 255, ((x + y) * 11) & 255, 255));
    std::ofstream(m_Folder + "/Tavolin Screen Shot 00.TGA") << "taken";
    std::ofstream(m_Folder + "/Tavolin Screen Shot 02.TGA") << "taken";
    m_pGame->OnKey(25);
    ASSERT_TRUE(Exists("Tavolin Screen Shot 01.TGA"));
    EXPECT_GT(fs::file_size(m_Folder + "/Tavolin Screen Shot 01.TGA"), 64u * 48u);

    m_pGame->OnKey(26);
    ASSERT_TRUE(Exists("Tavolin Screen Shot 00.jpg"));
    const int Flags = CFile::modeAbsolutePath | CFile::modeWrite | CFile::modeCreate;
    ASSERT_TRUE(WriteJPEGFile(pBack, PathOf("q90.jpg").c_str(), 90, Flags, 1));
    ASSERT_TRUE(WriteJPEGFile(pBack, PathOf("q75.jpg").c_str(), 75, Flags, 1));
    const std::string Shot = ReadAll(m_Folder + "/Tavolin Screen Shot 00.jpg");
    EXPECT_EQ(Shot, ReadAll(PathOf("q90.jpg")));
    EXPECT_NE(Shot, ReadAll(PathOf("q75.jpg")));
}

TEST_F(GameKeys, TheNumberSignPlaysTheLastCommercialAndNothingWithoutOne)
{
    m_pGame->ActivateMainMenu();
    EXPECT_EQ(m_pGame->OnKey(35), 0);
    EXPECT_TRUE(m_pGame->IsInMainMenu());
    EXPECT_EQ(m_pGame->GetCurrentCommercial(), nullptr);

    AddClipCommercial("A", 5);
    CCommercial* pLast = AddClipCommercial("B", 5);
    m_pGame->OnKey(35);
    EXPECT_TRUE(m_pGame->IsPlaying());
    EXPECT_TRUE(IsDemoPlayingBack());
    EXPECT_EQ(m_pGame->GetCurrentCommercial(), pLast);
    // A key ends it; back in the main menu nothing is current, so no late line shows over the menu.
    m_pGame->OnKey('x');
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_TRUE(m_pGame->IsInMainMenu());
    EXPECT_EQ(m_pGame->GetCurrentCommercial(), nullptr);
}

TEST_F(GameKeys, TheEditorSwitchAsksOnlyWhenAScoredGameWouldEnd)
{
    auto CountBoxes = [this] {
        int n = 0;
        for (CJWindow* p = m_pGame->GetScreenWindow()->GetFrontChild(); p; p = p->GetNextSibling())
            n += dynamic_cast<CJMessageBox*>(p) != nullptr;
        return n;
    };
    UseTestBrickLayer();
    const struct
    {
        int Key;
        u32 Score;
        int Boxes;
    } kCases[] = {{28, 0, 0}, {21, 0, 0}, {28, 120, 1}, {21, 120, 1}};
    for (const auto& Case : kCases)
    {
        SCOPED_TRACE(Case.Key);
        m_pGame->StartNewGame(1, 0);
        GetStats()->GetCurrentGame()->m_PointsScored = Case.Score;
        EXPECT_EQ(m_pGame->OnKey(Case.Key), 1);
        EXPECT_EQ(CountBoxes(), Case.Boxes);
        EXPECT_TRUE(m_pGame->IsPlaying());
        while (CJWindow* pFront = m_pGame->GetScreenWindow()->GetFrontChild())
            pFront->Destroy();
    }
    // From the main menu a new game starts under the editor.
    m_pGame->ActivateMainMenu();
    EXPECT_EQ(m_pGame->OnKey(28), 0);
    EXPECT_TRUE(m_pGame->IsPlaying());
    EXPECT_EQ(CountBoxes(), 0);
}
