// Class records of the fuzz classes.
#include "FuzzClasses.h"

#include "foundation/VirtualArray.h"
#include "frames/ColorProperty.h"
#include "properties/ArrayProperty.h"
#include "properties/BitVectorProperty.h"
#include "properties/BlobProperty.h"
#include "properties/ChoiceProperty.h"
#include "properties/JStringProperty.h"
#include "properties/ObjectArrayProperty.h"
#include "properties/ObjectProperty.h"
#include "properties/ObjectReferenceProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PointProperty.h"
#include "properties/Polygon2DProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"

namespace
{
// Describes the members of the fuzz classes to the object system, so that objects can be read and
// written by property name. Each DeclareProperties adds properties that tie a name to a member's
// byte offset, size, edit mode and often a default; these must follow the member declarations,
// since the offsets are used without further type checks here. One list of size names serves the
// choice, the bit vector and the named array. RegisterFuzzDynamicProperties adds one more property
// that has no member behind it, and has to run before the first read.
CDynamicList& SizeNames()
{
    // Built on the first call, so it exists whenever a property declaration asks for it, whatever
    // the order of static initialisation. It is never deleted, as the properties keep using its
    // address.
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

// The second name is the base class and must agree with the C++ declaration: CFuzzPartVariant sits
// below CFuzzPart, the other two directly below CObject.
IMPLEMENT_CLASS_INFO(CFuzzPart, CObject, 0.0f)
IMPLEMENT_CLASS_INFO(CFuzzPartVariant, CFuzzPart, 0.0f)
IMPLEMENT_CLASS_INFO(CFuzzEverything, CObject, 0.0f)

void CFuzzPart::DeclareProperties()
{
    using C = CFuzzPart;
    // The literal 4 is the size of the s32 member; a change of the member's type has to be made
    // here too.
    ADD_PROPERTY(C, JNEW CIntProperty("Size", JMEMBER_OFFSET(C, m_Size), 4, 0, EDIT_MODE_EDITABLE, 3));
    ADD_PROPERTY(C, JNEW CJStringProperty("Label", JMEMBER_OFFSET(C, m_Label), JMEMBER_SIZE(C, m_Label), 0,
                                          EDIT_MODE_EDITABLE, ""));
    // Refers to an object held elsewhere, so the size is that of the pointer and not of a
    // CFuzzPart.
    ADD_PROPERTY(C, JNEW CPObjectReferenceProperty("Peer", JMEMBER_OFFSET(C, m_pPeer), sizeof(void*), 0,
                                                   CFuzzPart::SGetClassInfo(), EDIT_MODE_READ_ONLY));
}

void CFuzzPartVariant::DeclareProperties()
{
    using C = CFuzzPartVariant;
    // Adds only the member new in this class; Size, Label and Peer are declared by CFuzzPart.
    ADD_PROPERTY(C, JNEW CFloatProperty("Weight", JMEMBER_OFFSET(C, m_Weight), 4, 0, EDIT_MODE_EDITABLE, 1.0f));
}

void CFuzzEverything::DeclareProperties()
{
    using C = CFuzzEverything;
    // Pointer members take their size from here, 8 bytes on a 64-bit build and 4 on a 32-bit one,
    // so no literal may stand in for it.
    const int PointerSize = static_cast<int>(sizeof(void*));
    ADD_PROPERTY(C, JNEW CIntProperty("Int", "Steps", JMEMBER_OFFSET(C, m_Int), 4, 0, EDIT_MODE_EDITABLE, 3, nullptr,
                                      -1000, 1000));
    // The member is an s32, so 4 bytes is right even where the C++ type long has 8.
    ADD_PROPERTY(C, JNEW CLongProperty("Long", JMEMBER_OFFSET(C, m_Long), 4, 0, EDIT_MODE_EDITABLE, -7));
    ADD_PROPERTY(
        C, JNEW CUintProperty("Uint", JMEMBER_OFFSET(C, m_Uint), 4, 0, EDIT_MODE_EDITABLE, 1, nullptr, 1, 9999999));
    // Must directly follow the Uint property: it fetches the last one added, and the cast holds
    // only for that one. The named value 0 lies below the property's minimum of 1, so a name
    // stands for a number outside the plain range.
    static_cast<CUintProperty*>(SGetClassInfo()->GetLastProperty())->AddNamedValue(0, "Unlimited");
    ADD_PROPERTY(C, JNEW CBoolProperty("Bool", JMEMBER_OFFSET(C, m_bBool), 4, 0, EDIT_MODE_EDITABLE, 1));
    // Solid and Breakable share the single word m_Bits and are told apart by the arguments 1 and
    // 2. One defaults to set and the other to clear, so a write to either must leave the other's
    // bit alone.
    ADD_PROPERTY(C, JNEW CBitProperty("Solid", JMEMBER_OFFSET(C, m_Bits), 4, 0, 1, EDIT_MODE_EDITABLE, 1));
    ADD_PROPERTY(C, JNEW CBitProperty("Breakable", JMEMBER_OFFSET(C, m_Bits), 4, 0, 2, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(C, JNEW CFloatProperty("Float", JMEMBER_OFFSET(C, m_Float), 4, 0, EDIT_MODE_EDITABLE, 1.5f));
    ADD_PROPERTY(C, JNEW CDoubleProperty("Double", JMEMBER_OFFSET(C, m_Double), 8, 0, EDIT_MODE_EDITABLE, 0.25));
    ADD_PROPERTY(C, JNEW CLongLongProperty("Long Long", JMEMBER_OFFSET(C, m_LongLong), 8, 0, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(C, JNEW CJStringProperty("Text", JMEMBER_OFFSET(C, m_Text), JMEMBER_SIZE(C, m_Text), 0,
                                          EDIT_MODE_EDITABLE, "hello"));
    // The member is a bare char pointer, so the size covers the pointer and not the text, unlike
    // the string object above.
    ADD_PROPERTY(C, JNEW CPStringProperty("Plain Text", JMEMBER_OFFSET(C, m_pPlainText), PointerSize, 0,
                                          EDIT_MODE_EDITABLE, "plain"));
    ADD_PROPERTY(C, JNEW CPointProperty("Point", JMEMBER_OFFSET(C, m_Point), 8, 0, EDIT_MODE_EDITABLE, 3, 4));
    ADD_PROPERTY(C, JNEW CFPointProperty("FPoint", JMEMBER_OFFSET(C, m_FPoint), 8, 0, EDIT_MODE_EDITABLE, 1.5f, 0.0f));
    // Kept in a local so that alpha can be switched on before the property is added.
    CColorProperty* pColor =
        JNEW CColorProperty("Color", JMEMBER_OFFSET(C, m_Color), JMEMBER_SIZE(C, m_Color), 0, 1, 10, 20, 30, 40);
    pColor->SetHasAlpha(true);
    ADD_PROPERTY(C, pColor);
    ADD_PROPERTY(C, JNEW CPolygon2DProperty("Outline", JMEMBER_OFFSET(C, m_Outline), JMEMBER_SIZE(C, m_Outline), 0,
                                            EDIT_MODE_EDITABLE, nullptr));
    // The default is given by name and has to be in the list; "Large" has the value 1 there.
    ADD_PROPERTY(C, JNEW CListProperty("Choice", JMEMBER_OFFSET(C, m_Choice), 4, 0, &SizeNames(), EDIT_MODE_EDITABLE,
                                       "Large", nullptr, 0));
    ADD_PROPERTY(C, JNEW CBitVectorProperty("Effects", JMEMBER_OFFSET(C, m_Effects), 4, 0, &SizeNames(),
                                            EDIT_MODE_EDITABLE, "Small"));
    // One property spans two members, the data pointer and its byte count, and needs the offset
    // and size of both.
    ADD_PROPERTY(C, JNEW CBlobProperty("Blob", JMEMBER_OFFSET(C, m_pBlob), PointerSize, 0,
                                       JMEMBER_OFFSET(C, m_NumBlobBytes), 4, 0, EDIT_MODE_HIDDEN));
    // The array's own fields lie inside m_Values, so their offsets are added to its offset in the
    // object: with m_Values at 200 and a field 8 bytes into it, the property gets 208.
    const int Values = JMEMBER_OFFSET(C, m_Values);
    // Passes the count, the allocated slots and the data pointer, then the array member as a
    // whole. The element property has offset 0 because each element is itself the value.
    ADD_PROPERTY(C, JNEW CPropertyArrayProperty("Values", Values + JMEMBER_OFFSET(CArrayPOD<s32>, m_NumItems), 4, 0,
                                                Values + JMEMBER_OFFSET(CArrayPOD<s32>, m_NumAllocatedSlots), 4, 0,
                                                Values + JMEMBER_OFFSET(CArrayPOD<s32>, m_pData), PointerSize, 0,
                                                Values, JMEMBER_SIZE(C, m_Values), 0, "m_Values", 1,
                                                JNEW CIntProperty("Value", 0, 4, 0, EDIT_MODE_EDITABLE, -1),
                                                EDIT_MODE_EDITABLE, nullptr));
    // A plain count and pointer, with no slot count and no array object, so the shorter argument
    // list is used. The size names are passed along with it.
    ADD_PROPERTY(C, JNEW CPropertyArrayProperty("Named Values", JMEMBER_OFFSET(C, m_NumNamedValues), 4, 0,
                                                JMEMBER_OFFSET(C, m_pNamedValues), PointerSize, 0,
                                                JNEW CIntProperty("Named", 0, 4, 0, EDIT_MODE_EDITABLE, 5),
                                                EDIT_MODE_EDITABLE, &SizeNames()));
    // Built like Values, but each element is a pointer, so the element property takes the pointer
    // size.
    const int Refs = JMEMBER_OFFSET(C, m_Refs);
    ADD_PROPERTY(C, JNEW CPropertyArrayProperty(
                        "Refs", Refs + JMEMBER_OFFSET(CArrayPOD<CObject*>, m_NumItems), 4, 0,
                        Refs + JMEMBER_OFFSET(CArrayPOD<CObject*>, m_NumAllocatedSlots), 4, 0,
                        Refs + JMEMBER_OFFSET(CArrayPOD<CObject*>, m_pData), PointerSize, 0, Refs,
                        JMEMBER_SIZE(C, m_Refs), 0, "m_Refs", 1,
                        JNEW CPObjectReferenceProperty("Ref", 0, PointerSize, 0, nullptr, EDIT_MODE_READ_ONLY),
                        EDIT_MODE_READ_ONLY, nullptr));
    // Held by value: the size is that of the whole part, where the pointer properties below pass a
    // pointer's size.
    ADD_PROPERTY(C, JNEW CObjectProperty("Embedded", JMEMBER_OFFSET(C, m_Embedded), JMEMBER_SIZE(C, m_Embedded), 0,
                                         CFuzzPart::SGetClassInfo(), EDIT_MODE_EDITABLE));
    using L = CList<CFuzzPart>;
    // The same sum of offsets as for Values, with the fields of the list type. The elements are
    // objects, so a class is named in place of an element property.
    const int Parts = JMEMBER_OFFSET(C, m_Parts);
    ADD_PROPERTY(C, JNEW CObjectArrayProperty("Parts", Parts + JMEMBER_OFFSET(L, m_NumItems), 4, 0,
                                              Parts + JMEMBER_OFFSET(L, m_NumAllocatedSlots), 4, 0,
                                              Parts + JMEMBER_OFFSET(L, m_pData), PointerSize, 0, Parts,
                                              JMEMBER_SIZE(C, m_Parts), 0, "m_Parts", CFuzzPart::SGetClassInfo(),
                                              EDIT_MODE_EDITABLE));
    // Declared as an object property, where Reference below uses the reference kind for the same
    // member type. Only the property kind tells the two pointers apart.
    ADD_PROPERTY(C, JNEW CPObjectProperty("Owned", JMEMBER_OFFSET(C, m_pOwned), PointerSize, 0,
                                          CFuzzPart::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
    ADD_PROPERTY(C, JNEW CPObjectReferenceProperty("Reference", JMEMBER_OFFSET(C, m_pReference), PointerSize, 0,
                                                   nullptr, EDIT_MODE_READ_ONLY));
    // Points to a class record and not to an object, with CFuzzPart named as the class.
    ADD_PROPERTY(C, JNEW CPClassInfoProperty("Kind", JMEMBER_OFFSET(C, m_pKind), PointerSize, 0,
                                             CFuzzPart::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
}

void RegisterFuzzDynamicProperties()
{
    // A second pass would register the same property again.
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    CFuzzPart::SGetClassInfo();
    // The offset is 0 because no member backs this value, so it must not be taken for the start of
    // an object.
    CFloatProperty* pScale = JNEW CFloatProperty("Scale", 0, sizeof(float), 0, EDIT_MODE_EDITABLE, 2.0f);
    // The second name is set before the property is registered, so it is in place when the class
    // first gets it.
    pScale->SetAlternativeName("Old Scale");
    // CObject is the common base of the fuzz classes, so a single registration there serves them
    // all.
    pScale->AddAsDynamicPropertyOf(CObject::SGetClassInfo(), 1);
}
