// CFrameList, CReferenceFrameList and the global frame list.
#include "frames/FrameList.h"

#include "frames/StandAloneFrame.h"

// Builds frames on demand through a filter chain kept in the list, and lets a second kind of list
// borrow another list's item records. The chain is settled late: one set explicitly before the
// first load or query wins, otherwise the default chain is copied in at that moment. The borrowing
// list stores only record pointers, so the source list has to stay alive as long as they are used.
CFrameList g_FrameList(CStandAloneFrame::SGetClassInfo());

void CFrameList::SetFrameFilters(const CFrameFilter& Chain)
{
    Chain.CopyTo(&m_Filters);
    m_FiltersSet = 1;
}

void CFrameList::FillDefaultFiltersIfUnset()
{
    if (m_FiltersSet) return;
    GetDefaultFrameFilters()->CopyTo(&m_Filters);
    m_FiltersSet = 1;
}

void CFrameList::GetFrameFilters(CFrameFilter& Out)
{
    FillDefaultFiltersIfUnset();
    m_Filters.CopyTo(&Out);
}

CFrame* CFrameList::GetItem(int Index)
{
    const int NumItems = static_cast<int>(GetNumItems());
    // Has to come before the index correction below, because 0 is no item of an empty list either.
    if (NumItems == 0) return nullptr;
    if (Index < 0 || Index >= NumItems) Index = 0;
    return CObjectArrayTemplate<CFrame, CFrame>::GetItem(Index);
}

CObject* CFrameList::CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot)
{
    (void)ppSlot;
    FillDefaultFiltersIfUnset();
    // Every load works on its own copy of the chain.
    CFrameFilter Chain;
    m_Filters.CopyTo(&Chain);
    return CFrame::CreateFromSourceFile(Folder, Name, &Chain, true, GetOpenFlags(), m_pFrameClass);
}

CReferenceFrameList::~CReferenceFrameList()
{
    // Empties the array before the base destructors run, so they meet no record that belongs to
    // the source.
    DeleteAllItems();
}

void CReferenceFrameList::DeleteAllItems()
{
    m_pObjects.FreeAll();
    m_NameIndex.Clear();
}

void CReferenceFrameList::SetItemFromSource(int Index, CFrameList* pSource, int SourceIndex)
{
    CObjectFileArrayItem* pRecord = pSource->GetItemRecord(SourceIndex);
    // One pointer serves the whole list, so items should come from one source: PreloadSourceItems
    // searches only the source set last.
    m_pSourceList = pSource;
    if (!pRecord || Index < 0 || static_cast<u32>(Index) > m_pObjects.GetNumItems()) return;
    if (static_cast<u32>(Index) == m_pObjects.GetNumItems())
        m_pObjects.Add(pRecord);
    else
        m_pObjects[static_cast<u32>(Index)] = pRecord;
    // Rebuilt after a replacement too, since the new record may carry another name.
    m_NameIndex.Build(m_pObjects);
}

void CReferenceFrameList::SetSourceList(CFrameList* pSource)
{
    DeleteAllItems();
    const int NumItems = static_cast<int>(pSource->GetNumItems());
    for (int i = 0; i < NumItems; ++i)
    {
        pSource->PreloadItem(i);
        // A null record is skipped and later ones move up: if record 1 of 3 is null, source item 2
        // lands at index 1.
        if (CObjectFileArrayItem* pRecord = pSource->GetItemRecord(i)) m_pObjects.Add(pRecord);
    }
    m_NameIndex.Build(m_pObjects);
    m_pSourceList = pSource;
}

void CReferenceFrameList::PreloadSourceItems()
{
    if (!m_pSourceList) return;
    for (u32 i = 0; i < m_pObjects.GetNumItems(); ++i)
    {
        // Looked up by object because an index here need not be the index in the source.
        const int SourceIndex = m_pSourceList->FindIndexOfObject(m_pObjects[i]->pObject);
        if (SourceIndex != -1) m_pSourceList->PreloadItem(SourceIndex);
    }
}
