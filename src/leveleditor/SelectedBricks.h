// CSelectedBricks: a group of bricks, both the level editor's selection and the clipboard form of copied bricks.
#pragma once

#include "foundation/ArrayPOD.h"
#include "object/Object.h"

class CBrickBase;

// Owns the bricks it holds: destroying it destroys them. The editor's selection lends its bricks from the round, so
// it is emptied (RemoveAll) before it goes; a group read from the clipboard keeps its own bricks.
class CSelectedBricks : public CObject
{
    DECLARE_CLASS_INFO(CSelectedBricks)
    static void DeclareProperties();

public:
    // Pasted groups larger than this are refused.
    static constexpr u32 kMaxPastedBricks = 2000;

    CSelectedBricks();
    ~CSelectedBricks() override;

    u32 GetNumBricks() const { return m_pSelectedBrickArray.GetNumItems(); }
    CBrickBase* GetBrick(u32 Index) const { return m_pSelectedBrickArray[Index]; }
    bool Contains(const CBrickBase* pBrick) const;
    void Add(CBrickBase* pBrick) { m_pSelectedBrickArray.Add(pBrick); }
    void Remove(const CBrickBase* pBrick);
    // Forgets every brick without destroying any.
    void RemoveAll() { m_pSelectedBrickArray.FreeAll(); }
    // True when every entry is a brick (not null) and there are at most kMaxPastedBricks: what a paste accepts.
    bool IsPastable() const;

    CArrayPOD<CBrickBase*> m_pSelectedBrickArray;
};
