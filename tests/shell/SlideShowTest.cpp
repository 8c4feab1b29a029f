// Tests of the slide show with a driven clock and made-up input: the waits, where a picture lands, and pictures that
// are skipped or copied.
#include "shell/SlideShow.h"

#include "blit/BlitType.h"
#include "blit/Pixels.h"
#include "foundation/TextSubstitutionList.h"
#include "frames/Color.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"
#include "frames/Palette.h"
#include "shell/FrameOverlayOptions.h"
#include "shell/KeyboardState.h"
#include "shell/MouseState.h"
#include "shell/ScreenFrame.h"
#include "support/HeadlessVideo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include <SDL.h>

namespace
{
// Every reading of the clock moves it on by g_ReadStep ms (5 unless a test says otherwise) and a sleep by its
// length; each pump runs the test's script with the time.
u32 g_Now = 0;
u32 g_ReadStep = 5;
int g_NumPumps = 0;
std::function<void(u32)> g_OnPump;
std::function<void(u32)> g_OnSleep;

// Readings since the last sleep: a loop that reads a standing clock a million times without sleeping moves it on a
// second, so that it fails its test rather than hang.
int g_ReadsWithoutSleep = 0;

u32 DrivenClock()
{
    if (++g_ReadsWithoutSleep > 1000000)
    {
        g_ReadsWithoutSleep = 0;
        g_Now += 1000;
    }
    return g_Now += g_ReadStep;
}

void DrivenSleep(u32 Milliseconds)
{
    g_ReadsWithoutSleep = 0;
    g_Now += Milliseconds;
}

// The screen's blocking fades sleep here: the test may look at each step.
void DrivenScreenSleep(u32 Milliseconds)
{
    if (g_OnSleep) g_OnSleep(Milliseconds);
    DrivenSleep(Milliseconds);
}

// The screen's presents, counted.
int g_NumPresents = 0;
void CountPresent(SDL_Surface*, int, const CRect*)
{
    ++g_NumPresents;
}

void DrivenPump()
{
    ++g_NumPumps;
    if (g_OnPump) g_OnPump(g_Now);
}

u32 ScreenPixel(int x, int y)
{
    CScreenFrame* pScreen = GetScreenFrame();
    pScreen->LockSurface();
    u16 Value = 0;
    std::memcpy(&Value, pScreen->GetBufferForRead() + (pScreen->GetRowTable()[y] + x) * 2, 2);
    pScreen->UnlockSurface();
    return Value;
}

class SlideShowTest : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        ASSERT_TRUE(StartHeadlessVideo());
        GetScreenFrame()->SetFullScreenFlag(false);
        int Width = 800, Height = 600, Depth = 16;
        ASSERT_TRUE(SetScreenMode(Width, Height, Depth, 16));
        InitBlitters();
        SetGameBitDepth(16);
        g_Now = 1000;
        g_ReadStep = 5;
        g_NumPumps = 0;
        g_NumPresents = 0;
        g_OnPump = nullptr;
        g_OnSleep = nullptr;
        CSlideShow::SetClock(DrivenClock);
        CSlideShow::SetEventPump(DrivenPump);
        CSlideShow::SetSleep(DrivenSleep);
        CScreenFrame::SetFadeClock(DrivenClock, DrivenScreenSleep);
        CScreenFrame::SetUpdateFunction(CountPresent);
        KeyboardState::Instance().Reset(true);
        MouseState::Instance().m_Buttons = 0;
        for (CFrame* pFrame : {&m_A, &m_B})
            pFrame->Create(640, 480, 16);
        m_A.Fill(CColor(255, 0, 0, 255));
        m_B.Fill(CColor(0, 0, 255, 255));
    }
    void TearDown() override
    {
        CSlideShow::SetClock(nullptr);
        CSlideShow::SetEventPump(nullptr);
        CSlideShow::SetSleep(nullptr);
        CScreenFrame::SetFadeClock(nullptr, nullptr);
        CScreenFrame::SetUpdateFunction(nullptr);
        g_OnPump = nullptr;
        g_OnSleep = nullptr;
        KeyboardState::Instance().Reset(true);
        MouseState::Instance().m_Buttons = 0;
        DataRootTest::TearDown();
    }
    // How long the first slide was held: from the end of the first wait to the end of the second.
    u32 HoldOfFirstSlide(const std::function<void()>& BeforeSecond)
    {
        CSlideShow Show;
        Show.ShowFrame(&m_A, nullptr, nullptr);
        const u32 Start = Show.m_LastSlideTime;
        if (BeforeSecond) BeforeSecond();
        Show.ShowFrame(&m_B, nullptr, nullptr);
        return Show.m_LastSlideTime - Start;
    }

    CFrame m_A, m_B;
};

TEST_F(SlideShowTest, TheFirstSlideDoesNotWaitAndLandsCentredOnBlack)
{
    CSlideShow Show;
    Show.ShowFrame(&m_A, nullptr, nullptr);
    EXPECT_EQ(g_NumPumps, 0);
    EXPECT_NE(Show.m_LastSlideTime, 0u);
    const CRect Dest = Show.GetDestRect();
    EXPECT_EQ(Dest.left, 80);
    EXPECT_EQ(Dest.top, 60);
    EXPECT_EQ(Dest.right, 720);
    EXPECT_EQ(Dest.bottom, 540);
    EXPECT_EQ(ScreenPixel(79, 300), 0u);
    EXPECT_EQ(ScreenPixel(400, 59), 0u);
    EXPECT_EQ(ScreenPixel(80, 60), 0xF800u);
    EXPECT_EQ(ScreenPixel(719, 539), 0xF800u);
    EXPECT_EQ(ScreenPixel(720, 539), 0u);
}

TEST_F(SlideShowTest, OnlyInputDuringTheHoldCutsItShort)
{
    // Untouched, the hold lasts its 3 s.
    EXPECT_GE(HoldOfFirstSlide(nullptr), 3000u);

    // A key 1 s into the hold ends it then.
    g_OnPump = nullptr;
    u32 KeyAt = 0;
    const u32 WithKey = HoldOfFirstSlide([&] {
        const u32 Begin = g_Now;
        g_OnPump = [&, Begin](u32 Now) {
            if (!KeyAt && Now - Begin >= 1000)
            {
                KeyAt = Now;
                KeyboardState::Instance().OnKeyDown(0x39);
                KeyboardState::Instance().OnKeyUp(0x39);
            }
        };
    });
    EXPECT_NE(KeyAt, 0u);
    EXPECT_LT(WithKey, 2000u);

    // A key pressed before the wait begins does not count.
    g_OnPump = nullptr;
    EXPECT_GE(HoldOfFirstSlide([] { KeyboardState::Instance().OnKeyDown(0x39); }), 3000u);
    KeyboardState::Instance().OnKeyUp(0x39);
}

TEST_F(SlideShowTest, AButtonHeldThroughTheHoldDoesNotEndItASecondOneDoes)
{
    MouseState& Mouse = MouseState::Instance();
    EXPECT_GE(HoldOfFirstSlide([&] { Mouse.m_Buttons = MouseState::kButtonLeft; }), 3000u);

    const u32 WithSecond = HoldOfFirstSlide([&] {
        Mouse.m_Buttons = MouseState::kButtonLeft;
        const u32 Begin = g_Now;
        g_OnPump = [&Mouse, Begin](u32 Now) {
            if (Now - Begin >= 1000) Mouse.m_Buttons |= MouseState::kButtonRight;
        };
    });
    EXPECT_LT(WithSecond, 2000u);
}

TEST_F(SlideShowTest, AFrameWithoutPixelsLeavesThePreviousSlide)
{
    CSlideShow Show;
    Show.ShowFrame(&m_A, nullptr, nullptr);
    CFrame Empty;
    const int Pumps = g_NumPumps;
    Show.ShowFrame(&Empty, nullptr, nullptr);
    Show.ShowFrame(nullptr, nullptr, nullptr);
    ASSERT_NE(Show.GetCurrentSlide(), nullptr);
    EXPECT_EQ(Show.GetCurrentSlide()->m_pFrame, &m_A);
    EXPECT_EQ(g_NumPumps, Pumps);
    EXPECT_EQ(ScreenPixel(400, 300), 0xF800u);
}

TEST_F(SlideShowTest, AListFrameShownWithOverlaysStaysUnchanged)
{
    const char* const kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(kFace)) GTEST_SKIP() << kFace << " is missing";
    std::filesystem::create_directories(PathOf("Data/Resources"));
    std::filesystem::copy_file(kFace, PathOf("Data/Resources/!default.ttf"));
    LoadFontFaceList();
    CFont* pFont = JNEW CFont;
    pFont->SetPointSize(30.0f);
    g_FontList.AddItem(pFont, "White");
    CFrameOverlayOptions Options;
    CFrameOverlayTextOverlay* pText = JNEW CFrameOverlayTextOverlay;
    pText->m_TextString = CEnglishAndLocalizedString("%s[who] was here", "%s[who] was here");
    pText->m_TextBoundsLeft = CPoint(10, 10);
    Options.m_ListOfOverlays.Add(pText);
    CTextSubstitutionList Substitutions;
    Substitutions.Add("%s[who]", "WWWW");

    CFrame Shared;
    Shared.Create(200, 100, 16);
    Shared.Fill(CColor(0, 0, 0, 255));
    CSlideShow Show;
    Show.ShowFrame(&Shared, &Options, &Substitutions);
    ASSERT_NE(Show.GetCurrentSlide(), nullptr);
    CFrame* pShown = Show.GetCurrentSlide()->m_pFrame;
    ASSERT_NE(pShown, &Shared);
    auto CountLit = [](CFrame& Frame) {
        int Lit = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
            {
                u16 Value;
                std::memcpy(&Value, Frame.GetBufferForRead() + (Frame.GetRowTable()[y] + x) * 2, 2);
                Lit += Value != 0;
            }
        return Lit;
    };
    EXPECT_EQ(CountLit(Shared), 0);
    EXPECT_GT(CountLit(*pShown), 100);
    g_FontList.RemoveAll();
}

// Fades present once a display frame, however often the clock could be read: half a second is 30 frames (and the
// final picture).
TEST_F(SlideShowTest, FadesPresentAtTheDisplaysRate)
{
    g_ReadStep = 1;
    CSlideShow Show;
    Show.ShowFrame(&m_A, nullptr, nullptr);
    EXPECT_GE(g_NumPresents, 30);
    EXPECT_LE(g_NumPresents, 32);
    EXPECT_EQ(ScreenPixel(400, 300), 0xF800u);
    g_NumPresents = 0;
    Show.EndSlide();
    EXPECT_GE(g_NumPresents, 30);
    EXPECT_LE(g_NumPresents, 32);
    EXPECT_EQ(ScreenPixel(400, 300), 0u);
}

// On an 8-bit screen pictures fade through the palette: every step shows each colour at the elapsed part of the
// way (truncated), one step a display frame, from black to the screen's colours and back to black.
TEST_F(SlideShowTest, AnEightBitScreenFadesThroughItsPalette)
{
    int Width = 800, Height = 600, Depth = 8;
    ASSERT_TRUE(SetScreenMode(Width, Height, Depth, 8));
    ASSERT_EQ(GetScreenFrame()->GetBitDepth(), 8);
    SDL_Surface* pSurface = GetScreenFrame()->GetSurface();
    ASSERT_NE(pSurface->format->palette, nullptr);
    CFrame Picture;
    Picture.Create(640, 480, 8);
    for (u32 y = 0; y < 480; ++y)
        std::memset(Picture.m_pBuffer + Picture.m_pRowTable[y], 200, 640);

    // Only sleeps move the clock: the steps fall on whole display frames.
    g_ReadStep = 0;
    CSlideShow Show;
    Show.ShowFrame(&Picture, nullptr, nullptr);
    EXPECT_EQ(pSurface->format->palette->colors[200].r, 200);
    EXPECT_EQ(GetGamePalette().GetTable()[3 * 200 + 2], 200);
    auto PixelIndex = [] {
        CScreenFrame* pScreen = GetScreenFrame();
        pScreen->LockSurface();
        const u8 Index = pScreen->GetBufferForRead()[pScreen->GetRowTable()[300] + 400];
        pScreen->UnlockSurface();
        return Index;
    };
    EXPECT_EQ(PixelIndex(), 200);

    // (time, red of entry 200) at each step of a fade, that is at each wait for the next display frame.
    std::vector<std::pair<u32, int>> Steps;
    g_OnSleep = [&](u32) { Steps.emplace_back(g_Now, pSurface->format->palette->colors[200].r); };
    auto ExpectSteps = [&](int From, int To) {
        ASSERT_GE(Steps.size(), 29u);
        ASSERT_LE(Steps.size(), 31u);
        const u32 Begin = Steps[0].first;
        for (const auto& [Time, Red] : Steps)
        {
            const float Part = static_cast<float>(Time - Begin) / 500.0f;
            EXPECT_EQ(Red, From + static_cast<int>(static_cast<float>(To - From) * Part)) << Time - Begin;
        }
        // Display frames of 16 2/3 ms, to the last one before the half second.
        EXPECT_EQ(Steps[1].first - Steps[0].first, 17u);
        EXPECT_EQ(Steps.back().first - Begin, 484u);
    };
    Show.EndSlide();
    ExpectSteps(200, 0);
    EXPECT_EQ(pSurface->format->palette->colors[200].r, 0);
    EXPECT_EQ(pSurface->format->palette->colors[255].g, 0);
    // The screen's colours stay, so the next picture fades back to them.
    Steps.clear();
    Show.ShowFrame(&Picture, nullptr, nullptr);
    ExpectSteps(0, 200);
    EXPECT_EQ(pSurface->format->palette->colors[200].r, 200);
    EXPECT_EQ(pSurface->format->palette->colors[255].b, 255);
}

// A picture with colours of its own fades through them on a 16-bit screen too: it is drawn in its colours with
// each step.
TEST_F(SlideShowTest, APictureWithItsOwnPaletteFadesThroughIt)
{
    CFrame Picture;
    Picture.Create(640, 480, 8);
    for (u32 y = 0; y < 480; ++y)
        std::memset(Picture.m_pBuffer + Picture.m_pRowTable[y], 7, 640);
    CPalette Own;
    Own.SetType(CPalette::kTypeRGB);
    Own.SetColor(7, 255, 0, 0);
    Picture.SetPalette(Own);
    g_ReadStep = 1;
    CSlideShow Show;
    Show.ShowFrame(&Picture, nullptr, nullptr);
    EXPECT_GE(g_NumPresents, 30);
    EXPECT_EQ(ScreenPixel(400, 300), 0xF800u);
    Show.EndSlide();
    // Black: the 16-bit form of a black entry other than 0 is the darkest blue, never the colour key 0.
    EXPECT_EQ(ScreenPixel(400, 300), static_cast<u32>(PackRGB565(0, 0, 8)));
}
} // namespace
