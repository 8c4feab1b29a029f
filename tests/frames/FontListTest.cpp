// The font list: fonts found by name below the font folder, read from their object files on first use, bitmap
// fonts among them.
#include "frames/FontList.h"

#include "FontTestSupport.h"
#include "frames/FontBitmap.h"
#include "frames/Frame.h"

#include <gtest/gtest.h>

namespace
{
class FontListTest : public FontTest
{
};
} // namespace

TEST_F(FontListTest, FontsAreFoundByNameAndReadWithTheirClassOnFirstUse)
{
    WriteFile("Data/Resources/Fonts/Title.FONT.TXT", "CFont\r\n{\r\n\tPoint Size=20\r\n\tGenerate All Caps=1\r\n}\r\n");
    WriteFile(
        "Data/Resources/Fonts/Menu/Digits.font.txt",
        "CFontBitmap\r\n{\r\n\tFirst ASCII=48\r\n\tLast ASCII=57\r\n\tHeight Without Decenders=4000000000\r\n}\r\n");
    WriteFile("Data/Resources/Fonts/Notes.txt", "CFont\r\n{\r\n}\r\n");
    CFontList List;
    List.Init("Test Fonts", "Resources|Fonts", 0);
    ASSERT_EQ(List.GetNumItems(), 2u);
    EXPECT_EQ(List.Find("Notes", -1), -1);
    const int Title = List.Find("Fonts/Title", -1);
    ASSERT_GE(Title, 0);
    EXPECT_EQ(List.Find("title", -1), Title);
    EXPECT_FALSE(List.IsItemLoaded(Title));
    CFont* pTitle = List.GetItem(Title);
    ASSERT_NE(pTitle, nullptr);
    EXPECT_EQ(pTitle->m_PointSize, 20.0f);
    EXPECT_EQ(pTitle->m_bAllCaps, 1u);
    EXPECT_EQ(pTitle->m_pFace, nullptr) << "the face opens with the first letter";
    EXPECT_EQ(pTitle->GetHeight(), GetReferenceGlyph(kDejaVuSans, 20.0f, 'A').Ascender);

    CFont* pDigits = List.GetItemByName("Digits");
    ASSERT_NE(pDigits, nullptr);
    ASSERT_TRUE(pDigits->IsA(CFontBitmap::SGetClassInfo()));
    EXPECT_EQ(static_cast<CFontBitmap*>(pDigits)->m_FirstASCII, 48u);
    EXPECT_EQ(static_cast<CFontBitmap*>(pDigits)->m_LastASCII, 57u);
    EXPECT_EQ(pDigits->m_PointSize, 12.0f);
    // A height from the file is held to what letters can be cut at.
    EXPECT_EQ(pDigits->m_HeightWithoutDecenders, 9999);
}
