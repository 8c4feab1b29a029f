// Tests of CJString formatting, fill-in placeholders, number conversions and the 16-bit escape.
#include "foundation/JString.h"

#include "foundation/Debug.h"
#include "foundation/JStringTestHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Renders the arguments with the standard library's snprintf, so that Format is compared with it
// on the same machine instead of with fixed text. The first call has no buffer and only measures;
// the second writes into a string of exactly that length.
template <typename... Args> std::string Reference(const char* Format, Args... Values)
{
    const int Length = std::snprintf(nullptr, 0, Format, Values...);
    std::string Text(static_cast<size_t>(Length), '\0');
    // The size counts the terminator, which lands on the zero that std::string keeps after its
    // text. Text.size() alone would lose the last character.
    std::snprintf(Text.data(), Text.size() + 1, Format, Values...);
    return Text;
}
} // namespace

TEST(CJStringFormat, ConversionsThatOnceOutgrewTheirEstimate)
{
    const std::string Long(12000, 'q');
    const char* volatile Null = nullptr;
    int Local = 0;
    CJString S;
    S.Format("%s|%s", Long.c_str(), Long.c_str());
    EXPECT_EQ(S.GetLen(), 24001);
    EXPECT_EQ(Reference("%s|%s", Long.c_str(), Long.c_str()), S.GetpChars());
    S.Format("%p %p", static_cast<void*>(&Local), static_cast<void*>(&S));
    EXPECT_EQ(Reference("%p %p", static_cast<void*>(&Local), static_cast<void*>(&S)), S.GetpChars());
    S.Format("%lld %llx %x %o %lu", LLONG_MIN, ULLONG_MAX, 0xDEADBEEFu, 0777u, ULONG_MAX);
    EXPECT_EQ(Reference("%lld %llx %x %o %lu", LLONG_MIN, ULLONG_MAX, 0xDEADBEEFu, 0777u, ULONG_MAX), S.GetpChars());
    S.Format("[%s]", Null);
    EXPECT_EQ(Reference("[%s]", Null), S.GetpChars());
    // Small arguments with a long result: "0." and 60 decimals are 62 characters, the bar is one,
    // and the padded 7 fills 20000.
    S.Format("%.60f|%20000d", 1.0 / 3.0, 7);
    EXPECT_EQ(S.GetLen(), 62 + 1 + 20000);
    EXPECT_EQ(Reference("%.60f|%20000d", 1.0 / 3.0, 7), S.GetpChars());
}

TEST(CJStringFormat, FormatNeverWritesASharedBuffer)
{
    CJString A("original");
    CJString B(A);
    // B shares A's buffer here. Even a result without characters must not be written into it as a
    // zero, or A would become empty too.
    B.Format("%s", "");
    EXPECT_TRUE(B.IsEmpty());
    EXPECT_STREQ(A.GetpChars(), "original");
    CJString C(A);
    C.Format("%d", 12);
    EXPECT_STREQ(C.GetpChars(), "12");
    EXPECT_STREQ(A.GetpChars(), "original");

    CJString W = Wide({0x263A});
    W.Format("%s", "x");
    EXPECT_FALSE(W.IsUnicode());
    EXPECT_STREQ(W.GetpChars(), "x");
}

TEST(CJStringFormat, ArgumentsMayBeTheStringsOwnText)
{
    CJString S;
    S.Reserve(64);
    S = "ab";
    // With 64 characters reserved, the five characters of the result would fit over the very text
    // that both arguments point to, so Format must finish reading them before it changes that
    // text.
    S.Format("%s-%s", S.GetpChars(), S.GetpChars());
    EXPECT_STREQ(S.GetpChars(), "ab-ab");
    CJString Long(0x41, 3000);
    // The opposite case: if 3001 characters need a new buffer, the old one has to live until the
    // argument has been read.
    Long.Format("%s%s", Long.GetpChars(), "!");
    EXPECT_EQ(Long.GetLen(), 3001);
    EXPECT_EQ(Long.GetAt(3000), '!');

    CJString T("xy");
    T.AppendFormat("[%s]", T.GetpChars());
    EXPECT_STREQ(T.GetpChars(), "xy[xy]");
    CJString Big(0x42, 1000);
    Big.AppendFormat("%s", Big.GetpChars());
    EXPECT_EQ(Big.GetLen(), 2000);
}

TEST(CJStringFormat, AppendersAndDumps)
{
    CJString S("n=");
    S.AppendFormat("%d,%u", -3, 4u);
    // Each operand is appended by its type: ' ' goes in as a character and not as the number 32,
    // and 0.5 gets six decimals as with %f.
    S << " " << 5 << " " << 6u << ' ' << 0.5;
    EXPECT_STREQ(S.GetpChars(), "n=-3,4 5 6 0.500000");

    CJString W = Wide({0x263A});
    W.AppendFormat("%s%d", "\xE9", 7);
    EXPECT_EQ(CharsOf(W), (std::vector<int>{0x263A, 0xE9, '7'}));

    const unsigned char Bytes[] = {0x00, 0x1F, 0xAB, 0xFF};
    S.FormatHexDump(Bytes, 4);
    EXPECT_STREQ(S.GetpChars(), "001FABFF");
    S.FormatHexDump(Bytes, 0);
    EXPECT_TRUE(S.IsEmpty());
    S.SetInt(-42, 10);
    EXPECT_STREQ(S.GetpChars(), "-42");
}

TEST(CJStringFormat, IntegersWithAndWithoutThousandsSeparators)
{
    struct Case
    {
        int Value;
        const char *Thousands, *Plain;
    };
    // 999 and 1000 lie on both sides of the first separator. The sign must not count as a digit,
    // or -123 would get a comma right after the minus. INT_MIN has no positive counterpart in an
    // int, so negating it first would overflow.
    const Case Cases[] = {
        {1234567, "1,234,567", "1234567"}, {999, "999", "999"},        {1000, "1,000", "1000"},
        {0, "0", "0"},                     {-123, "-123", "-123"},     {-123456, "-123,456", "-123456"},
        {-1234, "-1,234", "-1234"},        {INT_MAX, "2,147,483,647", "2147483647"},
        {INT_MIN, "-2,147,483,648", "-2147483648"},
    };
    for (const Case& C : Cases)
    {
        CJString S("old text");
        S.FormatThousands(C.Value);
        EXPECT_STREQ(S.GetpChars(), C.Thousands);
        S.SetInt(C.Value);
        EXPECT_STREQ(S.GetpChars(), C.Plain);
        CJString Appended("n=");
        Appended << C.Value;
        EXPECT_EQ(std::string(Appended.GetpChars()), std::string("n=") + C.Plain);
    }
    CJString U;
    U << 0u << ' ' << 4294967295u;
    EXPECT_STREQ(U.GetpChars(), "0 4294967295");
    // Appended to a 16-bit string the digits become characters.
    CJString W = Wide({0x263A});
    W << -7 << 8u;
    EXPECT_EQ(CharsOf(W), (std::vector<int>{0x263A, '-', '7', '8'}));
}

TEST(CJStringFillIn, IntegerPlaceholders)
{
    struct Case
    {
        const char* Text;
        int Value, ZeroPad, Width;
        bool Filled;
        const char* Expected;
    };
    // The rows fix which placeholder is taken: %d wins over an earlier %u, and one is filled per
    // call. A ZeroPad of 1 pads with zeros, while 2 gives spaces as 0 does. A %% turns into % only
    // along with a successful fill; without a placeholder the text stays as it was. A bracketed
    // name after %d is left standing.
    const Case Cases[] = {
        {.Text = "Round %d", .Value = 7, .ZeroPad = 1, .Width = 2, .Filled = true, .Expected = "Round 07"},
        {.Text = "Round %d", .Value = 7, .ZeroPad = 0, .Width = 0, .Filled = true, .Expected = "Round 7"},
        {.Text = "[%d]", .Value = 7, .ZeroPad = 0, .Width = 5, .Filled = true, .Expected = "[    7]"},
        {.Text = "[%d]", .Value = 7, .ZeroPad = 2, .Width = 3, .Filled = true, .Expected = "[  7]"},
        {.Text = "%u then %d", .Value = 3, .ZeroPad = 0, .Width = 0, .Filled = true, .Expected = "%u then 3"},
        {.Text = "%u then %i", .Value = 3, .ZeroPad = 0, .Width = 0, .Filled = true, .Expected = "3 then %i"},
        {.Text = "only %i", .Value = -3, .ZeroPad = 0, .Width = 0, .Filled = true, .Expected = "only -3"},
        {.Text = "100%% of %d", .Value = 9, .ZeroPad = 0, .Width = 0, .Filled = true, .Expected = "100% of 9"},
        {.Text = "100%% of nothing",
         .Value = 9,
         .ZeroPad = 0,
         .Width = 0,
         .Filled = false,
         .Expected = "100%% of nothing"},
        {.Text = "no placeholder", .Value = 1, .ZeroPad = 0, .Width = 0, .Filled = false, .Expected = "no placeholder"},
        {.Text = "%d[Rings] rings",
         .Value = 12,
         .ZeroPad = 0,
         .Width = 0,
         .Filled = true,
         .Expected = "12[Rings] rings"},
    };
    for (const Case& C : Cases)
    {
        CJString S(C.Text);
        EXPECT_EQ(S.SubstituteInt(C.Value, C.ZeroPad, C.Width), C.Filled) << C.Text;
        EXPECT_STREQ(S.GetpChars(), C.Expected);
    }
    CJString S("first %d, ");
    // The text already holds a %d, and that one takes the 5, while the %d that AppendInt brings
    // along stays at the end.
    EXPECT_TRUE(S.AppendInt(5, 0, 0));
    EXPECT_STREQ(S.GetpChars(), "first 5, %d");
}

TEST(CJStringFillIn, FloatPlaceholders)
{
    struct Case
    {
        float Value;
        int ZeroPad, Width, Precision;
        const char* Expected;
    };
    // Width and Precision choose the notation. With both 0 the value prints as with %g, so 1234567
    // becomes 1.23457e+06. If one is positive and Width is not negative, the decimals are fixed:
    // width 5 with precision 0 rounds 3.14159 to 3 after four spaces. Width -1 makes Precision
    // count significant digits, so 3 gives 3.14 and not 3.142.
    const Case Cases[] = {
        {.Value = 2.5f, .ZeroPad = 0, .Width = 0, .Precision = 0, .Expected = "<2.5>"},
        {.Value = 2.5f, .ZeroPad = 0, .Width = 0, .Precision = 2, .Expected = "<2.50>"},
        {.Value = 3.14159f, .ZeroPad = 1, .Width = 6, .Precision = 2, .Expected = "<003.14>"},
        {.Value = 3.14159f, .ZeroPad = 0, .Width = 5, .Precision = 0, .Expected = "<    3>"},
        {.Value = 3.14159f, .ZeroPad = 0, .Width = -1, .Precision = 3, .Expected = "<3.14>"},
        {.Value = 1234567.0f, .ZeroPad = 0, .Width = 0, .Precision = 0, .Expected = "<1.23457e+06>"},
    };
    for (const Case& C : Cases)
    {
        CJString S("<%f>");
        EXPECT_TRUE(S.SubstituteFloat(C.Value, C.ZeroPad, C.Width, C.Precision));
        EXPECT_STREQ(S.GetpChars(), C.Expected);
    }
    CJString G("x=%g");
    EXPECT_TRUE(G.SubstituteFloat(0.25f, 0, 0, 0));
    EXPECT_STREQ(G.GetpChars(), "x=0.25");
    CJString None("x=%d");
    EXPECT_FALSE(None.SubstituteFloat(1.0f, 0, 0, 0));
    CJString A("v ");
    EXPECT_TRUE(A.AppendFloat(1.5f, 0, 0, 1));
    EXPECT_STREQ(A.GetpChars(), "v 1.5");
}

TEST(CJStringFillIn, StringPlaceholders)
{
    CJString S("50%% off %s");
    EXPECT_TRUE(S.SubstituteString(CJString("today")));
    EXPECT_STREQ(S.GetpChars(), "50% off today");
    CJString T("50%% off %s");
    // The overload for plain C text leaves %% alone, unlike the CJString one above, which turned
    // it into a single percent sign.
    EXPECT_TRUE(T.SubstituteString("today"));
    EXPECT_STREQ(T.GetpChars(), "50%% off today");
    CJString U("nothing to fill %%");
    EXPECT_FALSE(U.SubstituteString(CJString("x")));
    EXPECT_STREQ(U.GetpChars(), "nothing to fill %%");
    CJString W("name: %s");
    EXPECT_TRUE(W.SubstituteString(Wide({0x263A})));
    EXPECT_EQ(W.GetAt(6), 0x263A);
    EXPECT_TRUE(U.UnescapeFirstPercent());
    EXPECT_STREQ(U.GetpChars(), "nothing to fill %");
}

TEST(CJStringFillIn, TypedPlaceholdersAreReplacedWhole)
{
    CJString S("Welcome to %s[ProductName], %s[playerName]! %s[ProductName] awaits.");
    EXPECT_EQ(S.ReplaceAll("%s[ProductName]", CJString("Tavolin")), 2);
    EXPECT_EQ(S.ReplaceAll("%s[playerName]", CJString("Ann")), 1);
    EXPECT_STREQ(S.GetpChars(), "Welcome to Tavolin, Ann! Tavolin awaits.");

    CJString R("Best: %d[MostRings] rings, now %D[mostrings]");
    EXPECT_EQ(R.ReplaceAllNoCase("%d[MOSTRINGS]", 42), 2);
    EXPECT_STREQ(R.GetpChars(), "Best: 42 rings, now 42");

    CJString F("Time %t[Time], rings %d[Rings]");
    // The last two arguments are zero padding and width, so 3 becomes 003. The search below
    // returns false because the placeholder is used up.
    EXPECT_TRUE(F.ReplaceFirstInt("%d[Rings]", 3, 1, 3));
    EXPECT_STREQ(F.GetpChars(), "Time %t[Time], rings 003");
    EXPECT_FALSE(F.ReplaceFirstInt("%d[Rings]", 3, 0, 0));
}

TEST(CJStringNumbers, TextToNumbers)
{
    struct IntCase
    {
        CJString Text;
        int Expected;
    };
    // Parsing skips a leading blank, stops at the first character that is no digit, be it an x or
    // a 16-bit one, and gives 0 when there are no digits. Values out of range end at INT_MAX or
    // INT_MIN instead of wrapping.
    const IntCase Ints[] = {
        {"42", 42},
        {" -7x", -7},
        {"", 0},
        {"abc", 0},
        {Wide({'1', '2', 0x263A}), 12},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const IntCase& C : Ints)
        EXPECT_EQ(C.Text.GetInt(), C.Expected);

    EXPECT_FLOAT_EQ(CJString("2.5").GetFloat(), 2.5f);
    EXPECT_FLOAT_EQ(CJString(" -0.125e1").GetFloat(), -1.25f);
    EXPECT_FLOAT_EQ(Wide({'3', '.', '5'}).GetFloat(), 3.5f);
    // 1e300 fits a double but not a float, so the result is infinity.
    EXPECT_TRUE(std::isinf(CJString("1e300").GetFloat()));
    EXPECT_LT(CJString("-1e300").GetFloat(), 0.0f);
    EXPECT_EQ(CJString("junk").GetFloat(), 0.0f);
}

TEST(CJStringEscape, EncodesOnlyWhatNeedsSixteenBits)
{
    CJString Han = Wide({0x0041, 0x4E2D});
    CJString Encoded = Han.EncodeUnicodeHex();
    EXPECT_FALSE(Encoded.IsUnicode());
    EXPECT_STREQ(Encoded.GetpChars(), "UNICODE-HEX<00414E2D>");
    Encoded.DecodeUnicodeHex();
    EXPECT_TRUE(Encoded.IsUnicode());
    EXPECT_EQ(Encoded.Compare(Han), 0);

    CJString Plain = Wide({'A', 'B'}).EncodeUnicodeHex();
    EXPECT_FALSE(Plain.IsUnicode());
    EXPECT_STREQ(Plain.GetpChars(), "AB");
    CJString Narrow("narrow \xE9");
    // Compares addresses, not text: an 8-bit string comes back sharing its buffer, even with a
    // byte above 0x7F.
    EXPECT_EQ(Narrow.EncodeUnicodeHex().GetpChars(), Narrow.GetpChars());
}

TEST(CJStringEscape, DecodingCases)
{
    struct Case
    {
        const char* Text;
        std::vector<int> Expected;
    };
    // An escape without its closing bracket stays as plain text, even after one that was decoded.
    // Digits may be lower case, an empty escape vanishes, and an incomplete group of four is
    // dropped: 00410042FF gives A and B, and the FF is lost.
    const Case Cases[] = {
        {"UNICODE-HEX<0041", {'U', 'N', 'I', 'C', 'O', 'D', 'E', '-', 'H', 'E', 'X', '<', '0', '0', '4', '1'}},
        {"a UNICODE-HEX<263a> b", {'a', ' ', 0x263A, ' ', 'b'}},
        {"xUNICODE-HEX<>y", {'x', 'y'}},
        {"UNICODE-HEX<00410042FF>", {'A', 'B'}},
        {"UNICODE-HEX<0041>-UNICODE-HEX<4E2D>", {'A', '-', 0x4E2D}},
        {"UNICODE-HEX<0041>UNICODE-HEX<00",
         {'A', 'U', 'N', 'I', 'C', 'O', 'D', 'E', '-', 'H', 'E', 'X', '<', '0', '0'}},
    };
    for (const Case& C : Cases)
    {
        CJString S(C.Text);
        S.DecodeUnicodeHex();
        EXPECT_EQ(CharsOf(S), C.Expected) << C.Text;
    }
    CJString Unchanged("UNICODE-HEX<0041");
    const char* Buffer = Unchanged.GetpChars();
    Unchanged.DecodeUnicodeHex();
    EXPECT_EQ(Unchanged.GetpChars(), Buffer);
    // In an 8-bit string these characters would decode to nothing. A 16-bit string is not searched
    // for escapes, so all 13 stay.
    CJString AlreadyWide = Wide({'U', 'N', 'I', 'C', 'O', 'D', 'E', '-', 'H', 'E', 'X', '<', '>'});
    AlreadyWide.DecodeUnicodeHex();
    EXPECT_EQ(AlreadyWide.GetLen(), 13);
}

TEST(CJStringEscape, DecodingIsOnePass)
{
    // Every escape used to rebuild the whole string: thousands of them allocated the text thousands of times over.
    constexpr int kEscapes = 4000;
    std::string Text;
    for (int i = 0; i < kEscapes; ++i)
        Text += "UNICODE-HEX<263A>.";
    CJString S(Text.c_str());
    const u64 Before = DebugGetMemoryCounters().Total; // counts only with the tracking allocator
    S.DecodeUnicodeHex();
    const u64 Allocated = DebugGetMemoryCounters().Total - Before;
    // Each piece has 18 characters, so the text is 72000 bytes and the limit 576000; rebuilding
    // the text 4000 times would go far beyond that.
    EXPECT_LT(Allocated, 8 * Text.size());
    ASSERT_EQ(S.GetLen(), 2 * kEscapes);
    EXPECT_EQ(S.GetAt(0), 0x263A);
    EXPECT_EQ(S.GetAt(2 * kEscapes - 1), '.');
}

TEST(CJStringEscape, RoundTripKeepsTextThatLooksLikeAnEscape)
{
    // A 16-bit text that itself spells an escape must come back as written, not decoded twice.
    CJString Original = Wide({0x263A});
    Original.Append("UNICODE-HEX<0041>");
    CJString Encoded = Original.EncodeUnicodeHex();
    Encoded.DecodeUnicodeHex();
    EXPECT_EQ(CharsOf(Encoded), CharsOf(Original));

    CJString Every;
    // Starts at 1 because a zero would end the text. Steps of 97 visit 676 values, among them 1,
    // 98 and 195, which fit a byte, and some in the surrogate range, so each 16-bit unit must pass
    // through by itself.
    for (int Char = 1; Char < 0x10000; Char += 97)
        Every.AppendChar(Char, 1);
    CJString Text = Every.EncodeUnicodeHex();
    Text.DecodeUnicodeHex();
    EXPECT_EQ(CharsOf(Text), CharsOf(Every));
}
