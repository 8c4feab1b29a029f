// Choice-list properties: names in text and binary forms, defaults by name, unknown names, setters.
#include "properties/ChoiceProperty.h"

#include "StreamTestSupport.h"
#include "object/NetworkMessageStream.h"
#include "foundation/VirtualArray.h"

#include <gtest/gtest.h>

namespace
{
// The order of the Add calls fixes the indices the tests expect: Small 0, Large 1, Huge 2. The
// list is made once and never deleted, because the registered properties hold its address.
CDynamicList& SizeList()
{
    static CDynamicList* s_pList = [] {
        CDynamicList* pList = JNEW CDynamicList;
        pList->Add("Small", 0);
        pList->Add("Large", 1);
        pList->Add("Huge", 2);
        return pList;
    }();
    return *s_pList;
}
} // namespace

// Holds three members that share one list but differ in their rules, so each test can pick the
// behaviour it needs.
class CChoiceHolder : public CObject
{
    DECLARE_CLASS_INFO(CChoiceHolder)
    static void DeclareProperties();
    CChoiceHolder() { InitializeProperties(); }
    ~CChoiceHolder() override { DestroyProperties(); }
    // Counts its calls besides storing the index, which lets a test tell a write through the
    // setter from a direct write to the member.
    void SetSizeThroughSetter(int Index)
    {
        m_Through = Index;
        ++m_SetterCalls;
    }

    s32 m_Size;        // no default name: item 0
    s32 m_Forgiving;   // default "Large", unknown names give the default, written only when changed
    s32 m_Through = 0; // stored by its setter
    s32 m_SetterCalls = 0;
};

IMPLEMENT_CLASS_INFO(CChoiceHolder, CObject, 0.0f)

void CChoiceHolder::DeclareProperties()
{
    ADD_PROPERTY(CChoiceHolder, JNEW CListProperty("Size", JMEMBER_OFFSET(CChoiceHolder, m_Size), 4, 0, &SizeList(),
                                                   EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    // Kept in a local pointer so that both switches can be set before the property is handed to
    // the class.
    CListProperty* pForgiving = JNEW CListProperty("Forgiving", JMEMBER_OFFSET(CChoiceHolder, m_Forgiving), 4, 0,
                                                   &SizeList(), EDIT_MODE_EDITABLE, "Large", nullptr, 0);
    pForgiving->SetUnknownGivesDefault(1);
    pForgiving->SetAlwaysWrite(0);
    ADD_PROPERTY(CChoiceHolder, pForgiving);
    // The cast turns a member function of CChoiceHolder into the general setter type. That is
    // valid only while the property is used on CChoiceHolder objects, which registering it on this
    // class ensures.
    ADD_PROPERTY(CChoiceHolder,
                 JNEW CListProperty(
                     "Through", JMEMBER_OFFSET(CChoiceHolder, m_Through), 4, 0, &SizeList(), EDIT_MODE_EDITABLE,
                     nullptr, static_cast<CListPropertyABC::SetFunction>(&CChoiceHolder::SetSizeThroughSetter), 0));
}

namespace
{
CListProperty* SizeProperty()
{
    return static_cast<CListProperty*>(CChoiceHolder::SGetClassInfo()->FindProperty("Size"));
}
} // namespace

TEST(CListProperty, NamesSelectItemsIgnoringCaseAndBlankTextSelectsItemZero)
{
    CChoiceHolder Holder;
    Holder.SetPropertiesToDefaults();
    EXPECT_EQ(Holder.m_Size, 0);
    // "Large" is item 1, so the default name has been turned into its index.
    EXPECT_EQ(Holder.m_Forgiving, 1);
    struct
    {
        const char* Text;
        int Index;
    } const Cases[] = {{"large", 1}, {"HUGE", 2}, {"", 0}, {"   ", 0}, {"Small", 0}};
    for (const auto& Case : Cases)
    {
        // Reset to 2 before each case, so a 0 for blank text must come from the call and not from
        // the case before.
        Holder.m_Size = 2;
        SizeProperty()->SetFromString(&Holder, Case.Text, nullptr);
        EXPECT_EQ(Holder.m_Size, Case.Index) << Case.Text;
    }
}

TEST(CListProperty, TextFormWritesNamesAndSkipsAnUnchangedDefaultThatIsNotAlwaysWritten)
{
    CChoiceHolder Holder;
    Holder.SetPropertiesToDefaults();
    Holder.m_Size = 2;
    std::string Text = TextOf(&Holder);
    EXPECT_NE(Text.find("Size=Huge"), std::string::npos) << Text;
    // m_Forgiving still holds its default, 1, and the property was told not to write itself in
    // that case.
    EXPECT_EQ(Text.find("Forgiving="), std::string::npos) << Text;

    // An index outside the list writes an empty value, which reads back as item 0.
    Holder.m_Size = 5;
    // 2 differs from the default 1, so this time the value is written and has to survive the read.
    Holder.m_Forgiving = 2;
    Text = TextOf(&Holder);
    EXPECT_NE(Text.find("Size=\r\n"), std::string::npos) << Text;
    std::unique_ptr<CObject> pRead = ReadText(Text);
    ASSERT_TRUE(pRead);
    auto* pHolder = static_cast<CChoiceHolder*>(pRead.get());
    EXPECT_EQ(pHolder->m_Size, 0);
    EXPECT_EQ(pHolder->m_Forgiving, 2);
    // With no default name, item 0 is the default, so the value read from the empty text counts as
    // unchanged.
    EXPECT_TRUE(Holder.GetClassInfo()->FindProperty("Size")->IsDefault(pHolder));
}

TEST(CListProperty, UnknownNameFailsAFileReadUnlessItGivesTheDefault)
{
    // "Medium" is not in the list. Forgiving falls back to "Large", index 1, while the same name
    // for Size makes the whole read return null.
    std::unique_ptr<CObject> pRead = ReadText("CChoiceHolder\r\n{\r\nForgiving=Medium\r\n}\r\n");
    ASSERT_TRUE(pRead);
    EXPECT_EQ(static_cast<CChoiceHolder*>(pRead.get())->m_Forgiving, 1);
    EXPECT_FALSE(ReadText("CChoiceHolder\r\n{\r\nSize=Medium\r\n}\r\n"));
}

TEST(CListProperty, AMissingNameReadManyTimesReadsAsNoneWithOneReport)
{
    // While this is in force, an unknown name for Size gives item 0 instead of failing the read as
    // in the test before.
    CMissingChoicesReadAsNone ReadAsNone;
    // The report goes to stderr. The capture spans all five reads, so a repeated report would show
    // up in the same text.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i)
    {
        std::unique_ptr<CObject> pRead = ReadText("CChoiceHolder\r\n{\r\nSize=Gone\r\n}\r\n");
        EXPECT_TRUE(pRead && static_cast<CChoiceHolder*>(pRead.get())->m_Size == 0) << i;
    }
    const std::string Printed = testing::internal::GetCapturedStderr();
    const size_t Report = Printed.find("\"Gone\" is missing from its list: it reads as none");
    EXPECT_NE(Report, std::string::npos) << Printed;
    // The search starts one character past the first report, so any hit would be a second one.
    EXPECT_EQ(Printed.find("\"Gone\"", Report + 1), std::string::npos) << Printed;
}

TEST(CListProperty, BinaryFormCarriesTheNameAndAMissingNameReadsAsNoItem)
{
    CChoiceHolder Holder;
    Holder.SetPropertiesToDefaults();
    Holder.m_Size = 1;
    CMemoryStream Stream;
    // Three values go into the stream one after another: the name "Large", the name "Gone" and a
    // name of 300 characters. Each ReadBinary below takes the next one, so the reads must keep
    // this order.
    SizeProperty()->WriteBinary(&Holder, &Stream);
    Stream << "Gone";
    // A name longer than any item name may be refuses the value.
    const std::string Long(300, 'x');
    Stream << Long.c_str();
    Stream.Rewind();
    CChoiceHolder Read;
    ASSERT_TRUE(SizeProperty()->ReadBinary(&Read, &Stream));
    EXPECT_EQ(Read.m_Size, 1);
    ASSERT_TRUE(SizeProperty()->ReadBinary(&Read, &Stream));
    // In the binary form a missing name is not an error: the read succeeds and stores -1, which
    // stands for no item.
    EXPECT_EQ(Read.m_Size, -1);
    // Starts non-empty so that the empty result proves GetAsString cleared the text for index -1.
    CJString Text("x");
    SizeProperty()->GetAsString(&Read, &Text);
    EXPECT_TRUE(Text.IsEmpty());
    EXPECT_FALSE(SizeProperty()->ReadBinary(&Read, &Stream));
}

TEST(CListProperty, CopiesGoThroughTheSetter)
{
    CChoiceHolder Source, Dest;
    Source.SetPropertiesToDefaults();
    Dest.SetPropertiesToDefaults();
    // Zeroed after the defaults are set, so that only calls made by CopyFrom are counted.
    Dest.m_SetterCalls = 0;
    Source.m_Through = 2;
    Dest.CopyFrom(&Source);
    EXPECT_EQ(Dest.m_Through, 2);
    EXPECT_EQ(Dest.m_SetterCalls, 1);
}

TEST(CListProperty, MessageStreamCarriesItemsByNameAndAnIndexOutsideTheListAsItemZero)
{
    CChoiceHolder Holder;
    Holder.SetPropertiesToDefaults();
    Holder.m_Size = 2;
    // The list ends at index 2, so 5 names no item; it arrives as 0, not as 5 and not as the
    // default 1.
    Holder.m_Forgiving = 5;
    CNetworkMessageStream Stream;
    // Done before the first write, so the names in this test start from fresh remapping state.
    Stream.ResetRemapManagers();
    SizeProperty()->WriteToNetworkStream(&Holder, &Stream, nullptr);
    Holder.GetClassInfo()->FindProperty("Forgiving")->WriteToNetworkStream(&Holder, &Stream, nullptr);
    CChoiceHolder Read;
    Read.SetPropertiesToDefaults();
    // The stream holds no property names, so the reads must follow the order of the writes.
    SizeProperty()->ReadFromNetworkStream(&Read, &Stream);
    Read.GetClassInfo()->FindProperty("Forgiving")->ReadFromNetworkStream(&Read, &Stream);
    EXPECT_EQ(Read.m_Size, 2);
    EXPECT_EQ(Read.m_Forgiving, 0);
    // Both positions agreeing shows that the reads used up exactly what the writes produced.
    EXPECT_EQ(Stream.GetReadPos(), Stream.GetLength());
}

TEST(CListProperty, MessageStreamMapsRecordedItemsByNameAndAnUnknownNameFailsTheRead)
{
    // A recording made with the list in another order: its item 0 was "Huge".
    struct
    {
        // "huge" is item 2 in the present list although it was recorded as 0, and case is ignored.
        // "Medium" is in no place of the list, so the member must keep its starting value.
        const char* Name;
        int Index;
    } const Cases[] = {{"huge", 2}, {"Medium", -7}};
    for (const auto& Case : Cases)
    {
        CNetworkMessageStream Stream;
        Stream.ResetRemapManagers();
        // The stream is laid out by hand: the number 3, then index 0 written for the range 0 to 2,
        // then the name that goes with that index.
        Stream.Write(static_cast<u32>(3));
        Stream.WriteIntAsBits(0, 0, 2);
        Stream.WriteString(Case.Name);
        CChoiceHolder Read;
        // -7 can be no list index, so finding it afterwards proves the failed read stored nothing.
        Read.m_Size = -7;
        // Must exist before the read, because it is what records the failure; the stream read
        // itself returns no result here.
        CDataReadScope Scope("Demo.Demo");
        testing::internal::CaptureStderr();
        SizeProperty()->ReadFromNetworkStream(&Read, &Stream);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Read.m_Size, Case.Index) << Case.Name;
        EXPECT_EQ(Scope.HasFailed(), Case.Index < 0) << Case.Name;
    }
}

TEST(CListProperty, AnEmptyDefaultNameStandsForItemZero)
{
    // This property is never registered with the class. It works on m_Size directly through the
    // offset, so it can live on the stack for this one test.
    CListProperty Blank("Blank", JMEMBER_OFFSET(CChoiceHolder, m_Size), 4, 0, &SizeList(), EDIT_MODE_EDITABLE, "",
                        nullptr, 0);
    CChoiceHolder Holder;
    Holder.m_Size = 2;
    Blank.SetToDefault(&Holder);
    EXPECT_EQ(Holder.m_Size, 0);
    EXPECT_TRUE(Blank.IsDefault(&Holder));
    Holder.m_Size = 1;
    EXPECT_FALSE(Blank.IsDefault(&Holder));
}
