// Integer, unsigned, boolean and bit properties: text with ranges and named values, binary words, setters.
#include "properties/PropertyTypes.h"

#include "PropertyTestClasses.h"
#include "PropertyTestSupport.h"
#include "object/NetworkMessageStream.h"
#include "foundation/VirtualArray.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Stands in for an object with one 32-bit member at offset 0, so that a descriptor can be tested
// without a class. It is unsigned for all kinds; signed results are compared after a cast.
struct SWord
{
    u32 Value = 0;
};

struct STextCase
{
    const char* Text;
    s32 Expected;
};
} // namespace

TEST(CIntProperty, TextIsClampedToTheRange)
{
    CIntProperty Property("Percent", 0, 4, 0, EDIT_MODE_EDITABLE, 0, nullptr, 0, 100);
    // Reading skips leading spaces, stops at the first character that is no digit and gives 0 when
    // there is no number at all. The last case does not fit 32 bits: it must end at the maximum of
    // 100, not wrap to some other number first.
    const STextCase Cases[] = {{"150", 100}, {"-5", 0}, {"abc", 0}, {"42xyz", 42}, {"  +7", 7}, {"99999999999", 100}};
    for (const STextCase& Case : Cases)
    {
        SWord Word;
        Property.SetFromString(AsBase(&Word), Case.Text, nullptr);
        EXPECT_EQ(static_cast<s32>(Word.Value), Case.Expected) << Case.Text;
    }
}

TEST(CIntProperty, WithoutRangeEveryValueIsKept)
{
    // Leaving out the two bounds turns clamping off altogether.
    CIntProperty Property("Offset", 0, 4, 0, EDIT_MODE_EDITABLE, 0);
    SWord Word;
    Property.SetFromString(AsBase(&Word), "-123456", nullptr);
    EXPECT_EQ(static_cast<s32>(Word.Value), -123456);
    CJString Text;
    Property.GetAsString(AsBase(&Word), &Text);
    EXPECT_STREQ(Text.GetpChars(), "-123456");
}

TEST(CIntProperty, DisplayTextBypassesTheRangeAndReadsExponentForm)
{
    CIntProperty Property("Percent", 0, 4, 0, EDIT_MODE_EDITABLE, 0, nullptr, 0, 100);
    SWord Word;
    // The same "150" that SetFromString would cut to 100 is stored whole here.
    Property.SetFromDisplayText(AsBase(&Word), "150");
    EXPECT_EQ(Word.Value, 150u);
    // Editors show large numbers as "%g" does.
    Property.SetFromDisplayText(AsBase(&Word), "2e+06");
    // A plain integer reader would stop at the "e" and store 2.
    EXPECT_EQ(Word.Value, 2000000u);
}

TEST(CIntProperty, SetterRunsForTextAndCopiesButNotForDefaultsOrBinary)
{
    std::unique_ptr<CValueHolder> pObject(static_cast<CValueHolder*>(CValueHolder::CreateInstance(__FILE__, __LINE__)));
    CProperty* pLevel = CValueHolder::SGetClassInfo()->FindProperty("Level");
    // Cleared after creation, so that the counts below cover only the calls made here.
    pObject->m_NumSetterCalls = 0;
    pLevel->SetToDefault(pObject.get());
    EXPECT_EQ(pObject->m_Level, 3);
    EXPECT_EQ(pObject->m_NumSetterCalls, 0);
    pLevel->SetFromString(pObject.get(), "5", nullptr);
    // The setter stores ten times what it is given, so the value itself shows whether it ran: 5
    // arrives as 50, while the default above stayed 3.
    EXPECT_EQ(pObject->m_Level, 50);
    EXPECT_EQ(pObject->m_NumSetterCalls, 1);
    const std::string Bytes = BinaryOf(*pLevel, pObject.get());
    // 50 is 0x32, written with the most significant byte first. The length is given explicitly
    // because the string would otherwise end at its first zero byte.
    EXPECT_EQ(Bytes, std::string("\0\0\0\x32", 4));
    // The bytes are 0x00000100, so 256 is stored directly; through the setter it would have become
    // 2560.
    ASSERT_TRUE(ReadBinaryFrom(*pLevel, pObject.get(), std::string("\0\0\x01\x00", 4)));
    EXPECT_EQ(pObject->m_Level, 256);
    EXPECT_EQ(pObject->m_NumSetterCalls, 1);
}

TEST(CIntProperty, ShortBinaryReadFailsAndKeepsTheValue)
{
    CIntProperty Property("Count", 0, 4, 0, EDIT_MODE_EDITABLE, 0);
    SWord Word{77};
    // One byte short of a whole word: the read must report failure without storing the three bytes
    // it could get.
    EXPECT_FALSE(ReadBinaryFrom(Property, AsBase(&Word), std::string("\0\0\0", 3)));
    EXPECT_EQ(Word.Value, 77u);
}

TEST(CUintProperty, NamedValuesAreWrittenAndReadAsWords)
{
    // The range starts at 1, so the named value 0 lies outside it and can be stored only because
    // it has a name.
    CUintProperty Property("Repeat Limit", 0, 4, 0, EDIT_MODE_EDITABLE, 1, nullptr, 1, 9999999);
    Property.AddNamedValue(0, "Unlimited");
    SWord Word;
    CJString Text;
    Property.GetAsString(AsBase(&Word), &Text);
    EXPECT_STREQ(Text.GetpChars(), "Unlimited");
    Word.Value = 5;
    Property.GetAsString(AsBase(&Word), &Text);
    EXPECT_STREQ(Text.GetpChars(), "5");
    Word.Value = 4294967295u;
    Property.GetAsString(AsBase(&Word), &Text);
    // Writing does not clamp: a number above the maximum of 9999999 is shown as it is stored.
    EXPECT_STREQ(Text.GetpChars(), "4294967295");
    // The name, the number of a named value and an empty text all give 0, outside the range.
    for (const char* Value : {"Unlimited", "unlimited", "0", ""})
    {
        // Set again in each round, since a 0 left by the round before would hide a text that
        // stores nothing.
        Word.Value = 5;
        Property.SetFromString(AsBase(&Word), Value, nullptr);
        EXPECT_EQ(Word.Value, 0u) << Value;
    }
    // A number without a name is still clamped.
    Property.SetFromString(AsBase(&Word), "20000000", nullptr);
    EXPECT_EQ(Word.Value, 9999999u);
}

TEST(CUintProperty, NamedMaximumAndDefaultRanges)
{
    // The named number is the largest 32-bit value; the name must lead to it and back although the
    // bounds given are 0 and 0.
    CUintProperty Center("Y Position", "Pixels from top", 0, 4, 0, EDIT_MODE_EDITABLE, 0, nullptr, 0, 0);
    Center.AddNamedValue(4294967295u, "Center");
    SWord Word;
    Center.SetFromString(AsBase(&Word), "Center", nullptr);
    EXPECT_EQ(Word.Value, 4294967295u);
    CJString Text;
    Center.GetAsString(AsBase(&Word), &Text);
    EXPECT_STREQ(Text.GetpChars(), "Center");

    CUintProperty WithUnits("A", "Units", 0, 4, 0, EDIT_MODE_EDITABLE, 0, nullptr, 0, 0);
    WithUnits.SetFromString(AsBase(&Word), "4294967295", nullptr);
    // With units and the bounds 0 and 0, an unnamed number stops one below the largest 32-bit
    // value. The constructor without bounds, used next, lets the largest value itself through.
    EXPECT_EQ(Word.Value, 4294967294u);
    CUintProperty WithoutUnits("B", 0, 4, 0, EDIT_MODE_EDITABLE, 0);
    WithoutUnits.SetFromString(AsBase(&Word), "4294967295", nullptr);
    EXPECT_EQ(Word.Value, 4294967295u);
}

// A minus sign negates modulo 2^32, so "-1" gives 4294967295 and "-4294967295" gives 1. Anything
// too large gives 4294967295, also where unsigned long has 64 bits and strtoul itself would return
// 4294967296.
TEST(CUintProperty, TextReadsAsA32BitStrtoul)
{
    const struct
    {
        const char* Text;
        u32 Expected;
    } Cases[] = {{"-1", 4294967295u},
                 {"4294967296", 4294967295u},
                 {"99999999999999999999", 4294967295u},
                 {"  12abc", 12u},
                 {"x", 0u},
                 {"-4294967295", 1u},
                 {"4294967295", 4294967295u}};
    for (const auto& Case : Cases)
        EXPECT_EQ(ReadUintText(Case.Text), Case.Expected) << Case.Text;
}

TEST(CUintProperty, CloneOwnsItsOwnNamedValues)
{
    CUintProperty Property("Repeat Limit", 0, 4, 0, EDIT_MODE_EDITABLE, 1, nullptr, 1, 100);
    Property.AddNamedValue(0, "Unlimited");
    std::unique_ptr<CProperty> pClone(Property.Clone());
    // Added after the clone was made: with a shared list the clone would now count two names
    // instead of one.
    Property.AddNamedValue(7, "Seven");
    auto* pUint = static_cast<CUintProperty*>(pClone.get());
    // Must stop the test on null, because the list is dereferenced below.
    ASSERT_TRUE(pUint->GetNamedValues());
    EXPECT_NE(pUint->GetNamedValues(), Property.GetNamedValues());
    EXPECT_EQ(pUint->GetNamedValues()->GetNumItems(), 1u);
}

TEST(CBoolProperty, ReadsNonZeroAsOneAndWritesOnlyChangesWhenAsked)
{
    CBoolProperty Property("Visible", 0, 4, 0, EDIT_MODE_EDITABLE, 0);
    // Only the number counts: "true" has no digits and so reads as 0.
    const STextCase Cases[] = {{"1", 1}, {"7", 1}, {"0", 0}, {"true", 0}, {"", 0}};
    for (const STextCase& Case : Cases)
    {
        // Starts as neither 0 nor 1, so that both results prove a store.
        SWord Word{5};
        Property.SetFromString(AsBase(&Word), Case.Text, nullptr);
        EXPECT_EQ(static_cast<s32>(Word.Value), Case.Expected) << Case.Text;
    }
    SWord Word{0};
    EXPECT_TRUE(Property.ShouldWrite(AsBase(&Word)));
    // From here a value is written only if it differs from the default: 0 equals it and is left
    // out, 1 is written.
    Property.SetAlwaysWrite(0);
    EXPECT_FALSE(Property.ShouldWrite(AsBase(&Word)));
    Word.Value = 1;
    EXPECT_TRUE(Property.ShouldWrite(AsBase(&Word)));
}

TEST(CBitProperty, BitsOnOneWordLeaveEachOtherAlone)
{
    // Both descriptors address the same word, with the masks 1 and 2 and the defaults 0 and 1. The
    // word goes 1, 1, 3, 2 and 0 through the steps below, and each step may change only the bit of
    // its own descriptor.
    CBitProperty First("First", 0, 4, 0, 1, EDIT_MODE_EDITABLE, 0);
    CBitProperty Second("Second", 0, 4, 0, 2, EDIT_MODE_EDITABLE, 1);
    SWord Word{1};
    Second.SetFromString(AsBase(&Word), "0", nullptr);
    EXPECT_EQ(Word.Value, 1u);
    Second.SetFromString(AsBase(&Word), "1", nullptr);
    EXPECT_EQ(Word.Value, 3u);
    CJString Text;
    Second.GetAsString(AsBase(&Word), &Text);
    EXPECT_STREQ(Text.GetpChars(), "1");
    First.SetToDefault(AsBase(&Word));
    // The default of First clears bit 1 and leaves bit 2, which is also the default of Second.
    EXPECT_EQ(Word.Value, 2u);
    EXPECT_TRUE(Second.IsDefault(AsBase(&Word)));
    // The binary form is a whole word of 0 or 1, whatever the mask.
    EXPECT_EQ(BinaryOf(Second, AsBase(&Word)), std::string("\0\0\0\x01", 4));
    ASSERT_TRUE(ReadBinaryFrom(Second, AsBase(&Word), std::string("\0\0\0\0", 4)));
    EXPECT_EQ(Word.Value, 0u);
}

TEST(CValueHolder, WordKindsSurviveTextAndCopies)
{
    std::unique_ptr<CValueHolder> pObject(static_cast<CValueHolder*>(CValueHolder::CreateInstance(__FILE__, __LINE__)));
    pObject->SetPropertiesToDefaults();
    // The exact text, with its order, tabs and CRLF line ends, is what the reader gets back below.
    EXPECT_EQ(
        TextOf(pObject.get()),
        "CValueHolder\r\n{\r\n\tLevel=3\r\n\tRepeat Limit=1\r\n\tVisible=1\r\n\tSolid=1\r\n\tBreakable=0\r\n}\r\n");
    pObject->m_Repeat = 0;
    pObject->m_bVisible = 0;
    pObject->m_Flags = 2;
    std::unique_ptr<CObject> pRead(ObjectFromText(TextOf(pObject.get())));
    ASSERT_TRUE(pRead);
    // The level went through the setter on the way in.
    EXPECT_EQ(static_cast<CValueHolder*>(pRead.get())->m_Level, 30);
    // Reading turned the stored 3 into 30, so the level is put back before comparing; otherwise
    // IsEqual would fail on that member alone.
    static_cast<CValueHolder*>(pRead.get())->m_Level = 3;
    EXPECT_TRUE(pRead->IsEqual(pObject.get()));
    std::unique_ptr<CObject> pCopy(pObject->Clone(__FILE__, __LINE__));
    // Only the two lowest bits are compared.
    EXPECT_EQ(static_cast<CValueHolder*>(pCopy.get())->m_Flags & 3u, 2u);
    // Copies go through the setter as well.
    EXPECT_EQ(static_cast<CValueHolder*>(pCopy.get())->m_Level, 30);
}

TEST(CIntProperty, StreamFormIsRangedOrRaw)
{
    // The bounds decide the size in the stream: -3 to 3 are seven values and need three bits, 0 to
    // 15 are sixteen and need four. Without bounds the whole 32-bit word is sent.
    CIntProperty Ranged("Lane", 0, 4, 0, EDIT_MODE_EDITABLE, 0, nullptr, -3, 3);
    CIntProperty Raw("Score", 0, 4, 0, EDIT_MODE_EDITABLE, 0);
    CUintProperty Small("Index", 0, 4, 0, EDIT_MODE_EDITABLE, 0, nullptr, 0, 15);
    CUintProperty Unbounded("Big", 0, 4, 0, EDIT_MODE_EDITABLE, 0);
    CBoolProperty Bool("On", 0, 4, 0, EDIT_MODE_EDITABLE, 0);
    CBitProperty Bit("Flag", 0, 4, 0, 4, EDIT_MODE_EDITABLE, 0);
    // The lane starts one above its maximum of 3 on purpose, to show what happens to a value that
    // its three bits are not meant for.
    SWord Lane{4}, Score{0xFFFFFFF0u}, Index{9}, Big{4000000000u}, On{1}, Flags{4};
    CNetworkMessageStream Stream;
    Ranged.WriteToNetworkStream(AsBase(&Lane), &Stream, nullptr);
    Small.WriteToNetworkStream(AsBase(&Index), &Stream, nullptr);
    Bool.WriteToNetworkStream(AsBase(&On), &Stream, nullptr);
    Bit.WriteToNetworkStream(AsBase(&Flags), &Stream, nullptr);
    // Three bits for the lane, four for the index and one each for the truth values: 9 bits, 2 bytes.
    EXPECT_EQ(Stream.GetNumBitsWritten(), 9u);
    Raw.WriteToNetworkStream(AsBase(&Score), &Stream, nullptr);
    Unbounded.WriteToNetworkStream(AsBase(&Big), &Stream, nullptr);
    // The nine bits take up two whole bytes, and each raw word then adds four, which makes ten.
    EXPECT_EQ(Stream.GetLength(), 2u + 4u + 4u);

    // The flags start with bits 1 and 2 set. Reading the bit with mask 4 must add to them, giving
    // 7, and not replace the word.
    SWord ReadLane, ReadScore, ReadIndex, ReadBig, ReadOn, ReadFlags{3};
    // The stream holds bare values without names, so the reads must come in the order of the
    // writes and with the same bounds.
    Ranged.ReadFromNetworkStream(AsBase(&ReadLane), &Stream);
    Small.ReadFromNetworkStream(AsBase(&ReadIndex), &Stream);
    Bool.ReadFromNetworkStream(AsBase(&ReadOn), &Stream);
    Bit.ReadFromNetworkStream(AsBase(&ReadFlags), &Stream);
    Raw.ReadFromNetworkStream(AsBase(&ReadScore), &Stream);
    Unbounded.ReadFromNetworkStream(AsBase(&ReadBig), &Stream);
    EXPECT_EQ(ReadLane.Value, 3u); // clamped into the range
    EXPECT_EQ(ReadIndex.Value, 9u);
    EXPECT_EQ(ReadOn.Value, 1u);
    EXPECT_EQ(ReadFlags.Value, 7u);
    EXPECT_EQ(ReadScore.Value, 0xFFFFFFF0u);
    EXPECT_EQ(ReadBig.Value, 4000000000u);
}
