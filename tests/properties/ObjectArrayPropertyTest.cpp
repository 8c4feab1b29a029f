// Object arrays: resizing by copies, the text block and its count, the binary form, references into elements.
#include "properties/ObjectArrayProperty.h"

#include "StreamTestSupport.h"
#include "foundation/List.h"
#include "properties/ObjectReferenceProperty.h"
#include "properties/PropertyTypes.h"

#include <gtest/gtest.h>

#include <vector>

// Checks a list that holds objects by value: how it grows and shrinks, how it is written and read
// as text and binary, and how a pointer to one element survives a round trip. CParticleHolder
// supplies the list, a reference into it and an integer after it. Particles() returns the
// property, which reaches the list's count, capacity and data pointer by their offsets. Sizes()
// turns the elements into plain numbers, where 3 marks an element left at its default.
class CTestParticle : public CObject
{
    DECLARE_CLASS_INFO(CTestParticle)
    static void DeclareProperties();
    CTestParticle() { InitializeProperties(); }
    ~CTestParticle() override { DestroyProperties(); }
    s32 m_Size;
};

class CParticleHolder : public CObject
{
    DECLARE_CLASS_INFO(CParticleHolder)
    static void DeclareProperties();
    CParticleHolder() { InitializeProperties(); }
    ~CParticleHolder() override { DestroyProperties(); }
    CList<CTestParticle> m_Particles;
    // Points at an element inside m_Particles, so it dangles as soon as the array grows into a new
    // block.
    CObject* m_pFavourite;
    s32 m_After;
};

IMPLEMENT_CLASS_INFO(CTestParticle, CObject, 0.0f)
IMPLEMENT_CLASS_INFO(CParticleHolder, CObject, 0.0f)

void CTestParticle::DeclareProperties()
{
    ADD_PROPERTY(CTestParticle, JNEW CIntProperty("Size", JMEMBER_OFFSET(CTestParticle, m_Size), 4, 0, 1, 3));
}

void CParticleHolder::DeclareProperties()
{
    using C = CParticleHolder;
    using L = CList<CTestParticle>;
    // The property counts offsets from the holder, so the place of the list is added to the place
    // of each field inside it. The count and the capacity are declared as four bytes wide.
    const int List = JMEMBER_OFFSET(C, m_Particles);
    ADD_PROPERTY(C, JNEW CObjectArrayProperty("Particles", List + JMEMBER_OFFSET(L, m_NumItems), 4, 0,
                                              List + JMEMBER_OFFSET(L, m_NumAllocatedSlots), 4, 0,
                                              List + JMEMBER_OFFSET(L, m_pData), sizeof(void*), 0, List,
                                              JMEMBER_SIZE(C, m_Particles), 0, "m_Particles",
                                              CTestParticle::SGetClassInfo(), EDIT_MODE_EDITABLE));
    ADD_PROPERTY(C, JNEW CPObjectReferenceProperty("Favourite", JMEMBER_OFFSET(C, m_pFavourite), sizeof(void*), 0,
                                                   CTestParticle::SGetClassInfo(), EDIT_MODE_READ_ONLY));
    ADD_PROPERTY(C, JNEW CIntProperty("After", JMEMBER_OFFSET(C, m_After), 4, 0, 1, 0));
}

namespace
{
CObjectArrayProperty* Particles()
{
    return static_cast<CObjectArrayProperty*>(CParticleHolder::SGetClassInfo()->FindProperty("Particles"));
}

std::vector<int> Sizes(const CParticleHolder& Holder)
{
    std::vector<int> Result;
    // Goes up to the item count, not the capacity: slots past the count hold no elements to
    // compare.
    for (u32 i = 0; i < Holder.m_Particles.m_NumItems; ++i)
        Result.push_back(Holder.m_Particles.m_pData[i].m_Size);
    return Result;
}

std::string HolderText(const std::string& Lines)
{
    // Each text ends with After=4, so a reader that stops too early or too late in the array block
    // is noticed in m_After.
    return "CParticleHolder\r\n{\r\n" + Lines + "After=4\r\n}\r\n";
}

std::string Item(int Size)
{
    // Every element names its class and has a block of its own inside the array's block.
    return "Array Item=CTestParticle\r\n{\r\nSize=" + std::to_string(Size) + "\r\n}\r\n";
}
} // namespace

TEST(CObjectArrayProperty, ResizesKeepTheBlockWithinTheCapacityAndMoveElementsByCopies)
{
    CParticleHolder Holder;
    Holder.SetPropertiesToDefaults();
    // With -1 elements are added at the end. A new block gets twice the count asked for: 2 gives 4
    // slots, and 5 further down gives 10.
    Particles()->SetCount(&Holder, 2, -1);
    EXPECT_EQ(Holder.m_Particles.m_NumAllocatedSlots, 4u);
    Holder.m_Particles.m_pData[0].m_Size = 10; // P
    Holder.m_Particles.m_pData[1].m_Size = 11; // Q
    const CTestParticle* pBlock = Holder.m_Particles.m_pData;
    // The two elements move up by copies to make room, and the new first one has the default size
    // 3.
    Particles()->InsertElement(&Holder, 0);
    EXPECT_EQ(Sizes(Holder), (std::vector<int>{3, 10, 11}));
    EXPECT_EQ(Holder.m_Particles.m_pData, pBlock) << "growing within the capacity keeps the block";
    // The index says where elements are taken out: one is removed at 0, so 10 and 11 move back
    // down.
    Particles()->SetCount(&Holder, 2, 0);
    EXPECT_EQ(Sizes(Holder), (std::vector<int>{10, 11}));
    Particles()->SetCount(&Holder, 5, -1);
    EXPECT_EQ(Holder.m_Particles.m_NumAllocatedSlots, 10u);
    EXPECT_EQ(Sizes(Holder), (std::vector<int>{10, 11, 3, 3, 3}));
    // The property's own value text is the count. Shrinking this way drops elements from the end
    // and keeps the ten slots.
    Particles()->SetFromString(&Holder, "1", nullptr);
    EXPECT_EQ(Sizes(Holder), (std::vector<int>{10}));
    EXPECT_EQ(Holder.m_Particles.m_NumAllocatedSlots, 10u);

    CParticleHolder Copy;
    Copy.CopyFrom(&Holder);
    EXPECT_TRUE(Copy.IsEqual(&Holder));
    // The copy has elements of its own, so changing one must not reach the original.
    Copy.m_Particles.m_pData[0].m_Size = 1;
    EXPECT_FALSE(Copy.IsEqual(&Holder));
}

TEST(CObjectArrayProperty, TextBlocksWithAndWithoutCounts)
{
    CParticleHolder Holder;
    Holder.SetPropertiesToDefaults();
    EXPECT_NE(TextOf(&Holder).find("Particles=Array\r\n\t{\r\n\t\tArray Count=0\r\n\t}\r\n"), std::string::npos);
    EXPECT_TRUE(Particles()->IsDefault(&Holder));

    struct
    {
        std::string Block;
        std::vector<int> Expected;
    } const Cases[] = {
        {"Particles=Array\r\n{\r\n" + Item(1) + Item(2) + "}\r\n", {1, 2}},
        {"Particles=Array\r\n{\r\nitem count=3\r\n" + Item(5) + "}\r\n", {5, 3, 3}},
        {"Particles=Array\r\n{\r\nArray Count=2\r\n" + Item(6) + Item(7) + "}\r\n", {6, 7}},
    };
    for (const auto& Case : Cases)
    {
        std::unique_ptr<CObject> pRead = ReadText(HolderText(Case.Block));
        ASSERT_TRUE(pRead) << Case.Block;
        EXPECT_EQ(Sizes(*static_cast<CParticleHolder*>(pRead.get())), Case.Expected) << Case.Block;
        EXPECT_EQ(static_cast<CParticleHolder*>(pRead.get())->m_After, 4);
    }
    // Refused are more items than the count allows, a negative count, and a count far beyond what
    // the text could fill.
    const std::string Refused[] = {
        "Particles=Array\r\n{\r\nArray Count=1\r\n" + Item(1) + Item(2) + "}\r\n",
        "Particles=Array\r\n{\r\nArray Count=-2\r\n}\r\n",
        "Particles=Array\r\n{\r\nArray Count=900000000\r\n}\r\n",
    };
    for (const std::string& Block : Refused)
        EXPECT_FALSE(ReadText(HolderText(Block))) << Block;
}

TEST(CObjectArrayProperty, BinaryRoundTripAndReferencesIntoElements)
{
    CParticleHolder Holder;
    Holder.SetPropertiesToDefaults();
    Particles()->SetCount(&Holder, 3, -1);
    for (int i = 0; i < 3; ++i)
        Holder.m_Particles.m_pData[i].m_Size = 20 + i;
    // Set only after SetCount(), because growing could move the elements away from under the
    // pointer.
    Holder.m_pFavourite = &Holder.m_Particles.m_pData[1];

    CMemoryStream Stream;
    Holder.WriteBinary(&Stream);
    Stream.Rewind();
    CParticleHolder Read;
    ASSERT_TRUE(Read.ReadBinary(&Stream));
    EXPECT_EQ(Sizes(Read), (std::vector<int>{20, 21, 22}));

    CMemoryStream Huge;
    // The stream holds a count of 100000 and no element data behind it.
    Huge << 100000u;
    Huge.Rewind();
    EXPECT_FALSE(Particles()->ReadBinary(&Read, &Huge));

    // Elements written without a count line are placed before they are read, so the reference stays valid.
    Particles()->SetFromString(&Holder, "3", nullptr);
    int Length = 0;
    // The caller owns the returned buffer and frees it with delete[]. The text is copied with its
    // length first.
    u8* pText = Holder.WriteToTextBuffer(&Length);
    std::string Text(reinterpret_cast<char*>(pText), static_cast<size_t>(Length));
    delete[] pText;
    const size_t CountLine = Text.find("Array Count=3\r\n");
    ASSERT_NE(CountLine, std::string::npos);
    // Without its count line the reader has to find the number of elements from the items
    // themselves.
    Text.erase(CountLine, std::strlen("Array Count=3\r\n"));
    std::unique_ptr<CObject> pCopy(CObject::CreateFromText(Text.data(), static_cast<int>(Text.size())));
    ASSERT_TRUE(pCopy);
    auto* pHolder = static_cast<CParticleHolder*>(pCopy.get());
    ASSERT_EQ(pHolder->m_Particles.m_NumItems, 3u);
    // The reference leads to the second element of the new array, not back to the one in Holder.
    EXPECT_EQ(pHolder->m_pFavourite, &pHolder->m_Particles.m_pData[1]);
}
