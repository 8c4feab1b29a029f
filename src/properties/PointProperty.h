// Point and float-point properties: small value members with one-line text forms and raw binary forms.
#pragma once

#include "foundation/Point.h"
#include "math/FPoint.h"
#include "properties/Property.h"

// Text "x,y" in decimal; binary x then y, 4 bytes each.
class CPointProperty : public CProperty
{
public:
    typedef void (CObject::*SetFunction)(const CPoint&);

    CPointProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode, const CPoint* pDefault,
                   SetFunction pSetFunction = nullptr);
    CPointProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode, int DefaultX, int DefaultY,
                   SetFunction pSetFunction = nullptr);

    // Through the setter when there is one.
    void SetValue(CObject* pObject, const CPoint& Value);
    const CPoint* GetDynamicValue(const CObject* pObject) const;
    void SetDynamicValue(CObject* pObject, const CPoint& Value);

    CProperty* Clone() const override { return JNEW CPointProperty(*this); }
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;
    bool IsSimpleValue() const override { return true; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override
    {
        SetValue(pDest, pSourceProperty->Member<CPoint>(pSource));
    }
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override
    {
        return Member<CPoint>(pA) == pPropertyB->Member<CPoint>(pB);
    }
    void SetToDefault(CObject* pObject) override { Member<CPoint>(pObject) = m_Default; }
    void GetAsString(const CObject* pObject, CJString* pText) const override;
    void SetFromString(CObject* pObject, const char* Value, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    bool IsDefault(const CObject* pObject) const override { return Member<CPoint>(pObject) == m_Default; }
    void WriteBinary(const CObject* pObject, CFile* pFile) const override;
    bool ReadBinary(CObject* pObject, CFile* pFile) override;

    CPoint m_Default;
    SetFunction m_pSetFunction;
};

// Text "x,y" with six decimals; binary x then y as 4-byte floats.
class CFPointProperty : public CProperty
{
public:
    typedef void (CObject::*SetFunction)(const CFPoint&);

    CFPointProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode, float DefaultX,
                    float DefaultY, SetFunction pSetFunction = nullptr);

    void SetValue(CObject* pObject, const CFPoint& Value);
    const CFPoint* GetDynamicValue(const CObject* pObject) const;
    void SetDynamicValue(CObject* pObject, const CFPoint& Value);

    CProperty* Clone() const override { return JNEW CFPointProperty(*this); }
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;
    bool IsSimpleValue() const override { return true; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override
    {
        SetValue(pDest, pSourceProperty->Member<CFPoint>(pSource));
    }
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override
    {
        return Member<CFPoint>(pA) == pPropertyB->Member<CFPoint>(pB);
    }
    void SetToDefault(CObject* pObject) override { Member<CFPoint>(pObject) = m_Default; }
    void GetAsString(const CObject* pObject, CJString* pText) const override;
    void SetFromString(CObject* pObject, const char* Value, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    bool IsDefault(const CObject* pObject) const override { return Member<CFPoint>(pObject) == m_Default; }
    void WriteBinary(const CObject* pObject, CFile* pFile) const override;
    bool ReadBinary(CObject* pObject, CFile* pFile) override;

    CFPoint m_Default;
    SetFunction m_pSetFunction;
};

// Reads up to Count decimal numbers separated by commas into pValues, as "%d,%d" would, except that a number beyond
// the range of int saturates at that end. Values the text does not supply are left as they are.
void ReadIntList(const char* Text, int* pValues, int Count);
