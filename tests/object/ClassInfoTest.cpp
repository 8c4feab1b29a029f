// Class records and the class list: inheritance, version rule, look-ups, display names, registration, the tree.
#include "ObjectTestClasses.h"

#include "foundation/StringUtil.h"
#include "properties/DynamicProperty.h"
#include "properties/PropertyTypes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(CClassInfo, InheritsClonedPropertiesAndFollowsTheVersionRule)
{
    CClassInfo* pBase = CTestBase::SGetClassInfo();
    CClassInfo* pDerived = CTestDerived::SGetClassInfo();
    EXPECT_EQ(pDerived->GetParent(), pBase);
    EXPECT_EQ(pBase->GetParent(), CObject::SGetClassInfo());
    // Inherited properties come first in the table, so the parent's property count is also the
    // index of the first own one.
    EXPECT_EQ(pDerived->GetFirstOwnProperty(), pBase->GetNumProperties());
    // Index 1 is the same property in both classes, since index 0 is the one from CObject. The
    // derived class holds its own copy, so a change to that copy does not reach the base.
    EXPECT_NE(pDerived->GetProperty(1), pBase->GetProperty(1)); // clones, not shared
    EXPECT_STREQ(pDerived->GetProperty(1)->GetName(), "Speed");
    // CObject: one property (7); base: 3 own (3 x 7 + 21 = 42); derived: 1 own (3 x 42 + 7 = 133).
    EXPECT_FLOAT_EQ(CObject::SGetClassInfo()->GetVersion(), 7.0f);
    EXPECT_FLOAT_EQ(pBase->GetVersion(), 42.0f);
    // Because the parent's version is multiplied in, a change to a base property alters the
    // version of each class below it: one more 7 in the base would make 49 there and 154 here.
    EXPECT_FLOAT_EQ(pDerived->GetVersion(), 133.0f);
    EXPECT_TRUE(pDerived->ValidatePropertyTable());
    EXPECT_STREQ(CObject::SGetClassInfo()->GetCategory().GetpChars(), "Miscellaneous");
}

TEST(CClassInfo, PropertyNamesSplitAtTheFirstSlash)
{
    const struct
    {
        const char* pDeclared;
        const char* pCategory;
        const char* pName;
    } Cases[] = {{"Debug/Hit Count", "Debug", "Hit Count"}, {"Speed", "", "Speed"}, {"A/B/C", "A", "B/C"}};
    // The part before the first slash is the category and the rest is the name, further slashes
    // included: "A/B/C" gives "A" and "B/C". Without a slash the category is an empty string, not
    // null.
    for (const auto& Case : Cases)
    {
        CIntProperty Property(Case.pDeclared, 0, 4, 0, EDIT_MODE_EDITABLE, 0);
        EXPECT_STREQ(Property.GetCategory(), Case.pCategory);
        EXPECT_STREQ(Property.GetName(), Case.pName);
        EXPECT_STREQ(Property.GetAlternativeName(), "");
    }
}

TEST(CClassInfo, FindPropertyUsesNameThenAlternativeName)
{
    CClassInfo* pClass = CTestDerived::SGetClassInfo();
    // -2 is neither a valid index nor the -1 for "not found", so the checks show that FindProperty
    // writes the index in both outcomes.
    int Index = -2;
    EXPECT_STREQ(pClass->FindProperty("hit count", &Index)->GetName(), "Hit Count");
    EXPECT_EQ(Index, 2);
    // "velocity" is the alternative name of Speed, so it leads to the same entry at index 1. Case
    // is ignored for both kinds of name.
    EXPECT_STREQ(pClass->FindProperty("velocity", &Index)->GetName(), "Speed");
    EXPECT_EQ(Index, 1);
    EXPECT_EQ(pClass->FindProperty("Nothing", &Index), nullptr);
    EXPECT_EQ(Index, -1);
    EXPECT_TRUE(pClass->IsObsoletePropertyName("OLD THING"));
    // Obsolete names belong to the class that declares them; the base does not know those of a
    // derived class.
    EXPECT_FALSE(CTestBase::SGetClassInfo()->IsObsoletePropertyName("Old Thing"));
}

TEST(CClassInfo, DisplayNamesInsertBlanksOnlyInDerivedNames)
{
    CJString Name;
    CTestDerived::SGetClassInfo()->GetDisplayName(&Name, nullptr);
    EXPECT_STREQ(Name.GetpChars(), "Test Derived");
    // The second argument is a word to drop from the name, and the blank before it goes too,
    // leaving "Test". If it matches the whole name, nothing would remain, so the next case keeps
    // the full name.
    CTestDerived::SGetClassInfo()->GetDisplayName(&Name, "Derived");
    EXPECT_STREQ(Name.GetpChars(), "Test");
    CTestDerived::SGetClassInfo()->GetDisplayName(&Name, "TestDerived");
    EXPECT_STREQ(Name.GetpChars(), "Test Derived");
}

TEST(CClassInfo, DynamicPropertiesReachSubclassesBuiltBeforeAndAfter)
{
    // "Comment" was registered on CObject; every record has it, whenever it was built.
    EXPECT_NE(CTestDerived::SGetClassInfo()->GetDynamicPropertyRegistry()->FindByName("Comment"), nullptr);
    EXPECT_NE(CTestOther::SGetClassInfo()->GetDynamicPropertyRegistry()->FindByName("comment"), nullptr);
}

TEST(CClassInfoList, FindsClassesWithoutPrefixAndByAlternativeName)
{
    CClassInfoList* pList = CClassInfoList::Instance();
    EXPECT_EQ(pList->FindClass("TestDerived"), CTestDerived::SGetClassInfo());
    // A name is accepted with or without its leading C and in any case. One prefix at most is
    // dropped, which is why "CCTestDerived" finds nothing.
    EXPECT_EQ(pList->FindClass("ctestderived"), CTestDerived::SGetClassInfo());
    EXPECT_EQ(pList->FindClass("OldDerived"), CTestDerived::SGetClassInfo());
    EXPECT_EQ(pList->FindClass("CCTestDerived"), nullptr);
    int Index = 0;
    EXPECT_EQ(pList->FindClass("Nope", &Index), nullptr);
    EXPECT_EQ(Index, -1);
    EXPECT_EQ(pList->GetClassInfo(pList->FindClassIndex(CTestOther::SGetClassInfo())), CTestOther::SGetClassInfo());
    // Add returns 0 when it refuses a record, and the list keeps the one it already has.
    EXPECT_EQ(pList->Add(CTestOther::SGetClassInfo()), 0); // equal version: refused
}

TEST(CClassInfoList, SortingKeepsLookUpsAndDerivedWalksWork)
{
    CClassInfoList* pList = CClassInfoList::Instance();
    // Sorting moves records to other positions, so an index taken before this call may point to a
    // different class afterwards. The look-ups by name and the walk below must work on the new
    // order.
    pList->Sort();
    EXPECT_TRUE(pList->IsSorted());
    for (unsigned i = 1; i < pList->GetNumClasses(); ++i)
        EXPECT_LE(StrICmp(pList->GetClassName(static_cast<int>(i) - 1), pList->GetClassName(static_cast<int>(i))), 0);
    EXPECT_EQ(pList->FindClass("TestBase"), CTestBase::SGetClassInfo());
    int Index = -1;
    // Index holds the position of the walk between the two calls and must be passed on unchanged.
    // TestBase has one class below it, so the second call ends the walk with null.
    CClassInfo* pFirst = pList->GetFirstDerivedClass(CTestBase::SGetClassInfo(), &Index);
    EXPECT_EQ(pFirst, CTestDerived::SGetClassInfo());
    EXPECT_EQ(pList->GetNextDerivedClass(CTestBase::SGetClassInfo(), pFirst, &Index), nullptr);
    // The three concrete test classes are among them; the engine's own classes register in every program too.
    CArrayPOD<CClassInfo*> Concrete;
    CObject::SGetClassInfo()->CollectConcreteDescendants(Concrete);
    // The counting and the collecting walk must agree, so a change to what counts as concrete has
    // to be made for both.
    EXPECT_EQ(static_cast<u32>(CObject::SGetClassInfo()->CountConcreteDescendants()), Concrete.GetNumItems());
    for (CClassInfo* pClass : {CTestBase::SGetClassInfo(), CTestDerived::SGetClassInfo(), CTestOther::SGetClassInfo()})
        EXPECT_GE(Concrete.Find(pClass), 0) << pClass->GetName();
}

TEST(CClassInfoList, CreatesObjectsByNameWithDefaults)
{
    // Objects of the same class are created, changed and freed first, so the next one may well be
    // given memory that still holds 1234. It must start with the default 9 all the same, so
    // creation has to set the value and not rely on zeroed memory.
    for (int i = 0; i < 4; ++i)
    {
        auto* pOld =
            static_cast<CTestOther*>(CClassInfoList::Instance()->CreateObject("TestOther", __FILE__, __LINE__));
        pOld->m_Speed = 1234;
        delete pOld;
    }
    CObject* pObject = CClassInfoList::Instance()->CreateObject("TestOther", __FILE__, __LINE__);
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(static_cast<CTestOther*>(pObject)->m_Speed, 9);
    delete pObject;
    CDataReadScope Scope("x");
    // An abstract class is on the list but cannot be created, so the result is null even though
    // the name is known.
    EXPECT_EQ(CClassInfoList::Instance()->CreateObject("TestAbstract", __FILE__, __LINE__), nullptr);
}

TEST(CClassInfoTree, ShowsTheHierarchyUnderAllClasses)
{
    CClassInfoTree Tree(CClassInfoList::Instance());
    EXPECT_STREQ(Tree.GetNodeName(Tree.GetRoot()).GetpChars(), "All Classes");
    // A tree node is the address of the class record cast to an integer, so a record can be used
    // as a node without a search.
    const intptr_t Derived = reinterpret_cast<intptr_t>(CTestDerived::SGetClassInfo());
    // The path leaves out the "All Classes" root and shows names without their C prefix.
    EXPECT_STREQ(Tree.GetNodePath(Derived).GetpChars(), "Object/TestBase/TestDerived");
    EXPECT_EQ(Tree.GetNumChildren(reinterpret_cast<intptr_t>(CTestBase::SGetClassInfo())), 1u);
}

class CClassListFileTest : public TempDirTest
{
};

TEST_F(CClassListFileTest, WritesTheHierarchyWithLineDrawing)
{
    CClassInfoList::Instance()->WriteClassList();
    const std::string Text = ReadFile("Class List.txt");
    // CObject has no parent, so its line stands at the very start of the text, without any line
    // drawing before it.
    EXPECT_EQ(Text.find("Object "), 0u);
    EXPECT_NE(Text.find(" [Abstract Class]\r\n"), std::string::npos);
    // The drawing characters are single bytes, not UTF-8. The hex escape before the class name
    // ends at the T because T is not a hex digit; a name starting with A to F would be swallowed
    // by it.
    EXPECT_NE(Text.find("\xB3 \xC0\xC4TestDerived "), std::string::npos);
}
