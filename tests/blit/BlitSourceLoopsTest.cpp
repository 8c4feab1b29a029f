// The run-length loops of 24-bit sources and the plane loops of 8-bit sources: golden pixels per kind of pixel and
// per blend level, clipped rectangles, and mix tables that nothing filled.
#include "blit/BlitLoops24.h"
#include "blit/BlitNormal.h"
#include "blit/BlitTrans.h"
#include "blit/Pixels.h"
#include "frames/Frame.h"
#include "BlitTestFrames.h"
#include "support/RunLengthFrames.h"

#include <gtest/gtest.h>

#include "blit/BlitTrans.h"

#include <cstring>
#include <vector>

namespace
{
class BlitSourceLoops : public ::testing::Test
{
protected:
    void SetUp() override { InitBlitters(); }
    void TearDown() override
    {
        GetBlitNormal().SetBlendLevel(1.0f);
        GetBlitTrans().SetBlendLevel(1.0f);
        g_Blend8TableA.SetType(CPalette::kTypeNone);
        g_Blend8TableB.SetType(CPalette::kTypeNone);
    }
};

// A 12 x 2 sprite: a hole, an opaque fill and copy run, a translucent fill and copy run, another hole.
void MakeSprite24(CFrame& Sprite, std::vector<u32>& Pixels, std::vector<u8>& Alphas)
{
    Pixels.assign(24, 0);
    Alphas.assign(24, 0);
    for (int i = 0; i < 24; ++i)
    {
        const int x = i % 12;
        if (x >= 1 && x < 4) Pixels[i] = 0x00C800, Alphas[i] = 255;                            // opaque fill
        if (x >= 4 && x < 6) Pixels[i] = 0x102030u * static_cast<u32>(x), Alphas[i] = 255;     // opaque copy
        if (x >= 6 && x < 8) Pixels[i] = 0xFFFFFF, Alphas[i] = 200;                            // translucent fill
        if (x >= 8 && x < 11) Pixels[i] = 0x0000FF, Alphas[i] = static_cast<u8>(40 * (x - 6)); // translucent copy
    }
    MakeRunLength24(Sprite, 12, 2, Pixels, &Alphas);
}
} // namespace

TEST_F(BlitSourceLoops, Blend24ByteTruncatesTowardZero)
{
    EXPECT_EQ(Blend24Byte(201, 0, 128), 101);
    EXPECT_EQ(Blend24Byte(0, 255, 255), 254);
    EXPECT_EQ(Blend24Byte(77, 200, 0), 77);
}

TEST_F(BlitSourceLoops, RunLength24IntoEachDepthAtEachLevel)
{
    CFrame Sprite, Dest;
    std::vector<u32> Pixels;
    std::vector<u8> Alphas;
    MakeSprite24(Sprite, Pixels, Alphas);
    const u32 Back = 0x804020;
    for (int DestDepth : {24, 32})
        for (float Level : {1.0f, 0.5f, 0.0f})
            for (auto Clip : {std::pair{0, 12}, std::pair{2, 9}, std::pair{7, 12}})
            {
                GetBlitTrans().SetBlendLevel(Level);
                const u32 L = static_cast<u32>(GetBlitTrans().GetBlendLevelByte());
                MakeFilled(Dest, 12, 2, DestDepth, Back | (DestDepth == 32 ? 0x11000000u : 0));
                CRect SourceRect(Clip.first, 0, Clip.second, 2), DestRect = SourceRect;
                Dest.Blit(&Sprite, &SourceRect, &DestRect, &GetBlitTrans());
                const std::vector<u32> Got = PixelsOf(Dest);
                for (int i = 0; i < 24; ++i)
                {
                    const int x = i % 12;
                    u32 Expected = Back | (DestDepth == 32 ? 0x11000000u : 0);
                    if (x >= Clip.first && x < Clip.second && Alphas[i])
                    {
                        if (Alphas[i] == 255 && Level == 1.0f)
                            Expected = Pixels[i] | (DestDepth == 32 ? 0xFF000000u : 0);
                        else
                        {
                            const u32 a = Alphas[i] == 255 ? L : Level == 1.0f ? Alphas[i] : g_ScaleTable[L][Alphas[i]];
                            Expected &= 0xFF000000u;
                            for (int c = 0; c < 3; ++c)
                                Expected |=
                                    static_cast<u32>(Blend24Byte((Back >> 8 * c) & 255, (Pixels[i] >> 8 * c) & 255, a))
                                    << 8 * c;
                        }
                    }
                    ASSERT_EQ(Got[i], Expected) << DestDepth << " " << Level << " " << Clip.first << " " << i;
                }
            }
    // Two pixels by hand: opaque red-less green over the background, and white at alpha 200 x level 128 = 100.
    GetBlitTrans().SetBlendLevel(0.5f);
    MakeFilled(Dest, 12, 2, 24, Back);
    Dest.BlitClipped(&Sprite, 0, 0, &GetBlitTrans());
    EXPECT_EQ(PixelsOf(Dest)[1], (0x80u + 128 * (0 - 0x80) / 256) << 16 | (0x40u + 128 * (0xC8 - 0x40) / 256) << 8 |
                                     (0x20u + 128 * (0 - 0x20) / 256));
    EXPECT_EQ(PixelsOf(Dest)[6] & 0xFF, 0x20u + 100 * (255 - 0x20) / 256);
}

TEST_F(BlitSourceLoops, RunLength24LongRunsMatchShortOnes)
{
    std::vector<u32> Pixels(50);
    std::vector<u8> Alphas(50);
    for (int i = 0; i < 50; ++i)
        Pixels[i] = static_cast<u32>(i) * 0x050301u, Alphas[i] = i < 25 ? 255 : static_cast<u8>(5 * i);
    CFrame Long, Short, A, B;
    MakeRunLength24(Long, 50, 1, Pixels, &Alphas, 63);
    MakeRunLength24(Short, 50, 1, Pixels, &Alphas, 16);
    for (float Level : {1.0f, 0.7f})
    {
        GetBlitTrans().SetBlendLevel(Level);
        MakeFilled(A, 50, 1, 32, 0x12345678);
        MakeFilled(B, 50, 1, 32, 0x12345678);
        A.BlitClipped(&Long, 0, 0, &GetBlitTrans());
        B.BlitClipped(&Short, 0, 0, &GetBlitTrans());
        EXPECT_EQ(PixelsOf(A), PixelsOf(B)) << Level;
    }
    // The normal type has no loop for 24-bit run-length sources.
    MakeFilled(A, 50, 1, 24, 7);
    A.BlitClipped(&Long, 0, 0, &GetBlitNormal());
    EXPECT_EQ(PixelsOf(A), std::vector<u32>(50, 7));
}

namespace
{
// Mix tables with a distinct value per index pair, so each slot's table and order can be told apart.
void FillMixTables()
{
    g_Blend8TableA.SetType(CPalette::kTypeMix);
    g_Blend8TableB.SetType(CPalette::kTypeMix);
    for (u32 i = 0; i < 65536; ++i)
    {
        g_Blend8TableA.GetTable()[i] = static_cast<u8>(i * 7 + 1);
        g_Blend8TableB.GetTable()[i] = static_cast<u8>(i * 13 + 5);
    }
}
u8 A(u32 First, u32 Second)
{
    return static_cast<u8>((First * 256 + Second) * 7 + 1);
}
u8 B(u32 First, u32 Second)
{
    return static_cast<u8>((First * 256 + Second) * 13 + 5);
}
} // namespace

TEST_F(BlitSourceLoops, Planes8ShiftEachPlaneByTheBlendStep)
{
    // Columns 1..5 hold one pixel of each plane (main, 80, 60, 40, 20 %); columns 0 and 6 are holes.
    const std::vector<u8> Pixels = {0, 10, 11, 12, 13, 14, 0};
    const std::vector<u8> Slots = {0, 0, 1, 2, 3, 4, 0};
    CFrame Sprite, Dest;
    MakeRunLengthPlanes8(Sprite, 7, 1, Pixels, Slots);
    // Without mix tables only the opaque slot draws.
    MakeFilled(Dest, 7, 1, 8, 2);
    Dest.BlitClipped(&Sprite, 0, 0, &GetBlitTrans());
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{2, 10, 2, 2, 2, 2, 2}));
    FillMixTables();
    struct
    {
        float Level;
        std::vector<u32> Expected;
    } const Cases[] = {
        {1.0f, {2, 10, A(2, 11), B(2, 12), B(13, 2), A(14, 2), 2}},
        {213 / 255.0f, {2, A(2, 10), B(2, 11), B(12, 2), A(13, 2), 2, 2}}, // step 1: the 20 % plane is dropped
        {0.2f, {2, A(10, 2), 2, 2, 2, 2, 2}},                              // step 4: only the main plane, at 20 %
        {42 / 255.0f, {2, 2, 2, 2, 2, 2, 2}},                              // step 5: nothing
    };
    for (CBlitType* pType : {static_cast<CBlitType*>(&GetBlitTrans()), static_cast<CBlitType*>(&GetBlitNormal())})
        for (const auto& Case : Cases)
        {
            pType->SetBlendLevel(Case.Level);
            MakeFilled(Dest, 7, 1, 8, 2);
            Dest.BlitClipped(&Sprite, 0, 0, pType);
            EXPECT_EQ(PixelsOf(Dest), Case.Expected) << Case.Level;
            pType->SetBlendLevel(1.0f);
        }
    // A clipped rectangle draws the same pixels over its own columns only.
    MakeFilled(Dest, 7, 1, 8, 2);
    CRect SourceRect(2, 0, 5, 1), DestRect = SourceRect;
    Dest.Blit(&Sprite, &SourceRect, &DestRect, &GetBlitTrans());
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{2, 2, A(2, 11), B(2, 12), B(13, 2), 2, 2}));
}

TEST_F(BlitSourceLoops, Planes8Into16DrawTheKeptPlanesOpaque)
{
    CPalette Grey;
    Grey.SetType(CPalette::kTypeRGB);
    for (int v = 0; v < 256; ++v)
        Grey.SetColor(v, static_cast<u8>(v), static_cast<u8>(v), static_cast<u8>(v));
    SetGamePalette(Grey);
    std::vector<u8> Pixels = {0, 64, 128, 200, 255, 8, 0}, Slots = {0, 0, 1, 2, 3, 4, 0};
    CFrame Sprite, Dest;
    MakeRunLengthPlanes8(Sprite, 7, 1, Pixels, Slots);
    auto Grey565 = [](u32 v) { return static_cast<u32>(PackRGB565(v, v, v)); };
    GetBlitTrans().SetBlendLevel(1.0f);
    MakeFilled(Dest, 7, 1, 16, 0x1234);
    Dest.BlitClipped(&Sprite, 0, 0, &GetBlitTrans());
    EXPECT_EQ(PixelsOf(Dest),
              (std::vector<u32>{0x1234, Grey565(64), Grey565(128), Grey565(200), Grey565(255), Grey565(8), 0x1234}));
    // Step 2: the main, 80 and 60 % planes, opaque; the 40 and 20 % planes not at all.
    GetBlitNormal().SetBlendLevel(0.5f);
    MakeFilled(Dest, 7, 1, 16, 0x1234);
    Dest.BlitClipped(&Sprite, 0, 0, &GetBlitNormal());
    EXPECT_EQ(PixelsOf(Dest),
              (std::vector<u32>{0x1234, Grey565(64), Grey565(128), Grey565(200), 0x1234, 0x1234, 0x1234}));
    CPalette Empty;
    GetGamePalette().Copy(Empty);
}

TEST_F(BlitSourceLoops, ThirtyTwoBitSourcesAtEachLevel)
{
    // Alpha 255, 6, 5 and 0 over grey, into 24 bits with the colour key, and into 32 bits with the multiplying type.
    CFrame Source, Dest;
    MakeFrame(Source, 4, 1, 32, std::vector<u32>{0xFFFF0000, 0x06FF0000, 0x05FF0000, 0x00FF0000});
    const u32 Grey = 0x808080;
    // Grey moved e / 255 of the way toward pure red, each channel truncated toward zero.
    auto Toward = [](int e) {
        const int r = 128 + e * 127 / 255, gb = 128 + e * -128 / 255;
        return static_cast<u32>(r << 16 | gb << 8 | gb);
    };
    struct
    {
        float Level;
        std::vector<u32> Expected;
    } const Cases24[] = {
        {1.0f, {0xFF0000, Toward(6), Toward(5), Grey}},
        // Level byte 128: e = 128 for alpha 255, 3 for alpha 6; alpha 5 and below are left alone.
        {0.5f, {Toward(128), Toward(3), Grey, Grey}},
        {0.0f, {Grey, Grey, Grey, Grey}},
    };
    for (const auto& Case : Cases24)
    {
        GetBlitTrans().SetBlendLevel(Case.Level);
        MakeFilled(Dest, 4, 1, 24, Grey);
        Dest.BlitClipped(&Source, 0, 0, &GetBlitTrans());
        EXPECT_EQ(PixelsOf(Dest), Case.Expected) << Case.Level;
    }
    // The multiplying type below level 1.0 blends by alpha x level without the colour, and the alpha becomes 0.
    CBlitTransBlendMultColor Mult;
    const u8 Colour[4] = {0, 0, 0, 255}; // black: at level 1.0 the product is black
    std::memcpy(g_BlitColor, Colour, 4);
    MakeFilled(Dest, 4, 1, 32, 0xFF808080);
    Dest.BlitClipped(&Source, 0, 0, &Mult);
    EXPECT_EQ(PixelsOf(Dest)[0], 0u);
    Mult.SetBlendLevel(0.5f);
    MakeFilled(Dest, 4, 1, 32, 0xFF808080);
    Dest.BlitClipped(&Source, 0, 0, &Mult);
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{(128u + (127 * 128 >> 8)) << 16 | (128 - 64) << 8 | (128 - 64),
                                                0xFF808080, 0xFF808080, 0xFF808080}));
    // 24-bit plain sources ignore the level: copied into 24 bits, alpha 255 into 32.
    MakeFrame(Source, 1, 1, 24, std::vector<u32>{0x123456});
    for (float Level : {0.0f, 0.5f})
    {
        GetBlitNormal().SetBlendLevel(Level);
        MakeFilled(Dest, 1, 1, 24, 0);
        Dest.BlitClipped(&Source, 0, 0, &GetBlitNormal());
        EXPECT_EQ(PixelsOf(Dest)[0], 0x123456u);
        MakeFilled(Dest, 1, 1, 32, 0);
        Dest.BlitClipped(&Source, 0, 0, &GetBlitNormal());
        EXPECT_EQ(PixelsOf(Dest)[0], 0xFF123456u);
    }
}
