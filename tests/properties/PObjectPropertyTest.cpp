// Owned sub-object, class-record and object reference properties: text blocks, class checks, inline lines,
// copies, identities and patching.
#include "properties/PObjectProperty.h"

#include "StreamTestSupport.h"
#include "object/ClassInfoList.h"
#include "object/NetworkMessageStream.h"
#include "properties/ObjectReferenceProperty.h"
#include "properties/PropertyTypes.h"

#include <gtest/gtest.h>

// Checks members that own an object of a varying class, that name a class, or that point to an
// object held elsewhere, in text, binary and message streams. CShapeHolder has members of each
// kind, with CTestShape as the base that values must belong to; a circle, an abstract class and an
// unrelated class serve as accepted and refused values. Tests mostly change a holder through
// ShapeProperty(), write it, read it into a second holder and compare. Object references are
// restored only by a reader that keeps object numbers, so they are tried with text buffers as well
// as with files.
class CTestShape : public CObject
{
    DECLARE_CLASS_INFO(CTestShape)
    static void DeclareProperties();
    CTestShape() { InitializeProperties(); }
    ~CTestShape() override { DestroyProperties(); }
    s32 m_Layer;
};

// Creating a circle calls InitializeProperties() twice, first in the constructor of CTestShape and
// then in its own, and destroying one calls DestroyProperties() in the opposite order.
class CTestCircle : public CTestShape
{
    DECLARE_CLASS_INFO(CTestCircle)
    static void DeclareProperties();
    CTestCircle() { InitializeProperties(); }
    ~CTestCircle() override { DestroyProperties(); }
    s32 m_Radius;
};

// Derives from the accepted base, so a check of the base alone would let it through. It is refused
// because its class record is registered as abstract.
class CTestAbstractShape : public CTestShape
{
    DECLARE_CLASS_INFO(CTestAbstractShape)
    static void DeclareProperties() {}
};

// Derives from CObject directly and is a complete class that can be created, so only the check
// against CTestShape can refuse it.
class CTestUnrelated : public CObject
{
    DECLARE_CLASS_INFO(CTestUnrelated)
    static void DeclareProperties() {}
    CTestUnrelated() { InitializeProperties(); }
    ~CTestUnrelated() override { DestroyProperties(); }
};

class CShapeHolder : public CObject
{
    DECLARE_CLASS_INFO(CShapeHolder)
    static void DeclareProperties();
    CShapeHolder() { InitializeProperties(); }
    ~CShapeHolder() override { DestroyProperties(); }

    // This reference is declared before m_pShape and m_pAfter behind it. In a text the first is
    // therefore read before its target exists and the second afterwards.
    CObject* m_pBefore;
    CObject* m_pShape;
    CObject* m_pAfter;
    // Differs from m_pShape in having a default class: setting defaults creates a CTestCircle
    // here, while m_pShape becomes null.
    CObject* m_pDefaulted;
    CClassInfo* m_pKind;
    s32 m_Count;
};

IMPLEMENT_CLASS_INFO(CTestShape, CObject, 0.0f)
IMPLEMENT_CLASS_INFO(CTestCircle, CTestShape, 0.0f)
IMPLEMENT_ABSTRACT_CLASS_INFO(CTestAbstractShape, CTestShape, 0.0f)
IMPLEMENT_CLASS_INFO(CTestUnrelated, CObject, 0.0f)
IMPLEMENT_CLASS_INFO(CShapeHolder, CObject, 0.0f)

void CTestShape::DeclareProperties()
{
    // The default layer is 1 and the default radius 10, so the values set in the tests, such as 4,
    // 7 or 31, cannot be mistaken for defaults.
    ADD_PROPERTY(CTestShape, JNEW CIntProperty("Layer", JMEMBER_OFFSET(CTestShape, m_Layer), 4, 0, 1, 1));
}

void CTestCircle::DeclareProperties()
{
    ADD_PROPERTY(CTestCircle, JNEW CIntProperty("Radius", JMEMBER_OFFSET(CTestCircle, m_Radius), 4, 0, 1, 10));
}

void CShapeHolder::DeclareProperties()
{
    const int PointerSize = static_cast<int>(sizeof(void*));
    ADD_PROPERTY(CShapeHolder,
                 JNEW CPObjectReferenceProperty("Before", JMEMBER_OFFSET(CShapeHolder, m_pBefore), PointerSize, 0,
                                                CTestShape::SGetClassInfo(), EDIT_MODE_READ_ONLY));
    CPObjectProperty* pShape = JNEW CPObjectProperty("Shape", JMEMBER_OFFSET(CShapeHolder, m_pShape), PointerSize, 0,
                                                     CTestShape::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr);
    // Has to be set before the property is used for writing. It lets a null shape be left out of
    // the text completely.
    pShape->SetAlwaysWrite(0);
    ADD_PROPERTY(CShapeHolder, pShape);
    ADD_PROPERTY(CShapeHolder,
                 JNEW CPObjectReferenceProperty("After", JMEMBER_OFFSET(CShapeHolder, m_pAfter), PointerSize, 0,
                                                CTestShape::SGetClassInfo(), EDIT_MODE_READ_ONLY));
    ADD_PROPERTY(CShapeHolder,
                 JNEW CPObjectProperty("Defaulted", JMEMBER_OFFSET(CShapeHolder, m_pDefaulted), PointerSize, 0,
                                       CTestShape::SGetClassInfo(), EDIT_MODE_EDITABLE, CTestCircle::SGetClassInfo()));
    ADD_PROPERTY(CShapeHolder, JNEW CPClassInfoProperty("Kind", JMEMBER_OFFSET(CShapeHolder, m_pKind), PointerSize, 0,
                                                        CTestShape::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
    ADD_PROPERTY(CShapeHolder, JNEW CIntProperty("Count", JMEMBER_OFFSET(CShapeHolder, m_Count), 4, 0, 1, 0));
}

namespace
{
CPObjectProperty* ShapeProperty()
{
    // The cast is unchecked and holds because "Shape" is declared as a CPObjectProperty above.
    return static_cast<CPObjectProperty*>(CShapeHolder::SGetClassInfo()->FindProperty("Shape"));
}

CShapeHolder* AsHolder(const std::unique_ptr<CObject>& pObject)
{
    // The unique_ptr keeps the object, so the result is valid only as long as that pointer lives.
    return static_cast<CShapeHolder*>(pObject.get());
}

std::string HolderText(const char* Lines)
{
    // Lines must end with "\r\n" themselves, or the closing brace would be joined to the last
    // value.
    return std::string("CShapeHolder\r\n{\r\n") + Lines + "}\r\n";
}
} // namespace

TEST(CPObjectProperty, HeldObjectIsANestedBlockThatReadsBackEqual)
{
    CShapeHolder Holder;
    Holder.SetPropertiesToDefaults();
    ASSERT_NE(Holder.m_pDefaulted, nullptr);
    EXPECT_EQ(Holder.m_pDefaulted->GetClassInfo(), CTestCircle::SGetClassInfo());
    auto* pCircle = static_cast<CTestCircle*>(CTestCircle::SGetClassInfo()->CreateObject(__FILE__, __LINE__));
    pCircle->SetPropertiesToDefaults();
    pCircle->m_Radius = 7;
    // The holder owns the circle from here on, so the test does not delete it.
    ShapeProperty()->SetObject(&Holder, pCircle);
    Holder.m_pKind = CTestCircle::SGetClassInfo();

    const std::string Text = TextOf(&Holder);
    // The value line names the class of the held object, not the declared base, so the reader
    // knows that it must create a circle.
    EXPECT_NE(Text.find("Shape=CTestCircle\r\n\t{\r\n\t\t"), std::string::npos) << Text;
    EXPECT_NE(Text.find("Kind=CTestCircle"), std::string::npos) << Text;
    std::unique_ptr<CObject> pRead = ReadText(Text);
    ASSERT_TRUE(pRead);
    EXPECT_TRUE(pRead->IsEqual(&Holder));
    // Equal contents in a different object: the reader built its own shape.
    EXPECT_NE(AsHolder(pRead)->m_pShape, Holder.m_pShape);
    EXPECT_EQ(static_cast<CTestCircle*>(AsHolder(pRead)->m_pShape)->m_Radius, 7);
}

TEST(CPObjectProperty, ValueLinesKeepReplaceOrClearTheHeldObject)
{
    CShapeHolder Holder;
    Holder.SetPropertiesToDefaults();
    // No object is held yet, so naming a class creates one.
    ShapeProperty()->SetFromString(&Holder, "TestCircle", nullptr);
    CObject* pFirst = Holder.m_pShape;
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetClassInfo(), CTestCircle::SGetClassInfo()) << "the leading C may be left out";
    // Class names are compared without regard to case, so this still names the circle.
    ShapeProperty()->SetFromString(&Holder, "ctestcircle", nullptr);
    EXPECT_EQ(Holder.m_pShape, pFirst) << "the same class keeps the object";
    // Another class replaces the object, so pFirst must not be used after this line.
    ShapeProperty()->SetFromString(&Holder, "CTestShape", nullptr);
    EXPECT_EQ(Holder.m_pShape->GetClassInfo(), CTestShape::SGetClassInfo());
    // An empty value clears the member.
    ShapeProperty()->SetFromString(&Holder, "", nullptr);
    EXPECT_EQ(Holder.m_pShape, nullptr);
}

TEST(CPObjectProperty, ClassesOutsideTheBaseUnknownOrAbstractFailTheRead)
{
    // The three names fail for different reasons: outside the base, not registered, and impossible
    // to create. Each makes the whole read return null and does not merely leave the member empty.
    for (const char* Class : {"CTestUnrelated", "CNoSuchClassAnywhere", "CTestAbstractShape"})
    {
        const std::string Text = HolderText((std::string("Shape=") + Class + "\r\n{\r\n}\r\nCount=3\r\n").c_str());
        EXPECT_FALSE(ReadText(Text)) << Class;
    }
}

TEST(CPObjectProperty, InlineSubPropertyLinesCreateTheBaseObjectAndHandBackTheFirstForeignLine)
{
    // The holder has no "Layer" property, but the base class of its shape has one. So a CTestShape
    // is created to take the line. "Count" is unknown to the shape and goes back to the holder.
    std::unique_ptr<CObject> pRead = ReadText(HolderText("Layer=4\r\nCount=3\r\n"));
    ASSERT_TRUE(pRead);
    CShapeHolder* pHolder = AsHolder(pRead);
    ASSERT_NE(pHolder->m_pShape, nullptr);
    EXPECT_EQ(pHolder->m_pShape->GetClassInfo(), CTestShape::SGetClassInfo());
    EXPECT_EQ(static_cast<CTestShape*>(pHolder->m_pShape)->m_Layer, 4);
    EXPECT_EQ(pHolder->m_Count, 3);
}

TEST(CPObjectProperty, DefaultsAndWritingFollowTheDefaultClass)
{
    CShapeHolder Holder;
    Holder.SetPropertiesToDefaults();
    const CClassInfo* pClass = CShapeHolder::SGetClassInfo();
    EXPECT_TRUE(ShapeProperty()->IsDefault(&Holder));
    // The null shape is at its default and is not always written, so it is skipped.
    EXPECT_FALSE(ShapeProperty()->ShouldWrite(&Holder));
    EXPECT_FALSE(pClass->FindProperty("Defaulted")->IsDefault(&Holder)) << "a default class is never the default";
    EXPECT_EQ(TextOf(&Holder).find("Shape="), std::string::npos);
}

TEST(CPObjectProperty, CopiesCloneAndBinaryNullIsFourZeroBytes)
{
    CShapeHolder Source;
    Source.SetPropertiesToDefaults();
    // The cast is valid because setting the defaults created a circle in this member.
    static_cast<CTestCircle*>(Source.m_pDefaulted)->m_Radius = 99;
    CShapeHolder Copy;
    // The held object is cloned, not shared, as the separate radius below confirms.
    Copy.CopyFrom(&Source);
    ASSERT_NE(Copy.m_pDefaulted, Source.m_pDefaulted);
    EXPECT_EQ(static_cast<CTestCircle*>(Copy.m_pDefaulted)->m_Radius, 99);
    EXPECT_TRUE(Copy.IsEqual(&Source));
    static_cast<CTestCircle*>(Copy.m_pDefaulted)->m_Radius = 1;
    EXPECT_FALSE(Copy.IsEqual(&Source));

    CMemoryStream Stream;
    ShapeProperty()->WriteBinary(&Source, &Stream);
    // Nothing but four bytes stands for the null object: no object data follows them.
    EXPECT_EQ(Stream.GetLength(), 4);
    Stream.Rewind();
    // Reading null succeeds. An absent object is a normal value and not a failure.
    EXPECT_TRUE(ShapeProperty()->ReadBinary(&Copy, &Stream));
    EXPECT_EQ(Copy.m_pShape, nullptr);
}

TEST(CPClassInfoProperty, UnknownNamesReadAsNullInTextAndBinary)
{
    CShapeHolder Holder;
    CProperty* pKind = CShapeHolder::SGetClassInfo()->FindProperty("Kind");
    pKind->SetFromString(&Holder, "TestCircle", nullptr);
    EXPECT_EQ(Holder.m_pKind, CTestCircle::SGetClassInfo());
    CMemoryStream Stream;
    pKind->WriteBinary(&Holder, &Stream);
    // Adding a plain string to the stream works as a second record, because the binary form of
    // this property is just the class name.
    Stream << "CNotAClass";
    Stream.Rewind();
    // Cleared so that the check after the read cannot pass on the old value.
    Holder.m_pKind = nullptr;
    EXPECT_TRUE(pKind->ReadBinary(&Holder, &Stream));
    EXPECT_EQ(Holder.m_pKind, CTestCircle::SGetClassInfo());
    // An unknown name still returns true, so the rest of a stream can be read. A held object
    // behaves differently, since its unknown class fails the read.
    EXPECT_TRUE(pKind->ReadBinary(&Holder, &Stream));
    EXPECT_EQ(Holder.m_pKind, nullptr);
}

TEST(CPClassInfoProperty, ClassesOutsideTheBaseReadAsNull)
{
    CShapeHolder Holder;
    CProperty* pKind = CShapeHolder::SGetClassInfo()->FindProperty("Kind");
    pKind->SetFromString(&Holder, "CTestUnrelated", nullptr);
    EXPECT_EQ(Holder.m_pKind, nullptr);
    CMemoryStream Stream;
    Stream << "CTestUnrelated";
    Stream.Rewind();
    // Starts from a valid class, so the null below shows that the read overwrote the member and
    // did not leave it alone.
    Holder.m_pKind = CTestCircle::SGetClassInfo();
    EXPECT_TRUE(pKind->ReadBinary(&Holder, &Stream));
    EXPECT_EQ(Holder.m_pKind, nullptr);
}

TEST(CPClassInfoProperty, HoldersOfDifferentClassesCompareUnequal)
{
    CShapeHolder A, B;
    CProperty* pKind = CShapeHolder::SGetClassInfo()->FindProperty("Kind");
    A.m_pKind = CTestCircle::SGetClassInfo();
    // The third argument is the property describing the other object, which is the same one here.
    EXPECT_FALSE(pKind->IsEqual(&A, &B, pKind));
    EXPECT_FALSE(A.IsEqual(&B));
    B.m_pKind = CTestCircle::SGetClassInfo();
    EXPECT_TRUE(pKind->IsEqual(&A, &B, pKind));
}

TEST(CPObjectReferenceProperty, ReferencesToObjectsWrittenEarlierOrLaterInTheStreamArePatched)
{
    CShapeHolder Holder;
    Holder.SetPropertiesToDefaults();
    ShapeProperty()->SetFromString(&Holder, "CTestCircle", nullptr);
    // Both references lead to the object that the holder itself owns, so the target is written in
    // the same text.
    Holder.m_pBefore = Holder.m_pShape;
    Holder.m_pAfter = Holder.m_pShape;
    int Length = 0;
    u8* pText = Holder.WriteToTextBuffer(&Length);
    const std::string Text(reinterpret_cast<char*>(pText), static_cast<size_t>(Length));
    delete[] pText;
    // The number has eight hexadecimal digits and the first seven are zero, so it is at most 15.
    // It is a number given out while writing, not an address.
    EXPECT_NE(Text.find("Before=0x0000000"), std::string::npos) << Text;
    EXPECT_NE(Text.find("(CTestCircle) ["), std::string::npos) << Text;

    std::unique_ptr<CObject> pCopy(CObject::CreateFromText(Text.data(), Length));
    ASSERT_TRUE(pCopy);
    CShapeHolder* pHolder = AsHolder(pCopy);
    ASSERT_NE(pHolder->m_pShape, nullptr);
    EXPECT_NE(pHolder->m_pShape, Holder.m_pShape);
    // When this line of the text was read the shape did not exist yet, so the pointer had to be
    // filled in afterwards. It leads to the new shape, not to the one in Holder.
    EXPECT_EQ(pHolder->m_pBefore, pHolder->m_pShape);
    EXPECT_EQ(pHolder->m_pAfter, pHolder->m_pShape);

    // Files drop references: the same text read as a file gives null references.
    std::unique_ptr<CObject> pFile = ReadText(Text);
    ASSERT_TRUE(pFile);
    EXPECT_EQ(AsHolder(pFile)->m_pBefore, nullptr);
}

TEST(CPObjectReferenceProperty, ValuesWithoutAKnownNumberReadAsNull)
{
    // The values cover no text, a missing number, the number zero, no recognizable form, and the
    // number 0x777, which no object in this text carries. None of them fails the read.
    const char* const Values[] = {"", "(CTestCircle)", "0x00000000 (CTestCircle) [Circle (x) 1]", "junk",
                                  "0x00000777 (CTestCircle) [a (b) c]"};
    for (const char* Value : Values)
    {
        const std::string Text = HolderText((std::string("Before=") + Value + "\r\n").c_str());
        std::unique_ptr<CObject> pRead(CObject::CreateFromText(Text.data(), static_cast<int>(Text.size())));
        ASSERT_TRUE(pRead) << Value;
        EXPECT_EQ(AsHolder(pRead)->m_pBefore, nullptr) << Value;
    }
    CShapeHolder Holder;
    Holder.SetPropertiesToDefaults();
    CShapeHolder Target;
    // A reference is copied as the bare pointer, so both holders lead to the same Target. An owned
    // object would have been cloned.
    Holder.m_pBefore = &Target;
    CShapeHolder Copy;
    Copy.CopyFrom(&Holder);
    EXPECT_EQ(Copy.m_pBefore, &Target);
}

TEST(CPObjectProperty, BinaryFormCarriesTheClassAndRefusesClassesOutsideTheBase)
{
    CShapeHolder Holder;
    Holder.SetPropertiesToDefaults();
    static_cast<CTestCircle*>(Holder.m_pDefaulted)->m_Radius = 31;
    ShapeProperty()->SetFromString(&Holder, "CTestShape", nullptr);
    Holder.m_pKind = CTestShape::SGetClassInfo();
    CMemoryStream Stream;
    Holder.WriteBinary(&Stream);
    Stream.Rewind();
    // No defaults are set, so the circle with radius 31 has to be created by the read itself.
    CShapeHolder Read;
    ASSERT_TRUE(Read.ReadBinary(&Stream));
    EXPECT_TRUE(Read.IsEqual(&Holder));
    EXPECT_EQ(static_cast<CTestCircle*>(Read.m_pDefaulted)->m_Radius, 31);

    CMemoryStream Foreign;
    CTestUnrelated Unrelated;
    // The class name followed by the object's own data is a complete record. Only the class is
    // unacceptable.
    Foreign << "CTestUnrelated";
    Unrelated.WriteBinary(&Foreign);
    Foreign.Rewind();
    EXPECT_FALSE(ShapeProperty()->ReadBinary(&Read, &Foreign));
    // After the successful read above this member held a CTestShape. The refused read leaves it
    // null and does not keep the old object.
    EXPECT_EQ(Read.m_pShape, nullptr);
}

// Can hold another object of its own class, which allows nesting of any depth. Each link is owned
// by the one before it.
class CTestChain : public CObject
{
    DECLARE_CLASS_INFO(CTestChain)
    static void DeclareProperties();
    CTestChain() { InitializeProperties(); }
    ~CTestChain() override { DestroyProperties(); }
    CObject* m_pNext;
};

IMPLEMENT_CLASS_INFO(CTestChain, CObject, 0.0f)

void CTestChain::DeclareProperties()
{
    ADD_PROPERTY(CTestChain,
                 JNEW CPObjectProperty("Next", JMEMBER_OFFSET(CTestChain, m_pNext), static_cast<int>(sizeof(void*)), 0,
                                       CTestChain::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
}

TEST(CPObjectProperty, MessageStreamCarriesTheClassAndReplacesAHeldObjectOfAnotherClass)
{
    CShapeHolder Holder;
    Holder.SetPropertiesToDefaults();
    ShapeProperty()->SetFromString(&Holder, "CTestCircle", nullptr);
    static_cast<CTestCircle*>(Holder.m_pShape)->m_Radius = 7;
    static_cast<CTestCircle*>(Holder.m_pDefaulted)->m_Radius = 31;
    CNetworkMessageStream Stream;
    Stream.ResetRemapManagers();
    // Without a reference object the values are written in full, and the classes are named for the
    // first time.
    Holder.WriteToNetworkStream(&Stream, nullptr);
    // Puts the radius back from 31 to 10 between the two records, so they can be told apart when
    // they are read.
    Holder.m_pDefaulted->SetPropertiesToDefaults();
    Holder.WriteToNetworkStream(&Stream, nullptr);

    CShapeHolder Read;
    Read.SetPropertiesToDefaults();
    // A shape of another class is already held, so the read has to replace it. Otherwise the cast
    // to a circle below would be wrong.
    ShapeProperty()->SetFromString(&Read, "CTestShape", nullptr);
    Read.ReadFromNetworkStream(&Stream);
    ASSERT_NE(Read.m_pShape, nullptr);
    EXPECT_EQ(static_cast<CTestCircle*>(Read.m_pShape)->m_Radius, 7);
    // The first record still carries the 31 from before the reset.
    EXPECT_EQ(static_cast<CTestCircle*>(Read.m_pDefaulted)->m_Radius, 31);
    // The second record names the classes by index only.
    Read.ReadFromNetworkStream(&Stream);
    EXPECT_TRUE(Read.IsEqual(&Holder));
    // Every bit has been used up, so writer and reader agree on the length of both records.
    EXPECT_EQ(Stream.GetReadPos(), Stream.GetLength());
}

TEST(CPObjectProperty, MessageStreamSendsOnlyTheDifferencesOfAnObjectOfTheReferenceClass)
{
    CShapeHolder Reference;
    Reference.SetPropertiesToDefaults();
    ShapeProperty()->SetFromString(&Reference, "CTestCircle", nullptr);
    CShapeHolder Holder;
    // Gives Holder a circle of its own with the same values, so the comparison finds equal
    // contents in different objects.
    Holder.CopyFrom(&Reference);
    CNetworkMessageStream Stream;
    Stream.ResetRemapManagers();
    // Held, same class, then one "unchanged" bit per property of the circle.
    ShapeProperty()->WriteToNetworkStream(&Holder, &Stream, &Reference);
    // The count is taken from the class and not written as a number: with n properties the record
    // has n + 2 bits, so 4 bits for n = 2.
    const u32 NumProperties = CTestCircle::SGetClassInfo()->GetNumProperties();
    EXPECT_EQ(Stream.GetNumBitsWritten(), 2 + NumProperties);
    static_cast<CTestCircle*>(Holder.m_pShape)->m_Radius = 12;
    ShapeProperty()->WriteToNetworkStream(&Holder, &Stream, &Reference);

    CShapeHolder Read;
    // A record of differences only makes sense on top of the state it was compared with, so the
    // reader starts from a copy of the same reference.
    Read.CopyFrom(&Reference);
    CObject* pKept = Read.m_pShape;
    ShapeProperty()->ReadFromNetworkStream(&Read, &Stream);
    ShapeProperty()->ReadFromNetworkStream(&Read, &Stream);
    // As the class is the same, the held object is updated in place and pointers to it stay valid.
    EXPECT_EQ(Read.m_pShape, pKept);
    EXPECT_EQ(static_cast<CTestCircle*>(Read.m_pShape)->m_Radius, 12);
}

TEST(CPObjectProperty, MessageStreamRefusesClassesOutsideTheBaseAndDamagedRecords)
{
    CClassInfoList* pClasses = CClassInfoList::Instance();
    CNetworkMessageStream Unrelated;
    Unrelated.ResetRemapManagers();
    // The record is built by hand in the order the reader expects: an object is held, it is not of
    // the reference's class, one more false bit, then the index of the class.
    Unrelated.WriteBool(true);
    Unrelated.WriteBool(false);
    Unrelated.WriteBool(false);
    Unrelated.WriteListItemReference(pClasses->FindClassIndex(CTestUnrelated::SGetClassInfo()), pClasses);
    CNetworkMessageStream Abstract;
    Abstract.ResetRemapManagers();
    Abstract.WriteBool(true);
    Abstract.WriteBool(false);
    Abstract.WriteBool(false);
    // The abstract class derives from the base, so this record gets past that check and must fail
    // when the object is to be created.
    Abstract.WriteListItemReference(pClasses->FindClassIndex(CTestAbstractShape::SGetClassInfo()), pClasses);
    // "Same class as the reference" while nothing is held.
    CNetworkMessageStream Unheld;
    Unheld.ResetRemapManagers();
    Unheld.WriteBool(true);
    // Claims the class of the reference, but the reading holder has no shape to take the class
    // from.
    Unheld.WriteBool(true);
    for (CNetworkMessageStream* pStream : {&Unrelated, &Abstract, &Unheld})
    {
        CShapeHolder Read;
        Read.SetPropertiesToDefaults();
        // ReadFromNetworkStream() returns no result, so the failure is picked up through this
        // scope. A new one in each round keeps one failure from counting for the next stream.
        CDataReadScope Scope("Demo.Demo");
        // Keeps the expected error messages out of the test output. It must be ended in the same
        // round, because Google Test allows only one capture of stderr at a time.
        testing::internal::CaptureStderr();
        ShapeProperty()->ReadFromNetworkStream(&Read, pStream);
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Scope.HasFailed());
        EXPECT_EQ(Read.m_pShape, nullptr);
    }
}

TEST(CPObjectProperty, MessageStreamRefusesObjectsNestedDeeperThanAnyFile)
{
    // One length lies just below the limit and one far above it, so both an accepted and a refused
    // chain are tried.
    for (int Length : {kMaxObjectReadDepth - 1, 4 * kMaxObjectReadDepth})
    {
        CTestChain Head;
        Head.SetPropertiesToDefaults();
        CTestChain* pLast = &Head;
        // Adds Length links behind Head, so the chain has Length + 1 objects: at
        // kMaxObjectReadDepth - 1 that makes exactly kMaxObjectReadDepth.
        for (int i = 0; i < Length; ++i)
        {
            pLast->m_pNext = JNEW CTestChain;
            pLast = static_cast<CTestChain*>(pLast->m_pNext);
        }
        CNetworkMessageStream Stream;
        Stream.ResetRemapManagers();
        Head.WriteToNetworkStream(&Stream, nullptr);
        CTestChain Read;
        Read.SetPropertiesToDefaults();
        // Opened after the chain was written, so a failure it reports comes from the reading.
        CDataReadScope Scope("Demo.Demo");
        testing::internal::CaptureStderr();
        Read.ReadFromNetworkStream(&Stream);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Scope.HasFailed(), Length > kMaxObjectReadDepth) << Length;
        if (Length < kMaxObjectReadDepth)
        {
            // Compared only for the short chain, since a refused read cannot give back the whole
            // chain.
            EXPECT_TRUE(Read.IsEqual(&Head));
        }
    }
}
