// Node paths of virtual trees and the bridge from a flat list.
#include "foundation/VirtualTree.h"

#include "foundation/VirtualArray.h"

// The path is built from the top down: each call recurses through GetParent before it appends its
// own name. A parent chain must therefore end at GetRoot(), or the recursion never returns.
CJString CVirtualTree::GetNodePath(intptr_t Node)
{
    if (Node == GetRoot()) return CJString();
    CJString Path;
    const intptr_t Parent = GetParent(Node);
    // A child of the root starts the path, so no "/" leads it: B under A under the root gives "A",
    // then "A/B".
    if (Parent != GetRoot())
    {
        Path = GetNodePath(Parent);
        Path += "/";
    }
    Path += GetNodeName(Node);
    return Path;
}

CJString CVirtualTreeToVirtualArrayBridge::GetNodeName(intptr_t Node)
{
    if (!m_pArray) return CJString();
    if (Node == -1) return m_pArray->GetListName();
    return m_pArray->GetItemNameString(static_cast<int>(Node));
}

CJString CVirtualTreeToVirtualArrayBridge::GetNodeDisplayName(intptr_t Node)
{
    if (!m_pArray) return CJString();
    if (Node == -1) return m_pArray->GetListName();
    return m_pArray->GetItemDisplayName(static_cast<int>(Node));
}

unsigned CVirtualTreeToVirtualArrayBridge::GetNumChildren(intptr_t Node)
{
    // Items are leaves; a bridge without an array shows an empty tree.
    return (Node == -1 && m_pArray) ? m_pArray->GetNumItems() : 0;
}

bool CVirtualTreeToVirtualArrayBridge::IsNodeSelectable(intptr_t Node)
{
    return m_pArray ? m_pArray->IsItemSelectable(static_cast<int>(Node)) : true;
}

bool CVirtualTreeToVirtualArrayBridge::IsNodeShown(intptr_t Node)
{
    return m_pArray ? m_pArray->IsItemShown(static_cast<int>(Node)) : true;
}
