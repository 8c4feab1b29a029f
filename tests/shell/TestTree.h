// A small tree for the list tests: node 0 is the root, each node names its parent, and any node can be made
// unselectable.
#pragma once

#include "foundation/VirtualTree.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
class CTestTree : public CVirtualTree
{
public:
    struct SNode
    {
        std::string Name;
        intptr_t Parent;
        bool Selectable = true;
    };
    intptr_t Add(const char* Name, intptr_t Parent)
    {
        // Nodes are only ever appended, so the returned index stays valid as the node's handle. A
        // parent must be added before its children, since the caller needs its index.
        m_Nodes.push_back({Name, Parent});
        return static_cast<intptr_t>(m_Nodes.size() - 1);
    }
    intptr_t GetRoot() override { return 0; }
    intptr_t GetParent(intptr_t Node) override { return m_Nodes[static_cast<size_t>(Node)].Parent; }
    CJString GetNodeName(intptr_t Node) override { return CJString(m_Nodes[static_cast<size_t>(Node)].Name.c_str()); }
    unsigned GetNumChildren(intptr_t Node) override
    {
        unsigned n = 0;
        // Starts at 1 because the root is nobody's child.
        for (size_t i = 1; i < m_Nodes.size(); ++i)
            n += m_Nodes[i].Parent == Node;
        return n;
    }
    intptr_t GetChild(intptr_t Node, int Index) override
    {
        // Index drops only on nodes whose parent matches. With children 6, 11 and 16, Index 1
        // passes over 6, becomes 0 and returns 11. Too large an Index gives -1.
        for (size_t i = 1; i < m_Nodes.size(); ++i)
            if (m_Nodes[i].Parent == Node && Index-- == 0) return static_cast<intptr_t>(i);
        return -1;
    }
    bool IsNodeSelectable(intptr_t Node) override { return m_Nodes[static_cast<size_t>(Node)].Selectable; }
    std::vector<SNode> m_Nodes{{"Root", -1}};
};
} // namespace
