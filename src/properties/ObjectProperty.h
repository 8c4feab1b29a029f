// CObjectProperty: a whole object held by value inside its owner, persisted and copied with it.
#pragma once

#include "properties/Property.h"

// The member is a CObject of a class fixed by the owner's declaration; the owner's constructor and destructor build
// and destroy it. Its properties are written as a nested block in the text form ("Name=CClass", "{", ..., "}") and
// nested in the binary form; it takes no part in the bit-packed stream. m_pObjectClass is needed only for arrays.
class CObjectProperty : public CProperty
{
public:
    CObjectProperty(const char* Name, int Offset, int Size, int OffsetAgain, CClassInfo* pObjectClass, int EditMode);
    CObjectProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode);

    CObject* GetObject(CObject* pOwner) const { return static_cast<CObject*>(GetMember(pOwner)); }
    const CObject* GetObject(const CObject* pOwner) const { return static_cast<const CObject*>(GetMember(pOwner)); }

    CProperty* Clone() const override { return JNEW CObjectProperty(*this); }
    bool IsSimpleValue() const override { return false; }
    void TraverseSubObjects(void* pContext, CObject* pObject) override;
    // No editor of its own: the member's shown properties appear inline on the owner property's page, each
    // labelled with Label, a blank and its own name.
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override;
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override;
    void SetToDefault(CObject* pObject) override;
    void PostLoad(CObject* pObject, bool bWithSlot) override;
    void GetAsString(const CObject*, CJString* pText) const override { pText->Empty(); }
    // The member reads its braced block from pStream; Text (the class name) is not compared.
    void SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    bool IsDefault(const CObject* pObject) const override;
    void WriteValueText(const CObject* pObject, CFile* pFile) const override;
    void WriteBinary(const CObject* pObject, CFile* pFile) const override;
    bool ReadBinary(CObject* pObject, CFile* pFile) override;
    void PreloadReferencedItems(const CObject* pObject) override;
    void SearchPropertyTree(const CObject* pObject, CPropertyTreeSearchCallBack* pCallBack) override;
    void* AllocateArray(int Count, const char* File, int Line) override;
    void FreeArray(void* pArray) override;

    CClassInfo* m_pObjectClass;
};
