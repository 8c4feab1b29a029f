// Pointers to be nulled: the per-object slot array on the dynamic property registry.
#include "game/PointerToBeNulled.h"

#include "object/ClassInfo.h"
#include "properties/PObjectProperty.h"

// Sets registered pointers to null when their target object goes away. Each target carries a slot
// array as a dynamic property, created on first registration; deleting the array writes null
// through the slots still in it.
IMPLEMENT_CLASS_INFO(CPointerToBeNulledArray, CObject, 1.0f)

namespace
{
CPObjectProperty* GetArrayProperty()
{
    // Created on first use, so the registration below can rely on it during static initialisation.
    static CPObjectProperty* s_pProperty =
        JNEW CPObjectProperty("PointerToBeNulledArray", 0, sizeof(void*), 0, CPointerToBeNulledArray::SGetClassInfo(),
                              EDIT_MODE_EDITABLE, nullptr);
    return s_pProperty;
}

const CDynamicPropertyRegistration s_ArrayRegistration(GetArrayProperty(), CObject::SGetClassInfo(), 0, nullptr);

CPointerToBeNulledArray* GetArray(const CObject* pTarget)
{
    return static_cast<CPointerToBeNulledArray*>(GetArrayProperty()->GetDynamicObject(pTarget));
}
} // namespace

// Every slot left here must still be valid memory, so whoever owns a slot must unregister it
// before the slot disappears.
CPointerToBeNulledArray::~CPointerToBeNulledArray()
{
    for (u32 i = m_Slots.GetNumItems(); i-- > 0;)
        *m_Slots[i] = nullptr;
}

// Removes the first match only; an unknown slot is ignored.
void CPointerToBeNulledArray::Remove(void** ppSlot)
{
    for (u32 i = 0; i < m_Slots.GetNumItems(); ++i)
    {
        if (m_Slots[i] == ppSlot)
        {
            m_Slots.RemoveAt(i);
            return;
        }
    }
}

void RegisterPointerToBeNulled(CObject* pTarget, void** ppSlot)
{
    if (!pTarget || !ppSlot) return;
    CPointerToBeNulledArray* pArray = GetArray(pTarget);
    if (!pArray)
    {
        pArray = JNEW CPointerToBeNulledArray;
        GetArrayProperty()->SetDynamicObject(pTarget, pArray);
    }
    pArray->Add(ppSlot);
}

void UnregisterPointerToBeNulled(CObject* pTarget, void** ppSlot)
{
    if (!pTarget) return;
    if (CPointerToBeNulledArray* pArray = GetArray(pTarget)) pArray->Remove(ppSlot);
}

void NullPointersToBeNulled(CObject* pTarget)
{
    if (!pTarget || !GetArray(pTarget)) return;
    // Detaching first leaves the target without a reference to the array being deleted.
    delete GetArrayProperty()->DetachDynamicObject(pTarget);
}
