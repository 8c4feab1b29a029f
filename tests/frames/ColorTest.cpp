// CColor: the pixel forms, the palette flags, 565 expansion and the cached 8-bit match.
#include "frames/Color.h"

#include "blit/Pixels.h"
#include "frames/Palette.h"

#include <gtest/gtest.h>

#include <cstring>

// These tests pin down how a CColor keeps its 16-, 24- and 32-bit forms and its flags in step, and
// when its 8-bit index is searched for again. Matching reads the global game and default palettes,
// so each test that matches a colour first fills both tables itself and ends by setting their type
// to none.
TEST(CColor, ComponentConstructorFillsEveryFormAndMarksTheDefaultPalette)
{
    CColor Colour(0, 0, 0, 255);
    const u8 Expected[4] = {0, 0, 0, 255};
    // With red, green and blue all zero, this fixes only that alpha is the last byte in memory,
    // not the order of the colour channels.
    EXPECT_EQ(std::memcmp(&Colour.m_Color32, Expected, 4), 0);
    EXPECT_EQ(Colour.m_Flags, static_cast<u32>(CColor::FLAG_DEFAULT_PALETTE));
    Colour.SetToBlack();
    EXPECT_EQ(Colour.m_Color16, 0);
    EXPECT_EQ(Colour.m_Flags, static_cast<u32>(CColor::FLAG_DEFAULT_PALETTE));

    CColor Orange(255, 128, 10, 200);
    EXPECT_EQ(Orange.m_Color24.Red, 255);
    EXPECT_EQ(Orange.m_Color24.Green, 128);
    EXPECT_EQ(Orange.m_Color24.Blue, 10);
    EXPECT_EQ(Orange.m_Color32.Alpha, 200);
    EXPECT_EQ(Orange.m_Color16, PackRGB565(255, 128, 10));
    Orange.SetForGamePalette(1, 2, 3, 4);
    EXPECT_EQ(Orange.m_Flags & CColor::FLAG_DEFAULT_PALETTE, 0u);

    // The valid flag alone is set, so index 0 comes ready-made and no palette has to be searched
    // for it.
    CColor Black(CColor::kBlackIndexZero);
    EXPECT_EQ(Black.m_Flags, static_cast<u32>(CColor::FLAG_COLOR8_VALID));
    EXPECT_EQ(Black.GetColor8(), 0);
}

TEST(CColor, FloatAnd565FormsConvertAsTheTablesSay)
{
    CColor Colour(0, 0, 0, 255);
    // 0.5 must round up: half of 255 is 127.5, and truncation would give 127 instead of the 128
    // expected below.
    Colour.SetFromFloat(1.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(Colour.GetRed(), 255);
    EXPECT_EQ(Colour.GetGreen(), 128);
    EXPECT_EQ(Colour.GetBlue(), 0);
    EXPECT_EQ(Colour.GetAlpha(), 255);

    // Red 11 of 31 scales to 90.48 but is expected as 91, so neither rounding to nearest nor
    // repeating the high bits (both 90) would pass.
    struct
    {
        u32 Value;
        int Red, Green, Blue;
    } const Cases[] = {{0xFFFF, 255, 255, 255}, {0x0000, 0, 0, 0}, {11u << 11, 91, 0, 0}, {32u << 5, 0, 130, 0}};
    for (const auto& Case : Cases)
    {
        Colour.SetFrom565(Case.Value);
        EXPECT_EQ(Colour.GetRed(), Case.Red) << Case.Value;
        EXPECT_EQ(Colour.GetGreen(), Case.Green) << Case.Value;
        EXPECT_EQ(Colour.GetBlue(), Case.Blue) << Case.Value;
    }
}

TEST(CColor, MatchesInTheGameOrDefaultPaletteByItsFlag)
{
    CPalette& Game = GetGamePalette();
    Game.SetType(CPalette::kTypeRGB);
    // One flat filler colour leaves the planted entries as the only exact matches; the default
    // palette gets a different filler and its own index, 200, so a result shows which table was
    // searched.
    for (int i = 0; i < 256; ++i)
        Game.SetColor(i, 0, 0, 0);
    Game.SetColor(0, 10, 20, 30);
    Game.SetColor(5, 10, 20, 30);
    g_DefaultPalette.SetType(CPalette::kTypeRGB);
    for (int i = 0; i < 256; ++i)
        g_DefaultPalette.SetColor(i, 255, 255, 255);
    g_DefaultPalette.SetColor(200, 10, 20, 30);

    const CColor Default(10, 20, 30, 255);
    EXPECT_EQ(Default.GetColor8(), 200);
    CColor ForGame(0, 0, 0, 255);
    ForGame.SetForGamePalette(10, 20, 30, 255);
    EXPECT_EQ(ForGame.GetColor8(), 5) << "entry 0, the transparent index, is never chosen";

    CColor Indexed(0, 0, 0, 255);
    Indexed.SetFromPaletteIndex(5);
    EXPECT_EQ(Indexed.GetRed(), 10);
    Game.SetColor(7, 1, 1, 1);
    Indexed.SetFromPaletteIndex(7);
    EXPECT_EQ(Indexed.GetColor8(), 7);

    // Without a game palette table the game colour falls back to the default palette.
    Game.SetType(CPalette::kTypeNone);
    // A palette change does not drop cached indexes: the match is made again explicitly.
    EXPECT_EQ(ForGame.ComputeColor8(), 200);
    g_DefaultPalette.SetType(CPalette::kTypeNone);
    // ComputeColor8 also replaces the cached index, which is why GetColor8 then returns 0 and not
    // the earlier 5 or 200.
    EXPECT_EQ(ForGame.ComputeColor8(), 0);
    EXPECT_EQ(ForGame.GetColor8(), 0);
}

TEST(CColor, AChangedColourOrPaletteChoiceIsMatchedAgain)
{
    CPalette& Game = GetGamePalette();
    Game.SetType(CPalette::kTypeRGB);
    g_DefaultPalette.SetType(CPalette::kTypeRGB);
    for (int i = 0; i < 256; ++i)
    {
        Game.SetColor(i, 0, 0, 0);
        g_DefaultPalette.SetColor(i, 0, 0, 0);
    }
    Game.SetColor(3, 200, 0, 0);
    Game.SetColor(4, 0, 200, 0);
    g_DefaultPalette.SetColor(9, 0, 200, 0);

    CColor Colour(0, 0, 0, 255);
    Colour.SetForGamePalette(200, 0, 0, 255);
    EXPECT_EQ(Colour.GetColor8(), 3);
    // Index 3 is cached by now, so getting 4 proves that the change of colour dropped it.
    Colour.SetForGamePalette(0, 200, 0, 255);
    EXPECT_EQ(Colour.GetColor8(), 4);
    Colour.Set(0, 200, 0, 255); // the same colour, now matched in the default palette
    EXPECT_EQ(Colour.GetColor8(), 9);
    g_DefaultPalette.SetColor(2, 255, 255, 255);
    Colour.SetFrom565(0xFFFF); // the other setters go through Set
    EXPECT_EQ(Colour.GetColor8(), 2);

    // Setting the colour it already has keeps the index it was given.
    Game.SetColor(7, 0, 200, 0);
    // A new search in the default palette would find 9, so 7 survives only if Set leaves an
    // unchanged colour's index alone.
    Colour.SetFromPaletteIndex(7);
    Colour.Set(0, 200, 0, 255);
    EXPECT_EQ(Colour.GetColor8(), 7);

    Game.SetType(CPalette::kTypeNone);
    g_DefaultPalette.SetType(CPalette::kTypeNone);
}

TEST(CColorDeathTest, ComponentAbove255Asserts)
{
    CColor Colour(0, 0, 0, 255);
    EXPECT_DEATH(Colour.Set(256, 0, 0, 255), "failed assertion");
    // The expected text includes the asserted expression, so rewording that assertion or renaming
    // its parameter fails this test.
    EXPECT_DEATH(Colour.SetFromPaletteIndex(256), "Index0to255 < 256");
}
