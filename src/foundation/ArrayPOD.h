// Growable arrays: CArrayPOD (pooled storage, items relocated as raw bytes) and CArray (items moved by assignment).
#pragma once

#include "foundation/Assert.h"
#include "foundation/Debug.h"
#include "foundation/MemoryPool.h"
#include "foundation/Types.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

// Capacity after growing to hold Needed items: one slot at a time up to ten, then by a fifth.
// The product is formed in single precision and truncated, which fixes the sequence 1..10, 12, 14, 16, 19, 22 ...
inline u32 GrowArrayCapacity(u32 Allocated, u32 Needed)
{
    const u32 Grown = static_cast<u32>(static_cast<float>(Allocated) * 1.2f);
    return Grown > Needed ? Grown : Needed;
}

// The index of the first of Count items equal to Item, trying Hint first; -1 when there is none.
template <class T> int FindItem(const T* pData, u32 Count, const T& Item, int Hint)
{
    if (static_cast<u32>(Hint) < Count && pData[Hint] == Item) return Hint;
    for (u32 i = 0; i < Count; ++i)
        if (pData[i] == Item) return static_cast<int>(i);
    return -1;
}

// Moves the item at From to position To, shifting the items between them one place toward From's old position.
void MoveItem(void* pData, u32 ItemSize, u32 To, u32 From);

// What both arrays share: the three counters, element access, search and deleting owned items.
// TDerived supplies RemoveAt and Reserve.
template <class T, class TDerived> class CArrayItems
{
public:
    u32 GetNumItems() const { return m_NumItems; }
    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }

    T& operator[](u32 ItemIndex)
    {
        JASSERT(ItemIndex < m_NumItems);
        return m_pData[ItemIndex];
    }
    const T& operator[](u32 ItemIndex) const
    {
        JASSERT(ItemIndex < m_NumItems);
        return m_pData[ItemIndex];
    }

    // The index of the first item equal to Item, trying Hint first; -1 when there is none.
    int Find(const T& Item, int Hint = -1) const { return FindItem(m_pData, m_NumItems, Item, Hint); }

    // For arrays of owned pointers: deletes what the slot points to, then removes the slot.
    void DeleteItem(u32 Index)
    {
        static_assert(std::is_pointer_v<T>, "DeleteItem needs an array of owned pointers");
        JASSERT(Index < m_NumItems);
        delete m_pData[Index];
        static_cast<TDerived*>(this)->RemoveAt(Index);
    }
    void DeleteAll()
    {
        while (m_NumItems > 0)
            DeleteItem(m_NumItems - 1);
    }

    void EnsureCapacity(u32 Needed)
    {
        if (m_NumAllocatedSlots < Needed)
            static_cast<TDerived*>(this)->Reserve(GrowArrayCapacity(m_NumAllocatedSlots, Needed));
    }
    void Reallocate(u32 NumSlots) { static_cast<TDerived*>(this)->Reserve(NumSlots); }

    T* m_pData = nullptr;
    u32 m_NumItems = 0;
    u32 m_NumAllocatedSlots = 0;
};

// A growable array whose items are relocated with memmove (integers, pointers, CJString handles, small records):
// only types marked relocatable are accepted, since moving anything else as bytes (a std::string, a type that points
// into itself) leaves dangling pointers. Storage comes from the memory pools. Items are constructed when added and
// destroyed when removed; the array never deletes what pointer items point to unless asked (DeleteItem, DeleteAll).
template <class T>
requires kIsRelocatable<T>
class CArrayPOD : public CArrayItems<T, CArrayPOD<T>>
{
public:
    using CArrayItems<T, CArrayPOD<T>>::m_pData;
    using CArrayItems<T, CArrayPOD<T>>::m_NumItems;
    using CArrayItems<T, CArrayPOD<T>>::m_NumAllocatedSlots;
    using CArrayItems<T, CArrayPOD<T>>::EnsureCapacity;

    CArrayPOD() = default;
    ~CArrayPOD() { FreeAll(); }
    CArrayPOD(const CArrayPOD&) = delete;
    CArrayPOD& operator=(const CArrayPOD&) = delete;

    u32 Add(const T& Item)
    {
        if (m_NumItems + 1 > m_NumAllocatedSlots)
        {
            // Item may live inside this array: copy it before the storage moves.
            T Copy(Item);
            EnsureCapacity(m_NumItems + 1);
            new (&m_pData[m_NumItems]) T(static_cast<T&&>(Copy));
        }
        else
        {
            new (&m_pData[m_NumItems]) T(Item);
        }
        return m_NumItems++;
    }
    u32 AddValue(T Item) { return Add(Item); }

    // Opens a slot at Index (Index == count appends) and returns it for the caller to fill.
    T& InsertAt(u32 Index)
    {
        JASSERT(Index <= m_NumItems);
        EnsureCapacity(m_NumItems + 1);
        if (Index < m_NumItems)
            std::memmove(static_cast<void*>(&m_pData[Index + 1]), &m_pData[Index], (m_NumItems - Index) * sizeof(T));
        new (&m_pData[Index]) T;
        ++m_NumItems;
        return m_pData[Index];
    }

    // Removes the item at Index, closing the gap; an index past the end changes nothing.
    void RemoveAt(u32 Index)
    {
        if (Index >= m_NumItems) return;
        m_pData[Index].~T();
        if (Index + 1 < m_NumItems)
            std::memmove(static_cast<void*>(&m_pData[Index]), &m_pData[Index + 1],
                         (m_NumItems - Index - 1) * sizeof(T));
        --m_NumItems;
    }

    // The index of the first item equal to Item, trying Hint first; -1 when there is none.
    void Sort(int (*Compare)(const void*, const void*))
    {
        if (m_NumItems >= 2) std::qsort(static_cast<void*>(m_pData), m_NumItems, sizeof(T), Compare);
    }

    // Grows the storage to exactly NumSlots slots; never shrinks it.
    void Reserve(u32 NumSlots)
    {
        if (m_NumAllocatedSlots >= NumSlots) return;
        // The pools take 32-bit sizes; callers bound counts from files well below this.
        JASSERT(NumSlots <= 0xFFFFFFFFu / sizeof(T));
        T* pNew = static_cast<T*>(
            CMemoryPoolArray::Instance()->Allocate(static_cast<u32>(NumSlots * sizeof(T)), __FILE__, __LINE__));
        if (m_NumItems > 0) std::memcpy(static_cast<void*>(pNew), m_pData, m_NumItems * sizeof(T));
        ReleaseStorage();
        m_pData = pNew;
        m_NumAllocatedSlots = NumSlots;
    }

    // Destroys the items and releases the storage.
    void FreeAll()
    {
        for (u32 i = 0; i < m_NumItems; ++i)
            m_pData[i].~T();
        m_NumItems = 0;
        ReleaseStorage();
        m_pData = nullptr;
        m_NumAllocatedSlots = 0;
    }

private:
    void ReleaseStorage()
    {
        if (m_pData)
        {
            JASSERT(m_NumAllocatedSlots > 0);
            CMemoryPoolArray::Instance()->Free(m_pData, m_NumAllocatedSlots * sizeof(T));
        }
        else
        {
            JASSERT(m_NumAllocatedSlots == 0);
        }
    }
};

// A growable array whose storage is an array of T from the allocator; items are moved by assignment.
template <class T> class CArray : public CArrayItems<T, CArray<T>>
{
public:
    using CArrayItems<T, CArray<T>>::m_pData;
    using CArrayItems<T, CArray<T>>::m_NumItems;
    using CArrayItems<T, CArray<T>>::m_NumAllocatedSlots;
    using CArrayItems<T, CArray<T>>::EnsureCapacity;

    CArray() = default;
    ~CArray() { FreeAll(); }
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    u32 Add(const T& Item)
    {
        T Copy(Item);
        EnsureCapacity(m_NumItems + 1);
        m_pData[m_NumItems] = static_cast<T&&>(Copy);
        return m_NumItems++;
    }
    u32 AddValue(T Item) { return Add(Item); }

    T& InsertAt(u32 Index)
    {
        JASSERT(Index <= m_NumItems);
        EnsureCapacity(m_NumItems + 1);
        for (u32 i = m_NumItems; i > Index; --i)
            m_pData[i] = static_cast<T&&>(m_pData[i - 1]);
        ++m_NumItems;
        return m_pData[Index];
    }

    void RemoveAt(u32 Index)
    {
        if (Index >= m_NumItems) return;
        for (u32 i = Index; i + 1 < m_NumItems; ++i)
            m_pData[i] = static_cast<T&&>(m_pData[i + 1]);
        --m_NumItems;
        m_pData[m_NumItems] = T();
    }

    // Items are moved by assignment, so the sort is std::sort over the same comparison.
    void Sort(int (*Compare)(const void*, const void*))
    {
        if (m_NumItems >= 2)
            std::sort(m_pData, m_pData + m_NumItems, [Compare](const T& A, const T& B) { return Compare(&A, &B) < 0; });
    }

    void Reserve(u32 NumSlots)
    {
        if (m_NumAllocatedSlots >= NumSlots) return;
        T* pNew = new (__FILE__, __LINE__) T[NumSlots];
        for (u32 i = 0; i < m_NumItems; ++i)
            pNew[i] = static_cast<T&&>(m_pData[i]);
        delete[] m_pData;
        m_pData = pNew;
        m_NumAllocatedSlots = NumSlots;
    }

    void FreeAll()
    {
        JASSERT((m_pData != nullptr) == (m_NumAllocatedSlots > 0));
        delete[] m_pData;
        m_pData = nullptr;
        m_NumItems = 0;
        m_NumAllocatedSlots = 0;
    }
};
