// CFileListList: registering the file-backed lists, finding the file of a loaded object and the bulk operations.
#include "object/FileListList.h"

#include "files/LoadingProgress.h"
#include "foundation/Debug.h"
#include "object/Translator.h"

// Records which file-backed object arrays exist and runs work over all of them. AddList appends a
// record to the one register that GetFileListList builds, and its first call also installs
// GetObjectFileNameHook, through which an object is traced back to its file. The bulk operations
// walk the records in order of registration, except DisposeAllItems, which goes backwards. That
// method also raises the global flag declared here, which no operation in the register lowers
// again.
u32 g_UnloadedEverything = 0;

CFileListList* GetFileListList()
{
    static CFileListList* s_pList = JNEW CFileListList;
    return s_pList;
}

// The returned index holds only until RemoveList takes out an earlier record.
int CFileListList::AddList(const char* Name, const char* Folder, CObjectFileArray* pArray, FileListFunction pFunction,
                           int AutoUnload)
{
    static bool s_bHookAdded = false;
    if (!s_bHookAdded)
    {
        s_bHookAdded = true;
        AddFileNameHook(GetObjectFileNameHook);
    }
    CFileListListItem Item;
    Item.Name = Name;
    Item.Folder = Folder;
    Item.pArray = pArray;
    Item.pListFunction = pFunction;
    Item.AutoUnload = static_cast<u32>(AutoUnload);
    return static_cast<int>(m_Lists.Add(Item));
}

void CFileListList::RemoveList(const CObjectFileArray* pArray)
{
    // Backwards, so that a removal moves only records already looked at. A null pArray would
    // remove the records that merely reserve an index.
    for (u32 i = m_Lists.GetNumItems(); i-- > 0;)
        if (m_Lists[i].pArray == pArray) m_Lists.RemoveAt(i);
}

// The pointer leads into m_Lists; do not keep it across AddList or RemoveList.
CFileListListItem* CFileListList::FindItem(const CObjectFileArray* pArray)
{
    const int Index = FindIndex(pArray);
    return Index == -1 ? nullptr : &m_Lists[static_cast<u32>(Index)];
}

int CFileListList::FindIndex(const CObjectFileArray* pArray)
{
    // A null pArray finds the first record registered without a list, if there is one.
    for (u32 i = 0; i < m_Lists.GetNumItems(); ++i)
        if (m_Lists[i].pArray == pArray) return static_cast<int>(i);
    return -1;
}

bool CFileListList::FindObject(const CObject* pObject, int* pListIndex, int* pItemIndex)
{
    // The first list in registration order that knows the object wins; on false neither output is
    // written.
    for (u32 i = 0; i < m_Lists.GetNumItems(); ++i)
    {
        if (!m_Lists[i].pArray) continue;
        const int ItemIndex = m_Lists[i].pArray->FindIndexOfObject(pObject);
        if (ItemIndex == -1) continue;
        *pListIndex = static_cast<int>(i);
        *pItemIndex = ItemIndex;
        return true;
    }
    return false;
}

void CFileListList::InitAllLists()
{
    // The count is read again on each pass, so a list registered by an Init call is reached too.
    for (u32 i = 0; i < m_Lists.GetNumItems(); ++i)
        if (m_Lists[i].pArray && m_Lists[i].Folder.IsNotEmpty())
            m_Lists[i].pArray->Init(nullptr, m_Lists[i].Folder.GetpChars(), 0);
}

bool CFileListList::GetObjectFileNameHook(const CObject* pObject, CJString* pPath)
{
    // The hook is called without a register, so it has to ask for the shared one.
    CList<CFileListListItem>& Lists = GetFileListList()->m_Lists;
    for (u32 i = 0; i < Lists.GetNumItems(); ++i)
        if (Lists[i].pArray && Lists[i].pArray->GetObjectFilePath(pObject, pPath)) return true;
    return false;
}

namespace
{
void ShowListMessage(const char* Format, const CJString& ListName, bool bAndReferenced)
{
    // Format needs two %s, the list name first; without references the second becomes empty text.
    CJString Text;
    Text.Format(Format, ListName.GetpChars(), bAndReferenced ? "and the items they reference" : "");
    CLoadingProgress::Instance().ShowMessage(Text.GetpChars(), 1, 0);
}
} // namespace

void CFileListList::LoadAllLists(bool bAndReferenced)
{
    for (u32 i = 0; i < m_Lists.GetNumItems(); ++i)
    {
        if (!m_Lists[i].pArray) continue;
        ShowListMessage("Loading all items in the \"%s\" list %s", m_Lists[i].Name, bAndReferenced);
        m_Lists[i].pArray->LoadAllItems(bAndReferenced);
    }
}

void CFileListList::BuildAllLists(bool bAndReferenced, CObjectFileArray* pSkip1, CObjectFileArray* pSkip2,
                                  CObjectFileArray* pSkip3)
{
    for (u32 i = 0; i < m_Lists.GetNumItems(); ++i)
    {
        CObjectFileArray* pArray = m_Lists[i].pArray;
        if (!pArray || pArray == pSkip1 || pArray == pSkip2 || pArray == pSkip3) continue;
        ShowListMessage("Build all items in the \"%s\" list %s", m_Lists[i].Name, bAndReferenced);
        pArray->BuildAllItems(bAndReferenced);
    }
}

void CFileListList::DisposeAllItems()
{
    // Raised before the first list is emptied, so that a load set off by a disposal already meets
    // the flag.
    g_UnloadedEverything = 1;
    for (u32 i = m_Lists.GetNumItems(); i-- > 0;)
    {
        if (!m_Lists[i].pArray) continue;
        CJString Text;
        Text.Format("Disposing of all items in the \"%s\" list...", m_Lists[i].Name.GetpChars());
        CLoadingProgress::Instance().ShowMessage(Text.GetpChars(), 1, 0);
        m_Lists[i].pArray->DisposeAllItems();
    }
    CLoadingProgress::Instance().ShowMessage("Finished disposing of all items in all lists.", 1, 0);
}

void CFileListList::ClearAllPreloadFlags()
{
    // Despite the method's name, what is cleared is each list's reference marks.
    for (u32 i = 0; i < m_Lists.GetNumItems(); ++i)
        if (m_Lists[i].pArray) m_Lists[i].pArray->ClearReferenceMarks();
}

void CFileListList::UnloadUnusedItems(float Seconds)
{
    // Lists registered with AutoUnload 0 are passed over, whatever Seconds is.
    for (u32 i = 0; i < m_Lists.GetNumItems(); ++i)
        if (m_Lists[i].pArray && m_Lists[i].AutoUnload) m_Lists[i].pArray->UnloadUnusedAssets(Seconds);
}

void CFileListList::FlagLoadedItems()
{
    m_bItemsFlagged = 1;
    for (u32 i = 0; i < m_Lists.GetNumItems(); ++i)
        if (m_Lists[i].pArray) m_Lists[i].pArray->LockLoadedItems();
}

const char* CFileListList::GetItemName(int Index)
{
    // One unsigned comparison turns away negative indexes as well.
    if (static_cast<u32>(Index) >= m_Lists.GetNumItems()) return nullptr;
    return m_Lists[static_cast<u32>(Index)].Name.GetpChars();
}

CJString CFileListList::GetItemNameString(int Index)
{
    return CJString(GetItemName(Index));
}
