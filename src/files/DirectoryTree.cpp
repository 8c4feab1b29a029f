// CDirectoryTree: building the folders and answering the tree queries.
#include "files/DirectoryTree.h"

#include "foundation/Debug.h"
#include "foundation/StringUtil.h"
#include "foundation/VirtualArray.h"

#include <cstring>

namespace
{
// The text after the last '/' or '\'.
CJString FileNamePart(const CJString& Path)
{
    // The null says that the folder part is not wanted.
    CJString FileName;
    Path.SplitPath(nullptr, &FileName);
    return FileName;
}
} // namespace

CDirectoryTree::CDirectoryTree(CVirtualArray* pList)
{
    Build(pList);
}

CDirectoryTree::~CDirectoryTree()
{
    m_Root.m_SubFolders.DeleteAll();
}

void CDirectoryTree::Build(CVirtualArray* pList)
{
    // Folder handles given out earlier point into these nodes and are invalid after a rebuild.
    m_Root.m_SubFolders.DeleteAll();
    // The list must be set before the loop, because GetFolderOfItem reads the names through it.
    m_pList = pList;
    m_NumListItems = pList ? pList->GetNumItems() : 0;
    m_Root.m_Name = pList ? pList->GetListName() : CJString();
    m_Root.m_Items.RemoveAll();
    // Names "a/b/x", "a/y" and "z" put item 2 in the root, item 1 in "a" and item 0 in "b" under
    // "a". Items keep list order inside a folder.
    for (u32 i = 0; i < m_NumListItems; ++i)
        GetFolderOfItem(i)->m_Items.Add(i);
}

CDirectoryTreeNode* CDirectoryTree::GetFolderOfItem(unsigned Index)
{
    // The whole name, however long: the folder part is cut at its last '/'.
    const char* pName = m_pList ? m_pList->GetItemName(static_cast<int>(Index)) : nullptr;
    // An item with no name, or with no '/' in it, belongs to the root.
    if (!pName) return &m_Root;
    const char* pLastSlash = std::strrchr(pName, '/');
    if (!pLastSlash) return &m_Root;
    // "a/b/x" leaves "a/b". A name such as "/x" leaves an empty path, which leads to a nameless
    // folder under the root, not to the root itself.
    const CJString Folder(pName, static_cast<int>(pLastSlash - pName));
    return FindOrAddFolder(&m_Root, Folder.GetpChars());
}

// Walks the path one component at a time and creates what is missing, so the result is never null.
// An empty component counts as a folder too: "a//b" has a nameless one between "a" and "b".
CDirectoryTreeNode* CDirectoryTree::FindOrAddFolder(CDirectoryTreeNode* pFrom, const char* Path)
{
    CDirectoryTreeNode* pFolder = pFrom;
    const char* pComponent = Path ? Path : "";
    for (;;)
    {
        const char* pSlash = std::strchr(pComponent, '/');
        const int Length = pSlash ? static_cast<int>(pSlash - pComponent) : static_cast<int>(std::strlen(pComponent));
        CDirectoryTreeNode* pSub = FindSubFolder(pFolder, pComponent, Length);
        if (!pSub)
        {
            pSub = JNEW CDirectoryTreeNode;
            pSub->m_Name.Set(pComponent, Length);
            pSub->m_pParent = pFolder;
            pFolder->m_SubFolders.Add(pSub);
        }
        pFolder = pSub;
        if (!pSlash) return pFolder;
        pComponent = pSlash + 1;
    }
}

CDirectoryTreeNode* CDirectoryTree::FindSubFolder(CDirectoryTreeNode* pFolder, const char* Name, int Length)
{
    for (u32 i = 0; i < pFolder->m_SubFolders.GetNumItems(); ++i)
    {
        CDirectoryTreeNode* pSub = pFolder->m_SubFolders[i];
        // The length test keeps "map" from matching "maps". Case is ignored, so "Maps/a" and
        // "maps/b" share one folder, spelled as it was first met.
        if (pSub->m_Name.GetLen() == Length && StrNICmp(pSub->m_Name.GetpChars(), Name, static_cast<u32>(Length)) == 0)
            return pSub;
    }
    return nullptr;
}

intptr_t CDirectoryTree::GetParent(intptr_t Node)
{
    // An item's parent is worked out again from its name, since folders store only indices. A name
    // changed since Build can therefore add a folder here.
    if (IsItem(Node)) return reinterpret_cast<intptr_t>(GetFolderOfItem(static_cast<unsigned>(Node)));
    return reinterpret_cast<intptr_t>(AsFolder(Node)->m_pParent);
}

CJString CDirectoryTree::GetNodeName(intptr_t Node)
{
    if (IsItem(Node)) return FileNamePart(CJString(m_pList->GetItemName(static_cast<int>(Node))));
    return AsFolder(Node)->m_Name;
}

// Differs from GetNodeName only for items, whose text comes from GetItemNameString instead of
// GetItemName.
CJString CDirectoryTree::GetNodeDisplayName(intptr_t Node)
{
    if (IsItem(Node)) return FileNamePart(m_pList->GetItemNameString(static_cast<int>(Node)));
    return AsFolder(Node)->m_Name;
}

unsigned CDirectoryTree::GetNumChildren(intptr_t Node)
{
    if (IsItem(Node)) return 0;
    const CDirectoryTreeNode* pFolder = AsFolder(Node);
    return pFolder->m_SubFolders.GetNumItems() + pFolder->m_Items.GetNumItems();
}

intptr_t CDirectoryTree::GetChild(intptr_t Node, int Index)
{
    if (IsItem(Node)) return 0;
    CDirectoryTreeNode* pFolder = AsFolder(Node);
    const u32 NumItems = pFolder->m_Items.GetNumItems();
    const u32 i = static_cast<u32>(Index);
    // Items come before subfolders: with 3 items and 2 subfolders, index 3 is the first subfolder.
    // Index is not checked and must be below GetNumChildren.
    if (i < NumItems) return static_cast<intptr_t>(pFolder->m_Items[i]);
    return reinterpret_cast<intptr_t>(pFolder->m_SubFolders[i - NumItems]);
}

bool CDirectoryTree::IsNodeSelectable(intptr_t Node)
{
    return IsItem(Node) ? m_pList->IsItemSelectable(static_cast<int>(Node)) : true;
}

bool CDirectoryTree::IsNodeShown(intptr_t Node)
{
    // Folders are shown even when the list hides everything in them.
    return IsItem(Node) ? m_pList->IsItemShown(static_cast<int>(Node)) : true;
}
