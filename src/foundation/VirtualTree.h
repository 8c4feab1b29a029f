// Virtual trees: the interface of a tree of named nodes as list boxes walk it; a bridge showing a flat list.
#pragma once

#include "foundation/JString.h"

#include <cstdint>

class CVirtualArray;

// Node handles are pointer-sized values that only the tree interprets.
class CVirtualTree
{
public:
    virtual ~CVirtualTree() = default;
    virtual intptr_t GetRoot() = 0;
    virtual intptr_t GetParent(intptr_t Node) = 0;
    virtual CJString GetNodeName(intptr_t Node) = 0;
    virtual CJString GetNodeDisplayName(intptr_t Node) { return GetNodeName(Node); }
    // The names from below the root down to Node, joined by "/"; empty for the root.
    virtual CJString GetNodePath(intptr_t Node);
    virtual unsigned GetNumChildren(intptr_t Node) = 0;
    virtual intptr_t GetChild(intptr_t Node, int Index) = 0;
    // The flat array behind the tree, when it stands for one.
    virtual CVirtualArray* GetVirtualArray() { return nullptr; }
    virtual bool IsNodeSelectable(intptr_t) { return true; }
    virtual bool IsNodeShown(intptr_t) { return true; }
};

// A virtual array as a one-level tree: the root is -1, its children are the items 0 to n-1.
class CVirtualTreeToVirtualArrayBridge : public CVirtualTree
{
public:
    explicit CVirtualTreeToVirtualArrayBridge(CVirtualArray* pArray = nullptr) : m_pArray(pArray) {}
    intptr_t GetRoot() override { return -1; }
    intptr_t GetParent(intptr_t) override { return GetRoot(); }
    CJString GetNodeName(intptr_t Node) override;
    CJString GetNodeDisplayName(intptr_t Node) override;
    unsigned GetNumChildren(intptr_t Node) override;
    intptr_t GetChild(intptr_t Node, int Index) override { return Node == -1 ? Index : -1; }
    CVirtualArray* GetVirtualArray() override { return m_pArray; }
    bool IsNodeSelectable(intptr_t Node) override;
    bool IsNodeShown(intptr_t Node) override;

    CVirtualArray* m_pArray;
};
