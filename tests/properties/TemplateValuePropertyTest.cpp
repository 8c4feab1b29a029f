// Float, double and 64-bit properties: "%g" text, ranges with named values, exact comparison, raw binary.
#include "properties/TemplateValueProperty.h"

#include "PropertyTestSupport.h"
#include "object/NetworkMessageStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
// Padded to the size of an object header: the compiler sees the setter call that a null setter never makes.
template <class T> struct SValue
{
    // Must stay the first member: the descriptors below address it at offset 0 of the block.
    T Value{};
    void* pUnused[2] = {};
};

// The named values -1 and -2 lie below the range of 0 to 999999, so they can be told apart from
// every ordinary value. The caller owns the result and may destroy it before its clones.
std::unique_ptr<CFloatProperty> MakeStop()
{
    auto pStop =
        std::make_unique<CFloatProperty>("Stop", 0, 4, 0, EDIT_MODE_EDITABLE, 0.0f, nullptr, 0.0f, 999999.0f, 0.25f);
    pStop->AddNamedValue(-1.0f, "At End");
    pStop->AddNamedValue(-2.0f, "Never");
    return pStop;
}
} // namespace

TEST(CFloatProperty, RangeWithNamedValues)
{
    auto pStop = MakeStop();
    SValue<float> Stop{-2.0f};
    CJString Text;
    pStop->GetAsString(AsBase(&Stop), &Text);
    EXPECT_STREQ(Text.GetpChars(), "Never");
    const struct
    {
        const char* Text;
        float Expected;
    } Cases[] = {{"never", -2.0f}, {"-1", -1.0f}, {"1000000", 999999.0f}, {"-5", 0.0f}, {"", 0.0f}, {"2.5abc", 2.5f}};
    // Names match in any letter case, and the number of a named value is accepted too, so "-1"
    // stays while the unnamed "-5" is raised to 0. Text after the number is ignored, and empty
    // text counts as 0.
    for (const auto& Case : Cases)
    {
        pStop->SetFromString(AsBase(&Stop), Case.Text, nullptr);
        EXPECT_EQ(Stop.Value, Case.Expected) << Case.Text;
    }
    // Infinities clamp; not a number is refused and the value stays.
    pStop->SetFromString(AsBase(&Stop), "inf", nullptr);
    EXPECT_EQ(Stop.Value, 999999.0f);
    pStop->SetFromString(AsBase(&Stop), "-inf", nullptr);
    EXPECT_EQ(Stop.Value, 0.0f);
    // A value inside the range and different from both bounds, so that neither clamping nor a
    // reset to 0 could pass for a refusal.
    Stop.Value = 3.0f;
    for (const char* pText : {"nan", "-nan", "NAN(1)"})
    {
        pStop->SetFromString(AsBase(&Stop), pText, nullptr);
        EXPECT_EQ(Stop.Value, 3.0f) << pText;
    }
}

TEST(CFloatProperty, TextHasSixSignificantDigitsAndNoRangeKeepsAnyValue)
{
    CFloatProperty Property("Speed", 0, 4, 0, EDIT_MODE_EDITABLE, 0.1f);
    SValue<float> Value{2000001.0f};
    CJString Text;
    Property.GetAsString(AsBase(&Value), &Text);
    EXPECT_STREQ(Text.GetpChars(), "2e+06");
    Property.SetFromString(AsBase(&Value), Text.GetpChars(), nullptr);
    // Six digits cannot hold 2000001, so a trip through text loses the last 1.
    EXPECT_EQ(Value.Value, 2000000.0f);
    Property.SetFromString(AsBase(&Value), "-12345.5", nullptr);
    EXPECT_EQ(Value.Value, -12345.5f);
    Value.Value = 0.1f;
    Property.GetAsString(AsBase(&Value), &Text);
    EXPECT_STREQ(Text.GetpChars(), "0.1");
    // Exact comparison with the default.
    Property.SetFromString(AsBase(&Value), "0.1", nullptr);
    EXPECT_TRUE(Property.IsDefault(AsBase(&Value)));
    // This number would also be written as "0.1", yet it is a different float. Comparing by text
    // or with a tolerance would take it for the default.
    Property.SetFromString(AsBase(&Value), "0.1000001", nullptr);
    EXPECT_FALSE(Property.IsDefault(AsBase(&Value)));
}

TEST(CFloatProperty, DisplayTextGoesThroughTheFormulaWithoutRange)
{
    // The maximum is 1, but 90 degrees are about 1.5708 radians: the result below is possible only
    // because display text is not clamped.
    CFloatProperty Property("Turning Rate", 0, 4, 0, EDIT_MODE_EDITABLE, 0.0f, nullptr, 0.0f, 1.0f, 0.0f);
    Property.SetFormula(&g_RadiansToDegreesFormula, "Degrees");
    EXPECT_STREQ(Property.GetUnits(), "Degrees");
    SValue<float> Value;
    Property.SetFromDisplayText(AsBase(&Value), "90");
    // The formula works in both directions in floating point, so the results are compared with a
    // small tolerance.
    EXPECT_NEAR(Value.Value, 1.5707964f, 1e-6f);
    EXPECT_NEAR(Property.GetDisplayValue(AsBase(&Value)), 90.0f, 1e-4f);
}

TEST(CFloatProperty, BinaryIsBigEndianAndShortReadsFail)
{
    CFloatProperty Property("Speed", 0, 4, 0, EDIT_MODE_EDITABLE, 0.0f);
    SValue<float> Value{1.0f};
    // 1.0f has the bits 0x3F800000, written with the highest byte first; 0x40000000 further down
    // is 2.0f.
    EXPECT_EQ(BinaryOf(Property, AsBase(&Value)), std::string("\x3F\x80\0\0", 4));
    EXPECT_FALSE(ReadBinaryFrom(Property, AsBase(&Value), std::string("\x40\0", 2)));
    EXPECT_EQ(Value.Value, 1.0f);
    ASSERT_TRUE(ReadBinaryFrom(Property, AsBase(&Value), std::string("\x40\0\0\0", 4)));
    EXPECT_EQ(Value.Value, 2.0f);
}

TEST(CLongLongProperty, EveryDigitSurvives)
{
    CLongLongProperty Property("Start Time", 0, 8, 0, EDIT_MODE_EDITABLE, 0);
    // This number needs 63 bits. Passing it through a double, which holds 53, would round it up to
    // 9223372036854775808.
    SValue<long long> Value{LLONG_MAX};
    CJString Text;
    Property.GetAsString(AsBase(&Value), &Text);
    EXPECT_STREQ(Text.GetpChars(), "9223372036854775807");
    Value.Value = 0;
    Property.SetFromString(AsBase(&Value), Text.GetpChars(), nullptr);
    EXPECT_EQ(Value.Value, LLONG_MAX);
    Property.SetFromString(AsBase(&Value), "-42seconds", nullptr);
    EXPECT_EQ(Value.Value, -42);
    const std::string Bytes = BinaryOf(Property, AsBase(&Value));
    // The two's complement of -42 in eight bytes, highest first: the last byte is 256 - 42 = 214,
    // or 0xD6.
    EXPECT_EQ(Bytes, std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xD6", 8));
    SValue<long long> Read;
    ASSERT_TRUE(ReadBinaryFrom(Property, AsBase(&Read), Bytes));
    EXPECT_EQ(Read.Value, -42);
    // Display text truncates toward zero and saturates instead of overflowing.
    Property.SetFromDisplayText(AsBase(&Value), "-7.9");
    EXPECT_EQ(Value.Value, -7);
    Property.SetFromDisplayText(AsBase(&Value), "1e30");
    // 1e30 is far above the largest 64-bit number, about 9.2e18, and converting it directly would
    // be undefined.
    EXPECT_EQ(Value.Value, LLONG_MAX);
}

TEST(CDoubleProperty, WrittenWithSixDigitsToo)
{
    CDoubleProperty Property("Ratio", 0, 8, 0, EDIT_MODE_EDITABLE, 0.0);
    SValue<double> Value{3.14159265358979};
    CJString Text;
    Property.GetAsString(AsBase(&Value), &Text);
    EXPECT_STREQ(Text.GetpChars(), "3.14159");
    // Text keeps only six digits of a double, while the binary form holds all eight bytes.
    EXPECT_EQ(BinaryOf(Property, AsBase(&Value)).size(), 8u);
}

TEST(CFloatProperty, CloneCopiesTheNamedValues)
{
    auto pStop = MakeStop();
    std::unique_ptr<CProperty> pClone(pStop->Clone());
    // The original is destroyed before the clone is used, so a clone that merely pointed at its
    // names would read freed memory.
    pStop.reset();
    SValue<float> Value;
    pClone->SetFromString(AsBase(&Value), "At End", nullptr);
    EXPECT_EQ(Value.Value, -1.0f);
    void* pArray = pClone->AllocateArray(4, __FILE__, __LINE__);
    // An array is released through the same property that allocated it, which knows the element
    // type.
    pClone->FreeArray(pArray);
}

TEST(CFloatProperty, StreamFormIsTheRawValue)
{
    CFloatProperty Float("Speed", 0, 4, 0, EDIT_MODE_EDITABLE, 0.0f);
    CLongLongProperty Big("Start Time", 0, 8, 0, EDIT_MODE_EDITABLE, 0);
    SValue<float> Speed{-0.1f};
    SValue<long long> Start{LLONG_MIN};
    CNetworkMessageStream Stream;
    Float.WriteToNetworkStream(AsBase(&Speed), &Stream, nullptr);
    Big.WriteToNetworkStream(AsBase(&Start), &Stream, nullptr);
    // Four bytes for the float and eight for the 64-bit value, with nothing added for type or
    // range.
    EXPECT_EQ(Stream.GetLength(), 12u);
    SValue<float> ReadSpeed;
    SValue<long long> ReadStart{5};
    Float.ReadFromNetworkStream(AsBase(&ReadSpeed), &Stream);
    Big.ReadFromNetworkStream(AsBase(&ReadStart), &Stream);
    // -0.1f has no exact decimal or binary form, but its bits travel unchanged, so exact
    // comparison is right here.
    EXPECT_EQ(ReadSpeed.Value, -0.1f);
    EXPECT_EQ(ReadStart.Value, LLONG_MIN);
    // Past the end the member keeps its value.
    Big.ReadFromNetworkStream(AsBase(&ReadStart), &Stream);
    EXPECT_EQ(ReadStart.Value, LLONG_MIN);
}

// The text of every number is what printf's "%g" and "%lld" give, across magnitudes, signs and the ends of the range.
TEST(CFloatProperty, TextIsWhatTheFormatsGive)
{
    CFloatProperty Float("Speed", 0, 4, 0, EDIT_MODE_EDITABLE, 0.0f);
    CJString Text;
    // Room enough for the longest text, the 20 characters of LLONG_MIN.
    char Expected[64];
    // Chosen around the points where "%g" changes form: 0.0001 is written plainly but 1e-5 with an
    // exponent, 99999.95 rounds up to "100000" and 999999.5 to "1e+06". Negative zero keeps its
    // sign, and 1e-45 is the smallest float above zero.
    for (float v : {0.0f, -0.0f, 1.0f, -2.5f, 0.1f, 1e-5f, 0.0001f, 123456.0f, 1234567.0f, 3.4028235e38f,
                    1.17549435e-38f, 1e-45f, 0.3333333f, 99999.95f, 999999.5f, INFINITY, -INFINITY, NAN})
    {
        SValue<float> Value{v};
        Float.GetAsString(AsBase(&Value), &Text);
        std::snprintf(Expected, sizeof Expected, "%g", static_cast<double>(v));
        EXPECT_STREQ(Text.GetpChars(), Expected);
    }
    CLongLongProperty Long("Start Time", 0, 8, 0, EDIT_MODE_EDITABLE, 0);
    // LLONG_MIN has no positive counterpart in 64 bits, so code that negates first and then writes
    // digits would overflow on it.
    for (long long v : {0LL, -1LL, 7LL, -42LL, 132000000000000000LL, LLONG_MAX, LLONG_MIN})
    {
        SValue<long long> Value{v};
        Long.GetAsString(AsBase(&Value), &Text);
        std::snprintf(Expected, sizeof Expected, "%lld", v);
        EXPECT_STREQ(Text.GetpChars(), Expected);
    }
}
