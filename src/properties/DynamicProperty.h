// Dynamic properties: values a class gains at run time, stored per object only when the object has one.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/VirtualArray.h"
#include "properties/Property.h"

// The dynamic properties of one class, in registration order. The program-wide registry owns every descriptor.
class CDynamicPropertyRegistry : public CSimpleVirtualArray
{
public:
    explicit CDynamicPropertyRegistry(bool bOwnsProperties) : m_bOwnsProperties(bOwnsProperties) {}
    ~CDynamicPropertyRegistry() override;

    void Add(CProperty* pProperty, int Flag);
    bool Contains(const CProperty* pProperty) const { return IndexOf(pProperty) >= 0; }
    int IndexOf(const CProperty* pProperty) const;
    CProperty* GetPropertyAt(int Index) const { return m_Entries[static_cast<u32>(Index)].pProperty; }
    int GetFlagAt(int Index) const { return m_Entries[static_cast<u32>(Index)].Flag; }
    // By name, then by alternative name; null when neither matches.
    CProperty* FindByName(const char* Name);

    const char* GetItemName(int Index) override;
    CJString GetItemNameString(int Index) override { return CJString(GetItemName(Index)); }
    unsigned GetNumItems() override { return m_Entries.GetNumItems(); }

private:
    struct SEntry
    {
        CProperty* pProperty;
        int Flag;
    };
    CArrayPOD<SEntry> m_Entries;
    bool m_bOwnsProperties;
};

// The value blocks of one object, one per dynamic descriptor, in the order they were added. Owned by the object.
class CDynamicPropertyManager : public CPooledClassBase
{
public:
    CDynamicPropertyManager() = default;
    CDynamicPropertyManager(const CDynamicPropertyManager&) = delete;
    CDynamicPropertyManager& operator=(const CDynamicPropertyManager&) = delete;
    ~CDynamicPropertyManager() override;

    void* Find(const CProperty* pProperty) const;
    void* GetOrCreate(CObject* pOwner, const CProperty* pProperty);
    // Null, adding nothing, when the descriptor already has a block.
    void* Add(CObject* pOwner, const CProperty* pProperty);
    void* AddWithDefault(CObject* pOwner, const CProperty* pProperty);
    bool RemoveByProperty(const CProperty* pProperty);
    bool RemoveByData(const void* pData);
    bool RemoveAt(int Index);
    int GetCount() const { return static_cast<int>(m_Entries.GetNumItems()); }
    CProperty* GetPropertyAt(int Index) const { return m_Entries[static_cast<u32>(Index)].pProperty; }
    void* GetDataAt(int Index) const { return m_Entries[static_cast<u32>(Index)].pData; }
    int FindIndexByProperty(const CProperty* pProperty) const;
    int FindIndexByData(const void* pData) const;
    void CopyFrom(CObject* pOwner, const CDynamicPropertyManager* pSource);
    bool IsEqual(const CDynamicPropertyManager* pOther) const;
    void PostLoad(bool bWithSlot);
    void PreloadReferencedItems();
    void SearchPropertyTree(CPropertyTreeSearchCallBack* pCallBack);

private:
    struct SEntry
    {
        CProperty* pProperty;
        void* pData;
    };
    void* AppendEntry(const CProperty* pProperty);
    void ReleaseEntry(u32 Index);

    CArrayPOD<SEntry> m_Entries;
};

// The descriptor of CObject::m_pDynamicPropertyData ("Dynamic Properties"): copies, compares, writes and reads the
// object's dynamic values with the object.
class CDynamicPropertyProperty : public CProperty
{
public:
    CDynamicPropertyProperty(const char* Name, int Offset, int Size, int, int EditMode)
        : CProperty(Name, nullptr, Offset, Size, EditMode)
    {
    }
    CProperty* Clone() const override { return JNEW CDynamicPropertyProperty(*this); }
    bool IsSimpleValue() const override { return false; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override;
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override;
    void InitializeMember(CObject* pObject) override { Manager(pObject) = nullptr; }
    void DestroyMember(CObject* pObject) override;
    void SetToDefault(CObject* pObject) override { DestroyMember(pObject); }
    void PostLoad(CObject* pObject, bool bWithSlot) override;
    void GetAsString(const CObject* pObject, CJString* pText) const override;
    void SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    bool ShouldWrite(const CObject* pObject) const override { return !IsDefault(pObject); }
    bool IsDefault(const CObject* pObject) const override;
    void WriteValueText(const CObject* pObject, CFile* pFile) const override;
    void WriteBinary(const CObject* pObject, CFile* pFile) const override;
    bool ReadBinary(CObject* pObject, CFile* pFile) override;
    void WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream,
                              const CObject* pReference) const override;
    void ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream) override;
    void PreloadReferencedItems(const CObject* pObject) override;
    void SearchPropertyTree(const CObject* pObject, CPropertyTreeSearchCallBack* pCallBack) override;
    // No editor of its own: each value the object holds gets its descriptor's editors, on the descriptor's page.
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;

private:
    CDynamicPropertyManager*& Manager(CObject* pObject) const { return Member<CDynamicPropertyManager*>(pObject); }
    CDynamicPropertyManager* Manager(const CObject* pObject) const { return Member<CDynamicPropertyManager*>(pObject); }
};
