// Bitmap fonts: letters cut from a frame made here, in fixed cells or between marker pixels, the height and top
// margin from column 0, the limits on the font's settings, and the image name taken from the font's file.
#include "frames/FontBitmap.h"

#include "FontTestSupport.h"
#include "frames/Frame.h"

#include <gtest/gtest.h>

namespace
{
class BitmapFonts : public FontTest
{
protected:
    // A 32-bit image; markers and letter pixels are opaque.
    static void Mark(CFrame& Image, int x, int y, u8 Red = 255) { Image.SetPixel(x, y, CColor(Red, 0, 0, 255)); }
};
} // namespace

TEST_F(BitmapFonts, FixedWidthCellsSplitTheImageByTheNumberOfCodes)
{
    CFrame Image;
    Image.Create(950, 12, 32);
    Mark(Image, 10, 3); // the first column of code 33
    CFontBitmap Font;
    Font.m_bFixedWidth = 1;
    ASSERT_TRUE(Font.BuildLetters(&Image));
    EXPECT_EQ(Font.m_HeightWithoutDecenders, 12);
    for (unsigned Code = 32; Code <= 125; ++Code)
    {
        ASSERT_NE(Font.m_ppFrameCache[Code], nullptr);
        EXPECT_EQ(Font.m_ppFrameCache[Code]->GetWidth(), 10u);
        EXPECT_EQ(Font.m_ppFrameCache[Code]->GetHeight(), 12u);
        EXPECT_EQ(Font.m_ppFrameCache[Code]->GetYOffset(), 0);
    }
    CColor Colour;
    Font.m_ppFrameCache[33]->GetPixelColor(0, 3, &Colour);
    EXPECT_EQ(Colour.GetRed(), 255);
    EXPECT_EQ(Font.m_ppFrameCache[31], nullptr);
    // Once the image's columns run out, the remaining codes get empty letters a cell wide.
    CFrame Narrow;
    Narrow.Create(95, 12, 32);
    CFontBitmap Short;
    Short.m_bFixedWidth = 1;
    Short.m_LastASCII = 50; // 19 codes, cells of 5: the last code finds no column left
    ASSERT_TRUE(Short.BuildLetters(&Narrow));
    EXPECT_EQ(Short.m_ppFrameCache[49]->GetWidth(), 5u);
    EXPECT_EQ(Short.m_ppFrameCache[50]->GetWidth(), 5u);
    EXPECT_FALSE(Short.m_ppFrameCache[50]->HasVisiblePixels());
}

TEST_F(BitmapFonts, ProportionalLettersLieBetweenBottomRowMarkersBelowATopMargin)
{
    CFrame Image;
    Image.Create(30, 20, 32);
    Mark(Image, 0, 3);   // top of the letters
    Mark(Image, 0, 15);  // baseline
    Mark(Image, 9, 19);  // the second letter starts here
    Mark(Image, 15, 19); // the third here
    Mark(Image, 1, 5, 8);
    Mark(Image, 9, 5, 16);
    CFontBitmap Font;
    Font.m_FirstASCII = 'A';
    Font.m_LastASCII = 'C';
    ASSERT_TRUE(Font.BuildLetters(&Image));
    EXPECT_EQ(Font.m_HeightWithoutDecenders, 15);
    EXPECT_EQ(Font.GetHeight(), 15);
    CFrame* pA = Font.m_ppFrameCache['A'];
    CFrame* pB = Font.m_ppFrameCache['B'];
    CFrame* pC = Font.m_ppFrameCache['C'];
    ASSERT_TRUE(pA && pB && pC);
    EXPECT_EQ(pA->GetWidth(), 8u); // columns 1 to 8
    EXPECT_EQ(pB->GetWidth(), 6u); // columns 9 to 14
    EXPECT_EQ(pC->GetWidth(), 15u);
    EXPECT_EQ(pA->GetHeight(), 19u); // the marker row is no letter's
    EXPECT_EQ(pA->GetYOffset(), -3);
    CColor Colour;
    pA->GetPixelColor(0, 5 - 3, &Colour);
    EXPECT_EQ(Colour.GetRed(), 8);
    pB->GetPixelColor(0, 5 - 3, &Colour);
    EXPECT_EQ(Colour.GetRed(), 16);
    // The line height is the baseline less the top margin once the lowest cached code is an image letter.
    EXPECT_EQ(Font.GetLineHeight(), 12);

    CFrame NoTop;
    NoTop.Create(30, 20, 32);
    Mark(NoTop, 0, 5); // in the upper half: the top margin
    Mark(NoTop, 0, 12);
    CFontBitmap Second;
    Second.m_FirstASCII = Second.m_LastASCII = 'A';
    ASSERT_TRUE(Second.BuildLetters(&NoTop));
    EXPECT_EQ(Second.m_ppFrameCache['A']->GetYOffset(), -5);
    // No marker in the upper half: no top margin, the baseline is searched from row 9 of 20.
    CFrame Bare;
    Bare.Create(30, 20, 32);
    Mark(Bare, 0, 12);
    CFontBitmap Third;
    Third.m_FirstASCII = Third.m_LastASCII = 'A';
    ASSERT_TRUE(Third.BuildLetters(&Bare));
    EXPECT_EQ(Third.m_ppFrameCache['A']->GetYOffset(), 0);
    EXPECT_EQ(Third.m_HeightWithoutDecenders, 12);
}

TEST_F(BitmapFonts, LettersOfNoWidthFromAnImageTooNarrowDrawNothing)
{
    // 29 codes in 12 columns: the cell width is 0, and the codes past the image get letters of no width.
    CFrame Image;
    Image.Create(12, 8, 32);
    Mark(Image, 0, 6);
    CFontBitmap Font;
    Font.m_FirstASCII = 'a';
    Font.m_LastASCII = '}';
    ASSERT_TRUE(Font.BuildLetters(&Image));
    ASSERT_NE(Font.m_ppFrameCache['}'], nullptr);
    EXPECT_EQ(Font.m_ppFrameCache['}']->GetWidth(), 0u);
    Font.m_bLettersBuilt = 1;
    CFrame Dest;
    Dest.Create(40, 20, 16);
    Font.DrawText(&Dest, 0, 10, "}}", 1, 0);
    Font.DrawText(&Dest, 0, 10, "}}", 0, '}');
    EXPECT_EQ(Font.GetTextWidth("}}"), 0);
    CRect Drawn;
    Dest.GetOpaqueRect(&Drawn);
    EXPECT_EQ(Drawn.Width(), 0);
}

TEST_F(BitmapFonts, SettingsTheImageCannotServeAreRefusedWithoutLetters)
{
    CFrame Image;
    Image.Create(30, 20, 32);
    const struct
    {
        u32 First, Last, Fixed;
    } Cases[] = {
        {66, 65, 1},  // an empty range would divide by zero
        {32, 300, 1}, // beyond the letter cache
    };
    for (const auto& Case : Cases)
    {
        CFontBitmap Font;
        Font.m_FirstASCII = Case.First;
        Font.m_LastASCII = Case.Last;
        Font.m_bFixedWidth = Case.Fixed;
        EXPECT_FALSE(Font.BuildLetters(&Image)) << Case.First << ".." << Case.Last;
        for (u32 i = 0; i < Font.m_TotalFramesInCache; ++i)
            ASSERT_EQ(Font.m_ppFrameCache[i], nullptr);
    }
    // No image, and a proportional image without a row besides its marker row.
    CFrame Empty;
    CFontBitmap Font;
    EXPECT_FALSE(Font.BuildLetters(&Empty));
    CFrame OneRow;
    OneRow.Create(30, 1, 32);
    EXPECT_FALSE(Font.BuildLetters(&OneRow));
}

TEST_F(BitmapFonts, TheImageIsNamedByTheFontFileWithoutItsExtension)
{
    EXPECT_STREQ(CFontBitmap::GetImageName("Resources/Fonts/Big.FONT.TXT").GetpChars(), "Resources/Fonts/Big");
    EXPECT_STREQ(CFontBitmap::GetImageName("Small.font.txt").GetpChars(), "Small");
    EXPECT_STREQ(CFontBitmap::GetImageName(".FONT.TXT").GetpChars(), "");
    EXPECT_STREQ(CFontBitmap::GetImageName("txt").GetpChars(), "");
    EXPECT_STREQ(CFontBitmap::GetImageName("Big.txt").GetpChars(), "");
}

TEST_F(BitmapFonts, CodesOutsideTheImageComeFromTheFace)
{
    CFontBitmap Font;
    Font.SetPropertiesToDefaults();
    // No image is found for a font made in memory: every letter comes from the face, the size changes nothing.
    CFrame* pLetter = Font.GetLetter(31u);
    ASSERT_NE(pLetter, nullptr);
    Font.SetPointSize(40.0f);
    EXPECT_EQ(Font.GetLetter(31u), pLetter);
}
