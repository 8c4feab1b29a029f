// CPolygon2DProperty: a CPolygon2D member, as "x, y" pairs in text and the polygon's own binary form.
#pragma once

#include "properties/Property.h"

class CPolygon2D;

// The default polygon is owned elsewhere and may be null. Comparisons answer equal and the member is always
// written, whatever it holds.
class CPolygon2DProperty : public CProperty
{
public:
    CPolygon2DProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode,
                       const CPolygon2D* pDefault);

    CProperty* Clone() const override { return JNEW CPolygon2DProperty(*this); }
    bool IsSimpleValue() const override { return false; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override;
    void SetToDefault(CObject* pObject) override;
    void GetAsString(const CObject*, CJString* pText) const override { pText->Empty(); }
    // Without a default the points read are appended to the member's points.
    void SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    void WriteValueText(const CObject* pObject, CFile* pFile) const override;
    void WriteBinary(const CObject* pObject, CFile* pFile) const override;
    bool ReadBinary(CObject* pObject, CFile* pFile) override;
    void* AllocateArray(int Count, const char* File, int Line) override;
    void FreeArray(void* pArray) override;

    const CPolygon2D* m_pDefault;
};
