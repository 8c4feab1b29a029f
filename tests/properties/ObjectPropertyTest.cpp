// The embedded object property: nested text blocks at any depth, binary nesting, copies, defaults and arrays.
#include "properties/ObjectProperty.h"

#include "files/MemFileBuf.h"
#include "object/ObjectStream.h"
#include "PropertyTestClasses.h"
#include "PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Creates the object through its class record and puts it under a unique_ptr at once. The cast
// holds because T's own record made it. Defaults are set so that two new objects start out equal.
template <class T> std::unique_ptr<T> New()
{
    std::unique_ptr<T> pObject(static_cast<T*>(T::SGetClassInfo()->CreateObject(__FILE__, __LINE__)));
    pObject->SetPropertiesToDefaults();
    return pObject;
}
} // namespace

TEST(CObjectProperty, NestedBlocksAreIndentedOneStepPerLevel)
{
    auto pCareer = New<CTestCareer>();
    // Only this value is changed. The others, such as Time=1.5, show that members at their
    // defaults are written here as well.
    pCareer->m_Stats.m_Best.m_Count = 4;
    EXPECT_EQ(TextOf(pCareer.get()), "CTestCareer\r\n{\r\n"
                                     "\tStats=CTestStats\r\n\t{\r\n"
                                     "\t\tBest=CTestRecord\r\n\t\t{\r\n"
                                     "\t\t\tCount=4\r\n\t\t\tTime=1.5\r\n\t\t\tLabel=\r\n\t\t}\r\n"
                                     "\t\tGames=0\r\n\t}\r\n"
                                     "\tStart Time=0\r\n}\r\n");
}

TEST(CObjectProperty, TextRoundTripRestoresEveryLevel)
{
    auto pCareer = New<CTestCareer>();
    pCareer->m_Stats.m_Best.m_Count = -3;
    // 0.25 is exact in binary, so it can pass through decimal text without rounding and still
    // compare equal.
    pCareer->m_Stats.m_Best.m_Time = 0.25f;
    // The line feed forces the block form of a text inside two nested object blocks, so the reader
    // must keep three kinds of closing brace apart.
    pCareer->m_Stats.m_Best.m_Label = "two\nlines";
    pCareer->m_Stats.m_Games = 12;
    // Needs more than 32 bits, whose largest unsigned value is 4294967295.
    pCareer->m_StartTime = 1234567890123LL;
    std::unique_ptr<CObject> pRead(ObjectFromText(TextOf(pCareer.get())));
    ASSERT_TRUE(pRead);
    EXPECT_TRUE(pRead->IsEqual(pCareer.get()));
    auto* pReadCareer = static_cast<CTestCareer*>(pRead.get());
    EXPECT_STREQ(pReadCareer->m_Stats.m_Best.m_Label.GetpChars(), "two\nlines");
    EXPECT_EQ(pReadCareer->m_StartTime, 1234567890123LL);
}

TEST(CObjectProperty, DamagedNestedBlockFailsTheWholeRead)
{
    // After "Best=CTestRecord" a "{" is due, but another class name follows. The valid "Games=3"
    // behind it does not rescue the object: the read returns null.
    const std::string Text =
        "CTestStats\r\n{\r\n\tBest=CTestRecord\r\n\tCTestCareer\r\n\t{\r\n\t}\r\n\tGames=3\r\n}\r\n";
    std::unique_ptr<CObject> pRead(ObjectFromText(Text));
    EXPECT_FALSE(pRead);
}

TEST(CObjectProperty, MemberAtItsDefaultsIsLeftOutOfMemoryCopies)
{
    auto pStats = New<CTestStats>();
    CProperty* pBest = CTestStats::SGetClassInfo()->FindProperty("Best");
    EXPECT_TRUE(pBest->IsDefault(pStats.get()));
    CObjectStream Stream;
    Stream.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeKeep);
    // In this mode a nested object whose members are all at their defaults is skipped.
    EXPECT_FALSE(Stream.ShouldWriteText(pBest, pStats.get()));
    // One changed value inside the member is enough to have it written.
    pStats->m_Best.m_Time = 9.0f;
    EXPECT_FALSE(pBest->IsDefault(pStats.get()));
    EXPECT_TRUE(Stream.ShouldWriteText(pBest, pStats.get()));
}

TEST(CObjectProperty, CopiesAndComparisonsReachTheMember)
{
    auto pA = New<CTestStats>();
    auto pB = New<CTestStats>();
    EXPECT_TRUE(pA->IsEqual(pB.get()));
    pA->m_Best.m_Label = "top";
    EXPECT_FALSE(pA->IsEqual(pB.get()));
    // The copy has to go into the embedded record, since the label is the only difference between
    // the two.
    pB->CopyFrom(pA.get());
    EXPECT_TRUE(pA->IsEqual(pB.get()));
    EXPECT_STREQ(pB->m_Best.m_Label.GetpChars(), "top");
}

TEST(CObjectProperty, BinaryFormNestsTheMember)
{
    auto pCareer = New<CTestCareer>();
    pCareer->m_Stats.m_Best.m_Count = 77;
    pCareer->m_Stats.m_Best.m_Label = "best";
    pCareer->m_StartTime = -5;
    CObjectStream Out;
    Out.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeDrop);
    pCareer->WriteBinary(&Out);
    const int Length = Out.GetLength();
    std::string Bytes(static_cast<size_t>(Length), '\0');
    // The length is taken first, then the position goes back to the start to read all the bytes
    // just written.
    Out.Seek(0);
    Out.Read(Bytes.data(), Length);

    // Starts from defaults, so the values 77, "best" and -5 can only come from the stream.
    auto pRead = New<CTestCareer>();
    CObjectStream In;
    In.Attach(JNEW CMemFileBuf(Bytes.data(), static_cast<u32>(Bytes.size()), 0), CFile::modeRead,
              CReferencePatcher::kModeDrop);
    ASSERT_TRUE(pRead->ReadBinary(&In));
    EXPECT_TRUE(pRead->IsEqual(pCareer.get()));

    // Cut short inside the nested record: the read fails.
    auto pShort = New<CTestCareer>();
    CObjectStream Cut;
    // The cut is counted from the end of the data. A member added after the nested record would
    // move it, and the 14 would have to be worked out again.
    Cut.Attach(JNEW CMemFileBuf(Bytes.data(), static_cast<u32>(Bytes.size() - 14), 0), CFile::modeRead,
               CReferencePatcher::kModeDrop);
    EXPECT_FALSE(pShort->ReadBinary(&Cut));
}

TEST(CObjectProperty, ArraysOfTheMemberClassAreBuiltAndDestroyed)
{
    CProperty* pBest = CTestStats::SGetClassInfo()->FindProperty("Best");
    void* pArray = pBest->AllocateArray(3, __FILE__, __LINE__);
    ASSERT_TRUE(pArray);
    auto* pRecords = static_cast<CTestRecord*>(pArray);
    // A text with its own buffer in the last element means that FreeArray() has to destroy each
    // record and not just release the block.
    pRecords[2].m_Label = "a label long enough to own a buffer";
    // A record that knows its class has been constructed, which raw memory of the right size would
    // not show.
    EXPECT_EQ(pRecords[1].GetClassInfo(), CTestRecord::SGetClassInfo());
    pBest->FreeArray(pArray);
    // Freeing null must do nothing.
    pBest->FreeArray(nullptr);
}
