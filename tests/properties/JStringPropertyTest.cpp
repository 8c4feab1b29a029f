// Text properties: one-line and block text forms, escapes that keep awkward texts intact, binary strings.
#include "properties/JStringProperty.h"

#include "files/MemFileBuf.h"
#include "files/LocalizedText.h"
#include "foundation/StringUtil.h"
#include "object/NetworkMessageStream.h"
#include "object/ObjectStream.h"
#include "PropertyTestClasses.h"
#include "PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace
{
// The text lies at offset 0 and the properties below are built with offset 0, so the address of
// this struct serves as the object and no declared class is needed.
struct SText
{
    CJString Text;
};

struct SPair
{
    CEnglishAndLocalizedString Pair;
};

// Owns its text and frees it with delete[], so whatever is stored here must come from new[]. It
// must not be copied, since both destructors would then free the same text.
struct SPointer
{
    char* pText = nullptr;
    ~SPointer() { delete[] pText; }
};

// The block lines that follow "Name=multi-line" in ValueTextOf's output.
std::string LinesAfterFirst(const std::string& Written)
{
    // Expects at least one "\r\n" in the text. For a one-line value such as "Left wall\r\n"
    // nothing is left and the result is empty.
    return Written.substr(Written.find("\r\n") + 2);
}

// Writes Value and reads it back the way the object reader would.
CJString RoundTrip(CJStringProperty& Property, const CJString& Value)
{
    SText Source{Value};
    const std::string Written = ValueTextOf(Property, AsBase(&Source));
    // The reader gets a value in two parts: what stands on the name line, and the stream of lines
    // after it. The written text is cut at the first "\r\n" to match.
    const std::string First = Written.substr(0, Written.find("\r\n"));
    SText Read;
    SetFromLines(Property, AsBase(&Read), First, LinesAfterFirst(Written));
    return Read.Text;
}
} // namespace

TEST(CJStringProperty, OneLineTextStaysOnTheNameLine)
{
    CJStringProperty Property("Caption", 0, sizeof(CJString), 0, EDIT_MODE_EDITABLE, "");
    SText Value{"Left wall"};
    EXPECT_EQ(ValueTextOf(Property, AsBase(&Value)), "Left wall\r\n");
}

TEST(CJStringProperty, TextWithLineFeedsIsWrittenAsABlockFromColumnZero)
{
    CJStringProperty Property("Help", 0, sizeof(CJString), 0, EDIT_MODE_EDITABLE, "");
    SText Value{"first\nsecond"};
    CObjectStream Stream;
    Stream.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeDrop);
    Stream.WriteLine("X");
    // One step of indentation shows which lines receive it. The name line and the braces get a
    // tab; the text lines do not, since a tab there would read back as part of the text.
    Stream.Indent();
    Property.WriteName(AsBase(&Value), &Stream);
    Property.WriteValueText(AsBase(&Value), &Stream);
    Stream.Outdent();
    Stream.WriteLine("}");
    const int Length = Stream.GetLength();
    std::string Bytes(static_cast<size_t>(Length), '\0');
    // After writing, the position is at the end, so it has to go back to the start before the
    // bytes can be read.
    Stream.Seek(0);
    Stream.Read(Bytes.data(), Length);
    EXPECT_EQ(Bytes, "X\r\n\tHelp=multi-line\r\n\t{\r\nfirst\nsecond\r\n\t}\r\n}\r\n");
}

TEST(CJStringProperty, AwkwardTextsReadBackUnchanged)
{
    CJStringProperty Property("Help", 0, sizeof(CJString), 0, EDIT_MODE_EDITABLE, "");
    // These texts collide with the block syntax: the word that opens a block, a line holding only
    // "}" with or without blanks, and empty lines at the start, which the block reader drops when
    // they appear unprotected.
    const char* Cases[] = {"two\nlines",      "multi-line",       "MULTI-LINE", "a\n}\nb",
                           "a\n  }\t\nb",     "\n\nstarts empty", "\n",         "ends\n",
                           "middle\n\nempty", "a\n}x\nb",         "}"};
    for (const char* Case : Cases)
    {
        const CJString Read = RoundTrip(Property, CJString(Case));
        EXPECT_STREQ(Read.GetpChars(), Case);
        EXPECT_FALSE(Read.IsUnicode()) << Case;
    }
    CJString Wide("snow ");
    // The character does not fit in eight bits, so the string becomes wide. The "}" line added
    // next puts wide text and block syntax into one value.
    Wide += static_cast<u16>(0x2603);
    Wide += "\n}";
    EXPECT_TRUE(RoundTrip(Property, Wide) == Wide);
}

TEST(CJStringProperty, CarriageReturnsAndEscapeTextsComeBackFromAnObjectFile)
{
    // Read as a whole file, where the line reader splits at carriage returns: nothing may leak into another value.
    const char* Cases[] = {"first\rCount=77",
                           "x\r\ny",
                           "\r",
                           "a\r\n}\r\nb",
                           "UNICODE-HEX<0041>",
                           "two\nUNICODE-HEX<0041>\nlines",
                           "open UNICODE-HEX<00",
                           "UNICODE-HEX<007D>\n}"};
    for (const char* Case : Cases)
    {
        // The record has "Count" and "Time" properties beside the label, so a label that breaks
        // its line can be noticed in another member.
        CTestRecord Record;
        Record.SetPropertiesToDefaults();
        Record.m_Label = Case;
        std::unique_ptr<CObject> pRead(ObjectFromText(TextOf(&Record)));
        ASSERT_TRUE(pRead) << Case;
        const auto* pRecord = static_cast<const CTestRecord*>(pRead.get());
        // A label that merely looks like an escape must return as typed: "UNICODE-HEX<0041>" may
        // not turn into the letter "A", whose code is 0x41.
        EXPECT_STREQ(pRecord->m_Label.GetpChars(), Case);
        EXPECT_FALSE(pRecord->m_Label.IsUnicode()) << Case;
        // If the carriage return in the first case split the value, "Count=77" would be read as a
        // line of its own and the count would be 77.
        EXPECT_EQ(pRecord->m_Count, 0) << Case;
    }
}

TEST(CPStringProperty, LineBreaksAndEscapeTextsStayOnTheirLineAndComeBack)
{
    CPStringProperty Property("Path", 0, sizeof(char*), 0, EDIT_MODE_EDITABLE, "");
    for (const char* Case : {"first\rCount=77", "x\r\ny", "a\nb", "UNICODE-HEX<0041>", "plain"})
    {
        SPointer Source;
        // The struct frees its text, so it needs a heap copy and not the literal.
        Source.pText = DuplicateString(Case, __FILE__, __LINE__);
        const std::string Written = ValueTextOf(Property, AsBase(&Source));
        // This property writes a single line, so the first line break found must be the closing
        // "\r\n", two characters before the end.
        ASSERT_EQ(Written.find_first_of("\r\n"), Written.size() - 2) << Case;
        SPointer Read;
        SetFromLines(Property, AsBase(&Read), Written.substr(0, Written.size() - 2), "");
        ASSERT_NE(Read.pText, nullptr);
        EXPECT_STREQ(Read.pText, Case);
    }
}

TEST(CJStringProperty, BlockReaderRules)
{
    CJStringProperty Property("Help", 0, sizeof(CJString), 0, EDIT_MODE_EDITABLE, "");
    SText Value;
    // Capitals start a block; leading empty lines leave no trace; blanks around "}" still end it.
    SetFromLines(Property, AsBase(&Value), "Multi-Line", "{\r\n\r\none\r\n\r\ntwo\r\n  } \r\nNext=1\r\n");
    // Only the empty lines before "one" are dropped. The one in the middle is kept, and "Next=1"
    // after the brace is not part of the text.
    EXPECT_STREQ(Value.Text.GetpChars(), "one\n\ntwo");
    // "}" followed by text does not end the block; the end of the stream does.
    SetFromLines(Property, AsBase(&Value), "multi-line", "{\r\n}x\r\nlast");
    EXPECT_STREQ(Value.Text.GetpChars(), "}x\nlast");
    // An empty value line replaces the text left by the block before it, so the member does not
    // keep its old value.
    SetFromLines(Property, AsBase(&Value), "", "");
    EXPECT_TRUE(Value.Text.IsEmpty());
}

TEST(CJStringProperty, EmptyTextIsWrittenOnlyWhenAlwaysWrite)
{
    CJStringProperty Property("Caption", 0, sizeof(CJString), 0, EDIT_MODE_EDITABLE, "x");
    SText Value;
    EXPECT_TRUE(Property.ShouldWrite(AsBase(&Value)));
    Property.SetAlwaysWrite(0);
    // The empty text differs from the default "x" and is still skipped: emptiness decides here,
    // not the default.
    EXPECT_FALSE(Property.ShouldWrite(AsBase(&Value)));
    // ShouldWrite() only advises the caller. Writing directly still gives a complete, empty line.
    EXPECT_EQ(ValueTextOf(Property, AsBase(&Value)), "\r\n");
}

TEST(CJStringProperty, BinaryStringRefusesALengthPastTheEnd)
{
    CJStringProperty Property("Caption", 0, sizeof(CJString), 0, EDIT_MODE_EDITABLE, "");
    SText Value{"kept"};
    // The binary form is a four-byte length, high byte first, then the characters without a
    // closing zero: 4 + 4 = 8 bytes. The explicit size is needed because the literal contains zero
    // bytes.
    EXPECT_EQ(BinaryOf(Property, AsBase(&Value)), std::string("\0\0\0\x04kept", 8));
    // The length claims 9 characters but only 5 follow.
    EXPECT_FALSE(ReadBinaryFrom(Property, AsBase(&Value), std::string("\0\0\0\x09short", 9)));
    EXPECT_EQ(errno, ERANGE);
    // These four bytes are -1 as a signed length and over four billion as an unsigned one. Both
    // have to be refused before the member is touched.
    EXPECT_FALSE(ReadBinaryFrom(Property, AsBase(&Value), std::string("\xFF\xFF\xFF\xFF", 4)));
    EXPECT_STREQ(Value.Text.GetpChars(), "kept");
    // Length zero is valid and empties the member, unlike the refused lengths above.
    ASSERT_TRUE(ReadBinaryFrom(Property, AsBase(&Value), std::string("\0\0\0\0", 4)));
    EXPECT_TRUE(Value.Text.IsEmpty());
}

TEST(CJStringProperty, LocalizedPairKeepsTheTranslationBesideTheEnglishText)
{
    std::unique_ptr<CJStringProperty> pProperty(CJStringProperty::CreateLocalized(
        "Title", 0, sizeof(CEnglishAndLocalizedString), 0, EDIT_MODE_EDITABLE, "Start"));
    SPair Value;
    pProperty->SetToDefault(AsBase(&Value));
    EXPECT_STREQ(Value.Pair.m_Localized.GetpChars(), "Start");
    // Setting one text fills both halves of the pair, so a translation from before would not
    // survive it.
    pProperty->SetFromString(AsBase(&Value), "Quit", nullptr);
    EXPECT_STREQ(Value.Pair.m_English.GetpChars(), "Quit");
    EXPECT_STREQ(Value.Pair.m_Localized.GetpChars(), "Quit");
    EXPECT_EQ(ValueTextOf(*pProperty, AsBase(&Value)), "Quit\r\n");
    void* pArray = pProperty->AllocateArray(3, __FILE__, __LINE__);
    // The last element gets a text with its own buffer, so FreeArray() must run the destructor of
    // each element. A plain delete of the void pointer could not do that.
    static_cast<CEnglishAndLocalizedString*>(pArray)[2].m_English = "a text that needs its own buffer";
    pProperty->FreeArray(pArray);
}

TEST(CPStringProperty, OwnsACopyAndTellsNullFromDefault)
{
    CPStringProperty Property("Sound", 0, sizeof(char*), 0, EDIT_MODE_EDITABLE, nullptr);
    SPointer Value;
    EXPECT_TRUE(Property.IsDefault(AsBase(&Value)));
    // An empty text is stored as an allocated empty string, not as null. With no default text,
    // both count as the default.
    Property.SetFromString(AsBase(&Value), "", nullptr);
    ASSERT_NE(Value.pText, nullptr);
    EXPECT_STREQ(Value.pText, "");
    EXPECT_TRUE(Property.IsDefault(AsBase(&Value)));
    Property.SetFromString(AsBase(&Value), "Boing", nullptr);
    EXPECT_FALSE(Property.IsDefault(AsBase(&Value)));
    // Setting a text from the member's own text is safe.
    Property.SetString(AsBase(&Value), Value.pText);
    EXPECT_STREQ(Value.pText, "Boing");

    CPStringProperty WithDefault("Sound", 0, sizeof(char*), 0, EDIT_MODE_EDITABLE, "Boing");
    EXPECT_TRUE(WithDefault.IsDefault(AsBase(&Value)));
    SPointer Null;
    // Once a default text exists, null no longer counts as the default.
    EXPECT_FALSE(WithDefault.IsDefault(AsBase(&Null)));
}

TEST(CPStringProperty, BinaryFormRoundTripsAndRefusesDamage)
{
    CPStringProperty Property("Sound", 0, sizeof(char*), 0, EDIT_MODE_EDITABLE, nullptr);
    SPointer Null;
    EXPECT_EQ(BinaryOf(Property, AsBase(&Null)), std::string("\0\0\0\0", 4));
    SPointer Value;
    // The literal is split after \x03 because a, b and c are hexadecimal digits and would
    // otherwise be taken into the escape.
    ASSERT_TRUE(ReadBinaryFrom(Property, AsBase(&Value),
                               std::string("\0\0\0\x03"
                                           "abc",
                                           7)));
    EXPECT_STREQ(Value.pText, "abc");
    EXPECT_FALSE(ReadBinaryFrom(Property, AsBase(&Value),
                                std::string("\xFF\xFF\xFF\xFF"
                                            "abc",
                                            7)));
    EXPECT_STREQ(Value.pText, "abc");
}

TEST(CJStringProperty, StreamFormsCarryBothWidths)
{
    CJStringProperty Text("Caption", 0, sizeof(CJString), 0, EDIT_MODE_EDITABLE, "");
    CPStringProperty Pointer("Sound", 0, sizeof(char*), 0, EDIT_MODE_EDITABLE, nullptr);
    CJString Wide("A");
    Wide += static_cast<u16>(0x263A);
    SText Source{Wide};
    SPointer Null;
    CNetworkMessageStream Stream;
    Text.WriteToNetworkStream(AsBase(&Source), &Stream, nullptr);
    Pointer.WriteToNetworkStream(AsBase(&Null), &Stream, nullptr);
    SText Read;
    SPointer ReadPointer;
    // The stream is read in the order it was written. If the text read too much or too little, the
    // pointer read after it would start at the wrong place.
    Text.ReadFromNetworkStream(AsBase(&Read), &Stream);
    Pointer.ReadFromNetworkStream(AsBase(&ReadPointer), &Stream);
    EXPECT_TRUE(Read.Text == Wide);
    ASSERT_NE(ReadPointer.pText, nullptr);
    // The null pointer comes back as an allocated empty text, so a message does not keep the two
    // apart.
    EXPECT_STREQ(ReadPointer.pText, "");
}
