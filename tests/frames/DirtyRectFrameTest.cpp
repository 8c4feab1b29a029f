// CDirtyRects and CDirtyRectFrame: grid sizing, cell boxes and runs, pages, tracking modes, repainting from the
// background and presenting the dirty runs.
#include "frames/DirtyRectFrame.h"

#include "blit/BlitNormal.h"
#include "blit/BlitNormalScale.h"
#include "blit/BlitType.h"
#include "foundation/Point.h"
#include "math/Shape2D.h"
#include "shell/ScreenFrame.h"
#include "support/FramePixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

namespace
{
class DirtyRects : public ::testing::Test
{
protected:
    void SetUp() override { InitBlitters(); }
};

// A destination that records the rectangles of the blits it receives instead of drawing them.
class CBlitRecorder : public CFrame
{
public:
    CBlitRecorder(int Width, int Height) { Create(Width, Height, 16); }
    bool Blit(CFrameInterface*, CRect* pSourceRect, CRect* pDestRect, CBlitType*) override
    {
        Sources.push_back(*pSourceRect);
        Dests.push_back(*pDestRect);
        return true;
    }
    std::vector<CRect> Sources, Dests;
};

void ExpectCell(const CDirtyRects& Grid, u32 cx, u32 cy, int l, int t, int r, int b)
{
    SCOPED_TRACE(testing::Message() << "cell " << cx << "," << cy);
    ASSERT_TRUE(Grid.IsCellDirty(cx, cy));
    const CDirtyCell& Cell = Grid.GetCell(cx, cy);
    EXPECT_EQ(Cell.m_Left, l);
    EXPECT_EQ(Cell.m_Top, t);
    EXPECT_EQ(Cell.m_Right, r);
    EXPECT_EQ(Cell.m_Bottom, b);
}

// All runs of a grid, row by row.
std::vector<CRect> Runs(const CDirtyRects& Grid)
{
    std::vector<CRect> Result;
    for (u32 cy = 0; cy < Grid.GetCellsDown(); ++cy)
        for (u32 cx = 0; cx < Grid.GetCellsAcross(); ++cx)
            if (Grid.IsCellDirty(cx, cy))
            {
                CRect Run;
                Grid.GetDirtyRun(&cx, cy, Grid.GetCellsAcross(), &Run);
                Result.push_back(Run);
            }
    return Result;
}

// Pictures of square sprites over a graded background: kept in a frame of one buffer over that background, and the
// same sprites drawn whole.
class CSpritePictures
{
public:
    static constexpr int kWidth = 128, kHeight = 96;
    CSpritePictures()
    {
        m_Background.Create(kWidth, kHeight, 16);
        for (int y = 0; y < kHeight; ++y)
            m_Background.FillRect(CRect(0, y, kWidth, y + 1), CColor(static_cast<u32>(y * 2), 40, 200, 255));
        m_Sprite.Create(10, 10, 16);
        m_Sprite.Fill(CColor(250, 200, 0, 255));
        m_Kept.Create(kWidth, kHeight, 16);
        m_Kept.SetNumBuffers(1);
        m_Kept.SetBackgroundFrame(&m_Background);
    }
    // A sprite drawn at each of the points.
    void DrawSprites(CFrameInterface& Frame, const std::vector<CPoint>& Sprites)
    {
        for (const CPoint& At : Sprites)
            Frame.BlitClipped(&m_Sprite, At.x, At.y, &GetBlitNormal());
    }
    // The background and the sprites drawn into Whole (of the pictures' size).
    void DrawWhole(CFrame& Whole, const std::vector<CPoint>& Sprites)
    {
        Whole.BlitClipped(&m_Background, 0, 0, &GetBlitNormal());
        DrawSprites(Whole, Sprites);
    }

    CFrame m_Background, m_Sprite;
    CDirtyRectFrame m_Kept;
};

// A dirty-rect frame whose pages are all clean, as after one presentation of every page.
void Settle(CDirtyRectFrame& Frame)
{
    CBlitRecorder Sink(Frame.GetWidth(), Frame.GetHeight());
    for (u32 i = 0; i < Frame.GetNumBuffers(); ++i)
    {
        Frame.CopyDirtyRectsTo(&Sink, &GetBlitNormal());
        Frame.CopyDirtyRectsTo(&Sink, &GetBlitNormal());
        Frame.NextBuffer();
    }
    Frame.Clear();
}
} // namespace

TEST_F(DirtyRects, GridCoversTheAreaInWholeCells)
{
    struct
    {
        int Width, Height;
        u32 Across, Down;
    } Cases[] = {{800, 600, 25, 19}, {0, 0, 0, 0}, {32, 32, 1, 1}, {33, 1, 2, 1}, {1, 65, 1, 3}};
    for (const auto& c : Cases)
    {
        CDirtyRects Grid;
        Grid.SetSize(c.Width, c.Height);
        EXPECT_EQ(Grid.GetCellsAcross(), c.Across) << c.Width;
        EXPECT_EQ(Grid.GetCellsDown(), c.Down) << c.Height;
        // Everything dirty is one run per cell row (none for an empty grid).
        Grid.AddDirtyRect(0, 0, 10, 10);
        Grid.MarkAllDirty();
        EXPECT_EQ(Runs(Grid).size(), static_cast<std::size_t>(c.Across ? c.Down : 0));
    }
}

TEST_F(DirtyRects, CellBoxesAndRuns)
{
    CDirtyRects Grid;
    Grid.SetSize(800, 600);
    Grid.AddDirtyRect(CRect(30, 30, 40, 40));
    ExpectCell(Grid, 0, 0, 30, 30, 32, 32);
    ExpectCell(Grid, 1, 0, 0, 30, 8, 32);
    ExpectCell(Grid, 0, 1, 30, 0, 32, 8);
    ExpectCell(Grid, 1, 1, 0, 0, 8, 8);
    EXPECT_FALSE(Grid.IsCellDirty(2, 0));
    EXPECT_EQ(Runs(Grid), (std::vector<CRect>{{30, 30, 40, 32}, {30, 32, 40, 40}}));

    // Two rectangles in one cell keep their union.
    Grid.Clear();
    Grid.AddDirtyRect(2, 2, 4, 4);
    Grid.AddDirtyRect(10, 12, 11, 13);
    ExpectCell(Grid, 0, 0, 2, 2, 11, 13);

    // A run continues only over cells with the same top and bottom that start at their left edge.
    Grid.Clear();
    Grid.AddDirtyRect(0, 0, 64, 10);
    EXPECT_EQ(Runs(Grid), (std::vector<CRect>{{0, 0, 64, 10}}));
    Grid.AddDirtyRect(40, 0, 41, 12);
    EXPECT_EQ(Runs(Grid), (std::vector<CRect>{{0, 0, 32, 10}, {32, 0, 64, 12}}));
    Grid.Clear();
    Grid.AddDirtyRect(0, 0, 31, 10);
    Grid.AddDirtyRect(32, 0, 64, 10);
    EXPECT_EQ(Runs(Grid), (std::vector<CRect>{{0, 0, 31, 10}, {32, 0, 64, 10}}));

    // Clearing any part of a cell cleans all of it; rectangles outside the grid are clipped off.
    Grid.Clear();
    Grid.AddDirtyRect(0, 0, 20, 20);
    Grid.ClearPoint(0, 0);
    EXPECT_FALSE(Grid.IsCellDirty(0, 0));
    Grid.AddDirtyRect(-50, -50, -10, 700);
    Grid.AddDirtyRect(790, 598, 900, 900);
    EXPECT_EQ(Runs(Grid), (std::vector<CRect>{{790, 598, 800, 608}}));
    EXPECT_FALSE(Grid.IsCellDirty(25, 0));
    EXPECT_FALSE(Grid.IsCellDirty(0, 19));
}

TEST_F(DirtyRects, MergeTakesTheUnionOfBoxes)
{
    CDirtyRects a, b;
    a.SetSize(64, 64);
    b.SetSize(64, 64);
    a.AddDirtyRect(2, 2, 4, 4);
    b.AddDirtyRect(10, 1, 12, 3);
    b.AddDirtyRect(40, 40, 41, 41);
    a.MergeFrom(b);
    ExpectCell(a, 0, 0, 2, 1, 12, 4);
    ExpectCell(a, 1, 1, 8, 8, 9, 9);
    a.CopyFrom(b);
    ExpectCell(a, 0, 0, 10, 1, 12, 3);
}

// Clearing and walking pass over the rows outside the grid's dirty rows: through a run of adds, clears, copies and
// merges, every cell stays as a plain grid of flags would have it, and every dirty cell lies in the dirty rows.
TEST_F(DirtyRects, DirtyRowsAndBoundsHoldEveryDirtyCellThroughEveryOperation)
{
    constexpr int kAcross = 5, kDown = 4;
    CDirtyRects Grids[2];
    std::vector<bool> Flags[2];
    for (int g = 0; g < 2; ++g)
    {
        Grids[g].SetSize(kAcross * 32, kDown * 32 - 5);
        Flags[g].assign(kAcross * kDown, false);
    }
    const auto Touch = [&](std::vector<bool>& Cells, CRect r, bool bDirty) {
        r = CRect(std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, kAcross * 32),
                  std::min(r.bottom, kDown * 32));
        if (r.left >= r.right || r.top >= r.bottom) return;
        for (int cy = r.top >> 5; cy <= (r.bottom - 1) >> 5; ++cy)
            for (int cx = r.left >> 5; cx <= (r.right - 1) >> 5; ++cx)
                Cells[static_cast<std::size_t>(cy * kAcross + cx)] = bDirty;
    };
    u32 Seed = 12345;
    const auto Next = [&](int Range) {
        Seed = Seed * 1103515245u + 12345u;
        return static_cast<int>((Seed >> 8) % static_cast<u32>(Range));
    };
    for (int Step = 0; Step < 3000; ++Step)
    {
        const int g = Next(2);
        CDirtyRects& Grid = Grids[g];
        std::vector<bool>& Cells = Flags[g];
        const int Op = Next(100);
        const int x = Next(220) - 40, y = Next(190) - 40;
        const CRect r(x, y, x + Next(70), y + Next(70));
        if (Op < 55)
        {
            Grid.AddDirtyRect(r);
            Touch(Cells, r, true);
        }
        else if (Op < 75)
        {
            Grid.ClearRect(r);
            Touch(Cells, r, false);
        }
        else if (Op < 85)
        {
            Grid.Clear();
            Cells.assign(Cells.size(), false);
        }
        else if (Op < 88)
        {
            Grid.MarkAllDirty();
            Cells.assign(Cells.size(), true);
        }
        else if (Op < 94)
        {
            Grid.CopyFrom(Grids[1 - g]);
            Cells = Flags[1 - g];
        }
        else
        {
            Grid.MergeFrom(Grids[1 - g]);
            for (std::size_t i = 0; i < Cells.size(); ++i)
                Cells[i] = Cells[i] || Flags[1 - g][i];
        }
        for (int cy = 0; cy < kDown; ++cy)
            for (int cx = 0; cx < kAcross; ++cx)
            {
                const bool bDirty = Grid.IsCellDirty(static_cast<u32>(cx), static_cast<u32>(cy)) != 0;
                ASSERT_EQ(bDirty, Cells[static_cast<std::size_t>(cy * kAcross + cx)])
                    << "step " << Step << ", cell " << cx << ", " << cy;
                if (bDirty)
                {
                    ASSERT_GE(static_cast<u32>(cy), Grid.GetFirstDirtyRow()) << "step " << Step;
                    ASSERT_LT(static_cast<u32>(cy), Grid.GetDirtyRowsEnd()) << "step " << Step;
                    const CDirtyCell& Cell = Grid.GetCell(static_cast<u32>(cx), static_cast<u32>(cy));
                    const CRect& Bounds = Grid.GetBounds();
                    if (Cell.m_Left < Cell.m_Right && Cell.m_Top < Cell.m_Bottom)
                    {
                        ASSERT_LE(Bounds.left, cx * 32 + Cell.m_Left) << "step " << Step;
                        ASSERT_LE(Bounds.top, cy * 32 + Cell.m_Top) << "step " << Step;
                        ASSERT_GE(Bounds.right, cx * 32 + Cell.m_Right) << "step " << Step;
                        ASSERT_GE(Bounds.bottom, cy * 32 + Cell.m_Bottom) << "step " << Step;
                    }
                }
            }
    }
}

TEST_F(DirtyRects, PresentingCopiesEachRunOnceAndClipsToBothFrames)
{
    CDirtyRectFrame Frame;
    Frame.Create(800, 600, 16);
    Settle(Frame);
    CBlitRecorder Screen(800, 600);
    Frame.FillRect(CRect(40, 40, 30, 30), g_OpaqueWhite); // corners in either order
    Frame.CopyDirtyRectsTo(&Screen, &GetBlitNormal());
    EXPECT_EQ(Screen.Dests, (std::vector<CRect>{{30, 30, 40, 32}, {30, 32, 40, 40}}));
    EXPECT_EQ(Screen.Sources, Screen.Dests);

    // The bottom cell row reaches y = 608; a smaller destination cuts the runs further, and so does a smaller
    // source.
    CBlitRecorder Small(500, 400);
    Frame.MarkAllDirty();
    Frame.CopyDirtyRectsTo(&Small, &GetBlitNormal());
    ASSERT_FALSE(Small.Dests.empty());
    for (const CRect& r : Small.Dests)
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 500 && r.bottom <= 400 && r.right > r.left);
    EXPECT_EQ(Small.Dests.size(), 13u); // one whole-row run per cell row that starts above 400

    CDirtyRectFrame Tiny;
    Tiny.Create(40, 20, 16);
    CBlitRecorder Large(800, 600);
    Tiny.CopyDirtyRectsTo(&Large, &GetBlitNormal());
    EXPECT_EQ(Large.Dests, (std::vector<CRect>{{0, 0, 40, 20}}));
}

TEST_F(DirtyRects, EachPageGetsWhatChangedSinceItWasLastShown)
{
    CDirtyRectFrame Frame;
    Frame.Create(256, 256, 16);
    Frame.SetNumBuffers(2);
    EXPECT_EQ(Frame.GetCurrentBuffer(), 0u);
    Settle(Frame);
    auto Picture = [&](const CRect* pDraw) {
        CBlitRecorder Screen(256, 256);
        Frame.Clear();
        if (pDraw) Frame.FillRect(*pDraw, g_OpaqueWhite);
        Frame.CopyDirtyRectsTo(&Screen, &GetBlitNormal());
        Frame.NextBuffer();
        return Screen.Dests;
    };
    const CRect A(0, 0, 10, 10), B(100, 100, 110, 110);
    EXPECT_EQ(Picture(&A), std::vector<CRect>{A});      // page 0
    EXPECT_EQ(Picture(&B), std::vector<CRect>{B});      // page 1 never showed A
    EXPECT_EQ(Picture(nullptr), std::vector<CRect>{A}); // page 0 still shows A
    EXPECT_EQ(Picture(nullptr), std::vector<CRect>{B});
    EXPECT_TRUE(Picture(nullptr).empty());

    // With one page, an area is copied when drawn and once more after it was repainted.
    Frame.SetNumBuffers(1);
    Settle(Frame);
    EXPECT_EQ(Picture(&A), std::vector<CRect>{A});
    EXPECT_EQ(Picture(nullptr), std::vector<CRect>{A});
    EXPECT_TRUE(Picture(nullptr).empty());
    // What is repainted under a kept picture goes once: the one page keeps what it was handed.
    {
        CBlitRecorder Screen(256, 256);
        Frame.Clear();
        Frame.Repaint(B);
        Frame.CopyDirtyRectsTo(&Screen, &GetBlitNormal());
        Frame.NextBuffer();
        EXPECT_EQ(Screen.Dests, std::vector<CRect>{B});
        EXPECT_TRUE(Picture(nullptr).empty());
    }

    // Areas added to all pages reach every page.
    Frame.SetNumBuffers(3);
    Settle(Frame);
    Frame.AddDirtyRectToAllBuffers(B);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Picture(nullptr), std::vector<CRect>{B}) << i;
}

TEST_F(DirtyRects, ClearRepaintsOnlyWhatWasDrawn)
{
    CFrame Background;
    Background.Create(64, 40, 16); // smaller than the frame: the rest is left alone
    Background.Fill(CColor(0, 0, 255, 255));
    const u16 Blue = CColor(0, 0, 255, 255).m_Color16, Red = CColor(255, 0, 0, 255).m_Color16,
              White = g_OpaqueWhite.m_Color16;

    CDirtyRectFrame Frame;
    Frame.Create(100, 100, 16);
    Frame.SetBackgroundFrame(&Background);
    Frame.Clear(); // everything is dirty after Create: the background is laid where it reaches
    EXPECT_EQ(Pixel16(Frame, 63, 39), Blue);
    EXPECT_EQ(Pixel16(Frame, 64, 39), 0);
    Frame.CFrame::FillRect(CRect(0, 0, 100, 100), CColor(255, 0, 0, 255)); // not recorded
    Frame.SetPixel(5, 5, g_OpaqueWhite);
    Frame.FillRect(CRect(50, 30, 70, 45), g_OpaqueWhite);
    Frame.Clear();
    EXPECT_EQ(Pixel16(Frame, 5, 5), Blue);
    EXPECT_EQ(Pixel16(Frame, 6, 5), Red); // outside the recorded box
    EXPECT_EQ(Pixel16(Frame, 55, 35), Blue);
    EXPECT_EQ(Pixel16(Frame, 66, 42), White); // below and right of the background: nothing to lay there
    Frame.Clear();                            // the redraw grid was emptied: nothing more is repainted
    EXPECT_EQ(Pixel16(Frame, 66, 42), White);

    // Without a background frame: the background colour, or zeros when it is transparent.
    Frame.SetBackgroundFrame(nullptr);
    Frame.SetBackgroundColor(255, 0, 0, 255);
    Frame.Clear();
    EXPECT_EQ(Pixel16(Frame, 99, 99), Red);
    Frame.SetBackgroundColor(255, 0, 0, 0);
    Frame.SetPixel(99, 99, g_OpaqueWhite);
    Frame.Clear();
    EXPECT_EQ(Pixel16(Frame, 99, 99), 0);
}

TEST_F(DirtyRects, TrackingModes)
{
    CFrame Source;
    Source.Create(16, 16, 16);
    Source.Fill(g_OpaqueWhite);
    const u16 White = g_OpaqueWhite.m_Color16;

    CDirtyRectFrame Frame;
    Frame.Create(128, 128, 16);
    Settle(Frame);
    // Mode 2 draws only inside what was drawn since the last Clear, and records nothing.
    Frame.SetPixel(40, 40, g_OpaqueBlack);
    Frame.SetTrackingMode(CDirtyRectFrame::kTrackRestricted);
    Frame.FillRect(CRect(0, 0, 128, 128), g_OpaqueWhite);
    EXPECT_EQ(Pixel16(Frame, 40, 40), White);
    EXPECT_EQ(Pixel16(Frame, 41, 40), 0);
    Frame.BlitClipped(&Source, 34, 34, &GetBlitNormal());
    Frame.BlitClipped(&Source, -8, -8, &GetBlitNormal()); // reaches above and left: nothing
    EXPECT_EQ(Pixel16(Frame, 40, 41), 0);
    EXPECT_EQ(Pixel16(Frame, 0, 0), 0);
    CShapeFill Paint;
    EXPECT_FALSE(Frame.RenderShape2D(CShape2D(4), Paint));
    EXPECT_EQ(Runs(Frame.GetRedrawRects()), (std::vector<CRect>{{40, 40, 41, 41}}));

    // Mode 5 records into the redraw grid without drawing; mode 3 records into every page only.
    Frame.SetTrackingMode(CDirtyRectFrame::kTrackRecordNoDrawing);
    Frame.FillRect(CRect(64, 64, 70, 70), g_OpaqueWhite);
    Frame.BlitClipped(&Source, 96, 0, &GetBlitNormal());
    EXPECT_EQ(Pixel16(Frame, 65, 65), 0);
    EXPECT_EQ(Pixel16(Frame, 100, 0), 0);
    EXPECT_EQ(Runs(Frame.GetRedrawRects()).size(), 3u);
    EXPECT_TRUE(Runs(Frame.GetPendingRects(0)).size() == 1);
    Frame.SetTrackingMode(CDirtyRectFrame::kTrackAllBuffers);
    Frame.BlitClipped(&Source, 0, 96, &GetBlitNormal());
    EXPECT_EQ(Pixel16(Frame, 0, 96), White);
    for (u32 Page = 0; Page < 3; ++Page)
        EXPECT_TRUE(Frame.GetPendingRects(Page).IsCellDirty(0, 3)) << Page;
    EXPECT_FALSE(Frame.GetRedrawRects().IsCellDirty(0, 3));
    // Lines, pixels and remaps record in every mode.
    Frame.DrawLine(20, 70, 10, 66, g_OpaqueWhite);
    ExpectCell(Frame.GetRedrawRects(), 0, 2, 10, 2, 21, 7);
}

TEST_F(DirtyRects, RectOverrideStaysInsideTheFrame)
{
    CDirtyRectFrame Frame;
    Frame.Create(100, 100, 16);
    CRect r;
    const CRect Inside(10, 10, 50, 50), Past(-20, 90, 300, 300);
    Frame.SetRectOverride(&Inside);
    Frame.GetRect(&r);
    EXPECT_EQ(r, Inside);
    Frame.SetRectOverride(&Past);
    Frame.GetRect(&r);
    EXPECT_EQ(r, CRect(0, 90, 100, 100));
    Frame.FillRect(CRect(-100, -100, 400, 400), g_OpaqueWhite); // drawing is clipped to the frame all the same
    EXPECT_EQ(Pixel16(Frame, 0, 89), 0);
    EXPECT_EQ(Pixel16(Frame, 99, 99), g_OpaqueWhite.m_Color16);
    Frame.SetRectOverride(nullptr);
    Frame.GetRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 100, 100));
}

TEST_F(DirtyRects, ExtendedBlitRecordsTheRectItCovers)
{
    CFrame Sprite;
    Sprite.Create(10, 6, 32);
    Sprite.Fill(CColor(255, 255, 255, 255));
    CDirtyRectFrame Frame;
    Frame.Create(128, 128, 32);
    Frame.SetBackgroundColor(0, 0, 0, 0); // repaints with zeros
    Settle(Frame);

    // Rotated: the covered rect is the turned sprite's bounds, wherever the drawing path goes.
    CBlitXParams Turned(&Sprite, 70.0f, 70.0f, 90.0f);
    ASSERT_TRUE(Frame.BlitX(Turned));
    ASSERT_GT(Turned.m_DrawnRect.Width(), 0);
    EXPECT_EQ(Runs(Frame.GetRedrawRects()), Runs(Frame.GetPendingRects(0)));
    CDirtyRects Expected;
    Expected.SetSize(128, 128);
    Expected.AddDirtyRect(Turned.m_DrawnRect);
    EXPECT_EQ(Runs(Frame.GetRedrawRects()), Runs(Expected));

    // Only recording: the rect is measured and added to the redraw grid, nothing is drawn.
    Frame.Clear();
    Frame.SetTrackingMode(CDirtyRectFrame::kTrackRecordNoDrawing);
    CBlitXParams Plain(&Sprite, 10.0f, 20.0f);
    ASSERT_TRUE(Frame.BlitX(Plain));
    EXPECT_EQ(Plain.m_DrawnRect, CRect(10, 20, 20, 26));
    EXPECT_FALSE(Frame.HasVisiblePixels());
    EXPECT_EQ(Runs(Frame.GetRedrawRects()), (std::vector<CRect>{{10, 20, 20, 26}}));
}

TEST_F(DirtyRects, AChangeOfScreenBrightnessPresentsEachPageWhole)
{
    CScreenFrame Screen;
    Screen.Create(256, 256, 16);
    CDirtyRectFrame Frame;
    Frame.Create(256, 256, 16);
    Frame.SetNumBuffers(2);
    Settle(Frame);
    Screen.SetGamma(0.5f);
    Frame.CopyDirtyRectsTo(&Screen, &GetBlitNormal());
    EXPECT_EQ(Runs(Frame.GetPresentedRects(0)).size(), 8u); // every cell row, whole
    EXPECT_TRUE(Runs(Frame.GetPendingRects(1)).empty());    // the other page is marked when it is presented
    Frame.NextBuffer();
    Frame.CopyDirtyRectsTo(&Screen, &GetBlitNormal());
    EXPECT_EQ(Runs(Frame.GetPresentedRects(1)).size(), 8u);
    Frame.NextBuffer();
    Frame.CopyDirtyRectsTo(&Screen, &GetBlitNormal()); // same brightness as its last copy
    EXPECT_TRUE(Runs(Frame.GetPresentedRects(0)).empty());
}

TEST_F(DirtyRects, HostileCoordinatesDrawAndRecordNothing)
{
    // Each call reaches beyond the coordinate limit (+-2^30): it draws nothing, records nothing and reports no
    // draw, without arithmetic overflow (the sanitizer build checks that).
    CDirtyRectFrame Frame;
    Frame.Create(100, 100, 16);
    CFrame Sprite, Small;
    Sprite.Create(10, 10, 16);
    Sprite.Fill(g_OpaqueWhite);
    Small.Create(4, 4, 16);
    Small.Fill(g_OpaqueWhite);
    struct SCase
    {
        const char* Name;
        std::function<bool()> Call; // true when the call reported a draw
    } const Cases[] = {
        {"line to INT_MAX", [&] { return Frame.DrawLine(0, 0, INT_MAX, INT_MAX, g_OpaqueWhite), false; }},
        {"line from INT_MIN to INT_MAX",
         [&] { return Frame.DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, g_OpaqueWhite), false; }},
        {"pixel at INT_MAX", [&] { return Frame.SetPixel(INT_MAX, INT_MAX, g_OpaqueWhite), false; }},
        {"hot spot near INT_MAX",
         [&] { return Frame.BlitClipped(&Sprite, INT_MAX - 5, INT_MAX - 5, &GetBlitNormal()), false; }},
        {"hot spot near INT_MIN", [&] { return Frame.BlitClipped(&Sprite, INT_MIN + 2, 0, &GetBlitNormal()), false; }},
        {"source rect spanning the int range",
         [&] {
             CRect Source(INT_MIN, 0, INT_MAX, 4);
             return Frame.BlitRect(&Sprite, &Source, 0, 0, &GetBlitNormal());
         }},
        {"destination far left",
         [&] {
             CRect Source(0, 0, 8, 8), Dest(INT_MIN + 4, 0, INT_MIN + 12, 8);
             return Frame.Blit(&Sprite, &Source, &Dest, &GetBlitNormal());
         }},
        {"scaled into a rect 4e9 wide",
         [&] {
             CRect Source(0, 0, 4, 4), Dest(-2000000000, 0, 2000000000, 8);
             return Frame.Blit(&Small, &Source, &Dest, &GetBlitNormalScale());
         }},
    };
    for (const SCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Settle(Frame);
        Frame.CFrame::Clear();
        EXPECT_FALSE(Case.Call());
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(Pixel16(Frame, x, y), 0) << x << "," << y;
        EXPECT_TRUE(Runs(Frame.GetPendingRects(Frame.GetCurrentBuffer())).empty());
        EXPECT_TRUE(Runs(Frame.GetRedrawRects()).empty());
    }
    // The clipping functions refuse such rects and end points outright.
    CRect Source(INT_MIN, 0, INT_MAX, 4), Dest = Source;
    EXPECT_FALSE(ClipRects(CRect(0, 0, 100, 100), &Source, &Dest));
    int x1 = INT_MIN, y1 = INT_MIN, x2 = INT_MAX, y2 = INT_MAX;
    EXPECT_FALSE(ClipLine(CRect(0, 0, 100, 100), &x1, &y1, &x2, &y2));
    // Just inside the limit still clips and draws.
    x1 = -(1 << 30) + 1, y1 = 50, x2 = (1 << 30) - 1, y2 = 50;
    EXPECT_TRUE(ClipLine(CRect(0, 0, 100, 100), &x1, &y1, &x2, &y2));
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(x2, 99);
}

// Pictures kept in the back buffer (a translucent window and a translucent pointer over it, each drawn in mode 6 only
// where the buffer is fresh) over drawing that changes every picture must look exactly as if everything were drawn
// again every picture: wherever something under a kept picture is repainted or drawn, the buffer repaints the whole
// fresh box first (also where two things share a cell), and the kept pictures are drawn again there once.
TEST_F(DirtyRects, KeptPicturesLookAsIfEverythingWereDrawnEveryTime)
{
    CSpritePictures Pictures;
    CDirtyRectFrame& Kept = Pictures.m_Kept;
    const CRect Window(40, 20, 100, 70);
    // The window: a translucent body, an edge line and a pixel; Shade changes its look.
    const auto DrawWindow = [&](CFrameInterface& Frame, u32 Shade) {
        Frame.FillRect(Window, CColor(Shade, 255, 255, 128));
        Frame.DrawLine(Window.left, Window.top, Window.right - 1, Window.top, g_OpaqueWhite);
        Frame.SetPixel(70, 45, g_OpaqueBlack);
    };
    const auto PointerAt = [](const CPoint& At) { return CRect(At.x, At.y, At.x + 6, At.y + 6); };
    const struct
    {
        const char* What;
        std::vector<CPoint> Sprites;
        u32 Shade;
        CPoint Pointer;
    } kPictures[] = {
        {"first picture", {{2, 2}}, 0, {60, 30}},
        {"nothing near the window", {{4, 2}}, 0, {60, 30}},
        {"moving under it", {{36, 24}}, 0, {60, 30}},
        {"further under it", {{44, 30}}, 0, {60, 30}},
        {"two sharing a cell, far apart", {{34, 2}, {52, 18}}, 0, {60, 30}},
        {"gone from under it", {{2, 80}}, 0, {60, 30}},
        {"the window changes", {{2, 80}}, 90, {60, 30}},
        {"at rest", {{2, 80}}, 90, {60, 30}},
        {"the pointer moves", {{2, 80}}, 90, {62, 33}},
        {"under the pointer", {{58, 28}}, 90, {62, 33}},
        {"across its edge", {{95, 65}}, 90, {62, 33}},
        {"the pointer leaves the window", {{2, 66}}, 90, {10, 80}},
        {"beside the pointer, sharing its cell", {{20, 86}}, 90, {10, 80}},
        {"back out", {{110, 80}}, 90, {10, 80}},
    };
    CBlitRecorder Display(CSpritePictures::kWidth, CSpritePictures::kHeight);
    u32 LastShade = 0;
    CRect LastPointer = PointerAt(kPictures[0].Pointer);
    for (const auto& Picture : kPictures)
    {
        SCOPED_TRACE(Picture.What);
        // Drawn the kept way: what changed is repainted where it was and where it is before the buffer repaints.
        if (Picture.Shade != LastShade) Kept.AddDirtyRect(Window);
        const CRect Pointer = PointerAt(Picture.Pointer);
        if (Pointer != LastPointer)
        {
            Kept.AddDirtyRect(LastPointer);
            Kept.AddDirtyRect(Pointer);
        }
        LastShade = Picture.Shade;
        LastPointer = Pointer;
        Kept.SetRetainedZone(Window);
        Kept.AddRetainedZone(Pointer);
        Kept.Clear();
        Pictures.DrawSprites(Kept, Picture.Sprites);
        Kept.SetTrackingMode(CDirtyRectFrame::kTrackRetained);
        DrawWindow(Kept, Picture.Shade);
        Kept.FillRect(Pointer, CColor(255, 0, 255, 100));
        Kept.SetTrackingMode(CDirtyRectFrame::kTrackNormal);
        Kept.SetRetainedZone(CRect());
        Kept.CopyDirtyRectsTo(&Display, &GetBlitNormal());
        // Drawn whole.
        CFrame Whole;
        Whole.Create(CSpritePictures::kWidth, CSpritePictures::kHeight, 16);
        Pictures.DrawWhole(Whole, Picture.Sprites);
        DrawWindow(Whole, Picture.Shade);
        Whole.FillRect(Pointer, CColor(255, 0, 255, 100));
        EXPECT_EQ(CountDiffering(Kept, Whole), 0);
    }
}

// What is presented equals the picture drawn whole, picture after picture, as sprites move across cell edges: a run
// of dirty cells is widened only over cells of the same rows, so a sprite reaching higher or lower in the next cell
// than the one before it is presented whole.
TEST_F(DirtyRects, ThePresentedPictureEqualsThePictureDrawnWhole)
{
    CSpritePictures Pictures;
    const struct
    {
        const char* What;
        std::vector<CPoint> Sprites;
    } kPictures[] = {
        {"none", {}},
        {"the next cell's sprite reaches higher", {{24, 8}, {34, 2}}},
        {"the next cell's sprite reaches lower", {{24, 2}, {34, 8}}},
        {"across a row of cells too", {{26, 26}, {40, 28}}},
        {"three cells, three tops", {{20, 10}, {30, 4}, {62, 14}}},
        {"gone", {{100, 80}}},
    };
    CDirtyRectFrame& Kept = Pictures.m_Kept;
    CFrame Display;
    Display.Create(CSpritePictures::kWidth, CSpritePictures::kHeight, 16);
    for (const auto& Picture : kPictures)
    {
        SCOPED_TRACE(Picture.What);
        Kept.Clear();
        Pictures.DrawSprites(Kept, Picture.Sprites);
        Kept.CopyDirtyRectsTo(&Display, &GetBlitNormal());
        CFrame Whole;
        Whole.Create(CSpritePictures::kWidth, CSpritePictures::kHeight, 16);
        Pictures.DrawWhole(Whole, Picture.Sprites);
        EXPECT_EQ(CountDiffering(Display, Whole), 0);
    }
}
