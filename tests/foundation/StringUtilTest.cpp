// Tests of the 8-bit text helpers.
#include "foundation/StringUtil.h"

#include "foundation/JString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Reduces a comparison result to -1, 0 or 1, for checks where only the order matters and not the
// size of the difference.
int Sign(int Value)
{
    return (Value > 0) - (Value < 0);
}

// Runs an in-place edit on a private copy and returns the result.
template <typename Edit> std::string Edited(const char* Text, Edit Apply)
{
    // The edits write into their argument, which a string literal doesn't allow. Inputs must fit
    // in 128 bytes with their terminator.
    char Buffer[128];
    std::strcpy(Buffer, Text);
    Apply(Buffer);
    return Buffer;
}
} // namespace

// The terminator counts as white space and the vertical tab doesn't.
TEST(StringUtil, WhiteSpaceSetIncludesTheTerminator)
{
    EXPECT_TRUE(IsWhiteSpaceChar('\t'));
    EXPECT_TRUE(IsWhiteSpaceChar(' '));
    EXPECT_TRUE(IsWhiteSpaceChar('\r'));
    EXPECT_TRUE(IsWhiteSpaceChar('\n'));
    EXPECT_TRUE(IsWhiteSpaceChar(0));
    EXPECT_FALSE(IsWhiteSpaceChar('\v'));
    EXPECT_FALSE(IsWhiteSpaceChar('x'));
    EXPECT_TRUE(IsAllWhiteSpace(""));
    EXPECT_TRUE(IsAllWhiteSpace(" \t\r\n"));
    EXPECT_FALSE(IsAllWhiteSpace(" x "));

    const char* Text = " \t ab cd";
    EXPECT_EQ(SkipWhiteSpace(Text), Text + 3);
    EXPECT_EQ(FindWhiteSpace(Text + 3), Text + 5);
    // The last word has no space after it; the search stops at the terminator, which is in the
    // set.
    EXPECT_EQ(FindWhiteSpace(Text + 6), Text + 8);
    const char* Blank = "  ";
    // Skipping, on the other hand, must treat the terminator as the end, or it would run on past a
    // blank text.
    EXPECT_EQ(SkipWhiteSpace(Blank), Blank + 2);
}

TEST(StringUtil, InPlaceEditsKeepTheTextTerminated)
{
    struct Case
    {
        const char* Name;
        void (*Edit)(char*);
        const char* Input;
        const char* Expected;
    };
    // The upper and lower rows end in a byte above 0x7F, which has to come through unchanged: only
    // the ASCII letters change case.
    const Case Cases[] = {
        {"trim", TrimWhiteSpace, "\t Testing 123 \t", "Testing 123"},
        {"trim", TrimWhiteSpace, " \t\r\n ", ""},
        {"trim", TrimWhiteSpace, "", ""},
        {"trim leading", TrimLeadingWhiteSpace, "\t Testing 123 \t", "Testing 123 \t"},
        {"trim leading", TrimLeadingWhiteSpace, "x ", "x "},
        {"trim trailing", TrimTrailingWhiteSpace, "\t Testing 123 \t", "\t Testing 123"},
        {"remove", RemoveWhiteSpace, " 1 2 3 ", "123"},
        {"remove", RemoveWhiteSpace, "\t\r\n", ""},
        {"upper", StrUpr, "abc-XYZ-\xe9", "ABC-XYZ-\xe9"},
        {"lower", StrLwr, "ABC-xyz-\xc9", "abc-xyz-\xc9"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(Edited(C.Input, C.Edit), C.Expected) << C.Name << " of \"" << C.Input << "\"";

    // Characters in the set keep their order and their repeats; everything else is dropped.
    EXPECT_EQ(Edited("-1/2\\3?123-321", [](char* T) { KeepOnlyChars(T, "123"); }), "123123321");
    EXPECT_EQ(Edited("-A-B-C-1-2-3-", [](char* T) { ReplaceChar(T, '-', ' '); }), " A B C 1 2 3 ");
    // Asking to replace character 0 doesn't touch the terminator, so the text keeps its end.
    EXPECT_EQ(Edited("abc", [](char* T) { ReplaceChar(T, 0, 'x'); }), "abc");
}

// The radix is ignored: 56 with radix 16 is still "56". The result is the length without the
// terminator; the longest, "-2147483648", has 11 characters and just fills the buffer of 12.
TEST(StringUtil, IntToStringWritesDecimalWhateverTheRadix)
{
    char Buffer[12];
    EXPECT_EQ(IntToString(56, Buffer, 16), 2);
    EXPECT_STREQ(Buffer, "56");
    EXPECT_EQ(IntToString(-22, Buffer, 10), 3);
    EXPECT_STREQ(Buffer, "-22");
    // Written as a subtraction because 2147483648 by itself doesn't fit in an int.
    EXPECT_EQ(IntToString(-2147483647 - 1, Buffer, 10), 11);
    EXPECT_STREQ(Buffer, "-2147483648");
}

TEST(StringUtil, CaseInsensitiveComparison)
{
    struct Case
    {
        const char* A;
        const char* B;
        u32 Count;
        int ExpectedSign;
    };
    // A count of 2 ends the comparison before the third characters differ, and a count of 0 makes
    // any two texts equal. "[" sorts before "a" because letters are folded to lower case; folded
    // to upper case, "A" would come first.
    const Case Cases[] = {
        {"Hello", "hELLO", 99, 0}, {"abc", "abd", 99, -1}, {"abd", "ABC", 99, 1},  {"ab", "abc", 99, -1},
        {"abc", "ab", 99, 1},      {"", "", 99, 0},        {"abc", "ABX", 2, 0},   {"abc", "xyz", 0, 0},
        {"ab", "AB", 5, 0},        {"[", "a", 99, -1},     {"\xe9", "a", 99, 1},   {"\xe9", "", 99, 1},
        {"\xc9", "\xe9", 99, -1},  {"a\xe9", "AZ", 99, 1}, {"\xff", "\xfe", 1, 1},
    };
    for (const Case& C : Cases)
    {
        EXPECT_EQ(Sign(StrNICmp(C.A, C.B, C.Count)), C.ExpectedSign) << C.A << " / " << C.B << " / " << C.Count;
        // 99 is longer than any of the texts, so here the unbounded comparison must agree with the
        // bounded one.
        if (C.Count == 99)
        {
            EXPECT_EQ(Sign(StrICmp(C.A, C.B)), C.ExpectedSign) << C.A << " / " << C.B;
        }
    }
    // The difference is that of the lower-case characters; bytes from 0x80 are unsigned and fold to themselves.
    EXPECT_EQ(StrICmp("A", "c"), 'a' - 'c');
    EXPECT_EQ(StrICmp("[", "A"), '[' - 'a');
    EXPECT_EQ(StrICmp("\xe9", "a"), 0xE9 - 'a');
    // Every case-insensitive form orders a high byte the same way.
    EXPECT_GT(CompareIgnoringWhiteSpace("\xe9", "a"), 0);
    EXPECT_GT(CJString("\xe9").CompareNoCase("a"), 0);
    EXPECT_GT(CJString("\xe9").CompareNoCaseN("a", 1), 0);
    // The same character as a 16-bit string, so that wide against narrow is compared in both
    // directions.
    const u16 WideE[] = {0xE9, 0};
    EXPECT_GT(CJString(WideE).CompareNoCase("a"), 0);
    EXPECT_GT(CJString(WideE).CompareNoCaseN("a", 1), 0);
    EXPECT_LT(CJString("a").CompareNoCase(CJString(WideE)), 0);
}

// The result points into the searched text, at the first character of the match. An empty pattern
// matches at the start of a text, except that an empty text gives null for every pattern tried.
TEST(StringUtil, CaseInsensitiveSearch)
{
    const char* Text = "Path/To/FILE.txt";
    EXPECT_EQ(StrIStr(Text, "file"), Text + 8);
    EXPECT_EQ(StrIStr(Text, "TXT"), Text + 13);
    EXPECT_EQ(StrIStr(Text, "path/"), Text);
    EXPECT_EQ(StrIStr(Text, "txt."), nullptr);
    EXPECT_EQ(StrIStr(Text, ""), Text);
    EXPECT_EQ(StrIStr("", ""), nullptr);
    EXPECT_EQ(StrIStr("", "a"), nullptr);
}

TEST(StringUtil, PrefixAndSuffixRemoval)
{
    struct Case
    {
        bool Prefix;
        const char* Text;
        const char* Affix;
        bool Removed;
        const char* Expected;
    };
    // An empty prefix counts as removed and an empty suffix doesn't, though the text stays the
    // same in both cases. An affix longer than the text never matches, and only the last of two
    // equal suffixes goes.
    const Case Cases[] = {
        {.Prefix = true, .Text = "abc123", .Affix = "ABC", .Removed = true, .Expected = "123"},
        {.Prefix = true, .Text = "abc123", .Affix = "BC1", .Removed = false, .Expected = "abc123"},
        {.Prefix = true, .Text = "abc", .Affix = "abcd", .Removed = false, .Expected = "abc"},
        {.Prefix = true, .Text = "abc", .Affix = "", .Removed = true, .Expected = "abc"},
        {.Prefix = true, .Text = "abc", .Affix = "ABC", .Removed = true, .Expected = ""},
        {.Prefix = false, .Text = "File.txt", .Affix = ".TXT", .Removed = true, .Expected = "File"},
        {.Prefix = false, .Text = "Filetxt", .Affix = ".txt", .Removed = false, .Expected = "Filetxt"},
        {.Prefix = false, .Text = "xt", .Affix = ".txt", .Removed = false, .Expected = "xt"},
        {.Prefix = false, .Text = "File.txt", .Affix = "", .Removed = false, .Expected = "File.txt"},
        {.Prefix = false, .Text = "a.txt.txt", .Affix = ".txt", .Removed = true, .Expected = "a.txt"},
    };
    for (const Case& C : Cases)
    {
        char Buffer[32];
        std::strcpy(Buffer, C.Text);
        // Both work in place; after a prefix is removed, the rest of the text starts at the front
        // of the buffer.
        const bool Removed = C.Prefix ? RemovePrefixNoCase(Buffer, C.Affix) : RemoveSuffixNoCase(Buffer, C.Affix);
        EXPECT_EQ(Removed, C.Removed) << C.Text << " / " << C.Affix;
        EXPECT_STREQ(Buffer, C.Expected) << C.Text << " / " << C.Affix;
    }
}

// Null gives null, while an empty text gives a real copy holding just the terminator. The caller
// owns the copy and releases it with delete[].
TEST(StringUtil, DuplicateStringCopiesWithTerminator)
{
    EXPECT_EQ(DuplicateString(nullptr, __FILE__, __LINE__), nullptr);
    const char Original[] = "some text";
    char* Copy = DuplicateString(Original, __FILE__, __LINE__);
    ASSERT_NE(Copy, nullptr);
    EXPECT_NE(Copy, Original);
    EXPECT_STREQ(Copy, Original);
    delete[] Copy;
    char* Empty = DuplicateString("", __FILE__, __LINE__);
    EXPECT_STREQ(Empty, "");
    delete[] Empty;
}

TEST(StringUtil, HexRoundTripAndUnvalidatedDigits)
{
    const u8 Bytes[] = {0x00, 0x7F, 0x80, 0xAB, 0xFF};
    // Two digits for each of the five bytes and one place for the terminator, which is written
    // even when there are no bytes.
    char Hex[11];
    BytesToHex(Hex, Bytes, 5);
    EXPECT_STREQ(Hex, "007F80ABFF");
    BytesToHex(Hex, Bytes, 0);
    EXPECT_STREQ(Hex, "");

    u8 Out[8];
    // Filled with a value the inputs don't produce, so that a byte written past the result shows
    // up.
    std::memset(Out, 0xEE, sizeof(Out));
    // The last argument is the most bytes to write, and the result is how many were written: ten
    // digits of either case give five bytes.
    EXPECT_EQ(HexToBytes(Out, "007f80AbfF", 8), 5u);
    EXPECT_EQ(std::memcmp(Out, Bytes, 5), 0);
    EXPECT_EQ(Out[5], 0xEE); // no terminator

    std::memset(Out, 0xEE, sizeof(Out));
    EXPECT_EQ(HexToBytes(Out, "a1F", 8), 1u); // the odd last digit is ignored
    EXPECT_EQ(Out[0], 0xA1);
    EXPECT_EQ(Out[1], 0xEE);
    EXPECT_EQ(HexToBytes(Out, "112233", 2), 2u); // the maximum holds
    EXPECT_EQ(Out[2], 0xEE);
    // Characters that are not hex digits give meaningless but defined values.
    EXPECT_EQ(HexToBytes(Out, "zz", 1), 1u);
    // Both digits go through the formula for lower-case letters: 0x7A - 0x57 = 0x23, and 0x230 |
    // 0x23 = 0x233, of which the byte keeps 0x33.
    EXPECT_EQ(Out[0], static_cast<u8>((('z' - 0x57) << 4) | ('z' - 0x57)));
}

TEST(StringUtil, CompareIgnoringWhiteSpace)
{
    struct Case
    {
        const char* A;
        const char* B;
        int Expected;
    };
    // White space at either end is ignored, and a run inside matches any other run. A gap in only
    // one text still counts, as a space against the other's character: ' ' - 'c'. When one text
    // ends early the result is 1 if that is the first and -1 if it is the second, the reverse of
    // StrICmp's order.
    const Case Cases[] = {
        {" Testing 123 ", "Testing 123", 0}, {"\ttesting 123\r\n", "TESTING 123", 0},
        {"Testing  123", "Testing\t123", 0}, {"", "  ", 0},
        {"Testing", "Testing1", 1},          {"Testing1", "Testing", -1},
        {"abc", "abd", 'c' - 'd'},           {"ab c", "abc", ' ' - 'c'},
        {"abc", "ab c", 'c' - ' '},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(CompareIgnoringWhiteSpace(C.A, C.B), C.Expected) << '"' << C.A << "\" / \"" << C.B << '"';
    EXPECT_NE(CompareIgnoringWhiteSpace(" 1 23 ", "123"), 0);
    // The lengths bound each text as its terminator would.
    EXPECT_EQ(CompareIgnoringWhiteSpace("abc  xyz", "ABCdef", 5, 3), 0);
    EXPECT_EQ(CompareIgnoringWhiteSpace("abcd", "abc", 4, 3), -1);
}
