// Properties whose member is a pointer: an owned sub-object of a class chosen at run time, and a class record.
#pragma once

#include "properties/Property.h"

// Called with an owned object that SetObject is about to delete, when set: the object editor forgets its history,
// which may lead back through that object (this layer cannot know the editor, which installs the hook).
extern void (*g_pOwnedObjectReplacedHook)(const CObject* pObject);

// The member owns one object (or null) whose class is the base class or derives from it; the object is written as
// a nested block in text and as its class name and binary form in binary. Also the element of property arrays of
// owned objects (member offset 0).
class CPObjectProperty : public CProperty
{
public:
    CPObjectProperty(const char* Name, int Offset, int Size, int OffsetAgain, CClassInfo* pBaseClass, int EditMode,
                     CClassInfo* pDefaultClass);

    void SetAllowDelete(int bAllow) { m_bAllowDelete = bAllow; }
    void SetAllowClassChange(int bAllow) { m_bAllowClassChange = bAllow; }
    void SetTraverse(int bTraverse) { m_bTraverse = bTraverse; }
    CClassInfo* GetBaseClass() const { return m_pBaseClass; }

    // Deletes the held object and stores pNew.
    void SetObject(CObject* pOwner, CObject* pNew);
    CObject* GetObject(const CObject* pOwner) const { return Member<CObject*>(pOwner); }
    CObject* GetDynamicObject(const CObject* pOwner) const;
    void SetDynamicObject(CObject* pOwner, CObject* pNew);
    // The object held in the dynamic block, no longer held (null without a block).
    CObject* DetachDynamicObject(CObject* pOwner);

    CProperty* Clone() const override { return JNEW CPObjectProperty(*this); }
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;
    bool IsSimpleValue() const override { return true; }
    void TraverseSubObjects(void* pContext, CObject* pOwner) override;
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override;
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override;
    void InitializeMember(CObject* pOwner) override { Member<CObject*>(pOwner) = nullptr; }
    void DestroyMember(CObject* pOwner) override;
    void SetToDefault(CObject* pOwner) override;
    void PostLoad(CObject* pOwner, bool bWithSlot) override;
    void GetAsString(const CObject* pOwner, CJString* pText) const override;
    void SetFromString(CObject* pOwner, const char* Value, CObjectStream* pStream) override;
    void SetFromString(CObject* pOwner, const char* Name, const char* Value, CObjectStream* pStream,
                       int LinePosition) override;
    bool ShouldWrite(const CObject* pOwner) const override { return m_bAlwaysWrite || GetObject(pOwner); }
    bool IsDefault(const CObject* pOwner) const override { return !m_pDefaultClass && !GetObject(pOwner); }
    void WriteValueText(const CObject* pOwner, CFile* pFile) const override;
    void WriteTaggedValue(const CObject* pOwner, CFile* pFile) const override;
    void WriteBinary(const CObject* pOwner, CFile* pFile) const override;
    bool ReadBinary(CObject* pOwner, CFile* pFile) override;
    // Whether an object is held, whether it keeps the class of the reference's object (then only its differences
    // follow), else the base class or a reference into the class list; then the object's own form.
    void WriteToNetworkStream(const CObject* pOwner, CNetworkMessageStream* pStream,
                              const CObject* pReference) const override;
    void ReadFromNetworkStream(CObject* pOwner, CNetworkMessageStream* pStream) override;
    bool MatchesPropertyName(const char* Name) const override;
    void PreloadReferencedItems(const CObject* pOwner) override;
    void SearchPropertyTree(const CObject* pOwner, CPropertyTreeSearchCallBack* pCallBack) override;

    CClassInfo* m_pBaseClass;
    CClassInfo* m_pDefaultClass;
    s32 m_bAllowDelete = 1;
    s32 m_bAllowClassChange = 1;
    s32 m_bTraverse = 0;

private:
    // Whether objects of pClass (found for Value) may be held here; reports the reason when not.
    bool CheckClass(const CClassInfo* pClass, const char* Value) const;
    // Reads the held object's lines (or block) from the stream, then runs the post-load step.
    void ReadHeldObject(CObject* pOwner, CObjectStream* pStream, bool bInline, int LinePosition);
};

// The member is a class record (not an object); its value is a class name. Unknown names read as null.
class CPClassInfoProperty : public CProperty
{
public:
    CPClassInfoProperty(const char* Name, int Offset, int Size, int OffsetAgain, CClassInfo* pBaseClass, int EditMode,
                        CClassInfo* pDefaultClass);

    CClassInfo* GetDynamicClassInfo(const CObject* pOwner) const;
    void SetDynamicClassInfo(CObject* pOwner, CClassInfo* pClass);
    void SetClassInfo(CObject* pOwner, CClassInfo* pClass) { Member<CClassInfo*>(pOwner) = pClass; }

    CProperty* Clone() const override { return JNEW CPClassInfoProperty(*this); }
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;
    bool IsSimpleValue() const override { return true; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override
    {
        Member<CClassInfo*>(pDest) = pSourceProperty->Member<CClassInfo*>(pSource);
    }
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override
    {
        return Member<CClassInfo*>(pA) == pPropertyB->Member<CClassInfo*>(pB);
    }
    void InitializeMember(CObject* pOwner) override { Member<CClassInfo*>(pOwner) = nullptr; }
    void SetToDefault(CObject* pOwner) override { Member<CClassInfo*>(pOwner) = m_pDefaultClass; }
    void GetAsString(const CObject* pOwner, CJString* pText) const override;
    void SetFromString(CObject* pOwner, const char* Value, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    void WriteBinary(const CObject* pOwner, CFile* pFile) const override;
    bool ReadBinary(CObject* pOwner, CFile* pFile) override;

    CClassInfo* m_pBaseClass;
    CClassInfo* m_pDefaultClass;
};
