// CSelectedBricks: the "Bricks" array of owned bricks, the membership helpers and the paste check.
#include "leveleditor/SelectedBricks.h"

#include "game/BrickBase.h"
#include "properties/ArrayProperty.h"
#include "properties/PObjectProperty.h"

// Keeps a list of brick pointers, describes its memory layout to the property system, and scans it
// linearly to find a brick by address, remove one or judge whether the group can be pasted.
IMPLEMENT_CLASS_INFO(CSelectedBricks, CObject, 1.0f)

void CSelectedBricks::DeclareProperties()
{
    using C = CSelectedBricks;
    using B = CArrayPOD<CBrickBase*>;
    // Each field's offset is the array's offset in the class plus the field's own offset inside
    // CArrayPOD.
    const int Bricks = JMEMBER_OFFSET(C, m_pSelectedBrickArray);
    ADD_PROPERTY(C, JNEW CPropertyArrayProperty(
                        "Bricks", Bricks + JMEMBER_OFFSET(B, m_NumItems), 4, 0,
                        Bricks + JMEMBER_OFFSET(B, m_NumAllocatedSlots), 4, 0, Bricks + JMEMBER_OFFSET(B, m_pData),
                        sizeof(void*), 0, Bricks, JMEMBER_SIZE(C, m_pSelectedBrickArray), 0, "m_pSelectedBrickArray", 1,
                        JNEW CPObjectProperty("Brick", 0, sizeof(void*), 0, CBrickBase::SGetClassInfo(),
                                              EDIT_MODE_EDITABLE, nullptr),
                        EDIT_MODE_EDITABLE, nullptr));
}

CSelectedBricks::CSelectedBricks() = default;

CSelectedBricks::~CSelectedBricks()
{
    // Has to happen in this body, because the array member is destroyed right after it.
    DestroyProperties();
}

bool CSelectedBricks::Contains(const CBrickBase* pBrick) const
{
    for (u32 i = 0; i < GetNumBricks(); ++i)
        if (m_pSelectedBrickArray[i] == pBrick) return true;
    return false;
}

void CSelectedBricks::Remove(const CBrickBase* pBrick)
{
    // Stops at the first match, so a brick added twice stays in once.
    for (u32 i = 0; i < GetNumBricks(); ++i)
        if (m_pSelectedBrickArray[i] == pBrick)
        {
            m_pSelectedBrickArray.RemoveAt(i);
            return;
        }
}

bool CSelectedBricks::IsPastable() const
{
    // Exactly 2000 bricks pass this test and 2001 do not; an empty group is pastable.
    if (GetNumBricks() > kMaxPastedBricks) return false;
    for (u32 i = 0; i < GetNumBricks(); ++i)
    {
        // The null test comes first because IsA is called through the pointer.
        const CBrickBase* pBrick = m_pSelectedBrickArray[i];
        if (!pBrick || !pBrick->IsA(CBrickBase::SGetClassInfo())) return false;
    }
    return true;
}
