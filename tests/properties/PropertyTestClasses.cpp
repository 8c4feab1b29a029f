// Class records of the property test classes.
#include "PropertyTestClasses.h"

#include "properties/PropertyTypes.h"

IMPLEMENT_CLASS_INFO(CValueHolder, CObject, 0.0f)

void CValueHolder::DeclareProperties()
{
    ADD_PROPERTY(CValueHolder,
                 JNEW CIntProperty("Level", "Steps", JMEMBER_OFFSET(CValueHolder, m_Level),
                                   JMEMBER_SIZE(CValueHolder, m_Level), 0, EDIT_MODE_EDITABLE, 3,
                                   static_cast<CIntProperty::SetFunction>(&CValueHolder::SetLevel), 0, 1000));
    ADD_PROPERTY(CValueHolder, JNEW CUintProperty("Repeat Limit", JMEMBER_OFFSET(CValueHolder, m_Repeat),
                                                  JMEMBER_SIZE(CValueHolder, m_Repeat), 0, EDIT_MODE_EDITABLE, 1,
                                                  nullptr, 1, 9999999));
    static_cast<CUintProperty*>(SGetClassInfo()->GetLastProperty())->AddNamedValue(0, "Unlimited");
    ADD_PROPERTY(CValueHolder, JNEW CBoolProperty("Visible", JMEMBER_OFFSET(CValueHolder, m_bVisible),
                                                  JMEMBER_SIZE(CValueHolder, m_bVisible), 0, EDIT_MODE_EDITABLE, 1));
    ADD_PROPERTY(CValueHolder, JNEW CBitProperty("Solid", JMEMBER_OFFSET(CValueHolder, m_Flags),
                                                 JMEMBER_SIZE(CValueHolder, m_Flags), 0, 1, EDIT_MODE_EDITABLE, 1));
    ADD_PROPERTY(CValueHolder, JNEW CBitProperty("Breakable", JMEMBER_OFFSET(CValueHolder, m_Flags),
                                                 JMEMBER_SIZE(CValueHolder, m_Flags), 0, 2, EDIT_MODE_EDITABLE, 0));
}
