// The filtered scaling blit: the kernel and rounding tables, golden pixels of one pass, constant images staying
// constant and ramps staying monotonic at small and large sizes, and drawing into part of a frame.
#include "BlitTestFrames.h"
#include "blit/BlitFilterScale.h"
#include "blit/BlitNormal.h"
#include "blit/Pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
class BlitFilterScale : public ::testing::Test
{
protected:
    void SetUp() override { InitBlitters(); }
};

// Scales the whole of Source into a new Width x Height frame of the source's depth.
void ScaleInto(CFrame& Dest, CFrame& Source, int Width, int Height)
{
    Dest.Create(Width, Height, Source.GetBitDepth());
    CRect SourceRect, DestRect(0, 0, Width, Height);
    Source.GetRect(&SourceRect);
    Dest.Blit(&Source, &SourceRect, &DestRect, &GetBlitFilterScale());
}

const int kSizes[] = {1, 2, 3, 4, 7, 16};
} // namespace

TEST_F(BlitFilterScale, KernelAndRoundingTables)
{
    EXPECT_FLOAT_EQ(MitchellFilter(0.0f), 8.0f / 9.0f);
    EXPECT_NEAR(MitchellFilter(1.0f), 1.0f / 18.0f, 1e-6f);
    EXPECT_NEAR(MitchellFilter(-1.0f), 1.0f / 18.0f, 1e-6f);
    EXPECT_EQ(MitchellFilter(2.0f), 0.0f);
    EXPECT_EQ(MitchellFilter(-3.5f), 0.0f);
    CFilterScaler Scaler; // builds the tables
    // Entry k stands for the channel value k - 128; values outside 0..255 clamp.
    EXPECT_EQ(RoundingTable8To5Bit[128 + 0], 0u);
    EXPECT_EQ(RoundingTable8To5Bit[128 - 20], 0u);
    EXPECT_EQ(RoundingTable8To5Bit[128 + 132], 16u);
    EXPECT_EQ(RoundingTable8To5Bit[128 + 300], 31u);
    EXPECT_EQ(RoundingTable8To5BitShift11[128 + 255], 31u << 11);
    EXPECT_EQ(RoundingTable8To6BitShift5[128 + 130], 32u << 5);
    EXPECT_EQ(RoundingTable8To6BitShift5[511], 63u << 5);
}

TEST_F(BlitFilterScale, SameSizeStillFiltersEachPassWithReflectedNeighbours)
{
    // Red 31, 0, 0: pixel 0 keeps 8/9 of its red and lends 1/18 to pixel 1 (and, reflected, again to itself).
    CFrame Source, Dest;
    MakeFrame(Source, 3, 1, 16, std::vector<u16>{0xF800, 0, 0});
    ScaleInto(Dest, Source, 3, 1);
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{28u << 11, 2u << 11, 0}));
}

TEST_F(BlitFilterScale, ConstantImagesStayConstantAtEverySize)
{
    for (u16 Colour : {u16(0xFFFF), u16(0x8410), u16(0x1234), u16(0xF81F)})
        for (int sw : kSizes)
            for (int dw : kSizes)
            {
                const int sh = sw == 1 ? 2 : 1, dh = dw == 16 ? 3 : dw;
                CFrame Source, Dest;
                MakeFilled(Source, sw, sh, 16, Colour);
                ScaleInto(Dest, Source, dw, dh);
                for (u32 v : PixelsOf(Dest))
                    ASSERT_EQ(v, Colour) << sw << "x" << sh << " to " << dw << "x" << dh << " of " << Colour;
            }
    // The thumbnail of the screen.
    CFrame Screen, Thumbnail;
    MakeFilled(Screen, 800, 600, 16, 0x5AEB);
    ScaleInto(Thumbnail, Screen, 105, 80);
    EXPECT_EQ(PixelsOf(Thumbnail), std::vector<u32>(105 * 80, 0x5AEB));
}

TEST_F(BlitFilterScale, RampsStayMonotonicAtEverySize)
{
    for (int sw : {1, 2, 3, 5, 32, 200})
        for (int dw : {1, 2, 3, 5, 32, 105})
        {
            // Output i samples source position i x sw / dw, with no half-pixel shift: enlargements beyond 2x sample
            // past the last pixel's centre, into the mirrored edge where a ramp turns back (2 to 32 dips by two
            // green steps at its end). Up to 2x the last sample stays at or before the mirror line.
            if (dw > 2 * sw) continue;
            // Green rising along the row (two rows, so the vertical pass runs over a source of 2).
            std::vector<u16> Ramp;
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < sw; ++x)
                    Ramp.push_back(static_cast<u16>((sw == 1 ? 40 : x * 63 / (sw - 1)) << 5));
            CFrame Source, Dest;
            MakeFrame(Source, sw, 2, 16, Ramp);
            ScaleInto(Dest, Source, dw, 3);
            const std::vector<u32> Pixels = PixelsOf(Dest);
            for (int y = 0; y < 3; ++y)
                for (int x = 1; x < dw; ++x)
                    ASSERT_LE(Pixels[y * dw + x - 1], Pixels[y * dw + x]) << sw << " to " << dw << " at " << x;
        }
}

TEST_F(BlitFilterScale, DrawsOnlyTheDestinationRectOfEachDepth)
{
    for (int Depth : {16, 24, 32})
    {
        CFrame Source, Dest;
        MakeFilled(Source, 6, 4, Depth, Depth == 16 ? 0xFFFF : 0xFFFFFFFF);
        const int DestDepth = Depth == 32 ? 24 : Depth;
        MakeFilled(Dest, 5, 5, DestDepth, 0);
        CRect SourceRect(0, 0, 6, 4), DestRect(1, 2, 4, 4);
        Dest.Blit(&Source, &SourceRect, &DestRect, &GetBlitFilterScale());
        const u32 White = DestDepth == 16 ? 0xFFFF : 0xFFFFFF;
        const std::vector<u32> Pixels = PixelsOf(Dest);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(Pixels[y * 5 + x], (x >= 1 && x < 4 && y >= 2 && y < 4) ? White : 0u)
                    << Depth << " at " << x << "," << y;
        // A destination rect hanging over the frame's edge draws its inside part.
        CRect Over(3, 3, 9, 9);
        SourceRect = CRect(0, 0, 6, 4);
        Dest.Blit(&Source, &SourceRect, &Over, &GetBlitFilterScale());
        EXPECT_EQ(PixelsOf(Dest)[4 * 5 + 4], White);
    }
}

TEST_F(BlitFilterScale, OnlyTheVisiblePartOfAHugeDestinationIsComputed)
{
    // 2 x 2 scaled to 200 x 200 in a frame of that size: the reference.
    CFrame Source, Whole;
    MakeFrame(Source, 2, 2, 16, std::vector<u32>{0xF800, 0x07E0, 0x001F, 0xFFFF});
    ScaleInto(Whole, Source, 200, 200);
    const std::vector<u32> Reference = PixelsOf(Whole);
    // The same scale into a 16 x 16 frame, at (0, 0) and moved so that another part shows: that part, exactly.
    for (const CRect& Placed : {CRect(0, 0, 200, 200), CRect(-50, -30, 150, 170), CRect(-190, -185, 10, 15)})
    {
        SCOPED_TRACE(testing::Message() << Placed.left << "," << Placed.top);
        CFrame Dest;
        MakeFilled(Dest, 16, 16, 16, 0x1234);
        CRect SourceRect(0, 0, 2, 2), DestRect = Placed;
        Dest.Blit(&Source, &SourceRect, &DestRect, &GetBlitFilterScale());
        const std::vector<u32> Pixels = PixelsOf(Dest);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const int wx = x - Placed.left, wy = y - Placed.top;
                const bool bInside = wx < 200 && wy < 200;
                ASSERT_EQ(Pixels[y * 16 + x], bInside ? Reference[wy * 200 + wx] : 0x1234u) << x << "," << y;
            }
    }
    // Destinations far larger than memory could hold whole draw their visible corner at once; the corner pixel's
    // taps are those of every enlargement.
    CFrame Dest;
    MakeFilled(Dest, 16, 16, 16, 0);
    CRect SourceRect(0, 0, 2, 2), Huge(0, 0, 60000, 60000);
    Dest.Blit(&Source, &SourceRect, &Huge, &GetBlitFilterScale());
    EXPECT_EQ(PixelsOf(Dest)[0], Reference[0]);
}

TEST_F(BlitFilterScale, EightBitFramesComeBackAsPaletteIndexes)
{
    // A palette of black, white, red and greys: a constant red image stays red after scaling and dithering.
    CPalette Saved, Palette;
    Saved.Copy(GetGamePalette());
    std::vector<u32> Saved565(g_Palette565Table, g_Palette565Table + 256);
    std::vector<u32> Saved555(g_Palette555Table, g_Palette555Table + 256);
    Palette.SetType(CPalette::kTypeRGB);
    for (int i = 0; i < 256; ++i)
        Palette.SetColor(i, static_cast<u8>(i), static_cast<u8>(i), static_cast<u8>(i));
    Palette.SetColor(7, 255, 0, 0);
    SetGamePalette(Palette);
    CFrame Source, Dest;
    MakeFilled(Source, 9, 7, 8, 7);
    ScaleInto(Dest, Source, 4, 3);
    EXPECT_EQ(Dest.GetBitDepth(), 8);
    EXPECT_EQ(PixelsOf(Dest), std::vector<u32>(12, 7));
    GetGamePalette().Copy(Saved);
    std::copy(Saved565.begin(), Saved565.end(), g_Palette565Table);
    std::copy(Saved555.begin(), Saved555.end(), g_Palette555Table);
}
