// CObjectArrayProperty: a list of objects of one class held by value in one block (a CList<T> of the owner).
#pragma once

#include "properties/Property.h"

// The property reaches three words of the owner's list: the element block, the count (this descriptor's member)
// and the capacity. Blocks come from the element class's array creation; every slot up to the capacity is a
// constructed object. Elements move between slots by CObject::CopyFrom.
class CObjectArrayProperty : public CProperty
{
public:
    CObjectArrayProperty(const char* Name, int CountOffset, int CountSize, int CountOffsetAgain, int CapacityOffset,
                         int CapacitySize, int CapacityOffsetAgain, int ArrayOffset, int ArraySize,
                         int ArrayOffsetAgain, int WholeOffset, int WholeSize, int WholeOffsetAgain,
                         const char* SourceName, CClassInfo* pElementClass, int EditMode);

    u32 GetCount(const CObject* pOwner) const { return Member<u32>(pOwner); }
    CObject* GetElement(const CObject* pOwner, u32 Index) const
    {
        return reinterpret_cast<CObject*>(GetBlock(pOwner) + static_cast<std::size_t>(Index) * m_ElementSize);
    }
    // Resizes, inserting elements at their defaults or removing them at Position (-1: at the end).
    void SetCount(CObject* pOwner, unsigned NewCount, int Position);
    // Position is cut to the count; answers the new element.
    CObject* InsertElement(CObject* pOwner, unsigned Position);
    virtual void SetFromDisplayText(CObject* pOwner, const char* Text) { SetFromString(pOwner, Text, nullptr); }

    CProperty* Clone() const override { return JNEW CObjectArrayProperty(*this); }
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;
    bool IsSimpleValue() const override { return false; }
    void TraverseSubObjects(void* pContext, CObject* pOwner) override;
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override;
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override;
    void InitializeMember(CObject* pOwner) override;
    void DestroyMember(CObject* pOwner) override;
    void SetToDefault(CObject* pOwner) override { DestroyMember(pOwner); }
    void PostLoad(CObject* pOwner, bool bWithSlot) override;
    void GetAsString(const CObject* pOwner, CJString* pText) const override;
    void SetFromString(CObject* pOwner, const char* Value, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    bool IsDefault(const CObject* pOwner) const override { return GetCount(pOwner) == 0; }
    void WriteValueText(const CObject* pOwner, CFile* pFile) const override;
    void WriteBinary(const CObject* pOwner, CFile* pFile) const override;
    bool ReadBinary(CObject* pOwner, CFile* pFile) override;
    void PreloadReferencedItems(const CObject* pOwner) override;
    void SearchPropertyTree(const CObject* pOwner, CPropertyTreeSearchCallBack* pCallBack) override;
    // An object array is never the element of a property array.
    void* AllocateArray(int Count, const char* File, int Line) override;
    void FreeArray(void* pArray) override;

    s32 m_CapacityOffset;
    s32 m_CapacitySize;
    s32 m_ArrayOffset;
    s32 m_ArraySize;
    CClassInfo* m_pElementClass;
    s32 m_ElementSize;

private:
    u8* GetBlock(const CObject* pOwner) const;
    u32 GetCapacity(const CObject* pOwner) const;
    // Releases the block and stores a new one of Count elements at their defaults, count and capacity Count.
    void ReplaceBlock(CObject* pOwner, u32 Count);
    void StoreBlock(CObject* pOwner, u8* pBlock, u32 Count, u32 Capacity);
    void ReadBlock(CObject* pOwner, CObjectStream* pStream);
};
