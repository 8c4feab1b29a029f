// Tests of the slide show with a driven clock and made-up input: the waits, where a picture lands, and pictures that
// are skipped or copied.
#include "shell/SlideShow.h"

#include "blit/BlitType.h"
#include "foundation/TextSubstitutionList.h"
#include "frames/Color.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"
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

namespace
{
// Every reading of the clock moves it on by 5 ms; each pump runs the test's script with the time.
u32 g_Now = 0;
int g_NumPumps = 0;
std::function<void(u32)> g_OnPump;

u32 DrivenClock()
{
    // The sum is returned after it is stored, so the first reading after SetUp gives 1005. A 3000
    // ms hold is over after about 600 readings, with no real time spent.
    return g_Now += 5;
}

void DrivenPump()
{
    ++g_NumPumps;
    // The script gets the time of the latest reading; reading g_Now directly keeps the pump from
    // moving the clock on itself.
    if (g_OnPump) g_OnPump(g_Now);
}

u32 ScreenPixel(int x, int y)
{
    // The buffer is read only between lock and unlock. Row table entries count pixels, not bytes,
    // so x is added before doubling for the 2-byte pixels. The raw 16-bit value comes back: full
    // red is 0xF800, black is 0.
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
        // The clock, pump count and script are globals, so what the previous test left in them is
        // cleared here.
        g_Now = 1000;
        g_NumPumps = 0;
        g_OnPump = nullptr;
        CSlideShow::SetClock(DrivenClock);
        CSlideShow::SetEventPump(DrivenPump);
        // Keyboard and mouse are shared instances too; a key or button left down by another test
        // would change how a hold ends.
        KeyboardState::Instance().Reset(true);
        MouseState::Instance().m_Buttons = 0;
        // The slides have the depth of the screen but are smaller than its 800x600, which leaves a
        // margin of 80 pixels at the sides and 60 above and below.
        for (CFrame* pFrame : {&m_A, &m_B})
            pFrame->Create(640, 480, 16);
        m_A.Fill(CColor(255, 0, 0, 255));
        m_B.Fill(CColor(0, 0, 255, 255));
    }
    void TearDown() override
    {
        CSlideShow::SetClock(nullptr);
        CSlideShow::SetEventPump(nullptr);
        // A script may refer to local variables of the test body, so it must not stay callable
        // once the test has ended.
        g_OnPump = nullptr;
        KeyboardState::Instance().Reset(true);
        MouseState::Instance().m_Buttons = 0;
        DataRootTest::TearDown();
    }
    // How long the first slide was held: from the end of the first wait to the end of the second.
    u32 HoldOfFirstSlide(const std::function<void()>& BeforeSecond)
    {
        CSlideShow Show;
        Show.ShowFrame(&m_A, nullptr, nullptr);
        // The first slide goes up without a wait and stamps the time. The second call waits out
        // the first slide's hold and stamps again, so the difference is the hold in driven
        // milliseconds.
        const u32 Start = Show.m_LastSlideTime;
        // Runs after the stamp but before the second call starts to wait: input made here directly
        // comes before the wait, while a script set here acts during it.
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
    // Centring gives (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60. Right and bottom are
    // exclusive: 80 + 640 = 720, so column 719 is the last red one and 720 is black again.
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
    // Zero means not pressed yet, which lets the script press the key just once; the driven clock
    // starts at 1000 and so never hands it a time of 0.
    u32 KeyAt = 0;
    const u32 WithKey = HoldOfFirstSlide([&] {
        const u32 Begin = g_Now;
        // Begin is copied because the lambda that holds it has returned by the time the pump runs
        // the script. KeyAt belongs to the test body and can be captured by reference.
        g_OnPump = [&, Begin](u32 Now) {
            if (!KeyAt && Now - Begin >= 1000)
            {
                KeyAt = Now;
                // Down and up fall within one pump, so a show that looked only at keys still held
                // afterwards would miss this press.
                KeyboardState::Instance().OnKeyDown(0x39);
                KeyboardState::Instance().OnKeyUp(0x39);
            }
        };
    });
    EXPECT_NE(KeyAt, 0u);
    EXPECT_LT(WithKey, 2000u);

    // A key pressed before the wait begins does not count.
    g_OnPump = nullptr;
    // The key stays down through the entire wait and is let go only afterwards, so a key merely
    // being held must not end the hold either.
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
            // The right button is added while the left stays down. Repeating this at later pumps
            // changes nothing more.
            if (Now - Begin >= 1000) Mouse.m_Buttons |= MouseState::kButtonRight;
        };
    });
    EXPECT_LT(WithSecond, 2000u);
}

TEST_F(SlideShowTest, AFrameWithoutPixelsLeavesThePreviousSlide)
{
    CSlideShow Show;
    Show.ShowFrame(&m_A, nullptr, nullptr);
    // Create is never called on this frame, so it has no pixels to show.
    CFrame Empty;
    // An equal count afterwards proves that neither the empty frame nor the null one waited out
    // the hold of the slide on screen.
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
    // The whole of %s[who] is the key that the substitution list replaces, brackets included.
    pText->m_TextString = CEnglishAndLocalizedString("%s[who] was here", "%s[who] was here");
    pText->m_TextBoundsLeft = CPoint(10, 10);
    Options.m_ListOfOverlays.Add(pText);
    CTextSubstitutionList Substitutions;
    Substitutions.Add("%s[who]", "WWWW");

    CFrame Shared;
    Shared.Create(200, 100, 16);
    // The frame starts all black, so a nonzero pixel found later can only come from the overlay
    // text.
    Shared.Fill(CColor(0, 0, 0, 255));
    CSlideShow Show;
    Show.ShowFrame(&Shared, &Options, &Substitutions);
    ASSERT_NE(Show.GetCurrentSlide(), nullptr);
    CFrame* pShown = Show.GetCurrentSlide()->m_pFrame;
    // A different address shows that the overlay was drawn on a copy; without overlays the slide
    // holds the caller's own frame, as the test above checks with m_A.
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
    // The font list is global and would otherwise keep this font for later tests.
    g_FontList.RemoveAll();
}
} // namespace
