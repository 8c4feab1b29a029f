// CPalette: typed tables, copies and nearest-colour matching.
#include "frames/Palette.h"

#include "blit/Pixels.h"

#include <gtest/gtest.h>

TEST(CPalette, SetTypeMakesAnIdentityTableKeptUntilTheTypeChanges)
{
    CPalette Palette;
    EXPECT_FALSE(Palette.HasTable());
    Palette.SetType(CPalette::kTypeRGB);
    ASSERT_TRUE(Palette.HasTable());
    EXPECT_EQ(Palette.GetTable()[300], 300 % 256);
    Palette.SetColor(5, 1, 2, 3);
    Palette.SetType(CPalette::kTypeRGB);
    u8 R, G, B;
    Palette.GetColor(5, R, G, B);
    EXPECT_EQ(R, 1);
    EXPECT_EQ(G, 2);
    EXPECT_EQ(B, 3);
    EXPECT_EQ(Palette.GetTable()[15], 3) << "entries are stored blue, green, red";
    Palette.SetType(CPalette::kTypeRemap);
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
    B.SetColor(9, 10, 20, 31);
    EXPECT_TRUE(A.IsDifferent(B));
}

TEST(CPalette, FindClosestColorPicksTheFirstNearestEntryInTheRange)
{
    CPalette Palette;
    Palette.SetType(CPalette::kTypeRGB);
    for (int i = 0; i < 256; ++i)
        Palette.SetColor(i, 0, 0, 0);
    Palette.SetColor(7, 200, 100, 50);
    Palette.SetColor(9, 200, 100, 50);
    Palette.SetColor(3, 190, 100, 50);
    EXPECT_EQ(Palette.FindClosestColor(200, 100, 50, 1, 255), 7);
    EXPECT_EQ(Palette.FindClosestColor(200, 100, 50, 8, 255), 9);
    EXPECT_EQ(Palette.FindClosestColor(191, 100, 50, 1, 255), 3);
    // Green weighs more than blue: a green miss of 10 loses to a blue miss of 20.
    Palette.SetColor(20, 0, 110, 0);
    Palette.SetColor(21, 0, 100, 20);
    EXPECT_EQ(Palette.FindClosestColor(0, 100, 0, 20, 22), 21);
    CPalette Empty;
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
    std::fill(Lazy.GetTable(), Lazy.GetTable() + CPalette::GetTableSize(CPalette::kTypeLazy555), 0);
    Lazy.m_pSourcePalette = &Source;
    EXPECT_EQ(Lazy.FindClosestColor(250, 250, 250, 0, 0), 40);
    EXPECT_EQ(Lazy.GetTable()[PackRGB555(250, 250, 250)], 40);

    CPalette Table565;
    Table565.SetType(CPalette::kTypeLookup565);
    Table565.GetTable()[PackRGB565(255, 0, 0)] = 77;
    EXPECT_EQ(Table565.FindClosestColor(255, 0, 0, 0, 0), 77);
}
