// Tests of CClipboard and the clipboard store: flavours, text widths, terminators and the held block.
#include "platform/Clipboard.h"

#include "foundation/JString.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Puts blocks on the clipboard under a flavour name and fetches them back, checking the size and
// the ending that the flavour gives them. The tests share one CClipboard instance, so those that
// read put their own data first, which also clears what an earlier test left. This helper copies
// the fetched block into a string at once, because the pointer belongs to a block that the next
// fetch replaces. It returns -1 when the flavour has no data.
int GetBlock(const char* Flavour, std::string* pOut)
{
    int Size = -1;
    const void* p = CClipboard::Instance()->GetData(Flavour, &Size);
    if (!p) return -1;
    pOut->assign(static_cast<const char*>(p), static_cast<size_t>(Size));
    return Size;
}
} // namespace

TEST(CClipboard, FlavoursMapToTheirPlatformTypes)
{
    EXPECT_EQ(ClipboardFlavorToScrapType("Text"), 0x54455854u);
    EXPECT_EQ(ClipboardFlavorToScrapType("unicodetext"), 0x75747874u);
    EXPECT_EQ(ClipboardFlavorToScrapType("CObject"), 0x434F626Au);
    EXPECT_EQ(ClipboardFlavorToScrapType("Dirty CObject"), 0x44436F62u);
    EXPECT_EQ(ClipboardFlavorToScrapType("Picture"), 0x3F3F3F3Fu);
}

TEST(CClipboard, EightBitTextComesBackThroughTheTextFlavour)
{
    CClipboard* pClipboard = CClipboard::Instance();
    ASSERT_EQ(pClipboard->SetText(CJString("Hello, world")), 0);
    // Plain text is put under the Text flavour alone, so asking for the wide one finds nothing.
    EXPECT_EQ(pClipboard->GetData("UnicodeText", nullptr), nullptr);
    std::string Block;
    EXPECT_EQ(GetBlock("Text", &Block), 14); // the text, the zero put with it, and the zero of the fetch
    CJString Text("unchanged");
    ASSERT_TRUE(pClipboard->GetText(&Text));
    EXPECT_FALSE(Text.IsUnicode());
    EXPECT_STREQ(Text.GetpChars(), "Hello, world");
}

TEST(CClipboard, WideTextNarrowsOnlyWhenEveryCharacterFits)
{
    CClipboard* pClipboard = CClipboard::Instance();
    const u16 Latin[] = {'c', 0xE9, 'a', 0};
    CJString Wide(Latin);
    ASSERT_TRUE(Wide.IsUnicode());
    ASSERT_EQ(pClipboard->SetText(Wide), 0);
    CJString Text;
    ASSERT_TRUE(pClipboard->GetText(&Text));
    EXPECT_FALSE(Text.IsUnicode());
    EXPECT_EQ(Text.GetLen(), 3);
    // 0xE9 still fits in one byte, so the text was narrowed. The character must come back as 233,
    // not as a negative char.
    EXPECT_EQ(Text.GetAt(1), 0xE9);

    const u16 Greek[] = {'x', 0x3A9, 0};
    // 0x3A9 is above 0xFF, and this one character keeps the whole text wide, the 'x' included.
    ASSERT_EQ(pClipboard->SetText(CJString(Greek)), 0);
    ASSERT_TRUE(pClipboard->GetText(&Text));
    EXPECT_TRUE(Text.IsUnicode());
    EXPECT_EQ(Text.GetLen(), 2);
    EXPECT_EQ(Text.GetAt(1), 0x3A9);
}

TEST(CClipboard, AByteOrderMarkIsDroppedFromUnicodeText)
{
    // Both byte orders of the mark are dropped, but the characters after it are not swapped: 'a'
    // stays 'a' in either case.
    for (u16 Mark : {u16(0xFEFF), u16(0xFFFE)})
    {
        const u16 Data[] = {Mark, 'a', 'b'};
        ASSERT_EQ(CClipboard::Instance()->SetData("UnicodeText", Data, sizeof(Data)), 0);
        std::string Block;
        ASSERT_EQ(GetBlock("UnicodeText", &Block), 6); // the data size: the mark's bytes hold the terminator
        u16 Chars[3];
        std::memcpy(Chars, Block.data(), 6);
        EXPECT_EQ(Chars[0], 'a');
        EXPECT_EQ(Chars[1], 'b');
        EXPECT_EQ(Chars[2], 0);
    }
}

TEST(CClipboard, OddSizedUnicodeTextKeepsWholeCharacters)
{
    // Two 16-bit characters, low byte first, and one stray byte, which is dropped instead of being
    // read as half a character.
    const char Data[] = {'a', 0, 'b', 0, 'c'};
    ASSERT_EQ(CClipboard::Instance()->SetData("UnicodeText", Data, 5), 0);
    CJString Text;
    ASSERT_TRUE(CClipboard::Instance()->GetText(&Text));
    EXPECT_STREQ(Text.GetpChars(), "ab");
}

TEST(CClipboard, OtherFlavoursKeepTheirSizeAndLoseTheLastByte)
{
    ASSERT_EQ(CClipboard::Instance()->SetData("CObject", "abcd", 4), 0);
    std::string Block;
    ASSERT_EQ(GetBlock("CObject", &Block), 4);
    // The terminator is written over the last byte instead of being added, so "abcd" comes back as
    // "abc" and a zero, still four bytes.
    EXPECT_EQ(Block, std::string("abc\0", 4));
    // Putting one flavour clears the others.
    EXPECT_EQ(CClipboard::Instance()->GetData("Text", nullptr), nullptr);
    CJString Text("kept");
    EXPECT_FALSE(CClipboard::Instance()->GetText(&Text));
    EXPECT_STREQ(Text.GetpChars(), "kept");
}

TEST(CClipboard, EmptyBlocksOfEveryFlavourAreSafe)
{
    const struct
    {
        const char* Flavour;
        // The size reported after putting zero bytes. The text flavours count their terminator,
        // one byte or two, while the others report 0 although the pointer still leads to a
        // readable zero byte.
        int Size;
    } Cases[] = {{"Dirty CObject", 0}, {"Raw", 0}, {"Text", 1}, {"UnicodeText", 2}};
    for (const auto& Case : Cases)
    {
        ASSERT_EQ(CClipboard::Instance()->SetData(Case.Flavour, nullptr, 0), 0);
        int Size = -1;
        const void* p = CClipboard::Instance()->GetData(Case.Flavour, &Size);
        ASSERT_NE(p, nullptr) << Case.Flavour;
        EXPECT_EQ(Size, Case.Size) << Case.Flavour;
        EXPECT_EQ(*static_cast<const char*>(p), 0) << Case.Flavour;
    }
    EXPECT_NE(CClipboard::Instance()->SetData("Text", nullptr, -1), 0);
}

TEST(CClipboard, EachFetchReplacesTheHeldBlock)
{
    ASSERT_EQ(CClipboard::Instance()->SetData("Text", "one", 3), 0);
    const void* pFirst = CClipboard::Instance()->GetData("Text", nullptr);
    ASSERT_NE(pFirst, nullptr);
    // This fetch replaces the block behind pFirst, so pFirst must not be read from here on.
    const void* pSecond = CClipboard::Instance()->GetData("Text", nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_STREQ(static_cast<const char*>(pSecond), "one");
    CClipboard::Instance()->ReleaseData();
    // The second release finds no block held and has to be accepted too.
    CClipboard::Instance()->ReleaseData();
}
