// CColorProperty: a colour member, a property kind of its own beside the point kinds.
#pragma once

#include "frames/Color.h"
#include "properties/Property.h"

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
