// CPObjectReferenceProperty: a member pointing at an object owned elsewhere, written as its identity in the stream.
#pragma once

#include "properties/Property.h"

// Never creates, copies or deletes the object pointed at. Files carry the identity number, the class name and a
// description; reading hands the number to the stream's reference patcher, which points the member at the object
// read under that number (null when the stream drops references, the file holds no such object, or the object
// is not of the base class).
class CPObjectReferenceProperty : public CProperty
{
public:
    CPObjectReferenceProperty(const char* Name, int Offset, int Size, int OffsetAgain, CClassInfo* pBaseClass,
                              int EditMode);

    void SetReference(CObject* pOwner, CObject* pTarget) { Member<CObject*>(pOwner) = pTarget; }
    CObject* GetReference(const CObject* pOwner) const { return Member<CObject*>(pOwner); }
    CObject* GetDynamicReference(const CObject* pOwner) const;
    void SetDynamicReference(CObject* pOwner, CObject* pTarget);

    CProperty* Clone() const override { return JNEW CPObjectReferenceProperty(*this); }
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;
    bool IsSimpleValue() const override { return true; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override
    {
        Member<CObject*>(pDest) = pSourceProperty->Member<CObject*>(pSource);
    }
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override
    {
        return Member<CObject*>(pA) == pPropertyB->Member<CObject*>(pB);
    }
    void InitializeMember(CObject* pOwner) override { Member<CObject*>(pOwner) = nullptr; }
    void DestroyMember(CObject* pOwner) override { Member<CObject*>(pOwner) = nullptr; }
    void SetToDefault(CObject* pOwner) override { Member<CObject*>(pOwner) = nullptr; }
    void GetAsString(const CObject* pOwner, CJString* pText) const override;
    void SetFromString(CObject* pOwner, const char* Value, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    bool IsDefault(const CObject* pOwner) const override { return !Member<CObject*>(pOwner); }
    void WriteValueText(const CObject* pOwner, CFile* pFile) const override;
    void WriteTaggedValue(const CObject* pOwner, CFile* pFile) const override;
    void WriteBinary(const CObject* pOwner, CFile* pFile) const override;
    bool ReadBinary(CObject* pOwner, CFile* pFile) override;

    CClassInfo* m_pBaseClass;

private:
    // Announces the target to the stream's patcher and answers its identity (0 for null or a plain file).
    u32 AnnounceTarget(const CObject* pOwner, CFile* pFile) const;
};
