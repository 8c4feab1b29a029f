// The bit-vector property: names of set bits, defaults, the high bits kept, binary and stream forms.
#include "properties/BitVectorProperty.h"

#include "StreamTestSupport.h"
#include "object/NetworkMessageStream.h"
#include "foundation/VirtualArray.h"

#include <gtest/gtest.h>

namespace
{
// Builds the list on the first call and hands out the same object afterwards. It is never deleted,
// so the pointers that the properties take with &EffectNames() stay good. An item's place in the
// list is its bit number: Bounce is 1, Break is 2 and Bend is 4.
CDynamicList& EffectNames()
{
    static CDynamicList* s_pList = [] {
        CDynamicList* pList = JNEW CDynamicList;
        pList->Add("Bounce", 0);
        pList->Add("Break", 1);
        pList->Add("Bend", 2);
        return pList;
    }();
    return *s_pList;
}
} // namespace

class CFlagHolder : public CObject
{
    DECLARE_CLASS_INFO(CFlagHolder)
    static void DeclareProperties();
    CFlagHolder() { InitializeProperties(); }
    ~CFlagHolder() override { DestroyProperties(); }
    u32 m_Effects = 0;
    u32 m_All = 0;
    u32 m_None = 0;
};

IMPLEMENT_CLASS_INFO(CFlagHolder, CObject, 0.0f)

void CFlagHolder::DeclareProperties()
{
    using C = CFlagHolder;
    // The last argument is the default text: "Break" gives 2, "$all" gives every listed item (1 +
    // 2 + 4 = 7), and a null pointer means there is no default to apply.
    ADD_PROPERTY(C, JNEW CBitVectorProperty("Effects", JMEMBER_OFFSET(C, m_Effects), 4, 0, &EffectNames(), 1, "Break"));
    ADD_PROPERTY(C, JNEW CBitVectorProperty("All", JMEMBER_OFFSET(C, m_All), 4, 0, &EffectNames(), 1, "$all"));
    ADD_PROPERTY(C, JNEW CBitVectorProperty("None", JMEMBER_OFFSET(C, m_None), 4, 0, &EffectNames(), 1, nullptr));
}

namespace
{
// The cast is unchecked, so Name must be one of the three names registered above.
CBitVectorProperty* Find(const char* Name)
{
    return static_cast<CBitVectorProperty*>(CFlagHolder::SGetClassInfo()->FindProperty(Name));
}
} // namespace

TEST(CBitVectorProperty, NamesOfSetBitsReadAndWriteInListOrder)
{
    CFlagHolder Holder;
    // The upper half is filled first so that each write below can be checked for leaving it
    // untouched.
    Holder.m_Effects = 0xABCD0000u;
    struct
    {
        const char* Text;
        u32 Bits;
        const char* Written;
    } const Cases[] = {{"Bend,Bounce", 5, "Bounce,Bend"},
                       {"Bend,Gone,", 4, "Bend"},
                       {"Bounce, Break", 1, "Bounce"},
                       {"", 0, ""},
                       {"$all", 0, ""}};
    for (const auto& Case : Cases)
    {
        Find("Effects")->SetFromString(&Holder, Case.Text, nullptr);
        EXPECT_EQ(Holder.m_Effects & 0xFFFF, Case.Bits) << Case.Text;
        EXPECT_EQ(Holder.m_Effects >> 16, 0xABCDu) << "the high bits belong to the owner";
        CJString Text;
        Find("Effects")->GetAsString(&Holder, &Text);
        EXPECT_STREQ(Text.GetpChars(), Case.Written) << Case.Text;
    }
}

TEST(CBitVectorProperty, DefaultsComeFromNamesOrAllItems)
{
    CFlagHolder Holder;
    // 0x10006 has bits 1 and 2 set in the low half and bit 16 above it. The low bits make
    // IsDefault false; once they are gone, bit 16 alone does not count against the default.
    Holder.m_None = 0x10006;
    Holder.SetPropertiesToDefaults();
    EXPECT_EQ(Holder.m_Effects, 2u);
    EXPECT_EQ(Holder.m_All, 7u);
    EXPECT_EQ(Holder.m_None, 0x10006u) << "no default text leaves the member alone";
    EXPECT_FALSE(Find("None")->IsDefault(&Holder));
    Holder.m_None = 0x10000;
    EXPECT_TRUE(Find("None")->IsDefault(&Holder));
}

TEST(CBitVectorProperty, BinaryIsTheTextAndTheStreamCarriesSixteenBits)
{
    CFlagHolder Holder;
    Holder.m_Effects = 6;
    CMemoryStream Stream;
    Find("Effects")->WriteBinary(&Holder, &Stream);
    Stream.Rewind();
    CFlagHolder Read;
    ASSERT_TRUE(Find("Effects")->ReadBinary(&Read, &Stream));
    EXPECT_EQ(Read.m_Effects, 6u);

    CNetworkMessageStream Bits;
    Find("Effects")->WriteToNetworkStream(&Holder, &Bits, nullptr);
    EXPECT_EQ(Bits.GetNumBitsWritten(), 16u);
    // Cleared because the binary read already left 6 here, which would hide a stream read that did
    // nothing.
    Read.m_Effects = 0;
    Find("Effects")->ReadFromNetworkStream(&Read, &Bits);
    EXPECT_EQ(Read.m_Effects, 6u);
}
