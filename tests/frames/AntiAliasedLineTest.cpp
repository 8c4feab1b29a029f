// Wu anti-aliased lines: pixels and weights against an integer reference, the blend of each depth, clipping, the
// guarded walk at the edges, and the 8-bit tables.
#include "frames/AntiAliasedLine.h"

#include "blit/BlitType.h"
#include "blit/Pixels.h"
#include "frames/Frame.h"
#include "frames/Palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace
{
class AntiAliasedLines : public ::testing::Test
{
protected:
    void SetUp() override { InitBlitters(); }
};

typedef std::map<std::pair<int, int>, int> CWeights;

// The line walk written out: one step per whole major position from the first end point to the second, the
// minor position carried in 16.16 with a step truncated toward zero, each step weighing the pixel by 255 - f and
// its minor neighbour by f (f the top 8 fraction bits). End points in 16.16 pixel coordinates inside the frame.
CWeights Reference(s64 x1, s64 y1, s64 x2, s64 y2)
{
    CWeights Weights;
    const bool bYMajor = std::llabs(x2 - x1) < std::llabs(y2 - y1);
    if (bYMajor) std::swap(x1, y1), std::swap(x2, y2);
    const s64 Major = x2 - x1, Minor = y2 - y1;
    x1 &= ~0xFFFFll, x2 &= ~0xFFFFll;
    if (Major < 0) std::swap(x1, x2), std::swap(y1, y2);
    const s64 Step = Major == 0 ? -1 : (Major < 0 ? -Minor : Minor) * 65536 / std::llabs(Major);
    for (s64 i = 0; (x1 >> 16) + i <= (x2 >> 16); ++i)
    {
        const s64 m = y1 + Step * i;
        const int f = static_cast<int>((m >> 8) & 255);
        const int a = static_cast<int>(x1 >> 16) + static_cast<int>(i), b = m < 0 ? 0 : static_cast<int>(m >> 16);
        Weights[bYMajor ? std::make_pair(b, a) : std::make_pair(a, b)] = 255 - f;
        Weights[bYMajor ? std::make_pair(b + 1, a) : std::make_pair(a, b + 1)] = f;
    }
    return Weights;
}

u8* At(CFrame& Frame, int x, int y)
{
    return Frame.m_pBuffer + (Frame.m_pRowTable[y] + x) * Frame.GetBytesPerPixel();
}

// Every pixel of a 24-bit frame that started black, against white drawn with the weights: w x 255 / 256.
void ExpectWeights(CFrame& Frame, const CWeights& Weights, const char* Label)
{
    for (int y = 0; y < static_cast<int>(Frame.GetHeight()); ++y)
        for (int x = 0; x < static_cast<int>(Frame.GetWidth()); ++x)
        {
            const auto Found = Weights.find({x, y});
            const int w = Found == Weights.end() ? 0 : Found->second;
            ASSERT_EQ(At(Frame, x, y)[1], w * 255 / 256) << Label << " at " << x << "," << y;
        }
}
} // namespace

TEST_F(AntiAliasedLines, PixelsAndWeightsFollowTheIntegerWalk)
{
    struct
    {
        float x1, y1, x2, y2;
    } const Lines[] = {
        {2.0f, 10.5f, 30.0f, 10.5f}, // horizontal between rows: 127 and 128
        {5.25f, 6.5f, 5.25f, 6.5f},  // one point: the pixel and the one below
        {0.0f, 0.0f, 3.0f, 1.0f},    // x-major, step 21845
        {3.3f, 1.7f, 12.9f, 25.2f},  // y-major, rows cut to whole
        {30.6f, 20.1f, 4.2f, 2.9f},  // drawn backwards
        {17.8f, 3.3f, 10.1f, 27.6f}, // y-major to the left
        {0.5f, 28.6f, 39.0f, 1.2f},  // from the last rows: guarded walk
    };
    for (const auto& Line : Lines)
    {
        CFrame Frame;
        Frame.Create(40, 30, 24);
        DrawAALine(&Frame, Line.x1, Line.y1, Line.x2, Line.y2, g_OpaqueWhite);
        const s64 x1 = static_cast<s64>(Line.x1 * 65536.0), y1 = static_cast<s64>(Line.y1 * 65536.0);
        const s64 x2 = static_cast<s64>(Line.x2 * 65536.0), y2 = static_cast<s64>(Line.y2 * 65536.0);
        ExpectWeights(Frame, Reference(x1, y1, x2, y2), "line");
    }

    // The worked cases by hand.
    CFrame Frame;
    Frame.Create(40, 30, 24);
    DrawAALine(&Frame, 2.0f, 10.5f, 30.0f, 10.5f, g_OpaqueWhite);
    EXPECT_EQ(At(Frame, 2, 10)[0], 127 * 255 / 256);
    EXPECT_EQ(At(Frame, 30, 11)[0], 128 * 255 / 256);
    EXPECT_EQ(At(Frame, 31, 10)[0], 0);
    Frame.Clear();
    DrawAALine(&Frame, 0.0f, 0.0f, 3.0f, 1.0f, g_OpaqueWhite);
    // Column 3: 3 x 21845 = 65535, so row 0 with weight 0 and row 1 with 255.
    EXPECT_EQ(At(Frame, 3, 0)[0], 0);
    EXPECT_EQ(At(Frame, 3, 1)[0], 254);
    EXPECT_EQ(At(Frame, 4, 1)[0], 0);
}

TEST_F(AntiAliasedLines, EachDepthBlendsByItsOwnRule)
{
    // 16 bits: 5-bit and 6-bit weights, divisions toward minus infinity.
    CFrame Frame16;
    Frame16.Create(10, 10, 16);
    Frame16.Fill(CColor(255, 255, 255, 255));
    DrawAALine(&Frame16, 1.0f, 4.5f, 8.0f, 4.5f, CColor(0, 0, 0, 255)); // weights 127 (row 4) and 128 (row 5)
    u16 v;
    std::memcpy(&v, At(Frame16, 3, 4), 2);
    // Red: 31 + (15 x -31) >> 5 = 31 - 15 = 16; green: 63 + (31 x -63) >> 6 = 63 - 31 = 32.
    EXPECT_EQ(v, 16 << 11 | 32 << 5 | 16);
    Frame16.Fill(CColor(0, 0, 0, 255));
    DrawAALine(&Frame16, 1.0f, 4.5f, 8.0f, 4.5f, CColor(255, 255, 255, 255));
    std::memcpy(&v, At(Frame16, 3, 4), 2);
    EXPECT_EQ(v, 14 << 11 | 30 << 5 | 14);

    // 32 bits: the weight scaled by the colour's alpha, the pixel's alpha kept.
    CFrame Frame32;
    Frame32.Create(10, 10, 32);
    Frame32.Fill(CColor(0, 0, 0, 77));
    DrawAALine(&Frame32, 1.0f, 3.0f, 8.0f, 3.0f, CColor(200, 100, 255, 128));
    // w' = (128 x 255) >> 8 = 127; red 127 x 200 / 255 = 99, green 49, blue 127; alpha stays 77.
    EXPECT_EQ(std::memcmp(At(Frame32, 4, 3), "\x7F\x31\x63\x4D", 4), 0);
}

TEST_F(AntiAliasedLines, ClipsToTheFrameAndItsOffsets)
{
    CFrame Frame;
    Frame.Create(20, 10, 24);
    // Both ends outside, clipped to the frame's columns; a far end (beyond 16.16) is clipped in floats first.
    DrawAALine(&Frame, -10.0f, 5.0f, 1.0e8f, 5.0f, g_OpaqueWhite);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(At(Frame, x, 5)[2], 254) << x;
    Frame.Clear();
    DrawAALine(&Frame, -10.0f, -3.0f, -1.0f, -8.0f, g_OpaqueWhite);
    DrawAALine(&Frame, 1.0f, 2.0f, NAN, 4.0f, g_OpaqueWhite);
    ExpectWeights(Frame, {}, "outside");
    // End points of opposite signs whose 16.16 difference would not fit 32 bits: clipped in floats first.
    DrawAALine(&Frame, -30000.0f, 5.0f, 30000.0f, 5.5f, g_OpaqueWhite);
    EXPECT_GT(At(Frame, 10, 5)[0], 120);

    // Along the last row: the guarded walk never leaves the frame (the sanitizer pass watches the row below).
    DrawAALine(&Frame, 0.0f, 9.5f, 19.0f, 9.5f, g_OpaqueWhite);
    EXPECT_EQ(At(Frame, 10, 9)[0], 127 * 255 / 256);

    // Drawing coordinates: the hot spot at (5, 5).
    Frame.Clear();
    Frame.SetOffset(-5, -5);
    DrawAALine(&Frame, -5.0f, 0.0f, 14.0f, 0.0f, g_OpaqueWhite);
    EXPECT_EQ(At(Frame, 0, 5)[0], 254);
    EXPECT_EQ(At(Frame, 0, 0)[0], 0);
}

TEST_F(AntiAliasedLines, EightBitFramesBlendThroughThePaletteTables)
{
    CFrame Frame;
    Frame.Create(20, 10, 8);
    // Without the tables nothing is drawn.
    FreeAntiAliasedLines();
    DrawAALine(&Frame, 0.7f, 0.7f, 10.7f, 0.7f, g_OpaqueWhite);
    EXPECT_EQ(*At(Frame, 0, 0), 0);

    // A palette of greys: entry i is (i, i, i).
    CPalette Greys;
    Greys.SetType(CPalette::kTypeRGB);
    for (int i = 0; i < 256; ++i)
        Greys.SetColor(i, static_cast<u8>(i), static_cast<u8>(i), static_cast<u8>(i));
    SetGamePalette(Greys);
    InitAntiAliasedLines();
    ASSERT_TRUE(GetAntiAliasTables());
    CColor Grey;
    Grey.SetFromPaletteIndex(200);
    // End points cut to whole pixels: the line starts at (0, 0) with weight 255, its neighbours get weight 0.
    DrawAALine(&Frame, 0.7f, 0.7f, 10.7f, 0.7f, Grey);
    // Weight 255: 0 + 255 x 200 / 256 = 199, matched by its 5-bit cell (192..199, centre 196).
    EXPECT_EQ(*At(Frame, 0, 0), 196);
    EXPECT_EQ(*At(Frame, 10, 0), 196);
    EXPECT_EQ(*At(Frame, 11, 0), 0);
    // The inverse map never answers 0 or 255.
    EXPECT_EQ(GetAntiAliasTables()->Match(0, 0, 0), 4);
    EXPECT_EQ(GetAntiAliasTables()->Match(255, 255, 255), 252);
    FreeAntiAliasedLines();
    SetGamePalette(CPalette());
}
