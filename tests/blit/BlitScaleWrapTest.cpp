// The scaled copy against a nearest-neighbour reference, the 5-5-5 conversions, and the wrapping copies across
// both edges, with sources and offsets that break their limits.
#include "BlitTestFrames.h"
#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "blit/BlitNormalScale.h"
#include "blit/BlitNormalTo555.h"
#include "blit/BlitNormalWrap.h"
#include "blit/BlitTrans.h"
#include "blit/Pixels.h"
#include "support/RunLengthFrames.h"

#include <gtest/gtest.h>

namespace
{
class BlitScaleWrap : public ::testing::Test
{
protected:
    void SetUp() override { InitBlitters(); }
    void TearDown() override
    {
        GetBlitNormalScale().SetBlendLevel(1.0f);
        GetBlitNormal().SetBlendLevel(1.0f);
        GetBlitNormalWrapAny().SetBlendLevel(1.0f);
    }
};

// Source pixel values that tell their position: 100 x row + column (+ Base).
std::vector<u32> Numbered(int Width, int Height, u32 Base = 0)
{
    std::vector<u32> Values;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            Values.push_back(Base + static_cast<u32>(100 * y + x));
    return Values;
}

// Nearest neighbour written plainly: destination (i, j) shows source (sl + i x sw / dw, st + j x sh / dh).
std::vector<u32> NearestReference(const std::vector<u32>& Source, int SourceWidth, const CRect& SourceRect, int DW,
                                  int DH)
{
    std::vector<u32> Out;
    for (int j = 0; j < DH; ++j)
        for (int i = 0; i < DW; ++i)
            Out.push_back(
                Source[static_cast<std::size_t>((SourceRect.top + j * SourceRect.Height() / DH) * SourceWidth +
                                                SourceRect.left + i * SourceRect.Width() / DW)]);
    return Out;
}
} // namespace

TEST_F(BlitScaleWrap, ScaledTwiceAndHalfMatchTheNearestNeighbour)
{
    EXPECT_EQ(GetBlitNormalScale().RequiresSameSize(), 0);
    EXPECT_EQ(GetBlitTypeList()->GetValue(0), static_cast<CBlitType*>(&GetBlitNormalScale()));
    const std::vector<u32> Values = Numbered(12, 10);
    struct
    {
        CRect Source;
        int DW, DH;
    } const Cases[] = {
        {CRect(0, 0, 12, 10), 24, 20}, // twice
        {CRect(0, 0, 12, 10), 6, 5},   // half
        {CRect(2, 1, 8, 5), 12, 8},    // a part, twice: sampling starts at its corner
        {CRect(0, 0, 3, 3), 7, 7},     // 0, 0, 0, 1, 1, 2, 2 on both axes
        {CRect(0, 0, 5, 1), 2, 1},     // 0 and 2
        {CRect(0, 0, 12, 10), 12, 10}, // equal sizes: a plain copy
        {CRect(2, 1, 8, 5), 6, 8},     // a part at its own width, its rows twice
    };
    for (int Depth : {16, 24})
        for (float Level : {1.0f, 0.5f})
            for (const auto& Case : Cases)
            {
                CFrame Source, Dest;
                MakeFrame(Source, 12, 10, Depth, Values);
                MakeFilled(Dest, Case.DW, Case.DH, Depth, 0);
                GetBlitNormalScale().SetBlendLevel(Level);
                CRect SourceRect = Case.Source, DestRect(0, 0, Case.DW, Case.DH);
                EXPECT_TRUE(Dest.Blit(&Source, &SourceRect, &DestRect, &GetBlitNormalScale()));
                EXPECT_EQ(PixelsOf(Dest), NearestReference(Values, 12, Case.Source, Case.DW, Case.DH))
                    << Depth << " " << Case.DW << "x" << Case.DH;
            }
}

TEST_F(BlitScaleWrap, ScaledPairsAndEdges)
{
    CFrame Source, Dest;
    // 24 into 32 bits keeps the destination's alpha byte; 8 into 16 goes through the game palette.
    MakeFrame(Source, 2, 1, 24, std::vector<u32>{0x112233, 0x445566});
    MakeFilled(Dest, 4, 1, 32, 0x7F000000);
    CRect SourceRect(0, 0, 2, 1), DestRect(0, 0, 4, 1);
    Dest.Blit(&Source, &SourceRect, &DestRect, &GetBlitNormalScale());
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0x7F112233, 0x7F112233, 0x7F445566, 0x7F445566}));
    g_Palette565Table[5] = 0xABCD;
    MakeFrame(Source, 1, 1, 8, std::vector<u8>{5});
    MakeFilled(Dest, 2, 2, 16, 0);
    SourceRect.Set(0, 0, 1, 1), DestRect.Set(0, 0, 2, 2);
    Dest.Blit(&Source, &SourceRect, &DestRect, &GetBlitNormalScale());
    EXPECT_EQ(PixelsOf(Dest), std::vector<u32>(4, 0xABCD));
    g_Palette565Table[5] = 0;
    // 32-bit sources are scaled with their alpha; into 16 bits they are packed by truncation.
    MakeFilled(Source, 2, 2, 32, 0x80FF8040);
    MakeFilled(Dest, 4, 4, 32, 1);
    SourceRect.Set(0, 0, 2, 2), DestRect.Set(0, 0, 4, 4);
    Dest.Blit(&Source, &SourceRect, &DestRect, &GetBlitNormalScale());
    EXPECT_EQ(PixelsOf(Dest), std::vector<u32>(16, 0x80FF8040));
    MakeFilled(Dest, 4, 4, 16, 1);
    Dest.Blit(&Source, &SourceRect, &DestRect, &GetBlitNormalScale());
    EXPECT_EQ(PixelsOf(Dest), std::vector<u32>(16, 0xFC08));
    // A destination rectangle hanging over the frame's edges keeps its mapping and writes only the inside part.
    const std::vector<u32> Values = Numbered(4, 4);
    MakeFrame(Source, 4, 4, 16, Values);
    MakeFilled(Dest, 4, 4, 16, 0xEEEE);
    SourceRect.Set(0, 0, 4, 4), DestRect.Set(-2, -2, 6, 6); // twice as large, centred
    Dest.Blit(&Source, &SourceRect, &DestRect, &GetBlitNormalScale());
    EXPECT_EQ(PixelsOf(Dest),
              (std::vector<u32>{101, 101, 102, 102, 101, 101, 102, 102, 201, 201, 202, 202, 201, 201, 202, 202}));
    // At the source's own width too: hanging over the left and top edges, the rows twice.
    MakeFilled(Dest, 4, 4, 16, 0xEEEE);
    SourceRect.Set(0, 0, 4, 4), DestRect.Set(-2, -2, 2, 6);
    Dest.Blit(&Source, &SourceRect, &DestRect, &GetBlitNormalScale());
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{102, 103, 0xEEEE, 0xEEEE, 102, 103, 0xEEEE, 0xEEEE, 202, 203, 0xEEEE,
                                                0xEEEE, 202, 203, 0xEEEE, 0xEEEE}));
    // A source rectangle reaching past the source is cut to it; one wholly outside draws nothing.
    MakeFilled(Dest, 4, 4, 16, 0xEEEE);
    SourceRect.Set(2, 2, 40, 40), DestRect.Set(0, 0, 4, 4);
    Dest.Blit(&Source, &SourceRect, &DestRect, &GetBlitNormalScale());
    EXPECT_EQ(PixelsOf(Dest),
              (std::vector<u32>{202, 202, 203, 203, 202, 202, 203, 203, 302, 302, 303, 303, 302, 302, 303, 303}));
    MakeFilled(Dest, 4, 4, 16, 0xEEEE);
    SourceRect.Set(10, 10, 20, 20), DestRect.Set(0, 0, 4, 4);
    Dest.Blit(&Source, &SourceRect, &DestRect, &GetBlitNormalScale());
    EXPECT_EQ(PixelsOf(Dest), std::vector<u32>(16, 0xEEEE));
}

TEST_F(BlitScaleWrap, To555ConvertsEverySourceDepth)
{
    CBlitNormalTo555& To555 = GetBlitNormalTo555();
    CFrame Source, Dest;
    for (float Level : {1.0f, 0.5f})
    {
        To555.SetBlendLevel(Level);
        MakeFrame(Source, 4, 1, 16, std::vector<u16>{0xFFFF, 0x0020, 0x07E0, 0x0040});
        MakeFilled(Dest, 4, 1, 16, 0xAAAA);
        Dest.BlitClipped(&Source, 0, 0, &To555);
        EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0x7FFF, 0, 0x03E0, 0x0020})) << Level;
        // 24 bits round each channel, 32 bits truncate.
        MakeFrame(Source, 3, 1, 24, std::vector<u32>{0x808080, 0x040404, 0x080808});
        Dest.BlitClipped(&Source, 0, 0, &To555);
        EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{16 << 10 | 16 << 5 | 16, 0, 0x0421, 0x0020}));
        MakeFrame(Source, 2, 1, 32, std::vector<u32>{0x420880FF, 0xFF070707});
        Dest.BlitClipped(&Source, 0, 0, &To555);
        EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{1 << 10 | 16 << 5 | 31, 0, 0x0421, 0x0020}));
    }
    To555.SetBlendLevel(1.0f);
    // The game palette's black entry is stored with blue 8: blue 1 in 5-5-5; index 0 stays 0.
    CPalette Palette;
    Palette.SetType(CPalette::kTypeRGB);
    Palette.SetColor(1, 0, 0, 0);
    SetGamePalette(Palette);
    MakeFrame(Source, 2, 1, 8, std::vector<u8>{0, 1});
    MakeFilled(Dest, 2, 1, 16, 0xAAAA);
    Dest.BlitClipped(&Source, 0, 0, &To555);
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0, 1}));
    CPalette Empty;
    GetGamePalette().Copy(Empty);
    // A translucent run-length pixel blends over the 5-5-5 destination: white at alpha 255 over pure red.
    std::vector<u16> Pixels = {0xFFFF, 0xF800};
    std::vector<u8> Alphas = {255 - 1, 255};
    MakeRunLength16(Source, 2, 1, Pixels, &Alphas);
    MakeFilled(Dest, 2, 1, 16, 0x7C00);
    Dest.BlitClipped(&Source, 0, 0, &To555);
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0x7FFE, 0x7C00}));
    // Below level 1.0 the opaque run blends too: pure red over 5-5-5 blue at level byte 128 (red 15, blue 15); at
    // level 0 nothing changes.
    To555.SetBlendLevel(0.5f);
    MakeFilled(Dest, 2, 1, 16, 0x001F);
    Dest.BlitClipped(&Source, 0, 0, &To555);
    EXPECT_EQ(PixelsOf(Dest)[1], 15u << 10 | 15u);
    To555.SetBlendLevel(0.0f);
    MakeFilled(Dest, 2, 1, 16, 0x001F);
    Dest.BlitClipped(&Source, 0, 0, &To555);
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0x001F, 0x001F}));
    To555.SetBlendLevel(1.0f);
    // Every width and start column gives the per-pixel conversion.
    u32 Seed = 7;
    for (int Width : {1, 5, 8, 13, 37})
        for (int Left : {0, 1})
        {
            std::vector<u16> Values(static_cast<std::size_t>(Width));
            for (u16& v : Values)
                v = static_cast<u16>((Seed = Seed * 1664525u + 1013904223u) >> 16);
            MakeFrame(Source, Width, 1, 16, Values);
            MakeFilled(Dest, Width + 1, 1, 16, 0xAAAA);
            Dest.BlitClipped(&Source, Left, 0, &To555);
            const std::vector<u32> Got = PixelsOf(Dest);
            for (int i = 0; i < Width; ++i)
                ASSERT_EQ(Got[static_cast<std::size_t>(Left + i)], Convert565To555(Values[static_cast<std::size_t>(i)]))
                    << Width << " " << Left << " " << i;
        }
}

TEST_F(BlitScaleWrap, ThirtyTwoBitRowsConvertLikeSinglePixels)
{
    // Widths that leave every remainder after groups of eight; the channels truncated by role.
    u32 Seed = 99;
    for (int Width : {1, 7, 8, 13, 37})
    {
        std::vector<u32> Values(static_cast<std::size_t>(Width));
        for (u32& v : Values)
            v = Seed = Seed * 1664525u + 1013904223u;
        CFrame Source, Dest;
        MakeFrame(Source, Width, 1, 32, Values);
        for (bool b555 : {false, true})
        {
            MakeFilled(Dest, Width, 1, 16, 0);
            Dest.BlitClipped(&Source, 0, 0, b555 ? static_cast<CBlitType*>(&GetBlitNormalTo555()) : &GetBlitNormal());
            const std::vector<u32> Got = PixelsOf(Dest);
            for (int i = 0; i < Width; ++i)
            {
                const u32 v = Values[static_cast<std::size_t>(i)];
                const u32 r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
                const u32 Expected =
                    b555 ? (r >> 3) << 10 | (g >> 3) << 5 | b >> 3 : (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
                ASSERT_EQ(Got[static_cast<std::size_t>(i)], Expected) << Width << " " << i << " " << b555;
            }
        }
    }
}

namespace
{
// Draws the source with a wrap type into a destination of DW x DH at (1, 1), the source rectangle's corner at
// (sx, sy); returns the destination's pixels.
std::vector<u32> DrawWrapped(CFrame& Source, CBlitType& Type, int sx, int sy, int DW, int DH, int Depth = 16)
{
    CFrame Dest;
    MakeFilled(Dest, DW + 2, DH + 2, Depth, 0xEE);
    CRect SourceRect(sx, sy, sx + DW, sy + DH), DestRect(1, 1, 1 + DW, 1 + DH);
    Dest.Blit(&Source, &SourceRect, &DestRect, &Type);
    return PixelsOf(Dest);
}

u32 At(const std::vector<u32>& Pixels, int Width, int x, int y)
{
    return Pixels[static_cast<std::size_t>((y + 1) * Width + x + 1)];
}
} // namespace

TEST_F(BlitScaleWrap, Pow2WrapsAcrossBothEdges)
{
    CFrame Texture;
    MakeFrame(Texture, 8, 8, 16, Numbered(8, 8));
    // Offset (3, -2), 4 x 2: row 0 shows texture row 6 from column 3, row 1 row 7.
    std::vector<u32> Got = DrawWrapped(Texture, GetBlitNormalWrapPow2(), 3, -2, 4, 2);
    EXPECT_EQ(At(Got, 6, 0, 0), 603u);
    EXPECT_EQ(At(Got, 6, 3, 0), 606u);
    EXPECT_EQ(At(Got, 6, 0, 1), 703u);
    EXPECT_EQ(Got[0], 0xEEu); // the border is untouched
    // Across the right and bottom edges, and whole turns of the texture change nothing.
    Got = DrawWrapped(Texture, GetBlitNormalWrapPow2(), 6, 7, 12, 3);
    const u32 Expected[] = {706, 707, 700, 701, 6, 7, 0, 1, 106, 107, 100, 101};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(At(Got, 14, i, 0), Expected[i]) << i;
        EXPECT_EQ(At(Got, 14, i, 1), Expected[4 + i]) << i;
        EXPECT_EQ(At(Got, 14, i, 2), Expected[8 + i]) << i;
    }
    EXPECT_EQ(DrawWrapped(Texture, GetBlitNormalWrapPow2(), 8, 8, 5, 5),
              DrawWrapped(Texture, GetBlitNormalWrapPow2(), 0, 0, 5, 5));
    EXPECT_EQ(DrawWrapped(Texture, GetBlitNormalWrapPow2(), -16, 24, 5, 5),
              DrawWrapped(Texture, GetBlitNormalWrapPow2(), 0, 0, 5, 5));
    // 24 into 32 bits: fourth byte 255.
    CFrame Texture24;
    MakeFrame(Texture24, 2, 2, 24, std::vector<u32>{0x010203, 0x040506, 0x070809, 0x0A0B0C});
    Got = DrawWrapped(Texture24, GetBlitNormalWrapPow2(), 1, 0, 3, 1, 32);
    EXPECT_EQ(At(Got, 5, 0, 0), 0xFF040506u);
    EXPECT_EQ(At(Got, 5, 1, 0), 0xFF010203u);
    // 32 into 32 bits re-colours under the frame's own alpha byte, across the texture's right edge.
    CFrame Texture32;
    MakeFrame(Texture32, 4, 2, 32,
              std::vector<u32>{0x80010203, 0x80040506, 0x80070809, 0x800A0B0C, 0x80111111, 0x80222222, 0x80333333,
                               0x80444444});
    Got = DrawWrapped(Texture32, GetBlitNormalWrapPow2(), 2, 1, 6, 2, 32);
    const u32 Recoloured[] = {0x333333, 0x444444, 0x111111, 0x222222, 0x333333, 0x444444,
                              0x070809, 0x0A0B0C, 0x010203, 0x040506, 0x070809, 0x0A0B0C};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(At(Got, 8, i % 6, i / 6), Recoloured[i]) << i;
    EXPECT_EQ(At(Got, 8, 6, 0), 0xEEu);
    // A texture that is not a power of two draws nothing.
    CFrame Odd;
    MakeFrame(Odd, 6, 8, 16, Numbered(6, 8));
    Got = DrawWrapped(Odd, GetBlitNormalWrapPow2(), 0, 0, 4, 4);
    EXPECT_EQ(Got, std::vector<u32>(36, 0xEE));
}

TEST_F(BlitScaleWrap, SingleAxisWrapsReadOnlyWhatTheSourceHas)
{
    CFrame Texture;
    MakeFrame(Texture, 4, 4, 16, Numbered(4, 4));
    // x only: columns wrap, rows run on and stop at the source's last row.
    std::vector<u32> Got = DrawWrapped(Texture, GetBlitNormalWrapXPow2(), 3, 2, 6, 3);
    EXPECT_EQ(At(Got, 8, 0, 0), 203u);
    EXPECT_EQ(At(Got, 8, 1, 0), 200u);
    EXPECT_EQ(At(Got, 8, 5, 1), 300u);
    EXPECT_EQ(At(Got, 8, 0, 2), 0xEEu); // source row 4 does not exist
    // y only: rows wrap, each from column 0 whatever the left; columns past the source are not drawn.
    Got = DrawWrapped(Texture, GetBlitNormalWrapYPow2(), 5, 3, 6, 2);
    EXPECT_EQ(At(Got, 8, 0, 0), 300u);
    EXPECT_EQ(At(Got, 8, 3, 0), 303u);
    EXPECT_EQ(At(Got, 8, 0, 1), 0u);
    EXPECT_EQ(At(Got, 8, 4, 0), 0xEEu);
}

TEST_F(BlitScaleWrap, WrapAnyTilesWithTheNormalBlitAtItsOwnLevel)
{
    CFrame Source;
    const std::vector<u32> Values = Numbered(10, 10);
    MakeFrame(Source, 10, 10, 16, Values);
    // Offset 0: tiles at x = 0, 10, 20, the last cut to 5 columns.
    std::vector<u32> Got = DrawWrapped(Source, GetBlitNormalWrapAny(), 0, 0, 25, 10);
    for (int x : {0, 9, 10, 19, 20, 24})
        EXPECT_EQ(At(Got, 27, x, 3), 300u + static_cast<u32>(x % 10)) << x;
    EXPECT_EQ(At(Got, 27, 25, 3), 0xEEu);
    // Offset 3: the first tile starts 3 columns left of the rectangle. Offset -3: three columns not drawn.
    Got = DrawWrapped(Source, GetBlitNormalWrapAny(), 3, 0, 25, 10);
    EXPECT_EQ(At(Got, 27, 0, 0), 3u);
    EXPECT_EQ(At(Got, 27, 7, 0), 0u);
    Got = DrawWrapped(Source, GetBlitNormalWrapAny(), -3, 0, 25, 10);
    EXPECT_EQ(At(Got, 27, 2, 0), 0xEEu);
    EXPECT_EQ(At(Got, 27, 3, 0), 0u);
    // A far offset gives the same picture as its remainder, without stepping over every tile before it.
    EXPECT_EQ(DrawWrapped(Source, GetBlitNormalWrapAny(), 2000000003, 0, 25, 10),
              DrawWrapped(Source, GetBlitNormalWrapAny(), 3, 0, 25, 10));
    // Vertically as well.
    Got = DrawWrapped(Source, GetBlitNormalWrapAny(), 0, 7, 4, 6);
    EXPECT_EQ(At(Got, 6, 1, 0), 701u);
    EXPECT_EQ(At(Got, 6, 1, 3), 1u);
    // At level 0.5 every tile is half transparent; afterwards the normal type has its own level again.
    GetBlitNormal().SetBlendLevel(0.8f);
    GetBlitNormalWrapAny().SetBlendLevel(0.5f);
    CFrame White;
    MakeFilled(White, 3, 3, 16, 0xFFFF);
    Got = DrawWrapped(White, GetBlitNormalWrapAny(), 0, 0, 7, 2);
    CFrame Dest;
    MakeFilled(Dest, 1, 1, 16, 0xEE);
    EXPECT_EQ(At(Got, 9, 6, 1), Blend565(0xEE, 0xFFFF, 128));
    EXPECT_EQ(GetBlitNormal().GetBlendLevel(), 0.8f);
    // A source without pixels draws nothing (and ends).
    CFrame Empty;
    Empty.Create(0, 0, 16);
    Got = DrawWrapped(Empty, GetBlitNormalWrapAny(), 0, 0, 4, 4);
    EXPECT_EQ(Got, std::vector<u32>(36, 0xEE));
}

// A 32-bit frame keeps its shape in its alpha: a texture wrapped into it re-colours it and leaves the shape.
TEST_F(BlitScaleWrap, AThirtyTwoBitFrameIsRecolouredKeepingItsAlpha)
{
    CFrame Texture, Shape;
    MakeFrame(Texture, 2, 2, 32, std::vector<u32>{0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC});
    MakeFrame(Shape, 3, 1, 32, std::vector<u32>{0x00000000, 0x80FFFFFF, 0xFF000000});
    CRect Source(1, 1, 4, 2), Dest(0, 0, 3, 1);
    Shape.Blit(&Texture, &Source, &Dest, &GetBlitNormalWrapPow2());
    EXPECT_EQ(PixelsOf(Shape), (std::vector<u32>{0x00AABBCC, 0x80778899, 0x00AABBCC | 0xFF000000}));
}

TEST_F(BlitScaleWrap, RecolouringTakesTheTextureAtEachRunsPosition)
{
    // A 12-pixel run-length row: a hole, a fill run of 4 from column 6, a copy run of 2 (translucent).
    std::vector<u16> Pixels = {0, 0, 0, 0, 0, 0, 9, 9, 9, 9, 5, 6};
    std::vector<u8> Alphas = {0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 100, 200};
    CFrame Sprite, Texture;
    MakeRunLength16(Sprite, 12, 1, Pixels, &Alphas);
    MakeFrame(Texture, 8, 2, 16, Numbered(8, 2, 1000));
    CRect SourceRect(0, 1, 12, 2), DestRect(0, 0, 12, 1);
    Sprite.Blit(&Texture, &SourceRect, &DestRect, &GetBlitNormalWrapPow2());
    // Drawn opaque into a plain frame: the fill takes column 6 of texture row 1, the copy columns 10 & 7 = 2 and 3
    // (translucent: blended by their kept alpha).
    CFrame Dest;
    MakeFilled(Dest, 12, 1, 16, 0);
    Dest.BlitClipped(&Sprite, 0, 0, &GetBlitTrans());
    const std::vector<u32> Got = PixelsOf(Dest);
    EXPECT_EQ(Got[5], 0u);
    for (int x = 6; x < 10; ++x)
        EXPECT_EQ(Got[static_cast<std::size_t>(x)], 1106u) << x;
    EXPECT_EQ(Got[10], Blend565(0, 1102, 100));
    EXPECT_EQ(Got[11], Blend565(0, 1103, 200));
    // A damaged run (longer than the row) ends that row without writing past the plane.
    Sprite.m_pBuffer[Sprite.m_pRowTable[0]] = 0xFF;
    Sprite.Blit(&Texture, &SourceRect, &DestRect, &GetBlitNormalWrapPow2());
}
