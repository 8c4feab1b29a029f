// Class records of the property test classes.
#include "PropertyTestClasses.h"

#include "properties/JStringProperty.h"
#include "properties/ObjectProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"

// Registers the reflected members of the shared test classes, giving each its name, offset, size,
// edit mode and, for plain values, a default. CValueHolder covers the simple value kinds,
// including a setter and two flags in one word. The other three nest by value: a career holds
// stats, which hold a record, so work on a career can be followed down two levels.
IMPLEMENT_CLASS_INFO(CValueHolder, CObject, 0.0f)

void CValueHolder::DeclareProperties()
{
    // SetLevel stores ten times its argument and counts the call, so a level of 5 set through it
    // leaves 50 in m_Level, while a direct store leaves 5.
    ADD_PROPERTY(CValueHolder,
                 JNEW CIntProperty("Level", "Steps", JMEMBER_OFFSET(CValueHolder, m_Level),
                                   JMEMBER_SIZE(CValueHolder, m_Level), 0, EDIT_MODE_EDITABLE, 3,
                                   static_cast<CIntProperty::SetFunction>(&CValueHolder::SetLevel), 0, 1000));
    ADD_PROPERTY(CValueHolder, JNEW CUintProperty("Repeat Limit", JMEMBER_OFFSET(CValueHolder, m_Repeat),
                                                  JMEMBER_SIZE(CValueHolder, m_Repeat), 0, EDIT_MODE_EDITABLE, 1,
                                                  nullptr, 1, 9999999));
    // GetLastProperty returns whatever was added last and the cast is unchecked, so this must
    // directly follow the Repeat Limit registration. The named value 0 lies below the lower limit
    // of 1 given there.
    static_cast<CUintProperty*>(SGetClassInfo()->GetLastProperty())->AddNamedValue(0, "Unlimited");
    ADD_PROPERTY(CValueHolder, JNEW CBoolProperty("Visible", JMEMBER_OFFSET(CValueHolder, m_bVisible),
                                                  JMEMBER_SIZE(CValueHolder, m_bVisible), 0, EDIT_MODE_EDITABLE, 1));
    // Shares m_Flags with Breakable below; the two are told apart by the 1 and 2 passed after the
    // zero. Solid defaults to on and Breakable to off.
    ADD_PROPERTY(CValueHolder, JNEW CBitProperty("Solid", JMEMBER_OFFSET(CValueHolder, m_Flags),
                                                 JMEMBER_SIZE(CValueHolder, m_Flags), 0, 1, EDIT_MODE_EDITABLE, 1));
    ADD_PROPERTY(CValueHolder, JNEW CBitProperty("Breakable", JMEMBER_OFFSET(CValueHolder, m_Flags),
                                                 JMEMBER_SIZE(CValueHolder, m_Flags), 0, 2, EDIT_MODE_EDITABLE, 0));
}

IMPLEMENT_CLASS_INFO(CTestRecord, CObject, 0.0f)
IMPLEMENT_CLASS_INFO(CTestStats, CObject, 0.0f)
IMPLEMENT_CLASS_INFO(CTestCareer, CObject, 0.0f)

void CTestRecord::DeclareProperties()
{
    ADD_PROPERTY(CTestRecord, JNEW CIntProperty("Count", JMEMBER_OFFSET(CTestRecord, m_Count),
                                                JMEMBER_SIZE(CTestRecord, m_Count), 0, EDIT_MODE_EDITABLE, 0));
    // The default 1.5 is non-zero, so an applied default differs from cleared memory.
    ADD_PROPERTY(CTestRecord, JNEW CFloatProperty("Time", JMEMBER_OFFSET(CTestRecord, m_Time),
                                                  JMEMBER_SIZE(CTestRecord, m_Time), 0, EDIT_MODE_EDITABLE, 1.5f));
    // The only property here with the hidden edit mode.
    ADD_PROPERTY(CTestRecord, JNEW CJStringProperty("Label", JMEMBER_OFFSET(CTestRecord, m_Label),
                                                    JMEMBER_SIZE(CTestRecord, m_Label), 0, EDIT_MODE_HIDDEN, ""));
}

void CTestStats::DeclareProperties()
{
    // Names the class of the embedded object explicitly, whereas Stats in CTestCareer uses the
    // constructor form without it.
    ADD_PROPERTY(CTestStats,
                 JNEW CObjectProperty("Best", JMEMBER_OFFSET(CTestStats, m_Best), JMEMBER_SIZE(CTestStats, m_Best), 0,
                                      CTestRecord::SGetClassInfo(), EDIT_MODE_EDITABLE));
    ADD_PROPERTY(CTestStats, JNEW CIntProperty("Games", JMEMBER_OFFSET(CTestStats, m_Games),
                                               JMEMBER_SIZE(CTestStats, m_Games), 0, EDIT_MODE_EDITABLE, 0));
}

void CTestCareer::DeclareProperties()
{
    // The offset and size describe a whole CTestStats stored inside the career, not a pointer to
    // one.
    ADD_PROPERTY(CTestCareer, JNEW CObjectProperty("Stats", JMEMBER_OFFSET(CTestCareer, m_Stats),
                                                   JMEMBER_SIZE(CTestCareer, m_Stats), 0, EDIT_MODE_EDITABLE));
    ADD_PROPERTY(CTestCareer, JNEW CLongLongProperty("Start Time", JMEMBER_OFFSET(CTestCareer, m_StartTime),
                                                     JMEMBER_SIZE(CTestCareer, m_StartTime), 0, EDIT_MODE_EDITABLE, 0));
}
