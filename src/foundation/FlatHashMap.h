// CFlatHashMap: values by a non-zero 64-bit key in one array, for look-ups made many times a picture.
#pragma once

#include "foundation/Assert.h"
#include "foundation/Types.h"

#include <cstddef>
#include <vector>

// Open addressing with linear probing in a power-of-two table kept at most half full: a look-up is one multiply and
// mostly one cache line, where a node-based map divides by a prime and follows pointers through the heap. Key 0
// marks an empty slot and is never stored. A pointer to a value lives until the next adding or clearing.
template <class T> class CFlatHashMap
{
public:
    std::size_t GetSize() const { return m_Size; }

    T* Find(u64 Key)
    {
        if (m_Slots.empty()) return nullptr;
        for (std::size_t i = SlotOf(Key);; i = (i + 1) & m_Mask)
        {
            if (m_Slots[i].Key == Key) return &m_Slots[i].Value;
            if (m_Slots[i].Key == 0) return nullptr;
        }
    }

    // The key's value, a new T() when it had none.
    T& FindOrAdd(u64 Key)
    {
        JASSERT(Key != 0);
        if (T* pValue = Find(Key)) return *pValue;
        if (2 * (m_Size + 1) > m_Slots.size()) Grow();
        std::size_t i = SlotOf(Key);
        while (m_Slots[i].Key != 0)
            i = (i + 1) & m_Mask;
        m_Slots[i].Key = Key;
        ++m_Size;
        return m_Slots[i].Value;
    }

    // Keeps the table's size: what filled it once is likely to fill it again.
    void Clear()
    {
        for (SSlot& Slot : m_Slots)
            Slot = SSlot();
        m_Size = 0;
    }

private:
    struct SSlot
    {
        u64 Key = 0;
        T Value = T();
    };

    std::size_t SlotOf(u64 Key) const { return static_cast<std::size_t>((Key * 0x9E3779B97F4A7C15ull) >> m_Shift); }

    void Grow()
    {
        std::vector<SSlot> Old;
        Old.swap(m_Slots);
        const std::size_t NewSize = Old.empty() ? 16 : 2 * Old.size();
        m_Slots.resize(NewSize);
        m_Mask = NewSize - 1;
        m_Shift = 64;
        for (std::size_t n = NewSize; n > 1; n >>= 1)
            --m_Shift;
        for (const SSlot& Slot : Old)
            if (Slot.Key != 0)
            {
                std::size_t i = SlotOf(Slot.Key);
                while (m_Slots[i].Key != 0)
                    i = (i + 1) & m_Mask;
                m_Slots[i] = Slot;
            }
    }

    std::vector<SSlot> m_Slots;
    std::size_t m_Size = 0;
    std::size_t m_Mask = 0;
    int m_Shift = 64;
};
