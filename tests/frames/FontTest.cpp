// Fonts: letters rendered through FreeType into the cache once, their cells against FreeType's own metrics,
// measuring and drawing single lines, capitals, the family fall-back, the properties and the face's failures.
#include "frames/Font.h"

#include "FontTestSupport.h"
#include "blit/BlitType.h"
#include "blit/Pixels.h"
#include "files/FileNameArray.h"
#include "foundation/Debug.h"
#include "frames/Frame.h"
#include "frames/FontList.h"
#include "frames/FreeTypeFontFace.h"
#include "properties/Property.h"
#include "shell/windows/JWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
class Fonts : public FontTest
{
};

u32 Pixel16(CFrame& Frame, int x, int y)
{
    u16 Value;
    std::memcpy(&Value, Frame.m_pBuffer + (Frame.m_pRowTable[y] + x) * 2, 2);
    return Value;
}

CRect OpaqueRect(CFrame& Frame)
{
    CRect Rect;
    Frame.GetOpaqueRect(&Rect);
    return Rect;
}

// The letter drawn with the font's blit type into a 16-bit frame of its size, its top row at row 0.
void DrawLetter(CFont& Font, CFrame* pLetter, CFrame* pOut)
{
    pOut->Create(static_cast<int>(pLetter->GetWidth()), static_cast<int>(pLetter->GetHeight()), 16);
    pOut->BlitClipped(pLetter, 0, -pLetter->GetYOffset(), Font.m_pBlitType);
}

bool HasPixel(CFrame& Frame, u32 Value)
{
    for (int y = 0; y < static_cast<int>(Frame.GetHeight()); ++y)
        for (int x = 0; x < static_cast<int>(Frame.GetWidth()); ++x)
            if (Pixel16(Frame, x, y) == Value) return true;
    return false;
}
} // namespace

TEST_F(Fonts, LetterCellsFollowFreeTypeMetricsAtEachSize)
{
    // 12.999 points: the height 831/64 truncated, the width one pixel more.
    for (const float Size : {12.0f, 12.999f, 30.0f})
        for (const unsigned Code : {unsigned('A'), unsigned('g'), unsigned(' '), 0x416u})
        {
            SCOPED_TRACE(std::to_string(Size) + " / " + std::to_string(Code));
            CFont Font;
            Font.SetPointSize(Size);
            const SReferenceGlyph Reference = GetReferenceGlyph(kDejaVuSans, Size, Code);
            CFrame* pLetter = Font.GetLetter(Code);
            ASSERT_NE(pLetter, nullptr);
            // Kept at the game's depth, run-length compressed.
            EXPECT_EQ(pLetter->GetBitDepth(), 16);
            EXPECT_NE(pLetter->GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS, 0u);
            EXPECT_EQ(static_cast<int>(pLetter->GetWidth()), std::max({1, Reference.Advance, Reference.BitmapWidth}));
            EXPECT_EQ(static_cast<int>(pLetter->GetHeight()),
                      std::max({1, Reference.BitmapRows, Reference.Ascender + Reference.Descent}));
            EXPECT_EQ(pLetter->GetYOffset(), 1 - Reference.Descent);
            EXPECT_EQ(pLetter->GetXOffset(), 0);
            EXPECT_EQ(Font.GetHeight(), Reference.Ascender);
            EXPECT_EQ(Font.GetLineHeight(), Reference.Ascender + 1 - Reference.Descent);
            // The space is all transparent; a letter is white where the glyph covers its pixels fully.
            CFrame Drawn;
            DrawLetter(Font, pLetter, &Drawn);
            EXPECT_EQ(OpaqueRect(Drawn).Width() > 0, Code != ' ');
            if (Code == 'A')
            {
                EXPECT_TRUE(HasPixel(Drawn, 0xFFFFu));
                // The baseline is row A of the cell: the bottom of 'A' ends on it.
                EXPECT_EQ(OpaqueRect(Drawn).bottom, Reference.Ascender);
            }
        }
}

TEST_F(Fonts, LettersAreRenderedOnceCachedByCodeAndClearedWithTheCache)
{
    CFont Font;
    EXPECT_EQ(Font.m_TotalFramesInCache, 256u);
    CFrame* pA = Font.GetLetter('A');
    ASSERT_NE(pA, nullptr);
    EXPECT_EQ(Font.GetLetter('A'), pA);
    EXPECT_EQ(Font.GetLetter(static_cast<unsigned short>('A')), pA);
    EXPECT_EQ(Font.m_ppFrameCache['A'], pA);
    EXPECT_EQ(Font.m_ppFrameCache['B'], nullptr);

    // The cache grows to the highest code asked for plus one, keeping what it held.
    ASSERT_NE(Font.GetLetter(1000u), nullptr);
    EXPECT_EQ(Font.m_TotalFramesInCache, 1001u);
    EXPECT_EQ(Font.m_ppFrameCache['A'], pA);
    for (unsigned i = 256; i < 1000; ++i)
        ASSERT_EQ(Font.m_ppFrameCache[i], nullptr);
    // Codes beyond 16 bits cannot come from a text: refused without growing the cache.
    EXPECT_EQ(Font.GetLetter(0x10000u), nullptr);
    EXPECT_EQ(Font.m_TotalFramesInCache, 1001u);

    // Ever higher codes do not copy the cache for each of them.
    int Moves = 0;
    for (unsigned Code = 1001; Code < 4000; ++Code)
    {
        CFrame** ppBefore = Font.m_ppFrameCache;
        Font.GetLetter(Code);
        Moves += Font.m_ppFrameCache != ppBefore;
        ASSERT_EQ(Font.m_TotalFramesInCache, Code + 1);
    }
    EXPECT_LT(Moves, 10);

    Font.ClearLetterCache();
    EXPECT_EQ(Font.m_TotalFramesInCache, 4000u);
    EXPECT_EQ(Font.m_ppFrameCache['A'], nullptr);
    EXPECT_EQ(Font.m_pFace, nullptr);
    EXPECT_NE(Font.GetLetter('A'), nullptr);
}

TEST_F(Fonts, AllCapitalsShareTheUpperCaseEntriesAlsoAbove127)
{
    CFont Font;
    Font.SetGenerateAllCaps(true);
    CFrame Dest;
    Dest.Create(200, 40, 16);
    Font.DrawText(&Dest, 0, 20, "abc", 0, 0);
    for (const char c : {'A', 'B', 'C'})
        EXPECT_NE(Font.m_ppFrameCache[static_cast<int>(c)], nullptr);
    for (const char c : {'a', 'b', 'c'})
        EXPECT_EQ(Font.m_ppFrameCache[static_cast<int>(c)], nullptr);
    // e acute and capital E acute; Cyrillic zhe and capital zhe.
    for (const unsigned Code : {0xE9u, 0x436u})
    {
        CFrame* pLetter = Font.GetLetter(Code);
        ASSERT_NE(pLetter, nullptr);
        EXPECT_EQ(Font.m_ppFrameCache[Code == 0xE9u ? 0xC9u : 0x416u], pLetter);
    }
    EXPECT_EQ(Font.m_ppFrameCache[0xE9], nullptr);
    EXPECT_EQ(Font.m_TotalFramesInCache, 0x417u) << "the cache grows to the upper-case code only";
}

TEST_F(Fonts, TextWidthSumsLetterWidthsAndSkipsCodesBelowTwenty)
{
    CFont Font;
    const char* Text = "Hello, World";
    int Expected = 0;
    for (const char* p = Text; *p; ++p)
    {
        const SReferenceGlyph Reference = GetReferenceGlyph(kDejaVuSans, 12.0f, static_cast<unsigned char>(*p));
        Expected += std::max({1, Reference.Advance, Reference.BitmapWidth});
    }
    EXPECT_EQ(Font.GetTextWidth(Text), Expected);
    EXPECT_EQ(Font.GetTextWidth(CJString(Text)), Expected);
    EXPECT_EQ(Font.GetTextWidth(Text, 5), Font.GetTextWidth("Hello"));
    const u16 Wide[] = {'H', 'i', 0x416, 0};
    EXPECT_EQ(Font.GetTextWidth(CJString(Wide)),
              Font.GetLetterWidth('H') + Font.GetLetterWidth('i') + Font.GetLetterWidth(0x416u));
    // Control characters measure and draw nothing; 20 is the first code measured.
    EXPECT_EQ(Font.GetTextWidth("\t\n\x01\x13"), 0);
    EXPECT_EQ(Font.GetTextWidth("\x14"), Font.GetLetterWidth(20u));
    EXPECT_GT(Font.GetLetterWidth(20u), 0);
    CFrame Dest;
    Dest.Create(100, 40, 16);
    Font.DrawText(&Dest, 10, 20, "\t\x01\x02", 0, 0);
    EXPECT_FALSE(Dest.HasVisiblePixels());
}

TEST_F(Fonts, DrawTextPlacesLettersByAlignmentAndFixedCells)
{
    CFont Font;
    const int Width = Font.GetTextWidth("Tavolin");
    CFrame Left, Centred, Right;
    for (CFrame* pFrame : {&Left, &Centred, &Right})
        pFrame->Create(300, 40, 16);
    Font.DrawText(&Left, 100, 20, "Tavolin", 0, 0);
    Font.DrawText(&Centred, 100, 20, "Tavolin", 1, 0);
    Font.DrawText(&Right, 100, 20, "Tavolin", 2, 0);
    CRect L = OpaqueRect(Left), C = OpaqueRect(Centred), R = OpaqueRect(Right);
    ASSERT_GT(L.Width(), 0);
    EXPECT_EQ(C.left, L.left - Width / 2);
    EXPECT_EQ(R.left, L.left - Width);
    EXPECT_EQ(C.top, L.top);
    // Letters are drawn in the font's colour: white.
    bool bWhite = false;
    for (int y = L.top; y < L.bottom; ++y)
        for (int x = L.left; x < L.right; ++x)
            bWhite = bWhite || Pixel16(Left, x, y) == 0xFFFFu;
    EXPECT_TRUE(bWhite);

    // Fixed cells as wide as '0': each digit centred in its cell.
    CFrame Fixed;
    Fixed.Create(300, 40, 16);
    Font.DrawText(&Fixed, 0, 20, "11", 0, '0');
    const int Cell = Font.GetLetterWidth('0');
    const int One = Font.GetLetterWidth('1');
    CFrame First;
    First.Create(300, 40, 16);
    Font.DrawText(&First, (Cell - One) / 2 + Cell, 20, "1", 0, 0);
    CRect Second = OpaqueRect(First);
    CRect Both = OpaqueRect(Fixed);
    EXPECT_EQ(Both.right, Second.right);

    // Bytes 128 and above are drawn but left out of the width a fixed-cell text is centred on.
    CFrame Accented;
    Accented.Create(300, 40, 16);
    Font.DrawText(&Accented, 150, 20, "0\xE9", 1, '0');
    CFrame Plain;
    Plain.Create(300, 40, 16);
    Font.DrawText(&Plain, 150, 20, "0", 1, '0');
    EXPECT_EQ(OpaqueRect(Accented).left, OpaqueRect(Plain).left);
    EXPECT_GT(OpaqueRect(Accented).right, OpaqueRect(Plain).right);
}

TEST_F(Fonts, UnderlineIsDrawnAtThePointSizeBelowEvenForAnEmptyText)
{
    CFont Font;
    Font.m_bUnderline = 1;
    CFrame Dest;
    Dest.Create(100, 40, 16);
    Font.DrawText(&Dest, 10, 5, "", 0, 0);
    EXPECT_EQ(OpaqueRect(Dest), CRect(10, 17, 11, 18));
}

TEST_F(Fonts, PointSizeRoundsHalvesAwayFromZero)
{
    CFont Font;
    const struct
    {
        float Size;
        int Expected;
    } Cases[] = {{12.4f, 12}, {12.5f, 13}, {-12.5f, -13}, {3.0f, 3}};
    for (const auto& Case : Cases)
    {
        Font.m_PointSize = Case.Size;
        EXPECT_EQ(Font.GetPointSize(), Case.Expected) << Case.Size;
    }
}

TEST_F(Fonts, RenderingResetsTheColourAlphaAndKeepsLettersWhenTheColourChanges)
{
    CFont Font;
    Font.m_Color = CColor(10, 200, 30, 77);
    Font.SetPointSize(40.0f); // stems wide enough to be fully covered somewhere
    CFrame* pLetter = Font.GetLetter('l');
    ASSERT_NE(pLetter, nullptr);
    EXPECT_EQ(Font.m_Color.GetAlpha(), 255);
    EXPECT_EQ(Font.m_Color.GetGreen(), 200);
    CFrame Drawn;
    DrawLetter(Font, pLetter, &Drawn);
    EXPECT_TRUE(HasPixel(Drawn, PackRGB565(10, 200, 30)));
    Font.m_Color = CColor(255, 0, 0, 255);
    EXPECT_EQ(Font.GetLetter('l'), pLetter);
}

TEST_F(Fonts, PropertiesSetTheStyleAndSizeChangesClearTheLetters)
{
    CFont Font;
    Font.SetPropertiesToDefaults();
    EXPECT_EQ(Font.m_PointSize, 12.0f);
    EXPECT_EQ(Font.m_Color.GetAlpha(), 255);
    EXPECT_STREQ(GetBlitTypeList()->GetItemName(Font.m_BlitTypeIndex), "Transparent Mask");
    const int Height12 = Font.GetHeight();
    ASSERT_NE(Font.m_ppFrameCache['A'], nullptr);

    CClassInfo* pClass = CFont::SGetClassInfo();
    pClass->FindProperty("Point Size")->SetFromString(&Font, "40", nullptr);
    EXPECT_EQ(Font.m_PointSize, 40.0f);
    EXPECT_EQ(Font.m_ppFrameCache['A'], nullptr);
    EXPECT_EQ(Font.m_HeightWithoutDecenders, 0);
    EXPECT_EQ(Font.GetHeight(), GetReferenceGlyph(kDejaVuSans, 40.0f, 'A').Ascender);
    EXPECT_GT(Font.GetHeight(), Height12);
    // Out of range sizes are held to 3..72.
    pClass->FindProperty("Point Size")->SetFromString(&Font, "500", nullptr);
    EXPECT_EQ(Font.m_PointSize, 72.0f);

    // The blit type keeps the letters.
    CFrame* pA = Font.GetLetter('A');
    pClass->FindProperty("Blit Type")->SetFromString(&Font, "Normal", nullptr);
    EXPECT_EQ(Font.m_pBlitType, GetBlitTypeList()->GetValue(GetBlitTypeList()->FindNoFail("Normal", -1)));
    EXPECT_EQ(Font.GetLetter('A'), pA);

    // ScalePointSize scales from the size before the first scaling.
    Font.m_PointSize = 10.0f;
    Font.ScalePointSize(2.0f);
    EXPECT_EQ(Font.m_PointSize, 20.0f);
    Font.ScalePointSize(3.0f);
    EXPECT_EQ(Font.m_PointSize, 30.0f);
}

TEST_F(Fonts, AFamilyOutsideTheFaceListFallsBackToTheDefaultFace)
{
    LoadFontFaceList();
    ASSERT_GE(GetFontFaceList()->Find(g_DefaultFontFace, -1), 0);
    CFont Reference;
    Reference.SetPropertiesToDefaults();
    CFont Font;
    Font.SetPropertiesToDefaults();
    Font.SetFontFamily(57);
    ASSERT_NE(Font.GetLetter('W'), nullptr);
    EXPECT_EQ(Font.GetLetterWidth('W'), Reference.GetLetterWidth('W'));
    // A family name that is not listed reads as the default.
    CFont::SGetClassInfo()->FindProperty("Font Family")->SetFromString(&Font, "Gone.ttf", nullptr);
    EXPECT_EQ(Font.m_FontFamily, GetFontFaceList()->Find(g_DefaultFontFace, -1));
}

// Windows built later take the toolkit's default font, so a freed font must not stay the default: neither one
// deleted on its own nor one freed with the font list.
TEST_F(Fonts, AFreedFontStopsBeingTheWindowsDefault)
{
    CFont* pKept = JNEW CFont;
    CFont* pOther = JNEW CFont;
    CJWindow::SetDefaultFont(pKept);
    delete pOther;
    EXPECT_EQ(CJWindow::GetDefaultFont(), pKept);
    delete pKept;
    EXPECT_EQ(CJWindow::GetDefaultFont(), nullptr);

    const int Listed = g_FontList.AddItem(JNEW CFont, "Listed");
    CJWindow::SetDefaultFont(g_FontList.GetItem(Listed));
    ASSERT_NE(CJWindow::GetDefaultFont(), nullptr);
    g_FontList.RemoveAll();
    EXPECT_EQ(CJWindow::GetDefaultFont(), nullptr);
}

TEST_F(Fonts, AMissingFaceIsAClearFatalErrorAndOpenReportsIt)
{
    CFreeTypeFontFace Face;
    CJString Error;
    EXPECT_FALSE(Face.Open("Resources/Missing.ttf", 12.0f, &Error));
    EXPECT_STREQ(Error.GetpChars(), "Resources/Missing.ttf is not a font file or could not be opened");
    WriteFile("Data/Resources/Text.ttf", "This is not a font.");
    EXPECT_FALSE(Face.Open("Resources/Text.ttf", 12.0f, nullptr));
    EXPECT_FALSE(Face.IsOpen());
    // A face cut short opens or not, and renders or not, but reads nothing past its end.
    const std::string Whole = ReadFile("Data/Resources/!default.ttf");
    for (const std::size_t Length : {std::size_t(12), std::size_t(5000), Whole.size() / 2})
    {
        WriteFile("Data/Resources/Cut.ttf", Whole.substr(0, Length));
        CFreeTypeFontFace Cut;
        if (!Cut.Open("Resources/Cut.ttf", 12.0f, nullptr)) continue;
        CFrame Letter;
        const CColor White(255, 255, 255, 255);
        for (const unsigned Code : {0x41u, 0x67u, 0x416u})
            if (Cut.RenderGlyph(&Letter, static_cast<unsigned short>(Code), &White))
            {
                EXPECT_LE(static_cast<int>(Letter.GetHeight()), 4 * 12 + 64);
            }
    }
    // A face whose character maps are none of Unicode's is refused, naming the reason.
    std::string Mapless = Whole;
    auto Word = [&Mapless](std::size_t At) {
        return (static_cast<unsigned char>(Mapless[At]) << 8) | static_cast<unsigned char>(Mapless[At + 1]);
    };
    for (std::size_t Table = 0; Table < static_cast<std::size_t>(Word(4)); ++Table)
    {
        const std::size_t Record = 12 + 16 * Table;
        // Without glyph names FreeType cannot make up a Unicode map either.
        if (Mapless.compare(Record, 4, "post") == 0) Mapless[Record] = 'x';
        if (Mapless.compare(Record, 4, "cmap") != 0) continue;
        const std::size_t Cmap = (static_cast<std::size_t>(Word(Record + 8)) << 16) | Word(Record + 10);
        for (std::size_t Map = 0; Map < static_cast<std::size_t>(Word(Cmap + 2)); ++Map)
        {
            Mapless[Cmap + 4 + 8 * Map] = 0; // Macintosh, Japanese
            Mapless[Cmap + 4 + 8 * Map + 1] = 1;
            Mapless[Cmap + 4 + 8 * Map + 2] = 0;
            Mapless[Cmap + 4 + 8 * Map + 3] = 1;
        }
    }
    WriteFile("Data/Resources/Mapless.ttf", Mapless);
    int Code = 0;
    EXPECT_FALSE(Face.Open("Resources/Mapless.ttf", 12.0f, &Error, &Code));
    EXPECT_STREQ(Error.GetpChars(), "Invalid charmap.\n");
    EXPECT_NE(Code, 0);
    // Faces still open after the failures.
    EXPECT_TRUE(Face.Open("Resources/!default.ttf", 12.0f, nullptr));
    Face.Destroy();
    EXPECT_TRUE(Face.Open("Resources/!default.ttf", 12.0f, nullptr));

    std::filesystem::remove(PathOf("Data/Resources/!default.ttf"));
    CFont Font;
    // The message goes to standard output; the death test reads the error stream.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            Font.GetLetter('A');
        },
        ::testing::ExitedWithCode(1), "FATAL ERROR.*Resources/!default.ttf is not a font file or could not be opened");
}

TEST_F(Fonts, GlyphsTooLargeForALetterAreRefusedBeforeTheyAreRendered)
{
    // The face with an em of 16 units, the least TrueType allows: every glyph 128 times its usual size.
    std::string Tiny = ReadFile("Data/Resources/!default.ttf");
    auto Word = [&Tiny](std::size_t At) {
        return (static_cast<unsigned char>(Tiny[At]) << 8) | static_cast<unsigned char>(Tiny[At + 1]);
    };
    bool bPatched = false;
    for (std::size_t Table = 0; Table < static_cast<std::size_t>(Word(4)); ++Table)
    {
        const std::size_t Record = 12 + 16 * Table;
        if (Tiny.compare(Record, 4, "head") != 0) continue;
        const std::size_t Head = (static_cast<std::size_t>(Word(Record + 8)) << 16) | Word(Record + 10);
        Tiny[Head + 18] = 0;
        Tiny[Head + 19] = 16;
        bPatched = true;
    }
    ASSERT_TRUE(bPatched);
    WriteFile("Data/Resources/TinyEm.ttf", Tiny);
    const char* const Line = "The quick brown fox jumps over the lazy dog, 0123456789 ABC.";
    const CColor White(255, 255, 255, 255);
    for (const float Size : {12.0f, 72.0f})
    {
        SCOPED_TRACE(Size);
        // The usual face: every letter of the line fits.
        CFreeTypeFontFace Face;
        ASSERT_TRUE(Face.Open("Resources/!default.ttf", Size, nullptr));
        CFrame Letter;
        for (const char* p = Line; *p; ++p)
            EXPECT_TRUE(Face.RenderGlyph(&Letter, static_cast<unsigned char>(*p), &White)) << *p;
        // The huge glyphs: each refused, and FreeType never draws one (a single one would take megabytes).
        ASSERT_TRUE(Face.Open("Resources/TinyEm.ttf", Size, nullptr));
        const u64 Before = DebugGetMemoryCounters().Total;
        for (const char* p = Line; *p; ++p)
            if (*p != ' ')
            {
                EXPECT_FALSE(Face.RenderGlyph(&Letter, static_cast<unsigned char>(*p), &White)) << *p;
            }
#if !TAVOLIN_PLATFORM_ALLOCATOR
        EXPECT_LT(DebugGetMemoryCounters().Total - Before, u64(1) << 20);
#endif
        (void)Before;
    }
}

TEST_F(Fonts, ThePaletteChartWritesTheSelectedEntryBelowTheCells)
{
    CPalette Palette;
    Palette.SetType(CPalette::kTypeRGB);
    Palette.SetColor(17, 1, 2, 3);
    CFont Font;
    CFrame Chart, Expected;
    for (CFrame* pFrame : {&Chart, &Expected})
    {
        pFrame->Create(256, 280, 16);
        pFrame->SetPalette(Palette);
    }
    Chart.DrawPaletteChart(17, &Font);
    Expected.DrawPaletteChart(17, nullptr);
    Font.DrawText(&Expected, 0, 256, "I:17, R:1, G:2, B:3", 0, 0);
    EXPECT_EQ(0, std::memcmp(Chart.m_pBuffer, Expected.m_pBuffer, 256 * 280 * 2));
    CFrame Cells;
    Cells.Create(256, 280, 16);
    Cells.SetPalette(Palette);
    Cells.DrawPaletteChart(17, nullptr);
    EXPECT_NE(0, std::memcmp(Chart.m_pBuffer, Cells.m_pBuffer, 256 * 280 * 2)) << "the text was drawn";
}

TEST_F(Fonts, LettersAreKeptAtTheGameDepthAndDrawAtIt)
{
    for (const int Depth : {16, 24, 32})
    {
        SetGameBitDepth(Depth);
        CFont Font;
        CFrame* pLetter = Font.GetLetter('M');
        ASSERT_NE(pLetter, nullptr);
        EXPECT_EQ(pLetter->GetBitDepth(), Depth);
        CFrame Dest;
        Dest.Create(100, 40, Depth);
        Font.DrawText(&Dest, 10, 20, "M", 0, 0);
        EXPECT_GT(OpaqueRect(Dest).Width(), 0) << Depth;
    }
    SetGameBitDepth(16);
}
