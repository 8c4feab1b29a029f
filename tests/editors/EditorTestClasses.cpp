// Class records of the editor test classes.
#include "EditorTestClasses.h"

#include "foundation/VirtualArray.h"
#include "frames/ColorProperty.h"
#include "properties/ArrayProperty.h"
#include "properties/BitVectorProperty.h"
#include "properties/Formula.h"
#include "properties/JStringProperty.h"
#include "properties/ObjectProperty.h"
#include "properties/ObjectReferenceProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PointProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"

// Builds the property tables that let editors reach an object's members by name. Each
// DeclareProperties creates property objects that tie a name to a member's offset and size, with
// its edit mode and often a default and limits, and adds them to the class record. Constructors in
// the header then run InitializeProperties and, except in the held classes,
// SetPropertiesToDefaults, so the defaults written here become starting values. The held classes
// skip that step, and CHeldBase starts m_Size at 0 itself. A member that changes type needs its
// record changed with it.
IMPLEMENT_CLASS_INFO(CSheetTestObject, CObject, 0.0f)

void CSheetTestObject::DeclareProperties()
{
    ADD_PROPERTY(CSheetTestObject,
                 JNEW CFloatProperty("Speed", JMEMBER_OFFSET(CSheetTestObject, m_Speed),
                                     JMEMBER_SIZE(CSheetTestObject, m_Speed), 0, EDIT_MODE_EDITABLE, 1.0f));
    // Held in a local first, because the formula has to be attached to the float property itself.
    CFloatProperty* pAngle =
        JNEW CFloatProperty("Angle", JMEMBER_OFFSET(CSheetTestObject, m_Angle), JMEMBER_SIZE(CSheetTestObject, m_Angle),
                            0, EDIT_MODE_EDITABLE, 0.0f, nullptr, 0.0f, 3.14159274f, 0.25f);
    // The member stays in radians and the formula gives the figure shown in degrees: the upper
    // limit 3.14159274 reads as 180.
    pAngle->SetFormula(&g_RadiansToDegreesFormula, "Degrees");
    ADD_PROPERTY(CSheetTestObject, pAngle);
    CFloatProperty* pStop = JNEW CFloatProperty("Stop", "After Loop", JMEMBER_OFFSET(CSheetTestObject, m_Stop),
                                                JMEMBER_SIZE(CSheetTestObject, m_Stop), 0, EDIT_MODE_EDITABLE, 0.0f,
                                                nullptr, 0.0f, 100.0f, 1.0f);
    // Both named values lie outside the 0 to 100 passed above, so neither can be mistaken for an
    // ordinary stop in that span.
    pStop->AddNamedValue(-1.0f, "At End");
    pStop->AddNamedValue(-2.0f, "Never");
    ADD_PROPERTY(CSheetTestObject, pStop);
    ADD_PROPERTY(CSheetTestObject, JNEW CIntProperty("Big", JMEMBER_OFFSET(CSheetTestObject, m_Big),
                                                     JMEMBER_SIZE(CSheetTestObject, m_Big), 0, EDIT_MODE_EDITABLE, 0));
    // Passing SetLocked lets a write be turned down: while m_bLockRefuses is set, m_bLocked keeps
    // its old value. The cast turns a member function of the derived class into the property's own
    // function type, so it holds only for objects that really are CSheetTestObject.
    ADD_PROPERTY(CSheetTestObject,
                 JNEW CBoolProperty("Locked", JMEMBER_OFFSET(CSheetTestObject, m_bLocked),
                                    JMEMBER_SIZE(CSheetTestObject, m_bLocked), 0, EDIT_MODE_EDITABLE, 0,
                                    static_cast<CBoolProperty::SetFunction>(&CSheetTestObject::SetLocked)));
    ADD_PROPERTY(CSheetTestObject,
                 JNEW CJStringProperty("Title", JMEMBER_OFFSET(CSheetTestObject, m_Title),
                                       JMEMBER_SIZE(CSheetTestObject, m_Title), 0, EDIT_MODE_EDITABLE, ""));
    // The part before the slash differs from that of the next property in the case of its first
    // letter, Layers against layers. Keep the difference if either name is edited.
    ADD_PROPERTY(CSheetTestObject, JNEW CIntProperty("Layers/Top", JMEMBER_OFFSET(CSheetTestObject, m_Top),
                                                     JMEMBER_SIZE(CSheetTestObject, m_Top), 0, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(CSheetTestObject,
                 JNEW CIntProperty("layers/Bottom", JMEMBER_OFFSET(CSheetTestObject, m_Bottom),
                                   JMEMBER_SIZE(CSheetTestObject, m_Bottom), 0, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(CSheetTestObject,
                 JNEW CIntProperty("Debug/Hits", JMEMBER_OFFSET(CSheetTestObject, m_Hits),
                                   JMEMBER_SIZE(CSheetTestObject, m_Hits), 0, EDIT_MODE_READ_ONLY, 0));
}

IMPLEMENT_CLASS_INFO(CTallTestObject, CObject, 0.0f)

void CTallTestObject::DeclareProperties()
{
    // Static storage gives each row's name an address that stays valid after this function
    // returns, whether a property copies the text or keeps the pointer. The longest, "Row 79",
    // needs 7 of the 16 bytes.
    static char s_Names[kNumRows][16];
    for (int i = 0; i < kNumRows; ++i)
    {
        snprintf(s_Names[i], sizeof s_Names[i], "Row %d", i);
        // The factor and size of 4 match an s32 element. Row 10 lies 40 bytes past the start of
        // m_Rows and defaults to 10, so each row starts with its own number.
        ADD_PROPERTY(CTallTestObject, JNEW CIntProperty(s_Names[i], JMEMBER_OFFSET(CTallTestObject, m_Rows) + 4 * i, 4,
                                                        0, EDIT_MODE_EDITABLE, i));
    }
}

// CHeldBase has a protected constructor, so it takes the abstract macro; CHeldA and CHeldB name it
// as their parent class.
IMPLEMENT_ABSTRACT_CLASS_INFO(CHeldBase, CObject, 0.0f)
IMPLEMENT_CLASS_INFO(CHeldA, CHeldBase, 0.0f)
IMPLEMENT_CLASS_INFO(CHeldB, CHeldBase, 0.0f)
IMPLEMENT_CLASS_INFO(CHolder, CObject, 0.0f)

void CHeldBase::DeclareProperties()
{
    // CHeldA and CHeldB declare nothing of their own, so this record on the base is where their
    // Size comes from.
    ADD_PROPERTY(CHeldBase, JNEW CIntProperty("Size", JMEMBER_OFFSET(CHeldBase, m_Size),
                                              JMEMBER_SIZE(CHeldBase, m_Size), 0, EDIT_MODE_EDITABLE, 0));
}

void CHolder::DeclareProperties()
{
    // The members are plain CObject pointers, so the CHeldBase class info handed to the property
    // is what narrows the choice.
    ADD_PROPERTY(CHolder,
                 JNEW CPObjectProperty("Held", JMEMBER_OFFSET(CHolder, m_pHeld), JMEMBER_SIZE(CHolder, m_pHeld), 0,
                                       CHeldBase::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
    ADD_PROPERTY(CHolder, JNEW CPObjectReferenceProperty("Target", JMEMBER_OFFSET(CHolder, m_pTarget),
                                                         JMEMBER_SIZE(CHolder, m_pTarget), 0,
                                                         CHeldBase::SGetClassInfo(), EDIT_MODE_EDITABLE));
    ADD_PROPERTY(CHolder,
                 JNEW CPClassInfoProperty("Kind", JMEMBER_OFFSET(CHolder, m_pKind), JMEMBER_SIZE(CHolder, m_pKind), 0,
                                          CHeldBase::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
}

IMPLEMENT_CLASS_INFO(CTintHolder, CObject, 0.0f)

void CTintHolder::DeclareProperties()
{
    ADD_PROPERTY(CTintHolder,
                 JNEW CColorProperty("Tint", JMEMBER_OFFSET(CTintHolder, m_Tint), JMEMBER_SIZE(CTintHolder, m_Tint), 0,
                                     EDIT_MODE_EDITABLE, 10, 20, 30, 40));
    // GetLastProperty has to return Tint here, so this line must stay directly after Tint is
    // added. Once Where is added the last property is a point, and static_cast would not notice.
    static_cast<CColorProperty*>(SGetClassInfo()->GetLastProperty())->SetHasAlpha(true);
    ADD_PROPERTY(CTintHolder, JNEW CPointProperty("Where", JMEMBER_OFFSET(CTintHolder, m_Where),
                                                  JMEMBER_SIZE(CTintHolder, m_Where), 0, EDIT_MODE_EDITABLE, 3, 4));
}

IMPLEMENT_CLASS_INFO(CArrayHolder, CObject, 0.0f)

void CArrayHolder::DeclareProperties()
{
    static CDynamicList s_Colours;
    // Fills the static list once, so a second run of this function adds no duplicates.
    if (s_Colours.GetNumItems() == 0)
    {
        s_Colours.Add("Red", 0);
        s_Colours.Add("Green", 1);
        s_Colours.Add("Blue", 2);
    }
    // The property takes the address of the list, which is why the list is static. The default is
    // an item name and must match one added above.
    ADD_PROPERTY(CArrayHolder, JNEW CBitVectorProperty("Colours", JMEMBER_OFFSET(CArrayHolder, m_Colours),
                                                       JMEMBER_SIZE(CArrayHolder, m_Colours), 0, &s_Colours,
                                                       EDIT_MODE_EDITABLE, "Red"));
    // The inner property describes one element, not the holder: offset 0, 4 bytes for an s32,
    // default 5.
    ADD_PROPERTY(CArrayHolder, NewArrayPODProperty<s32>("Values", JMEMBER_OFFSET(CArrayHolder, m_Values),
                                                        JMEMBER_SIZE(CArrayHolder, m_Values), "m_Values",
                                                        JNEW CIntProperty("Value", 0, 4, 0, EDIT_MODE_EDITABLE, 5),
                                                        EDIT_MODE_EDITABLE));
    ADD_PROPERTY(CArrayHolder, JNEW CObjectProperty("Inner", JMEMBER_OFFSET(CArrayHolder, m_Inner),
                                                    JMEMBER_SIZE(CArrayHolder, m_Inner), 0, EDIT_MODE_EDITABLE));
}
