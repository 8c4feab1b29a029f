// The integer property kinds.
// STAND-IN: CIntProperty only, without ranges, named values, setters, formulas or editors.
#pragma once

#include "properties/Property.h"

class CIntProperty : public CProperty
{
public:
    CIntProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode, int Default)
        : CProperty(Name, nullptr, Offset, Size, EditMode), m_Default(Default)
    {
        (void)OffsetAgain;
    }
    CProperty* Clone() const override { return JNEW CIntProperty(*this); }
    bool IsSimpleValue() const override { return true; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override
    {
        Member<s32>(pDest) = pSourceProperty->Member<s32>(pSource);
    }
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override
    {
        return Member<s32>(pA) == pPropertyB->Member<s32>(pB);
    }
    void SetToDefault(CObject* pObject) override { Member<s32>(pObject) = m_Default; }
    void GetAsString(const CObject* pObject, CJString* pText) const override;
    void SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    bool IsDefault(const CObject* pObject) const override { return Member<s32>(pObject) == m_Default; }
    void WriteBinary(const CObject* pObject, CFile* pFile) const override;
    bool ReadBinary(CObject* pObject, CFile* pFile) override;

    s32 m_Default;
};
