// The colour-key blit type at the game depth: 32-bit sources by alpha times level, plain 16-bit sources below level
// 1.0, and the multiplying and adding types' 16-bit loops beside their 32-bit rule.
#include "blit/BlitTrans.h"

#include "blit/BlitBlackBias.h"
#include "blit/BlitNormal.h"
#include "blit/Pixels.h"
#include "frames/Frame.h"
#include "BlitTestFrames.h"
#include "support/RunLengthFrames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
class BlitTrans : public ::testing::Test
{
protected:
    void SetUp() override { InitBlitters(); }
    void TearDown() override
    {
        GetBlitTrans().SetBlendLevel(1.0f);
        GetBlitBlackBias().SetBlendLevel(1.0f);
    }
};

// 40 pixels of every alpha step from 0 to 255 and varied colours (longer than one group of sixteen).
std::vector<u32> Sprite32()
{
    std::vector<u32> Pixels;
    for (u32 i = 0; i < 40; ++i)
    {
        const u32 Alpha = i == 0 ? 0 : i == 39 ? 255 : i * 6 + 3;
        Pixels.push_back(Alpha << 24 | ((i * 53) & 255) << 16 | ((i * 97 + 40) & 255) << 8 | ((200 - i * 5) & 255));
    }
    return Pixels;
}

// A 5-6-5 background that differs from pixel to pixel.
std::vector<u32> Background16()
{
    std::vector<u32> Pixels;
    for (u32 i = 0; i < 40; ++i)
        Pixels.push_back((i * 2371 + 977) & 0xFFFF);
    return Pixels;
}

u32 Widen(u32 v)
{
    return static_cast<u32>(g_Expand5To8[v >> 11]) << 16 | static_cast<u32>(g_Expand6To8[(v >> 5) & 63]) << 8 |
           g_Expand5To8[v & 31];
}

u32 Narrow(u32 v)
{
    return PackRGB565(v >> 16 & 255, v >> 8 & 255, v & 255);
}

// Whether two 5-6-5 pixels are at most one step apart in every field.
bool Near565(u32 a, u32 b)
{
    return std::abs(static_cast<int>(a >> 11) - static_cast<int>(b >> 11)) <= 1 &&
           std::abs(static_cast<int>((a >> 5) & 63) - static_cast<int>((b >> 5) & 63)) <= 1 &&
           std::abs(static_cast<int>(a & 31) - static_cast<int>(b & 31)) <= 1;
}
} // namespace

TEST_F(BlitTrans, ThirtyTwoBitSourcesIntoSixteenBitsBlendByAlphaTimesLevel)
{
    CFrame Source;
    MakeFrame(Source, 40, 1, 32, Sprite32());
    const std::vector<u32> Background = Background16();
    std::vector<u32> Wide;
    for (u32 v : Background)
        Wide.push_back(Widen(v));
    std::vector<u32> AtFull;
    for (float Level : {1.0f, 0.5f, 0.999f, 0.0f})
    {
        SCOPED_TRACE(Level);
        GetBlitTrans().SetBlendLevel(Level);
        CFrame Dest16, Dest24;
        MakeFrame(Dest16, 40, 1, 16, Background);
        MakeFrame(Dest24, 40, 1, 24, Wide);
        Dest16.BlitClipped(&Source, 0, 0, &GetBlitTrans());
        Dest24.BlitClipped(&Source, 0, 0, &GetBlitTrans());
        const std::vector<u32> Got16 = PixelsOf(Dest16), Got24 = PixelsOf(Dest24);
        // The same blend as into 24 bits, to the nearest 5-6-5 step.
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(Near565(Got16[i], Narrow(Got24[i])))
                << "pixel " << i << ": " << Got16[i] << " beside " << Narrow(Got24[i]);
        // The vector groups give the pixels that one pixel at a time gives.
        CFrame OneByOne;
        MakeFrame(OneByOne, 40, 1, 16, Background);
        for (int i = 0; i < 40; ++i)
        {
            CRect SourceRect(i, 0, i + 1, 1), DestRect = SourceRect;
            OneByOne.Blit(&Source, &SourceRect, &DestRect, &GetBlitTrans());
        }
        EXPECT_EQ(PixelsOf(OneByOne), Got16);
        // The black-bias type draws 32-bit sources into 16 bits the same way.
        GetBlitBlackBias().SetBlendLevel(Level);
        CFrame Biased;
        MakeFrame(Biased, 40, 1, 16, Background);
        Biased.BlitClipped(&Source, 0, 0, &GetBlitBlackBias());
        EXPECT_EQ(PixelsOf(Biased), Got16);
        if (Level == 1.0f) AtFull = Got16;
        if (Level == 0.999f)
        {
            EXPECT_EQ(Got16, AtFull); // the same level byte, 255
        }
        if (Level == 0.5f)
        {
            EXPECT_NE(Got16, AtFull);
        }
        if (Level == 0.0f)
        {
            EXPECT_EQ(Got16, Background);
        }
    }
    // Opaque white at half level over black: a' = (128 x 255) >> 8 = 127 of 255 in every channel.
    CFrame White, Black;
    MakeFilled(White, 1, 1, 32, 0xFFFFFFFF);
    MakeFilled(Black, 1, 1, 16, 0);
    GetBlitTrans().SetBlendLevel(0.5f);
    Black.BlitClipped(&White, 0, 0, &GetBlitTrans());
    EXPECT_EQ(PixelsOf(Black)[0], 0x7BEFu);
}

TEST_F(BlitTrans, PlainSixteenBitSourcesKeepTheirHolesAndBlendBelowLevelOne)
{
    CFrame Source, Dest;
    MakeFrame(Source, 3, 1, 16, std::vector<u32>{0xFFFF, 0, 0xF800});
    GetBlitTrans().SetBlendLevel(0.5f);
    MakeFilled(Dest, 3, 1, 16, 0x001F);
    Dest.BlitClipped(&Source, 0, 0, &GetBlitTrans());
    // Level byte 128: red and blue move 16 of 32 steps, green 32 of 64.
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0x7BFF, 0x001F, 0x780F}));
    GetBlitTrans().SetBlendLevel(0.0f);
    MakeFilled(Dest, 3, 1, 16, 0x001F);
    Dest.BlitClipped(&Source, 0, 0, &GetBlitTrans());
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>(3, 0x001F)));
    GetBlitTrans().SetBlendLevel(1.0f);
    Dest.BlitClipped(&Source, 0, 0, &GetBlitTrans());
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0xFFFF, 0x001F, 0xF800}));
}

TEST_F(BlitTrans, TintingTypesIntoSixteenBitsFollowTheirThirtyTwoBitRule)
{
    // The same sprite as 32 bits, as plain 16 bits and as 16-bit run-length with translucent pixels; each drawn into
    // 16 bits must give the 32-bit rule's result on the widened background, packed to the nearest step.
    const std::vector<u32> Background = Background16();
    std::vector<u16> Pixels16;
    std::vector<u8> Alphas;
    for (u32 i = 0; i < 40; ++i)
    {
        Pixels16.push_back(static_cast<u16>(i % 7 == 3 ? 0 : (i * 4099 + 1234) & 0xFFFF));
        Alphas.push_back(Pixels16.back() == 0 ? 0 : i % 3 == 0 ? static_cast<u8>(20 + i * 5) : 255);
    }
    auto As32 = [&](bool bAlphas) {
        std::vector<u32> Out;
        for (u32 i = 0; i < 40; ++i)
            Out.push_back(Pixels16[i] == 0 ? 0
                                           : (bAlphas ? static_cast<u32>(Alphas[i]) : 255u) << 24 | Widen(Pixels16[i]));
        return Out;
    };
    CFrame Plain, RunLength, Wide, WidePlain;
    MakeFrame(Plain, 40, 1, 16, std::vector<u32>(Pixels16.begin(), Pixels16.end()));
    MakeRunLength16(RunLength, 40, 1, Pixels16, &Alphas);
    MakeFrame(Wide, 40, 1, 32, As32(true));
    MakeFrame(WidePlain, 40, 1, 32, As32(false));
    std::vector<u32> WideBackground;
    for (u32 v : Background)
        WideBackground.push_back(0xFF000000 | Widen(v));
    CBlitTransBlendMultColor Mult;
    CBlitTransBlendAddColor Add;
    const u8 Colours[][4] = {{40, 200, 255, 255}, {255, 128, 0, 160}, {255, 255, 255, 255}};
    for (CBlitType* pType : {static_cast<CBlitType*>(&Mult), static_cast<CBlitType*>(&Add)})
        for (const u8* Colour : Colours)
        {
            std::memcpy(g_BlitColor, Colour, 4);
            for (auto [pSource, pReference] :
                 {std::pair<CFrame*, CFrame*>{&Wide, &Wide}, {&Plain, &WidePlain}, {&RunLength, &Wide}})
            {
                SCOPED_TRACE(std::string(pType == &Mult ? "multiply " : "add ") + std::to_string(Colour[1]) + " from " +
                             std::to_string(pSource->GetBitDepth()) + " bits, flags " +
                             std::to_string(pSource->GetFlags()));
                CFrame Dest16, Dest32;
                MakeFrame(Dest16, 40, 1, 16, Background);
                MakeFrame(Dest32, 40, 1, 32, WideBackground);
                Dest16.BlitClipped(pSource, 0, 0, pType);
                Dest32.BlitClipped(pReference, 0, 0, pType);
                std::vector<u32> Expected;
                for (u32 v : PixelsOf(Dest32))
                    Expected.push_back(Narrow(v));
                EXPECT_EQ(PixelsOf(Dest16), Expected);
            }
        }
}

// 32-bit sprites into 32-bit frames, with the colour key and with the normal type (a frame that keeps its alpha):
// every pixel by the alpha-times-level rule, whichever stretches of holes, opaque and translucent pixels the rows
// hold, at every width and wherever the left edge is clipped.
TEST_F(BlitTrans, ThirtyTwoBitSpritesIntoThirtyTwoBitsFollowTheAlphaTimesLevelRuleAtEveryPixel)
{
    for (float Level : {1.0f, 0.999f, 0.75f, 0.5f, 0.1f, 0.0f})
        for (int Width : {1, 3, 4, 5, 8, 13, 67})
            for (int Clip : {0, 1, 3})
            {
                CFrame Sprite, Dest;
                const int Height = 3;
                const std::vector<u32> Source = Sprite32Stretches(Width, Height, static_cast<u32>(Width * 7 + Clip));
                const std::vector<u32> Under = Sprite32Stretches(Width, Height, static_cast<u32>(Width * 11 + 5));
                MakeFrame(Sprite, Width, Height, 32, Source);
                Sprite.m_Flags |= CFrameInterface::FLAG_ALPHA_KEPT;
                for (CBlitType* pType :
                     {static_cast<CBlitType*>(&GetBlitTrans()), static_cast<CBlitType*>(&GetBlitNormal())})
                {
                    MakeFrame(Dest, Width, Height, 32, Under);
                    pType->SetBlendLevel(Level);
                    const int LevelByte = pType->GetBlendLevelByte();
                    Dest.BlitClipped(&Sprite, -Clip, 0, pType);
                    pType->SetBlendLevel(1.0f);
                    const std::vector<u32> Drawn = PixelsOf(Dest);
                    for (int y = 0; y < Height; ++y)
                        for (int x = 0; x < Width; ++x)
                        {
                            const std::size_t At = static_cast<std::size_t>(y * Width + x);
                            u32 Expected = Under[At];
                            if (x < Width - Clip)
                            {
                                const u32 s = Source[At + static_cast<std::size_t>(Clip)], d = Under[At];
                                const int e = static_cast<int>(s >> 24) * LevelByte / 255;
                                if (e > 247)
                                    Expected = s;
                                else if (e > 7)
                                {
                                    Expected = 0;
                                    for (int Shift : {0, 8, 16})
                                    {
                                        const int sc = (s >> Shift) & 255, dc = (d >> Shift) & 255;
                                        Expected |= static_cast<u32>(dc + (((sc - dc) * e) >> 8)) << Shift;
                                    }
                                }
                            }
                            ASSERT_EQ(Drawn[At], Expected)
                                << typeid(*pType).name() << " level " << Level << ", width " << Width << ", clip "
                                << Clip << ", pixel (" << x << ", " << y << ")";
                        }
                }
            }
}
