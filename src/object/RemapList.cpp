// Remap lists: former names of list items.
#include "object/RemapList.h"

#include "foundation/Debug.h"
#include "foundation/StringUtil.h"

// Allocates an item for each former name, searches the items from front to back and frees them
// with the list, which owns them.
CRemapList::~CRemapList()
{
    for (u32 i = GetNumItems(); i-- > 0;)
        delete (*this)[i];
    RemoveAll();
}

void CRemapList::Add(const char* OldName, int Index)
{
    CRemapListItem* pItem = JNEW CRemapListItem;
    pItem->m_OldName = OldName;
    pItem->m_Index = Index;
    // Qualified because the two-argument Add of this class hides the inherited one.
    CList<SRemapListItem*>::Add(pItem);
}

int CRemapList::Find(const char* Name) const
{
    if (!Name) return -1;
    for (u32 i = 0; i < GetNumItems(); ++i)
        if (StrICmp((*this)[i]->m_OldName.GetpChars(), Name) == 0) return (*this)[i]->m_Index;
    return -1;
}
