// Tests of CJString's buffers, sharing, construction, appending, access, substrings, comparison and widths.
#include "foundation/JString.h"

#include "foundation/JStringTestHelpers.h"
#include "foundation/MemoryPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
int Sign(int Value)
{
    return (Value > 0) - (Value < 0);
}

// Pooled blocks in use over every size class: a string that leaks or frees twice shows up here.
u32 PoolBlocksInUse()
{
    CMemoryPoolArray* Pools = CMemoryPoolArray::Instance();
    u32 Count = 0;
    for (u32 i = 0; i < Pools->GetNumPools(); ++i)
        Count += Pools->GetPool(i).GetNumBlocksInUse();
    return Count;
}
} // namespace

TEST(CJString, IsOnePointerAndEmptyByDefault)
{
    CJString S;
    EXPECT_EQ(sizeof(CJString), sizeof(void*));
    EXPECT_TRUE(S.IsEmpty());
    // A string without text points at one shared empty block instead of allocating its own, and
    // the count of 0 below ends at the same block.
    EXPECT_EQ(S.GetpChars(), CJString::GetEmptyData()->Chars());
    EXPECT_EQ(CJString(static_cast<const char*>(nullptr)).GetLen(), 0);
    EXPECT_EQ(CJString("abc", 0).GetpChars(), CJString::GetEmptyData()->Chars());
}

TEST(CJString, CopySharesBufferUntilFirstWrite)
{
    CJString A("hello");
    CJString B(A);
    EXPECT_EQ(A.GetpChars(), B.GetpChars());
    B.SetChar(0, 'j');
    EXPECT_STREQ(A.GetpChars(), "hello");
    EXPECT_STREQ(B.GetpChars(), "jello");
    EXPECT_NE(A.GetpChars(), B.GetpChars());

    CJString C;
    C = A;
    C += "!";
    EXPECT_STREQ(A.GetpChars(), "hello");
    EXPECT_STREQ(C.GetpChars(), "hello!");
}

TEST(CJString, MoveLeavesTheSourceEmpty)
{
    CJString A("moved text");
    const char* Chars = A.GetpChars();
    // The move hands over the buffer itself, as the address shows, and must leave A a valid empty
    // string, because the next move assigns to it.
    CJString B(std::move(A));
    EXPECT_EQ(B.GetpChars(), Chars);
    EXPECT_TRUE(A.IsEmpty());
    A = std::move(B);
    EXPECT_EQ(A.GetpChars(), Chars);
    EXPECT_TRUE(B.IsEmpty());
}

TEST(CJString, SetReusesOnlyAnUnsharedBufferLargeEnough)
{
    CJString S;
    S.Reserve(10);
    const char* Buffer = S.GetpChars();
    S.Set("abcdef", 3);
    EXPECT_EQ(S.GetpChars(), Buffer);
    EXPECT_EQ(S.GetCapacity(), 10);
    EXPECT_STREQ(S.GetpChars(), "abc");

    CJString Copy(S);
    // Copy now shares the buffer, so it cannot be overwritten despite its capacity of 10. S gets a
    // new one sized for just the three characters.
    S.Set("xyz", 3);
    EXPECT_EQ(S.GetCapacity(), 3);
    EXPECT_STREQ(Copy.GetpChars(), "abc");
}

TEST(CJString, CountedConstructionStopsAtAnEarlierZero)
{
    // The count sets the capacity, 5, but the text ends at the first zero, so the length is 2.
    CJString S("ab\0cd", 5);
    EXPECT_EQ(S.GetLen(), 2);
    EXPECT_EQ(S.GetCapacity(), 5);
    CJString Joined("abc", 2, "xyz", 3);
    EXPECT_STREQ(Joined.GetpChars(), "abxyz");
}

TEST(CJString, RepeatedCharacterPicksTheWidth)
{
    EXPECT_STREQ(CJString(0x41, 3).GetpChars(), "AAA");
    EXPECT_FALSE(CJString(0x41, 3).IsUnicode());
    CJString Smiles(0x263A, 2);
    EXPECT_TRUE(Smiles.IsUnicode());
    EXPECT_EQ(CharsOf(Smiles), (std::vector<int>{0x263A, 0x263A}));
}

TEST(CJString, AppendingSixteenBitTextWidensOnlyForHighCharacters)
{
    const u16 Latin[] = {0x41, 0xE9};
    CJString S("x");
    // The values decide here, not the type: both characters fit a byte, so the string stays 8-bit.
    // In the next case 0x4E2D widens all of it, the old 'x' included.
    S.Append(Latin, 2);
    EXPECT_FALSE(S.IsUnicode());
    EXPECT_EQ(CharsOf(S), (std::vector<int>{'x', 'A', 0xE9}));

    const u16 Han[] = {0x41, 0x4E2D};
    CJString T("x");
    T.Append(Han, 2);
    EXPECT_TRUE(T.IsUnicode());
    EXPECT_EQ(CharsOf(T), (std::vector<int>{'x', 'A', 0x4E2D}));

    // A longer 8-bit text widened by a short append must still get room for the whole result.
    CJString Long("a fairly long eight-bit text");
    Long.Append(Han, 2);
    EXPECT_EQ(Long.GetLen(), 30);
    EXPECT_EQ(Long.GetAt(29), 0x4E2D);
}

TEST(CJString, AppendingASixteenBitStringAlwaysWidens)
{
    CJString S("x");
    // Unlike a plain u16 array, a 16-bit CJString widens the target by its own width, even with
    // just an 'A' in it.
    S.Append(Wide({'A'}));
    EXPECT_TRUE(S.IsUnicode());
    EXPECT_EQ(CharsOf(S), (std::vector<int>{'x', 'A'}));

    CJString T(Wide({0x263A}));
    T.Append("\xE9 b");
    EXPECT_EQ(CharsOf(T), (std::vector<int>{0x263A, 0xE9, ' ', 'b'}));
}

TEST(CJString, AppendToAnEmptyStringSharesTheWholeSource)
{
    CJString Source("shared");
    CJString S;
    S.Append(Source);
    EXPECT_EQ(S.GetpChars(), Source.GetpChars());
    CJString Part;
    Part.Append(Source, 3);
    EXPECT_STREQ(Part.GetpChars(), "sha");
}

TEST(CJString, AppendAcceptsTextFromItsOwnBuffer)
{
    CJString S("abcdef");
    S.Append(S.GetpChars() + 2); // the buffer is replaced while the text is read
    EXPECT_STREQ(S.GetpChars(), "abcdefcdef");
    S.Append(S);
    EXPECT_STREQ(S.GetpChars(), "abcdefcdefabcdefcdef");
    // The new text is the second half of the string's own buffer, so it must be read in full
    // before that buffer is overwritten or given up.
    S.Set(S.GetpChars() + 10);
    EXPECT_STREQ(S.GetpChars(), "abcdefcdef");
    S.Reserve(64);
    S.Append(S.GetpChars(), 3);
    EXPECT_STREQ(S.GetpChars(), "abcdefcdefabc");
}

TEST(CJString, SetCharAboveByteRangeWidensTheString)
{
    CJString S("abc");
    S.SetChar(1, 0x263A);
    EXPECT_TRUE(S.IsUnicode());
    EXPECT_EQ(CharsOf(S), (std::vector<int>{'a', 0x263A, 'c'}));
    S.SetChar(1, 0);
    EXPECT_EQ(S.GetLen(), 1);
}

TEST(CJString, SetCharAtTheCapacityTakesOnlyAZero)
{
    CJString S("abcdef");
    S.SetChar(2, 0);
    EXPECT_EQ(S.GetLen(), 2);
    S.SetChar(2, 'x'); // the text runs on to the next zero again
    EXPECT_STREQ(S.GetpChars(), "abxdef");
    EXPECT_EQ(S.GetLen(), 6);
    // Index 6 is the capacity, where the terminator stands, so writing a zero changes nothing.
    // Another character there would leave the text without an end, hence the assertion below. The
    // death test runs its statement in a child process, so S is unchanged afterwards.
    S.SetChar(6, 0);
    EXPECT_EQ(S.GetLen(), 6);
    EXPECT_DEATH(S.SetChar(6, 'x'), "failed assertion");
    // Widening for a character keeps the capacity, so an index beyond the text stays valid.
    S.SetChar(2, 0);
    S.SetChar(4, 0x263A);
    EXPECT_EQ(S.GetCapacity(), 6);
    EXPECT_EQ(CharsOf(S), (std::vector<int>{'a', 'b'}));
}

TEST(CJString, AppendingOneCharacterAtATimeMovesTheBufferRarely)
{
    // Exact-size growth moved the whole text at every character; growing by half again moves it a few dozen times.
    struct Appender
    {
        const char* Name;
        void (*Append)(CJString&, int);
    };
    // Each entry drives one way of appending. In "Append bytes" the pointer itself moves: "xyz" +
    // 1 points at "yz", and the count of 1 takes the 'y'.
    const Appender Appenders[] = {
        {"+= char", [](CJString& S, int i) { S += static_cast<char>('a' + i % 26); }},
        {"Append bytes", [](CJString& S, int i) { S.Append("xyz" + i % 3, 1); }},
        {"AppendChar", [](CJString& S, int i) { S.AppendChar('0' + i % 10, 1); }},
        {"+= u16", [](CJString& S, int i) { S += static_cast<u16>(0x263A + i % 2); }},
        {"Append string", [](CJString& S, int) { S.Append(CJString("q")); }},
    };
    constexpr int kCount = 200000;
    for (const Appender& A : Appenders)
    {
        SCOPED_TRACE(A.Name);
        CJString S("start");
        int Moves = 0;
        for (int i = 0; i < kCount; ++i)
        {
            const void* Before = S.GetpChars();
            A.Append(S, i);
            Moves += S.GetpChars() != Before;
        }
        EXPECT_EQ(S.GetLen(), 5 + kCount);
        // Growing by half from 5 to 200005 characters takes about 27 steps, so 64 leaves room for
        // rounding and for a change of width.
        EXPECT_LT(Moves, 64);
    }
}

TEST(CJString, LengthFollowsDirectWritesAndEmbeddedZeros)
{
    CJString S("abc");
    char* Buffer = S.GetBuffer(10);
    // Writes through the raw pointer without telling S, so GetLen has to find the new end by
    // itself.
    std::strcpy(Buffer, "abcdefgh");
    EXPECT_EQ(S.GetLen(), 8); // seen before the buffer is released
    S.ReleaseBuffer();
    S += "i";
    EXPECT_STREQ(S.GetpChars(), "abcdefghi");
    S.Append("j\0k", 3); // the text ends at the zero
    EXPECT_EQ(S.GetLen(), 10);
    S += "l";
    EXPECT_STREQ(S.GetpChars(), "abcdefghijl");
    S.ReplaceChar('c', 0);
    EXPECT_EQ(S.GetLen(), 2);
    // The formatted output is two characters, an x and a zero. The zero ends the text, so the
    // length goes from 2 to 3 and not to 4.
    S.AppendFormat("%c%c", 'x', 0);
    EXPECT_STREQ(S.GetpChars(), "abx");
    EXPECT_EQ(S.GetLen(), 3);
}

TEST(CJString, WidthConversions)
{
    CJString S = Wide({0x41, 0x263A, 0xE9});
    EXPECT_FALSE(S.IsAscii());
    // Shares S's buffer, so converting S must leave it alone: it still has 0x263A to cut down to
    // the low byte 0x3A, where S got a '*'.
    CJString Truncated(S);
    S.ConvertToAscii();
    EXPECT_FALSE(S.IsUnicode());
    EXPECT_EQ(CharsOf(S), (std::vector<int>{0x41, '*', 0xE9}));
    Truncated.ConvertToAsciiTruncate();
    EXPECT_EQ(CharsOf(Truncated), (std::vector<int>{0x41, 0x3A, 0xE9}));

    CJString Narrow("a\xE9");
    Narrow.ConvertToUnicode();
    EXPECT_TRUE(Narrow.IsUnicode());
    // IsAscii tells whether the characters fit a byte, not how they are stored and not whether
    // they are below 0x80, so 0xE9 passes.
    EXPECT_TRUE(Narrow.IsAscii());
    EXPECT_EQ(CharsOf(Narrow), (std::vector<int>{'a', 0xE9}));
    EXPECT_EQ(Narrow.GetNumBytes(), 4);
    EXPECT_EQ(Narrow.GetNumBytesWithTerminator(), 6);
}

TEST(CJString, CharacterReads)
{
    CJString S("\xE9x");
    // The same byte reads two ways: GetWChar extends the sign and gives 0xFFE9, while GetAt gives
    // the plain value 233.
    EXPECT_EQ(S.GetWChar(0), 0xFFE9);
    EXPECT_EQ(S.GetAt(0), 233);
    EXPECT_EQ(S[1], 'x');
    EXPECT_EQ(S.GetCharChecked(2), 0);
    EXPECT_EQ(S.GetCharChecked(-1), 0);
    EXPECT_EQ(CJString().GetAt(0), 0);
}

TEST(CJString, Substrings)
{
    const CJString S("abcde");
    struct Case
    {
        CJString Result;
        const char* Expected;
    };
    // Counts past the end are cut to what is there, and starts past the end give an empty string:
    // Mid(2, 100) is "cde" and Mid(9, 1) is "".
    const Case Cases[] = {
        {S.Mid(2), "cde"},  {S.Mid(2, 100), "cde"}, {S.Mid(9, 1), ""},      {S.Mid(5), ""},    {S.Mid(0, 2), "ab"},
        {S.Right(2), "de"}, {S.Right(0), ""},       {S.Right(10), "abcde"}, {S.Mid(1, 0), ""}, {S.Mid(7), ""},
    };
    for (const Case& C : Cases)
        EXPECT_STREQ(C.Result.GetpChars(), C.Expected);
    // A piece that covers the whole text shares its buffer instead of copying it.
    EXPECT_EQ(S.Right(10).GetpChars(), S.GetpChars());
    EXPECT_EQ(S.Mid(0, 5).GetpChars(), S.GetpChars());
    EXPECT_TRUE(Wide({'a', 'b', 'c'}).Mid(1).IsUnicode());
    EXPECT_EQ(CharsOf(Wide({'a', 0x263A, 'c'}).Right(2)), (std::vector<int>{0x263A, 'c'}));
}

TEST(CJString, ComparisonsOrderEmptyStringsFirst)
{
    const CJString Empty;
    const CJString B("b");
    EXPECT_EQ(Empty.Compare(""), 0);
    EXPECT_EQ(Empty.Compare(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(Empty.Compare("a"), -1);
    EXPECT_EQ(B.Compare(static_cast<const char*>(nullptr)), 1);
    EXPECT_GT(B.Compare(Empty), 0);
    EXPECT_LT(Empty.Compare(B), 0);
    // A count of 0 does not make the exact form report equality: the empty string still sorts
    // before "abc". The form that ignores case returns 0 for the same arguments.
    EXPECT_EQ(Empty.CompareN("abc", 0), -1);
    EXPECT_EQ(Empty.CompareNoCaseN("abc", 0), 0);
    EXPECT_EQ(B.CompareNoCase(""), 1);
}

TEST(CJString, ComparisonsByWidths)
{
    struct Case
    {
        CJString A;
        CJString B;
        int Exact;
        int NoCase;
    };
    // "abc" against "ABD" turns around with case: by value 'a' is above 'A', but without case c is
    // below d. The byte 0xE9 equals the 16-bit 0xE9, so bytes must be widened without their sign.
    // A text that is the start of the other one sorts first.
    const Case Cases[] = {
        {"abc", "abc", 0, 0},           {"abc", "ABD", 1, -1},
        {"abc", "abd", -1, -1},         {Wide({'a', 'b'}), "ab", 0, 0},
        {Wide({'a', 'b'}), "AB", 1, 0}, {Wide({'a', 0x263A}), "ab", 1, 1},
        {Wide({0xE9}), "\xE9", 0, 0},   {Wide({'a', 'b'}), Wide({'A', 'B', 'C'}), 1, -1},
    };
    for (const Case& C : Cases)
    {
        SCOPED_TRACE(testing::Message() << C.A.GetLen() << " against " << C.B.GetLen());
        EXPECT_EQ(Sign(C.A.Compare(C.B)), C.Exact);
        EXPECT_EQ(Sign(C.B.Compare(C.A)), -C.Exact);
        EXPECT_EQ(Sign(C.A.CompareNoCase(C.B)), C.NoCase);
        EXPECT_EQ(Sign(C.B.CompareNoCase(C.A)), -C.NoCase);
        // Over the common length the counted forms agree with the full ones when the texts are equal that far.
        if (C.Exact == 0)
        {
            EXPECT_EQ(C.A.CompareN(C.B, 10), 0);
        }
        if (C.NoCase == 0)
        {
            EXPECT_EQ(C.A.CompareNoCaseN(C.B, 10), 0);
        }
    }
    EXPECT_EQ(CJString("abcdef").CompareN("abcxyz", 3), 0);
    EXPECT_LT(CJString("abcdef").CompareNoCaseN("ABCXYZ", 4), 0);
    EXPECT_EQ(CJString("Abc").CompareNoCaseN("aBd", 2), 0);
    EXPECT_TRUE(CJString("x") == "x");
    EXPECT_TRUE(Wide({'x'}) == CJString("x"));
}

TEST(CJString, BufferAccessAndRelease)
{
    CJString Empty;
    // Asking for no room gives the shared empty block, which may be read but must not be written,
    // since other empty strings point at it too.
    char* Zero = Empty.GetBufferNoCopy(0);
    EXPECT_EQ(Zero, CJString::GetEmptyData()->Chars());
    EXPECT_EQ(*Zero, 0);

    CJString S("abc");
    CJString Copy(S);
    char* Buffer = S.GetBuffer(8);
    EXPECT_NE(Buffer, Copy.GetpChars());
    EXPECT_STREQ(Buffer, "abc");
    std::strcpy(Buffer + 3, "defgh");
    // Cuts the eight characters down to four. The capacity stays 8, so four are spare until
    // FreeExtra drops them.
    S.ReleaseBuffer(4);
    EXPECT_STREQ(S.GetpChars(), "abcd");
    EXPECT_STREQ(Copy.GetpChars(), "abc");
    EXPECT_EQ(S.GetSpareCapacity(), 4);
    EXPECT_TRUE(S.HasSpareCapacity());
    S.FreeExtra();
    EXPECT_EQ(S.GetCapacity(), 4);
    EXPECT_STREQ(S.GetpChars(), "abcd");

    char* Fresh = S.GetBufferNoCopy(20);
    std::strcpy(Fresh, "overwritten");
    S.ReleaseBuffer();
    EXPECT_STREQ(S.GetpChars(), "overwritten");
}

TEST(CJString, ClearingKeepsOrDropsTheBuffer)
{
    CJString S("text");
    const char* Buffer = S.GetpChars();
    S.EmptyKeepBuffer();
    EXPECT_TRUE(S.IsEmpty());
    EXPECT_EQ(S.GetpChars(), Buffer);
    CJString Shared("text");
    CJString Other(Shared);
    // A zero written at the front of the shared buffer would empty Other as well, so Shared lets
    // go of it and points at the empty block instead.
    Shared.EmptyKeepBuffer();
    EXPECT_EQ(Shared.GetpChars(), CJString::GetEmptyData()->Chars());
    EXPECT_STREQ(Other.GetpChars(), "text");
    Other.Clear();
    EXPECT_EQ(Other.GetpChars(), CJString::GetEmptyData()->Chars());
}

TEST(CJString, SixteenBitSetForms)
{
    const u16 Text[] = {'h', 0x263A, 0};
    CJString S;
    S.Set(Text);
    EXPECT_TRUE(S.IsUnicode());
    EXPECT_EQ(S.GetLen(), 2);
    S.Set(Text, 0);
    EXPECT_TRUE(S.IsUnicode());
    EXPECT_TRUE(S.IsEmpty());
    S = "narrow";
    EXPECT_FALSE(S.IsUnicode());
    EXPECT_STREQ(S.GetpChars(), "narrow");
    S.SetLeft(CJString("leftover"), 4);
    EXPECT_STREQ(S.GetpChars(), "left");
}

TEST(CJString, LongTextsGrowAndCompare)
{
    std::string Reference;
    CJString S;
    for (int i = 0; i < 2000; ++i)
    {
        const char Piece[] = {static_cast<char>('a' + i % 26), 'x', 0};
        S += Piece;
        Reference += Piece;
    }
    EXPECT_EQ(S.GetLen(), 4000);
    EXPECT_EQ(Reference, S.GetpChars());
    CJString T(Reference.c_str());
    EXPECT_EQ(S.Compare(T), 0);
    T.SetChar(3999, 'y');
    EXPECT_LT(S.Compare(T), 0);

    // 16-bit texts compare by value even where their bytes in memory order the other way (0x100 against 0xFF).
    std::vector<u16> Chars(100, 'a');
    Chars.push_back(0);
    CJString WideA(Chars.data());
    // On a little-endian machine 0x100 lies in memory as 00 01 and 0xFF as FF 00, so a bytewise
    // comparison would put WideB before WideC.
    Chars[70] = 0x100;
    CJString WideB(Chars.data());
    Chars[70] = 0xFF;
    CJString WideC(Chars.data());
    EXPECT_LT(WideA.Compare(WideB), 0);
    EXPECT_GT(WideB.Compare(WideC), 0);
    EXPECT_LT(WideC.Compare(WideB), 0);
    EXPECT_EQ(WideB.Compare(CJString(WideB.GetpWideChars())), 0);
    EXPECT_LT(WideA.Mid(0, 99).Compare(WideA), 0);
}

TEST(CJString, EveryBufferGoesBackToThePools)
{
    // The strings live in the inner block, so their destructors have run by the time the count is
    // taken again.
    const u32 Before = PoolBlocksInUse();
    {
        CJString A("pooled");
        CJString B(A);
        B += "!";
        CJString C = A + B + "tail";
        C.ConvertToUnicode();
        C.Append(Wide({0x263A}));
        CJString D = C.Mid(2, 3);
        D = A;
        A = A;
        C.ConvertToAscii();
        CJString E(std::move(C));
        E.FreeExtra();
    }
    EXPECT_EQ(PoolBlocksInUse(), Before);
    // The empty block has a reference count too. If it is not back at 1, some string took or
    // released it once too often.
    EXPECT_EQ(CJString::GetEmptyData()->m_RefCount.load(), 1u);
    EXPECT_EQ(CJString::GetEmptyData()->Chars()[0], 0);
}

TEST(CJString, EscapeForReportShowsOnlyPrintableBytesAndCutsLongTexts)
{
    // Tabs, escape characters and bytes from 0x7F up become \x and two digits, while line ends and
    // backslashes pass unchanged, so text that is already escaped comes out the same.
    const struct
    {
        const char* Text;
        // Bounds the output including its dots, not the input: 10 leaves seven letters and "...",
        // and 11 leaves two escapes of four characters and "...".
        u32 MaxBytes;
        const char* Expected;
    } Cases[] = {{"plain \\ text\r\n", 100, "plain \\ text\r\n"},
                 {"a\ttab", 100, "a\\x09tab"},
                 {"\x1B[31mred\x7F\xC3\xA9", 100, "\\x1B[31mred\\x7F\\xC3\\xA9"},
                 {"\\x1B already escaped", 100, "\\x1B already escaped"},
                 {"abcdefghijklmnop", 10, "abcdefg..."},
                 {"\x01\x02\x03\x04", 11, "\\x01\\x02..."}};
    for (const auto& Case : Cases)
        EXPECT_STREQ(EscapeForReport(Case.Text, Case.MaxBytes).GetpChars(), Case.Expected) << Case.Text;
    // Escaped in full, these 20 million bytes would take 80 million characters, four for each, yet
    // the result has to stay within 2000.
    const std::string Huge(20'000'000, '\x01');
    EXPECT_LE(std::strlen(EscapeForReport(Huge.c_str(), 2000).GetpChars()), 2000u);
}
