// CRemapListIndexManager: per list, the map from item indexes recorded in a stream to the indexes of the items now.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/GamePlugIn.h"

class CVirtualArray;

// Tables are kept by the list's ID and made lazily. On the writing side a slot records whether the item's name
// was sent (0) or not yet (-1); on the reading side it holds the local index the recorded index maps to, or -1.
// Announcements of items added to lists drop the tables of the file lists' IDs.
class CRemapListIndexManager : public CGamePlugIn
{
public:
    CRemapListIndexManager() = default;
    ~CRemapListIndexManager() override;

    bool HasTable(CVirtualArray* pList);
    // A new table of Count unmapped slots for pList (replacing an old one).
    void CreateTable(CVirtualArray* pList, unsigned Count);
    // The operations below need pList's table; slots must be below its count.
    unsigned GetCount(CVirtualArray* pList);
    bool IsMapped(CVirtualArray* pList, int Slot);
    void NoteSent(CVirtualArray* pList, int Slot);
    // Maps Slot to pList's index of Name; false (slot unchanged) when the list has no such item.
    bool MapByName(CVirtualArray* pList, int Slot, const char* Name);
    // The slot's value, 0 while it is unmapped or when pList has no table.
    int GetMapped(CVirtualArray* pList, int Slot);

    bool HandleMessage(CMessage* pMessage) override;
    // Drops every table.
    void ForgetTables() { ForgetTablesBelow(m_Tables.GetNumItems()); }
    // Drops the tables of the list IDs below Limit.
    void ForgetTablesBelow(unsigned Limit);

private:
    class CIndexTable;
    CIndexTable* GetTable(CVirtualArray* pList);

    CArrayPOD<CIndexTable*> m_Tables;
};
