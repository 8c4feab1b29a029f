// Tests of the screen frame's class record and its creation by class name.
#include "shell/ScreenFrame.h"

#include "object/ClassInfo.h"
#include "object/ClassInfoList.h"
#include "platform/HalSettings.h"
#include "support/HeadlessVideo.h"
#include "support/TempDir.h"
#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "blit/Pixels.h"
#include "frames/Color.h"
#include "frames/DirtyRectFrame.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

TEST(CScreenFrame, ClassRecordIsAFrameRecord)
{
    CClassInfo* pRecord = CScreenFrame::SGetClassInfo();
    EXPECT_EQ(CScreenFrame::SGetClassInfo(), pRecord);
    EXPECT_STREQ(pRecord->GetName(), "CScreenFrame");
    EXPECT_EQ(pRecord->GetParent(), CFrame::SGetClassInfo());
    EXPECT_EQ(pRecord->GetObjectSize(), sizeof(CScreenFrame));
    EXPECT_EQ(pRecord->GetNumProperties(), CFrame::SGetClassInfo()->GetNumProperties());
    EXPECT_EQ(CClassInfoList::Instance()->FindClass("CScreenFrame"), pRecord);
}

TEST(CScreenFrame, CreatedByNameItIsAFrame)
{
    CObject* pObject = CClassInfoList::Instance()->CreateObject("CScreenFrame", __FILE__, __LINE__);
    ASSERT_NE(pObject, nullptr);
    EXPECT_TRUE(pObject->IsA(CFrame::SGetClassInfo()));
    EXPECT_TRUE(pObject->IsA(CScreenFrame::SGetClassInfo()));
    EXPECT_FALSE(static_cast<CScreenFrame*>(pObject)->IsFullScreen());
    delete pObject;

    CObject* pArray = CScreenFrame::SGetClassInfo()->CreateObjectArray(3, __FILE__, __LINE__);
    ASSERT_NE(pArray, nullptr);
    EXPECT_TRUE(pArray->IsA(CScreenFrame::SGetClassInfo()));
    delete[] static_cast<CScreenFrame*>(pArray);
}

TEST(CScreenFrame, GammaIsNeverNegative)
{
    CScreenFrame Screen;
    EXPECT_EQ(Screen.GetGamma(), 1.0f);
    Screen.SetGamma(1.5f);
    EXPECT_EQ(Screen.GetGamma(), 1.5f);
    Screen.SetGamma(-2.0f);
    EXPECT_EQ(Screen.GetGamma(), 0.0f);
    Screen.SetGamma(std::nanf(""));
    EXPECT_EQ(Screen.GetGamma(), 1.0f);
}

namespace
{
class ScreenBrightnessSetting : public TempDirTest
{
};
} // namespace

TEST_F(ScreenBrightnessSetting, StoredValuesAreKeptInRange)
{
    const COptionsFile& Options = GetOptionsFile();
    EXPECT_EQ(ReadScreenBrightnessSetting(), 1.0f);
    struct
    {
        const char* Stored;
        float Expected;
    } const Cases[] = {{"1.250000", 1.25f}, {"100", 4.0f}, {"-3", 0.0f}, {"nan", 1.0f}, {"inf", 1.0f}};
    for (const auto& Case : Cases)
    {
        ASSERT_TRUE(HalWriteIniString(Options.GetFile(), Options.GetSection(), "Screen Brightness", Case.Stored));
        EXPECT_EQ(ReadScreenBrightnessSetting(), Case.Expected) << Case.Stored;
    }
}

// The update list and the presentation against a surface of the screen's own.
namespace
{
struct SUpdate
{
    int Count;
    std::vector<CRect> Rects;
};
std::vector<SUpdate> g_Updates;
SDL_Surface* g_pUpdated = nullptr;
void RecordUpdate(SDL_Surface* pSurface, int Count, const CRect* pRects)
{
    g_pUpdated = pSurface;
    g_Updates.push_back({Count, std::vector<CRect>(pRects, pRects + (Count ? Count : 0))});
}

class ScreenOverSurface : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitBlitters();
        m_pSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, 200, 100, 16, 0xF800, 0x07E0, 0x001F, 0);
        ASSERT_NE(m_pSurface, nullptr);
        m_Screen.AttachSurface(m_pSurface);
        g_Updates.clear();
        CScreenFrame::SetUpdateFunction(RecordUpdate);
    }
    void TearDown() override
    {
        CScreenFrame::SetUpdateFunction(nullptr);
        m_Screen.AttachSurface(nullptr);
        SDL_FreeSurface(m_pSurface);
    }
    std::vector<CRect> Listed()
    {
        std::vector<CRect> Rects(m_Screen.GetNumDirtyRects());
        m_Screen.GetDirtyRects(Rects.data(), static_cast<u32>(Rects.size()));
        return Rects;
    }
    static long Area(const std::vector<CRect>& Rects)
    {
        long Sum = 0;
        for (const CRect& R : Rects)
            Sum += static_cast<long>(R.Width()) * R.Height();
        return Sum;
    }
    u16 SurfacePixel(int X, int Y)
    {
        return *reinterpret_cast<u16*>(static_cast<u8*>(m_pSurface->pixels) + Y * m_pSurface->pitch + X * 2);
    }

    SDL_Surface* m_pSurface = nullptr;
    CScreenFrame m_Screen;
};
} // namespace

TEST_F(ScreenOverSurface, OverlappingRectanglesAreSplitIntoTheirUnionAndKeptInOrder)
{
    m_Screen.AddDirtyRect(CRect(10, 20, 50, 60));
    m_Screen.AddDirtyRect(CRect(30, 10, 70, 40)); // overlaps the first
    m_Screen.AddDirtyRect(CRect(15, 25, 40, 50)); // inside the first: nothing new
    m_Screen.AddDirtyRect(CRect(5, 5, 5, 90));    // no width
    const std::vector<CRect> Rects = Listed();
    EXPECT_EQ(Area(Rects), 40L * 40 + 40L * 30 - 20L * 20);
    for (std::size_t i = 0; i < Rects.size(); ++i)
    {
        if (i > 0)
        {
            EXPECT_LE(Rects[i - 1].top, Rects[i].top);
        }
        for (std::size_t j = i + 1; j < Rects.size(); ++j)
            EXPECT_FALSE(Rects[i].Intersects(Rects[j]));
    }
    // A rectangle with the same top as listed ones goes before them.
    m_Screen.AddDirtyRect(CRect(150, 10, 160, 12));
    EXPECT_EQ(Listed()[0], CRect(150, 10, 160, 12));
}

TEST_F(ScreenOverSurface, RectanglesArePutInOrderAndClippedToTheSurface)
{
    m_Screen.AddDirtyRect(CRect(60, 40, 20, 10)); // corners swapped
    m_Screen.AddDirtyRect(CRect(-50, -70000, 30, 5));
    m_Screen.AddDirtyRect(CRect(190, 90, 70000, 70000));
    m_Screen.AddDirtyRect(CRect(300, 300, 400, 400)); // wholly off the surface
    EXPECT_EQ(Listed(), (std::vector<CRect>{{0, 0, 30, 5}, {20, 10, 60, 40}, {190, 90, 200, 100}}));
    EXPECT_EQ(m_Screen.UpdateScreen(), 1);
    ASSERT_EQ(g_Updates.size(), 1u);
    EXPECT_EQ(g_Updates[0].Count, 3);
    EXPECT_EQ(m_Screen.GetNumDirtyRects(), 0u);
    EXPECT_EQ(m_Screen.UpdateScreen(), 0); // nothing listed: no update
    EXPECT_EQ(g_Updates.size(), 1u);
}

TEST_F(ScreenOverSurface, AHundredRectanglesUpdateTheWholeSurface)
{
    for (int i = 0; i < 99; ++i)
        m_Screen.AddDirtyRect(CRect(i * 2, 0, i * 2 + 1, 1));
    m_Screen.UpdateScreen();
    for (int i = 0; i < 101; ++i)
        m_Screen.AddDirtyRect(CRect(i, 50, i + 1, 51));
    EXPECT_EQ(m_Screen.GetNumDirtyRects(), 100u);
    m_Screen.UpdateScreen();
    ASSERT_EQ(g_Updates.size(), 2u);
    EXPECT_EQ(g_Updates[0].Count, 99);
    EXPECT_EQ(g_Updates[1].Count, 0); // the whole surface
}

TEST_F(ScreenOverSurface, PresentingADirtyRectFrameCopiesOnlyWhatWasDrawn)
{
    CDirtyRectFrame Frame;
    Frame.Create(200, 100, 16);
    Frame.SetNumBuffers(1);
    Frame.SetBackgroundColor(0, 0, 255, 255);
    Frame.Fill(CColor(0, 0, 255, 255));
    // First picture: all of it.
    Frame.MarkAllDirty();
    m_Screen.LockSurface();
    Frame.CopyDirtyRectsTo(&m_Screen, &GetBlitNormal());
    m_Screen.UnlockSurface();
    EXPECT_EQ(Area(Listed()), 200L * 100);
    EXPECT_EQ(SurfacePixel(150, 80), 0x001F);
    m_Screen.UpdateScreen();
    Frame.NextBuffer();
    // Everything was marked to be repainted: the next picture repaints and copies it whole, which hands the display
    // nothing new; then only what changes.
    Frame.Clear();
    m_Screen.LockSurface();
    Frame.CopyDirtyRectsTo(&m_Screen, &GetBlitNormal());
    m_Screen.UnlockSurface();
    m_Screen.UpdateScreen();
    Frame.NextBuffer();
    Frame.Clear();
    Frame.FillRect(CRect(10, 10, 30, 20), CColor(255, 0, 0, 255));
    m_Screen.LockSurface();
    Frame.CopyDirtyRectsTo(&m_Screen, &GetBlitNormal());
    m_Screen.UnlockSurface();
    EXPECT_FALSE(m_Screen.IsLocked());
    const std::vector<CRect> Rects = Listed();
    ASSERT_FALSE(Rects.empty());
    for (const CRect& R : Rects)
        EXPECT_TRUE(R.Intersects(CRect(10, 10, 30, 20))) << R.left << "," << R.top;
    EXPECT_EQ(SurfacePixel(15, 15), 0xF800);
    EXPECT_EQ(SurfacePixel(150, 80), 0x001F);
    m_Screen.UpdateScreen();
    ASSERT_EQ(g_Updates.size(), 2u);
    EXPECT_EQ(static_cast<std::size_t>(g_Updates[1].Count), Rects.size());
}

// The display is handed only what differs from what it was handed last, cell by 32x32 cell: a picture drawn again
// unchanged goes nowhere, one changed pixel sends its row of its cell, cells side by side go together over the rows
// either changed in; an area never handed whole counts as changed.
TEST_F(ScreenOverSurface, OnlyCellsWhosePixelsChangedArePresented)
{
    const CRect Whole(0, 0, 200, 100);
    m_Screen.FillRect(Whole, CColor(255, 255, 255, 255));
    EXPECT_EQ(m_Screen.UpdateScreen(), 1);
    ASSERT_EQ(g_Updates.size(), 1u);
    EXPECT_EQ(g_Updates[0].Rects, std::vector<CRect>{Whole});

    const struct
    {
        const char* What;
        CRect Changed; // the pixel given another colour (none when empty)
        CRect Listed;
        std::vector<CRect> Presented;
    } kCases[] = {
        {"the same pixels drawn again", CRect(), Whole, {}},
        {"one pixel of a cell", CRect(40, 40, 41, 41), Whole, {{32, 40, 64, 41}}},
        {"one pixel, a smaller area listed", CRect(70, 10, 71, 11), CRect(60, 5, 80, 50), {{64, 10, 80, 11}}},
        {"a pixel in an edge cell", CRect(199, 99, 200, 100), Whole, {{192, 99, 200, 100}}},
        {"two pixels in cells side by side", CRect(31, 0, 33, 1), Whole, {{0, 0, 64, 1}}},
        {"a column across three cells", CRect(100, 20, 101, 70), CRect(100, 0, 120, 100), {{100, 20, 120, 70}}},
    };
    u16 Colour = 0x1234;
    for (const auto& Case : kCases)
    {
        g_Updates.clear();
        m_Screen.LockSurface();
        for (int y = Case.Changed.top; y < Case.Changed.bottom; ++y)
            for (int x = Case.Changed.left; x < Case.Changed.right; ++x)
                *reinterpret_cast<u16*>(static_cast<u8*>(m_pSurface->pixels) + y * m_pSurface->pitch + x * 2) = Colour;
        m_Screen.UnlockSurface();
        ++Colour;
        m_Screen.AddDirtyRect(Case.Listed);
        EXPECT_EQ(m_Screen.UpdateScreen(), 1) << Case.What;
        if (Case.Presented.empty())
        {
            EXPECT_TRUE(g_Updates.empty()) << Case.What;
            continue;
        }
        ASSERT_EQ(g_Updates.size(), 1u) << Case.What;
        EXPECT_EQ(g_Updates[0].Rects, Case.Presented) << Case.What;
    }
}

// A new surface is unknown to the copy: what is listed on it is presented as listed, even where its pixels happen to
// equal the last surface's.
TEST_F(ScreenOverSurface, ANewSurfacePresentsWhatIsListed)
{
    m_Screen.AddDirtyRect(CRect(10, 10, 20, 20));
    m_Screen.UpdateScreen();
    m_Screen.AttachSurface(m_pSurface);
    m_Screen.AddDirtyRect(CRect(10, 10, 20, 20));
    m_Screen.UpdateScreen();
    ASSERT_EQ(g_Updates.size(), 2u);
    EXPECT_EQ(g_Updates[1].Rects, std::vector<CRect>{CRect(10, 10, 20, 20)});
}

// On a display of 32-bit pixels the frame keeps a 5-6-5 picture of its own and converts what it presents into the
// display surface, which is what it hands on: each channel shifted up with its low bits clear, as the video layer
// converted, in the display's order of channels; what is not presented stays as the display had it.
TEST_F(ScreenOverSurface, PresentingConvertsWhatChangedIntoTheDisplaysPixels)
{
    const struct
    {
        const char* What;
        Uint32 Red, Green, Blue;
    } kDisplays[] = {{"red high", 0xFF0000, 0x00FF00, 0x0000FF}, {"blue high", 0x0000FF, 0x00FF00, 0xFF0000}};
    const struct
    {
        CColor Colour;
        u32 Red, Green, Blue;
    } kColours[] = {{CColor(255, 255, 255, 255), 0xF8, 0xFC, 0xF8},
                    {CColor(255, 0, 0, 255), 0xF8, 0, 0},
                    {CColor(0, 255, 0, 255), 0, 0xFC, 0},
                    {CColor(0, 0, 255, 255), 0, 0, 0xF8},
                    {CColor(0x84, 0x41, 0x10, 255), 0x80, 0x40, 0x10},
                    {CColor(0, 0, 0, 255), 0, 0, 0}};
    for (const auto& Display : kDisplays)
    {
        SDL_Surface* pOwn = SDL_CreateRGBSurface(SDL_SWSURFACE, 200, 100, 16, 0xF800, 0x07E0, 0x001F, 0);
        SDL_Surface* pDisplay =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 200, 100, 32, Display.Red, Display.Green, Display.Blue, 0);
        ASSERT_TRUE(pOwn && pDisplay);
        std::memset(pDisplay->pixels, 0x55, static_cast<size_t>(pDisplay->pitch) * 100);
        m_Screen.AttachSurface(pOwn, pDisplay);
        EXPECT_EQ(m_Screen.GetSurface(), pOwn);
        EXPECT_EQ(m_Screen.GetDisplaySurface(), pDisplay);
        for (int i = 0; i < static_cast<int>(std::size(kColours)); ++i)
            m_Screen.FillRect(CRect(i * 10, 0, i * 10 + 10, 10), kColours[i].Colour);
        // Drawn but never listed: not presented.
        *reinterpret_cast<u16*>(static_cast<u8*>(pOwn->pixels) + 50 * pOwn->pitch + 150 * 2) = 0xFFFF;
        m_Screen.UpdateScreen();
        EXPECT_EQ(g_pUpdated, pDisplay) << Display.What;
        const auto Shown = [pDisplay](int X, int Y) {
            return *reinterpret_cast<const u32*>(static_cast<const u8*>(pDisplay->pixels) + Y * pDisplay->pitch +
                                                 X * 4);
        };
        for (int i = 0; i < static_cast<int>(std::size(kColours)); ++i)
        {
            const SDL_PixelFormat& F = *pDisplay->format;
            const u32 Expected =
                kColours[i].Red << F.Rshift | kColours[i].Green << F.Gshift | kColours[i].Blue << F.Bshift;
            // Every pixel of each 10 x 10 fill, which the cell edge at x = 32 cuts into parts of 2 to 10 pixels.
            for (int x = i * 10; x < i * 10 + 10; ++x)
                EXPECT_EQ(Shown(x, 5), Expected) << Display.What << ", colour " << i << ", x " << x;
        }
        EXPECT_EQ(Shown(60, 5), 0x55555555u) << Display.What;
        EXPECT_EQ(Shown(150, 50), 0x55555555u) << Display.What;
        // The next surface frees the frame's own picture.
        m_Screen.AttachSurface(m_pSurface);
        SDL_FreeSurface(pDisplay);
    }
}

TEST_F(ScreenOverSurface, OpaqueFillsGoThroughTheVideoLayerAndAreListed)
{
    m_Screen.FillRect(CRect(-10, -10, 20, 20), CColor(0, 255, 0, 255));
    EXPECT_EQ(SurfacePixel(0, 0), 0x07E0);
    EXPECT_EQ(SurfacePixel(19, 19), 0x07E0);
    EXPECT_EQ(SurfacePixel(20, 20), 0);
    EXPECT_EQ(Listed(), (std::vector<CRect>{{0, 0, 20, 20}}));
}

TEST(ScreenFade, AFadeDownHoldsBlackThenFadesUpByItself)
{
    CScreenFrame Screen;
    Screen.StartFadeDown(0.5f, 0, 2.0f);
    Screen.FadeStep(0.25f);
    EXPECT_FLOAT_EQ(Screen.GetFadeLevel(), 0.5f);
    Screen.FadeStep(0.25f);
    EXPECT_EQ(Screen.GetFadeLevel(), 0.0f);
    EXPECT_EQ(Screen.GetFadeState(), CScreenFrame::kFadeIdle);
    EXPECT_TRUE(Screen.IsFading()); // black is held
    Screen.FadeStep(1.9f);
    EXPECT_EQ(Screen.GetFadeLevel(), 0.0f);
    Screen.FadeStep(0.2f); // the hold ran out: up over one second
    EXPECT_EQ(Screen.GetFadeState(), CScreenFrame::kFadeUp);
    EXPECT_NEAR(Screen.GetFadeLevel(), 0.2f, 1e-5f);
    Screen.FadeStep(1.0f);
    EXPECT_EQ(Screen.GetFadeLevel(), 1.0f);
    EXPECT_FALSE(Screen.IsFading());
}

TEST(ScreenMode, TheModeIsSixteenBitsAndAskingAgainChangesNothing)
{
    ASSERT_TRUE(StartHeadlessVideo());
    CScreenFrame* pScreen = GetScreenFrame();
    pScreen->SetFullScreenFlag(false);
    int Width = 800, Height = 600, Depth = 16;
    ASSERT_TRUE(SetScreenMode(Width, Height, Depth, 16));
    EXPECT_TRUE(IsScreenModeSet());
    SDL_Surface* pSurface = pScreen->GetSurface();
    ASSERT_EQ(pSurface, SDL_GetVideoSurface());
    EXPECT_EQ(pScreen->GetWidth(), 800u);
    EXPECT_EQ(pScreen->GetBitDepth(), 16);
    EXPECT_FALSE(pScreen->IsSurface555());
    EXPECT_EQ(SDL_EnableUNICODE(-1), 1); // typed characters are translated
    SDL_WM_SetCaption("changed", "changed");
    ASSERT_TRUE(SetScreenMode(Width, Height, Depth, 16));
    EXPECT_EQ(pScreen->GetSurface(), pSurface);
    char* pCaption = nullptr;
    SDL_WM_GetCaption(&pCaption, nullptr);
    EXPECT_STREQ(pCaption, "changed");
    pScreen->FillRect(CRect(0, 0, 800, 600), CColor(255, 255, 255, 255));
    EXPECT_EQ(pScreen->UpdateScreen(), 1);
}

namespace
{
// A clock that only sleeping moves, plus one millisecond a reading.
u32 g_FadeNow = 0;
u32 FadeClock()
{
    return ++g_FadeNow;
}
void FadeSleep(u32 Milliseconds)
{
    g_FadeNow += Milliseconds;
}
} // namespace

// A blocking fade presents once a display frame: half a second is 30 pictures, give or take the last.
TEST_F(ScreenOverSurface, ABlockingFadePresentsAtTheDisplaysRate)
{
    CScreenFrame::SetFadeClock(FadeClock, FadeSleep);
    m_Screen.FillRect(CRect(0, 0, 200, 100), CColor(255, 255, 255, 255));
    m_Screen.UpdateScreen();
    g_Updates.clear();
    m_Screen.StartFadeDown(0.5f, 1, 5.0f);
    CScreenFrame::SetFadeClock(nullptr, nullptr);
    EXPECT_GE(g_Updates.size(), 30u);
    EXPECT_LE(g_Updates.size(), 32u);
    EXPECT_EQ(m_Screen.GetFadeLevel(), 0.0f);
    EXPECT_EQ(SurfacePixel(100, 50), 0);
}

// At 8 bits the display starts with a grey ramp, and the game palette (with its 16-bit forms) is the same one.
TEST(ScreenMode, AnEightBitScreenSetsTheGamePalette)
{
    ASSERT_TRUE(StartHeadlessVideo());
    InitBlitters();
    CScreenFrame* pScreen = GetScreenFrame();
    pScreen->SetFullScreenFlag(false);
    pScreen->SetGamma(1.0f);
    int Width = 800, Height = 600, Depth = 8;
    ASSERT_TRUE(SetScreenMode(Width, Height, Depth, 8));
    ASSERT_EQ(pScreen->GetBitDepth(), 8);
    const SDL_Palette* pDisplay = pScreen->GetSurface()->format->palette;
    ASSERT_NE(pDisplay, nullptr);
    const CPalette& Game = GetGamePalette();
    ASSERT_TRUE(Game.HasTable());
    for (int i : {1, 100, 254})
    {
        u8 Red, Green, Blue;
        Game.GetColor(i, Red, Green, Blue);
        EXPECT_EQ(Red, i);
        EXPECT_EQ(Blue, i);
        EXPECT_EQ(pDisplay->colors[i].g, i);
        EXPECT_EQ(g_Palette565Table[i], PackRGB565(i, i, i));
    }
    // A brighter screen lifts the colours by (brightness - 1) x 128.
    pScreen->SetGamma(1.25f);
    EXPECT_EQ(pDisplay->colors[100].r, 132);
    EXPECT_EQ(Game.GetTable()[3 * 100], 132);
    EXPECT_EQ(pDisplay->colors[250].r, 255);
    pScreen->SetGamma(1.0f);
    int Depth16 = 16;
    ASSERT_TRUE(SetScreenMode(Width, Height, Depth16, 16));
}
