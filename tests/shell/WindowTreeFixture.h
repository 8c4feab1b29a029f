// The window-tree fixture shared by the window toolkit tests: an off-screen frame under a screen window, driven by
// synthetic mouse and keyboard state, and a probe window that records what reached it.
#pragma once

#include "shell/windows/JWindow.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "blit/Pixels.h"
#include "files/HalFolders.h"
#include "foundation/GamePlugIn.h"
#include "foundation/Message.h"
#include "frames/DirtyRectFrame.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"
#include "frames/LevelEditorState.h"
#include "frames/Palette.h"
#include "frames/ProxyFrame.h"
#include "object/Command.h"
#include "platform/HalSettings.h"
#include "shell/KeyboardState.h"
#include "shell/MouseState.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JScrollBar.h"
#include "shell/windows/JWindowAnimator.h"
#include "shell/windows/SkinTheme.h"
#include "support/FramePixels.h"
#include "support/HeadlessVideo.h"
#include "support/MemoChecking.h"
#include "support/TempDir.h"
#include <gtest/gtest.h>
#include <SDL.h>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace
{
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A window that records what reached it and can take presses (starting a capture).
class CProbe : public CJWindow
{
public:
    explicit CProbe(const char* Name, std::vector<std::string>* pLog = nullptr) : CJWindow(nullptr, Name), m_pLog(pLog)
    {
    }
    ~CProbe() override
    {
        if (m_pDestroyed) *m_pDestroyed = true;
    }
    int OnMouseDrag(const CPoint&, CPoint*, u32, CSequence**) override
    {
        Log("drag");
        return m_TakesPress;
    }
    void OnMouseDragEnd(const CPoint&) override { Log("dragend"); }
    void OnCaptureLost(u32) override { Log("lost"); }
    int Activate() override
    {
        Log("activate");
        return 1;
    }
    int Copy(int Act) override
    {
        Log(Act ? "copy" : "cancopy");
        return 1;
    }
    int Cut(int) override
    {
        Log("cut");
        return 1;
    }
    int Paste(int) override
    {
        Log("paste");
        return 1;
    }
    int Clear(int) override
    {
        Log("clear");
        return 1;
    }
    int OnMouseRepeat(int, const CPoint&) override
    {
        Log("repeat");
        return 1;
    }
    int WantsShortcutKey() override { return m_WantsKey; }
    void Draw(CFrameInterface* pFrame) override
    {
        ++m_NumDraws;
        if (m_Fill) pFrame->FillRect(CRect(0, 0, GetContentWidth(), GetContentHeight()), m_FillColour);
        CJWindow::Draw(pFrame);
    }
    void Log(const char* What)
    {
        if (m_pLog) m_pLog->push_back(std::string(GetTextChars()) + ":" + What);
    }
    std::vector<std::string>* m_pLog;
    int m_TakesPress = 1;
    int m_WantsKey = 1;
    bool m_Fill = false;
    int m_NumDraws = 0;
    CColor m_FillColour{255, 0, 0, 255};
    bool* m_pDestroyed = nullptr;
};

// A parent that logs "notify <child's text> <code>" for each notification of a child (not the first-draw notice).
class CNotified : public CProbe
{
public:
    using CProbe::CProbe;
    void OnChildNotify(CJWindow* pFrom, int Code) override
    {
        if (!pFrom) return;
        Log((std::string("notify ") + pFrom->GetTextChars() + " " + std::to_string(Code)).c_str());
    }
};

// A parent that counts its children's change notifications (code 1).
class CChangeCounter : public CProbe
{
public:
    using CProbe::CProbe;
    void OnChildNotify(CJWindow* pFrom, int Code) override
    {
        if (pFrom && Code == 1) ++m_Changes;
    }
    int m_Changes = 0;
};

// A command that logs its name when it runs; with pEnabled it has an enable test that reads that flag.
class CLogCommand : public CCommand
{
public:
    CLogCommand(std::vector<std::string>* pLog, const char* What, bool* pEnabled = nullptr)
        : m_pLog(pLog), m_What(What), m_pEnabled(pEnabled)
    {
    }
    void Execute() override { m_pLog->push_back(m_What); }
    bool IsEnabled() override { return m_pEnabled ? *m_pEnabled : true; }
    bool HasEnableTest() override { return m_pEnabled != nullptr; }
    std::vector<std::string>* m_pLog;
    const char* m_What;
    bool* m_pEnabled;
};

// Counts the error sounds ("Player Error.wav") the toolkit asks for.
class CErrorCount : public CGamePlugIn
{
public:
    bool HandleMessage(CMessage* pMessage) override
    {
        if (pMessage->GetType() == CPlaySoundMessage::s_Type &&
            static_cast<CPlaySoundMessage*>(pMessage)->m_SoundName.Compare("Player Error.wav") == 0)
            ++m_Errors;
        return false;
    }
    int m_Errors = 0;
};

// Draws pWindow at 8 bits into pFrame, made its size and filled with palette entry 100, under a game palette of
// greys (entry i is grey i); the palette and the bevel remaps are put back afterwards.
inline void DrawAt8BitsOverGrey100(CJWindow* pWindow, CFrame* pFrame)
{
    CPalette Saved;
    Saved.Copy(GetGamePalette());
    GetGamePalette().SetType(CPalette::kTypeRGB);
    for (int i = 0; i < 256; ++i)
        GetGamePalette().SetColor(i, static_cast<u8>(i), static_cast<u8>(i), static_cast<u8>(i));
    RebuildBevelRemaps();
    pFrame->Create(pWindow->GetWidth(), pWindow->GetHeight(), 8);
    CColor Index;
    Index.SetFromPaletteIndex(100);
    pFrame->FillRect(CRect(0, 0, pWindow->GetWidth(), pWindow->GetHeight()), Index);
    SetGameBitDepth(8);
    pWindow->Draw(pFrame);
    SetGameBitDepth(16);
    GetGamePalette().Copy(Saved);
    RebuildBevelRemaps();
}

inline std::string Order(CJWindow* pParent)
{
    std::string Text;
    for (CJWindow* p = pParent->GetFrontChild(); p; p = p->GetNextSibling())
        Text += p->GetTextChars();
    return Text;
}

inline CJWindow* Sized(CJWindow* pWindow, int x, int y, int w, int h)
{
    pWindow->SetPositionAndSize(x, y, w, h);
    return pWindow;
}

// A frame, the screen window over it, and the input state cleared; tests that need letters get a font.
class WindowTree : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        CheckDrawingMemos();
        ASSERT_TRUE(StartHeadlessVideo());
        InitBlitters();
        SetGameBitDepth(16);
        m_Frame.Create(200, 150, 16);
        MouseState::Instance().SetPositionFromEvent(0, 0);
        MouseState::Instance().m_Buttons = 0;
        MouseState::Instance().m_PressedButtons = 0;
        MouseState::Instance().m_DoubleClicks = 0;
        MouseState::Instance().m_Wheel = 0.0f;
        SDL_SetModState(KMOD_NONE);
        CJWindow::SetDefaultFont(nullptr);
        m_pScreen = new (__FILE__, __LINE__) CScreenWindow(&m_Frame, nullptr);
        Step(); // takes the initial button mask
    }
    void TearDown() override
    {
        m_pScreen->Destroy();
        CJWindow::SetDefaultFont(nullptr);
        CJWindow::SetWindowSettingsFile(nullptr);
        SetLevelEditorOpenHook(nullptr);
        SDL_SetModState(KMOD_NONE);
        delete m_pFont;
        CheckDrawingMemos(false);
        DataRootTest::TearDown();
    }
    // A font for spacing and text; skips when the face is missing.
    bool UseFont(float PointSize)
    {
        if (!std::filesystem::exists(kDejaVuSans)) return false;
        std::filesystem::create_directories(PathOf("Data/Resources"));
        std::filesystem::copy_file(kDejaVuSans, PathOf("Data/Resources/!default.ttf"));
        LoadFontFaceList();
        m_pFont = new (__FILE__, __LINE__) CFont;
        m_pFont->SetPointSize(PointSize);
        CJWindow::SetDefaultFont(m_pFont);
        return true;
    }
    void Step() { m_pScreen->Update(1.0f / 60.0f); }
    void MoveTo(int x, int y)
    {
        MouseState::Instance().SetPositionFromEvent(x, y);
        Step();
    }
    void Press(int x, int y)
    {
        MouseState::Instance().SetPositionFromEvent(x, y);
        MouseState::Instance().m_Buttons |= MouseState::kButtonLeft;
        Step();
    }
    void Release(int x, int y)
    {
        MouseState::Instance().SetPositionFromEvent(x, y);
        MouseState::Instance().m_Buttons &= ~static_cast<u32>(MouseState::kButtonLeft);
        Step();
    }
    void Type(int Key)
    {
        KeyboardState::Instance().OnCharacterTyped(Key);
        Step();
    }
    // A screen window over Back, made a 200 x 150 back buffer that keeps what is drawn between pictures over
    // m_KeptBackground (plain); its pictures' dirty areas go to m_KeptDisplay.
    CScreenWindow* KeptScreen(CDirtyRectFrame& Back)
    {
        m_KeptBackground.Create(200, 150, 16);
        m_KeptBackground.Fill(CColor(0, 0, 160, 255));
        Back.Create(200, 150, 16);
        Back.SetNumBuffers(1);
        Back.SetBackgroundFrame(&m_KeptBackground);
        m_KeptDisplay.Create(200, 150, 16);
        return new (__FILE__, __LINE__) CScreenWindow(&Back, nullptr);
    }
    // A picture of a kept screen's tree: what changes before it, and how many pieces are recorded again from the last.
    struct SKeptPicture
    {
        const char* What;
        std::function<void()> Change;
        u32 Repeated;
    };
    // Each picture in turn, after its change, recorded over Back under pScreen (made by KeptScreen) and its dirty
    // areas copied to the display: the pieces recorded again from the last picture number Repeated, and the display
    // looks as the tree drawn whole over the background, through a proxy of its own (which records nothing).
    void DrawKeptPictures(CScreenWindow* pScreen, CDirtyRectFrame& Back, std::span<const SKeptPicture> Pictures)
    {
        for (const SKeptPicture& Picture : Pictures)
        {
            SCOPED_TRACE(Picture.What);
            Picture.Change();
            pScreen->PrepareRetainedDrawing(&Back);
            Back.Clear();
            pScreen->DrawWindows();
            Back.CopyDirtyRectsTo(&m_KeptDisplay, &GetBlitNormal());
            EXPECT_EQ(pScreen->GetNumPiecesRepeated(), Picture.Repeated);
            CFrame Whole;
            Whole.Create(200, 150, 16);
            Whole.BlitClipped(&m_KeptBackground, 0, 0, &GetBlitNormal());
            COffsetClippedProxyFrame Proxy(&Whole);
            pScreen->CJWindow::Draw(&Proxy);
            EXPECT_EQ(CountDiffering(m_KeptDisplay, Whole), 0);
        }
    }
    CProbe* Probe(const char* Name) { return new (__FILE__, __LINE__) CProbe(Name, &m_Log); }
    u16 Pixel(int x, int y) { return static_cast<u16>(m_Frame.GetPixel(x, y)); }

    CFrame m_Frame;
    CScreenWindow* m_pScreen = nullptr;
    CFont* m_pFont = nullptr;
    std::vector<std::string> m_Log;
    CFrame m_KeptBackground, m_KeptDisplay;
};
} // namespace
