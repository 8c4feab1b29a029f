// CBrickChoiceProperty: a list choice of brick and style-sheet files that reads a missing item as none.
#pragma once

#include "properties/ChoiceProperty.h"

// A choice in a round's brick, a style sheet or a brick record. A name its list no longer holds reads as none
// (index 0) with one report naming the file, the property and the name, so one missing sound, sequence or style
// sheet never fails the whole file. A built-in default the list does not hold (a list not loaded, as in tools and
// tests) reads as none as well.
class CBrickChoiceProperty : public CListProperty
{
public:
    using CListProperty::CListProperty;
    CProperty* Clone() const override { return JNEW CBrickChoiceProperty(*this); }
    void SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream) override;
    void SetToDefault(CObject* pObject) override;
    bool IsDefault(const CObject* pObject) const override;
};
