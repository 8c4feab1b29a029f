// Pointers to be nulled: plain pointers to an object that may go first, set to null when it goes; CPointerToBeNulled.
#pragma once

#include "foundation/ArrayPOD.h"
#include "object/Object.h"

// The slots registered on one object, held by it under its dynamic property "PointerToBeNulledArray" and destroyed
// with it: destruction nulls every slot still registered, last first. Main thread only.
class CPointerToBeNulledArray : public CObject
{
    DECLARE_CLASS_INFO(CPointerToBeNulledArray)
    static void DeclareProperties() {}

public:
    CPointerToBeNulledArray() = default;
    ~CPointerToBeNulledArray() override;

    void Add(void** ppSlot) { m_Slots.Add(ppSlot); }
    // Removes the first occurrence of the slot; nothing when it is absent.
    void Remove(void** ppSlot);
    int GetNumSlots() const { return static_cast<int>(m_Slots.GetNumItems()); }

private:
    CArrayPOD<void**> m_Slots;
};

// *ppSlot will be set to null when pTarget is destroyed. A slot registered twice needs two unregistrations; a
// registered slot must stay valid memory until it is unregistered or nulled.
void RegisterPointerToBeNulled(CObject* pTarget, void** ppSlot);
// Undoes one registration; nothing when there is none.
void UnregisterPointerToBeNulled(CObject* pTarget, void** ppSlot);
// Nulls every slot registered on pTarget now and drops its array. A target calls it first in its destructor, so that
// no holder reads it half destroyed; CObject's destructor does the same for the rest.
void NullPointersToBeNulled(CObject* pTarget);

// A pointer to a T that reads null once the object it watches is destroyed; it registers and unregisters itself, so
// its holder need not, and its own destruction takes its registration with it. It watches the object it points at,
// or another one whose destruction ends the pointer's use (a sprite's brick, a ball's behaviour); watching nothing, it
// is a plain pointer. Neither copied nor moved: the registry knows it by its address. Main thread only.
template <class T> class CPointerToBeNulled
{
public:
    CPointerToBeNulled() = default;
    ~CPointerToBeNulled() { Reset(); }
    CPointerToBeNulled(const CPointerToBeNulled&) = delete;
    CPointerToBeNulled& operator=(const CPointerToBeNulled&) = delete;

    // Points at p, to be nulled when pWatched is destroyed.
    void Set(T* p, CObject* pWatched)
    {
        if (CObject* pOld = GetWatched())
        {
            UnregisterPointerToBeNulled(pOld, &m_pTarget);
            UnregisterPointerToBeNulled(pOld, &m_pWatched);
        }
        m_pTarget = p;
        m_pWatched = p ? pWatched : nullptr;
        if (pWatched && p)
        {
            // The watched object is nulled with the target, so that a later Set never unregisters from a dead one.
            RegisterPointerToBeNulled(pWatched, &m_pTarget);
            RegisterPointerToBeNulled(pWatched, &m_pWatched);
        }
    }
    // Points at p, to be nulled when p itself is destroyed.
    void Set(T* p) { Set(p, p); }
    void Reset() { Set(nullptr, nullptr); }

    T* Get() const { return static_cast<T*>(m_pTarget); }
    T* operator->() const { return Get(); }
    operator T*() const { return Get(); }
    CObject* GetWatched() const { return static_cast<CObject*>(m_pWatched); }

private:
    // Kept as void* so that the registry nulls them through the very type they have.
    void* m_pTarget = nullptr;
    void* m_pWatched = nullptr;
};
