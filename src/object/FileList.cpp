// CFileList: refreshing, play orders and handing out files.
#include "object/FileList.h"

#include "files/DirectoryTree.h"
#include "foundation/StringUtil.h"
#include "math/Random.h"

#include <cstdlib>

// Gathers the files of one folder and hands them out one at a time. Refresh empties the list, lets
// an enumeration feed names back through CFileListEnumerateCallback into AddFile, and then builds
// m_Order, an array of indexes into m_Items. GetNextFileName walks m_Order with m_NextPos and
// starts a new round when it runs off the end. Two statics are shared by all instances: the buffer
// behind full paths and the list that a running sort looks names up in.
CJString CFileList::s_FullPath;
CFileList* CFileList::s_pSortingList = nullptr;

CFileList::~CFileList()
{
    DeleteItems();
    delete m_pDirectoryTree;
}

void CFileList::DeleteItems()
{
    m_Items.DeleteAll();
    m_Items.FreeAll();
    // The order holds indexes into m_Items, so it must go whenever the items do.
    m_Order.FreeAll();
}

void CFileList::AddFile(const char* Name, u32 Info)
{
    CFileListItem* pItem = JNEW CFileListItem;
    pItem->Name = Name;
    pItem->Info = Info;
    m_Items.Add(pItem);
}

bool CFileListEnumerateCallback::IsKnown(const char* Name)
{
    // The scan sees names as the enumeration gave them, because Refresh strips the folder only
    // afterwards.
    const int NumItems = static_cast<int>(m_pList->GetNumItems());
    for (int i = 0; i < NumItems; ++i)
        if (StrICmp(m_pList->GetItemName(i), Name) == 0) return true;
    return false;
}

int CFileList::Refresh(const CFileEnumInputs& Info, int Mode, int (*Compare)(const void*, const void*), int Flags)
{
    m_Folder = Info.GetFolder();
    m_Mode = Mode;
    DeleteItems();
    m_NextPos = -1;
    // With -1 here the first Shuffle accepts any starting file, since no item index equals -1.
    m_Current = -1;
    CFileListEnumerateCallback Callback(this);
    EnumerateFiles(&Callback, Info, Flags);
    const int Count = static_cast<int>(m_Items.GetNumItems());
    for (int i = 0; i < Count; ++i)
        m_Items[static_cast<u32>(i)]->Name.RemovePrefixNoCase(m_Folder);
    if (Count > 0)
    {
        if (Mode == kOrderShuffled)
            Shuffle();
        else if (Mode == kOrderByName)
            SortOrder(CompareNames);
        else if (Mode == kOrderByCompare && Compare)
            SortOrder(Compare);
        else
        {
            // Any other mode hands the files out in the order found rather than from an unfilled order.
            for (int i = 0; i < Count; ++i)
                m_Order.Add(i);
            m_NextPos = 0;
        }
    }
    // Rebuilt after the names are stripped; a pointer got earlier from GetDirectoryTree is dead
    // from here on.
    delete m_pDirectoryTree;
    m_pDirectoryTree = JNEW CDirectoryTree(this);
    return Count;
}

void CFileList::Shuffle()
{
    const int Count = static_cast<int>(m_Items.GetNumItems());
    m_NextPos = 0;
    do
    {
        // A rejected shuffle starts over from 0, 1, 2 and so on. The test on Count below keeps a
        // single file, which can only follow itself, from looping forever.
        m_Order.FreeAll();
        for (int i = 0; i < Count; ++i)
            m_Order.Add(i);
        for (int i = 0; i < Count; ++i)
        {
            const u32 j = g_Random.GetRandom(static_cast<u32>(Count));
            const int Swap = m_Order[static_cast<u32>(i)];
            m_Order[static_cast<u32>(i)] = m_Order[j];
            m_Order[j] = Swap;
        }
    } while (Count > 1 && m_Order[0] == m_Current); // a new round never starts with the file that ended the last
}

int CFileList::CompareNames(const void* pA, const void* pB)
{
    const int A = *static_cast<const int*>(pA);
    const int B = *static_cast<const int*>(pB);
    return StrICmp(s_pSortingList->GetFileName(A), s_pSortingList->GetFileName(B));
}

void CFileList::SortOrder(int (*Compare)(const void*, const void*))
{
    m_Order.FreeAll();
    for (int i = 0; i < static_cast<int>(m_Items.GetNumItems()); ++i)
        m_Order.Add(i);
    // The compare function receives only two pointers to indexes, so CompareNames finds its list
    // through this static.
    s_pSortingList = this;
    m_Order.Sort(Compare);
    s_pSortingList = nullptr;
}

const char* CFileList::GetNextFileName(const char* PreferredName)
{
    const u32 Count = m_Items.GetNumItems();
    if (Count == 0) return nullptr;
    if (m_Order.GetNumItems() != Count) SortOrder(CompareNames); // a caller's sort without a compare function
    // As unsigned, the -1 that a sorted Refresh leaves becomes 4294967295, so it starts a round
    // just as running off the end does.
    if (static_cast<u32>(m_NextPos) >= Count)
    {
        if (m_Mode == kOrderShuffled)
            Shuffle();
        else
            m_NextPos = 0;
    }
    if (PreferredName)
    {
        const int Index = Find(PreferredName, -1);
        const int Pos = Index == -1 ? -1 : m_Order.Find(Index);
        if (Pos != -1)
        {
            // Taking out an entry before m_NextPos moves the pending ones down by one. Order 3 0 2
            // 1 with m_NextPos 2 and item 3 preferred becomes 0 3 2 1 with m_NextPos 1: item 3 is
            // next, and 2 and 1 are still to come.
            if (Pos < m_NextPos) --m_NextPos;
            m_Order.RemoveAt(static_cast<u32>(Pos));
            m_Order.InsertAt(static_cast<u32>(m_NextPos)) = Index;
        }
    }
    const int Index = m_Order[static_cast<u32>(m_NextPos)];
    ++m_NextPos;
    m_Current = Index;
    return GetFileName(Index);
}

const char* CFileList::GetNextFilePath(const char* PreferredName)
{
    const char* pName = GetNextFileName(PreferredName);
    return pName ? MakeFullPath(pName) : nullptr;
}

const char* CFileList::GetCurrentFileName()
{
    return GetItemName(m_Current);
}

// Index must be valid; GetItemName is the checked way and turns the -1 of m_Current into null.
const char* CFileList::GetFileName(int Index)
{
    return m_Items[static_cast<u32>(Index)]->Name.GetpChars();
}

const char* CFileList::MakeFullPath(const char* Name)
{
    s_FullPath.MakePath(m_Folder.GetpChars(), Name);
    return s_FullPath.GetpChars();
}

const char* CFileList::GetItemName(int Index)
{
    if (static_cast<u32>(Index) >= m_Items.GetNumItems()) return nullptr;
    return GetFileName(Index);
}

CJString CFileList::GetItemNameString(int Index)
{
    return CJString(GetItemName(Index));
}
