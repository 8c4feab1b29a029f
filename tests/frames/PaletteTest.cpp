// CPalette: typed tables, copies and nearest-colour matching.
#include "frames/Palette.h"

#include "blit/Pixels.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

TEST(CPalette, SetTypeMakesAnIdentityTableKeptUntilTheTypeChanges)
{
    CPalette Palette;
    EXPECT_FALSE(Palette.HasTable());
    Palette.SetType(CPalette::kTypeRGB);
    ASSERT_TRUE(Palette.HasTable());
    // Each byte holds its own index modulo 256, so byte 300 holds 44.
    EXPECT_EQ(Palette.GetTable()[300], 300 % 256);
    Palette.SetColor(5, 1, 2, 3);
    // Setting the type it already has must not rebuild the table, or colour 5 would be lost.
    Palette.SetType(CPalette::kTypeRGB);
    u8 R, G, B;
    Palette.GetColor(5, R, G, B);
    EXPECT_EQ(R, 1);
    EXPECT_EQ(G, 2);
    EXPECT_EQ(B, 3);
    // Entry 5 starts at byte 5 * 3 = 15, where its blue value lies.
    EXPECT_EQ(Palette.GetTable()[15], 3) << "entries are stored blue, green, red";
    Palette.SetType(CPalette::kTypeRemap);
    // Changing the type makes a new identity table, so byte 15 no longer holds the blue value 3.
    EXPECT_EQ(Palette.GetTable()[15], 15);
    Palette.SetType(CPalette::kTypeNone);
    EXPECT_FALSE(Palette.HasTable());
}

TEST(CPalette, CopyAndIsDifferentCompareTypeAndContents)
{
    CPalette A, B;
    A.SetType(CPalette::kTypeRGB);
    A.SetColor(9, 10, 20, 30);
    EXPECT_TRUE(A.IsDifferent(B));
    B.Copy(A);
    EXPECT_FALSE(A.IsDifferent(B));
    // One step in one channel is enough to make the palettes differ.
    B.SetColor(9, 10, 20, 31);
    EXPECT_TRUE(A.IsDifferent(B));
}

TEST(CPalette, FindClosestColorPicksTheFirstNearestEntryInTheRange)
{
    CPalette Palette;
    Palette.SetType(CPalette::kTypeRGB);
    // The identity bytes would otherwise act as colours of their own and compete with the entries
    // set below.
    for (int i = 0; i < 256; ++i)
        Palette.SetColor(i, 0, 0, 0);
    Palette.SetColor(7, 200, 100, 50);
    Palette.SetColor(9, 200, 100, 50);
    Palette.SetColor(3, 190, 100, 50);
    // Entries 7 and 9 match equally well, and the lower index wins. Starting the range at 8 leaves
    // 9 as the first match.
    EXPECT_EQ(Palette.FindClosestColor(200, 100, 50, 1, 255), 7);
    EXPECT_EQ(Palette.FindClosestColor(200, 100, 50, 8, 255), 9);
    // Red 191 is 1 away from entry 3 and 9 away from entry 7.
    EXPECT_EQ(Palette.FindClosestColor(191, 100, 50, 1, 255), 3);
    // Green weighs more than blue: a green miss of 10 loses to a blue miss of 20.
    Palette.SetColor(20, 0, 110, 0);
    Palette.SetColor(21, 0, 100, 20);
    EXPECT_EQ(Palette.FindClosestColor(0, 100, 0, 20, 22), 21);
    CPalette Empty;
    // Without a table the answer is index 0, so callers cannot tell it from a real match with
    // entry 0.
    EXPECT_EQ(Empty.FindClosestColor(1, 2, 3, 0, 256), 0);
}

TEST(CPalette, LookupTypesReadTheTableAndTheLazyTypeFillsItsSlot)
{
    CPalette Source;
    Source.SetType(CPalette::kTypeRGB);
    for (int i = 0; i < 256; ++i)
        Source.SetColor(i, 0, 0, 0);
    Source.SetColor(40, 255, 255, 255);

    CPalette Lazy;
    Lazy.SetType(CPalette::kTypeLazy555);
    // The slots are emptied first, so that the 40 found later can have come from nothing but the
    // lookup.
    std::fill(Lazy.GetTable(), Lazy.GetTable() + CPalette::GetTableSize(CPalette::kTypeLazy555), 0);
    // The lazy table keeps a plain pointer to its source, which must outlive it. Source is
    // declared first and so is destroyed last.
    Lazy.m_pSourcePalette = &Source;
    // The bounds 0, 0 do not limit the search here, since the answer is 40. At five bits a channel
    // 250 and 255 both become 31, so this colour shares white's slot.
    EXPECT_EQ(Lazy.FindClosestColor(250, 250, 250, 0, 0), 40);
    EXPECT_EQ(Lazy.GetTable()[PackRGB555(250, 250, 250)], 40);

    CPalette Table565;
    Table565.SetType(CPalette::kTypeLookup565);
    // No source palette is set and 77 is put in by hand, so the result can come from the table
    // alone.
    Table565.GetTable()[PackRGB565(255, 0, 0)] = 77;
    EXPECT_EQ(Table565.FindClosestColor(255, 0, 0, 0, 0), 77);
}

TEST(CPalette, HSLConversionsMatchKnownColours)
{
    struct Case
    {
        float r, g, b, h, s, l;
    };
    // Hue is in degrees, the rest from 0 to 1. For 0.2, 0.4, 0.6 the lightness is (0.6 + 0.2) / 2
    // = 0.4, the saturation 0.4 / 0.8 = 0.5 and the hue 240 - 30 = 210. The case with hue 330
    // covers a hue that would be -30 before it wraps, and grey has no hue, so 0 is given.
    const Case Cases[] = {
        {.r = 1, .g = 0, .b = 0, .h = 0, .s = 1, .l = 0.5f},
        {.r = 0, .g = 1, .b = 0, .h = 120, .s = 1, .l = 0.5f},
        {.r = 0, .g = 0, .b = 1, .h = 240, .s = 1, .l = 0.5f},
        {.r = 1, .g = 1, .b = 0, .h = 60, .s = 1, .l = 0.5f},
        {.r = 0.5f, .g = 0.5f, .b = 0.5f, .h = 0, .s = 0, .l = 0.5f},
        {.r = 0.75f, .g = 0.25f, .b = 0.25f, .h = 0, .s = 0.5f, .l = 0.5f},
        {.r = 0.2f, .g = 0.4f, .b = 0.6f, .h = 210, .s = 0.5f, .l = 0.4f},
        {.r = 1, .g = 0, .b = 0.5f, .h = 330, .s = 1, .l = 0.5f},
        {.r = 0.9f, .g = 0.8f, .b = 0.7f, .h = 30, .s = 0.5f, .l = 0.8f},
    };
    for (const Case& c : Cases)
    {
        float h, s, l;
        CPalette::RGBToHSL(c.r, c.g, c.b, h, s, l);
        EXPECT_NEAR(h, c.h, 1e-3) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(s, c.s, 1e-5);
        EXPECT_NEAR(l, c.l, 1e-5);
        float r, g, b;
        // The way back starts from the computed values, so an error in either direction shows up.
        CPalette::HSLToRGB(h, s, l, r, g, b);
        EXPECT_NEAR(r, c.r, 1e-5);
        EXPECT_NEAR(g, c.g, 1e-5);
        EXPECT_NEAR(b, c.b, 1e-5);
    }
    float r, g, b;
    CPalette::HSVToRGB(240, 0.5f, 1, r, g, b);
    EXPECT_NEAR(r, 0.5f, 1e-6);
    EXPECT_NEAR(g, 0.5f, 1e-6);
    EXPECT_NEAR(b, 1.0f, 1e-6);
    // Hue 90 is halfway between yellow at 60 and green at 120, so red is half of the full 0.5.
    CPalette::HSVToRGB(90, 1, 0.5f, r, g, b);
    EXPECT_NEAR(r, 0.25f, 1e-6);
    EXPECT_NEAR(g, 0.5f, 1e-6);
    EXPECT_NEAR(b, 0.0f, 1e-6);
}

TEST(CPalette, QuantizeSplitsIntoTheDistinctColoursAndNoMore)
{
    // One counter for each colour at six bits a channel. The trailing parentheses zero them, which
    // the counts depend on.
    std::unique_ptr<u32[]> pHistogram(new u32[64 * 64 * 64]());
    auto At = [&](int x, int y, int z) -> u32& { return pHistogram[x * 4096 + y * 64 + z]; };
    u8 Output[254 * 3];
    int Count = 0;

    // Six-bit coordinates come out multiplied by 4: 3, 10, 20 gives 12, 40, 80.
    At(3, 10, 20) = 100;
    EXPECT_EQ(CPalette::Quantize(pHistogram.get(), 254, Output, Count), 0);
    // One colour comes back although 254 were allowed, so readers of Output must go by Count.
    EXPECT_EQ(Count, 1);
    EXPECT_EQ((std::vector<int>{Output[0], Output[1], Output[2]}), (std::vector<int>{12, 40, 80}));

    std::set<std::vector<int>> Expected;
    for (int i = 1; i < 10; ++i)
    {
        // Nine scattered points with different weights. For i = 9 the point is 54, 18, 25, which
        // comes out as 216, 72, 100.
        At(i * 6, 63 - i * 5, (i * 17) % 64) = static_cast<u32>(i * 1000);
        Expected.insert({i * 24, (63 - i * 5) * 4, (i * 17) % 64 * 4});
    }
    // The point from the first run is still in the histogram and makes the tenth colour.
    Expected.insert({12, 40, 80});
    EXPECT_EQ(CPalette::Quantize(pHistogram.get(), 254, Output, Count), 0);
    ASSERT_EQ(Count, 10);
    // Sets are compared because the order of the colours is not part of what is checked.
    std::set<std::vector<int>> Got;
    for (int i = 0; i < Count; ++i)
        Got.insert({Output[3 * i], Output[3 * i + 1], Output[3 * i + 2]});
    EXPECT_EQ(Got, Expected);

    // Asked for fewer, it stops at that number of boxes.
    EXPECT_EQ(CPalette::Quantize(pHistogram.get(), 3, Output, Count), 0);
    EXPECT_EQ(Count, 3);
}

TEST(CPalette, QuantizeSumsDoNotWrapOnLargeImages)
{
    std::unique_ptr<u32[]> pHistogram(new u32[64 * 64 * 64]());
    // The weighted sum is 400000000 * 63, about 25 billion, well beyond the 4.29 billion a 32-bit
    // sum can hold.
    pHistogram[63 * 4096 + 63 * 64 + 63] = 400000000;
    pHistogram[0] = 1;
    u8 Output[3];
    int Count = 0;
    EXPECT_EQ(CPalette::Quantize(pHistogram.get(), 1, Output, Count), 0);
    EXPECT_EQ(Count, 1);
    // The single pixel at 0 pulls the mean below 63 by less than a millionth. That must not cost a
    // whole step, so the result is 63 * 4 = 252.
    EXPECT_EQ((std::vector<int>{Output[0], Output[1], Output[2]}), (std::vector<int>{252, 252, 252}));
}

TEST(CPalette, BuildersMakeLookupsRemapsAndTables)
{
    CPalette Source;
    Source.SetType(CPalette::kTypeRGB);
    std::memset(Source.GetTable(), 0, 768);
    Source.SetColor(1, 255, 255, 255);
    Source.SetColor(2, 128, 128, 128);
    Source.SetColor(3, 255, 0, 0);
    Source.SetColor(4, 64, 64, 64);
    Source.SetColor(5, 128, 0, 0);

    CPalette Lookup;
    Lookup.BuildLookupTable(&Source, CPalette::kTypeLookup565, 1, 255);
    EXPECT_EQ(Lookup.GetType(), CPalette::kTypeLookup565);
    // A lookup sees a colour with its low bits cut to 5, 6 and 5, so the direct search is given
    // the same reduced colour to agree with it.
    for (u32 Colour : {0xFFFFFFu, 0x808080u, 0xF00000u, 0x303030u, 0x700808u})
        EXPECT_EQ(Lookup.FindClosestColor(Colour >> 16, (Colour >> 8) & 255, Colour & 255, 0, 0),
                  Source.FindClosestColor((Colour >> 16) & 0xF8, (Colour >> 8) & 0xFC, Colour & 0xF8, 1, 255));
    Lookup.BuildLookupTable(&Source, CPalette::kTypeLazy555, 1, 255);
    // The slot must be read before the search in the next line, because that search fills it.
    EXPECT_EQ(Lookup.GetTable()[PackRGB555(255, 255, 255)], 0);
    EXPECT_EQ(Lookup.FindClosestColor(255, 255, 255, 0, 0), 1);

    CPalette Remap;
    Remap.SetType(CPalette::kTypeRemap);
    // A wrong entry put in first shows that the build overwrites what the table held.
    Remap.GetTable()[7] = 9;
    // Level 128 is neutral. Entries 6 to 255 of Source are all black, so a nearest-colour search
    // would turn them into 6; the neutral level has to keep each index as it is.
    Remap.BuildBrightnessRemap(&Source, 128, 1, 255, 1, 255, nullptr);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(Remap.GetTable()[i], i);
    // Half the lightness: white to mid grey, mid grey to dark grey, red to dark red; outside the range unchanged.
    Remap.BuildBrightnessRemap(&Source, 64, 1, 4, 1, 255, nullptr);
    EXPECT_EQ(Remap.GetTable()[1], 2);
    EXPECT_EQ(Remap.GetTable()[2], 4);
    // Pure red has lightness 0.5; halved at full saturation it becomes about 128, 0, 0, which is
    // entry 5.
    EXPECT_EQ(Remap.GetTable()[3], 5);
    EXPECT_EQ(Remap.GetTable()[4], 4);

    CPalette Mix;
    Mix.BuildMixTable(&Source, 0.5f);
    EXPECT_EQ(Mix.GetType(), CPalette::kTypeMix);
    // A table for two indices: the first times 256 plus the second. Entry 6 is one of the blacks,
    // and half of 255 lies next to the 128 of entry 2.
    EXPECT_EQ(Mix.GetTable()[1 * 256 + 6], 2) << "white and black make mid grey";
    Mix.BuildBrightenTable(&Source);
    EXPECT_EQ(Mix.GetTable()[1 * 256 + 5], 3) << "dark red doubled by white";

    CPalette Divided;
    // Divided is a copy, so Source keeps its colours for the hue checks below.
    Divided.Copy(Source);
    // Dividing by 0.5 doubles: 64 becomes 128, and 128 would become 256 but stops at 255. Black
    // does not stay pure black; its blue comes out as 1.
    Divided.DivideColors(0.5f);
    u8 r, g, b;
    Divided.GetColor(4, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{128, 128, 128}));
    Divided.GetColor(2, r, g, b);
    EXPECT_EQ(r, 255);
    Divided.GetColor(0, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 0, 1}));

    u8 Index = 0;
    // Blue has hue 240, far from both 0 and 120, so it is refused. Dark red has hue 0 and keeps
    // it, so it is found again as entry 5.
    EXPECT_FALSE(CPalette::ReplaceHue(0, 0, 255, 0.0f, 120.0f, 30.0f, &Source, Index));
    EXPECT_TRUE(CPalette::ReplaceHue(128, 0, 0, 0.0f, 0.0f, 30.0f, &Source, Index));
    EXPECT_EQ(Index, 5);
}

TEST(CPalette, BestPaletteKeepsBlackAndWhiteAroundTheQuantisedColours)
{
    std::unique_ptr<u32[]> pHistogram(new u32[64 * 64 * 64]());
    pHistogram[10 * 4096 + 20 * 64 + 30] = 5;
    CPalette Palette;
    Palette.SetType(CPalette::kTypeRGB);
    Palette.BuildBestPalette(pHistogram.get(), 1, 254);
    u8 r, g, b;
    Palette.GetColor(1, r, g, b);
    // The first histogram axis is blue and the last red: 10, 20, 30 times 4 gives blue 40, green
    // 80, red 120.
    EXPECT_EQ((std::vector<int>{b, g, r}), (std::vector<int>{40, 80, 120}));
    Palette.GetColor(2, r, g, b);
    // With a single colour in the histogram, the next entry in the range is black.
    EXPECT_EQ(r + g + b, 0);
    Palette.GetColor(255, r, g, b);
    EXPECT_EQ(r + g + b, 765);
}

// Needs a suite name of its own, as Google Test does not allow TEST and TEST_F in the same suite.
class PaletteFiles : public DataRootTest
{
};

TEST_F(PaletteFiles, TablesRoundTripAndShortFilesAreRefused)
{
    CPalette Palette;
    Palette.SetType(CPalette::kTypeRGB);
    Palette.SetColor(17, 1, 2, 3);
    ASSERT_TRUE(Palette.SaveToFile("Cache/Palettes/GamePalette.pal"));
    CPalette Loaded;
    ASSERT_TRUE(Loaded.LoadFromFile("Cache/Palettes/GamePalette.pal", CPalette::kTypeRGB));
    EXPECT_FALSE(Loaded.IsDifferent(Palette));

    // One byte less than the 768 of 256 colours with three bytes each.
    WriteFile("Data/Short.pal", std::string(767, 'x'));
    EXPECT_FALSE(Loaded.LoadFromFile("Short.pal", CPalette::kTypeRGB));
    EXPECT_FALSE(Loaded.IsDifferent(Palette)) << "unchanged";
    // A remap table is 256 bytes, one for each index, so 255 is one too few. A successful read
    // also replaces the palette's type.
    EXPECT_FALSE(Loaded.ReadFromMemory(Palette.GetTable(), 255, CPalette::kTypeRemap));
    EXPECT_TRUE(Loaded.ReadFromMemory(Palette.GetTable(), 256, CPalette::kTypeRemap));
    EXPECT_EQ(Loaded.GetType(), CPalette::kTypeRemap);
}
