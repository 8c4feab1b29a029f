// Tests of the object binary form and of reference patching through binary streams.
#include "ObjectTestClasses.h"

#include "files/MemFileBuf.h"
#include "foundation/VirtualArray.h"
#include "object/NetworkMessageStream.h"
#include "object/ObjectStream.h"
#include "properties/Property.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Writes each object into one memory stream in the given mode and returns the bytes after the stream finished.
std::vector<u8> WriteObjects(const std::vector<CObject*>& Objects, int Mode, CReferencePatcher** ppPatcher = nullptr,
                             const std::vector<CObject*>& Referenced = {})
{
    CObjectStream Stream;
    Stream.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, Mode);
    for (CObject* pObject : Objects)
        pObject->WriteBinary(&Stream);
    for (CObject* pObject : Referenced)
        Stream.GetReferencePatcher()->AddNewObject(pObject);
    if (ppPatcher) *ppPatcher = Stream.GetReferencePatcher();
    Stream.FinishReferences();
    const int Length = Stream.GetLength();
    u8* pBlock = static_cast<u8*>(Stream.DetachBuffer());
    std::vector<u8> Bytes(pBlock, pBlock + Length);
    delete[] pBlock;
    return Bytes;
}

void OpenForReading(CObjectStream& Stream, std::vector<u8>& Bytes, int Mode)
{
    Stream.Attach(JNEW CMemFileBuf(Bytes.data(), static_cast<u32>(Bytes.size()), 0), CFile::modeRead, Mode);
}

u32 WordAt(const std::vector<u8>& Bytes, size_t Offset)
{
    return (u32(Bytes[Offset]) << 24) | (u32(Bytes[Offset + 1]) << 16) | (u32(Bytes[Offset + 2]) << 8) |
           Bytes[Offset + 3];
}

void SetWordAt(std::vector<u8>& Bytes, size_t Offset, u32 Word)
{
    for (int i = 0; i < 4; ++i)
        Bytes[Offset + i] = static_cast<u8>(Word >> (24 - 8 * i));
}

u32 FloatWord(float Value)
{
    u32 Word;
    std::memcpy(&Word, &Value, 4);
    return Word;
}

void Fill(CTestBase& Object, int Speed, int Hits, const char* Name)
{
    Object.SetPropertiesToDefaults();
    Object.m_Speed = Speed;
    Object.m_HitCount = Hits;
    Object.m_Name = Name;
}
} // namespace

TEST(CObjectBinary, AnOwnedObjectReadKeepsTheDefaultsOfWhatTheFormLeavesOut)
{
    // "Hit Count" stays out of the binary form: the owned object built by the reader must hold its default there.
    CProperty* pHits = CTestDerived::SGetClassInfo()->FindProperty("Hit Count");
    pHits->m_bWriteBinary = 0;
    CTestOwner Owner;
    Owner.SetPropertiesToDefaults();
    auto* pChild = static_cast<CTestDerived*>(CTestDerived::SGetClassInfo()->CreateObject(__FILE__, __LINE__));
    pChild->m_HitCount = 1234;
    Owner.m_pChild = pChild;
    std::vector<u8> Bytes = WriteObjects({&Owner}, CReferencePatcher::kModeDrop);
    for (int i = 0; i < 4; ++i)
    {
        auto* pOld = static_cast<CTestDerived*>(CTestDerived::SGetClassInfo()->CreateObject(__FILE__, __LINE__));
        pOld->m_HitCount = 1234;
        delete pOld;
    }
    CObjectStream Stream;
    OpenForReading(Stream, Bytes, CReferencePatcher::kModeDrop);
    CTestOwner Read;
    Read.SetPropertiesToDefaults();
    const bool bRead = Read.ReadBinary(&Stream);
    pHits->m_bWriteBinary = 1;
    ASSERT_TRUE(bRead);
    ASSERT_NE(Read.m_pChild, nullptr);
    EXPECT_EQ(static_cast<CTestDerived*>(Read.m_pChild)->m_HitCount, 0);
}

TEST(CObjectBinary, RoundTripYieldsAnEqualObjectAndDroppedReferencesCarryNoIdentity)
{
    CTestDerived Written;
    Fill(Written, -12, 3, "Ball");
    Written.m_Extra = 99;
    std::vector<u8> Bytes = WriteObjects({&Written}, CReferencePatcher::kModeDrop);
    // Marker, version, then the values: no table slot, no identity.
    EXPECT_EQ(WordAt(Bytes, 0), FloatWord(27.0f));
    EXPECT_EQ(WordAt(Bytes, 4), FloatWord(CTestDerived::SGetClassInfo()->GetVersion()));
    EXPECT_EQ(WordAt(Bytes, 8), 0u);                     // no dynamic values
    EXPECT_EQ(WordAt(Bytes, 12), static_cast<u32>(-12)); // Speed

    CTestDerived Read;
    CObjectStream Stream;
    OpenForReading(Stream, Bytes, CReferencePatcher::kModeDrop);
    ASSERT_TRUE(Read.ReadBinary(&Stream));
    EXPECT_TRUE(Read.IsEqual(&Written));
    EXPECT_EQ(Stream.GetBytesLeft(), 0u);
    EXPECT_FALSE(Stream.IsTextMode());
}

TEST(CObjectBinary, AnyOtherVersionOrMarkerIsRefused)
{
    CTestBase Written;
    Fill(Written, 1, 2, "x");
    const std::vector<u8> Good = WriteObjects({&Written}, CReferencePatcher::kModeDrop);
    struct SCase
    {
        size_t Offset;
        u32 Word;
    };
    const SCase Cases[] = {
        {4, FloatWord(CTestBase::SGetClassInfo()->GetVersion() + 7.0f)}, // a property more somewhere
        {0, FloatWord(26.0f)},
        {0, FloatWord(3.0f)},
        {0, FloatWord(24.0f)}, // the old form: one word skipped, then refused all the same
    };
    for (const SCase& Case : Cases)
    {
        std::vector<u8> Bytes = Good;
        SetWordAt(Bytes, Case.Offset, Case.Word);
        CTestBase Read;
        CObjectStream Stream;
        OpenForReading(Stream, Bytes, CReferencePatcher::kModeDrop);
        EXPECT_FALSE(Read.ReadBinary(&Stream)) << Case.Offset << " " << Case.Word;
    }
}

TEST(CObjectBinary, TruncatedDataFailsAtEveryLength)
{
    CTestBase Written;
    Fill(Written, 1, 2, "a longer name");
    const std::vector<u8> Good = WriteObjects({&Written}, CReferencePatcher::kModeKeep);
    for (size_t Length = 0; Length + 1 < Good.size(); ++Length)
    {
        std::vector<u8> Bytes(Good.begin(), Good.begin() + static_cast<long>(Length));
        CTestBase Read;
        CObjectStream Stream;
        OpenForReading(Stream, Bytes, CReferencePatcher::kModeKeep);
        const CReferencePatcher::SMark Mark = Stream.GetReferencePatcher()->GetMark();
        bool bRead = Read.ReadBinary(&Stream);
        // The table at the end is optional to the reader; the object itself is not.
        if (Length < Good.size() - 12)
        {
            EXPECT_FALSE(bRead) << Length;
        }
        Stream.GetReferencePatcher()->RollBack(Mark);
    }
}

TEST(CObjectBinary, KeptReferencesWriteOneTableSlotIdentitiesAndTheTable)
{
    CTestBase A;
    CTestBase B;
    CTestOther Unsaved;
    Fill(A, 1, 0, "A");
    Fill(B, 2, 0, "B");
    std::vector<u8> Bytes = WriteObjects({&A, &B}, CReferencePatcher::kModeKeep, nullptr, {&B, &Unsaved, &B});

    EXPECT_EQ(WordAt(Bytes, 0), FloatWord(27.0f));
    const u32 TableStart = WordAt(Bytes, 4);
    EXPECT_NE(TableStart, 42u); // the placeholder was replaced
    const u32 IdentityA = WordAt(Bytes, 8);
    ASSERT_EQ(TableStart + 16, Bytes.size()); // marker, count and two identities
    EXPECT_EQ(WordAt(Bytes, TableStart), 0x12345678u);
    EXPECT_EQ(WordAt(Bytes, TableStart + 4), 2u); // B once, and the unsaved object
    const u32 IdentityB = WordAt(Bytes, TableStart + 8);
    EXPECT_NE(IdentityA, 0u);
    EXPECT_NE(IdentityB, 0u);
    EXPECT_NE(IdentityA, IdentityB);

    // Reading: the second object carries no slot; identities map to the new objects.
    CTestBase NewA;
    CTestBase NewB;
    CObject* pEarly = reinterpret_cast<CObject*>(1);
    CObject* pLate = reinterpret_cast<CObject*>(1);
    CObject* pMissing = reinterpret_cast<CObject*>(1);
    {
        CObjectStream Stream;
        OpenForReading(Stream, Bytes, CReferencePatcher::kModeKeep);
        CReferencePatcher* pPatcher = Stream.GetReferencePatcher();
        ASSERT_TRUE(NewA.ReadBinary(&Stream));
        pPatcher->RequestPatch(IdentityA, "CTestBase", &pEarly);
        pPatcher->RequestPatch(IdentityB, "CTestBase", &pLate);
        pPatcher->RequestPatch(0xBADu, nullptr, &pMissing);
        EXPECT_EQ(pEarly, &NewA); // already read: patched at once
        ASSERT_TRUE(NewB.ReadBinary(&Stream));
        EXPECT_EQ(pPatcher->GetReferencedObjects().GetNumItems(), 2u);
        EXPECT_TRUE(NewA.IsEqual(&A));
        EXPECT_TRUE(NewB.IsEqual(&B));
    } // closing the stream patches the rest
    EXPECT_EQ(pLate, &NewB);
    EXPECT_EQ(pMissing, nullptr);
}

TEST(CObjectBinary, ADamagedTableLocationDoesNotStopTheRead)
{
    CTestBase A;
    Fill(A, 5, 6, "A");
    std::vector<u8> Bytes = WriteObjects({&A}, CReferencePatcher::kModeKeep, nullptr, {&A});
    const u32 Slots[] = {42, 0xFFFFFFF0u, static_cast<u32>(Bytes.size()) - 4};
    for (u32 Slot : Slots)
    {
        SetWordAt(Bytes, 4, Slot);
        CTestBase Read;
        CObjectStream Stream;
        OpenForReading(Stream, Bytes, CReferencePatcher::kModeKeep);
        EXPECT_TRUE(Read.ReadBinary(&Stream)) << Slot;
        EXPECT_TRUE(Read.IsEqual(&A));
    }
    // A count larger than the bytes that follow is not believed.
    SetWordAt(Bytes, 4, static_cast<u32>(Bytes.size()) - 12);
    SetWordAt(Bytes, Bytes.size() - 8, 0x7FFFFFFF);
    CTestBase Read;
    CObjectStream Stream;
    OpenForReading(Stream, Bytes, CReferencePatcher::kModeKeep);
    EXPECT_TRUE(Read.ReadBinary(&Stream));
    EXPECT_EQ(Stream.GetReferencePatcher()->GetReferencedObjects().GetNumItems(), 0u);
}

TEST(CObjectBinary, AnObjectDeletedAfterAFailedReadIsNeverPatchedInto)
{
    CTestBase A;
    Fill(A, 5, 6, "A");
    std::vector<u8> Bytes = WriteObjects({&A}, CReferencePatcher::kModeKeep);
    const u32 Identity = WordAt(Bytes, 8);
    CObject* pSlot = nullptr;
    {
        CObjectStream Stream;
        OpenForReading(Stream, Bytes, CReferencePatcher::kModeKeep);
        CReferencePatcher* pPatcher = Stream.GetReferencePatcher();
        CTestBase* pRead = JNEW CTestBase;
        const CReferencePatcher::SMark Mark = pPatcher->GetMark();
        ASSERT_TRUE(pRead->ReadBinary(&Stream));
        pPatcher->RollBack(Mark);
        delete pRead;
        pPatcher->RequestPatch(Identity, nullptr, &pSlot);
    }
    EXPECT_EQ(pSlot, nullptr);
}

TEST(CObjectBinary, StreamsFinishTheirReferencesOnce)
{
    CTestBase A;
    CObjectStream Stream;
    Stream.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeKeep);
    A.WriteBinary(&Stream);
    EXPECT_TRUE(Stream.FinishReferences());
    const int Length = Stream.GetLength();
    EXPECT_FALSE(Stream.FinishReferences());
    EXPECT_TRUE(Stream.Close());
    EXPECT_EQ(Length, 4 + 4 + 4 + 4 + (4 + 4 + 4 + 4) + 8); // marker, slot, identity, version, values, empty table
}

TEST(CObjectNetwork, UnchangedPropertiesCostOneBitAndChangedOnesFollow)
{
    CTestBase Reference;
    Fill(Reference, 1, 2, "same");
    CTestBase Changed;
    Fill(Changed, 1, 2, "same");
    CNetworkMessageStream Stream;
    Changed.WriteToNetworkStream(&Stream, &Reference);
    EXPECT_EQ(Stream.GetNumBitsWritten(), Changed.GetNumProperties());
    Stream.Clear();
    Changed.WriteToNetworkStream(&Stream, nullptr);
    for (u32 i = 0; i < Changed.GetNumProperties(); ++i)
        EXPECT_EQ(Stream.ReadBool(nullptr), 0u);
}
