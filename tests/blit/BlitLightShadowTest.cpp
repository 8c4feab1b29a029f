// The light-amplifying, shadow and black-bias blit types: golden pixels of their run-length loops at level 1.0 and
// below, the pairs each draws, and the numbered list holding them.
#include "BlitTestFrames.h"
#include "blit/BlitAmplifyLight.h"
#include "blit/BlitAsShadow.h"
#include "blit/BlitBlackBias.h"
#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "blit/BlitTrans.h"
#include "blit/Pixels.h"
#include "object/ClassInfo.h"
#include "object/ClassInfoList.h"
#include "properties/Property.h"
#include "support/RunLengthFrames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <typeinfo>

namespace
{
class BlitLightShadow : public ::testing::Test
{
protected:
    void SetUp() override { InitBlitters(); }
    void TearDown() override
    {
        for (CBlitType* pType :
             {static_cast<CBlitType*>(&GetBlitAmplifyLight()), static_cast<CBlitType*>(&GetBlitAsShadow()),
              static_cast<CBlitType*>(&GetBlitBlackBias()), static_cast<CBlitType*>(&GetBlitTestLight())})
            pType->SetBlendLevel(1.0f);
    }
};

u32 Rgb565(u32 r, u32 g, u32 b)
{
    return r << 11 | g << 5 | b;
}

// Draws Source over a row of Dest values with the blit type at the level and returns the row.
std::vector<u32> DrawOver(CFrame& Source, const std::vector<u16>& Dest, CBlitType& Type, float Level)
{
    CFrame Row;
    MakeFrame(Row, static_cast<int>(Dest.size()), 1, 16, Dest);
    Type.SetBlendLevel(Level);
    Row.BlitClipped(&Source, 0, 0, &Type);
    return PixelsOf(Row);
}
} // namespace

TEST_F(BlitLightShadow, AmplifyTablesRoundTheBrightenedChannel)
{
    for (u32 d = 0; d < 32; ++d)
        for (u32 s = 0; s < 32; ++s)
        {
            // round(d + d s / 31) in integers, capped at 31.
            const u32 Expected = std::min(31u, (62 * d + 2 * d * s + 31) / 62);
            ASSERT_EQ(g_AmplifyBlue565Table[d * 32 + s], Expected) << d << "," << s;
            ASSERT_EQ(g_AmplifyRed565Table[d * 32 + s], Expected << 11);
            ASSERT_EQ(g_AmplifyGreen565Table[d * 32 + s], Expected << 6);
        }
    EXPECT_EQ(g_AmplifyBlue565Table[16 * 32 + 1], 17u);
    EXPECT_EQ(g_AmplifyBlue565Table[15 * 32 + 31], 30u);
}

TEST_F(BlitLightShadow, AmplifyBrightensOpaqueRunsAndWhitensTranslucentOnes)
{
    // A copy run of three, a fill run of two, a translucent copy and fill, and a hole.
    const std::vector<u16> Pixels = {0x8410, 0xFFFF, 0x0000, 0xF800, 0xF800, 0x1234, 0x4321, 0x4321, 0x5555};
    const std::vector<u8> Alphas = {255, 255, 255, 255, 255, 100, 50, 50, 0};
    const std::vector<u16> Dest = {0x4208, 0x8410, 0x0821, 0x8410, 0x8410, 0x1111, 0x1111, 0x2222, 0x3333};
    CFrame Light;
    MakeRunLength16(Light, 9, 1, Pixels, &Alphas);
    // Half-bright over (8, 16, 8) gives (12, 24, 12); white doubles (16, 32, 16) to 31 with green's low bit 0;
    // black keeps the destination but its lowest green bit; red only brightens red.
    EXPECT_EQ(DrawOver(Light, Dest, GetBlitAmplifyLight(), 1.0f),
              (std::vector<u32>{Rgb565(12, 24, 12), 0xFFDF, 0x0801, 0xFC10, 0xFC10, 0xFFFF, 0xFFFF, 0xFFFF, 0x3333}));
    // Below level 1.0 the opaque runs blend toward the source by the level; translucent pixels still turn white.
    EXPECT_EQ(DrawOver(Light, Dest, GetBlitAmplifyLight(), 0.5f),
              (std::vector<u32>{0x630C, 0xBDF7, 0x0000, 0xBA08, 0xBA08, 0xFFFF, 0xFFFF, 0xFFFF, 0x3333}));
    // A black destination stays black under any opaque light.
    EXPECT_EQ(DrawOver(Light, std::vector<u16>(9, 0), GetBlitAmplifyLight(), 1.0f),
              (std::vector<u32>{0, 0, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0}));
}

TEST_F(BlitLightShadow, AmplifyAndBlackBiasDrawTheirPlainPairsLikeTheNormalType)
{
    CFrame Plain16, Plain32, Dest16, Dest32;
    MakeFrame(Plain16, 2, 1, 16, std::vector<u16>{0xFFFF, 0x1234});
    MakeFrame(Plain32, 1, 1, 32, std::vector<u32>{0x80112233});
    for (CBlitType* pType :
         {static_cast<CBlitType*>(&GetBlitAmplifyLight()), static_cast<CBlitType*>(&GetBlitBlackBias())})
    {
        // Plain 16-bit sources carry no alpha: copied at level 1.0, not amplified.
        EXPECT_EQ(DrawOver(Plain16, {0x8410, 0x8410}, *pType, 1.0f), (std::vector<u32>{0xFFFF, 0x1234}));
        EXPECT_EQ(DrawOver(Plain16, {0, 0}, *pType, 0.5f)[0], 0x7BEFu);
        pType->SetBlendLevel(1.0f);
    }
    // 32-bit sources keep their alpha, as run-length ones keep their plane: a translucent light pixel whitens, a
    // translucent black-biased one blends as the colour-key type blends it.
    MakeFilled(Dest32, 1, 1, 32, 0x55555555);
    Dest32.BlitClipped(&Plain32, 0, 0, &GetBlitAmplifyLight());
    EXPECT_EQ(PixelsOf(Dest32)[0], 0x55FFFFFFu);
    MakeFilled(Dest32, 1, 1, 32, 0x55555555);
    Dest32.BlitClipped(&Plain32, 0, 0, &GetBlitBlackBias());
    CFrame Keyed;
    MakeFilled(Keyed, 1, 1, 32, 0x55555555);
    Keyed.BlitClipped(&Plain32, 0, 0, &GetBlitTrans());
    EXPECT_EQ(PixelsOf(Dest32)[0], PixelsOf(Keyed)[0]);
    EXPECT_NE(PixelsOf(Dest32)[0], 0x55555555u);
    // Only the black-bias type draws 32-bit sources into 16 bits (blended by their alpha).
    Dest16.Create(1, 1, 16);
    EXPECT_EQ(GetBlitAmplifyLight().GetBlitFunc(&Plain32, &Dest16), nullptr);
    EXPECT_NE(GetBlitBlackBias().GetBlitFunc(&Plain32, &Dest16), nullptr);
}

TEST_F(BlitLightShadow, AmplifyEightBitPairsNeedTheTypesOwnTable)
{
    CFrame Source, Dest;
    MakeFrame(Source, 2, 1, 8, std::vector<u8>{0, 7});
    MakeFrame(Dest, 2, 1, 8, std::vector<u8>{3, 4});
    Dest.BlitClipped(&Source, 0, 0, &GetBlitAmplifyLight()); // no table: nothing drawn
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{3, 4}));
    CBlitAmplifyLight Type;
    Type.GetPalette()->SetType(CPalette::kTypeMix);
    u8* pTable = Type.GetPalette()->GetTable();
    pTable[0 * 256 + 3] = 9;  // index 0 is drawn too
    pTable[7 * 256 + 4] = 11; // source row, destination column
    Dest.BlitClipped(&Source, 0, 0, &Type);
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{9, 11}));
}

TEST_F(BlitLightShadow, ShadowDarkensUnderTheShapeWhateverTheSourceColours)
{
    // Opaque copy and fill runs, a translucent copy and fill run of alpha 102 (the two round differently), a hole
    // and a translucent pixel of alpha 128.
    const std::vector<u8> Alphas = {255, 255, 255, 102, 102, 102, 0, 128};
    const std::vector<u16> Dest = {0xFFFF, 0xFFFF, 0x0821, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const std::vector<u32> Expected = {
        Rgb565(19, 38, 19), Rgb565(19, 38, 19), 0, 0xD6BA, 0xDEDB, 0xDEDB, 0xFFFF, 0xCE79};
    for (const std::vector<u16>& Colours :
         {std::vector<u16>{0x1234, 0x5555, 0x5555, 1, 2, 2, 0, 3}, std::vector<u16>{0xFFFF, 7, 7, 8, 9, 9, 0, 10}})
    {
        CFrame Sprite;
        MakeRunLength16(Sprite, 8, 1, Colours, &Alphas);
        EXPECT_EQ(DrawOver(Sprite, Dest, GetBlitAsShadow(), 1.0f), Expected);
        EXPECT_EQ(GetBlitAsShadow().GetBlendLevel(), 1.0f);
        // Below level 1.0 the shadow draws, each darkening scaled by the level.
        EXPECT_EQ(DrawOver(Sprite, Dest, GetBlitAsShadow(), 0.5f),
                  (std::vector<u32>{0xCE79, 0xCE79, 0, 0xEF5D, 0xEF7D, 0xEF7D, 0xFFFF, 0xE73C}));
    }
    // A plain frame casts no shadow.
    CFrame Plain, Row;
    MakeFilled(Plain, 1, 1, 16, 0xFFFF);
    Row.Create(1, 1, 16);
    EXPECT_EQ(GetBlitAsShadow().GetBlitFunc(&Plain, &Row), nullptr);
}

TEST_F(BlitLightShadow, BlackBiasBlendsRunLengthSourcesAndBothInstancesMatch)
{
    const std::vector<u16> Pixels = {0xFFFF, 0xFFFF, 0xF800, 0x07E0};
    const std::vector<u8> Alphas = {255, 255, 128, 0};
    CFrame Sprite;
    MakeRunLength16(Sprite, 4, 1, Pixels, &Alphas);
    const std::vector<u16> Dest(4, 0);
    EXPECT_EQ(DrawOver(Sprite, Dest, GetBlitBlackBias(), 1.0f), (std::vector<u32>{0xFFFF, 0xFFFF, 0x7800, 0}));
    // Dimmed as the toolkit dims disabled items.
    const std::vector<u32> Dimmed = DrawOver(Sprite, Dest, GetBlitBlackBias(), 0.6f);
    EXPECT_EQ(Dimmed[0], Rgb565(18, 37, 18));
    EXPECT_EQ(DrawOver(Sprite, Dest, GetBlitTestLight(), 0.6f), Dimmed);
}

TEST_F(BlitLightShadow, BlackBiasRefusesAStandAloneFrameNotLoadedBlackBiased)
{
    CClassInfo* pClass = CClassInfoList::Instance()->FindClass("CStandAloneFrame");
    if (!pClass) GTEST_SKIP() << "no stand-alone frames in this build";
    CProperty* pOption = pClass->FindProperty("Load Black Biased");
    ASSERT_NE(pOption, nullptr);
    CObject* pObject = pClass->CreateObject(__FILE__, __LINE__);
    ASSERT_NE(pObject, nullptr);
    CFrameInterface* pFrame = static_cast<CFrameInterface*>(pObject);
    CFrame Dest;
    Dest.Create(1, 1, 16);
    pOption->SetFromString(pObject, "0", nullptr);
    EXPECT_DEATH(GetBlitBlackBias().GetBlitFunc(pFrame, &Dest), "Compare");
    pOption->SetFromString(pObject, "1", nullptr);
    GetBlitBlackBias().GetBlitFunc(pFrame, &Dest);
    delete pObject;
}

TEST_F(BlitLightShadow, TheListHoldsTheEffectTypesUnderTheirNumbers)
{
    CBlitTypeList* pList = GetBlitTypeList();
    EXPECT_EQ(pList->GetValue(2), &GetBlitBlackBias());
    EXPECT_EQ(pList->GetValue(3), &GetBlitTestLight());
    EXPECT_NE(pList->GetValue(2), pList->GetValue(3));
    EXPECT_EQ(pList->GetValue(4), &GetBlitAsShadow());
    EXPECT_EQ(pList->GetValue(5), &GetBlitAmplifyLight());
}

// At 32 bits a frame keeps its alpha with its colours where at 16 it is a run-length frame with an alpha plane: the
// effect types draw the same picture from either, within what 5-6-5 keeps of a colour.
TEST_F(BlitLightShadow, ThirtyTwoBitFramesDrawAsTheirSixteenBitRunLengthFormsWithinFiveSixFiveRounding)
{
    // Opaque, nearly opaque, half and faint translucent, and hole pixels over dark, mid and bright destinations.
    const std::vector<u32> Source = {0xFF8040C0, 0xFFFFFFFF, 0xFA204080, 0x80C0A060, 0x40FFFFFF,
                                     0x06102030, 0x04FFFFFF, 0x00FFFFFF, 0xFF000000, 0xF0F0F0F0};
    const std::vector<u32> Dest = {0x00808080, 0x00406080, 0x00FFFFFF, 0x00C08040, 0x00204060,
                                   0x00FFFFFF, 0x00FFFFFF, 0x00123456, 0x00FFFFFF, 0x00000000};
    const int Width = static_cast<int>(Source.size());
    std::vector<u16> Source16, Dest16;
    std::vector<u8> Alphas;
    for (int i = 0; i < Width; ++i)
    {
        const u32 s = Source[i], d = Dest[i];
        Source16.push_back(static_cast<u16>(Rgb565((s >> 19) & 31, (s >> 10) & 63, (s >> 3) & 31)));
        Dest16.push_back(static_cast<u16>(Rgb565((d >> 19) & 31, (d >> 10) & 63, (d >> 3) & 31)));
        // The run-length form keeps pixels of alpha 5 and up; 250 and up are opaque.
        const u32 a = s >> 24;
        Alphas.push_back(static_cast<u8>(a < 5 ? 0 : a >= 250 ? 255 : a));
    }
    CFrame RunLength, Wide;
    MakeRunLength16(RunLength, Width, 1, Source16, &Alphas);
    MakeFrame(Wide, Width, 1, 32, Source);
    // As the loading filters mark a 32-bit frame whose alpha they keep.
    Wide.m_Flags |= CFrameInterface::FLAG_ALPHA_KEPT;
    for (CBlitType* pType :
         {static_cast<CBlitType*>(&GetBlitAsShadow()), static_cast<CBlitType*>(&GetBlitAmplifyLight()),
          static_cast<CBlitType*>(&GetBlitBlackBias()), static_cast<CBlitType*>(&GetBlitNormal())})
        for (float Level : {1.0f, 0.5f})
        {
            if (pType == &GetBlitAsShadow() && Level != 1.0f) continue; // shadows are drawn at level 1.0
            const std::vector<u32> Narrow = DrawOver(RunLength, Dest16, *pType, Level);
            CFrame Row;
            MakeFrame(Row, Width, 1, 32, Dest);
            pType->SetBlendLevel(Level);
            Row.BlitClipped(&Wide, 0, 0, pType);
            pType->SetBlendLevel(1.0f);
            const std::vector<u32> Drawn = PixelsOf(Row);
            for (int i = 0; i < Width; ++i)
            {
                const u32 n = Narrow[i], w = Drawn[i];
                const int Fields[3][2] = {{static_cast<int>(n >> 11), static_cast<int>((w >> 19) & 31)},
                                          {static_cast<int>((n >> 5) & 63), static_cast<int>((w >> 10) & 63)},
                                          {static_cast<int>(n & 31), static_cast<int>((w >> 3) & 31)}};
                for (int c = 0; c < 3; ++c)
                    EXPECT_LE(std::abs(Fields[c][0] - Fields[c][1]), c == 1 ? 2 : 1)
                        << typeid(*pType).name() << " level " << Level << " pixel " << i << " channel " << c
                        << ": 16 bits " << std::hex << n << ", 32 bits " << w;
            }
        }
}

// The shadow of a 32-bit frame in a 32-bit frame: every pixel darkened by the strength of its alpha (none below 5,
// 100 from 250 up, else 100 a / 255, each through the level below 1.0), whichever stretches of holes, opaque and
// translucent pixels the rows hold, at every width and wherever the left edge is clipped; the alpha stays.
TEST_F(BlitLightShadow, ShadowsOfThirtyTwoBitFramesDarkenEveryPixelByItsAlphasStrength)
{
    for (float Level : {1.0f, 0.5f})
        for (int Width : {1, 3, 4, 5, 8, 13, 67})
            for (int Clip : {0, 1, 3})
            {
                CFrame Sprite, Dest;
                const int Height = 3;
                const std::vector<u32> Source = Sprite32Stretches(Width, Height, static_cast<u32>(Width * 5 + Clip));
                const std::vector<u32> Under = Sprite32Stretches(Width, Height, static_cast<u32>(Width * 3 + 1));
                MakeFrame(Sprite, Width, Height, 32, Source);
                MakeFrame(Dest, Width, Height, 32, Under);
                GetBlitAsShadow().SetBlendLevel(Level);
                const u32 LevelByte = static_cast<u32>(GetBlitAsShadow().GetBlendLevelByte());
                Dest.BlitClipped(&Sprite, -Clip, 0, &GetBlitAsShadow());
                GetBlitAsShadow().SetBlendLevel(1.0f);
                const std::vector<u32> Drawn = PixelsOf(Dest);
                for (int y = 0; y < Height; ++y)
                    for (int x = 0; x < Width; ++x)
                    {
                        const std::size_t At = static_cast<std::size_t>(y * Width + x);
                        const u32 d = Under[At];
                        u32 Expected = d;
                        const u32 a = x < Width - Clip ? Source[At + static_cast<std::size_t>(Clip)] >> 24 : 0;
                        if (a >= 5)
                        {
                            u32 Strength = a >= 250 ? 100 : 100 * a / 255;
                            if (Level != 1.0f) Strength = Strength * LevelByte / 255;
                            const u32 Keep5 = 32 - (Strength >> 3), Keep6 = 64 - (Strength >> 2);
                            Expected = (d & 0xFF000000) | ((d >> 16 & 255) * Keep5 / 32) << 16 |
                                       ((d >> 8 & 255) * Keep6 / 64) << 8 | (d & 255) * Keep5 / 32;
                        }
                        ASSERT_EQ(Drawn[At], Expected) << "level " << Level << ", width " << Width << ", clip " << Clip
                                                       << ", pixel (" << x << ", " << y << ")";
                    }
            }
}
