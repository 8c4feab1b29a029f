// The property array: resizing with the capacity rule, the braced text block, the binary and stream forms.
#include "properties/ArrayProperty.h"

#include "files/File.h"
#include "foundation/MemoryPool.h"
#include "foundation/PerformanceMonitor.h"
#include "foundation/StringUtil.h"
#include "foundation/VirtualArray.h"
#include "object/NetworkMessageStream.h"
#include "object/ObjectStream.h"
#include "object/ReferencePatcher.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// Handles an array member of an object through offsets: a count, a pointer to a block of elements
// and, for some arrays, a capacity. An element property does the work on each element, while this
// code decides how many there are and where they lie. Loading, copying and editing change the size
// through SetCount, which moves elements as raw values and takes references still waiting to be
// patched along with them. Arrays with item names have one element per name and are read by name;
// the others are read in order. Counts read from text, files or network messages are checked
// before memory is taken for them.
CPerformanceMonitor& SetCountMonitor()
{
    static CPerformanceMonitor s_Monitor("ArrayProperty_SetCount", 0, 0.f);
    return s_Monitor;
}

CPerformanceMonitor& ReallocMonitor()
{
    static CPerformanceMonitor s_Monitor("ArrayProperty_SetCount_Realloc", 0, 0.f);
    return s_Monitor;
}

bool IsCountName(const char* Name)
{
    // WriteValueText writes only the first spelling; the reader takes both.
    return StrICmp(Name, "Item Count") == 0 || StrICmp(Name, "Array Count") == 0;
}

// A count from outside input: refused (reported, answering false) when negative or beyond Limit.
bool CheckReadCount(long long Count, u64 Limit, const CJString& Name)
{
    // The sign is tested before the cast, which would turn a negative count into a huge one. A
    // count equal to Limit passes.
    if (Count >= 0 && static_cast<u64>(Count) <= Limit) return true;
    CJString Text;
    Text.Format("The array \"%s\" has a count of %lld, which is not possible here, in \"%s\".", Name.GetpChars(), Count,
                g_ReferencingSource.GetpChars());
    ReportDataError("Fatal Error", Text.GetpChars());
    return false;
}
} // namespace

// Turns a change of count into a run of elements to remove or insert. A negative Position means
// the end, and larger ones are capped so that the run stays inside the array. From 10 to 7 at
// position 9, Pos becomes 7 and elements 7, 8 and 9 go; from 4 to 6 at position 1, old elements 1
// ... 3 move to 3 ... 5.
SArrayResize::SArrayResize(u32 Old, u32 New, int Position)
{
    if (New < Old)
    {
        Removed = Old - New;
        Pos = Position < 0 ? New : std::min(static_cast<u32>(Position), New);
    }
    else
    {
        Added = New - Old;
        Pos = Position < 0 ? Old : std::min(static_cast<u32>(Position), Old);
    }
}

// Hands Do each line at the block's own level and leaves the stream behind the closing brace.
// Lines in nested braces are skipped, unless Do reads them from the stream itself, in which case
// the walk goes on after them. The pointer given to Do points into Line and is good only during
// that call.
void ForEachBlockLine(CObjectStream* pStream, const std::function<void(const char*)>& Do)
{
    CJString Line;
    pStream->ReadLine(Line); // the "{" line
    for (int Depth = 0; pStream->ReadLine(Line);)
    {
        const char* p = SkipWhiteSpace(Line.GetpChars());
        // An empty line ends the walk too, at whatever depth.
        if (!*p) break;
        if (*p == '{')
        {
            ++Depth;
            continue;
        }
        if (*p == '}')
        {
            // Only a closing brace met at depth 0 belongs to this block; one met deeper just leads
            // back up a level.
            if (Depth-- == 0) break;
            continue;
        }
        if (Depth == 0) Do(p);
    }
}

// The count is the value the base class handles, so its offset and size go to CProperty. The
// unnamed parameters are ignored. The element property becomes this object's own and is deleted
// with it; the item names are only pointed to.
CPropertyArrayProperty::CPropertyArrayProperty(const char* Name, int CountOffset, int CountSize, int,
                                               int CapacityOffset, int CapacitySize, int, int ArrayOffset,
                                               int ArraySize, int, int WholeOffset, int WholeSize, int,
                                               const char* SourceName, int bPooledStorage, CProperty* pElementProperty,
                                               int EditMode, CVirtualArray* pItemNames)
    : CProperty(Name, nullptr, CountOffset, CountSize, EditMode), m_CapacityOffset(CapacityOffset),
      m_CapacitySize(CapacitySize), m_ArrayOffset(ArrayOffset), m_ArraySize(ArraySize),
      m_pElementProperty(pElementProperty), m_ElementSize(pElementProperty->m_ValueSize), m_pItemNames(pItemNames),
      m_bPooledStorage(bPooledStorage), m_bShowArrayEditors(pItemNames ? 0 : 1)
{
    // Replaces the size of the count, which the base was given, by that of the whole array member.
    m_WholeMemberOffset = WholeOffset;
    m_ValueSize = WholeSize;
    m_SourceName = SourceName;
}

// The form without capacity, whole-member or storage arguments; those members stay as the class
// and the base constructor set them.
CPropertyArrayProperty::CPropertyArrayProperty(const char* Name, int CountOffset, int CountSize, int, int ArrayOffset,
                                               int ArraySize, int, CProperty* pElementProperty, int EditMode,
                                               CVirtualArray* pItemNames)
    : CProperty(Name, nullptr, CountOffset, CountSize, EditMode), m_ArrayOffset(ArrayOffset), m_ArraySize(ArraySize),
      m_pElementProperty(pElementProperty), m_ElementSize(pElementProperty->m_ValueSize), m_pItemNames(pItemNames),
      m_bShowArrayEditors(pItemNames ? 0 : 1)
{
}

// The element property is cloned because each array property deletes its own; a shared pointer
// would be deleted twice. The item names stay shared.
CPropertyArrayProperty::CPropertyArrayProperty(const CPropertyArrayProperty& Other)
    : CProperty(Other), m_CapacityOffset(Other.m_CapacityOffset), m_CapacitySize(Other.m_CapacitySize),
      m_ArrayOffset(Other.m_ArrayOffset), m_ArraySize(Other.m_ArraySize),
      m_pElementProperty(Other.m_pElementProperty->Clone()), m_ElementSize(Other.m_ElementSize),
      m_pItemNames(Other.m_pItemNames), m_bPooledStorage(Other.m_bPooledStorage),
      m_bWriteItemCount(Other.m_bWriteItemCount), m_bBlockForm(Other.m_bBlockForm),
      m_pSeparatorLine(Other.m_pSeparatorLine), m_bShowArrayEditors(Other.m_bShowArrayEditors)
{
}

CPropertyArrayProperty::~CPropertyArrayProperty()
{
    delete m_pElementProperty;
}

u32 CPropertyArrayProperty::GetCapacity(const CObject* pObject) const
{
    // An offset of 0 means that there is no capacity member. The block then holds exactly the
    // count, so SetCount makes a new block at each change of size.
    if (!m_CapacityOffset) return GetCount(pObject);
    return *reinterpret_cast<const u32*>(reinterpret_cast<const u8*>(pObject) + m_CapacityOffset);
}

u8* CPropertyArrayProperty::GetBlock(const CObject* pObject) const
{
    return *reinterpret_cast<u8* const*>(reinterpret_cast<const u8*>(pObject) + m_ArrayOffset);
}

// Gives raw room for Capacity elements, or null for none; SetCount initialises the elements it
// adds. The block must go back through FreeBlock, which picks the same one of the two allocators.
u8* CPropertyArrayProperty::AllocateBlock(u32 Capacity) const
{
    if (Capacity == 0) return nullptr;
    if (m_bPooledStorage)
    {
        // Multiplied in 64 bits so that the assertion sees the true size before it is cut to 32.
        const u64 Bytes = static_cast<u64>(Capacity) * static_cast<u64>(m_ElementSize);
        JASSERT(Bytes <= 0xFFFFFFFFu);
        return static_cast<u8*>(CMemoryPoolArray::Instance()->Allocate(
            static_cast<u32>(Bytes), m_pSourceFile ? m_pSourceFile : __FILE__, m_SourceLine));
    }
    return static_cast<u8*>(m_pElementProperty->AllocateArray(static_cast<int>(Capacity), __FILE__, __LINE__));
}

// Releases memory only; the elements must have been destroyed or moved out before. Capacity must
// be the one the block was allocated with, since the pool is told the size in bytes.
void CPropertyArrayProperty::FreeBlock(u8* pBlock, u32 Capacity) const
{
    if (!pBlock) return;
    if (m_bPooledStorage)
        CMemoryPoolArray::Instance()->Free(pBlock, Capacity * static_cast<u32>(m_ElementSize));
    else
        m_pElementProperty->FreeArray(pBlock);
}

// Resizes by adding or removing a run at Position, or at the end when it is negative. Elements
// keep their order and new ones start at their defaults. Pointers to elements may be stale
// afterwards, even when the block stays. An unchanged count returns at once and touches no
// element, so callers wanting fresh elements set 0 first.
void CPropertyArrayProperty::SetCount(CObject* pObject, unsigned NewCount, int Position, bool bExact)
{
    CPerformanceMonitorScope Timer(SetCountMonitor());
    const u32 Old = GetCount(pObject);
    if (NewCount == Old) return;
    const u32 Capacity = GetCapacity(pObject);
    const SArrayResize Resize(Old, NewCount, Position);
    const u32 Removed = Resize.Removed, Added = Resize.Added, Pos = Resize.Pos;
    // Without a capacity member, or with bExact, the block fits the count exactly. Otherwise it is
    // kept until it is too small or mostly empty. Growing to 5 with capacity 4 takes 10; falling
    // to 18 with capacity 320 is below 320 / 16 = 20 and leaves 18 + 1 = 19. A capacity of 20 or
    // less never shrinks here.
    u32 NewCapacity = NewCount;
    if (m_CapacityOffset && !bExact)
    {
        NewCapacity = Capacity;
        if (NewCount < Capacity / 16 && Capacity > 20) NewCapacity = NewCount + NewCount / 16;
        if (NewCount > Capacity) NewCapacity = 2 * NewCount;
    }
    CProperty* pElement = m_pElementProperty;
    const std::size_t Stride = static_cast<std::size_t>(m_ElementSize);
    u8* pBlock = GetBlock(pObject);
    auto At = [Stride](u8* pBase, u32 Index) { return reinterpret_cast<CObject*>(pBase + Index * Stride); };

    // References waiting to be patched into elements follow the elements they wait in, and go with removed ones.
    const bool bPatching = CReferencePatcher::IsAnyStreamReading();
    // Must come before the moves below: in place, the elements after the gap land on these same
    // addresses, and their waiting references would be forgotten as well.
    if (bPatching && Removed) CReferencePatcher::ForgetSlots(At(pBlock, Pos), Removed * Stride);

    if (NewCapacity == Capacity)
    {
        if (Removed)
        {
            // The removed elements are destroyed before others are copied over them.
            for (u32 i = Pos; i < Pos + Removed; ++i)
                pElement->DestroyMember(At(pBlock, i));
            // Runs upwards so that each element is read before its place is overwritten. With 6
            // elements and 2 removed at 1, it copies 3 to 1, 4 to 2 and 5 to 3. The places left
            // behind are not destroyed, as their contents now belong to the copies.
            for (u32 i = Pos; i + Removed < Old; ++i)
                pElement->CopyRawValue(At(pBlock, i), At(pBlock, i + Removed));
            if (bPatching)
                CReferencePatcher::MoveSlots(At(pBlock, Pos + Removed), (Old - Pos - Removed) * Stride,
                                             At(pBlock, Pos));
        }
        else
        {
            if (bPatching) CReferencePatcher::MoveSlots(At(pBlock, Pos), (Old - Pos) * Stride, At(pBlock, Pos + Added));
            // Runs downwards for the same reason. With 4 elements and 2 added at 1, it copies 3 to
            // 5, 2 to 4 and 1 to 3.
            for (u32 j = NewCount; j-- > Pos + Added;)
                pElement->CopyRawValue(At(pBlock, j), At(pBlock, j - Added));
            for (u32 i = Pos; i < Pos + Added; ++i)
            {
                // The place may still hold the raw bytes of an element that moved away, so it is
                // initialised before SetToDefault works on it.
                pElement->InitializeMember(At(pBlock, i));
                pElement->SetToDefault(At(pBlock, i));
            }
        }
    }
    else
    {
        CPerformanceMonitorScope ReallocTimer(ReallocMonitor());
        // With a new capacity of 0 this is null. Pos is then 0 as well, and nothing is copied into
        // it.
        u8* pNew = AllocateBlock(NewCapacity);
        for (u32 i = 0; i < Pos; ++i)
            pElement->CopyRawValue(At(pNew, i), At(pBlock, i));
        if (Removed)
        {
            for (u32 i = Pos; i + Removed < Old; ++i)
                pElement->CopyRawValue(At(pNew, i), At(pBlock, i + Removed));
            // The old block still holds the removed elements, and this is the last chance to
            // destroy them before it is freed.
            for (u32 i = Pos; i < Pos + Removed; ++i)
                pElement->DestroyMember(At(pBlock, i));
        }
        else
        {
            for (u32 i = Pos; i < Old; ++i)
                pElement->CopyRawValue(At(pNew, i + Added), At(pBlock, i));
            for (u32 i = Pos; i < Pos + Added; ++i)
            {
                pElement->InitializeMember(At(pNew, i));
                pElement->SetToDefault(At(pNew, i));
            }
        }
        // An array without a block had no elements for references to wait in. Otherwise two moves
        // are needed, because the elements before Pos keep their index while those after it shift.
        if (bPatching && pBlock)
        {
            CReferencePatcher::MoveSlots(pBlock, Pos * Stride, pNew);
            if (Removed)
                CReferencePatcher::MoveSlots(At(pBlock, Pos + Removed), (Old - Pos - Removed) * Stride, At(pNew, Pos));
            else
                CReferencePatcher::MoveSlots(At(pBlock, Pos), (Old - Pos) * Stride, At(pNew, Pos + Added));
        }
        // Frees with the old capacity. The surviving elements are not destroyed here, since their
        // raw values live on in the new block.
        FreeBlock(pBlock, Capacity);
        *reinterpret_cast<u8**>(reinterpret_cast<u8*>(pObject) + m_ArrayOffset) = pNew;
    }
    Member<u32>(pObject) = NewCount;
    if (m_CapacityOffset) *reinterpret_cast<u32*>(reinterpret_cast<u8*>(pObject) + m_CapacityOffset) = NewCapacity;
}

// Adds one default element at the end. The pointer holds only until the next resize.
CObject* CPropertyArrayProperty::AddElement(CObject* pObject)
{
    SetCount(pObject, GetCount(pObject) + 1);
    return GetElement(pObject, GetCount(pObject) - 1);
}

// Does nothing on an empty array. A negative position, or one past the end, removes the last
// element: with 5 elements, position 9 is capped to 4.
void CPropertyArrayProperty::RemoveElement(CObject* pObject, int Position)
{
    if (GetCount(pObject) > 0) SetCount(pObject, GetCount(pObject) - 1, Position);
}

void CPropertyArrayProperty::SetFromDisplayText(CObject* pObject, const char* Text)
{
    // Typed counts are clamped without a report: "-3" and text without a number both give 0, which
    // empties the array.
    const long long Count = std::strtoll(Text, nullptr, 10);
    SetCount(pObject, static_cast<unsigned>(std::clamp<long long>(Count, 0, kMaxReadArrayCount)));
}

void CPropertyArrayProperty::CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty)
{
    // Copying an object onto itself must stop here, because the resize to 0 would destroy the
    // source.
    if (pDest == pSource) return;
    const auto* pSourceArray = static_cast<const CPropertyArrayProperty*>(pSourceProperty);
    const u32 Count = pSourceArray->GetCount(pSource);
    // Emptied first so that each element is copied onto a fresh default, also when the counts
    // already match. The source's own property finds its elements, as its offsets may differ from
    // ours.
    SetCount(pDest, 0);
    SetCount(pDest, Count);
    for (u32 i = 0; i < Count; ++i)
        m_pElementProperty->CopyValue(GetElement(pDest, i), pSourceArray->GetElement(pSource, i),
                                      pSourceArray->m_pElementProperty);
}

bool CPropertyArrayProperty::IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const
{
    const auto* pArrayB = static_cast<const CPropertyArrayProperty*>(pPropertyB);
    const u32 Count = GetCount(pA);
    if (Count != pArrayB->GetCount(pB)) return false;
    for (u32 i = 0; i < Count; ++i)
        if (!m_pElementProperty->IsEqual(GetElement(pA, i), pArrayB->GetElement(pB, i), pArrayB->m_pElementProperty))
            return false;
    return true;
}

// Marks raw memory as an empty array. It frees nothing, so an array that holds elements must go
// through DestroyMember instead.
void CPropertyArrayProperty::InitializeMember(CObject* pObject)
{
    *reinterpret_cast<u8**>(reinterpret_cast<u8*>(pObject) + m_ArrayOffset) = nullptr;
    Member<u32>(pObject) = 0;
    if (m_CapacityOffset) *reinterpret_cast<u32*>(reinterpret_cast<u8*>(pObject) + m_CapacityOffset) = 0;
}

// Destroys the elements, drops references waiting in them and frees the block while count and
// capacity are still readable. The final reset leaves an empty array, so a second call finds
// nothing to do.
void CPropertyArrayProperty::DestroyMember(CObject* pObject)
{
    const u32 Count = GetCount(pObject);
    for (u32 i = 0; i < Count; ++i)
        m_pElementProperty->DestroyMember(GetElement(pObject, i));
    if (CReferencePatcher::IsAnyStreamReading() && GetBlock(pObject))
        CReferencePatcher::ForgetSlots(GetBlock(pObject), static_cast<std::size_t>(Count) * m_ElementSize);
    FreeBlock(GetBlock(pObject), GetCapacity(pObject));
    InitializeMember(pObject);
}

void CPropertyArrayProperty::SetToDefault(CObject* pObject)
{
    // Needed even when the count is already right, since SetCount would otherwise return early and
    // leave the old values. Named arrays then get one default element per name; others stay empty.
    SetCount(pObject, 0);
    if (m_pItemNames) SetCount(pObject, m_pItemNames->GetNumItems());
}

void CPropertyArrayProperty::PostLoad(CObject* pObject, bool bWithSlot)
{
    for (u32 i = 0; i < GetCount(pObject); ++i)
        m_pElementProperty->PostLoad(GetElement(pObject, i), bWithSlot);
}

void CPropertyArrayProperty::GetAsString(const CObject* pObject, CJString* pText) const
{
    // Only the count is shown. SetFromString without a stream takes such a number back.
    pText->Format("%d", static_cast<int>(GetCount(pObject)));
}

void CPropertyArrayProperty::SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream)
{
    // The null name stands for the array's own, and -1 switches off the check that takes back an
    // unread element.
    SetFromString(pObject, nullptr, Text, pStream, -1);
}

bool CPropertyArrayProperty::IsElementName(const char* Name) const
{
    if (StrICmp(Name, m_pElementProperty->GetName()) == 0) return true;
    const char* pAlternative = m_pElementProperty->GetAlternativeName();
    return pAlternative && pAlternative[0] && StrICmp(Name, pAlternative) == 0;
}

// Sorts the input by its form. Without a stream, Text is a count; the word "Array" under the
// array's own name opens a block; a known item name sets that element; in an array without item
// names, other lines append one element.
void CPropertyArrayProperty::SetFromString(CObject* pObject, const char* Name, const char* Text, CObjectStream* pStream,
                                           int LinePosition)
{
    if (!Text) Text = "";
    if (!pStream)
    {
        const long long Count = std::strtoll(Text, nullptr, 10);
        // A refused count leaves the array as it was.
        if (CheckReadCount(Count, kMaxReadArrayCount, m_Name)) SetCount(pObject, static_cast<unsigned>(Count));
        return;
    }
    const bool bArrayName = !Name || !Name[0] || StrICmp(Name, m_Name.GetpChars()) == 0 ||
                            (m_AlternativeName.IsNotEmpty() && StrICmp(Name, m_AlternativeName.GetpChars()) == 0);
    if (bArrayName && StrICmp(Text, "Array") == 0)
    {
        ReadBlock(pObject, pStream);
        return;
    }
    // One element given as a line of its own among the owner's lines.
    if (m_pItemNames)
    {
        // An unknown name is ignored, as a named array does not grow from its lines.
        const int Index = Name ? m_pItemNames->Find(Name, -1) : -1;
        if (Index >= 0 && static_cast<u32>(Index) < GetCount(pObject))
            m_pElementProperty->SetFromString(GetElement(pObject, static_cast<u32>(Index)), Text, pStream);
        return;
    }
    // Added in 64 bits so that the sum cannot wrap before it is checked.
    if (!CheckReadCount(static_cast<long long>(GetCount(pObject)) + 1, kMaxReadArrayCount, m_Name)) return;
    CObject* pElement = AddElement(pObject);
    m_pElementProperty->SetFromString(pElement, Name ? Name : m_pElementProperty->GetName(), Text, pStream,
                                      LinePosition);
    // An element that took nothing from its line (an owned object given only lines it does not know) is no element.
    if (LinePosition >= 0 && pStream->GetPos() == LinePosition) RemoveElement(pObject, -1);
}

// Reads a braced block in two passes over the same lines: the first counts, the second fills. An
// array without item names is replaced; a named one keeps its size and the values of elements the
// block does not mention.
void CPropertyArrayProperty::ReadBlock(CObject* pObject, CObjectStream* pStream)
{
    // The block is scanned once to learn the final count, so that the elements are placed before any of them is
    // read: an element that hands its own address to the stream (a reference waiting to be patched) must not be
    // moved by a later resize.
    const int Start = pStream->GetPos();
    long long Declared = 0;
    bool bDeclared = false;
    u32 NumElementLines = 0;
    CJString Name;
    ForEachBlockLine(pStream, [&](const char* p) {
        const char* pEquals = std::strchr(p, '=');
        if (!pEquals) return;
        Name.Set(p, static_cast<int>(pEquals - p));
        if (IsCountName(Name.GetpChars()))
        {
            Declared = std::strtoll(pEquals + 1, nullptr, 10);
            bDeclared = true;
        }
        else if (!m_pItemNames && IsElementName(Name.GetpChars()))
            ++NumElementLines;
    });
    // Every element the writer gives a count for takes a line of the block: a count its block cannot hold is
    // damage, however far below the general limit.
    const u32 BlockBytes = static_cast<u32>(pStream->GetPos() - Start);
    pStream->Seek(Start);
    // A refused count becomes 0, so that only the element lines decide the size.
    if (bDeclared && !CheckReadCount(Declared, std::min<u32>(kMaxReadArrayCount, BlockBytes), m_Name)) Declared = 0;

    u32 Final = 0;
    if (!m_pItemNames)
    {
        // The larger number wins. A count of 5 with 3 element lines gives 5 elements, the last two
        // at their defaults; a count of 2 with 3 lines gives 3, so no line is lost.
        Final = std::max(static_cast<u32>(Declared), NumElementLines);
        SetCount(pObject, 0);
        SetCount(pObject, Final);
    }
    u32 Next = 0;
    ForEachBlockLine(pStream, [&](const char* p) {
        // After a failure the rest of the block is passed over, not read.
        if (CDataReadScope::HasCurrentReadFailed()) return;
        const char* pEquals = std::strchr(p, '=');
        if (!pEquals) return;
        Name.Set(p, static_cast<int>(pEquals - p));
        const char* pValue = pEquals + 1;
        if (IsCountName(Name.GetpChars())) return;
        if (m_pItemNames)
        {
            const int Index = m_pItemNames->Find(Name, -1);
            if (Index >= 0 && static_cast<u32>(Index) < GetCount(pObject))
                m_pElementProperty->SetFromString(GetElement(pObject, static_cast<u32>(Index)), pValue, pStream);
        }
        else if (IsElementName(Name.GetpChars()) && Next < Final)
        {
            // The element may read its own nested block from the stream; the walk then continues
            // behind it.
            m_pElementProperty->SetFromString(GetElement(pObject, Next++), pValue, pStream);
        }
    });
}

// Writes the form that ReadBlock reads: "Array", then the elements in braces, each as a name and
// its value.
void CPropertyArrayProperty::WriteValueText(const CObject* pObject, CFile* pFile) const
{
    const auto* pStream = dynamic_cast<const CObjectStream*>(pFile);
    const bool bKeeps = pStream && pStream->KeepsReferences();
    const u32 Count = GetCount(pObject);
    pFile->WriteLine("Array");
    pFile->WriteLine("{");
    pFile->Indent();
    // With one element or none the count line is left out, as the reader can count the element
    // lines itself.
    if (!m_pItemNames && Count > 1)
    {
        CJString Line;
        Line.Format("%s=%d", "Item Count", static_cast<int>(Count));
        pFile->WriteLine(Line);
    }
    for (u32 i = 0; i < Count; ++i)
    {
        const CObject* pElement = GetElement(pObject, i);
        if (m_pItemNames)
        {
            // Elements beyond the list have no name to be written under.
            if (i >= m_pItemNames->GetNumItems()) break;
            // Left out only for a stream that keeps references. On reading, ReadBlock leaves such
            // an element at the value it already has.
            if (bKeeps && m_pElementProperty->IsDefault(pElement)) continue;
            pFile->WriteString(m_pItemNames->GetItemName(static_cast<int>(i)));
            pFile->WriteChar('=');
        }
        else
        {
            m_pElementProperty->WriteName(pElement, pFile);
        }
        m_pElementProperty->WriteValueText(pElement, pFile);
    }
    pFile->Outdent();
    pFile->WriteLine("}");
}

// The elements follow one another without a count or braces around them.
void CPropertyArrayProperty::WriteTagged(const CObject* pObject, CFile* pFile) const
{
    for (u32 i = 0; i < GetCount(pObject); ++i)
        m_pElementProperty->WriteTagged(GetElement(pObject, i), pFile);
}

// Writes the count and then the elements, each preceded by its name if the array has item names.
// ReadBinary relies on this order.
void CPropertyArrayProperty::WriteBinary(const CObject* pObject, CFile* pFile) const
{
    const u32 Count = GetCount(pObject);
    *pFile << Count;
    for (u32 i = 0; i < Count; ++i)
    {
        if (m_pItemNames)
        {
            // An element without a name still gets a name field, so that the layout stays the same
            // for each element.
            const char* pName = i < m_pItemNames->GetNumItems() ? m_pItemNames->GetItemName(static_cast<int>(i)) : "";
            *pFile << (pName ? pName : "");
        }
        m_pElementProperty->WriteBinary(GetElement(pObject, i), pFile);
    }
}

// Answers false on input that does not fit. The array then holds whatever was read so far, with
// the remaining elements at their defaults.
bool CPropertyArrayProperty::ReadBinary(CObject* pObject, CFile* pFile)
{
    SetCount(pObject, 0);
    if (pFile->GetBytesLeft() < 4) return false;
    u32 Count = 0;
    *pFile >> Count;
    // Every element takes at least one byte.
    if (Count > pFile->GetBytesLeft() || Count > kMaxReadArrayCount) return false;
    if (m_pItemNames)
    {
        // The elements come initialised and at their defaults from the resize; the file names those it carries.
        SetCount(pObject, m_pItemNames->GetNumItems(), -1, true);
        // Names may come in any order, and elements that are not mentioned keep their defaults.
        for (u32 n = 0; n < Count; ++n)
        {
            char Name[1024];
            if (!pFile->ReadString(Name, sizeof Name)) return false;
            const int Index = m_pItemNames->Find(Name, -1);
            // An unknown name ends the read: without its element property there is no telling how
            // long its value is, so the next name cannot be found.
            if (Index < 0 || static_cast<u32>(Index) >= GetCount(pObject)) return false;
            if (!m_pElementProperty->ReadBinary(GetElement(pObject, static_cast<u32>(Index)), pFile)) return false;
        }
        return true;
    }
    // The exact resize gives 100 elements a capacity of 100, where the usual growth from an empty
    // array would take 200.
    SetCount(pObject, Count, -1, true);
    for (u32 i = 0; i < Count; ++i)
        if (!m_pElementProperty->ReadBinary(GetElement(pObject, i), pFile)) return false;
    return true;
}

// Writes the difference from pReference, if there is one. With 3 elements on both sides and only
// the second changed, the stream gets a set bit for the count, a set bit, a clear bit with the
// element, and a set bit. With 4 against 3 it gets a clear bit, the count and all four elements,
// the last without a reference.
void CPropertyArrayProperty::WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream,
                                                  const CObject* pReference) const
{
    const u32 Count = GetCount(pObject);
    // -1 equals no count, so without a reference the count is written even when it is 0.
    const long long RefCount = pReference ? static_cast<long long>(GetCount(pReference)) : -1;
    const bool bSameCount = static_cast<long long>(Count) == RefCount;
    pStream->WriteBool(bSameCount);
    if (!bSameCount) pStream->Write(Count);
    // The per-element "same" bits follow only when the counts matched: that bit is all both sides share (the
    // reader's own count is the reference's only when it copied a reference in first).
    for (u32 i = 0; i < Count; ++i)
    {
        const CObject* pRefElement = static_cast<long long>(i) < RefCount ? GetElement(pReference, i) : nullptr;
        if (bSameCount)
        {
            const bool bEqual = m_pElementProperty->IsEqual(GetElement(pObject, i), pRefElement, m_pElementProperty);
            pStream->WriteBool(bEqual);
            if (bEqual) continue;
        }
        m_pElementProperty->WriteToNetworkStream(GetElement(pObject, i), pStream, pRefElement);
    }
}

// Mirrors WriteToNetworkStream. When the counts are marked the same, the array must already hold
// the reference's elements, because neither the count nor the unchanged elements are sent.
void CPropertyArrayProperty::ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream)
{
    const bool bSameCount = pStream->ReadBool(nullptr) != 0;
    if (!bSameCount)
    {
        u32 Count = 0;
        // Every element takes at least one bit of what is left.
        if (!pStream->Read(&Count) || Count > kMaxReadArrayCount || Count > pStream->GetNumBitsLeft())
        {
            CJString Text;
            Text.Format("The array \"%s\" of a recording has a count that its data cannot hold.", m_Name.GetpChars());
            ReportDataError("Improperly formatted network message", Text.GetpChars());
            return;
        }
        // Elements that remain keep their values, and those added at the end start at their
        // defaults.
        SetCount(pObject, Count);
    }
    for (u32 i = 0; i < GetCount(pObject); ++i)
    {
        if (CDataReadScope::HasCurrentReadFailed()) return;
        // The bit is read only if the writer wrote one; reading it in the other case would shift
        // all that follows. An element marked the same keeps its value.
        if (bSameCount && pStream->ReadBool(nullptr)) continue;
        m_pElementProperty->ReadFromNetworkStream(GetElement(pObject, i), pStream);
    }
}

// A named array answers to each of its item names, any other to the name of its element.
// SetFromString accepts such single lines.
bool CPropertyArrayProperty::MatchesPropertyName(const char* Name) const
{
    if (m_pItemNames) return m_pItemNames->Find(Name, -1) >= 0;
    return StrICmp(Name, m_pElementProperty->GetName()) == 0;
}

void CPropertyArrayProperty::PreloadReferencedItems(const CObject* pObject)
{
    for (u32 i = 0; i < GetCount(pObject); ++i)
        m_pElementProperty->PreloadReferencedItems(GetElement(pObject, i));
}

void CPropertyArrayProperty::SearchPropertyTree(const CObject* pObject, CPropertyTreeSearchCallBack* pCallBack)
{
    for (u32 i = 0; i < GetCount(pObject); ++i)
        m_pElementProperty->SearchPropertyTree(GetElement(pObject, i), pCallBack);
}

void* CPropertyArrayProperty::AllocateArray(int, const char*, int)
{
    // AllocateBlock comes here when the elements are arrays themselves and storage is not pooled.
    // A string literal is never null, so the condition is false each time.
    JASSERT(!"arrays of arrays are not supported");
    return nullptr;
}

void CPropertyArrayProperty::FreeArray(void*)
{
    JASSERT(!"arrays of arrays are not supported");
}

bool CPropertyArrayProperty::Validate(const CObject* pObject) const
{
    // Saves the walk when the element type has nothing to check. An empty array is valid.
    if (!m_pElementProperty->HasValidation()) return true;
    for (u32 i = 0; i < GetCount(pObject); ++i)
        if (!m_pElementProperty->Validate(GetElement(pObject, i))) return false;
    return true;
}
