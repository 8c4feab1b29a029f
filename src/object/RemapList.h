// CRemapList: former item names of a list and the indexes of the items that now carry them.
#pragma once

#include "foundation/JString.h"
#include "foundation/List.h"

// One former name; CRemapList::CRemapListItem.
struct SRemapListItem
{
    CJString m_OldName;
    int m_Index;
};

// Consulted by a list only after its own look-up by name failed, so a remap never hides a real item.
class CRemapList : public CList<SRemapListItem*>
{
public:
    typedef SRemapListItem CRemapListItem;

    CRemapList() = default;
    // Deletes every item, last first.
    ~CRemapList() override;

    // Appends {OldName, Index}; duplicates are kept, and the first one wins.
    void Add(const char* OldName, int Index);
    // The index of the first item whose old name equals Name without regard to case; -1 when none does.
    int Find(const char* Name) const;
};
