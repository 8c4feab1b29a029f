// CList: a growable list with virtual operations, for lists held through a base or deleted through a pointer.
#pragma once

#include "foundation/ArrayPOD.h"

#include <type_traits>

template <class T> class CList : public CArray<T>
{
public:
    CList() = default;
    virtual ~CList() = default;
    CList(const CList&) = delete;

    // Copies Other's items.
    CList& operator=(const CList& Other)
    {
        if (this == &Other) return *this;
        RemoveAll();
        this->Reserve(Other.m_NumItems);
        for (u32 i = 0; i < Other.m_NumItems; ++i)
            this->m_pData[i] = Other.m_pData[i];
        this->m_NumItems = Other.m_NumItems;
        return *this;
    }

    // Forgets the items but keeps the storage for reuse.
    virtual void Empty() { this->m_NumItems = 0; }
    void Clear() { Empty(); }

    // Lists of objects held by value (whose items cannot be assigned) grow only through their owner's property.
    virtual u32 Add(const T& Item)
    {
        if constexpr (std::is_copy_assignable_v<T>)
            return CArray<T>::Add(Item);
        else
        {
            (void)Item;
            JASSERT(!"items of this list cannot be copied");
            return 0;
        }
    }
    u32 AddValue(T Item) { return Add(Item); }

    // Releases the storage, destroying the items.
    void RemoveAll() { this->FreeAll(); }
};
