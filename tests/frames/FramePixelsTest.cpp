// CFrame pixel operations: fills with and without alpha, lines, single pixels, hit tests on plain and run-length
// frames, remapping and the scans; the outline helpers of the drawing interface.
#include "frames/Frame.h"

#include "blit/BlitType.h"
#include "foundation/Point.h"
#include "support/RunLengthFrames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class FramePixels : public ::testing::Test
{
protected:
    void SetUp() override { InitBlitters(); }
};

u32 At(CFrame& Frame, int x, int y)
{
    u32 v = 0;
    const int Bpp = Frame.GetBytesPerPixel();
    std::memcpy(&v, Frame.m_pBuffer + (Frame.m_pRowTable[y] + x) * Bpp, static_cast<std::size_t>(Bpp));
    return v;
}

// Records the fills of the rectangle helpers instead of drawing them.
class CFillRecorder : public CFrame
{
public:
    void FillRect(const CRect& Rect, const CColor&) override { Fills.push_back(Rect); }
    std::vector<CRect> Fills;
};
} // namespace

TEST_F(FramePixels, FillRectNormalisesClipsAndBlendsByAlpha)
{
    CFrame Frame;
    Frame.Create(30, 30, 16);
    Frame.CFrameInterface::FillRect(20, 20, 10, 10, g_OpaqueWhite);
    CRect Rect;
    Frame.GetOpaqueRect(&Rect);
    EXPECT_EQ(Rect, CRect(10, 10, 20, 20));
    Frame.Clear();
    Frame.CFrameInterface::FillRect(-5, 25, 100, 100, g_OpaqueWhite);
    Frame.GetOpaqueRect(&Rect);
    EXPECT_EQ(Rect, CRect(0, 25, 30, 30));

    // 16 bits: alpha 0 leaves the pixels, 255 writes the 5-6-5 value, 128 moves half way (rounding down).
    Frame.Fill(CColor(0, 0, 0, 255));
    Frame.CFrameInterface::FillRect(0, 0, 1, 1, CColor(255, 255, 255, 0));
    EXPECT_EQ(At(Frame, 0, 0), 0u);
    Frame.CFrameInterface::FillRect(0, 0, 1, 1, CColor(255, 0, 0, 255));
    EXPECT_EQ(At(Frame, 0, 0), 0xF800u);
    Frame.CFrameInterface::FillRect(1, 0, 2, 1, CColor(255, 255, 255, 128));
    EXPECT_EQ(At(Frame, 1, 0), (15u << 11 | 31u << 5 | 15u));

    // 32 bits: alpha 7 nothing, 248 the whole colour word, 128 half way on each channel, the alpha kept.
    CFrame Deep;
    Deep.Create(3, 1, 32);
    Deep.Fill(CColor(10, 20, 30, 40));
    Deep.CFrameInterface::FillRect(0, 0, 1, 1, CColor(255, 255, 255, 7));
    Deep.CFrameInterface::FillRect(1, 0, 2, 1, CColor(255, 255, 255, 248));
    Deep.CFrameInterface::FillRect(2, 0, 3, 1, CColor(0, 255, 131, 128));
    EXPECT_EQ(At(Deep, 0, 0), 0x280A141Eu);
    EXPECT_EQ(At(Deep, 1, 0), 0xF8FFFFFFu);
    EXPECT_EQ(At(Deep, 2, 0), (40u << 24 | 5u << 16 | 137u << 8 | 80u));
}

// A translucent fill at 32 bits moves every pixel of a wide row by the same rule, each channel d + floor((c - d) a /
// 256) and the alpha kept, whatever the pixel's place in the row (the fill works on groups of pixels).
TEST_F(FramePixels, TranslucentFillsAt32BitsMoveEveryPixelOfAWideRowByTheRule)
{
    const int Width = 21;
    for (u32 Alpha : {8u, 100u, 128u, 247u})
    {
        CFrame Deep;
        Deep.Create(Width, 2, 32);
        std::vector<u32> Before;
        for (int i = 0; i < 2 * Width; ++i)
        {
            const u32 v = static_cast<u32>(i) * 0x9E3779B1u;
            std::memcpy(Deep.m_pBuffer + 4 * i, &v, 4);
            Before.push_back(v);
        }
        const CColor Colour(200, 17, 99, Alpha);
        Deep.CFrameInterface::FillRect(0, 0, Width, 2, Colour);
        const int c[3] = {99, 17, 200};
        for (int i = 0; i < 2 * Width; ++i)
        {
            u32 Expected = Before[static_cast<std::size_t>(i)] & 0xFF000000;
            for (int k = 0; k < 3; ++k)
            {
                const int d = static_cast<int>((Before[static_cast<std::size_t>(i)] >> (8 * k)) & 255);
                Expected |= static_cast<u32>(d + (((c[k] - d) * static_cast<int>(Alpha)) >> 8)) << (8 * k);
            }
            EXPECT_EQ(At(Deep, i % Width, i / Width), Expected) << "alpha " << Alpha << ", pixel " << i;
        }
    }
}

TEST_F(FramePixels, LinesIncludeBothEndsAndAreClipped)
{
    CFrame Frame;
    Frame.Create(8, 4, 16);
    Frame.DrawLine(0, 0, 5, 2, g_OpaqueWhite);
    std::vector<std::pair<int, int>> Set;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            if (At(Frame, x, y)) Set.push_back({x, y});
    EXPECT_EQ(Set, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));

    CFrame Offset;
    Offset.Create(20, 20, 8);
    Offset.SetOffset(-10, -10);
    Offset.DrawLine(-20, 0, 20, 0, CColor(CColor::kBlackIndexZero));
    CColor Index9;
    Index9.SetFromPaletteIndex(9);
    Offset.DrawLine(-20, 0, 20, 0, Index9);
    int Count = 0;
    for (int x = 0; x < 20; ++x)
        Count += At(Offset, x, 10) == 9;
    EXPECT_EQ(Count, 20);
    // Non-finite float lines are refused before any conversion.
    Frame.DrawLineF(0.0f, 0.0f, std::numeric_limits<float>::infinity(), 1.0f, g_OpaqueWhite, 1.0f);
}

namespace
{
// Draws a line whole into one frame and, into fresh frames, again in each of a set of parts (every column, every
// row, one just outside the frame on each side, a box inside and a box over the top left corner, in drawing
// coordinates): inside the part each must hold exactly the whole line's pixels, outside it the paper. Draw(Frame,
// pPart) draws the line, whole when pPart is null.
template <class F> void ExpectEachPartDrawsTheWholeLinesPixels(int Depth, CPoint Offset, F&& Draw)
{
    const CColor Paper(20, 40, 90, 255);
    constexpr int kWidth = 48, kHeight = 40;
    const auto Make = [&](CFrame& Frame) {
        Frame.Create(kWidth, kHeight, Depth);
        Frame.Fill(Paper);
        Frame.SetOffset(Offset.x, Offset.y);
    };
    CFrame Whole, Blank;
    Make(Whole);
    Draw(Whole, nullptr);
    Make(Blank);
    std::vector<CRect> Parts;
    for (int x = -1; x <= kWidth; ++x)
        Parts.emplace_back(x + Offset.x, Offset.y, x + Offset.x + 1, kHeight + Offset.y);
    for (int y = -1; y <= kHeight; ++y)
        Parts.emplace_back(Offset.x, y + Offset.y, kWidth + Offset.x, y + Offset.y + 1);
    Parts.emplace_back(12 + Offset.x, 9 + Offset.y, 19 + Offset.x, 23 + Offset.y);
    Parts.emplace_back(Offset.x - 3, Offset.y - 2, Offset.x + 5, Offset.y + 4);
    for (const CRect& Part : Parts)
    {
        CFrame Drawn;
        Make(Drawn);
        Draw(Drawn, &Part);
        int NumWrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const bool bInside = Part.left <= x + Offset.x && x + Offset.x < Part.right &&
                                     Part.top <= y + Offset.y && y + Offset.y < Part.bottom;
                NumWrong += At(Drawn, x, y) != At(bInside ? Whole : Blank, x, y);
            }
        EXPECT_EQ(NumWrong, 0) << "part " << Part.left << "," << Part.top << " to " << Part.right << "," << Part.bottom;
    }
}

} // namespace

// A smoothed slanted line drawn again in a part (one column, one row or a box, in drawing coordinates) plots inside
// it exactly the pixels of the whole line and nothing outside it, at each depth, each width, and with an offset.
TEST_F(FramePixels, ASlantedLineDrawnInAPartPlotsOnlyTheWholeLinesPixelsInsideIt)
{
    const struct
    {
        float X1, Y1, X2, Y2;
    } Lines[] = {{3.5f, 2.25f, 44.75f, 30.5f},
                 {43.2f, 4.0f, 2.6f, 27.9f},
                 {10.3f, 1.5f, 22.8f, 37.2f},
                 {30.5f, 38.0f, 21.25f, 3.75f}};
    const CColor Colour(250, 240, 30, 200);
    for (const int Depth : {16, 32})
        for (const float Thickness : {1.0f, 3.0f})
            for (const CPoint Offset : {CPoint(0, 0), CPoint(-6, 4)})
                for (const auto& Line : Lines)
                {
                    SCOPED_TRACE(testing::Message() << Depth << " bits, width " << Thickness << ", offset " << Offset.x
                                                    << "," << Offset.y << ", from " << Line.X1 << "," << Line.Y1);
                    ExpectEachPartDrawsTheWholeLinesPixels(Depth, Offset, [&](CFrame& Frame, const CRect* pPart) {
                        Frame.DrawLineFPart(Line.X1, Line.Y1, Line.X2, Line.Y2, Colour, Thickness, pPart);
                    });
                }
}

// The same for the integer line: slanted lines (each steps from its own ends, whatever part is drawn), level,
// upright and diagonal ones (cut at the part's edges) and one running out of the frame on both sides.
TEST_F(FramePixels, AnIntegerLineDrawnInAPartPlotsOnlyTheWholeLinesPixelsInsideIt)
{
    const struct
    {
        int X1, Y1, X2, Y2;
    } Lines[] = {{3, 2, 44, 30}, {43, 4, 3, 28}, {10, 1, 23, 37}, {30, 38, 21, 4},
                 {2, 7, 40, 7},  {9, 35, 9, 3},  {5, 5, 35, 35},  {-8, 30, 60, 12}};
    const CColor Colour(250, 240, 30, 255);
    for (const int Depth : {16, 32})
        for (const CPoint Offset : {CPoint(0, 0), CPoint(-6, 4)})
            for (const auto& Line : Lines)
            {
                SCOPED_TRACE(testing::Message() << Depth << " bits, offset " << Offset.x << "," << Offset.y << ", from "
                                                << Line.X1 << "," << Line.Y1 << " to " << Line.X2 << "," << Line.Y2);
                ExpectEachPartDrawsTheWholeLinesPixels(Depth, Offset, [&](CFrame& Frame, const CRect* pPart) {
                    Frame.DrawLinePart(Line.X1, Line.Y1, Line.X2, Line.Y2, Colour, pPart);
                });
            }
}

TEST_F(FramePixels, PixelsReadBackAsTheyWereSet)
{
    CFrame Deep, Plain;
    Deep.Create(4, 4, 32);
    Deep.SetOffset(-2, -2);
    const CColor Colour(200, 100, 50, 77);
    Deep.SetPixel(1, 1, Colour);
    CColor Read;
    EXPECT_TRUE(Deep.GetPixelColor(1, 1, &Read));
    EXPECT_EQ((std::vector<int>{Read.GetRed(), Read.GetGreen(), Read.GetBlue(), Read.GetAlpha()}),
              (std::vector<int>{200, 100, 50, 77}));
    EXPECT_EQ(Deep.GetPixel(1, 1), 0x4DC86432u);
    EXPECT_FALSE(Deep.GetPixelColor(2, 0, &Read)); // one right of the frame
    EXPECT_EQ(Read.GetAlpha(), 0);
    EXPECT_EQ(Deep.GetPixel(2, 0), 0u);
    Deep.SetPixel(5, 5, Colour); // outside: ignored

    Plain.Create(2, 2, 16);
    Plain.SetPixel(0, 0, Colour);
    EXPECT_TRUE(Plain.GetPixelColor(0, 0, &Read));
    EXPECT_EQ((std::vector<int>{Read.GetRed(), Read.GetGreen(), Read.GetBlue(), Read.GetAlpha()}),
              (std::vector<int>{197, 101, 49, 255}));
    EXPECT_TRUE(Plain.HitTest(0, 0));
    EXPECT_FALSE(Plain.HitTest(1, 0));
}

TEST_F(FramePixels, RunLengthFramesAnswerHitTestsAndColoursFromTheirRuns)
{
    CFrame Sprite;
    const std::vector<u16> Pixels = {0, 0xF800, 0xF800, 0x001F, 0x07E0, 0};
    const std::vector<u8> Alphas = {0, 255, 255, 255, 100, 0};
    MakeRunLength16(Sprite, 6, 1, Pixels, &Alphas);
    Sprite.SetOffset(-1, 0);
    const bool Hits[] = {false, true, true, true, true, false};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(Sprite.HitTest(x - 1, 0), Hits[x]) << x;
    CColor Read;
    Sprite.GetPixelColor(2, 0, &Read); // pixel 3: opaque blue
    EXPECT_EQ((std::vector<int>{Read.GetRed(), Read.GetBlue(), Read.GetAlpha()}), (std::vector<int>{0, 255, 255}));
    Sprite.GetPixelColor(3, 0, &Read); // pixel 4: translucent green
    EXPECT_EQ((std::vector<int>{Read.GetGreen(), Read.GetAlpha()}), (std::vector<int>{255, 100}));
    Sprite.GetPixelColor(4, 0, &Read);
    EXPECT_EQ(Read.GetAlpha(), 0);
    EXPECT_EQ(Sprite.GetPixel(3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Sprite.GetPixel(-1, 0), 0u);
}

TEST_F(FramePixels, RemapAndScans)
{
    CFrame Frame;
    Frame.Create(4, 4, 8);
    Frame.FillRectWithIndex(1, 1, 3, 3, 5);
    u8 Table[256];
    for (int i = 0; i < 256; ++i)
        Table[i] = static_cast<u8>(i + 1);
    Frame.CFrameInterface::RemapRect(5, 5, 4, 9, Table); // reversed: nothing
    EXPECT_EQ(At(Frame, 1, 1), 5u);
    Frame.CFrameInterface::RemapRect(0, 0, 2, 2, Table);
    EXPECT_EQ((std::vector<u32>{At(Frame, 0, 0), At(Frame, 1, 1), At(Frame, 2, 2)}), (std::vector<u32>{1, 6, 5}));
    CRect Rect;
    Frame.GetOpaqueRect(&Rect);
    EXPECT_EQ(Rect, CRect(0, 0, 3, 3));
    EXPECT_TRUE(Frame.HasColor0());
    Frame.FillWithByte(3);
    EXPECT_TRUE(Frame.HasColor0()); // the answer is kept once tested
    CFrame Fresh;
    Fresh.Create(2, 2, 8);
    Fresh.FillWithByte(3);
    EXPECT_FALSE(Fresh.HasColor0());

    CFrame Clear32;
    Clear32.Create(5, 5, 32);
    CPoint Point;
    EXPECT_FALSE(Clear32.HasVisiblePixels());
    EXPECT_FALSE(Clear32.RandomOpaquePoint(&Point));
    Clear32.SetPixel(2, 3, CColor(0, 0, 0, 8));
    EXPECT_TRUE(Clear32.HasVisiblePixels());
    Clear32.GetOpaqueRect(&Rect);
    EXPECT_EQ(Rect, CRect(2, 3, 3, 4));
    Clear32.SetOffset(-2, -3);
    Clear32.EraseFrameAt(&Clear32, 0, 0);
    EXPECT_FALSE(Clear32.HasVisiblePixels());
}

TEST(FrameOutlines, DrawRectFillsFourStripsAfterNormalising)
{
    CFillRecorder Frame;
    Frame.DrawRect(10, 20, 10, 10, g_OpaqueWhite);
    EXPECT_EQ(Frame.Fills, (std::vector<CRect>{CRect(10, 10, 10, 11), CRect(10, 19, 10, 20), CRect(10, 10, 11, 20),
                                               CRect(9, 10, 10, 20)}));
}

TEST_F(FramePixels, GradientsRampEachChannel)
{
    CFrame Frame;
    Frame.Create(2, 4, 32);
    Frame.FillGradientVertical(CRect(0, 0, 2, 4), CColor(0, 0, 0, 0), CColor(100, 10, 255, 0));
    const u32 Expected[] = {0xFF000000, 0xFF190340, 0xFF320580, 0xFF4B08BF};
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(At(Frame, 1, y), Expected[y]) << y;
}

TEST_F(FramePixels, OutlinesFollowTheFrameOrTheRunsOfItsRows)
{
    CFrame Dest, Plain;
    Dest.Create(12, 12, 16);
    Plain.Create(4, 3, 16);
    Plain.SetOffset(-1, -1);
    Dest.DrawOutline(&Plain, 3, 3, g_OpaqueWhite); // origin (2, 2): lines round (2, 2) .. (6, 5)
    CRect Rect;
    Dest.GetOpaqueRect(&Rect);
    EXPECT_EQ(Rect, CRect(2, 2, 7, 6));
    EXPECT_EQ(Dest.GetPixel(4, 4), 0u);

    // A run-length source: row 0 covers columns 1..2, row 1 columns 0..3, row 2 nothing.
    CFrame Sprite;
    MakeRunLength16(Sprite, 4, 3, std::vector<u16>{0, 5, 5, 0, 7, 7, 7, 7, 0, 0, 0, 0});
    Dest.Clear();
    Dest.DrawOutline(&Sprite, 0, 0, g_OpaqueWhite);
    Dest.GetOpaqueRect(&Rect);
    EXPECT_EQ(Rect, CRect(0, 0, 5, 3));
    EXPECT_NE(Dest.GetPixel(4, 1), 0u); // the right end of row 1
    EXPECT_NE(Dest.GetPixel(0, 2), 0u); // the closing line under the span
}
