// CList: a growable list with virtual operations, for lists held through a base or deleted through a pointer.
#pragma once

#include "foundation/ArrayPOD.h"

template <class T> class CList
{
public:
    CList() = default;
    virtual ~CList() { RemoveAll(); }
    CList(const CList&) = delete;

    // Copies Other's items.
    CList& operator=(const CList& Other)
    {
        if (this == &Other) return *this;
        RemoveAll();
        Reserve(Other.m_NumItems);
        for (u32 i = 0; i < Other.m_NumItems; ++i)
            m_pData[i] = Other.m_pData[i];
        m_NumItems = Other.m_NumItems;
        return *this;
    }

    // Forgets the items but keeps the storage for reuse.
    virtual void Empty() { m_NumItems = 0; }
    void Clear() { Empty(); }

    virtual u32 Add(const T& Item)
    {
        T Copy(Item);
        if (m_NumAllocatedSlots < m_NumItems + 1) Reserve(GrowArrayCapacity(m_NumAllocatedSlots, m_NumItems + 1));
        m_pData[m_NumItems] = static_cast<T&&>(Copy);
        return m_NumItems++;
    }
    u32 AddValue(T Item) { return Add(Item); }

    u32 GetNumItems() const { return m_NumItems; }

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

    T& InsertAt(u32 Index)
    {
        JASSERT(Index <= m_NumItems);
        if (m_NumAllocatedSlots < m_NumItems + 1) Reserve(GrowArrayCapacity(m_NumAllocatedSlots, m_NumItems + 1));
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

    void DeleteItem(u32 Index)
    {
        static_assert(std::is_pointer_v<T>, "DeleteItem needs a list of owned pointers");
        JASSERT(Index < m_NumItems);
        delete m_pData[Index];
        RemoveAt(Index);
    }
    void DeleteAll()
    {
        while (m_NumItems > 0)
            DeleteItem(m_NumItems - 1);
    }

    int Find(const T& Item, int Hint = -1) const
    {
        if (static_cast<u32>(Hint) < m_NumItems && m_pData[Hint] == Item) return Hint;
        for (u32 i = 0; i < m_NumItems; ++i)
            if (m_pData[i] == Item) return static_cast<int>(i);
        return -1;
    }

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
            pNew[i] = m_pData[i];
        delete[] m_pData;
        m_pData = pNew;
        m_NumAllocatedSlots = NumSlots;
    }

    // Releases the storage, destroying the items.
    void RemoveAll()
    {
        delete[] m_pData;
        m_pData = nullptr;
        m_NumItems = 0;
        m_NumAllocatedSlots = 0;
    }

    T* m_pData = nullptr;
    u32 m_NumItems = 0;
    u32 m_NumAllocatedSlots = 0;
};
