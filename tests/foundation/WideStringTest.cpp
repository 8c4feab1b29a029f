// Tests of the 16-bit text functions and the formatted-length estimate.
#include "foundation/WideString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <vector>

namespace
{
// A zero-terminated 16-bit text made from a literal.
std::vector<u16> W(std::u16string_view Text)
{
    std::vector<u16> Result(Text.begin(), Text.end());
    Result.push_back(0);
    return Result;
}

int Sign(int Value)
{
    return (Value > 0) - (Value < 0);
}

int Estimate(const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    const int Result = EstimateFormattedLength(Format, Args);
    va_end(Args);
    return Result;
}

// Estimates, then formats with the same argument list, as a caller that reads the list twice would.
std::pair<int, std::string> EstimateThenFormat(const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    const int Estimated = EstimateFormattedLength(Format, Args);
    char Buffer[256];
    std::vsnprintf(Buffer, sizeof(Buffer), Format, Args);
    va_end(Args);
    return {Estimated, Buffer};
}
} // namespace

TEST(WideString, LengthAndCopies)
{
    const auto Text = W(u"h\u00e9llo");
    EXPECT_EQ(WStrLen(Text.data()), 5u);
    EXPECT_EQ(WStrLen(W(u"").data()), 0u);

    u16 Dest[8];
    std::fill(std::begin(Dest), std::end(Dest), 0xEEEE);
    EXPECT_EQ(WStrCpy(Dest, Text.data()), Dest);
    EXPECT_EQ(WStrCmp(Dest, Text.data()), 0);
    EXPECT_EQ(Dest[6], 0xEEEE);

    const auto Two = W(u"ab");
    std::fill(std::begin(Dest), std::end(Dest), 0xEEEE);
    EXPECT_EQ(WStrNCpy(Dest, Two.data(), 5), Dest);
    const u16 Padded[] = {'a', 'b', 0, 0, 0, 0xEEEE};
    EXPECT_TRUE(std::equal(std::begin(Padded), std::end(Padded), Dest));

    std::fill(std::begin(Dest), std::end(Dest), 0xEEEE);
    WStrNCpy(Dest, Two.data(), 2);
    EXPECT_EQ(Dest[0], 'a');
    EXPECT_EQ(Dest[1], 'b');
    EXPECT_EQ(Dest[2], 0xEEEE);
    WStrNCpy(Dest, Two.data(), 0);
    EXPECT_EQ(Dest[0], 'a');

    char Narrow[8] = "xxxxxxx";
    EXPECT_EQ(WideToNarrow(Narrow, W(u"a\u00e9\u0141z").data(), 10), 4u);
    EXPECT_EQ(std::string(Narrow, 5), "a\xe9?zx"); // no terminator; a character above 255 becomes '?'
    EXPECT_EQ(WideToNarrow(Narrow, W(u"abc").data(), 2), 2u);
}

TEST(WideString, ComparisonsOfTwoWideTexts)
{
    struct Case
    {
        std::u16string_view A, B;
        u32 Count;
        int Cmp, NCmp, ICmp, NICmp;
    };
    const Case Cases[] = {
        {.A = u"abc", .B = u"abc", .Count = 99, .Cmp = 0, .NCmp = 0, .ICmp = 0, .NICmp = 0},
        {.A = u"abc", .B = u"ABC", .Count = 99, .Cmp = 1, .NCmp = 1, .ICmp = 0, .NICmp = 0},
        {.A = u"abc", .B = u"abd", .Count = 2, .Cmp = -1, .NCmp = 0, .ICmp = -1, .NICmp = 0},
        {.A = u"ab", .B = u"abc", .Count = 99, .Cmp = -1, .NCmp = -1, .ICmp = -1, .NICmp = -1},
        {.A = u"abc", .B = u"xyz", .Count = 0, .Cmp = -1, .NCmp = 0, .ICmp = -1, .NICmp = 0},
        {.A = u"[", .B = u"a", .Count = 99, .Cmp = -1, .NCmp = -1, .ICmp = 1, .NICmp = 1},
        {.A = u"\u00e9", .B = u"\u00c9", .Count = 99, .Cmp = 1, .NCmp = 1, .ICmp = 1, .NICmp = 1},
        {.A = u"\uffff", .B = u"a", .Count = 99, .Cmp = 1, .NCmp = 1, .ICmp = 1, .NICmp = 1},
    };
    for (const Case& C : Cases)
    {
        const auto A = W(C.A);
        const auto B = W(C.B);
        EXPECT_EQ(Sign(WStrCmp(A.data(), B.data())), C.Cmp);
        EXPECT_EQ(Sign(WStrNCmp(A.data(), B.data(), C.Count)), C.NCmp);
        EXPECT_EQ(Sign(WStrICmp(A.data(), B.data())), C.ICmp);
        EXPECT_EQ(Sign(WStrNICmp(A.data(), B.data(), C.Count)), C.NICmp);
    }
    // Characters are unsigned: the difference of 0xFFFF and 'a' is positive and exact.
    EXPECT_EQ(WStrCmp(W(u"\uffff").data(), W(u"a").data()), 0xFFFF - 'a');
}

TEST(WideString, ComparisonsWithAnEightBitText)
{
    const auto A = W(u"A");
    // The full comparison takes the byte as Latin-1, the counted one as a signed character; the case-insensitive
    // forms both take it as Latin-1.
    EXPECT_EQ(WStrCmp(A.data(), "\xe9"), 65 - 233);
    EXPECT_EQ(WStrNCmp(A.data(), "\xe9", 1), 65 - (-23));
    EXPECT_EQ(WStrICmp(A.data(), "\xe9"), 65 - 233);
    EXPECT_EQ(WStrNICmp(A.data(), "\xe9", 1), 65 - 233);
    EXPECT_EQ(WStrNICmp(W(u"\u00e9").data(), "\xe9", 1), 0);
    const auto Accented = W(u"x\u00e9");
    EXPECT_EQ(WStrIStr(Accented.data(), "\xe9"), Accented.data() + 1);

    EXPECT_EQ(WStrCmp(W(u"Hello").data(), "Hello"), 0);
    EXPECT_EQ(WStrICmp(W(u"hello").data(), "HELLO"), 0);
    EXPECT_EQ(WStrNCmp(W(u"Help").data(), "Hello", 3), 0);
    EXPECT_EQ(WStrNICmp(W(u"HELP").data(), "hello", 3), 0);
    EXPECT_LT(WStrCmp(W(u"Hel").data(), "Hello"), 0);
    EXPECT_GT(WStrICmp(W(u"Hellp").data(), "HELLO"), 0);

    // A Latin-1 byte equals the same 16-bit character, and what follows it still counts.
    EXPECT_EQ(WStrCmp(W(u"caf\u00e9").data(), "caf\xe9"), 0);
    EXPECT_LT(WStrCmp(W(u"\u00e9a").data(), "\xe9"
                                            "b"),
              0);
    EXPECT_GT(WStrICmp(W(u"\u00e9B").data(), "\xe9"
                                             "a"),
              0);
}

TEST(WideString, Search)
{
    const auto Text = W(u"xABcab");
    const u16* T = Text.data();
    EXPECT_EQ(WStrStr(T, W(u"").data()), T);
    EXPECT_EQ(WStrStr(T, ""), T);
    EXPECT_EQ(WStrStr(T, W(u"ab").data()), T + 4);
    EXPECT_EQ(WStrStr(T, "ab"), T + 4);
    EXPECT_EQ(WStrStr(T, "abc"), nullptr);
    EXPECT_EQ(WStrStr(T, W(u"Bc").data()), T + 2);
    EXPECT_EQ(WStrIStr(T, W(u"ab").data()), T + 1);
    EXPECT_EQ(WStrIStr(T, "ab"), T + 1);
    EXPECT_EQ(WStrIStr(T, "CAB"), T + 3);
    EXPECT_EQ(WStrIStr(T, "cabx"), nullptr);
    EXPECT_EQ(WStrIStr(W(u"").data(), "a"), nullptr);
    EXPECT_EQ(WStrIStr(T, ""), T);
}

TEST(WideString, NumberConversion)
{
    struct Case
    {
        std::u16string_view Text;
        int Base;
        int Expected;
        u32 EndOffset;
    };
    const Case Cases[] = {
        {u" -0x1F", 0, -31, 6},
        {u"abc", 10, 0, 0},
        {u"017", 0, 15, 3},
        {u"\t+42z", 10, 42, 4},
        {u"ff", 16, 255, 2},
        {u"0XfF", 16, 255, 4},
        {u"zz", 36, 35 * 36 + 35, 2},
        {u"129", 8, 10, 2},
        {u"", 10, 0, 0},
        {u"-", 10, 0, 0},
        {u"0x", 0, 0, 0},
        {u"2147483647", 10, INT_MAX, 10},
        {u"-2147483648", 10, INT_MIN, 11},
        // Values beyond int are clamped; every digit is still read.
        {u"2147483648", 10, INT_MAX, 10},
        {u"-2147483649", 10, INT_MIN, 11},
        {u"99999999999999999999x", 10, INT_MAX, 20},
        {u"-0xFFFFFFFFFFFF", 0, INT_MIN, 15},
        {u"12", 1, 0, 0},
        {u"12", 37, 0, 0},
    };
    for (const Case& C : Cases)
    {
        const auto Text = W(C.Text);
        const u16* End = nullptr;
        EXPECT_EQ(WStrToL(Text.data(), &End, C.Base), C.Expected) << "case " << (&C - Cases);
        EXPECT_EQ(End, Text.data() + C.EndOffset) << "case " << (&C - Cases);
        EXPECT_EQ(WStrToL(Text.data(), nullptr, C.Base), C.Expected);
    }
    EXPECT_EQ(WAtoi(W(u" 0123").data()), 123);
    EXPECT_EQ(WAtoi(W(u"0x10").data()), 0);

    EXPECT_FLOAT_EQ(WAtof(W(u" -1.5e2").data()), -150.0f);
    EXPECT_FLOAT_EQ(WAtof(W(u"3.25\u01413").data()), 3.25f); // a character above 255 ends the number
    // Only the first 255 characters take part.
    std::u16string Long(254, u'0');
    Long += u"12";
    EXPECT_FLOAT_EQ(WAtof(W(Long).data()), 1.0f);
}

TEST(WideString, FormattedLengthEstimate)
{
    const char* Fifteen = "fifteen chars!!";
    EXPECT_EQ(Estimate("plain text"), 10);
    EXPECT_EQ(Estimate("%.5s", Fifteen), 5);
    EXPECT_EQ(Estimate("%.99s", Fifteen), 15);
    EXPECT_EQ(Estimate("%10s", "8 chars!"), 10);
    EXPECT_EQ(Estimate("%10s", "twelve chars"), 12);
    EXPECT_EQ(Estimate("%.*d", 2, 12345), 32);
    EXPECT_EQ(Estimate("%.*d|%s", 9, 12345, "abc"), 32 + 1 + 3); // '*' takes its own argument
    EXPECT_EQ(Estimate("%+06.4d", 123), 32);
    EXPECT_EQ(Estimate("%g", 1.2), 64);
    EXPECT_EQ(Estimate("%%"), 1);
    EXPECT_EQ(Estimate("Testing, %s, %d", "7 chars", 123), 9 + 7 + 2 + 32);
    EXPECT_EQ(Estimate("%.0s", "abc"), 3); // a '0' after the '.' reads as a flag
    EXPECT_EQ(Estimate("%#x", 255), 34);
    EXPECT_EQ(Estimate("%c%c", 'a', 'b'), 2);
    EXPECT_EQ(Estimate("%40d", 1), 40);
    EXPECT_EQ(Estimate("%*d", -40, 1), 40);    // a negative width is a left-justified width
    EXPECT_EQ(Estimate("%.*s", -1, "abc"), 3); // a negative precision is no precision
    EXPECT_EQ(Estimate("%s", static_cast<const char*>(nullptr)), 6);
    EXPECT_EQ(Estimate("50%"), 2); // a conversion cut off by the end of the format
    EXPECT_EQ(Estimate("%5"), 5);
}

TEST(WideString, FormattedLengthEstimateLeavesTheArgumentsForTheCaller)
{
    // Every conversion of the estimate's table, with length modifiers that change the size of an argument,
    // keeps the argument list in step and bounds the text.
    int Local = 0;
    const auto [Estimated, Text] =
        EstimateThenFormat("%s|%lld|%p|%Lf|%d|%c|%.3s|%ld|%e|%u", "abc", -123456789012345LL, static_cast<void*>(&Local),
                           2.5L, -7, 'z', "abcdef", LONG_MIN, -1e300, 4000000000u);
    const std::string Expected = "abc|-123456789012345|";
    EXPECT_EQ(Text.substr(0, Expected.size()), Expected);
    EXPECT_NE(Text.find("|2.500000|-7|z|abc|"), std::string::npos) << Text;
    EXPECT_GE(Estimated, static_cast<int>(Text.size()));
}
