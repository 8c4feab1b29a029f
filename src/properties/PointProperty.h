// Point, float-point and colour properties: small value members with one-line text forms and raw binary forms.
#pragma once

#include "foundation/Point.h"
#include "frames/Color.h"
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

// Text "r,g,b" (with alpha "r,g,b,a"); binary the blue, green, red (and alpha) bytes. Alpha is never compared.
class CColorProperty : public CProperty
{
public:
    typedef void (CObject::*SetFunction)(const CColor&);

    // A null default is opaque black.
    CColorProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode, const CColor* pDefault,
                   SetFunction pSetFunction = nullptr);
    CColorProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode, unsigned char Red,
                   unsigned char Green, unsigned char Blue, unsigned char Alpha, SetFunction pSetFunction = nullptr);

    void SetHasAlpha(bool bHasAlpha) { m_bHasAlpha = bHasAlpha ? 1 : 0; }
    void SetValue(CObject* pObject, const CColor& Value);
    const CColor* GetDynamicValue(const CObject* pObject) const;
    void SetDynamicValue(CObject* pObject, const CColor& Value);

    CProperty* Clone() const override { return JNEW CColorProperty(*this); }
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;
    bool IsSimpleValue() const override { return true; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override
    {
        SetValue(pDest, pSourceProperty->Member<CColor>(pSource));
    }
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override;
    void SetToDefault(CObject* pObject) override { Member<CColor>(pObject) = m_Default; }
    void GetAsString(const CObject* pObject, CJString* pText) const override;
    // Components outside 0..255 are clamped.
    void SetFromString(CObject* pObject, const char* Value, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    void WriteBinary(const CObject* pObject, CFile* pFile) const override;
    bool ReadBinary(CObject* pObject, CFile* pFile) override;

    CColor m_Default;
    SetFunction m_pSetFunction;
    s32 m_bHasAlpha = 0;
};
