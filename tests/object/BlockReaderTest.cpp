// Tests of block readers, blocks and list-item references in the bit-packed message stream.
#include "object/BlockReader.h"

#include "foundation/VirtualArray.h"
#include "object/NetworkMessageStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The handlers are plain functions without a context argument, so they record their calls here.
// SetUp empties the list before each test of the fixture.
std::vector<std::string> g_Calls;

// A block carries no length, so a handler must read exactly what the writer put in. One byte too
// few or too many and the next block would start at the wrong place.
void ReadAlpha(CNetworkMessageStream* pStream)
{
    u8 Value = 0;
    pStream->Read(&Value);
    g_Calls.push_back("alpha " + std::to_string(Value));
}
void ReadBeta(CNetworkMessageStream*)
{
    g_Calls.push_back("beta");
}
void ReadGamma(CNetworkMessageStream* pStream)
{
    g_Calls.push_back("gamma " + std::to_string(pStream->ReadBits(3)));
}

// Constructed out of name order: streams sort the registry.
CBlockReaderFunction g_Gamma("!Test::Gamma", 3, ReadGamma);
// The second argument is a set of flag bits: 3 holds both 1 and 2, so Alpha and Gamma pass a
// filter of 2, while Beta with 1 does not.
CBlockReaderFunction g_Alpha("!Test::Alpha", 3, ReadAlpha);
CBlockReaderFunction g_Beta("!Test::Beta", 1, ReadBeta);

// A plain named list for item references.
class CNameList : public CSimpleVirtualArray
{
public:
    explicit CNameList(std::vector<std::string> Names) : m_Names(std::move(Names)) {}
    const char* GetItemName(int Index) override
    {
        // The cast turns a negative index into a huge number, so one comparison rejects both -1
        // and indexes past the end.
        return static_cast<size_t>(Index) < m_Names.size() ? m_Names[static_cast<size_t>(Index)].c_str() : nullptr;
    }
    CJString GetItemNameString(int Index) override { return CJString(GetItemName(Index)); }
    unsigned GetNumItems() override { return static_cast<unsigned>(m_Names.size()); }

    std::vector<std::string> m_Names;
};

class CBlockStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        // A filter of 0 takes in the readers whatever their flags are; Beta is found in this
        // stream.
        m_Stream.AddRegisteredBlockReaders(0);
        m_Stream.ResetRemapManagers();
    }
    CNetworkMessageStream m_Stream;
};
} // namespace

TEST_F(CBlockStreamTest, ReadersAreListedInNameOrderAndFilteredByFlags)
{
    // The engine's own readers are registered too; the test readers keep their name order among them.
    CVirtualArray* pList = m_Stream.GetBlockReaderList();
    // The look-up ignores case: two names are asked for in lower case here and one as registered.
    const int Alpha = pList->Find("!test::alpha", -1);
    const int Beta = pList->Find("!test::beta", -1);
    const int Gamma = pList->Find("!Test::Gamma", -1);
    ASSERT_GE(Alpha, 0);
    EXPECT_EQ(Beta, Alpha + 1);
    EXPECT_EQ(Gamma, Alpha + 2);
    EXPECT_EQ(m_Stream.GetBlockReader(Alpha), &g_Alpha);
    EXPECT_EQ(m_Stream.GetBlockReader(Beta), &g_Beta);
    EXPECT_EQ(m_Stream.GetBlockReader(Gamma), &g_Gamma);
    EXPECT_EQ(m_Stream.GetBlockReader(static_cast<int>(m_Stream.GetNumBlockReaders())), nullptr);
    EXPECT_STREQ(pList->GetItemName(Gamma), "!Test::Gamma");
    // The comparison is strict, so the loop also shows that no name is listed twice.
    for (u32 i = 1; i < m_Stream.GetNumBlockReaders(); ++i)
        EXPECT_LT(CJString(pList->GetItemName(static_cast<int>(i) - 1))
                      .CompareNoCase(pList->GetItemName(static_cast<int>(i))),
                  0);

    // Only the readers with flag 2: Beta (flag 1) is left out.
    CNetworkMessageStream Only2;
    Only2.AddRegisteredBlockReaders(2);
    const int Alpha2 = Only2.GetBlockReaderList()->Find("!Test::Alpha", -1);
    ASSERT_GE(Alpha2, 0);
    EXPECT_EQ(Only2.GetBlockReaderList()->Find("!Test::Beta", -1), -1);
    // With Beta filtered out, Gamma moves up to the place right after Alpha.
    EXPECT_EQ(Only2.GetBlockReader(Alpha2 + 1), &g_Gamma);
}

TEST_F(CBlockStreamTest, TheFirstBlockOfAReaderCarriesCountAndNameLaterOnesOnlyIndexBits)
{
    m_Stream.BeginBlock(&g_Alpha, 4);
    m_Stream.Write(static_cast<u8>(7));
    // The sum is 4 + 1 + 13 + 1 = 19 bytes: sizeof counts the closing zero of the 12-character
    // name, and the index bits take up a whole byte because the name after them starts on a byte
    // boundary.
    const u32 FirstLength = m_Stream.GetLength();
    // Count word, 2 bits of the index 0 in 0..2, the name and its zero, the payload byte.
    EXPECT_EQ(FirstLength, 4u + 1u + sizeof("!Test::Alpha") + 1u);
    m_Stream.BeginBlock(&g_Alpha, 4);
    m_Stream.Write(static_cast<u8>(8));
    // The name is known by now, so the second block is one byte holding the index bits and one
    // byte of payload.
    EXPECT_EQ(m_Stream.GetLength(), FirstLength + 2u);
    m_Stream.BeginBlock(&g_Gamma);
    m_Stream.WriteBits(5, 3);
    m_Stream.BeginBlock(&g_Beta);

    while (m_Stream.CanRead(1))
        ASSERT_TRUE(m_Stream.ProcessNextBlock());
    EXPECT_EQ(g_Calls, std::vector<std::string>({"alpha 7", "alpha 8", "gamma 5", "beta"}));
    EXPECT_EQ(m_Stream.GetCurrentBlockReader(), &g_Beta);
}

TEST_F(CBlockStreamTest, ReadersInAnotherOrderMapRecordedIndexesByName)
{
    m_Stream.BeginBlock(&g_Gamma);
    m_Stream.WriteBits(2, 3);
    m_Stream.BeginBlock(&g_Alpha);
    m_Stream.Write(static_cast<u8>(1));
    m_Stream.BeginBlock(&g_Gamma);
    m_Stream.WriteBits(6, 3);

    // Player knows just two readers, while Gamma's recorded index is at least 2, as Alpha and Beta
    // come before it in the writing stream. The index alone would point past Player's list, so the
    // name has to decide.
    CNetworkMessageStream Player;
    Player.AddBlockReader(&g_Gamma);
    Player.AddBlockReader(&g_Alpha);
    Player.ResetRemapManagers();
    Player.WriteBytes(m_Stream.GetBuffer(), m_Stream.GetLength());
    while (Player.CanRead(1))
        ASSERT_TRUE(Player.ProcessNextBlock());
    // The third block holds no name, so "gamma 6" shows that the mapping learned from the first
    // block is kept.
    EXPECT_EQ(g_Calls, std::vector<std::string>({"gamma 2", "alpha 1", "gamma 6"}));
}

TEST_F(CBlockStreamTest, ListReferencesSendCountAndNameOnceUntilReset)
{
    CNameList Single({"Only"});
    CNameList Sounds({"Bounce", "Break", "Laser", "Catch", "Explode"});
    m_Stream.WriteListItemReference(0, &Single);
    // The count is 4 bytes and "Only" with its zero is 5. A list of one item needs no index, so
    // once the name is known a reference takes no space at all, and the length stays at 9.
    EXPECT_EQ(m_Stream.GetLength(), 4u + 5u); // count and name, never index bits
    m_Stream.WriteListItemReference(0, &Single);
    EXPECT_EQ(m_Stream.GetLength(), 9u);
    // Five items need an index. The first reference to item 3 adds the count and "Catch", the
    // second sends its index alone, and item 1 then needs its own name but no new count.
    m_Stream.WriteListItemReference(3, &Sounds);
    m_Stream.WriteListItemReference(3, &Sounds);
    m_Stream.WriteListItemReference(1, &Sounds);
    m_Stream.ResetRemapManagers();
    const u32 BeforeReset = m_Stream.GetLength();
    m_Stream.WriteListItemReference(3, &Sounds);
    EXPECT_GE(m_Stream.GetLength(), BeforeReset + 4u + 6u); // count and "Catch" again

    // A reader whose list holds the same names in another order, with one more item.
    CNameList Local({"Explode", "Catch", "Bounce", "Break", "Laser", "New"});
    CNameList LocalSingle({"Only"});
    CNetworkMessageStream Reader;
    Reader.ResetRemapManagers();
    Reader.WriteBytes(m_Stream.GetBuffer(), m_Stream.GetLength());
    // The reads follow the writes one for one and with the matching list, since the second
    // reference to "Only" left nothing in the stream that could tell it apart.
    EXPECT_EQ(Reader.ReadListItemReference(&LocalSingle), 0);
    EXPECT_EQ(Reader.ReadListItemReference(&LocalSingle), 0);
    u8 Index8 = 99;
    EXPECT_TRUE(Reader.ReadListItemReference(&Index8, &Local));
    // Index 3 in Sounds is "Catch", which is item 1 in Local; index 1, "Break", becomes 3. The
    // start value 99 shows that the item was really stored.
    EXPECT_EQ(Index8, 1);
    EXPECT_EQ(Reader.ReadListItemReference(&Local), 1);
    EXPECT_EQ(Reader.ReadListItemReference(&Local), 3);
    // The reader must reset at the same point as the writer did. Without it, the count and name
    // sent again would be taken for index bits.
    Reader.ResetRemapManagers();
    EXPECT_EQ(Reader.ReadListItemReference(&Local), 1);
}

TEST_F(CBlockStreamTest, CountsUpTo50000AreAcceptedLargerOnesFailTheRead)
{
    CNameList Names({"a", "b"});
    for (u32 Count : {50000u, 50001u, 0u})
    {
        CNetworkMessageStream Reader;
        Reader.ResetRemapManagers();
        Reader.Write(Count);
        // The index width follows from the count: 50000 items need 16 bits, as 15 reach only
        // 32768. The recorded index is 0, but the name "b" maps it to local item 1.
        Reader.WriteBits(0, 16);
        Reader.WriteString("b");
        // While this scope is open, a bad stream is noted as a failed read that the test can
        // query, and the process goes on.
        CDataReadScope Scope("Demo.Demo");
        testing::internal::CaptureStderr();
        const int Index = Reader.ReadListItemReference(&Names);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Index, Count == 50000u ? 1 : -1) << Count;
        EXPECT_EQ(Scope.HasFailed(), Count != 50000u) << Count;
    }
}

TEST_F(CBlockStreamTest, UnknownAndMalformedBlockTypesAreReportedApart)
{
    struct SCase
    {
        const char* Name;
        const char* Title;
    };
    const SCase Cases[] = {
        {"!Test::Missing", "Missing network message handler"},
        {"x", "Improperly formatted network message"},
        {"a\tb", "Improperly formatted network message"},
    };
    for (const SCase& Case : Cases)
    {
        CNetworkMessageStream Reader;
        Reader.AddRegisteredBlockReaders(0);
        Reader.ResetRemapManagers();
        // The block header is built by hand: a count of 4, index 3 written for the range 0 to 3,
        // then the name. The name is what differs between the cases.
        Reader.Write(static_cast<u32>(4));
        Reader.WriteIntAsBits(3, 0, 3);
        Reader.WriteString(Case.Name);
        CDataReadScope Scope("Demo.Demo");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Reader.ProcessNextBlock());
        const std::string Output = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Scope.HasFailed());
        EXPECT_NE(Output.find(Case.Title), std::string::npos) << Output;
        EXPECT_NE(Output.find("(NULL)"), std::string::npos) << Output;
    }
}

TEST(CBlockStreamDeathTest, AnUnknownBlockOutsideADataReadEndsTheProcess)
{
    CNetworkMessageStream Reader;
    Reader.ResetRemapManagers();
    // With a count of 1 no index bits follow, so the name can come straight after the count.
    Reader.Write(static_cast<u32>(1));
    Reader.WriteString("!Nobody");
    // With no data read scope open the same error ends the process with code 255. EXPECT_EXIT runs
    // the call in a child process, so the test program itself survives.
    EXPECT_EXIT(Reader.ProcessNextBlock(), testing::ExitedWithCode(255), "");
}
