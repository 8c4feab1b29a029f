// The gamma-corrected blit types against their rules, and the screen's choice of blit type by brightness and fade.
#include "BlitTestFrames.h"
#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "blit/BlitNormalTo555.h"
#include "blit/BlitNormalWithGammaCorrection.h"
#include "blit/BlitTrans.h"
#include "blit/Pixels.h"
#include "support/RunLengthFrames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

namespace
{
// The blit types behind the getters are shared objects whose levels outlive a test, so the fixture
// builds the tables first and afterwards puts back every level the tests here change.
class BlitGamma : public ::testing::Test
{
protected:
    void SetUp() override { InitBlitters(); }
    void TearDown() override
    {
        // The blend level needs restoring only on the brightening type, because no test here sets
        // it on the others.
        GetBlitNormalWithIncreasedGammaCorrection().SetBlendLevel(1.0f);
        GetBlitNormalWithIncreasedGammaCorrection().SetGammaLevel(0);
        GetBlitNormalWithDecreasedGammaCorrection().SetGammaLevel(0);
        GetBlitNormalWithIncreasedGammaCorrectionTo555().SetGammaLevel(0);
        GetBlitNormalWithDecreasedGammaCorrectionTo555().SetGammaLevel(0);
    }
};

// The fields are not masked, so red and blue must stay within 31 and green within 63; a larger
// value would spill into the neighbouring field.
u32 Rgb565(u32 r, u32 g, u32 b)
{
    return r << 11 | g << 5 | b;
}
u32 Rgb555(u32 r, u32 g, u32 b)
{
    return r << 10 | g << 5 | b;
}

// Runs one source pixel through the blit type and returns what the destination then holds. The
// default 0x5A pattern matches no value the callers expect, so a type that draws nothing for a
// pair of depths fails instead of passing by luck.
u32 Draw1(CBlitType& Type, int SourceDepth, u32 Source, int DestDepth, u32 Dest = 0x5A5A5A5A)
{
    CFrame S, D;
    MakeFrame(S, 1, 1, SourceDepth, std::vector<u32>{Source});
    MakeFrame(D, 1, 1, DestDepth, std::vector<u32>{Dest});
    D.BlitClipped(&S, 0, 0, &Type);
    return PixelsOf(D)[0];
}
} // namespace

TEST_F(BlitGamma, LevelsAreClampedAndSetTheBlitColour)
{
    auto& Up = GetBlitNormalWithIncreasedGammaCorrection();
    auto& Down = GetBlitNormalWithDecreasedGammaCorrection();
    // Out-of-range levels are pulled to the nearer end of 0 to 255, and brightening stores the
    // level itself as the blit colour.
    Up.SetGammaLevel(300);
    EXPECT_EQ(Up.m_GammaLevel, 255);
    EXPECT_EQ(g_BlitColor[0], 255);
    Up.SetGammaLevel(-5);
    EXPECT_EQ(Up.m_GammaLevel, 0);
    // Darkening stores 255 - level, so 40 gives 215, while the fourth byte stays 255. The 16-bit
    // steps are the level cut to each field's width: 40 >> 3 = 5 for red and blue, 40 >> 2 = 10
    // for green.
    Down.SetGammaLevel(40);
    EXPECT_EQ(g_BlitColor[1], 215);
    EXPECT_EQ(g_BlitColor[3], 255);
    EXPECT_EQ(g_GammaDownStep5, 5);
    EXPECT_EQ(g_GammaDownStep6, 10);
}

TEST_F(BlitGamma, SixteenBitRulesUpAndDown)
{
    auto& Up = GetBlitNormalWithIncreasedGammaCorrection();
    auto& Down = GetBlitNormalWithDecreasedGammaCorrection();
    auto& Up555 = GetBlitNormalWithIncreasedGammaCorrectionTo555();
    auto& Down555 = GetBlitNormalWithDecreasedGammaCorrectionTo555();
    // Level 0 changes no 16-bit pixel (the 5-5-5 types only convert).
    Up.SetGammaLevel(0), Down.SetGammaLevel(0), Up555.SetGammaLevel(0), Down555.SetGammaLevel(0);
    for (u32 v : {0x0000u, 0x1234u, 0xFFFFu, 0x07E0u})
    {
        EXPECT_EQ(Draw1(Up, 16, v, 16), v);
        EXPECT_EQ(Draw1(Down, 16, v, 16), v);
        EXPECT_EQ(Draw1(Up555, 16, v, 16), Convert565To555(v));
        EXPECT_EQ(Draw1(Down555, 16, v, 16), Convert565To555(v));
    }
    // A 16-bit channel moves by its step and stops at its end. Level 64 has steps 8 and 16, so
    // brightening (30, 60, 1) reaches 38, 76 and 9 and is held to (31, 63, 9), while darkening
    // takes red 3 to 0 rather than wrapping.
    struct
    {
        CBlitType* pType;
        int Level;
        u32 Source, Expected;
    } const Cases[] = {
        {&Up, 64, Rgb565(16, 32, 16), Rgb565(24, 48, 24)},
        {&Up, 64, Rgb565(30, 60, 1), Rgb565(31, 63, 9)},
        {&Up, 255, Rgb565(0, 0, 0), 0xFFFF},
        {&Down, 255, 0xFFFF, 0},
        {&Down, 5, Rgb565(10, 10, 10), Rgb565(10, 9, 10)}, // step5 0, step6 1: only green
        {&Down, 64, Rgb565(3, 40, 20), Rgb565(0, 24, 12)},
        {&Down555, 40, 0xFFFF, Rgb555(26, 26, 26)},
        {&Up555, 40, Rgb565(10, 20, 29), Rgb555(15, 15, 31)}, // green 20 is 10 in 5-5-5, plus the 5-bit step
    };
    for (const auto& Case : Cases)
    {
        if (Case.pType == &Up) Up.SetGammaLevel(Case.Level);
        if (Case.pType == &Down) Down.SetGammaLevel(Case.Level);
        if (Case.pType == &Up555) Up555.SetGammaLevel(Case.Level);
        if (Case.pType == &Down555) Down555.SetGammaLevel(Case.Level);
        EXPECT_EQ(Draw1(*Case.pType, 16, Case.Source, 16), Case.Expected) << Case.Level << " " << Case.Source;
    }
}

// Channels held as bytes follow another rule than the 16-bit steps: darkening is v * k >> 8 with k
// = 255 - level, and brightening is a capped addition.
TEST_F(BlitGamma, ByteRulesIntoEveryDestination)
{
    auto& Up = GetBlitNormalWithIncreasedGammaCorrection();
    auto& Down = GetBlitNormalWithDecreasedGammaCorrection();
    // Down at level 0 (k = 255): 255 -> 254, 128 -> 127, 1 -> 0; 32-bit destinations get a fourth byte 0.
    Down.SetGammaLevel(0);
    // Unlike the 16-bit rule, level 0 still changes pixels here: 255 * 255 >> 8 is 254.
    EXPECT_EQ(Draw1(Down, 24, 0xFF8001, 24), 0xFE7F00u);
    EXPECT_EQ(Draw1(Down, 32, 0x77FF8001, 32), 0x00FE7F00u);
    EXPECT_EQ(Draw1(Down, 24, 0xFF8001, 32), 0x00FE7F00u);
    Down.SetGammaLevel(128); // k = 127
    // With k = 127 the three channels come out as 126, 63 and 31; the source's top byte plays no
    // part.
    EXPECT_EQ(Draw1(Down, 32, 0xFFFF8040, 24), (0xFFu * 127 >> 8) << 16 | (0x80u * 127 >> 8) << 8 | (0x40u * 127 >> 8));
    // Up adds the level, clamped at 255; packed with rounding into 5-6-5 and 5-5-5.
    Up.SetGammaLevel(100);
    // The channels 200, 20 and 0 become 300, 120 and 100, and the first is capped at 255.
    EXPECT_EQ(Draw1(Up, 24, 0xC81400, 24), 0xFF7864u);
    EXPECT_EQ(Draw1(Up, 32, 0x00C81400, 32), 0x00FF7864u);
    EXPECT_EQ(Draw1(Up, 32, 0x00C81400, 16), static_cast<u32>(PackRGB565(255, 120, 100)));
    // 24 into 16 bits brightens like 32 into 16 bits.
    EXPECT_EQ(Draw1(Up, 24, 0xC81400, 16), Draw1(Up, 32, 0x00C81400, 16));
    Down.SetGammaLevel(100);
    // Here k is 155, giving 121 and 12 before the packing.
    EXPECT_EQ(Draw1(Down, 24, 0xC81400, 16), static_cast<u32>(PackRGB565(200 * 155 >> 8, 20 * 155 >> 8, 0)));
    auto& Up555 = GetBlitNormalWithIncreasedGammaCorrectionTo555();
    Up555.SetGammaLevel(100);
    EXPECT_EQ(Draw1(Up555, 24, 0xC81400, 16), static_cast<u32>(PackRGB555(255, 120, 100)));
    // 8-bit sources are not brightened; the decreased type has no run-length pair.
    g_Palette565Table[3] = 0x1234;
    // Index 3 comes out exactly as its palette entry although the level is still 100. The palette
    // table is global, so the entry is cleared again afterwards.
    EXPECT_EQ(Draw1(Up, 8, 3, 16), 0x1234u);
    g_Palette565Table[3] = 0;
    CFrame Sprite, Dest;
    MakeRunLength16(Sprite, 2, 1, std::vector<u16>{0x8410, 0x8410});
    MakeFilled(Dest, 2, 1, 16, 7);
    // Both pixels keep their 7: the draw is skipped altogether, with no fallback to a plain copy.
    Dest.BlitClipped(&Sprite, 0, 0, &Down);
    EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{7, 7}));
}

TEST_F(BlitGamma, RunLengthSourcesAreBrightenedThenBlended)
{
    auto& Up = GetBlitNormalWithIncreasedGammaCorrection();
    Up.SetGammaLevel(64);
    const u32 Grey = Rgb565(16, 32, 16), Bright = Rgb565(24, 48, 24);
    // One hole, two equal opaque pixels and one translucent pixel, so a single row covers each
    // kind of pixel.
    std::vector<u16> Pixels = {0, static_cast<u16>(Grey), static_cast<u16>(Grey), static_cast<u16>(Grey)};
    std::vector<u8> Alphas = {0, 255, 255, 100};
    CFrame Sprite, Dest;
    MakeRunLength16(Sprite, 4, 1, Pixels, &Alphas);
    for (float Level : {1.0f, 0.5f, 0.0f})
    {
        Up.SetBlendLevel(Level);
        const u32 L = static_cast<u32>(Up.GetBlendLevelByte());
        MakeFilled(Dest, 4, 1, 16, 0x0841);
        Dest.BlitClipped(&Sprite, 0, 0, &Up);
        // Level 1.0 has to be a plain copy, because Blend565 at 255 moves only 31 of 32 steps and
        // would miss the brightened colour slightly.
        const u32 Opaque = Level == 1.0f ? Bright : Blend565(0x0841, Bright, L);
        // The pixel's own alpha counts in full at level 1.0; below it, alpha and level are first
        // combined through the scale table.
        const u32 Translucent = Blend565(0x0841, Bright, Level == 1.0f ? 100 : g_ScaleTable[L][100]);
        EXPECT_EQ(PixelsOf(Dest), (std::vector<u32>{0x0841, Opaque, Opaque, Translucent})) << Level;
    }
}

TEST_F(BlitGamma, ScreenChoosesByBrightnessTimesFade)
{
    CBlitType* pNormal = &GetBlitNormal();
    CBlitType* pUp = &GetBlitNormalWithIncreasedGammaCorrection();
    CBlitType* pDown = &GetBlitNormalWithDecreasedGammaCorrection();
    CBlitType* pUp555 = &GetBlitNormalWithIncreasedGammaCorrectionTo555();
    CBlitType* pDown555 = &GetBlitNormalWithDecreasedGammaCorrectionTo555();
    CBlitType* pTo555 = &GetBlitNormalTo555();
    const float NaN = std::numeric_limits<float>::quiet_NaN(), Inf = std::numeric_limits<float>::infinity();
    // Products close to 1 keep the plain type when the level would move no channel. A fade of 0.98
    // gives level 5, which still moves green by one step in 5-6-5; 0.97 would give 7, and 7 >> 3
    // is 0, so 5-5-5 only converts. Converting NaN or infinity to int is undefined in C++, so the
    // last cases pin down what those inputs must give.
    struct
    {
        float Brightness, Fade;
        bool b555;
        CBlitType* pExpected;
        int Level;
    } const Cases[] = {
        {.Brightness = 1.0f, .Fade = 1.0f, .b555 = false, .pExpected = pNormal, .Level = 0},
        {.Brightness = 1.03f, .Fade = 1.0f, .b555 = false, .pExpected = pNormal, .Level = 0},
        {.Brightness = 1.5f, .Fade = 1.0f, .b555 = false, .pExpected = pUp, .Level = 64},
        {.Brightness = 1.0f, .Fade = 0.98f, .b555 = false, .pExpected = pDown, .Level = 5},
        {.Brightness = 1.0f, .Fade = 0.0f, .b555 = false, .pExpected = pDown, .Level = 255},
        {.Brightness = 1.04f, .Fade = 1.0f, .b555 = true, .pExpected = pTo555, .Level = 0},
        {.Brightness = 1.0f, .Fade = 0.97f, .b555 = true, .pExpected = pTo555, .Level = 0},
        {.Brightness = 1.5f, .Fade = 1.0f, .b555 = true, .pExpected = pUp555, .Level = 64},
        {.Brightness = 1.0f, .Fade = 0.5f, .b555 = true, .pExpected = pDown555, .Level = 127},
        {.Brightness = 100.0f, .Fade = 1.0f, .b555 = false, .pExpected = pUp, .Level = 255},
        {.Brightness = Inf, .Fade = 1.0f, .b555 = false, .pExpected = pUp, .Level = 255},
        {.Brightness = NaN, .Fade = 1.0f, .b555 = false, .pExpected = pNormal, .Level = 0},
        {.Brightness = -Inf, .Fade = 1.0f, .b555 = false, .pExpected = pDown, .Level = 255},
    };
    for (const auto& Case : Cases)
    {
        // The call does two things: it returns a type and sets the level on that shared object,
        // which is why the level is read only after the choice.
        CBlitType* pChosen = ChooseScreenBlitType(pNormal, Case.Brightness, Case.Fade, Case.b555);
        EXPECT_EQ(pChosen, Case.pExpected) << Case.Brightness << " " << Case.Fade;
        const int Level = pChosen == pUp        ? GetBlitNormalWithIncreasedGammaCorrection().m_GammaLevel
                          : pChosen == pDown    ? GetBlitNormalWithDecreasedGammaCorrection().m_GammaLevel
                          : pChosen == pUp555   ? GetBlitNormalWithIncreasedGammaCorrectionTo555().m_GammaLevel
                          : pChosen == pDown555 ? GetBlitNormalWithDecreasedGammaCorrectionTo555().m_GammaLevel
                                                : 0;
        EXPECT_EQ(Level, Case.Level) << Case.Brightness << " " << Case.Fade;
    }
    // Any other blit type is used as it is.
    EXPECT_EQ(ChooseScreenBlitType(&GetBlitTrans(), 2.0f, 1.0f, false), &GetBlitTrans());
}

// The screen is presented through the 16-bit rules a whole row at a time: every 5-6-5 value, at levels that move
// no channel, some, and all to their ends, comes out as the rule's table look-ups give it. The frame is 251 pixels
// wide so that every row ends in a part shorter than the row's wide steps.
TEST_F(BlitGamma, WholeRowsGiveEveryValueAsTheTablesDo)
{
    // The tables continue past the channel's maximum, so channel plus step is a valid index
    // without a clamp, up to 31 + 31 or 63 + 63. Entries are already shifted into place and only
    // need combining. The steps are read at each call, so the rule follows the level set last.
    auto Up = [](u32 s) {
        return g_GammaUpRed565Table[(s >> 11) + g_GammaUpStep5] |
               g_GammaUpGreen565Table[((s >> 5) & 63) + g_GammaUpStep6] |
               g_GammaUpBlue565Table[(s & 31) + g_GammaUpStep5];
    };
    // The offsets of 32 and 64 keep the index positive: red 3 with step 8 reads entry 27. The
    // unsigned subtraction may wrap on the way, and adding the offset brings it back.
    auto Down = [](u32 s) {
        return g_GammaDownRed565Table[(s >> 11) - g_GammaDownStep5 + 32] |
               g_GammaDownGreen565Table[((s >> 5) & 63) - g_GammaDownStep6 + 64] |
               g_GammaDownBlue565Table[(s & 31) - g_GammaDownStep5 + 32];
    };
    // Conversion comes before the step, so green has already lost its lowest bit and all three
    // channels share one 5-bit step.
    auto Up555 = [](u32 s) {
        const u32 t = Convert565To555(s), k = static_cast<u32>(g_GammaUpStep555);
        return g_GammaUpRed555Table[(t >> 10) + k] | g_GammaUpGreen555Table[((t >> 5) & 31) + k] |
               g_GammaUpBlue555Table[(t & 31) + k];
    };
    auto Down555 = [](u32 s) {
        const u32 t = Convert565To555(s), k = static_cast<u32>(g_GammaDownStep555);
        return g_GammaDownRed555Table[(t >> 10) - k + 32] | g_GammaDownGreen555Table[((t >> 5) & 31) - k + 32] |
               g_GammaDownBlue555Table[(t & 31) - k + 32];
    };
    // 251 x 262 is 65762, just enough for all 65536 values; 261 rows would stop at 65511. The last
    // 226 pixels wrap round to the low values again.
    const int W = 251, H = 262;
    CFrame Source, Dest;
    Source.Create(W, H, 16);
    Dest.Create(W, H, 16);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            const u16 v = static_cast<u16>(y * W + x);
            // The row table counts in pixels here, hence the factor of 2 after adding x.
            std::memcpy(Source.m_pBuffer + (Source.m_pRowTable[y] + x) * 2, &v, 2);
        }
    struct
    {
        const char* Name;
        std::function<void(int)> SetLevel;
        CBlitType* pType;
        std::function<u32(u32)> Rule;
    } const Types[] = {
        {"up", [](int L) { GetBlitNormalWithIncreasedGammaCorrection().SetGammaLevel(L); },
         &GetBlitNormalWithIncreasedGammaCorrection(), Up},
        {"down", [](int L) { GetBlitNormalWithDecreasedGammaCorrection().SetGammaLevel(L); },
         &GetBlitNormalWithDecreasedGammaCorrection(), Down},
        {"up 555", [](int L) { GetBlitNormalWithIncreasedGammaCorrectionTo555().SetGammaLevel(L); },
         &GetBlitNormalWithIncreasedGammaCorrectionTo555(), Up555},
        {"down 555", [](int L) { GetBlitNormalWithDecreasedGammaCorrectionTo555().SetGammaLevel(L); },
         &GetBlitNormalWithDecreasedGammaCorrectionTo555(), Down555},
    };
    // Levels 4 and 7 move green alone in 5-6-5 and nothing in 5-5-5; 8 is the first to move every
    // channel, and 255 drives them all to their ends.
    for (const auto& Type : Types)
        for (int Level : {4, 7, 8, 37, 64, 128, 200, 255})
        {
            // The level must be set before both the draw and the comparison, since the rules read
            // the same global steps.
            Type.SetLevel(Level);
            Dest.BlitClipped(&Source, 0, 0, Type.pType);
            int Wrong = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                {
                    u16 s = 0, d = 0;
                    std::memcpy(&s, Source.m_pBuffer + (Source.m_pRowTable[y] + x) * 2, 2);
                    std::memcpy(&d, Dest.m_pBuffer + (Dest.m_pRowTable[y] + x) * 2, 2);
                    // Wrong goes up only on a mismatch, because && skips the increment otherwise.
                    // At most three pixels are reported in detail, and the total is checked after
                    // the loops.
                    if (d != Type.Rule(s) && ++Wrong <= 3)
                        ADD_FAILURE() << Type.Name << " level " << Level << ": " << s << " gave " << d << ", not "
                                      << Type.Rule(s);
                }
            EXPECT_EQ(Wrong, 0) << Type.Name << " level " << Level;
        }
}
