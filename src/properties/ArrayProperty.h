// CPropertyArrayProperty: a growable array of plain values of one kind, described by one element descriptor.
#pragma once

#include "foundation/ArrayPOD.h"
#include "properties/Property.h"

#include <functional>

class CVirtualArray;

// Counts read from a text form beyond this are refused; binary and stream counts are also bounded by the data.
constexpr u32 kMaxReadArrayCount = 1u << 20;

// Where a resize from Old to New elements acts: Removed or Added elements at Pos. Position -1 means at the end; a
// larger one is cut to the shorter count.
struct SArrayResize
{
    SArrayResize(u32 Old, u32 New, int Position);

    u32 Removed = 0;
    u32 Added = 0;
    u32 Pos;
};

// Calls Do with each line at the top level of the braced block that starts at the stream's position (its "{"
// line), leading white space skipped, up to the block's closing "}" or an empty line; nested blocks are passed over.
void ForEachBlockLine(CObjectStream* pStream, const std::function<void(const char*)>& Do);

// The owner keeps a count word (this descriptor's member), a pointer to the element block and optionally a
// capacity word. Element i lies at the block plus i x m_ElementSize and is handed to the element descriptor (whose
// member offset is 0) as its base address. With item names the array is a fixed set, element i named by item i.
class CPropertyArrayProperty : public CProperty
{
public:
    CPropertyArrayProperty(const char* Name, int CountOffset, int CountSize, int CountOffsetAgain, int CapacityOffset,
                           int CapacitySize, int CapacityOffsetAgain, int ArrayOffset, int ArraySize,
                           int ArrayOffsetAgain, int WholeOffset, int WholeSize, int WholeOffsetAgain,
                           const char* SourceName, int bPooledStorage, CProperty* pElementProperty, int EditMode,
                           CVirtualArray* pItemNames);
    // No capacity word; storage from the element descriptor.
    CPropertyArrayProperty(const char* Name, int CountOffset, int CountSize, int CountOffsetAgain, int ArrayOffset,
                           int ArraySize, int ArrayOffsetAgain, CProperty* pElementProperty, int EditMode,
                           CVirtualArray* pItemNames);
    CPropertyArrayProperty(const CPropertyArrayProperty& Other);
    ~CPropertyArrayProperty() override;

    u32 GetCount(const CObject* pObject) const { return Member<u32>(pObject); }
    u32 GetCapacity(const CObject* pObject) const;
    u8* GetBlock(const CObject* pObject) const;
    CObject* GetElement(const CObject* pObject, u32 Index) const
    {
        return reinterpret_cast<CObject*>(GetBlock(pObject) + static_cast<std::size_t>(Index) * m_ElementSize);
    }
    CProperty* GetElementProperty() const { return m_pElementProperty; }
    CVirtualArray* GetItemNames() const { return m_pItemNames; }

    // Resizes: new elements are inserted (initialised and set to their defaults), removed ones destroyed, at
    // Position (-1: at the end). Arrays with a capacity word grow to twice the count unless bExact.
    void SetCount(CObject* pObject, unsigned NewCount, int Position = -1, bool bExact = false);
    CObject* AddElement(CObject* pObject);
    void RemoveElement(CObject* pObject, int Position);
    virtual void SetFromDisplayText(CObject* pObject, const char* Text);

    CProperty* Clone() const override { return JNEW CPropertyArrayProperty(*this); }
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;
    bool IsSimpleValue() const override { return false; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override;
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override;
    void InitializeMember(CObject* pObject) override;
    void DestroyMember(CObject* pObject) override;
    void SetToDefault(CObject* pObject) override;
    void PostLoad(CObject* pObject, bool bWithSlot) override;
    void GetAsString(const CObject* pObject, CJString* pText) const override;
    void SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream) override;
    void SetFromString(CObject* pObject, const char* Name, const char* Text, CObjectStream* pStream,
                       int LinePosition) override;
    bool ShouldWrite(const CObject* pObject) const override { return m_bAlwaysWrite || GetCount(pObject) != 0; }
    bool IsDefault(const CObject* pObject) const override { return GetCount(pObject) == 0; }
    void WriteValueText(const CObject* pObject, CFile* pFile) const override;
    void WriteTagged(const CObject* pObject, CFile* pFile) const override;
    void WriteBinary(const CObject* pObject, CFile* pFile) const override;
    bool ReadBinary(CObject* pObject, CFile* pFile) override;
    void WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream,
                              const CObject* pReference) const override;
    void ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream) override;
    bool MatchesPropertyName(const char* Name) const override;
    void PreloadReferencedItems(const CObject* pObject) override;
    void SearchPropertyTree(const CObject* pObject, CPropertyTreeSearchCallBack* pCallBack) override;
    // Arrays of arrays are not supported: these are programming errors.
    void* AllocateArray(int Count, const char* File, int Line) override;
    void FreeArray(void* pArray) override;
    bool Validate(const CObject* pObject) const override;
    bool HasValidation() const override { return m_pElementProperty->HasValidation(); }

    s32 m_CapacityOffset = 0;
    s32 m_CapacitySize = 0;
    s32 m_ArrayOffset;
    s32 m_ArraySize;
    CProperty* m_pElementProperty;
    s32 m_ElementSize;
    CVirtualArray* m_pItemNames;
    s32 m_bPooledStorage = 0;
    s32 m_bWriteItemCount = 1;
    s32 m_bBlockForm = 1;
    const char* m_pSeparatorLine = nullptr;
    s32 m_bShowArrayEditors;

private:
    bool IsElementName(const char* Name) const;
    void ReadBlock(CObject* pObject, CObjectStream* pStream);
    u8* AllocateBlock(u32 Capacity) const;
    void FreeBlock(u8* pBlock, u32 Capacity) const;
};

// The descriptor of an owner's CArrayPOD<T> member at Offset (WholeSize bytes, written under SourceName): its count
// and capacity words and element block, pooled storage, each element described by pElement.
template <class T>
CPropertyArrayProperty* NewArrayPODProperty(const char* Name, int Offset, int WholeSize, const char* SourceName,
                                            CProperty* pElement, int EditMode)
{
    using A = CArrayPOD<T>;
    return JNEW CPropertyArrayProperty(Name, Offset + JMEMBER_OFFSET(A, m_NumItems), 4, 0,
                                       Offset + JMEMBER_OFFSET(A, m_NumAllocatedSlots), 4, 0,
                                       Offset + JMEMBER_OFFSET(A, m_pData), sizeof(void*), 0, Offset, WholeSize, 0,
                                       SourceName, 1, pElement, EditMode, nullptr);
}
