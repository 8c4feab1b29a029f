// Property arrays: the capacity rule, inserts and removals, the text block, item names, binary and stream forms.
#include "properties/ArrayProperty.h"

#include "StreamTestSupport.h"
#include "object/NetworkMessageStream.h"
#include "foundation/VirtualArray.h"
#include "properties/ObjectReferenceProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Counts the element constructions and destructions of the tracked element kind.
int g_NumInitialised = 0;
// Both counters run on from test to test and take in "Xs" and "Per Kind" alike, since both use the
// tracked element. A test therefore sets them to 0 straight before the step it measures.
int g_NumDestroyed = 0;

// An int element that counts its initialisations and destructions and whose default is -1.
class CTrackedIntProperty : public CIntProperty
{
public:
    using CIntProperty::CIntProperty;
    // A copy has to be of the tracked class as well; a plain CIntProperty in its place would do
    // the same work without counting.
    CProperty* Clone() const override { return JNEW CTrackedIntProperty(*this); }
    void InitializeMember(CObject* pObject) override
    {
        ++g_NumInitialised;
        // Initialising writes 0 and not the default. An element that reads -1 has therefore had
        // its default applied as a separate step.
        Member<s32>(pObject) = 0;
    }
    void DestroyMember(CObject*) override { ++g_NumDestroyed; }
    // Ignores the reference object and writes the value whole. Whether an element needs sending at
    // all is thus for the array property to decide, and the reader below takes exactly one s32 per
    // call.
    void WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream, const CObject*) const override
    {
        pStream->Write(Member<s32>(pObject));
    }
    void ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream) override
    {
        pStream->Read(&Member<s32>(pObject));
    }
};

CDynamicList& KindNames()
{
    // Built on the first call and kept for the rest of the run, because the "Per Kind" property is
    // given the list's address.
    static CDynamicList* s_pList = [] {
        CDynamicList* pList = JNEW CDynamicList;
        pList->Add("Red", 0);
        pList->Add("Green", 1);
        pList->Add("Blue", 2);
        return pList;
    }();
    return *s_pList;
}
} // namespace

// Holds one array of each storage shape, followed by a number and an owned object. The trailing
// members show whether a reader that has finished with the arrays goes on at the right place.
class CArrayHolder : public CObject
{
    DECLARE_CLASS_INFO(CArrayHolder)
    static void DeclareProperties();
    // The counts and pointers below have no initialisers, so set-up and release are left to the
    // declared properties. A raw member added without a property would start with an indeterminate
    // value.
    CArrayHolder() { InitializeProperties(); }
    ~CArrayHolder() override { DestroyProperties(); }

    CArrayPOD<s32> m_Xs; // with a capacity word, pooled storage
    u32 m_NumPlain;      // without one
    s32* m_pPlain;
    u32 m_NumPerKind; // one value per kind name
    s32* m_pPerKind;
    CArrayPOD<CObject*> m_Refs; // references
    s32 m_After;
    CObject* m_pTail; // owned, read after the arrays
};

IMPLEMENT_CLASS_INFO(CArrayHolder, CObject, 0.0f)

void CArrayHolder::DeclareProperties()
{
    using C = CArrayHolder;
    // The property reaches into the CArrayPOD by offsets: the array's place in the holder plus
    // that of its count, capacity or data word. The element property itself sits at offset 0 of
    // each slot.
    const int Xs = JMEMBER_OFFSET(C, m_Xs);
    ADD_PROPERTY(C, JNEW CPropertyArrayProperty(
                        "Xs", Xs + JMEMBER_OFFSET(CArrayPOD<s32>, m_NumItems), 4, 0,
                        Xs + JMEMBER_OFFSET(CArrayPOD<s32>, m_NumAllocatedSlots), 4, 0,
                        Xs + JMEMBER_OFFSET(CArrayPOD<s32>, m_pData), sizeof(void*), 0, Xs, JMEMBER_SIZE(C, m_Xs), 0,
                        "m_Xs", 1, JNEW CTrackedIntProperty("X", 0, 4, 0, 1, -1), EDIT_MODE_EDITABLE, nullptr));
    // The shorter constructor takes no capacity offset, so nothing records how large the block is.
    // The element default is 7.
    ADD_PROPERTY(C, JNEW CPropertyArrayProperty("Plain", JMEMBER_OFFSET(C, m_NumPlain), 4, 0,
                                                JMEMBER_OFFSET(C, m_pPlain), sizeof(void*), 0,
                                                JNEW CIntProperty("P", 0, 4, 0, 1, 7), EDIT_MODE_EDITABLE, nullptr));
    // The name list at the end ties the array to one element per name: three elements, each
    // starting at 5.
    ADD_PROPERTY(C, JNEW CPropertyArrayProperty(
                        "Per Kind", JMEMBER_OFFSET(C, m_NumPerKind), 4, 0, JMEMBER_OFFSET(C, m_pPerKind), sizeof(void*),
                        0, JNEW CTrackedIntProperty("Value", 0, 4, 0, 1, 5), EDIT_MODE_EDITABLE, &KindNames()));
    const int Refs = JMEMBER_OFFSET(C, m_Refs);
    ADD_PROPERTY(C, JNEW CPropertyArrayProperty(
                        "Refs", Refs + JMEMBER_OFFSET(CArrayPOD<CObject*>, m_NumItems), 4, 0,
                        Refs + JMEMBER_OFFSET(CArrayPOD<CObject*>, m_NumAllocatedSlots), 4, 0,
                        Refs + JMEMBER_OFFSET(CArrayPOD<CObject*>, m_pData), sizeof(void*), 0, Refs,
                        JMEMBER_SIZE(C, m_Refs), 0, "m_Refs", 1,
                        JNEW CPObjectReferenceProperty("Ref", 0, sizeof(void*), 0, nullptr, EDIT_MODE_READ_ONLY),
                        EDIT_MODE_READ_ONLY, nullptr));
    ADD_PROPERTY(C, JNEW CIntProperty("After", JMEMBER_OFFSET(C, m_After), 4, 0, 1, 0));
    ADD_PROPERTY(C, JNEW CPObjectProperty("Tail", JMEMBER_OFFSET(C, m_pTail), sizeof(void*), 0,
                                          CObject::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
}

namespace
{
CPropertyArrayProperty* ArrayProperty(const char* Name)
{
    // The cast is unchecked and a null from FindProperty passes through it, so Name must be that
    // of an array declared in CArrayHolder.
    return static_cast<CPropertyArrayProperty*>(CArrayHolder::SGetClassInfo()->FindProperty(Name));
}

std::vector<s32> Values(const CArrayPOD<s32>& Array)
{
    // Copies m_NumItems elements and leaves spare capacity out, so comparisons do not depend on
    // how large the block has grown.
    return std::vector<s32>(Array.m_pData, Array.m_pData + Array.m_NumItems);
}

std::string HolderText(const std::string& Lines)
{
    // The closing brace follows Lines directly, so each line passed in must bring its own line
    // end.
    return "CArrayHolder\r\n{\r\n" + Lines + "}\r\n";
}
} // namespace

TEST(CPropertyArrayProperty, CapacityGrowsToTwiceTheCountAndShrinksOnlyFarBelowIt)
{
    CArrayHolder Holder;
    Holder.SetPropertiesToDefaults();
    CPropertyArrayProperty* pXs = ArrayProperty("Xs");
    // Each step starts from the capacity the one before left. Counts 1, 3 and 50 outgrow the block
    // and get 2, 6 and 100 slots; 5 is far below 100 and cuts it to 5; 40 grows to 80 and 2 cuts
    // that to 2. An exact 16 gets 16 slots, a count of 0 keeps them, and an exact 7 cuts them to
    // 7.
    struct
    {
        unsigned Count;
        bool bExact;
        u32 Capacity;
    } const Steps[] = {{1, false, 2}, {3, false, 6},  {50, false, 100}, {5, false, 5}, {40, false, 80},
                       {2, false, 2}, {16, true, 16}, {0, false, 16},   {7, true, 7}};
    for (const auto& Step : Steps)
    {
        pXs->SetCount(&Holder, Step.Count, -1, Step.bExact);
        EXPECT_EQ(Holder.m_Xs.m_NumItems, Step.Count);
        EXPECT_EQ(Holder.m_Xs.m_NumAllocatedSlots, Step.Capacity) << Step.Count;
    }
    // Without a capacity word every resize makes a block of exactly the count.
    ArrayProperty("Plain")->SetCount(&Holder, 3);
    EXPECT_EQ(Holder.m_NumPlain, 3u);
    EXPECT_EQ(Holder.m_pPlain[2], 7);
}

TEST(CPropertyArrayProperty, InsertsDefaultsAndDestroysRemovedElementsExactlyOnce)
{
    CArrayHolder Holder;
    Holder.SetPropertiesToDefaults();
    CPropertyArrayProperty* pXs = ArrayProperty("Xs");
    pXs->SetCount(&Holder, 2);
    Holder.m_Xs.m_pData[0] = 10;
    Holder.m_Xs.m_pData[1] = 11;
    // The third argument is the position: the new element goes in at 0 with its default -1, and 10
    // and 11 move up by one.
    pXs->SetCount(&Holder, 3, 0);
    EXPECT_EQ(Values(Holder.m_Xs), (std::vector<s32>{-1, 10, 11}));
    // Set to 0 here so that just the removal is counted. The 11 that moves down into the gap must
    // not count as destroyed, hence exactly one.
    g_NumDestroyed = 0;
    pXs->RemoveElement(&Holder, 1);
    EXPECT_EQ(Values(Holder.m_Xs), (std::vector<s32>{-1, 11}));
    EXPECT_EQ(g_NumDestroyed, 1);
    pXs->SetCount(&Holder, 40);
    // Takes away 39 of the 40 elements in one call, with position 0; one element at its default
    // stays.
    pXs->SetCount(&Holder, 1, 0);
    EXPECT_EQ(Values(Holder.m_Xs), (std::vector<s32>{-1}));
}

TEST(CPropertyArrayProperty, TextBlockCountsAndElementLines)
{
    CArrayHolder Holder;
    Holder.SetPropertiesToDefaults();
    EXPECT_NE(TextOf(&Holder).find("Xs=Array\r\n\t{\r\n\t}\r\n"), std::string::npos) << TextOf(&Holder);
    // The property belongs to the class and not to this holder, so the setting is put back to 1
    // two lines on, before it can change what other text checks see.
    ArrayProperty("Xs")->SetAlwaysWrite(0);
    EXPECT_EQ(TextOf(&Holder).find("Xs="), std::string::npos) << "an empty array is not written";
    ArrayProperty("Xs")->SetAlwaysWrite(1);
    ArrayProperty("Xs")->SetCount(&Holder, 1);
    Holder.m_Xs.m_pData[0] = 4;
    // A single element is written without an "Item Count" line; with three, checked below, the
    // count comes first inside the block.
    EXPECT_NE(TextOf(&Holder).find("Xs=Array\r\n\t{\r\n\t\tX=4\r\n\t}\r\n"), std::string::npos) << TextOf(&Holder);
    ArrayProperty("Xs")->SetCount(&Holder, 3);
    EXPECT_NE(TextOf(&Holder).find("\t{\r\n\t\tItem Count=3\r\n\t\tX=4\r\n\t\tX=-1\r\n"), std::string::npos);

    // The count guides the reader without binding it: five lines under a count of 3 give five
    // elements, while three lines under a count of 5 leave two at the default -1. Lines that are
    // no element, such as "Junk" and "Other=2", are passed over.
    struct
    {
        const char* Block;
        std::vector<s32> Expected;
    } const Cases[] = {
        {"Xs=Array\r\n{\r\nItem Count=3\r\nX=1\r\nX=2\r\nX=3\r\nX=4\r\nX=5\r\n}\r\n", {1, 2, 3, 4, 5}},
        {"Xs=Array\r\n{\r\nItem Count=5\r\nX=1\r\nX=2\r\nX=3\r\n}\r\n", {1, 2, 3, -1, -1}},
        {"Xs=Array\r\n{\r\nX=8\r\nJunk\r\nOther=2\r\nX=9\r\n}\r\n", {8, 9}},
        {"X=1\r\nX=2\r\n", {1, 2}}, // legacy lines among the owner's
    };
    for (const auto& Case : Cases)
    {
        // "After=6" follows each block, so a reader that left the array at the wrong line would
        // lose it.
        std::unique_ptr<CObject> pRead = ReadText(HolderText(std::string(Case.Block) + "After=6\r\n"));
        ASSERT_TRUE(pRead) << Case.Block;
        auto* pHolder = static_cast<CArrayHolder*>(pRead.get());
        EXPECT_EQ(Values(pHolder->m_Xs), Case.Expected) << Case.Block;
        EXPECT_EQ(pHolder->m_After, 6) << Case.Block;
    }
    // A negative count and one beyond 32 bits make the whole read fail: no object comes back at
    // all.
    for (const char* Count : {"-1", "99999999999"})
        EXPECT_FALSE(ReadText(HolderText(std::string("Xs=Array\r\n{\r\nItem Count=") + Count + "\r\n}\r\n"))) << Count;
}

TEST(CPropertyArrayProperty, ItemNamesFixTheElementsAndReadingInitialisesEachOnce)
{
    CArrayHolder Holder;
    Holder.SetPropertiesToDefaults();
    // No SetCount came before: applying the defaults is enough to give one element per kind name.
    ASSERT_EQ(Holder.m_NumPerKind, 3u);
    Holder.m_pPerKind[2] = 40;
    const std::string Text = TextOf(&Holder);
    EXPECT_NE(Text.find("Per Kind=Array\r\n\t{\r\n\t\tRed=5\r\n\t\tGreen=5\r\n\t\tBlue=40\r\n"), std::string::npos)
        << Text;
    // "blue" finds Blue in spite of its case and "Purple" names no element and is dropped. Red and
    // Green have no line and keep their default 5.
    std::unique_ptr<CObject> pRead = ReadText(HolderText("Per Kind=Array\r\n{\r\nblue=3\r\nPurple=2\r\n}\r\n"));
    ASSERT_TRUE(pRead);
    auto* pHolder = static_cast<CArrayHolder*>(pRead.get());
    EXPECT_EQ(std::vector<s32>(pHolder->m_pPerKind, pHolder->m_pPerKind + 3), (std::vector<s32>{5, 5, 3}));

    CMemoryStream Stream;
    ArrayProperty("Per Kind")->WriteBinary(&Holder, &Stream);
    Stream.Rewind();
    CArrayHolder Read;
    // Set to 0 after the holder is constructed, so that ReadBinary alone is measured. The test
    // compares the difference of the counters: an element destroyed and built again cancels out,
    // while a second initialisation of a live one would push it above 3.
    g_NumInitialised = g_NumDestroyed = 0;
    ASSERT_TRUE(ArrayProperty("Per Kind")->ReadBinary(&Read, &Stream));
    EXPECT_EQ(std::vector<s32>(Read.m_pPerKind, Read.m_pPerKind + 3), (std::vector<s32>{5, 5, 40}));
    EXPECT_EQ(g_NumInitialised - g_NumDestroyed, 3) << "no element is initialised twice";
}

TEST(CPropertyArrayProperty, BinaryFormRoundTripsAndRefusesCountsBeyondTheData)
{
    CArrayHolder Holder;
    Holder.SetPropertiesToDefaults();
    ArrayProperty("Xs")->SetCount(&Holder, 4);
    Holder.m_Xs.m_pData[3] = 77;
    CMemoryStream Stream;
    Holder.WriteBinary(&Stream);
    Stream.Rewind();
    CArrayHolder Read;
    ASSERT_TRUE(Read.ReadBinary(&Stream));
    EXPECT_TRUE(Read.IsEqual(&Holder));
    // Changes one element after the equality check, to show that IsEqual looks into the array's
    // block and not just at the counts.
    Read.m_Xs.m_pData[3] = 1;
    EXPECT_FALSE(Read.IsEqual(&Holder));

    CMemoryStream Bad;
    // Announces a million elements and supplies data for one. Read still holds four from the round
    // trip above, so the count of 0 afterwards shows that a refused read empties the array.
    Bad << 1000000u << 5;
    Bad.Rewind();
    EXPECT_FALSE(ArrayProperty("Xs")->ReadBinary(&Read, &Bad));
    EXPECT_EQ(Read.m_Xs.m_NumItems, 0u);
}

TEST(CPropertyArrayProperty, StreamFormSendsOnlyChangedElements)
{
    CArrayHolder Reference, Changed;
    Reference.SetPropertiesToDefaults();
    Changed.SetPropertiesToDefaults();
    ArrayProperty("Xs")->SetCount(&Reference, 3);
    ArrayProperty("Xs")->SetCount(&Changed, 4);
    Changed.m_Xs.m_pData[1] = 12;
    CNetworkMessageStream Stream;
    ArrayProperty("Xs")->WriteToNetworkStream(&Changed, &Stream, &Reference);
    // The stream tells differences from Reference, so it has to be read into an object in that
    // same state. Element 1 changes from -1 to 12 and a fourth element is added.
    ArrayProperty("Xs")->ReadFromNetworkStream(&Reference, &Stream);
    EXPECT_EQ(Reference.m_Xs.m_NumItems, 4u);
    EXPECT_EQ(Reference.m_Xs.m_pData[1], 12);
}

TEST(CPropertyArrayProperty, StreamFormWithoutReferenceReadsBackIntoAnObjectAtItsDefaults)
{
    // The array with item names has elements at its defaults already: the reader must not expect "same" bits the
    // writer, without a reference, never sent.
    CArrayHolder Written;
    Written.SetPropertiesToDefaults();
    ArrayProperty("Xs")->SetCount(&Written, 2);
    Written.m_Xs.m_pData[1] = 33;
    Written.m_pPerKind[0] = 11;
    Written.m_pPerKind[2] = 22;
    Written.m_After = 99;
    CNetworkMessageStream Stream;
    Written.WriteToNetworkStream(&Stream, nullptr);
    CArrayHolder Read;
    // Puts three "Per Kind" elements in place before the read, the state in which reader and
    // writer could disagree about the bits sent.
    Read.SetPropertiesToDefaults();
    Read.ReadFromNetworkStream(&Stream);
    EXPECT_EQ(std::vector<s32>(Read.m_pPerKind, Read.m_pPerKind + 3), (std::vector<s32>{11, 5, 22}));
    EXPECT_EQ(Values(Read.m_Xs), (std::vector<s32>{-1, 33}));
    EXPECT_EQ(Read.m_After, 99);
    // The reader must end exactly at the end of the stream. A bit too many or too few would shift
    // what follows, even where the values happened to agree.
    EXPECT_EQ(Stream.GetReadPos(), Stream.GetLength());
}

// A count slightly above the elements present is filled with defaults, as 5 with three lines is in
// the text test. Here 40 with two lines, and 1000 with none, are refused.
TEST(CPropertyArrayProperty, CountsBeyondTheDataAreRefused)
{
    // A stream whose count its few bytes cannot hold.
    CNetworkMessageStream Stream;
    Stream.WriteBool(false);
    Stream.Write(static_cast<u32>(200000));
    CArrayHolder Holder;
    Holder.SetPropertiesToDefaults();
    {
        // ReadFromNetworkStream returns nothing, so a failure is learned from this scope, which
        // has to be asked before its block closes.
        CDataReadScope Scope("stream");
        ArrayProperty("Xs")->ReadFromNetworkStream(&Holder, &Stream);
        EXPECT_TRUE(Scope.HasFailed());
    }
    EXPECT_EQ(Holder.m_Xs.m_NumItems, 0u);

    // A text whose count its block cannot hold, alone and nested in an element.
    for (const char* pLines :
         {"Xs=Array\r\n{\r\nItem Count=1000\r\n}\r\n", "Xs=Array\r\n{\r\nItem Count=40\r\nX=1\r\nX=2\r\n}\r\n"})
        EXPECT_FALSE(ReadText(HolderText(pLines))) << pLines;
}

TEST(CPropertyArrayProperty, ReferenceElementsArePatchedAfterTheBlockIsPlaced)
{
    // The target is read after the array, so every reference waits in its element until the stream finishes: the
    // elements must not move (block form) or must take their waiting references along when they do (line form,
    // one element at a time).
    const std::string Ref = "Ref=0x00000002 (CArrayHolder) [x]\r\n";
    // The object ID here is the one the references name, so they can be resolved once this line
    // block has been read.
    const std::string Tail = "Tail=CArrayHolder\r\n{\r\nObject ID=0x00000002\r\n}\r\n";
    // The first text announces five elements in a block; the second lists them as the owner's own
    // lines, so the array grows with each one.
    const std::string Texts[] = {
        HolderText("Object ID=0x00000001\r\nRefs=Array\r\n{\r\nItem Count=5\r\n" + Ref + Ref + Ref + Ref + Ref +
                   "}\r\n" + Tail),
        HolderText("Object ID=0x00000001\r\n" + Ref + Ref + Ref + Ref + Ref + Tail),
    };
    for (const std::string& Text : Texts)
    {
        std::unique_ptr<CObject> pCopy(CObject::CreateFromText(Text.data(), static_cast<int>(Text.size())));
        ASSERT_TRUE(pCopy) << Text;
        auto* pHolder = static_cast<CArrayHolder*>(pCopy.get());
        // Without this check five null references would equal a null tail and the test would pass
        // on nothing.
        ASSERT_NE(pHolder->m_pTail, nullptr);
        ASSERT_EQ(pHolder->m_Refs.m_NumItems, 5u) << Text;
        for (u32 i = 0; i < 5; ++i)
            EXPECT_EQ(pHolder->m_Refs.m_pData[i], pHolder->m_pTail) << i << Text;
    }

    // The writer's own form of the same.
    CArrayHolder Holder;
    Holder.SetPropertiesToDefaults();
    // The holder owns this object through m_pTail; the five references merely point at it.
    Holder.m_pTail = CArrayHolder::SGetClassInfo()->CreateObject(__FILE__, __LINE__);
    ArrayProperty("Refs")->SetCount(&Holder, 5);
    for (u32 i = 0; i < 5; ++i)
        Holder.m_Refs.m_pData[i] = Holder.m_pTail;
    int Length = 0;
    u8* pText = Holder.WriteToTextBuffer(&Length);
    std::unique_ptr<CObject> pCopy(CObject::CreateFromText(pText, Length));
    // The text buffer is the caller's to delete. It goes before the checks, so the copy cannot be
    // leaning on it.
    delete[] pText;
    ASSERT_TRUE(pCopy);
    auto* pHolder = static_cast<CArrayHolder*>(pCopy.get());
    ASSERT_EQ(pHolder->m_Refs.m_NumItems, 5u);
    // The references must point at the copy's own tail; pointers carried over from Holder would
    // differ from it.
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(pHolder->m_Refs.m_pData[i], pHolder->m_pTail);
}
