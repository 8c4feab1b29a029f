// CObjectFileArray: usage records, the remap look-up and the bulk operations over a list's items.
#include "object/ObjectFileArray.h"

#include "files/DataBuildTracker.h"
#include "files/LoadingProgress.h"
#include "foundation/HalClock.h"
#include "foundation/HalPath.h"
#include "object/FileListList.h"

// Keeps the usage history of list items and runs the bulk loads and unloads that depend on it. The
// derived list supplies each item's record and does the actual loading; the sweeps here walk the
// indices and decide from the loaded state, lock, reference mark or last access time which items
// go. Unloading keeps an item in the list, so indices stay valid during a sweep. Names missing
// from the list are looked up among the remapped old names.
void CObjectFileArrayItemStats::Clear()
{
    *this = CObjectFileArrayItemStats{};
}

void CObjectFileArrayItemStats::NoteAccess()
{
    m_LastAccessTime = HalGetMilliseconds();
    ++m_AccessesSinceLoad;
    ++m_TotalAccesses;
}

void CObjectFileArrayItemStats::NoteLoaded()
{
    // Only the count since loading restarts: after three accesses, an unload and a reload it is 0
    // while the total stays 3.
    m_AccessesSinceLoad = 0;
    ++m_NumLoads;
}

void CObjectFileArrayItemStats::NoteUnloaded()
{
    ++m_NumUnloads;
    // A lock does not outlive the data, so an item loaded again must be locked again. The access
    // counts and time are kept.
    m_Locked = 0;
    m_Referenced = 0;
    m_ReferencesPreloaded = 0;
}

CObjectFileArray::~CObjectFileArray()
{
    GetFileListList()->RemoveList(this);
}

int CObjectFileArray::Find(const char* Name, int Hint)
{
    const int Index = CSimpleVirtualArray::Find(Name, Hint);
    // The remap list is asked only after a miss, so a current item name wins over an equal old
    // name.
    return Index != -1 ? Index : m_RemapList.Find(Name);
}

int CObjectFileArray::Find(const CJString& Name, int Hint)
{
    const int Index = CSimpleVirtualArray::Find(Name, Hint);
    return Index != -1 ? Index : m_RemapList.Find(Name.GetpChars());
}

void CObjectFileArray::ClearReferenceMarks()
{
    const int NumItems = static_cast<int>(GetNumItems());
    for (int i = 0; i < NumItems; ++i)
    {
        CObjectFileArrayItemStats* pStats = GetItemStats(i);
        pStats->m_Referenced = 0;
        pStats->m_ReferencesPreloaded = 0;
    }
}

int CObjectFileArray::IsItemReferenced(int Index)
{
    return GetItemStats(Index)->m_Referenced;
}

int CObjectFileArray::IsItemLocked(int Index)
{
    return GetItemStats(Index)->m_Locked;
}

void CObjectFileArray::SetItemLocked(int Index, int Locked)
{
    GetItemStats(Index)->m_Locked = Locked;
}

void CObjectFileArray::AddRemap(const char* OldName, const char* NewName)
{
    const int Index = FindNoFail(NewName, -1);
    // The index is stored, not the new name, so the mapping holds only while items keep their
    // positions.
    if (Index != -1) m_RemapList.Add(OldName, Index);
}

void CObjectFileArray::LockLoadedItems()
{
    const int NumItems = static_cast<int>(GetNumItems());
    for (int i = 0; i < NumItems; ++i)
        if (IsItemLoaded(i)) SetItemLocked(i, 1);
}

void CObjectFileArray::DisposeAllItems()
{
    // Unlike the sweeps below, this unloads locked and referenced items too.
    if (!CanDisposeItems()) return;
    const int NumItems = static_cast<int>(GetNumItems());
    for (int i = 0; i < NumItems; ++i)
        if (IsItemLoaded(i)) UnloadItem(i);
}

void CObjectFileArray::LoadAllItems(bool bWithReferencedItems)
{
    const int NumItems = static_cast<int>(GetNumItems());
    for (int i = 0; i < NumItems; ++i)
    {
        LoadItem(i);
        if (bWithReferencedItems) PreloadItem(i);
    }
}

void CObjectFileArray::BuildAllItems(bool bWithReferencedItems)
{
    static const char* const kWholeList = "All Items in list";
    const CJString ListName = GetListName();
    CDataBuildTracker* pTracker = CDataBuildTracker::Instance();
    // The whole-list record is written only after the last item, so an interrupted run starts
    // again and passes over unloaded items already recorded one by one.
    if (pTracker->IsBuilt(kWholeList, ListName)) return;
    const int NumItems = static_cast<int>(GetNumItems());
    for (int i = 0; i < NumItems; ++i)
    {
        const CJString ItemName = GetItemNameString(i);
        // Taken before LoadItem changes the answer, because it decides at the end of the step
        // whether the item is unloaded.
        const bool bWasLoaded = IsItemLoaded(i);
        if (!bWasLoaded && !pTracker->IsBuilt(ListName.GetpChars(), ItemName))
        {
            LoadItem(i);
            pTracker->RecordBuilt(ListName.GetpChars(), ItemName);
        }
        if (bWithReferencedItems) PreloadItem(i);
        if (!bWasLoaded) UnloadItem(i);
    }
    pTracker->RecordBuilt(kWholeList, ListName);
}

void CObjectFileArray::UnloadUnreferencedItems()
{
    const int NumItems = static_cast<int>(GetNumItems());
    for (int i = 0; i < NumItems; ++i)
        if (IsItemReferenced(i) == 0 && IsItemLoaded(i) && IsItemLocked(i) == 0) UnloadItem(i);
}

CJString CObjectFileArray::UnloadUnusedAssets(float Seconds)
{
    CJString Names;
    int Count = 0;
    // The negated test also catches NaN, which a plain "<= 0" would let through. A value of 0
    // becomes 180 seconds, or 180,000 ms.
    if (!(Seconds > 0.f)) Seconds = 180.f;
    const float Milliseconds = Seconds * 1000.f + 0.5f;
    // Far beyond any clock difference: such a threshold unloads nothing.
    const u32 Threshold = Milliseconds >= 4294967295.f ? 0xFFFFFFFFu : static_cast<u32>(Milliseconds);
    const u32 Now = HalGetMilliseconds();
    const int NumItems = static_cast<int>(GetNumItems());
    for (int i = 0; i < NumItems; ++i)
    {
        const CObjectFileArrayItemStats* pStats = GetItemStats(i);
        if (!IsItemLoaded(i) || pStats->m_Locked != 0 || pStats->m_Reserved != 0 || i == 0) continue;
        // Unsigned subtraction survives the clock's wrap: from 0xFFFFFF00 to 0x00000100 gives
        // 0x200, or 512 ms.
        if (Now - pStats->m_LastAccessTime < Threshold) continue;
        ++Count;
        UnloadItem(i);
        const char* pName = GetItemName(i);
        Names += HalGetFileNameFromPath(pName ? pName : "");
        Names += ",";
    }
    if (Count == 0) return CJString();
    // The count goes in before the names, so a '%' in a name is never taken for the placeholder.
    CJString Text("<><> Unloaded %d Assets: ");
    Text.SubstituteInt(Count, 0, 0);
    Text += Names;
    CLoadingProgress::Instance().ShowMessage(Text.GetpChars(), 1, 0);
    return Text;
}
