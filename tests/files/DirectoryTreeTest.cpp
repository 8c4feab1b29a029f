// Tests of CDirectoryTree: folders built from item paths, children order, names, paths and rebuilding.
#include "files/DirectoryTree.h"

#include "foundation/VirtualArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A list held in memory whose indexes are the item numbers seen in the expected shapes.
class NameList : public CSimpleVirtualArray
{
public:
    NameList(const char* ListName, std::vector<std::string> Names) : m_ListName(ListName), m_Names(std::move(Names)) {}
    // The pointer leads into m_Names and is good until that vector or string changes.
    const char* GetItemName(int Index) override { return m_Names[static_cast<size_t>(Index)].c_str(); }
    CJString GetItemNameString(int Index) override { return CJString(GetItemName(Index)); }
    unsigned GetNumItems() override { return static_cast<unsigned>(m_Names.size()); }
    CJString GetListName() override { return CJString(m_ListName); }
    // Item 1 alone is hidden, so a test can tell the list's answer from the fixed yes that folders
    // give.
    bool IsItemShown(int Index) override { return Index != 1; }

    const char* m_ListName;
    std::vector<std::string> m_Names;
};

std::string Name(CDirectoryTree& Tree, intptr_t Node)
{
    return Tree.GetNodeName(Node).GetpChars();
}

// The tree as text: folders as name{children}, items as their index.
std::string Shape(CDirectoryTree& Tree, intptr_t Node)
{
    // The root is printed without its name, so a shape does not depend on the list's name.
    std::string Text = Node == Tree.GetRoot() ? "" : Name(Tree, Node);
    Text += "{";
    for (unsigned i = 0; i < Tree.GetNumChildren(Node); ++i)
    {
        const intptr_t Child = Tree.GetChild(Node, static_cast<int>(i));
        if (i) Text += ",";
        // Items and folders share one range of numbers: below the item count a node is the item of
        // that index, from there on it is a folder.
        if (Child < static_cast<intptr_t>(Tree.GetVirtualArray()->GetNumItems()))
            Text += std::to_string(Child);
        else
            Text += Shape(Tree, Child);
    }
    return Text + "}";
}
} // namespace

TEST(CDirectoryTree, AnEmptyListIsARootNamedAfterTheList)
{
    NameList List("Sounds", {});
    CDirectoryTree Tree(&List);
    EXPECT_EQ(Tree.GetNumChildren(Tree.GetRoot()), 0u);
    EXPECT_EQ(Name(Tree, Tree.GetRoot()), "Sounds");
    // The root has no parent and answers 0, which is also the number of the first item.
    EXPECT_EQ(Tree.GetParent(Tree.GetRoot()), 0);
    EXPECT_EQ(Tree.GetVirtualArray(), &List);
}

// "B/dog" joins the folder made by "b/Cat", which keeps its first spelling. Item 0 leads the
// root's children, so folder b is child 1.
TEST(CDirectoryTree, ItemsComeBeforeFoldersAndFoldersMatchWithoutCase)
{
    NameList List("Bricks", {"A", "b/Cat", "B/dog", "b/e/Fish"});
    CDirectoryTree Tree(&List);
    EXPECT_EQ(Shape(Tree, Tree.GetRoot()), "{0,b{1,2,e{3}}}");
    const intptr_t b = Tree.GetChild(Tree.GetRoot(), 1);
    EXPECT_EQ(Tree.GetNumChildren(Tree.GetRoot()), 2u);
    EXPECT_EQ(Tree.GetNumChildren(b), 3u);
    EXPECT_EQ(Tree.GetParent(b), Tree.GetRoot());
    EXPECT_EQ(Tree.GetParent(2), b);
    EXPECT_EQ(Name(Tree, 3), "Fish");
    EXPECT_STREQ(Tree.GetNodeDisplayName(2).GetpChars(), "dog");
    EXPECT_STREQ(Tree.GetNodePath(3).GetpChars(), "b/e/Fish");
    EXPECT_STREQ(Tree.GetNodePath(Tree.GetParent(3)).GetpChars(), "b/e");
    EXPECT_EQ(Tree.GetNumChildren(3), 0u);
    // An item has no children, and asking for one gives 0.
    EXPECT_EQ(Tree.GetChild(3, 0), 0);
    // Folders answer yes; items as the list says.
    EXPECT_TRUE(Tree.IsNodeShown(b));
    EXPECT_FALSE(Tree.IsNodeShown(1));
    EXPECT_TRUE(Tree.IsNodeShown(0));
}

// "x/" leaves an item with an empty name in x, "/top" goes into a nameless folder below the root,
// and "a//b" puts such a folder between a and item 2.
TEST(CDirectoryTree, EmptyPathComponentsMakeFoldersWithEmptyNames)
{
    NameList List("L", {"x/", "/top", "a//b", "back\\slash/c"});
    CDirectoryTree Tree(&List);
    EXPECT_EQ(Shape(Tree, Tree.GetRoot()), "{x{0},{1},a{{2}},back\\slash{3}}");
    EXPECT_EQ(Name(Tree, 0), "");
    // Item names are cut at either separator, folders only at '/'.
    EXPECT_EQ(Name(Tree, 3), "c");
}

// Both lengths exceed 255, so a name cut to a buffer of 256 characters would show.
TEST(CDirectoryTree, LongNamesAreFiledWhole)
{
    const std::string Folder(300, 'f');
    NameList List("L", {Folder + "/" + std::string(400, 'n')});
    CDirectoryTree Tree(&List);
    const intptr_t Sub = Tree.GetChild(Tree.GetRoot(), 0);
    EXPECT_EQ(Name(Tree, Sub), Folder);
    EXPECT_EQ(Name(Tree, 0).size(), 400u);
}

// Building again must replace the old nodes, not add to them.
TEST(CDirectoryTree, RebuildingGivesTheSameShape)
{
    NameList List("L", {"m/n/o", "m/p", "q"});
    CDirectoryTree Tree(&List);
    const std::string Before = Shape(Tree, Tree.GetRoot());
    const intptr_t Root = Tree.GetRoot();
    Tree.Build(&List);
    EXPECT_EQ(Shape(Tree, Tree.GetRoot()), Before);
    EXPECT_EQ(Tree.GetRoot(), Root);
    // The tree takes up the new item at the next Build. Folder numbers start after the items and
    // can shift with the count, so the shape is compared from a root asked for again. "M/r"
    // becomes item 3 in the existing m.
    List.m_Names.push_back("M/r");
    Tree.Build(&List);
    EXPECT_EQ(Shape(Tree, Tree.GetRoot()), "{2,m{1,3,n{0}}}");
}
