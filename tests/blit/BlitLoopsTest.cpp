// The pixel loops of the normal and colour-key blit types: golden pixels for each kind of pixel (hole, opaque,
// translucent) and each clipped edge, and run-length sources that are damaged.
#include "blit/BlitAsShadow.h"
#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "blit/BlitTrans.h"
#include "blit/Pixels.h"
#include "frames/FilterRLE.h"
#include "frames/Frame.h"
#include "support/RunLengthFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
class BlitLoops : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitBlitters();
        GetBlitNormal().SetBlendLevel(1.0f);
        GetBlitTrans().SetBlendLevel(1.0f);
    }
    void TearDown() override
    {
        GetBlitNormal().SetBlendLevel(1.0f);
        GetBlitTrans().SetBlendLevel(1.0f);
    }
};

// A frame of the depth whose pixels are the given values (Bpp bytes each, little-endian), row after row.
template <class T> void MakeFrame(CFrame& Frame, int Width, int Height, int Depth, const std::vector<T>& Values)
{
    Frame.Create(Width, Height, Depth);
    const int Bpp = Depth / 8;
    for (int i = 0; i < Width * Height; ++i)
        std::memcpy(Frame.m_pBuffer + i * Bpp, &Values[static_cast<std::size_t>(i)], static_cast<std::size_t>(Bpp));
}

std::vector<u32> PixelsOf(CFrame& Frame)
{
    std::vector<u32> Values;
    const int Bpp = Frame.GetBytesPerPixel();
    for (u32 i = 0; i < Frame.GetWidth() * Frame.GetHeight(); ++i)
    {
        u32 v = 0;
        std::memcpy(&v, Frame.m_pBuffer + i * Bpp, static_cast<std::size_t>(Bpp));
        Values.push_back(v);
    }
    return Values;
}

// A destination of the depth filled with one value.
void MakeFilled(CFrame& Frame, int Width, int Height, int Depth, u32 Value)
{
    MakeFrame(Frame, Width, Height, Depth, std::vector<u32>(static_cast<std::size_t>(Width * Height), Value));
}

u32 Rgb565(u32 r, u32 g, u32 b)
{
    return r << 11 | g << 5 | b;
}
} // namespace

TEST_F(BlitLoops, ColourKey16To16SkipsZeroPixelsAtEveryLevel)
{
    // Nine pixels: the four-at-a-time test sees a mixed group, a solid group and a tail.
    const std::vector<u16> Source = {0, 0xF800, 0, 0x07E0, 0x001F, 0xFFFF, 1, 2, 0};
    CFrame Sprite, Dest;
    MakeFrame(Sprite, 9, 1, 16, Source);
    // Copied at level 1.0; below it blended by the level (byte 128: 16 of 32 and 32 of 64 steps toward the source).
    struct
    {
        float Level;
        std::vector<u32> Expected;
    } const Cases[] = {
        {1.0f, {0x1234, 0xF800, 0x1234, 0x07E0, 0x001F, 0xFFFF, 1, 2, 0x1234}},
        {0.5f, {0x1234, 0x810A, 0x1234, 0x0D0A, 0x0919, 0x8519, 0x090A, 0x090B, 0x1234}},
    };
    for (const auto& Case : Cases)
    {
        GetBlitTrans().SetBlendLevel(Case.Level);
        MakeFilled(Dest, 9, 1, 16, 0x1234);
        Dest.BlitClipped(&Sprite, 0, 0, &GetBlitTrans());
        EXPECT_EQ(PixelsOf(Dest), Case.Expected) << Case.Level;
    }
}

TEST_F(BlitLoops, ClippingAtEachEdgeDrawsOnlyTheInsidePart)
{
    // A 3 x 3 sprite numbered 1..9 drawn so that it hangs over each edge of a 4 x 4 frame.
    std::vector<u16> Source;
    for (u16 v = 1; v <= 9; ++v)
        Source.push_back(v);
    CFrame Sprite, Dest;
    MakeFrame(Sprite, 3, 3, 16, Source);
    struct
    {
        int X, Y;
        std::vector<u32> Expected;
    } const Cases[] = {
        {-1, 0, {2, 3, 0, 0, 5, 6, 0, 0, 8, 9, 0, 0, 0, 0, 0, 0}},
        {2, 0, {0, 0, 1, 2, 0, 0, 4, 5, 0, 0, 7, 8, 0, 0, 0, 0}},
        {0, -2, {7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}},
    };
    for (const auto& Case : Cases)
    {
        MakeFilled(Dest, 4, 4, 16, 0);
        Dest.BlitClipped(&Sprite, Case.X, Case.Y, &GetBlitNormal());
        EXPECT_EQ(PixelsOf(Dest), Case.Expected) << Case.X << "," << Case.Y;
    }
}

TEST_F(BlitLoops, Normal16To16CopiesAtLevelOneAndBlendsBelow)
{
    CFrame White, Dest;
    MakeFilled(White, 2, 1, 16, 0xFFFF);
    MakeFilled(Dest, 2, 1, 16, 0);
    Dest.BlitClipped(&White, 0, 0, &GetBlitNormal());
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0xFFFF, 0xFFFF}));
    GetBlitNormal().SetBlendLevel(0.999f);
    MakeFilled(Dest, 2, 1, 16, 0);
    Dest.BlitClipped(&White, 0, 0, &GetBlitNormal());
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0xF7DE, 0xF7DE}));
    // Toward a darker colour the blend rounds down: 20 + floor(-20 x 31 / 32) = 0.
    CFrame Black;
    MakeFilled(Black, 2, 1, 16, 0);
    MakeFilled(Dest, 2, 1, 16, Rgb565(20, 40, 20));
    Dest.BlitClipped(&Black, 0, 0, &GetBlitNormal());
    EXPECT_EQ(PixelsOf(Dest)[0], 0u);
    GetBlitNormal().SetBlendLevel(0.5f); // level byte 128: kRB 16, kG 32
    MakeFilled(Dest, 2, 1, 16, Rgb565(20, 40, 20));
    Dest.BlitClipped(&Black, 0, 0, &GetBlitNormal());
    EXPECT_EQ(PixelsOf(Dest)[0], Rgb565(10, 20, 10));
}

TEST_F(BlitLoops, ConversionsBetweenDepths)
{
    CFrame Source, Dest;
    // 32 to 16 truncates; 24 to 16 rounds to the nearest field value.
    MakeFrame(Source, 1, 1, 32, std::vector<u32>{0x00FF8007});
    MakeFilled(Dest, 1, 1, 16, 0);
    Dest.BlitClipped(&Source, 0, 0, &GetBlitNormal());
    EXPECT_EQ(PixelsOf(Dest)[0], 0xFC00u);
    MakeFrame(Source, 1, 1, 24, std::vector<u32>{0x848200});
    Dest.BlitClipped(&Source, 0, 0, &GetBlitNormal());
    EXPECT_EQ(PixelsOf(Dest)[0], Rgb565(16, 32, 0));
    // 16 to 24 and 32 widen each field; blue field 11 becomes 91.
    MakeFrame(Source, 2, 1, 16, std::vector<u16>{0xFFFF, 11});
    MakeFilled(Dest, 2, 1, 24, 0x010203);
    Dest.BlitClipped(&Source, 0, 0, &GetBlitNormal());
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0xFFFFFF, 91}));
    MakeFilled(Dest, 2, 1, 32, 0x01020304);
    Dest.BlitClipped(&Source, 0, 0, &GetBlitNormal());
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0xFFFFFFFF, 0xFF00005B}));
    // The colour key into 24 bits skips 0; into 32 bits it converts every pixel, 0 to opaque black.
    MakeFrame(Source, 2, 1, 16, std::vector<u16>{0, 0xF800});
    MakeFilled(Dest, 2, 1, 24, 0x010203);
    Dest.BlitClipped(&Source, 0, 0, &GetBlitTrans());
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0x010203, 0xFF0000}));
    MakeFilled(Dest, 2, 1, 32, 0x01020304);
    Dest.BlitClipped(&Source, 0, 0, &GetBlitTrans());
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0xFF000000, 0xFFFF0000}));
    // 24 to 32 adds alpha 255; 32 to 32 copies the alpha too.
    MakeFrame(Source, 1, 1, 24, std::vector<u32>{0x123456});
    Dest.BlitClipped(&Source, 0, 0, &GetBlitNormal());
    EXPECT_EQ(PixelsOf(Dest)[0], 0xFF123456u);
    MakeFrame(Source, 1, 1, 32, std::vector<u32>{0x05123456});
    Dest.BlitClipped(&Source, 0, 0, &GetBlitNormal());
    EXPECT_EQ(PixelsOf(Dest)[0], 0x05123456u);
}

TEST_F(BlitLoops, ThirtyTwoBitSourcesBlendByTheirAlpha)
{
    CFrame Source, Dest;
    // Into 16 bits: alpha 0 leaves the pixel, 255 is 254/255 of the way (white over black still packs to white),
    // 128 (127 effective) half way.
    MakeFrame(Source, 3, 1, 32, std::vector<u32>{0x00FFFFFF, 0xFFFFFFFF, 0x80FF0000});
    MakeFilled(Dest, 3, 1, 16, 0x0841);
    Dest.BlitClipped(&Source, 0, 0, &GetBlitTrans());
    // Third: red 8 + 127 x 247 / 255 = 131 -> 16; green 4 - 127 x 4 / 255 = 3 -> 1; blue 8 - 3 = 5 -> 1.
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0x0841, 0xFFFF, Rgb565(16, 1, 1)}));
    // Into 24 bits: the normal type copies at level 1.0 whatever the alpha and leaves alpha 0 alone below it.
    MakeFrame(Source, 1, 1, 32, std::vector<u32>{0x00102030});
    MakeFilled(Dest, 1, 1, 24, 0x808080);
    Dest.BlitClipped(&Source, 0, 0, &GetBlitNormal());
    EXPECT_EQ(PixelsOf(Dest)[0], 0x102030u);
    GetBlitNormal().SetBlendLevel(0.9f);
    MakeFilled(Dest, 1, 1, 24, 0x808080);
    Dest.BlitClipped(&Source, 0, 0, &GetBlitNormal());
    EXPECT_EQ(PixelsOf(Dest)[0], 0x808080u);
    // The colour key into 24 bits: above 252 copies, 252 blends, 0 leaves.
    MakeFrame(Source, 3, 1, 32, std::vector<u32>{0xFD000000, 0xFCFFFFFF, 0x00FFFFFF});
    MakeFilled(Dest, 3, 1, 24, 0x101010);
    Dest.BlitClipped(&Source, 0, 0, &GetBlitTrans());
    const u32 c = 16 + 252 * (255 - 16) / 255;
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0, c << 16 | c << 8 | c, 0x101010}));
    // Into 32 bits the colour key draws: opaque pixels whole, alpha 0 not at all, others part of the way.
    MakeFrame(Source, 3, 1, 32, std::vector<u32>{0xFF102030, 0x00FFFFFF, 0x80FFFFFF});
    MakeFilled(Dest, 3, 1, 32, 0xFF000000);
    Dest.BlitClipped(&Source, 0, 0, &GetBlitTrans());
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0xFF102030, 0xFF000000, 0x007F7F7F}));
}

TEST_F(BlitLoops, TintTypesMultiplyOrAddTheBlitColour)
{
    CBlitTransBlendMultColor Mult;
    CBlitTransBlendAddColor Add;
    const u8 Colour[4] = {0x80, 0xFF, 0x40, 0xFF}; // blue, green, red, alpha
    std::memcpy(g_BlitColor, Colour, 4);
    CFrame Source, Dest;
    MakeFrame(Source, 2, 1, 32, std::vector<u32>{0xFFC8C8C8, 0x08FFFFFF});
    MakeFilled(Dest, 2, 1, 32, 0x11223344);
    Dest.BlitClipped(&Source, 0, 0, &Mult);
    // e = 254: replaced by the product with alpha 0; e = 7: nothing.
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0x0032C764, 0x11223344}));
    MakeFilled(Dest, 2, 1, 32, 0x11C8C8C8);
    Dest.BlitClipped(&Source, 0, 0, &Add);
    // Red 200 + ((200 x 64 >> 8) x 254 >> 8) = 249, green saturates, blue 200 + 99 saturates.
    EXPECT_EQ(PixelsOf(Dest)[0], 0x11F9FFFFu);
}

TEST_F(BlitLoops, EightBitSourcesNeedAPalette)
{
    CFrame Source, Dest;
    MakeFrame(Source, 2, 1, 8, std::vector<u8>{0, 7});
    MakeFilled(Dest, 2, 1, 24, 0x010203);
    // No palette supplies the colours: nothing is drawn.
    Dest.BlitClipped(&Source, 0, 0, &GetBlitTrans());
    Dest.BlitClipped(&Source, 0, 0, &GetBlitNormal());
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0x010203, 0x010203}));
    CBlitTrans Keyed;
    Keyed.GetPalette()->SetType(CPalette::kTypeRGB);
    Keyed.GetPalette()->SetColor(7, 0x11, 0x22, 0x33);
    Dest.BlitClipped(&Source, 0, 0, &Keyed);
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0x010203, 0x112233}));
    MakeFilled(Dest, 2, 1, 8, 9);
    Dest.BlitClipped(&Source, 0, 0, &Keyed);
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{9, 7}));
}

namespace
{
// A 20 x 2 run-length sprite: holes, opaque copy and fill runs, translucent pixels.
void MakeSprite(CFrame& Sprite, std::vector<u16>& Pixels, std::vector<u8>& Alphas, int MaxRun = 63)
{
    Pixels.assign(40, 0);
    Alphas.assign(40, 0);
    for (int i = 0; i < 40; ++i)
    {
        const int x = i % 20;
        if (x >= 2 && x < 8) Pixels[i] = 0xF800, Alphas[i] = 255;                              // opaque fill
        if (x >= 8 && x < 12) Pixels[i] = static_cast<u16>(0x0100 + i), Alphas[i] = 255;       // opaque copy
        if (x >= 12 && x < 15) Pixels[i] = 0xFFFF, Alphas[i] = 128;                            // translucent fill
        if (x >= 15 && x < 18) Pixels[i] = 0x001F, Alphas[i] = static_cast<u8>(60 * (x - 14)); // translucent copy
    }
    MakeRunLength16(Sprite, 20, 2, Pixels, &Alphas, MaxRun);
}

// The expected 16-bit result of drawing the sprite's columns [Left, Right) at the same place over a black frame.
std::vector<u32> Expected16(const std::vector<u16>& Pixels, const std::vector<u8>& Alphas, int Left, int Right,
                            u32 Level)
{
    std::vector<u32> Out(40, 0);
    for (int i = 0; i < 40; ++i)
    {
        const int x = i % 20;
        if (x < Left || x >= Right || !Alphas[i]) continue;
        const u32 a = Alphas[i] == 255 ? Level : g_ScaleTable[Level][Alphas[i]];
        Out[i] = (Alphas[i] == 255 && Level == 255) ? Pixels[i] : Blend565(0, Pixels[i], a);
    }
    return Out;
}
} // namespace

TEST_F(BlitLoops, RunLength16DrawsOpaqueAndTranslucentRunsClippedAtBothEnds)
{
    CFrame Sprite, Dest;
    std::vector<u16> Pixels;
    std::vector<u8> Alphas;
    MakeSprite(Sprite, Pixels, Alphas);
    EXPECT_TRUE(ValidateRunLengthPlane(Sprite.m_pBuffer, Sprite.m_pRowTable, 2, 20, 2, nullptr, nullptr));
    EXPECT_TRUE(ValidateRunLengthPlane(Sprite.m_pBuffer80, Sprite.m_pRowTable80, 2, 20, 2, Sprite.m_pBuffer60,
                                       Sprite.m_pRowTable60));
    // White at alpha 128 over black: red and blue 15, green 31.
    EXPECT_EQ(Blend565(0, 0xFFFF, 128), Rgb565(15, 31, 15));
    EXPECT_EQ(Blend565(0, 0xFFFF, 255), 0xF7DEu);
    // Whole, then clipped inside a fill run on the left and a copy run on the right, at level 1.0 and 0.5.
    const int Clips[][2] = {{0, 20}, {4, 16}, {9, 13}, {13, 20}};
    for (float Level : {1.0f, 0.5f})
        for (const auto& Clip : Clips)
        {
            GetBlitTrans().SetBlendLevel(Level);
            MakeFilled(Dest, 20, 2, 16, 0);
            CRect SourceRect(Clip[0], 0, Clip[1], 2), DestRect = SourceRect;
            Dest.Blit(&Sprite, &SourceRect, &DestRect, &GetBlitTrans());
            EXPECT_EQ(PixelsOf(Dest), Expected16(Pixels, Alphas, Clip[0], Clip[1],
                                                 static_cast<u32>(GetBlitTrans().GetBlendLevelByte())))
                << Level << " " << Clip[0] << ".." << Clip[1];
        }
}

TEST_F(BlitLoops, LongRunsGiveTheSamePixelsAsShortOnes)
{
    // 60 pixels as one run of 60 (the counted routine) and as runs of at most 16 (written-out entries).
    std::vector<u16> Pixels(60);
    std::vector<u8> Alphas(60);
    for (int i = 0; i < 60; ++i)
        Pixels[i] = static_cast<u16>(i * 997), Alphas[i] = i < 30 ? 255 : static_cast<u8>(4 * i);
    CFrame Long, Short, A, B;
    MakeRunLength16(Long, 60, 1, Pixels, &Alphas, 63);
    MakeRunLength16(Short, 60, 1, Pixels, &Alphas, 16);
    MakeFilled(A, 60, 1, 16, 0x5555);
    MakeFilled(B, 60, 1, 16, 0x5555);
    A.BlitClipped(&Long, 0, 0, &GetBlitNormal());
    B.BlitClipped(&Short, 0, 0, &GetBlitNormal());
    EXPECT_EQ(PixelsOf(A), PixelsOf(B));
    EXPECT_NE(PixelsOf(A), std::vector<u32>(60, 0x5555));
}

TEST_F(BlitLoops, RunLength16Into32CarriesTheAlphaAndInto24DrawsOpaque)
{
    CFrame Sprite, Dest;
    std::vector<u16> Pixels;
    std::vector<u8> Alphas;
    MakeSprite(Sprite, Pixels, Alphas);
    MakeFilled(Dest, 20, 2, 32, 0x01020304);
    Dest.BlitClipped(&Sprite, 0, 0, &GetBlitNormal());
    const std::vector<u32> Got = PixelsOf(Dest);
    EXPECT_EQ(Got[0], 0x01020304u);  // hole
    EXPECT_EQ(Got[2], 0xFFFF0000u);  // opaque
    EXPECT_EQ(Got[12], 0x80FFFFFFu); // translucent fill keeps its alpha
    EXPECT_EQ(Got[16], 0x780000FFu); // translucent copy, alpha 120
    MakeFilled(Dest, 20, 2, 24, 0x010203);
    Dest.BlitClipped(&Sprite, 0, 0, &GetBlitNormal());
    EXPECT_EQ(PixelsOf(Dest)[16], 0x0000FFu);
    EXPECT_EQ(PixelsOf(Dest)[19], 0x010203u);
}

TEST_F(BlitLoops, DamagedRunsNeverLeaveTheFrames)
{
    CFrame Sprite, Dest;
    std::vector<u16> Pixels;
    std::vector<u8> Alphas;
    MakeSprite(Sprite, Pixels, Alphas);
    u32 Size;
    std::memcpy(&Size, Sprite.m_pBuffer, 4);
    struct CDamage
    {
        const char* What;
        void (*Apply)(CFrame&, u32 Size);
    } const Damages[] = {
        {"zero-length run", [](CFrame& f, u32) { f.m_pBuffer[f.m_pRowTable[0]] = 0x40; }},
        {"row offset past the plane", [](CFrame& f, u32 s) { f.m_pRowTable[1] = s + 100; }},
        {"row offset inside the size word", [](CFrame& f, u32) { f.m_pRowTable[1] = 1; }},
        {"copy run past the plane's end",
         [](CFrame& f, u32 s) {
             f.m_pBuffer[s - 1] = 0x7F;
             f.m_pRowTable[1] = s - 1;
         }},
        {"alpha row offset past its plane", [](CFrame& f, u32) { f.m_pRowTable60[0] = 1u << 30; }},
    };
    for (const CDamage& Damage : Damages)
    {
        MakeSprite(Sprite, Pixels, Alphas);
        Damage.Apply(Sprite, Size);
        MakeFilled(Dest, 20, 2, 16, 0);
        Dest.BlitClipped(&Sprite, 0, 0, &GetBlitTrans());
        const bool bValid = ValidateRunLengthPlane(Sprite.m_pBuffer, Sprite.m_pRowTable, 2, 20, 2, nullptr, nullptr) &&
                            ValidateRunLengthPlane(Sprite.m_pBuffer80, Sprite.m_pRowTable80, 2, 20, 2,
                                                   Sprite.m_pBuffer60, Sprite.m_pRowTable60);
        EXPECT_FALSE(bValid) << Damage.What;
    }
}

namespace
{
// The blend rules of the loops written per pixel, as the reference for the faster paths.
// Level: the blend level byte (255 draws by the alpha itself, below it by alpha x level / 255 truncated).
u32 Reference32To16(u32 Pixel, u32 v, u32 Level = 255)
{
    const int a = static_cast<int>((((Pixel >> 24) * Level / 255) * 255) >> 8);
    const int s[3] = {static_cast<int>((Pixel >> 16) & 255), static_cast<int>((Pixel >> 8) & 255),
                      static_cast<int>(Pixel & 255)};
    const int d[3] = {g_Expand5To8[v >> 11], g_Expand6To8[(v >> 5) & 63], g_Expand5To8[v & 31]};
    int c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = d[k] + a * (s[k] - d[k]) / 255;
    return PackRGB565(static_cast<u32>(c[0]), static_cast<u32>(c[1]), static_cast<u32>(c[2]));
}

u32 ReferenceBlend565(u32 d, u32 s, u32 a)
{
    auto Field = [](int dv, int sv, int k, int Bits) {
        return dv + static_cast<int>(std::floor((sv - dv) * k / double(1 << Bits)));
    };
    const int r = Field(static_cast<int>(d >> 11), static_cast<int>(s >> 11), static_cast<int>(a >> 3), 5);
    const int g = Field(static_cast<int>((d >> 5) & 63), static_cast<int>((s >> 5) & 63), static_cast<int>(a >> 2), 6);
    const int b = Field(static_cast<int>(d & 31), static_cast<int>(s & 31), static_cast<int>(a >> 3), 5);
    return static_cast<u32>(r << 11 | g << 5 | b);
}
} // namespace

TEST_F(BlitLoops, WideLoopsMatchThePerPixelRulesOnRandomPixels)
{
    // Widths that leave every remainder after groups of eight, random pixels with every kind of alpha.
    u32 Seed = 12345;
    auto Next = [&Seed] { return Seed = Seed * 1664525u + 1013904223u; };
    for (int Width : {1, 7, 8, 13, 37})
    {
        std::vector<u32> Source32(static_cast<std::size_t>(Width) * 3);
        std::vector<u16> Dest16(Source32.size()), Source16(Source32.size());
        for (std::size_t i = 0; i < Source32.size(); ++i)
        {
            const u32 r = Next();
            const u32 Alpha = (r >> 30) == 0 ? 0 : (r >> 30) == 1 ? 255 : (r >> 22) & 255;
            Source32[i] = (Next() & 0xFFFFFF) | Alpha << 24;
            Dest16[i] = static_cast<u16>(Next() >> 16);
            Source16[i] = static_cast<u16>((Next() >> 16) & ((r & 1) ? 0xFFFF : 0)); // some holes
        }
        CFrame S32, S16, D;
        MakeFrame(S32, Width, 3, 32, Source32);
        MakeFrame(S16, Width, 3, 16, Source16);
        MakeFrame(D, Width, 3, 16, Dest16);
        D.BlitClipped(&S32, 0, 0, &GetBlitTrans());
        std::vector<u32> Got = PixelsOf(D);
        for (std::size_t i = 0; i < Got.size(); ++i)
            ASSERT_EQ(Got[i], Reference32To16(Source32[i], Dest16[i])) << Width << " " << i;

        MakeFrame(D, Width, 3, 16, Dest16);
        D.BlitClipped(&S16, 0, 0, &GetBlitTrans());
        Got = PixelsOf(D);
        for (std::size_t i = 0; i < Got.size(); ++i)
            ASSERT_EQ(Got[i], Source16[i] ? Source16[i] : Dest16[i]) << Width << " " << i;

        for (float Level : {0.3f, 0.999f})
        {
            GetBlitNormal().SetBlendLevel(Level);
            MakeFrame(D, Width, 3, 16, Dest16);
            D.BlitClipped(&S16, 0, 0, &GetBlitNormal());
            Got = PixelsOf(D);
            const u32 L = static_cast<u32>(GetBlitNormal().GetBlendLevelByte());
            for (std::size_t i = 0; i < Got.size(); ++i)
                ASSERT_EQ(Got[i], ReferenceBlend565(Dest16[i], Source16[i], L)) << Width << " " << i;
        }
        // Translucent run-length pixels take the per-pixel alpha spans, long runs the eight-lane blend.
        std::vector<u8> Alphas(Source16.size());
        for (std::size_t i = 0; i < Alphas.size(); ++i)
            Alphas[i] = static_cast<u8>(1 + Next() % 254);
        CFrame Sprite;
        MakeRunLength16(Sprite, Width, 3, Source16, &Alphas);
        MakeFrame(D, Width, 3, 16, Dest16);
        D.BlitClipped(&Sprite, 0, 0, &GetBlitTrans());
        Got = PixelsOf(D);
        for (std::size_t i = 0; i < Got.size(); ++i)
            ASSERT_EQ(Got[i], ReferenceBlend565(Dest16[i], Source16[i], Alphas[i])) << Width << " " << i;
    }
}

namespace
{
// A 4 x 1 colour-0 run-length frame: the main plane copies indexes 5 and 6 into columns 0 and 1, the 80 % plane
// fills columns 2 and 3 with index 7.
void MakePlanes(CFrame& Frame)
{
    Frame.FreeBuffers();
    Frame.m_Width = 4, Frame.m_Height = 1;
    Frame.m_Flags |= CFrameInterface::FLAG_DEPTH_8 | CFrameInterface::FLAG_RLE_OPACITY_LAYERS;
    const u8 Main[] = {8, 0, 0, 0, 0x42, 5, 6, 0x82};
    const u8 Eighty[] = {7, 0, 0, 0, 0x82, 0x02, 7};
    Frame.m_pBuffer = JNEW u8[sizeof Main];
    std::memcpy(Frame.m_pBuffer, Main, sizeof Main);
    Frame.m_pBuffer80 = JNEW u8[sizeof Eighty];
    std::memcpy(Frame.m_pBuffer80, Eighty, sizeof Eighty);
    Frame.m_pRowTable = JNEW u32[2]{4, 4};
    Frame.m_pRowTable80 = JNEW u32[2]{4, 4};
    Frame.InitGeometry(0, false);
}
} // namespace

TEST_F(BlitLoops, ColourZeroPlanesDropOneOpacityLevelPerBlendStep)
{
    CFrame Planes, Dest;
    MakePlanes(Planes);
    for (u32 i = 0; i < 256; ++i)
        g_Palette565Table[i] = 0x100 + i;
    struct
    {
        float Level;
        std::vector<u32> Expected;
    } const Cases[] = {{1.0f, {0x105, 0x106, 0x107, 0x107}},
                       {0.5f, {0x105, 0x106, 0x107, 0x107}}, // step 2: both planes still drawn, opaque
                       {0.2f, {0x105, 0x106, 1, 1}},         // step 4: the 80 % plane is dropped
                       {0.1f, {1, 1, 1, 1}}};                // step 5: nothing
    for (const auto& Case : Cases)
    {
        GetBlitTrans().SetBlendLevel(Case.Level);
        MakeFilled(Dest, 4, 1, 16, 1);
        Dest.BlitClipped(&Planes, 0, 0, &GetBlitTrans());
        EXPECT_EQ(PixelsOf(Dest), Case.Expected) << Case.Level;
    }
    // Into 8 bits the fainter slots blend through the 8-bit tables: slot 1 as [dest][src] of table A, slot 4 as
    // [src][dest]; without the tables they draw nothing.
    GetBlitTrans().SetBlendLevel(1.0f);
    MakeFilled(Dest, 4, 1, 8, 2);
    Dest.BlitClipped(&Planes, 0, 0, &GetBlitTrans());
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{5, 6, 2, 2}));
    g_Blend8TableA.SetType(CPalette::kTypeMix);
    for (u32 i = 0; i < 65536; ++i)
        g_Blend8TableA.GetTable()[i] = static_cast<u8>((i >> 8) * 10 + (i & 255));
    MakeFilled(Dest, 4, 1, 8, 2);
    Dest.BlitClipped(&Planes, 0, 0, &GetBlitTrans());
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{5, 6, 27, 27}));
    GetBlitTrans().SetBlendLevel(0.3f); // step 4: the main plane at 20 %
    MakeFilled(Dest, 4, 1, 8, 2);
    Dest.BlitClipped(&Planes, 0, 0, &GetBlitTrans());
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{52, 62, 2, 2}));
    g_Blend8TableA.SetType(CPalette::kTypeNone);
    std::memset(g_Palette565Table, 0, sizeof g_Palette565Table);
    EXPECT_TRUE(ValidateRunLengthPlane(Planes.m_pBuffer, Planes.m_pRowTable, 1, 4, 1, nullptr, nullptr));
}

namespace
{
// Where a translucent rim of a run-length row lies: at the row's left edge, inside, at its right edge, or alone in a
// row as narrow as the rim.
enum class ERim
{
    Left,
    Inside,
    Right,
    Alone,
};

// Three rows of Width pixels around a rim of Length pixels (copies of differing alphas, or one colour and alpha,
// which the encoder makes a fill): the rim with opaque runs and holes beside it, the rim with other alphas, and a
// row without translucent pixels.
void MakeRimSprite(CFrame& Sprite, int Length, ERim Rim, bool bFill, int& Width)
{
    Width = Rim == ERim::Alone ? Length : Length + 24;
    const int Start = Rim == ERim::Left || Rim == ERim::Alone ? 0 : Rim == ERim::Inside ? 9 : Width - Length;
    std::vector<u16> Pixels(static_cast<std::size_t>(Width) * 3);
    std::vector<u8> Alphas(Pixels.size());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < Width; ++x)
        {
            const std::size_t i = static_cast<std::size_t>(y * Width + x);
            const bool bHole = Rim != ERim::Alone && (Rim == ERim::Left ? x >= Width - 3 : x < 3);
            const bool bRim = y < 2 && x >= Start && x < Start + Length;
            Pixels[i] = bHole ? 0 : static_cast<u16>(bRim && bFill ? 0x7BEF + y : (x * 2654435761u + y * 97) >> 16);
            Alphas[i] = bHole ? 0 : !bRim ? 255 : bFill ? static_cast<u8>(100 + y) : static_cast<u8>(13 + 15 * x + y);
        }
    MakeRunLength16(Sprite, Width, 3, Pixels, &Alphas);
}
} // namespace

TEST_F(BlitLoops, CheckedRunLengthFramesDrawTheBytesOfTheCheckedDecoder)
{
    // Every rim length from 1 to 17 at every rim shape, drawn whole and clipped, at level 1.0 and 0.5, into
    // destinations where an eight-lane window fits after the rim, only before it, or nowhere (pixel by pixel); drawn
    // as it is and as a shadow.
    u32 Seed = 99;
    auto Next = [&Seed] { return Seed = Seed * 1664525u + 1013904223u; };
    for (int Length = 1; Length <= 17; ++Length)
        for (ERim Rim : {ERim::Left, ERim::Inside, ERim::Right, ERim::Alone})
            for (bool bFill : {false, true})
            {
                CFrame Sprite;
                int Width = 0;
                MakeRimSprite(Sprite, Length, Rim, bFill, Width);
                ASSERT_EQ(Sprite.GetFlags() & kRunLengthCheckedFlag, 0u);
                for (int DestWidth : {Width, Width + 20})
                {
                    std::vector<u16> Background(static_cast<std::size_t>(DestWidth) * 3);
                    for (u16& v : Background)
                        v = static_cast<u16>(Next() >> 16);
                    for (int X : {0, DestWidth - Width, (DestWidth - Width) / 2})
                        for (int Clip : {0, 1, 2})
                            for (float Level : {1.0f, 0.5f})
                                for (CBlitType* pType : {static_cast<CBlitType*>(&GetBlitTrans()),
                                                         static_cast<CBlitType*>(&GetBlitAsShadow())})
                                {
                                    pType->SetBlendLevel(Level);
                                    CFrame Checked, Fast;
                                    MakeFrame(Checked, DestWidth, 3, 16, Background);
                                    MakeFrame(Fast, DestWidth, 3, 16, Background);
                                    const int Left = Clip == 1 ? 1 : 0, Right = Clip == 2 ? Width - 1 : Width;
                                    CRect SourceRect(Left, 0, Right, 3), DestRect(X + Left, 0, X + Right, 3);
                                    Checked.Blit(&Sprite, &SourceRect, &DestRect, pType);
                                    MarkRunLengthFrameChecked(&Sprite);
                                    ASSERT_NE(Sprite.GetFlags() & kRunLengthCheckedFlag, 0u);
                                    SourceRect.Set(Left, 0, Right, 3), DestRect.Set(X + Left, 0, X + Right, 3);
                                    Fast.Blit(&Sprite, &SourceRect, &DestRect, pType);
                                    pType->SetBlendLevel(1.0f);
                                    Sprite.m_Flags &= ~kRunLengthCheckedFlag;
                                    ASSERT_EQ(PixelsOf(Fast), PixelsOf(Checked))
                                        << "rim " << Length << " shape " << static_cast<int>(Rim) << " fill " << bFill
                                        << " dest " << DestWidth << " at " << X << " clip " << Clip << " level "
                                        << Level << " shadow " << (pType == &GetBlitAsShadow());
                                }
                }
            }
}

TEST_F(BlitLoops, OnlySoundRunLengthFramesAreMarkedChecked)
{
    CFrame Sprite;
    std::vector<u16> Pixels;
    std::vector<u8> Alphas;
    MakeSprite(Sprite, Pixels, Alphas);
    MarkRunLengthFrameChecked(&Sprite);
    EXPECT_NE(Sprite.GetFlags() & kRunLengthCheckedFlag, 0u);
    // A copy run reaching past its row, and an alpha plane too short for its runs, are found and never marked.
    Sprite.m_pBuffer[Sprite.m_pRowTable[0]] = 0x80 | 21;
    MarkRunLengthFrameChecked(&Sprite);
    EXPECT_EQ(Sprite.GetFlags() & kRunLengthCheckedFlag, 0u);
    MakeSprite(Sprite, Pixels, Alphas);
    Sprite.m_pRowTable60[1] = Sprite.m_pRowTable60[1] + 4;
    MarkRunLengthFrameChecked(&Sprite);
    EXPECT_EQ(Sprite.GetFlags() & kRunLengthCheckedFlag, 0u);
    // A row without translucent pixels may leave its alpha offset at the plane's end.
    Alphas.assign(40, 255);
    for (int i = 3; i < 8; ++i)
        Alphas[static_cast<std::size_t>(i)] = static_cast<u8>(30 * i);
    MakeRunLength16(Sprite, 20, 2, std::vector<u16>(40, 0x1234), &Alphas);
    MarkRunLengthFrameChecked(&Sprite);
    EXPECT_NE(Sprite.GetFlags() & kRunLengthCheckedFlag, 0u);
    // The filters mark what they make; a new depth drops the mark.
    CFrame Keyed;
    MakeFrame(Keyed, 20, 2, 16, Pixels);
    EXPECT_TRUE(CFilterRLEColor0(CFilterRLEColor0::ALPHA_8_BIT).Apply(&Keyed, nullptr));
    EXPECT_NE(Keyed.GetFlags() & kRunLengthCheckedFlag, 0u);
    Keyed.SetBitDepth(16);
    EXPECT_EQ(Keyed.GetFlags() & kRunLengthCheckedFlag, 0u);
}

TEST_F(BlitLoops, WholeGroupsTakeTheShortcutsWithThePixelsOfTheRules)
{
    // Rows of 40: groups of holes, of solid pixels and mixed for the colour key; groups of sixteen opaque, clear and
    // mixed 32-bit pixels for the alpha blend onto 5-6-5.
    u32 Seed = 7;
    auto Next = [&Seed] { return Seed = Seed * 1664525u + 1013904223u; };
    std::vector<u16> Keyed(80), Dest16(80);
    std::vector<u32> Source32(80);
    for (std::size_t i = 0; i < 80; ++i)
    {
        const std::size_t x = i % 40;
        const u16 v = static_cast<u16>(Next() >> 16 | 1);
        Keyed[i] = x < 8 ? 0 : x < 24 ? v : (x & 1) ? v : 0;
        const u32 Alpha = x < 16 ? 255 : x < 32 ? 0 : (Next() >> 24);
        Source32[i] = (Next() & 0xFFFFFF) | Alpha << 24;
        Dest16[i] = static_cast<u16>(Next() >> 16);
    }
    // Equal channels and channels one step apart, where the opaque shortcut turns.
    Source32[0] = 0xFF000000u | 0x0000FF;
    Dest16[0] = 0x001F;
    Source32[1] = 0xFF000000u | 0x080000;
    Dest16[1] = 0x0800;
    CFrame S16, S32, D;
    MakeFrame(S16, 40, 2, 16, Keyed);
    MakeFrame(S32, 40, 2, 32, Source32);
    MakeFrame(D, 40, 2, 16, Dest16);
    D.BlitClipped(&S16, 0, 0, &GetBlitTrans());
    std::vector<u32> Got = PixelsOf(D);
    for (std::size_t i = 0; i < Got.size(); ++i)
        ASSERT_EQ(Got[i], Keyed[i] ? Keyed[i] : Dest16[i]) << i;
    MakeFrame(D, 40, 2, 16, Dest16);
    D.BlitClipped(&S32, 0, 0, &GetBlitTrans());
    Got = PixelsOf(D);
    for (std::size_t i = 0; i < Got.size(); ++i)
        ASSERT_EQ(Got[i], Reference32To16(Source32[i], Dest16[i])) << i;
}

TEST_F(BlitLoops, ThirtyTwoBitGroupsOntoEverySixteenBitValueGiveThePixelsOfTheRule)
{
    // Rows of 256: every 5-6-5 destination value once, under every channel value; rows of opaque groups, rows of
    // every alpha and rows that mix clear, opaque and translucent pixels, at full level and below it.
    std::vector<u32> Source32(65536), Dest16(65536);
    for (u32 i = 0; i < 65536; ++i)
    {
        const u32 x = i & 255, y = i >> 8;
        const u32 Alpha = y % 3 == 0 ? 255 : y % 3 == 1 ? (x * 7 + y) & 255 : (x & 8) ? 255 : (x * y) & 3 ? 0 : x;
        Source32[i] = Alpha << 24 | x << 16 | y << 8 | (x ^ y);
        Dest16[i] = (i * 40503u) & 0xFFFF;
    }
    CFrame S32, D;
    MakeFrame(S32, 256, 256, 32, Source32);
    for (float Level : {1.0f, 0.5f})
    {
        SCOPED_TRACE(Level);
        GetBlitTrans().SetBlendLevel(Level);
        const u32 LevelByte = static_cast<u32>(GetBlitTrans().GetBlendLevelByte()) & 255;
        MakeFrame(D, 256, 256, 16, Dest16);
        D.BlitClipped(&S32, 0, 0, &GetBlitTrans());
        const std::vector<u32> Got = PixelsOf(D);
        for (std::size_t i = 0; i < Got.size(); ++i)
            ASSERT_EQ(Got[i], Reference32To16(Source32[i], Dest16[i], LevelByte)) << i;
    }
    GetBlitTrans().SetBlendLevel(1.0f);
}
