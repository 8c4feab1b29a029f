// The remap index manager: lazily made tables from recorded item indexes to local ones, per list.
#include "object/RemapListIndexManager.h"

#include "foundation/Assert.h"
#include "foundation/List.h"
#include "foundation/VirtualArray.h"
#include "object/FileListList.h"

namespace
{
// Holds one table per list, stored in m_Tables at the list's ID, that turns a recorded item index
// into a local one. CreateTable makes the table, MapByName fills its slots by looking names up in
// the list, and GetMapped reads them. GetCount, IsMapped, NoteSent and MapByName assert that the
// table exists, so HasTable or CreateTable has to come before them. An added list item discards
// the tables of the file lists.
const unsigned kUnmapped = 0xFFFFFFFFu;
} // namespace

class CRemapListIndexManager::CIndexTable : public CList<unsigned int>
{
public:
    CIndexTable(unsigned Count, CVirtualArray* pList) : m_pList(pList)
    {
        Reserve(Count);
        for (unsigned i = 0; i < Count; ++i)
            Add(kUnmapped);
    }

    unsigned& Slot(int Index)
    {
        // The cast also catches negative indexes: -1 becomes 4294967295, which is beyond any
        // table.
        JASSERT(static_cast<unsigned>(Index) < GetNumItems());
        return (*this)[static_cast<u32>(Index)];
    }

    CVirtualArray* m_pList;
};

CRemapListIndexManager::~CRemapListIndexManager()
{
    for (u32 i = m_Tables.GetNumItems(); i-- > 0;)
        delete m_Tables[i];
    m_Tables.FreeAll();
}

CRemapListIndexManager::CIndexTable* CRemapListIndexManager::GetTable(CVirtualArray* pList)
{
    const u32 Id = static_cast<u32>(pList->GetListID());
    // An ID past the end and a null entry both mean that the list has no table.
    return Id < m_Tables.GetNumItems() ? m_Tables[Id] : nullptr;
}

bool CRemapListIndexManager::HasTable(CVirtualArray* pList)
{
    return GetTable(pList) != nullptr;
}

void CRemapListIndexManager::CreateTable(CVirtualArray* pList, unsigned Count)
{
    const u32 Id = static_cast<u32>(pList->GetListID());
    // Fills the gap with nulls so that the ID can serve as the index: with two entries and ID 5,
    // four are added.
    while (m_Tables.GetNumItems() <= Id)
        m_Tables.Add(nullptr);
    delete m_Tables[Id];
    m_Tables[Id] = JNEW CIndexTable(Count, pList);
}

unsigned CRemapListIndexManager::GetCount(CVirtualArray* pList)
{
    CIndexTable* pTable = GetTable(pList);
    JASSERT(pTable);
    return pTable->GetNumItems();
}

bool CRemapListIndexManager::IsMapped(CVirtualArray* pList, int Slot)
{
    CIndexTable* pTable = GetTable(pList);
    JASSERT(pTable);
    return pTable->Slot(Slot) != kUnmapped;
}

void CRemapListIndexManager::NoteSent(CVirtualArray* pList, int Slot)
{
    CIndexTable* pTable = GetTable(pList);
    JASSERT(pTable);
    // Any value but kUnmapped makes IsMapped true; GetMapped returns 0 for such a slot.
    pTable->Slot(Slot) = 0;
}

bool CRemapListIndexManager::MapByName(CVirtualArray* pList, int Slot, const char* Name)
{
    CIndexTable* pTable = GetTable(pList);
    JASSERT(pTable);
    const int Index = pList->Find(Name, -1);
    // The slot keeps its former value on failure, so a later attempt is possible.
    if (Index == -1) return false;
    pTable->Slot(Slot) = static_cast<unsigned>(Index);
    return true;
}

int CRemapListIndexManager::GetMapped(CVirtualArray* pList, int Slot)
{
    CIndexTable* pTable = GetTable(pList);
    if (!pTable) return 0;
    const unsigned Value = pTable->Slot(Slot);
    // An unmapped slot gives 0, just like one mapped to item 0; IsMapped tells them apart.
    return Value == kUnmapped ? 0 : static_cast<int>(Value);
}

bool CRemapListIndexManager::HandleMessage(CMessage* pMessage)
{
    if (pMessage->GetType() != CItemAddedToVirtualArrayMessage::s_Type) return false;
    // A new item may shift the indexes of a file list: its table must be made again from names.
    ForgetTablesBelow(GetFileListList()->GetNumItems());
    return true;
}

void CRemapListIndexManager::ForgetTablesBelow(unsigned Limit)
{
    for (u32 i = 0; i < Limit && i < m_Tables.GetNumItems(); ++i)
    {
        delete m_Tables[i];
        // The entry is kept as null, since removing it would shift the tables of higher IDs.
        m_Tables[i] = nullptr;
    }
}
