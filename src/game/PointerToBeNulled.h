// Pointers to be nulled: plain pointers to an object that may go first, set to null when it goes.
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
