// The object array property: resizing by copies, the text block with its count, the binary form.
#include "properties/ObjectArrayProperty.h"

#include "files/File.h"
#include "foundation/StringUtil.h"
#include "foundation/VirtualArray.h"
#include "object/Object.h"
#include "object/ObjectStream.h"
#include "properties/ArrayProperty.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// The least a binary element takes: its marker and its class version.
constexpr u32 kMinBinaryElementBytes = 8;

// The comparison stops after the length of Prefix, so whatever follows it in Text, such as the
// number of a count line, does not matter.
bool StartsWithNoCase(const char* Text, const char* Prefix)
{
    return StrNICmp(Text, Prefix, static_cast<int>(std::strlen(Prefix))) == 0;
}

// Whether the line is a count line; *pCount receives the number after its prefix.
bool ParseCountLine(const char* Line, long long* pCount)
{
    // Both spellings are read, in any case, while WriteValueText writes only the first. "Array
    // Count=12" gives 12 and a prefix without digits gives 0; the range is left to the caller to
    // check. *pCount stays untouched for other lines.
    for (const char* Prefix : {"Array Count=", "Item Count="})
        if (StartsWithNoCase(Line, Prefix))
        {
            *pCount = std::strtoll(Line + std::strlen(Prefix), nullptr, 10);
            return true;
        }
    return false;
}

void ReportBadArray(const char* Reason, const CJString& Name)
{
    CJString Text;
    Text.Format("The object array \"%s\" %s in \"%s\".", Name.GetpChars(), Reason, g_ReferencingSource.GetpChars());
    ReportDataError("Fatal Error", Text.GetpChars());
}
} // namespace

// The base class gets the offset of the count, so Member<u32> on the owner is the element count;
// block and capacity are reached through their own offsets. pElementClass must not be null,
// because its object size is read here as the stride between elements.
CObjectArrayProperty::CObjectArrayProperty(const char* Name, int CountOffset, int CountSize, int, int CapacityOffset,
                                           int CapacitySize, int, int ArrayOffset, int ArraySize, int, int WholeOffset,
                                           int WholeSize, int, const char* SourceName, CClassInfo* pElementClass,
                                           int EditMode)
    : CProperty(Name, nullptr, CountOffset, CountSize, EditMode), m_CapacityOffset(CapacityOffset),
      m_CapacitySize(CapacitySize), m_ArrayOffset(ArrayOffset), m_ArraySize(ArraySize), m_pElementClass(pElementClass),
      m_ElementSize(static_cast<s32>(pElementClass->GetObjectSize()))
{
    m_WholeMemberOffset = WholeOffset;
    m_ValueSize = WholeSize;
    m_SourceName = SourceName;
}

// The owner holds one pointer to a block in which the elements lie side by side, not a table of
// element pointers. Constness of the owner does not extend to the block.
u8* CObjectArrayProperty::GetBlock(const CObject* pOwner) const
{
    return *reinterpret_cast<u8* const*>(reinterpret_cast<const u8*>(pOwner) + m_ArrayOffset);
}

// A capacity offset of 0 means that the owner has no capacity member. The count then stands in for
// it, so in SetCount each change of count leads to a new block.
u32 CObjectArrayProperty::GetCapacity(const CObject* pOwner) const
{
    if (!m_CapacityOffset) return GetCount(pOwner);
    return *reinterpret_cast<const u32*>(reinterpret_cast<const u8*>(pOwner) + m_CapacityOffset);
}

// Only overwrites the members; the previous block is not freed, so the caller must have destroyed
// it or still be using it.
void CObjectArrayProperty::StoreBlock(CObject* pOwner, u8* pBlock, u32 Count, u32 Capacity)
{
    *reinterpret_cast<u8**>(reinterpret_cast<u8*>(pOwner) + m_ArrayOffset) = pBlock;
    Member<u32>(pOwner) = Count;
    if (m_CapacityOffset) *reinterpret_cast<u32*>(reinterpret_cast<u8*>(pOwner) + m_CapacityOffset) = Capacity;
}

// Drops the old elements without copying them and makes a block of exactly Count elements at their
// defaults. For 0 the owner keeps the null block that DestroyMember left. The new block is stored
// before the defaults are set, since GetElement finds it through the owner.
void CObjectArrayProperty::ReplaceBlock(CObject* pOwner, u32 Count)
{
    DestroyMember(pOwner);
    if (Count == 0) return;
    auto* pBlock =
        reinterpret_cast<u8*>(m_pElementClass->CreateObjectArray(static_cast<int>(Count), __FILE__, __LINE__));
    StoreBlock(pOwner, pBlock, Count, Count);
    for (u32 i = 0; i < Count; ++i)
        GetElement(pOwner, i)->SetPropertiesToDefaults();
}

// Resizes by copying elements, either within the block or into a new one. After a change of block,
// pointers to elements are stale. With a capacity member the block does not shrink: at count 0 it
// stays allocated, and DestroyMember is what releases it.
void CObjectArrayProperty::SetCount(CObject* pOwner, unsigned NewCount, int Position)
{
    const u32 Old = GetCount(pOwner);
    if (NewCount == Old) return;
    const u32 Capacity = GetCapacity(pOwner);
    const SArrayResize Resize(Old, NewCount, Position);
    const u32 Removed = Resize.Removed, Added = Resize.Added, Pos = Resize.Pos;
    u32 NewCapacity = NewCount;
    // Doubling leaves room for later insertions: going from count and capacity 4 to count 5 makes
    // a block of 10, and counts 6 to 10 then need no new one.
    if (m_CapacityOffset) NewCapacity = NewCount > Capacity ? 2 * NewCount : Capacity;

    u8* pBlock = GetBlock(pOwner);
    const std::size_t Stride = static_cast<std::size_t>(m_ElementSize);
    auto At = [Stride](u8* pBase, u32 Index) { return reinterpret_cast<CObject*>(pBase + Index * Stride); };
    if (NewCapacity == Capacity)
    {
        // The direction of each loop keeps a source from being overwritten before it is copied.
        // Removing 2 of 5 at position 1 goes upwards, 3 to 1 and then 4 to 2. Inserting 1 into 3
        // at position 1 goes downwards, 2 to 3 and then 1 to 2.
        if (Removed)
            for (u32 i = Pos; i + Removed < Old; ++i)
                At(pBlock, i)->CopyFrom(At(pBlock, i + Removed));
        else
            for (u32 i = NewCount; i-- > Pos + Added;)
                At(pBlock, i)->CopyFrom(At(pBlock, i - Added));
    }
    else
    {
        u8* pNew = NewCapacity ? reinterpret_cast<u8*>(m_pElementClass->CreateObjectArray(static_cast<int>(NewCapacity),
                                                                                          __FILE__, __LINE__))
                               : nullptr;
        // Elements before Pos keep their index; those behind the change shift by Removed or Added.
        // The old block must live until these copies are done.
        for (u32 i = 0; i < Pos; ++i)
            At(pNew, i)->CopyFrom(At(pBlock, i));
        if (Removed)
            for (u32 i = Pos; i < NewCount; ++i)
                At(pNew, i)->CopyFrom(At(pBlock, i + Removed));
        else
            for (u32 i = Pos; i < Old; ++i)
                At(pNew, i + Added)->CopyFrom(At(pBlock, i));
        m_pElementClass->DestroyObjectArray(reinterpret_cast<CObject*>(pBlock));
        pBlock = pNew;
    }
    // Added slots can still hold an element that was shifted away or removed earlier, because
    // blocks are reused, so they are reset before the new count makes them visible.
    for (u32 i = Pos; i < Pos + Added; ++i)
        At(pBlock, i)->SetPropertiesToDefaults();
    StoreBlock(pOwner, pBlock, NewCount, NewCapacity);
}

// A position past the end appends: 9 in an array of 3 becomes 3. The returned pointer holds until
// a later change of count moves the elements.
CObject* CObjectArrayProperty::InsertElement(CObject* pOwner, unsigned Position)
{
    Position = std::min(Position, GetCount(pOwner));
    SetCount(pOwner, GetCount(pOwner) + 1, static_cast<int>(Position));
    return GetElement(pOwner, Position);
}

void CObjectArrayProperty::TraverseSubObjects(void* pContext, CObject* pOwner)
{
    for (u32 i = 0; i < GetCount(pOwner); ++i)
    {
        CObject* pElement = GetElement(pOwner, i);
        pElement->TraverseSubObjects(pContext);
        for (u32 p = 0; p < m_pElementClass->GetNumProperties(); ++p)
            if (m_pElementClass->GetProperty(p)->GetEditMode() != EDIT_MODE_HIDDEN)
                m_pElementClass->GetProperty(p)->TraverseSubObjects(pContext, pElement);
    }
}

void CObjectArrayProperty::CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty)
{
    // Emptying the destination below would otherwise discard the very elements to be copied.
    if (pDest == pSource) return;
    const auto* pSourceArray = static_cast<const CObjectArrayProperty*>(pSourceProperty);
    const u32 Count = pSourceArray->GetCount(pSource);
    // Going through 0 makes every element count as added, so each starts from its defaults instead
    // of from its former contents.
    SetCount(pDest, 0, -1);
    SetCount(pDest, Count, -1);
    for (u32 i = 0; i < Count; ++i)
        GetElement(pDest, i)->CopyFrom(pSourceArray->GetElement(pSource, i));
}

bool CObjectArrayProperty::IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const
{
    const auto* pArrayB = static_cast<const CObjectArrayProperty*>(pPropertyB);
    const u32 Count = GetCount(pA);
    if (Count != pArrayB->GetCount(pB)) return false;
    for (u32 i = 0; i < Count; ++i)
        if (!GetElement(pA, i)->IsEqual(pArrayB->GetElement(pB, i))) return false;
    return true;
}

// Does not look at the old pointer, so it is meant for a member that owns no block yet.
void CObjectArrayProperty::InitializeMember(CObject* pOwner)
{
    StoreBlock(pOwner, nullptr, 0, 0);
}

// Leaves a null block with zero counts, a state that the other methods accept as an empty array.
void CObjectArrayProperty::DestroyMember(CObject* pOwner)
{
    m_pElementClass->DestroyObjectArray(reinterpret_cast<CObject*>(GetBlock(pOwner)));
    StoreBlock(pOwner, nullptr, 0, 0);
}

void CObjectArrayProperty::PostLoad(CObject* pOwner, bool bWithSlot)
{
    for (u32 i = 0; i < GetCount(pOwner); ++i)
    {
        // The slot refers to a fresh local that is not read afterwards, so a pointer stored
        // through it does not change the array; the elements are part of the block and cannot be
        // swapped singly.
        CObject* pIgnored = nullptr;
        CTypedCObjectPointer<CClassThatCanNotBeConstructedOrDerivedFrom> Slot(&pIgnored);
        GetElement(pOwner, i)->PostLoad(bWithSlot ? &Slot : nullptr);
    }
}

void CObjectArrayProperty::GetAsString(const CObject* pOwner, CJString* pText) const
{
    pText->Format("%d", static_cast<int>(GetCount(pOwner)));
}

// With a stream, Value is ignored and the block that follows is read. Without one, Value is just a
// count: "7" resizes to 7 elements, and null or text without digits gives 0.
void CObjectArrayProperty::SetFromString(CObject* pOwner, const char* Value, CObjectStream* pStream)
{
    if (pStream)
    {
        ReadBlock(pOwner, pStream);
        return;
    }
    const long long Count = Value ? std::strtoll(Value, nullptr, 10) : 0;
    if (Count < 0 || Count > kMaxReadArrayCount)
    {
        ReportBadArray("was given an impossible count", m_Name);
        return;
    }
    SetCount(pOwner, static_cast<unsigned>(Count), -1);
}

void CObjectArrayProperty::ReadBlock(CObject* pOwner, CObjectStream* pStream)
{
    // The block is scanned once first: the elements are placed before any of them is read, so that no element
    // moves after the stream has noted its identity or the references it waits for.
    const int Start = pStream->GetPos();
    // Every declared element takes at least one byte of the block.
    const u32 BytesLeft = pStream->GetBytesLeft();
    CJString Line;
    long long Declared = 0;
    bool bDeclared = false;
    u32 NumItems = 0;
    ForEachBlockLine(pStream, [&](const char* p) {
        long long Count = 0;
        if (ParseCountLine(p, &Count))
        {
            Declared = Count;
            bDeclared = true;
        }
        else
        {
            ++NumItems;
        }
    });
    pStream->Seek(Start);
    // These checks come before ReplaceBlock, so a refused count leaves the present elements alone
    // and allocates nothing.
    if (bDeclared && (Declared < 0 || Declared > kMaxReadArrayCount || Declared > static_cast<long long>(BytesLeft)))
    {
        ReportBadArray("has an impossible count", m_Name);
        return;
    }
    if (bDeclared && NumItems > Declared)
    {
        ReportBadArray("holds more items than its count", m_Name);
        return;
    }
    // A count above the number of items is accepted: with a count of 5 and 3 items, elements 3 and
    // 4 keep their defaults.
    const u32 Final = bDeclared ? static_cast<u32>(Declared) : NumItems;
    ReplaceBlock(pOwner, Final);

    u32 Next = 0;
    pStream->ReadLine(Line);
    while (pStream->ReadLine(Line))
    {
        const char* p = SkipWhiteSpace(Line.GetpChars());
        if (!*p) break;
        if (*p == '}') break;
        long long Count = 0;
        if (*p == '{' || ParseCountLine(p, &Count)) continue;
        // Keeps Next inside the block even if this pass meets more item lines than the scan
        // counted.
        if (Next >= Final) break;
        if (!GetElement(pOwner, Next++)->ReadFromStream(pStream))
        {
            ReportBadArray("holds an item that could not be read", m_Name);
            return;
        }
    }
}

void CObjectArrayProperty::WriteValueText(const CObject* pOwner, CFile* pFile) const
{
    auto* pStream = dynamic_cast<CObjectStream*>(pFile);
    const u32 Count = GetCount(pOwner);
    pFile->WriteLine("Array");
    pFile->WriteLine("{");
    pFile->Indent();
    CJString Line;
    Line.Format("Array Count=%u", Count);
    pFile->WriteLine(Line);
    // For a file that is no object stream the count is written without items.
    for (u32 i = 0; i < Count && pStream; ++i)
    {
        pFile->WriteString("Array Item=");
        GetElement(pOwner, i)->WriteAscii(pStream, true);
    }
    pFile->Outdent();
    pFile->WriteLine("}");
}

void CObjectArrayProperty::WriteBinary(const CObject* pOwner, CFile* pFile) const
{
    auto* pStream = dynamic_cast<CObjectStream*>(pFile);
    // The count must match the elements that follow, so without an object stream 0 is written.
    const u32 Count = pStream ? GetCount(pOwner) : 0;
    *pFile << Count;
    for (u32 i = 0; i < Count; ++i)
        GetElement(pOwner, i)->WriteBinary(pStream);
}

// The old elements go first, so a failure does not bring them back: a bad count leaves the array
// empty, and a failing element leaves it at full count with the later ones at defaults.
bool CObjectArrayProperty::ReadBinary(CObject* pOwner, CFile* pFile)
{
    auto* pStream = dynamic_cast<CObjectStream*>(pFile);
    DestroyMember(pOwner);
    if (!pStream || pFile->GetBytesLeft() < 4) return false;
    u32 Count = 0;
    *pFile >> Count;
    // Checked before allocating: a count of 100 needs at least 800 bytes left. The product is
    // formed in 64 bits so that it cannot wrap.
    if (Count > kMaxReadArrayCount || static_cast<u64>(Count) * kMinBinaryElementBytes > pFile->GetBytesLeft())
        return false;
    ReplaceBlock(pOwner, Count);
    for (u32 i = 0; i < Count; ++i)
        if (!GetElement(pOwner, i)->ReadBinary(pStream)) return false;
    return true;
}

void CObjectArrayProperty::PreloadReferencedItems(const CObject* pOwner)
{
    for (u32 i = 0; i < GetCount(pOwner); ++i)
        GetElement(pOwner, i)->PreloadReferencedItems();
}

void CObjectArrayProperty::SearchPropertyTree(const CObject* pOwner, CPropertyTreeSearchCallBack* pCallBack)
{
    for (u32 i = 0; i < GetCount(pOwner); ++i)
        GetElement(pOwner, i)->SearchPropertyTree(pCallBack);
}

void* CObjectArrayProperty::AllocateArray(int, const char*, int)
{
    JASSERT(!"object arrays cannot be elements of property arrays");
    return nullptr;
}

void CObjectArrayProperty::FreeArray(void*)
{
    JASSERT(!"object arrays cannot be elements of property arrays");
}
