// Objects: defaults, copies, comparisons, the text form written and read, files and bad data.
#include "ObjectTestClasses.h"

#include "files/File.h"
#include "files/MemFileBuf.h"
#include "object/ObjectStream.h"
#include "properties/DynamicProperty.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace
{
std::string TextOf(CObject* pObject)
{
    CObjectStream Stream;
    Stream.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeDrop);
    pObject->WriteAscii(&Stream, true);
    const int Length = Stream.GetLength();
    std::string Text(static_cast<size_t>(Length), '\0');
    Stream.Seek(0);
    Stream.Read(Text.data(), Length);
    return Text;
}

// Reads Text as an object file through a memory buffer, as the clipboard and the lists do.
CObject* ObjectFromText(const std::string& Text)
{
    CDataReadScope Scope("test text");
    return CObject::CreateFromBuffer(JNEW CMemFileBuf(const_cast<char*>(Text.data()), static_cast<u32>(Text.size()), 0),
                                     0, nullptr, false);
}

template <class T> std::unique_ptr<T> New()
{
    return std::unique_ptr<T>(static_cast<T*>(T::SGetClassInfo()->CreateObject(__FILE__, __LINE__)));
}

CProperty* CommentProperty()
{
    return CObject::SGetClassInfo()->GetDynamicPropertyRegistry()->FindByName("Comment");
}
} // namespace

namespace
{
// Leaves values other than the defaults in the pool blocks that the next objects of the class will reuse.
void LeaveNonDefaultsInThePool()
{
    for (int i = 0; i < 4; ++i)
    {
        auto* pOld = static_cast<CTestDerived*>(CTestDerived::SGetClassInfo()->CreateObject(__FILE__, __LINE__));
        pOld->m_Speed = pOld->m_HitCount = pOld->m_Extra = 1234;
        delete pOld;
    }
}

void ExpectDerivedDefaults(const CObject* pObject)
{
    ASSERT_NE(pObject, nullptr);
    ASSERT_EQ(pObject->GetClassInfo(), CTestDerived::SGetClassInfo());
    const auto* pDerived = static_cast<const CTestDerived*>(pObject);
    EXPECT_EQ(pDerived->m_Speed, 5);
    EXPECT_EQ(pDerived->m_HitCount, 0);
    EXPECT_STREQ(pDerived->m_Name.GetpChars(), "none");
    EXPECT_EQ(pDerived->m_Extra, 7);
}
} // namespace

TEST(CObject, NewObjectHoldsEveryDefaultAndWritesExactText)
{
    LeaveNonDefaultsInThePool();
    auto pObject = New<CTestDerived>();
    ExpectDerivedDefaults(pObject.get());
    EXPECT_EQ(TextOf(pObject.get()),
              "CTestDerived\r\n{\r\n\tSpeed=5\r\n\tHit Count=0\r\n\tName=none\r\n\tExtra=7\r\n}\r\n");
}

TEST(CObject, EveryWayOfCreatingByClassGivesDefaults)
{
    auto pModel = New<CTestDerived>();
    LeaveNonDefaultsInThePool();
    std::unique_ptr<CObject> pSame(pModel->CreateNewOfSameClass(__FILE__, __LINE__));
    ExpectDerivedDefaults(pSame.get());
    LeaveNonDefaultsInThePool();
    std::unique_ptr<CObject> pByName(CClassInfoList::Instance()->CreateObject("TestDerived", __FILE__, __LINE__));
    ExpectDerivedDefaults(pByName.get());

    CClassInfo* pClass = CTestDerived::SGetClassInfo();
    CObject* pArray = pClass->CreateObjectArray(3, __FILE__, __LINE__);
    for (u32 i = 0; i < 3; ++i)
        ExpectDerivedDefaults(reinterpret_cast<CObject*>(reinterpret_cast<u8*>(pArray) + i * pClass->GetObjectSize()));
    pClass->DestroyObjectArray(pArray);
}

TEST(CObject, ArraysOfAClassThatNeedsWideAlignmentAreDestroyedWhole)
{
    CClassInfo* pClass = CTestAligned::SGetClassInfo();
    ASSERT_EQ(alignof(CTestAligned), 16u);
    CTestAligned::s_NumDestroyed = 0;
    CObject* pArray = pClass->CreateObjectArray(5, __FILE__, __LINE__);
    ASSERT_NE(pArray, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pArray) % 16, 0u);
    EXPECT_EQ(static_cast<CTestAligned*>(pArray)->m_Value, 3);
    pClass->DestroyObjectArray(pArray);
    EXPECT_EQ(CTestAligned::s_NumDestroyed, 5);
}

TEST(CObject, TextRoundTripRestoresEveryValue)
{
    auto pObject = New<CTestDerived>();
    pObject->SetPropertiesToDefaults();
    pObject->m_Speed = -12;
    pObject->m_Name = "Left Wall";
    pObject->m_Extra = 99;
    std::unique_ptr<CObject> pCopy(ObjectFromText(TextOf(pObject.get())));
    ASSERT_TRUE(pCopy);
    EXPECT_TRUE(pCopy->IsEqual(pObject.get()));
    EXPECT_TRUE(pCopy->IsTextEqual(pObject.get()));
}

TEST(CObject, ReaderSkipsUnknownObsoleteAndSeparatorLinesAndHonoursNameRules)
{
    const std::string Text = "TestDerived\r\n{\r\n"
                             "\tUnknown Thing=CWhatever\r\n\t{\r\n\t\tA=1\r\n\t\t{\r\n\t\t}\r\n\t}\r\n"
                             "\tOld Thing=3\r\n"
                             "----------\r\n"
                             "\tVELOCITY=8\r\n"
                             "\tSomewhere::Extra=11\r\n"
                             "\tNo equals sign here\r\n"
                             "\tComment=hello there\r\n"
                             "\tName=Right\r\n"
                             "}\r\n";
    std::unique_ptr<CObject> pObject(ObjectFromText(Text));
    ASSERT_TRUE(pObject);
    auto* pDerived = static_cast<CTestDerived*>(pObject.get());
    EXPECT_EQ(pDerived->m_Speed, 8);
    EXPECT_EQ(pDerived->m_Extra, 11);
    EXPECT_STREQ(pDerived->m_Name.GetpChars(), "Right");
    auto* pComment = static_cast<CJString*>(pObject->GetDynamicPropertyData(CommentProperty()));
    ASSERT_TRUE(pComment);
    EXPECT_STREQ(pComment->GetpChars(), "hello there");

    // The comment travels in the dynamic-property block and comes back from it.
    const std::string Written = TextOf(pObject.get());
    EXPECT_NE(Written.find("\tDynamic Properties=1\r\n\t{\r\n\t\tComment=hello there\r\n\t}\r\n"), std::string::npos);
    std::unique_ptr<CObject> pAgain(ObjectFromText(Written));
    ASSERT_TRUE(pAgain);
    EXPECT_TRUE(pAgain->IsEqual(pObject.get()));
}

TEST(CObject, CommentOfZeroStoresNothing)
{
    std::unique_ptr<CObject> pObject(ObjectFromText("CTestOther\r\n{\r\nComment=0\r\n}\r\n"));
    ASSERT_TRUE(pObject);
    EXPECT_FALSE(pObject->HasDynamicPropertyData(CommentProperty()));
}

TEST(CObject, BadDataFailsTheLoadAndTheProcessGoesOn)
{
    const char* const Cases[] = {
        "CNoSuchClass\r\n{\r\n}\r\n",                    // unknown class
        "CTestAbstract\r\n{\r\n}\r\n",                   // abstract class
        "CTestOther\r\n{\r\nSpeed=1\r\n{\r\n}\r\n}\r\n", // stray brace
        "CTestOther\r\n{\r\nSpeed=1\r\n",                // input ends inside the object
        "CTestOther\r\nSpeed=1\r\n}\r\n",                // no opening brace
        "CTestOther\r\n{\r\n} trailing\r\n",             // closing line holds more
        "CTestOther\r\nCTestDerived\r\n{\r\n}\r\n",      // second line names a class that is not a base
        "",                                              // empty input
    };
    for (const char* pText : Cases)
    {
        SCOPED_TRACE(pText);
        EXPECT_EQ(ObjectFromText(pText), nullptr);
    }
    std::unique_ptr<CObject> pFine(ObjectFromText("CTestOther\r\n{\r\nSpeed=2\r\n}\r\n"));
    ASSERT_TRUE(pFine);
    EXPECT_EQ(static_cast<CTestOther*>(pFine.get())->m_Speed, 2);
}

TEST(CObject, NestingBeyondTheLimitFailsTheRead)
{
    auto pObject = New<CTestOther>();
    CObjectStream Stream;
    const std::string Text = "{\r\n}\r\n";
    Stream.Attach(JNEW CMemFileBuf(const_cast<char*>(Text.data()), static_cast<u32>(Text.size()), 0), CFile::modeRead,
                  CReferencePatcher::kModeDrop);
    CDataReadScope Scope("deep");
    Stream.m_ReadDepth = kMaxObjectReadDepth;
    EXPECT_FALSE(pObject->ReadAsciiNoReset(&Stream, false));
    Stream.m_ReadDepth = 0;
}

TEST(CObject, FileMayNameABaseClassOfTheObjectRead)
{
    auto pObject = New<CTestDerived>();
    CObjectStream Stream;
    const std::string Text = "CTestBase\r\n{\r\nSpeed=3\r\n}\r\n";
    Stream.Attach(JNEW CMemFileBuf(const_cast<char*>(Text.data()), static_cast<u32>(Text.size()), 0), CFile::modeRead,
                  CReferencePatcher::kModeDrop);
    EXPECT_TRUE(pObject->ReadFromStream(&Stream));
    EXPECT_EQ(pObject->m_Speed, 3);
    EXPECT_EQ(pObject->m_Extra, 7);
}

TEST(CObject, CopyFromSharesCommonPropertiesAndResetsTheRest)
{
    auto pDerived = New<CTestDerived>();
    pDerived->SetPropertiesToDefaults();
    auto pBase = New<CTestBase>();
    pBase->SetPropertiesToDefaults();
    pBase->m_Speed = 40;
    pDerived->m_Extra = 1;
    pDerived->CopyFrom(pBase.get());
    EXPECT_EQ(pDerived->m_Speed, 40);
    EXPECT_EQ(pDerived->m_Extra, 7);

    // Only CObject in common: the other class's properties go back to their defaults.
    auto pOther = New<CTestOther>();
    pOther->SetPropertiesToDefaults();
    pOther->m_Speed = 1;
    pOther->CopyFrom(pDerived.get());
    EXPECT_EQ(pOther->m_Speed, 9);
    EXPECT_FALSE(pOther->IsEqual(pDerived.get()));

    std::unique_ptr<CObject> pClone(pDerived->Clone(__FILE__, __LINE__));
    EXPECT_TRUE(pClone->IsEqual(pDerived.get()));
}

TEST(CObject, IsAFollowsTheHierarchyAndNullIsEveryClass)
{
    auto pDerived = New<CTestDerived>();
    EXPECT_TRUE(pDerived->IsA(nullptr));
    EXPECT_TRUE(pDerived->IsA(CObject::SGetClassInfo()));
    EXPECT_TRUE(pDerived->IsA(CTestBase::SGetClassInfo()));
    EXPECT_FALSE(pDerived->IsA(CTestOther::SGetClassInfo()));

    CObject* pStored = pDerived.get();
    CTypedCObjectPointer<CClassThatCanNotBeConstructedOrDerivedFrom> Never(&pStored);
    Never.Set(pDerived.get());
    EXPECT_EQ(pStored, nullptr);
    CUntypedCObjectPointer Bases(&pStored, CTestBase::SGetClassInfo());
    Bases.Set(pDerived.get());
    EXPECT_EQ(pStored, pDerived.get());
}

TEST(CObject, DescriptionShowsTheFirstTwoShownProperties)
{
    auto pObject = New<CTestDerived>();
    pObject->SetPropertiesToDefaults();
    CJString Description;
    pObject->GetDescription(&Description, nullptr);
    // The empty dynamic-property block is the first shown property.
    EXPECT_STREQ(Description.GetpChars(), "Test Derived  5 ");
}

TEST(CObject, KeptReferencesWriteIdentityAndOnlyChangedValues)
{
    auto pObject = New<CTestOther>();
    pObject->SetPropertiesToDefaults();
    int Length = 0;
    u8* pBlock = pObject->WriteToTextBuffer(&Length);
    const std::string Text(reinterpret_cast<char*>(pBlock), static_cast<size_t>(Length));
    delete[] pBlock;
    EXPECT_NE(Text.find("Object ID=0x00000001"), std::string::npos);
    EXPECT_EQ(Text.find("Speed="), std::string::npos);
    EXPECT_EQ(Text.find("0x00420042"), std::string::npos);

    std::unique_ptr<CObject> pCopy(CObject::CreateFromText(Text.data(), static_cast<int>(Text.size())));
    ASSERT_TRUE(pCopy);
    EXPECT_TRUE(pCopy->IsEqual(pObject.get()));
    EXPECT_EQ(CObject::GetClassInfoOfText(Text.data(), static_cast<int>(Text.size())), CTestOther::SGetClassInfo());
}

class CObjectFileTest : public TempDirTest
{
};

TEST_F(CObjectFileTest, SavingAnUnchangedObjectLeavesTheFileUntouched)
{
    auto pObject = New<CTestDerived>();
    pObject->SetPropertiesToDefaults();
    pObject->m_Name = "Saved";
    ASSERT_TRUE(pObject->SaveToFile("Thing.Object.txt", 0));
    struct stat Before;
    ASSERT_EQ(stat("Thing.Object.txt", &Before), 0);

    std::unique_ptr<CObject> pLoaded(CObject::CreateFromFile(CJString("Thing.Object.txt"), 0, false, nullptr, false));
    ASSERT_TRUE(pLoaded);
    EXPECT_TRUE(pLoaded->IsEqual(pObject.get()));
    EXPECT_TRUE(pLoaded->SaveToFile("Thing.Object.txt", 0));
    struct stat After;
    ASSERT_EQ(stat("Thing.Object.txt", &After), 0);
    EXPECT_EQ(Before.st_ino, After.st_ino); // a rewrite would replace the file

    static_cast<CTestDerived*>(pLoaded.get())->m_Extra = 3;
    EXPECT_TRUE(pLoaded->SaveToFile("Thing.Object.txt", 0));
    auto pReread = New<CTestDerived>();
    EXPECT_TRUE(pReread->LoadFromFile("Thing.Object.txt", 0));
    EXPECT_EQ(pReread->m_Extra, 3);
    EXPECT_STREQ(g_ReferencingSource.GetpChars(), "Program.EXE");
}

TEST_F(CObjectFileTest, MissingOrDamagedFilesGiveNull)
{
    EXPECT_EQ(CObject::CreateFromFile(CJString("Missing.txt"), 0, false, nullptr, false), nullptr);
    auto pObject = New<CTestOther>();
    pObject->m_Speed = 77;
    EXPECT_FALSE(pObject->LoadFromFile("Missing.txt", 0));
    EXPECT_EQ(pObject->m_Speed, 9);

    WriteFile("Bad.txt", "CTestOther\r\n{\r\n{\r\n");
    CObject* pCreated = nullptr;
    EXPECT_EQ(CObject::CreateFromFile(CJString("Bad.txt"), 0, false, &pCreated, false), nullptr);
    EXPECT_NE(pCreated, nullptr); // it was made, then deleted when its read failed
}

TEST(CObjectDeathTest, UnknownClassOutsideAnyReadEndsTheProcess)
{
    EXPECT_EXIT(CClassInfoList::Instance()->CreateObject("CNoSuchClass", __FILE__, __LINE__),
                ::testing::ExitedWithCode(255), "");
}
