// The blob property: escaped lines, line breaks, counts checked against the data, copies.
#include "properties/BlobProperty.h"

#include "StreamTestSupport.h"
#include "properties/PropertyTypes.h"

#include <gtest/gtest.h>

#include <vector>

// Pairs a byte buffer with its count, and puts a plain integer after them. m_After is registered
// behind the blob, so its value shows whether a text read picked up at the right place once the
// blob's block had ended.
class CBlobHolder : public CObject
{
    DECLARE_CLASS_INFO(CBlobHolder)
    static void DeclareProperties();
    CBlobHolder() { InitializeProperties(); }
    ~CBlobHolder() override { DestroyProperties(); }
    u8* m_pBytes;
    u32 m_NumBytes;
    s32 m_After;
};

IMPLEMENT_CLASS_INFO(CBlobHolder, CObject, 0.0f)

void CBlobHolder::DeclareProperties()
{
    // The property is given both member offsets because it has to keep pointer and count in step.
    // The part of the name before the slash is not used in the text form or in lookups, which know
    // it as "Compressed Thumbnail".
    ADD_PROPERTY(CBlobHolder,
                 JNEW CBlobProperty("Thumbnail/Compressed Thumbnail", JMEMBER_OFFSET(CBlobHolder, m_pBytes),
                                    JMEMBER_SIZE(CBlobHolder, m_pBytes), 0, JMEMBER_OFFSET(CBlobHolder, m_NumBytes), 4,
                                    0, EDIT_MODE_HIDDEN));
    ADD_PROPERTY(CBlobHolder, JNEW CIntProperty("After", JMEMBER_OFFSET(CBlobHolder, m_After), 4, 0, 1, 0));
}

namespace
{
CBlobProperty* BlobProperty()
{
    return static_cast<CBlobProperty*>(CBlobHolder::SGetClassInfo()->FindProperty("Compressed Thumbnail"));
}

// Copies the bytes into a vector so that whole blobs compare by value. m_NumBytes must match the
// buffer, since it sets the end of the range.
std::vector<u8> BytesOf(const CBlobHolder* pHolder)
{
    return std::vector<u8>(pHolder->m_pBytes, pHolder->m_pBytes + pHolder->m_NumBytes);
}
} // namespace

TEST(CBlobProperty, EscapesBytesThatWouldDisturbATextFile)
{
    CBlobHolder Holder;
    Holder.SetPropertiesToDefaults();
    EXPECT_NE(TextOf(&Holder).find("Compressed Thumbnail=0 bytes of binary in ASCII esc\r\n"), std::string::npos);

    // A zero byte is written as the pair "!&", so one byte takes two characters while the count in
    // the heading still says 1.
    const u8 Single[] = {0x00};
    BlobProperty()->SetBytes(&Holder, Single, 1);
    EXPECT_NE(TextOf(&Holder).find("=1 bytes of binary in ASCII esc\r\n\t{\r\n\t\t!&\r\n\t}\r\n"), std::string::npos)
        << TextOf(&Holder);
    // Space becomes !F, the braces become !$ and !%, the exclamation mark itself becomes !" and
    // 0xFF becomes !#. The letter A stays as it is, so six bytes take eleven characters. Unescaped
    // braces could be taken for the block's own, and leading blanks are dropped on reading.
    const u8 Special[] = {0x20, 0x7B, 0x7D, 0x21, 0xFF, 'A'};
    BlobProperty()->SetBytes(&Holder, Special, sizeof Special);
    EXPECT_NE(TextOf(&Holder).find("!F!$!%!\"!#A\r\n"), std::string::npos) << TextOf(&Holder);
}

TEST(CBlobProperty, EveryByteValueSurvivesTheTextFormAcrossLineBreaks)
{
    // 7 and 256 share no factor, so the first 256 entries of i * 7, cut to a byte, hit every value
    // once. 600 entries go through them more than twice and need several lines.
    std::vector<u8> All(600);
    for (size_t i = 0; i < All.size(); ++i)
        All[i] = static_cast<u8>(i * 7);
    CBlobHolder Holder;
    Holder.SetPropertiesToDefaults();
    Holder.m_After = 5;
    BlobProperty()->SetBytes(&Holder, All.data(), static_cast<u32>(All.size()));
    std::unique_ptr<CObject> pRead = ReadText(TextOf(&Holder));
    ASSERT_TRUE(pRead);
    EXPECT_EQ(BytesOf(static_cast<CBlobHolder*>(pRead.get())), All);
    // The integer after the blob arrives only if the reader stopped exactly at the block's closing
    // brace.
    EXPECT_EQ(static_cast<CBlobHolder*>(pRead.get())->m_After, 5);

    // 81 bytes fit on one line; the 82nd starts a second one.
    std::vector<u8> Letters(82, 'a');
    BlobProperty()->SetBytes(&Holder, Letters.data(), 81);
    EXPECT_NE(TextOf(&Holder).find(std::string(81, 'a') + "\r\n\t}"), std::string::npos);
    BlobProperty()->SetBytes(&Holder, Letters.data(), 82);
    EXPECT_NE(TextOf(&Holder).find(std::string(81, 'a') + "\r\n\t\ta\r\n"), std::string::npos);
}

TEST(CBlobProperty, CountsThatTheDataCannotHoldAreRefused)
{
    // One count is negative, one is above the largest signed 32-bit value, and one is an ordinary
    // number far beyond the three characters of data that follow. Each must fail the whole read,
    // not just this property.
    const char* const Counts[] = {"-5", "4000000000", "1000"};
    for (const char* Count : Counts)
    {
        const std::string Text = std::string("CBlobHolder\r\n{\r\nCompressed Thumbnail=") + Count +
                                 " bytes of binary in ASCII esc\r\n{\r\nabc\r\n}\r\n}\r\n";
        EXPECT_FALSE(ReadText(Text)) << Count;
    }
    // A block that ends early keeps its count; the missing bytes are zero, and indentation is ignored.
    std::unique_ptr<CObject> pRead = ReadText("CBlobHolder\r\n{\r\nCompressed Thumbnail=6 bytes of binary in ASCII "
                                              "esc\r\n{\r\n\t\t ab\r\n }\r\nAfter=2\r\n}\r\n");
    ASSERT_TRUE(pRead);
    auto* pHolder = static_cast<CBlobHolder*>(pRead.get());
    // Two bytes were given for a count of 6, so the last four are zero. The tabs and blank before
    // "ab" add no bytes.
    EXPECT_EQ(BytesOf(pHolder), (std::vector<u8>{'a', 'b', 0, 0, 0, 0}));
    EXPECT_EQ(pHolder->m_After, 2);
}

TEST(CBlobProperty, CopiesAreIndependentAndTheBinaryFormFailsTheRead)
{
    CBlobHolder Source, Copy;
    Source.SetPropertiesToDefaults();
    const u8 Data[] = {1, 2, 3};
    BlobProperty()->SetBytes(&Source, Data, 3);
    Copy.CopyFrom(&Source);
    // Separate buffers are what make the next steps meaningful: with a shared one, writing 9
    // through Copy would change Source too, and the two would still compare equal.
    ASSERT_NE(Copy.m_pBytes, Source.m_pBytes);
    EXPECT_TRUE(Copy.IsEqual(&Source));
    Copy.m_pBytes[0] = 9;
    EXPECT_EQ(Source.m_pBytes[0], 1);
    EXPECT_FALSE(Copy.IsEqual(&Source));
    CMemoryStream Stream;
    BlobProperty()->WriteBinary(&Source, &Stream);
    // WriteBinary puts nothing in the stream, so there is nothing to read back and ReadBinary
    // reports failure.
    EXPECT_EQ(Stream.GetLength(), 0);
    EXPECT_FALSE(BlobProperty()->ReadBinary(&Copy, &Stream));
}
