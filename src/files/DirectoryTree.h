// CDirectoryTree: a flat list of items named by '/'-separated paths, shown as a tree of folders.
#pragma once

#include "foundation/JString.h"
#include "foundation/List.h"
#include "foundation/VirtualTree.h"

// One folder: its own name (as the first item that mentioned it spells it), its sub-folders (owned) and the
// indexes of the items filed directly in it.
class CDirectoryTreeNode
{
public:
    CDirectoryTreeNode() = default;
    CDirectoryTreeNode(const CDirectoryTreeNode&) = delete;
    CDirectoryTreeNode& operator=(const CDirectoryTreeNode&) = delete;
    ~CDirectoryTreeNode() { m_SubFolders.DeleteAll(); }

    CJString m_Name;
    CList<CDirectoryTreeNode*> m_SubFolders;
    CList<unsigned> m_Items;
    CDirectoryTreeNode* m_pParent = nullptr;
};

// Node handles: a value below the item count is an item index (a leaf), any other the address of a folder node.
// Folder names match without regard to letter case; only '/' separates folders. A rebuild makes every folder
// handle but the root's stale; item handles stay valid while the list keeps its order. The list is not owned.
class CDirectoryTree : public CVirtualTree
{
public:
    explicit CDirectoryTree(CVirtualArray* pList);
    ~CDirectoryTree() override;

    // Files every item of the list anew.
    void Build(CVirtualArray* pList);
    // The folder holding item Index, created with any missing folders above it.
    CDirectoryTreeNode* GetFolderOfItem(unsigned Index);
    // The folder reached from pFrom by a '/'-separated path, created as needed (empty components included).
    CDirectoryTreeNode* FindOrAddFolder(CDirectoryTreeNode* pFrom, const char* Path);
    // The direct sub-folder named by the first Length characters of Name, or null.
    CDirectoryTreeNode* FindSubFolder(CDirectoryTreeNode* pFolder, const char* Name, int Length);

    intptr_t GetRoot() override { return reinterpret_cast<intptr_t>(&m_Root); }
    // 0 for the root, which is also item 0's handle: compare with GetRoot first.
    intptr_t GetParent(intptr_t Node) override;
    CJString GetNodeName(intptr_t Node) override;
    CJString GetNodeDisplayName(intptr_t Node) override;
    // Items first, then sub-folders; 0 for an item.
    unsigned GetNumChildren(intptr_t Node) override;
    intptr_t GetChild(intptr_t Node, int Index) override;
    CVirtualArray* GetVirtualArray() override { return m_pList; }
    // Folders are always selectable and shown; items answer as the list says.
    bool IsNodeSelectable(intptr_t Node) override;
    bool IsNodeShown(intptr_t Node) override;

    CDirectoryTreeNode* GetRootNode() { return &m_Root; }

private:
    bool IsItem(intptr_t Node) const { return static_cast<uintptr_t>(Node) < m_NumListItems; }
    static CDirectoryTreeNode* AsFolder(intptr_t Node) { return reinterpret_cast<CDirectoryTreeNode*>(Node); }

    CVirtualArray* m_pList = nullptr;
    u32 m_NumListItems = 0;
    CDirectoryTreeNode m_Root;
};
