// Records of the test classes.
#include "ObjectTestClasses.h"

#include "properties/JStringProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"

// Registers the test classes with the object model and ties text keys to their members. Each
// record names its parent class, so a CTestDerived is read with the keys of CTestBase as well as
// its own. A DeclareProperties body adds one property per member, giving the key, the member's
// offset and its size. Renaming a key here changes which texts the tests can read, even if the
// member keeps its name.
IMPLEMENT_CLASS_INFO(CTestBase, CObject, 0.0f)
IMPLEMENT_CLASS_INFO(CTestDerived, CTestBase, 0.0f)
IMPLEMENT_CLASS_INFO(CTestOther, CObject, 0.0f)
IMPLEMENT_ABSTRACT_CLASS_INFO(CTestAbstract, CObject, 0.0f)
IMPLEMENT_CLASS_INFO(CTestAligned, CObject, 0.0f)
IMPLEMENT_CLASS_INFO(CTestOwner, CObject, 0.0f)

int CTestAligned::s_NumDestroyed = 0;

void CTestBase::DeclareProperties()
{
    ADD_PROPERTY(CTestBase, JNEW CIntProperty("Speed", JMEMBER_OFFSET(CTestBase, m_Speed),
                                              JMEMBER_SIZE(CTestBase, m_Speed), 0, EDIT_MODE_EDITABLE, 5));
    // Acts on the property added last, so it must stay directly behind Speed. One ADD_PROPERTY
    // further down, it would give the second name to Debug/Hit Count.
    SGetClassInfo()->GetLastProperty()->SetAlternativeName("Velocity");
    ADD_PROPERTY(CTestBase, JNEW CIntProperty("Debug/Hit Count", JMEMBER_OFFSET(CTestBase, m_HitCount),
                                              JMEMBER_SIZE(CTestBase, m_HitCount), 0, EDIT_MODE_READ_ONLY, 0));
    ADD_PROPERTY(CTestBase, JNEW CJStringProperty("Name", JMEMBER_OFFSET(CTestBase, m_Name),
                                                  JMEMBER_SIZE(CTestBase, m_Name), 0, EDIT_MODE_EDITABLE, "none"));
}

void CTestDerived::DeclareProperties()
{
    ADD_PROPERTY(CTestDerived, JNEW CIntProperty("Extra", JMEMBER_OFFSET(CTestDerived, m_Extra),
                                                 JMEMBER_SIZE(CTestDerived, m_Extra), 0, EDIT_MODE_EDITABLE, 7));
    SGetClassInfo()->AddAlternativeName("COldDerived");
    SGetClassInfo()->AddObsoletePropertyName("Old Thing");
}

void CTestOther::DeclareProperties()
{
    ADD_PROPERTY(CTestOther, JNEW CIntProperty("Speed", JMEMBER_OFFSET(CTestOther, m_Speed),
                                               JMEMBER_SIZE(CTestOther, m_Speed), 0, EDIT_MODE_EDITABLE, 9));
}

void CTestAligned::DeclareProperties()
{
    ADD_PROPERTY(CTestAligned, JNEW CIntProperty("Value", JMEMBER_OFFSET(CTestAligned, m_Value),
                                                 JMEMBER_SIZE(CTestAligned, m_Value), 0, EDIT_MODE_EDITABLE, 3));
}

void CTestOwner::DeclareProperties()
{
    // m_pChild is a plain CObject pointer in C++; the class record passed here is what narrows the
    // child to CTestBase and its descendants.
    ADD_PROPERTY(CTestOwner, JNEW CPObjectProperty("Child", JMEMBER_OFFSET(CTestOwner, m_pChild),
                                                   JMEMBER_SIZE(CTestOwner, m_pChild), 0, CTestBase::SGetClassInfo(),
                                                   EDIT_MODE_EDITABLE, nullptr));
}
