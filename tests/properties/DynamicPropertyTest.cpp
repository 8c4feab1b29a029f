// Dynamic properties: per-object values of run-time registrations, in the text, binary and stream forms.
#include "properties/DynamicProperty.h"

#include "files/MemFileBuf.h"
#include "object/NetworkMessageStream.h"
#include "object/ObjectStream.h"
#include "properties/TemplateValueProperty.h"
#include "PropertyTestClasses.h"
#include "PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A float registered on a base class after its subclasses' records exist.
CFloatProperty* ScaleProperty()
{
    // Runs once, on the first call, and the registration then lasts for the rest of the run.
    // CTestRecord's class record is requested first so that it already exists when CObject gains
    // the property. The offset is 0 because the value is kept per object and not in a member; 2.0
    // is what objects without a value report.
    static CFloatProperty* s_pScale = [] {
        CTestRecord::SGetClassInfo();
        auto* pScale = JNEW CFloatProperty("Scale", 0, sizeof(float), 0, EDIT_MODE_EDITABLE, 2.0f);
        pScale->SetAlternativeName("Old Scale");
        pScale->AddAsDynamicPropertyOf(CObject::SGetClassInfo(), 1);
        return pScale;
    }();
    return s_pScale;
}

// Creates the record through its class information, as a loader would, and sets its defaults. The
// unique_ptr owns the object.
std::unique_ptr<CTestRecord> NewRecord()
{
    std::unique_ptr<CTestRecord> pRecord(
        static_cast<CTestRecord*>(CTestRecord::SGetClassInfo()->CreateObject(__FILE__, __LINE__)));
    pRecord->SetPropertiesToDefaults();
    return pRecord;
}

// Finds the property that stands for all of an object's dynamic values together, as opposed to
// ScaleProperty, which is a single one.
CProperty* DynamicPropertiesOf(CObject* pObject)
{
    return pObject->GetClassInfo()->FindProperty("Dynamic Properties");
}
} // namespace

TEST(CDynamicProperty, ValuesAreAbsentUntilSetAndDefaultMeanwhile)
{
    auto pRecord = NewRecord();
    EXPECT_EQ(ScaleProperty()->GetDynamicValue(pRecord.get()), 2.0f);
    // Asking for the value gave the default without storing anything, so the text form has no
    // dynamic block yet.
    EXPECT_EQ(TextOf(pRecord.get()).find("Dynamic"), std::string::npos);
    ScaleProperty()->SetDynamicValue(pRecord.get(), 0.5f);
    EXPECT_EQ(ScaleProperty()->GetDynamicValue(pRecord.get()), 0.5f);
    // The number after the equals sign counts the values in the block, and each value has its own
    // line under its main name.
    EXPECT_NE(TextOf(pRecord.get()).find("\tDynamic Properties=1\r\n\t{\r\n\t\tScale=0.5\r\n\t}\r\n"),
              std::string::npos);
}

TEST(CDynamicProperty, TextBlockReplacesValuesAndKnowsAlternativeNames)
{
    auto pRecord = NewRecord();
    ScaleProperty()->SetDynamicValue(pRecord.get(), 0.5f);
    // "old scale" finds the property by its alternative name, and in another case. Count follows
    // the block to show that reading goes on properly after it.
    std::unique_ptr<CObject> pRead(ObjectFromText("CTestRecord\r\n{\r\nDynamic Properties=1\r\n{\r\n"
                                                  "old scale=3\r\n}\r\nCount=2\r\n}\r\n"));
    ASSERT_TRUE(pRead);
    EXPECT_EQ(ScaleProperty()->GetDynamicValue(pRead.get()), 3.0f);
    EXPECT_EQ(static_cast<CTestRecord*>(pRead.get())->m_Count, 2);
    // Reading a block forgets what the object held before.
    CProperty* pDynamic = DynamicPropertiesOf(pRecord.get());
    // A count of 0 with no lines is a complete, empty block. The 0.5 set earlier is removed, not
    // kept or reset to the default.
    SetFromLines(*pDynamic, pRecord.get(), "0", "");
    EXPECT_FALSE(pRecord->HasDynamicPropertyData(ScaleProperty()));
}

TEST(CDynamicProperty, CopiesAreIndependentAndOrderMatters)
{
    auto pA = NewRecord();
    ScaleProperty()->SetDynamicValue(pA.get(), 4.0f);
    std::unique_ptr<CObject> pCopy(pA->Clone(__FILE__, __LINE__));
    EXPECT_TRUE(pCopy->IsEqual(pA.get()));
    // Changing the copy to 5 must leave 4 in the original, which holds only if each object has its
    // own storage.
    ScaleProperty()->SetDynamicValue(pCopy.get(), 5.0f);
    EXPECT_EQ(ScaleProperty()->GetDynamicValue(pA.get()), 4.0f);

    CProperty* pComment = CObject::SGetClassInfo()->GetDynamicPropertyRegistry()->FindByName("Comment");
    auto pB = NewRecord();
    auto pC = NewRecord();
    // Both records get the same two properties, but in opposite order. IsEqual compares them in
    // sequence, so they count as different.
    pB->GetOrCreateDynamicPropertyData(pComment);
    pB->GetOrCreateDynamicPropertyData(ScaleProperty());
    pC->GetOrCreateDynamicPropertyData(ScaleProperty());
    pC->GetOrCreateDynamicPropertyData(pComment);
    EXPECT_FALSE(pB->IsEqual(pC.get()));
}

TEST(CDynamicProperty, BinaryFormRoundTripsAndRefusesUnknownNames)
{
    auto pRecord = NewRecord();
    ScaleProperty()->SetDynamicValue(pRecord.get(), 7.0f);
    CProperty* pDynamic = DynamicPropertiesOf(pRecord.get());
    const std::string Bytes = BinaryOf(*pDynamic, pRecord.get());
    // The layout is a four-byte count of 1, a four-byte name length of 5, the name, and the float
    // 7.0 as 0x40E00000, high byte first: 4 + 4 + 5 + 4 = 17 bytes. The length is passed
    // explicitly because the string would otherwise end at its first zero byte.
    EXPECT_EQ(Bytes, std::string("\0\0\0\x01\0\0\0\x05Scale\x40\xE0\0\0", 17));
    auto pRead = NewRecord();
    ASSERT_TRUE(ReadBinaryFrom(*pDynamic, pRead.get(), Bytes));
    EXPECT_EQ(ScaleProperty()->GetDynamicValue(pRead.get()), 7.0f);
    // Same layout, but no property called "Shape" is registered, so the read is refused.
    EXPECT_FALSE(ReadBinaryFrom(*pDynamic, pRead.get(), std::string("\0\0\0\x01\0\0\0\x05Shape\x40\xE0\0\0", 17)));
    // Claims 4294967295 values with only four more bytes behind the count; the read must fail
    // instead of working through them.
    EXPECT_FALSE(ReadBinaryFrom(*pDynamic, pRead.get(), std::string("\xFF\xFF\xFF\xFF\0\0\0\x05", 8)));
}

TEST(CDynamicProperty, StreamCarriesOnlyWhetherValuesExist)
{
    auto pSender = NewRecord();
    auto pReceiver = NewRecord();
    CProperty* pDynamic = DynamicPropertiesOf(pSender.get());
    // The two sides start with different values, 9 and 1, so the result tells which one survives.
    // The receiver keeps 9 because the sender's value does not travel.
    ScaleProperty()->SetDynamicValue(pReceiver.get(), 9.0f);
    ScaleProperty()->SetDynamicValue(pSender.get(), 1.0f);
    CNetworkMessageStream Stream;
    pDynamic->WriteToNetworkStream(pSender.get(), &Stream, nullptr);
    pDynamic->ReadFromNetworkStream(pReceiver.get(), &Stream);
    EXPECT_EQ(ScaleProperty()->GetDynamicValue(pReceiver.get()), 9.0f);

    auto pEmpty = NewRecord();
    CNetworkMessageStream Clear;
    pDynamic->WriteToNetworkStream(pEmpty.get(), &Clear, nullptr);
    // The sender has no values, and that fact does travel: the receiver drops its own.
    pDynamic->ReadFromNetworkStream(pReceiver.get(), &Clear);
    EXPECT_FALSE(pReceiver->HasDynamicPropertyData(ScaleProperty()));
}
