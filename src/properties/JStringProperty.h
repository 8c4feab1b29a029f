// CJStringProperty: a CJString member.
// STAND-IN: one-line texts only (no multi-line block form, no localised pairs, no setter, no editor); enough for the
// "Comment" dynamic property and for plain names.
#pragma once

#include "properties/Property.h"

class CJStringProperty : public CProperty
{
public:
    CJStringProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode, const char* Default);
    CProperty* Clone() const override { return JNEW CJStringProperty(*this); }
    bool IsSimpleValue() const override { return true; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override;
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override;
    void InitializeMember(CObject* pObject) override { new (GetMember(pObject)) CJString; }
    // Empties rather than destroys: a member of a class is destroyed again by the class's own destructor.
    void DestroyMember(CObject* pObject) override { Member<CJString>(pObject).Empty(); }
    void SetToDefault(CObject* pObject) override { Member<CJString>(pObject) = m_Default; }
    void GetAsString(const CObject* pObject, CJString* pText) const override { *pText = Member<CJString>(pObject); }
    void SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    bool ShouldWrite(const CObject* pObject) const override
    {
        return m_bAlwaysWrite || Member<CJString>(pObject).IsNotEmpty();
    }
    bool IsDefault(const CObject* pObject) const override { return Member<CJString>(pObject).Compare(m_Default) == 0; }
    void WriteBinary(const CObject* pObject, CFile* pFile) const override;
    bool ReadBinary(CObject* pObject, CFile* pFile) override;

    CJString m_Default;
};
