// Tests of the list box over a list of 1,000 items and over a tree: scrolling, selection by mouse and keys,
// type-ahead, sorting through a column header, opening and closing folders, and drawing.
#include "shell/windows/JListBox.h"

#include "TestTree.h"
#include "WindowTreeFixture.h"
#include "blit/BlitBlackBias.h"
#include "blit/BlitNormal.h"
#include "blit/BlitTrans.h"
#include "frames/FrameList.h"
#include "object/ListFilter.h"
#include "foundation/VirtualArray.h"
#include "shell/windows/JHeader.h"
#include "support/TgaFiles.h"

#include <cstdio>

namespace
{
enum
{
    kHome = 5,
    kUp = 6,
    kPageUp = 7,
    kBackspace = 8,
    kTab = 9,
    kDown = 10,
    kLeft = 11,
    kRight = 12,
    kEnd = 14,
    kPageDown = 15,
};

class CListParent : public CProbe
{
public:
    using CProbe::CProbe;
    void OnChildNotify(CJWindow* pFrom, int Code) override
    {
        if (pFrom && dynamic_cast<CJListBox*>(pFrom)) Log(("notify " + std::to_string(Code)).c_str());
    }
};

// A list whose type-ahead can be aged, as if the user paused.
class CTestList : public CJListBox
{
public:
    using CJListBox::CJListBox;
    using CJListBox::Margin;
    void Pause(u32 Milliseconds) { m_TypeAheadTime -= Milliseconds; }
};

// A 32-bit TGA of opaque, non-black pixels but the first.
std::string TGA32(int Width, int Height)
{
    std::string H = Tga32Header(Width, Height);
    for (int i = 0; i < Width * Height; ++i)
        H += std::string{static_cast<char>(3 * i), static_cast<char>(2 * i), static_cast<char>(i), '\xff'};
    return H;
}

class CRefuseAll : public CListFilter
{
public:
    bool IsItemAllowed(CVirtualArray*, int) override { return false; }
};

class ListBox : public WindowTree
{
protected:
    void SetUp() override
    {
        WindowTree::SetUp();
        m_bFont = UseFont(16);
        m_pParent = new (__FILE__, __LINE__) CListParent("P", &m_Log);
        m_pScreen->AddChild(Sized(m_pParent, 0, 0, 200, 150), 0, nullptr, 0, 0, 0);
    }
    // The list fills (10, 20) to (160, 140) of the screen.
    CTestList* AddList(CVirtualArray* pArray, int Sorted)
    {
        return Place(new (__FILE__, __LINE__) CTestList(m_pParent, pArray, nullptr, 999999, Sorted));
    }
    CTestList* AddList(CVirtualTree* pTree)
    {
        return Place(new (__FILE__, __LINE__) CTestList(m_pParent, pTree, nullptr, 999999, 1));
    }
    CTestList* Place(CTestList* pList)
    {
        m_pParent->AddChild(pList, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
        pList->SetPositionAndSize(10, 20, 150, 120);
        pList->SetFocus(true);
        return pList;
    }
    // Items "Item 0000" to "Item 0999", each with a second field that orders them differently.
    void FillThousand()
    {
        for (int i = 0; i < 1000; ++i)
        {
            char Name[32];
            std::snprintf(Name, sizeof Name, "Item %04d\t%d pts", i, (i * 37) % 1000);
            m_Items.Add(Name, 0u);
        }
    }
    static std::vector<intptr_t> Nodes(CJListBox* pList)
    {
        std::vector<intptr_t> Out;
        for (unsigned r = 0; r < pList->GetNumRows(); ++r)
            Out.push_back(pList->GetRow(static_cast<int>(r)).Node);
        return Out;
    }
    // The screen point in the middle of a shown row.
    CPoint RowPoint(CJListBox* pList, int Row)
    {
        CPoint p;
        pList->GetRowPosition(Row, &p);
        return CPoint(10 + p.x + 5, 20 + p.y + pList->GetRowHeight() / 2);
    }
    void Click(const CPoint& p)
    {
        Press(p.x, p.y);
        Release(p.x, p.y);
    }
    void Draw() { m_pScreen->Draw(&m_Frame); }

    bool m_bFont = false;
    CListParent* m_pParent = nullptr;
    CDynamicList m_Items;
    CErrorCount m_Sounds;
};

#define REQUIRE_FONT()                                                                                                 \
    if (!m_bFont) GTEST_SKIP() << "no DejaVu Sans"
} // namespace

TEST_F(ListBox, AThousandItemsScrollWithTheirOwnBarAndTheAnimationEasesIn)
{
    REQUIRE_FONT();
    FillThousand();
    CTestList* pList = AddList(&m_Items, 0);
    const int R = pList->GetRowHeight();
    const int m = m_pFont->GetHeight() / 5 + 1;
    ASSERT_EQ(pList->GetNumRows(), 1000u);
    EXPECT_EQ(pList->GetNumVisibleRows(), static_cast<unsigned>((120 - 2 * m) / R));
    const int Visible = static_cast<int>(pList->GetNumVisibleRows());
    ASSERT_NE(pList->GetScrollBar(), nullptr);
    EXPECT_EQ(pList->GetScrollBar()->GetAbsoluteRect().right, 160);
    EXPECT_EQ(pList->GetMaxScroll(), (1000 - Visible) * R);

    // A target beyond the end is clamped; the position moves to one row short, then 4 pixels per draw.
    pList->SetScrollTarget(1 << 30);
    EXPECT_EQ(pList->GetScrollTarget(), pList->GetMaxScroll());
    pList->JumpTo(0);
    pList->SetScrollTarget(10 * R);
    std::vector<int> Steps;
    for (int i = 0; i < 20 && pList->GetScrollPos() != 10 * R; ++i)
    {
        Draw();
        Steps.push_back(pList->GetScrollPos());
    }
    ASSERT_GE(Steps.size(), 2u);
    EXPECT_EQ(Steps[0], 9 * R);
    EXPECT_EQ(Steps[1], 9 * R + 4);
    EXPECT_EQ(Steps.back(), 10 * R);
    EXPECT_EQ(pList->GetScrollBar()->GetPosition(), static_cast<float>(10 * R));

    // The wheel moves the target by rows; the bar jumps the list.
    pList->OnMouseWheel(-3, CPoint(50, 50));
    EXPECT_EQ(pList->GetScrollTarget(), 13 * R);
    pList->GetScrollBar()->SetPosition(static_cast<float>(500 * R), 0);
    EXPECT_EQ(pList->GetScrollPos(), 500 * R);
    EXPECT_EQ(pList->GetScrollTarget(), 500 * R);

    // Clicking a row scrolled into view selects it; dragging moves the selection.
    Click(RowPoint(pList, 502));
    EXPECT_EQ(pList->GetSelectedItem(), 502);
    EXPECT_EQ(m_Log, std::vector<std::string>{"P:notify 1"});
    const CPoint From = RowPoint(pList, 501);
    Press(From.x, From.y);
    const CPoint To = RowPoint(pList, 503);
    MoveTo(To.x, To.y);
    Release(To.x, To.y);
    EXPECT_EQ(pList->GetSelection(), 503);
    EXPECT_EQ(pList->GetSelectedText().Compare(m_Items.GetItemNameString(503)), 0);
}

TEST_F(ListBox, KeysMoveTheSelectionAndSkipDisabledRows)
{
    REQUIRE_FONT();
    FillThousand();
    CTestList* pList = AddList(&m_Items, 0);
    const int Visible = static_cast<int>(pList->GetNumVisibleRows());
    const int R = pList->GetRowHeight();

    pList->OnKeyDown(kDown);
    EXPECT_EQ(pList->GetSelection(), 0);
    pList->OnKeyDown(kUp); // on the first row: stays
    EXPECT_EQ(pList->GetSelection(), 0);
    pList->OnKeyDown(kPageDown);
    EXPECT_EQ(pList->GetSelection(), Visible);
    pList->OnKeyDown(kEnd);
    EXPECT_EQ(pList->GetSelection(), 999);
    // Brought into view: the row ends at the bottom of the rows' area once the scrolling has arrived.
    const int Inner = 120 - 2 * (m_pFont->GetHeight() / 5 + 1);
    EXPECT_EQ(pList->GetScrollTarget(), 1000 * R - Inner);
    pList->JumpTo(pList->GetScrollTarget());
    pList->OnKeyDown(kDown); // on the last row: stays
    EXPECT_EQ(pList->GetSelection(), 999);
    pList->OnKeyDown(kPageUp);
    EXPECT_EQ(pList->GetSelection(), 999 - Visible);
    pList->OnKeyDown(kHome);
    EXPECT_EQ(pList->GetSelection(), 0);
    EXPECT_EQ(pList->GetScrollTarget(), 0);

    // Disabled rows are stepped over; with only disabled rows that way, the selection stays.
    for (int i = 1; i <= 3; ++i)
        m_Items.SetItemSelectable(i, false);
    m_Items.SetItemSelectable(0, false);
    pList->SelectRow(4, 1);
    m_Log.clear();
    pList->OnKeyDown(kUp);
    EXPECT_EQ(pList->GetSelection(), 4);
    EXPECT_TRUE(m_Log.empty());
    pList->OnKeyDown(kHome);
    EXPECT_EQ(pList->GetSelection(), 4);
    m_Items.SetItemSelectable(998, false);
    m_Items.SetItemSelectable(999, false);
    pList->OnKeyDown(kEnd);
    EXPECT_EQ(pList->GetSelection(), 997);
    pList->SelectRow(2, 0); // a disabled row cannot be selected
    EXPECT_EQ(pList->GetSelection(), 997);
}

TEST_F(ListBox, PageDownNearTheEndSelectsTheLastEnabledRow)
{
    REQUIRE_FONT();
    for (int i = 0; i < 12; ++i)
        m_Items.Add(("Row " + std::to_string(i)).c_str(), 0u);
    m_Items.SetItemSelectable(11, false);
    CTestList* pList = AddList(&m_Items, 0);
    pList->SetVisibleRows(10);
    pList->SelectRow(3, 1);
    pList->OnKeyDown(kPageDown);
    EXPECT_EQ(pList->GetSelection(), 10);
}

TEST_F(ListBox, TypeAheadFindsLeavesByPrefixThenAnywhereAndBeepsOnlyAfterTheFirstMiss)
{
    REQUIRE_FONT();
    for (const char* Name : {"Cherry", "apple pie", "Banana", "Abacus", "Blueberry", "Crab apple"})
        m_Items.Add(Name, 0u);
    CTestList* pList = AddList(&m_Items, 0);

    EXPECT_EQ(pList->OnKeyDown('A'), 1);
    EXPECT_EQ(pList->GetSelectedItem(), 1); // "apple pie": the first that starts with a, in any case
    pList->OnKeyDown('b');
    EXPECT_EQ(pList->GetSelectedItem(), 3); // "Abacus"
    pList->Pause(2500);
    pList->OnKeyDown('b');
    EXPECT_EQ(pList->GetTypeAhead().Compare("b"), 0);
    EXPECT_EQ(pList->GetSelectedItem(), 2); // "Banana"

    // A match inside a text selects it and remembers where the typed text starts.
    pList->Pause(2500);
    for (char c : std::string("b app"))
        pList->OnKeyDown(c);
    EXPECT_EQ(pList->GetSelectedItem(), 5); // "Crab apple"
    EXPECT_EQ(pList->GetTypeAheadOffset(), 3);

    // A first character that matches nothing stays and is silent; a further miss is dropped with a beep.
    pList->Pause(2500);
    pList->OnKeyDown('z');
    EXPECT_EQ(pList->GetTypeAhead().Compare("z"), 0);
    EXPECT_EQ(m_Sounds.m_Errors, 0);
    EXPECT_EQ(pList->GetSelectedItem(), 5);
    pList->OnKeyDown('q');
    EXPECT_EQ(pList->GetTypeAhead().Compare("z"), 0);
    EXPECT_EQ(m_Sounds.m_Errors, 1);

    pList->OnKeyDown(kBackspace);
    EXPECT_EQ(pList->GetTypeAhead().Compare(""), 0);
    EXPECT_EQ(pList->OnKeyDown(kBackspace), 0); // nothing left to remove: the key can act elsewhere
    EXPECT_EQ(pList->OnKeyDown(kTab), 0);

    // Tab finds the next item holding the typed text.
    pList->OnKeyDown('p');
    const intptr_t First = pList->GetSelectedItem();
    pList->OnKeyDown(kTab);
    EXPECT_NE(pList->GetSelectedItem(), First);
    EXPECT_NE(pList->GetSelectedText().FindStringNoCase("p"), -1);
    // A movement key ends the search.
    pList->OnKeyDown(kDown);
    EXPECT_TRUE(pList->GetTypeAhead().IsEmpty());
}

TEST_F(ListBox, TypeAheadOverTheWholeListSkipsHiddenItemsAndBoxesTheTypedTextWhereItShows)
{
    REQUIRE_FONT();
    for (const char* Name : {"Apple", "Sandstone", "Cherry", "Bricks/Stone wall", "Walls/Stone arch"})
        m_Items.Add(Name, 0u);
    struct CRefuseSandstone : CListFilter
    {
        bool IsItemAllowed(CVirtualArray*, int Item) override { return Item != 1; }
    } Filter;
    CTestList* pList = AddList(&m_Items, 0);
    pList->SetVirtualArray(&m_Items, &Filter);
    pList->SetSelection(0, 1);

    // Only the hidden item holds a d: that is no match, and the selection stays.
    pList->OnKeyDown('d');
    EXPECT_EQ(pList->GetSelectedItem(), 0);
    EXPECT_TRUE(m_Log.empty());

    // Tab steps through the items holding the typed text; the box sits on it inside the whole shown name.
    pList->Pause(2500);
    for (char c : std::string("sto"))
        pList->OnKeyDown(c);
    EXPECT_EQ(pList->GetSelectedItem(), 3);
    EXPECT_EQ(pList->GetTypeAheadOffset(), 7);
    pList->OnKeyDown(kTab);
    EXPECT_EQ(pList->GetSelectedItem(), 4);
    EXPECT_EQ(pList->GetTypeAheadOffset(), 6);
    pList->OnKeyDown(kTab); // wraps past the hidden "Sandstone"
    EXPECT_EQ(pList->GetSelectedItem(), 3);
    EXPECT_EQ(pList->GetTypeAheadOffset(), 7);
}

TEST_F(ListBox, HeaderClicksSortEachColumnBothWaysAndTheSelectionFollowsItsItem)
{
    REQUIRE_FONT();
    FillThousand();
    CTestList* pList = AddList(&m_Items, 1);
    CJHeader* pHeader = new (__FILE__, __LINE__) CJHeader(m_pParent);
    m_pParent->AddChild(pHeader, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
    pHeader->SetPositionAndSize(10, 0, 150, 18);
    pHeader->AddColumn(CJString("Name"), 90, nullptr, 0, 1, 0);
    pHeader->AddColumn(CJString("Points"), 60, nullptr, 2, 0, 0);
    pList->SetHeader(pHeader);
    pList->SelectRow(5, 1);

    auto Ascending = [&](bool bByPoints) {
        std::vector<int> Keys;
        for (intptr_t Node : Nodes(pList))
            Keys.push_back(bByPoints ? static_cast<int>((Node * 37) % 1000) : static_cast<int>(Node));
        return Keys;
    };
    auto IsSorted = [](std::vector<int> Keys, bool bDescending) {
        for (size_t i = 1; i < Keys.size(); ++i)
            if (bDescending ? Keys[i - 1] < Keys[i] : Keys[i - 1] > Keys[i]) return false;
        return Keys.size() == 1000;
    };
    auto ClickTitle = [&](int x) {
        Press(x, 8);
        Release(x, 8);
    };
    ClickTitle(40); // column 0 is already the sort column: its direction flips
    EXPECT_TRUE(IsSorted(Ascending(false), true));
    EXPECT_EQ(pList->GetSelectedItem(), 5);
    EXPECT_EQ(pList->GetRow(pList->GetSelection()).Node, 5);
    // The selected item, now near the end, is scrolled into view.
    const int R = pList->GetRowHeight();
    const int Inner = 120 - 2 * (m_pFont->GetHeight() / 5 + 1);
    EXPECT_EQ(pList->GetScrollTarget(), (pList->GetSelection() + 1) * R - Inner);
    ClickTitle(40);
    EXPECT_TRUE(IsSorted(Ascending(false), false));
    ClickTitle(130); // points, numerically: "10 pts" after "9 pts"
    EXPECT_TRUE(IsSorted(Ascending(true), false));
    EXPECT_EQ(pList->GetRow(pList->GetSelection()).Node, 5);
    ClickTitle(130);
    EXPECT_TRUE(IsSorted(Ascending(true), true));
    EXPECT_EQ(pList->GetRow(pList->GetSelection()).Node, 5);
}

TEST_F(ListBox, RowsCompareFieldsAsTextByteOrderOrAsNumbers)
{
    REQUIRE_FONT();
    for (const char* Name : {"b\t9", "B\t10", "a\t2", "  c\t2147483647", "C\t0"})
        m_Items.Add(Name, 0u);
    CTestList* pList = AddList(&m_Items, 1);
    EXPECT_EQ(Nodes(pList), (std::vector<intptr_t>{1, 4, 2, 0, 3})); // B, C, a, b, c: leading blanks ignored
    CJHeader* pHeader = new (__FILE__, __LINE__) CJHeader(m_pParent);
    pHeader->AddColumn(CJString("T"), 50, nullptr, 0, 1, 0);
    pHeader->AddColumn(CJString("N"), 50, nullptr, 0, 0, 1);
    pList->SetHeader(pHeader);
    pHeader->m_SortColumn = 1;
    pList->Sort();
    EXPECT_EQ(Nodes(pList), (std::vector<intptr_t>{3, 1, 0, 2, 4}));
    pHeader->SetColumnSortDescending(1, 0);
    pList->Sort();
    EXPECT_EQ(Nodes(pList), (std::vector<intptr_t>{4, 2, 0, 1, 3}));
    // A caller's comparison replaces the built-in one.
    pList->m_pCompareFunction = [](int, const char* A, const char* B, CVirtualTree*, intptr_t, intptr_t) {
        return std::strlen(A) < std::strlen(B) ? 1 : std::strlen(A) > std::strlen(B) ? -1 : 0;
    };
    pList->Sort();
    EXPECT_EQ(pList->GetRow(0).Node, 3);
    delete pHeader;
}

TEST_F(ListBox, FoldersOpenAndCloseInPlaceAndTheSelectionFollowsItsItem)
{
    REQUIRE_FONT();
    CTestTree Tree;
    const intptr_t A = Tree.Add("A folder", 0);
    const intptr_t A1 = Tree.Add("a1", A);
    const intptr_t A2 = Tree.Add("a2", A);
    const intptr_t A3 = Tree.Add("a3", A);
    const intptr_t B = Tree.Add("B folder", 0);
    const intptr_t B1 = Tree.Add("b1", B);
    const intptr_t B1x = Tree.Add("b1x", B1);
    const intptr_t C = Tree.Add("C file", 0);
    const intptr_t D = Tree.Add("D folder", 0);
    const intptr_t D1 = Tree.Add("d1", D);
    const intptr_t D2 = Tree.Add("d2", D);
    const intptr_t D1x = Tree.Add("d1x", D1);
    const intptr_t D2x = Tree.Add("d2x", D2);
    (void)A1, (void)A2, (void)D1x;
    CTestList* pList = AddList(&Tree);
    EXPECT_TRUE(pList->IsTreeMode());
    EXPECT_EQ(Nodes(pList), (std::vector<intptr_t>{A, B, C, D}));

    // A folder of one entry opens that entry at once, and that cascades; of two entries, it opens the second.
    pList->Expand(1);
    EXPECT_EQ(Nodes(pList), (std::vector<intptr_t>{A, B, B1, B1x, C, D}));
    pList->Expand(5);
    EXPECT_EQ(Nodes(pList), (std::vector<intptr_t>{A, B, B1, B1x, C, D, D1, D2, D2x}));
    pList->Collapse(5);
    pList->Collapse(1);

    pList->SetSelection(C, 0);
    EXPECT_EQ(pList->GetSelection(), 2);
    pList->Expand(0);
    EXPECT_EQ(pList->GetSelectedItem(), C);
    EXPECT_EQ(pList->GetSelection(), 5);
    pList->Collapse(0);
    EXPECT_EQ(pList->GetSelection(), 2);

    // Selecting a node inside a closed folder opens it.
    m_Log.clear();
    pList->SetSelection(A3, 0);
    EXPECT_EQ(pList->GetSelectedItem(), A3);
    EXPECT_EQ(m_Log, std::vector<std::string>{"P:notify 1"});
    // Closing the folder around the selection hands the selection to the folder.
    m_Log.clear();
    pList->OnKeyDown('/');
    EXPECT_EQ(Nodes(pList), (std::vector<intptr_t>{A, B, C, D}));
    EXPECT_EQ(pList->GetSelectedItem(), A);
    EXPECT_EQ(m_Log, std::vector<std::string>{"P:notify 1"});
    pList->OnKeyDown('*');
    EXPECT_EQ(Nodes(pList), (std::vector<intptr_t>{A, A1, A2, A3, B, B1, B1x, C, D, D1, D1x, D2, D2x}));
    EXPECT_EQ(pList->GetSelectedItem(), A);
    pList->SetSelection(D2x, 1);
    pList->Collapse(0);
    EXPECT_EQ(pList->GetSelectedItem(), D2x);
    EXPECT_EQ(pList->GetSelection(), 9);
    pList->Expand(0);

    // Left on a leaf goes to its folder, Left on an open folder closes it, Right opens it again.
    pList->SetSelection(B1x, 1);
    pList->OnKeyDown(kLeft);
    EXPECT_EQ(pList->GetSelectedItem(), B1);
    pList->OnKeyDown(kLeft);
    EXPECT_EQ(pList->GetNumRows(), 12u);
    EXPECT_EQ(pList->GetRow(6).Node, C);
    pList->OnKeyDown(kRight);
    EXPECT_EQ(pList->GetNumRows(), 13u);
    EXPECT_EQ(pList->GetSelectedItem(), B1);

    // A double click opens or closes the selected folder, then tells the parent.
    pList->SetSelection(A, 1);
    m_Log.clear();
    int PassOn = 0;
    pList->OnMouseDoubleClick(0, RowPoint(pList, 0), &PassOn);
    EXPECT_EQ(pList->GetNumRows(), 10u);
    EXPECT_EQ(m_Log, std::vector<std::string>{"P:notify 0"});
    pList->SetSelection(C, 1);
    pList->OnMouseDoubleClick(0, RowPoint(pList, 4), &PassOn);
    EXPECT_EQ(pList->GetNumRows(), 10u);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"P:notify 0", "P:notify 0"}));

    // Tree rows draw with no icons in the texture list, and nothing is left dimmed afterwards.
    Tree.m_Nodes[static_cast<size_t>(C)].Selectable = false;
    pList->SetEnabled(false);
    GetBlitTrans().SetBlendLevel(0.7f);
    Draw();
    EXPECT_EQ(GetBlitTrans().GetBlendLevel(), 1.0f);
    EXPECT_EQ(GetBlitBlackBias().GetBlendLevel(), 1.0f);
    EXPECT_EQ(GetBlitNormal().GetBlendLevel(), 1.0f);
}

TEST_F(ListBox, ClosingAFolderScrollsBackWhenTheRowsNoLongerReachTheBottom)
{
    REQUIRE_FONT();
    CTestTree Tree;
    const intptr_t A = Tree.Add("A", 0);
    for (int i = 0; i < 30; ++i)
        Tree.Add(("a" + std::to_string(10 + i)).c_str(), A);
    Tree.Add("B", 0);
    const intptr_t C = Tree.Add("C", 0);
    CTestList* pList = AddList(&Tree);
    pList->Expand(0);
    pList->SetSelection(C, 1);
    pList->JumpTo(pList->GetScrollTarget());
    ASSERT_GT(pList->GetScrollPos(), 0);
    pList->Collapse(0);
    EXPECT_EQ(pList->GetSelectedItem(), C);
    EXPECT_EQ(pList->GetMaxScroll(), 0);
    EXPECT_EQ(pList->GetScrollTarget(), 0);
    for (int i = 0; i < 40 && pList->GetScrollPos() != 0; ++i)
        Draw();
    EXPECT_EQ(pList->GetScrollPos(), 0);
}

TEST_F(ListBox, ADisabledRowDrawsAtHalfLevelAndADisabledListDimsEveryIcon)
{
    REQUIRE_FONT();
    // Records the blend levels each row's text and icon are drawn with.
    class CLevelList : public CTestList
    {
    public:
        using CTestList::CTestList;
        void DrawItemText(CFrameInterface*, int, int, const CJString& Text) override
        {
            m_Text.push_back({Text.GetpChars(), GetBlitNormal().GetBlendLevel(), GetBlitTrans().GetBlendLevel()});
        }
        void DrawFileIcon(CFrameInterface*, int, int) override { m_Icons.push_back(GetBlitTrans().GetBlendLevel()); }
        void DrawClosedFolderIcon(CFrameInterface*, int, int) override
        {
            m_Icons.push_back(GetBlitTrans().GetBlendLevel());
        }
        int GetIconWidth() override { return 6; }
        struct SText
        {
            std::string Text;
            float Normal, Trans;
        };
        std::vector<SText> m_Text;
        std::vector<float> m_Icons;
    };
    CTestTree Tree;
    Tree.Add("inside", Tree.Add("A folder", 0));
    const intptr_t Off = Tree.Add("B off", 0);
    Tree.Add("C on", 0);
    Tree.m_Nodes[static_cast<size_t>(Off)].Selectable = false;
    CLevelList* pList = new (__FILE__, __LINE__) CLevelList(m_pParent, &Tree, nullptr, 999999, 1);
    Place(pList);
    ASSERT_EQ(pList->GetNumRows(), 3u);

    Draw();
    ASSERT_EQ(pList->m_Text.size(), 3u);
    EXPECT_EQ(pList->m_Text[1].Text, "B off");
    EXPECT_EQ(pList->m_Text[1].Normal, 0.5f);
    EXPECT_EQ(pList->m_Text[1].Trans, 0.5f);
    EXPECT_EQ(pList->m_Text[2].Normal, 1.0f);
    EXPECT_EQ(pList->m_Icons, (std::vector<float>{1.0f, 1.0f, 1.0f}));

    // Disabled, the whole list dims its icons, also those after a disabled row.
    pList->SetEnabled(false);
    pList->m_Icons.clear();
    Draw();
    EXPECT_EQ(pList->m_Icons, (std::vector<float>{0.4f, 0.4f, 0.4f}));
    EXPECT_EQ(GetBlitTrans().GetBlendLevel(), 1.0f);
}

TEST_F(ListBox, SourcesRebuildTheRowsAndKeepTheSelectedItem)
{
    REQUIRE_FONT();
    CTestList* pList = AddList(static_cast<CVirtualArray*>(nullptr), 0);
    EXPECT_EQ(pList->GetNumRows(), 0u);
    EXPECT_EQ(pList->GetScrollBar(), nullptr);
    pList->SetVisibleRows(5);
    const int m = m_pFont->GetHeight() / 5 + 1;
    EXPECT_EQ(pList->GetHeight(), 5 * pList->GetRowHeight() + 2 * m);
    pList->OnKeyDown(kDown); // nothing to select
    EXPECT_EQ(pList->GetSelection(), -1);

    // Item 0 standing for none is offered even when the filter refuses everything.
    m_Items.Add("(None)", 0u);
    m_Items.Add("Stone", 0u);
    CRefuseAll Refuse;
    pList->SetVirtualArray(&m_Items, &Refuse);
    EXPECT_EQ(Nodes(pList), (std::vector<intptr_t>{0}));

    pList->SetVirtualArray(&m_Items, nullptr);
    pList->SetSelection(1, 1);
    pList->SetSize(150, 120);
    pList->m_Sorted = 1;
    pList->AddItem("Aardvark");
    EXPECT_EQ(pList->GetSelectedItem(), 1);
    EXPECT_EQ(pList->GetSelectedText().Compare("Stone"), 0);
    pList->RemoveItem(0);
    EXPECT_EQ(pList->GetSelectedItem(), 1); // item 1 is now "Aardvark": the node keeps its row
    pList->ClearItems();
    EXPECT_EQ(pList->GetSelection(), -1);

    // Without a source the list is empty and needs no width.
    pList->AddItem("A rather long name");
    ASSERT_GT(pList->GetContentWidthNeeded(), 0u);
    pList->SetVirtualTree(nullptr, nullptr, 0);
    EXPECT_EQ(pList->GetNumRows(), 0u);
    EXPECT_EQ(pList->GetContentWidthNeeded(), 0u);
}

TEST_F(ListBox, TheSelectionBarIsDrawnBehindTheSelectedRowOnly)
{
    REQUIRE_FONT();
    for (int i = 0; i < 4; ++i)
        m_Items.Add(("Row " + std::to_string(i)).c_str(), 0u);
    CTestList* pList = AddList(&m_Items, 0);
    pList->SetSelectionColor(0, 255, 0);
    pList->SelectRow(2, 1);
    m_Frame.Fill(CColor(0, 0, 0, 255));
    Draw();
    CFrame Swatch;
    Swatch.Create(1, 1, 16);
    Swatch.FillRect(CRect(0, 0, 1, 1), CColor(0, 255, 0, 255));
    const u16 Green = static_cast<u16>(Swatch.GetPixel(0, 0));
    const CPoint Selected = RowPoint(pList, 2), Other = RowPoint(pList, 1);
    EXPECT_EQ(Pixel(150, Selected.y), Green);
    EXPECT_NE(Pixel(150, Other.y), Green);
}

TEST_F(ListBox, AListIsATabStopOutlinedInTheFrameColourWhenNotFocused)
{
    REQUIRE_FONT();
    m_Items.Add("Row", 0u);
    CTestList* pList = AddList(&m_Items, 0);
    EXPECT_TRUE(pList->IsTabStop());
    pList->SetFocus(false);
    m_pParent->SetFrameColor(255, 0, 0);
    m_Frame.Fill(CColor(0, 0, 0, 255));
    Draw();
    CFrame Swatch;
    Swatch.Create(1, 1, 16);
    Swatch.FillRect(CRect(0, 0, 1, 1), CColor(255, 0, 0, 255));
    // The outline runs one pixel outside the list, which fills (10, 20) to (160, 140).
    EXPECT_EQ(Pixel(9, 80), static_cast<u16>(Swatch.GetPixel(0, 0)));
    EXPECT_EQ(Pixel(160, 80), static_cast<u16>(Swatch.GetPixel(0, 0)));
}

TEST_F(ListBox, IconsMissingFromTheTextureListDrawNothing)
{
    REQUIRE_FONT();
    WriteFile("Data/Interface/Textures/File Icon.TGA", TGA32(6, 6));
    WriteFile("Data/Interface/Textures/A Backdrop.TGA", TGA32(8, 8));
    CFrameList Textures;
    Textures.Init("Textures", "Interface/Textures", 0);
    ASSERT_EQ(Textures.GetNumItems(), 2u);
    CJWindow::SetWindowTextureSource(nullptr, &Textures);
    CTestTree Tree;
    const intptr_t Folder = Tree.Add("Folder", 0);
    Tree.Add("inside", Folder);
    Tree.Add("Leaf", 0);
    Tree.Add("Other leaf", 0);
    CTestList* pList = AddList(&Tree);
    pList->m_bBorder = 0;
    EXPECT_EQ(pList->GetIconWidth(), 6);
    m_Frame.Fill(CColor(0, 0, 0, 255));
    Draw();
    // Icons are centred in the icon column at the row's middle; (1, 1) right and below of it is icon pixel 28.
    const int m = m_pFont->GetHeight() / 5 + 1;
    auto IconPixel = [&](int Row) {
        CPoint p;
        pList->GetRowPosition(Row, &p);
        return Pixel(10 + m + 3 + 1, 20 + p.y + pList->GetRowHeight() / 2 + 1);
    };
    EXPECT_EQ(IconPixel(0), 0); // the folder icons are missing: nothing, not another frame
    EXPECT_NE(IconPixel(1), 0);
    EXPECT_NE(IconPixel(2), 0);
    CJWindow::SetWindowTextureSource(nullptr, nullptr);
}

TEST_F(ListBox, TheIconsItDrawsStayLoadedThroughTheSweepOfUnusedItems)
{
    REQUIRE_FONT();
    WriteFile("Data/Interface/Textures/A Backdrop.TGA", TGA32(8, 8));
    WriteFile("Data/Interface/Textures/File Icon.TGA", TGA32(6, 6));
    WriteFile("Data/Interface/Textures/Unused.TGA", TGA32(8, 8));
    CFrameList Textures;
    Textures.Init("Textures", "Interface/Textures", 0);
    const int Icon = Textures.Find("File Icon", -1);
    const int Unused = Textures.Find("Unused", -1);
    // Item 0 is never swept.
    ASSERT_GT(Icon, 0);
    ASSERT_GT(Unused, 0);
    CJWindow::SetWindowTextureSource(nullptr, &Textures);
    // A tree: a list without folders draws no icons.
    CTestTree Tree;
    Tree.Add("inside", Tree.Add("Folder", 0));
    Tree.Add("Leaf", 0);
    AddList(&Tree);
    Draw();
    ASSERT_NE(Textures.GetItemObject(Unused), nullptr);
    ASSERT_TRUE(Textures.IsItemLoaded(Icon));
    Textures.UnloadUnusedAssets(0.0004f);
    EXPECT_TRUE(Textures.IsItemLoaded(Icon));
    EXPECT_FALSE(Textures.IsItemLoaded(Unused));
    CJWindow::SetWindowTextureSource(nullptr, nullptr);
}

TEST_F(ListBox, CutOffRowsAndDescriptionsShowAsTipsAndAOneRowListTakesTheWheelAsKeys)
{
    REQUIRE_FONT();
    m_Items.Add("Short", 0u);
    m_Items.Add("A name far too long to fit into this narrow list", 0u);
    m_Items.Add("Described", 0u);
    m_Items.SetItemDescription(2, CJString("What it is"));
    CTestList* pList = AddList(&m_Items, 0);
    pList->SetSize(60, 120);
    pList->ShowToolTip(RowPoint(pList, 1));
    EXPECT_EQ(m_pScreen->GetToolTipText().Compare(m_Items.GetItemNameString(1)), 0);
    pList->ShowToolTip(RowPoint(pList, 2));
    EXPECT_EQ(m_pScreen->GetToolTipText().Compare("What it is"), 0);
    pList->ShowToolTip(RowPoint(pList, 0));
    EXPECT_NE(m_pScreen->GetToolTipText().Compare("Short"), 0);

    pList->SetVisibleRows(1);
    ASSERT_EQ(pList->GetNumVisibleRows(), 1u);
    pList->SelectRow(1, 1);
    pList->OnMouseWheel(-1, RowPoint(pList, 0));
    EXPECT_EQ(pList->GetSelection(), 2);
    pList->OnMouseWheel(1, RowPoint(pList, 0));
    EXPECT_EQ(pList->GetSelection(), 1);
}

TEST_F(ListBox, RowFieldsAreDrawnInTheirHeaderColumnsOnly)
{
    REQUIRE_FONT();
    m_Items.Add("WWW\tMMM", 0u);
    CTestList* pList = AddList(&m_Items, 0);
    pList->m_bBorder = 0;
    CJHeader* pHeader = new (__FILE__, __LINE__) CJHeader(m_pParent);
    pHeader->AddColumn(CJString("A"), 40, nullptr, 0, 1, 0);
    pHeader->AddColumn(CJString("B"), 40, nullptr, 0, 1, 0);
    pHeader->AddColumn(CJString("C"), 40, nullptr, 0, 1, 0);
    pHeader->UpdateColumnPositions();
    pList->SetHeader(pHeader);
    m_Frame.Fill(CColor(0, 0, 0, 255));
    Draw();
    const int m = m_pFont->GetHeight() / 5 + 1;
    auto Lit = [&](int From, int To) {
        int n = 0;
        for (int x = From; x < To; ++x)
            for (int y = 20; y < 20 + m + pList->GetRowHeight(); ++y)
                n += Pixel(x, y) != 0;
        return n;
    };
    // Each field starts at its column and is clipped to it: "WWW" is wider than 40 pixels at this size.
    EXPECT_GT(Lit(10 + m, 10 + m + 40), 0);
    EXPECT_GT(Lit(10 + m + 40, 10 + m + 80), 0);
    EXPECT_EQ(Lit(10 + m + 80, 10 + m + 120), 0);
    pList->SetHeader(nullptr);
    delete pHeader;
}

// A name too long for its column is drawn as its longest start that ends, with "...", a margin before the column's
// end: not cut off mid-letter at the column's edge. A number column beside it is drawn as before.
TEST_F(ListBox, ANameTooLongForItsColumnEndsInDotsAMarginBeforeTheColumnsEnd)
{
    REQUIRE_FONT();
    const std::string Name = "A round set name far too long for its column";
    m_Items.Add((Name + "\t25").c_str(), 0u);
    CTestList* pList = AddList(&m_Items, 0);
    pList->m_bBorder = 0;
    CJHeader* pHeader = new (__FILE__, __LINE__) CJHeader(m_pParent);
    constexpr int kNameWidth = 105;
    pHeader->AddColumn(CJString("Name"), kNameWidth, nullptr, 0, 1, 0);
    pHeader->AddColumn(CJString("N"), 40, nullptr, 2, 0, 1);
    pHeader->UpdateColumnPositions();
    pList->SetHeader(pHeader);
    const auto Picture = [&] {
        m_Frame.Fill(CColor(0, 0, 0, 255));
        Draw();
        std::vector<u16> Pixels;
        for (int y = 20; y < 20 + 2 * pList->GetRowHeight(); ++y)
            for (int x = 10; x < 10 + kNameWidth + 40; ++x)
                Pixels.push_back(Pixel(x, y));
        return Pixels;
    };
    const std::vector<u16> Drawn = Picture();
    // What should show: the longest start, blanks at its end dropped, that fits with "..." in the column less the
    // text's margin on each side and the list's own margin before the first column.
    const int Room = kNameWidth - 2 * pHeader->GetTextMargin() - pList->Margin();
    std::string Shown;
    for (std::size_t n = Name.size(); n-- > 0 && Shown.empty();)
    {
        std::string Start = Name.substr(0, n);
        while (!Start.empty() && Start.back() == ' ')
            Start.pop_back();
        if (m_pFont->GetTextWidth((Start + "...").c_str()) <= Room) Shown = Start + "...";
    }
    ASSERT_GT(Shown.size(), 6u) << "the column holds a start of the name";
    CDynamicList Fitted;
    Fitted.Add((Shown + "\t25").c_str(), 0u);
    pList->SetVirtualArray(&Fitted, nullptr);
    EXPECT_TRUE(Picture() == Drawn) << "the name is not drawn as \"" << Shown << "\"";
    pList->SetHeader(nullptr);
    delete pHeader;
}

TEST_F(ListBox, SortingAnOpenTreeKeepsEachFolderWithItsEntries)
{
    REQUIRE_FONT();
    CTestTree Tree;
    const intptr_t A = Tree.Add("A", 0);
    const intptr_t A1 = Tree.Add("a1", A);
    const intptr_t A2 = Tree.Add("a2", A);
    const intptr_t B = Tree.Add("B", 0);
    const intptr_t B1 = Tree.Add("b1", B);
    const intptr_t B2 = Tree.Add("b2", B);
    const intptr_t C = Tree.Add("C", 0);
    CTestList* pList = AddList(&Tree);
    pList->ExpandAll();
    pList->SetSelection(B1, 1);
    CJHeader Header(nullptr);
    Header.AddColumn(CJString("Name"), 100, nullptr, 0, 1, 1);
    pList->SetHeader(&Header);
    pList->Sort();
    EXPECT_EQ(Nodes(pList), (std::vector<intptr_t>{C, B, B2, B1, A, A2, A1}));
    EXPECT_EQ(pList->GetSelectedItem(), B1);
    // The last entry of each level is marked as such under its folder's marks.
    EXPECT_EQ(pList->GetRow(4).LastChildMask, 1u); // A, now last at the top
    EXPECT_EQ(pList->GetRow(6).LastChildMask, 3u); // a1, last in A
    EXPECT_EQ(pList->GetRow(3).LastChildMask, 2u); // b1, last in B
    EXPECT_EQ(pList->GetRow(0).LastChildMask, 0u);
    pList->Collapse(1);
    EXPECT_EQ(Nodes(pList), (std::vector<intptr_t>{C, B, A, A2, A1}));
    EXPECT_EQ(pList->GetSelectedItem(), B);
    // With every folder closed the mark of the last entry moves with the order too.
    pList->CollapseAll();
    Header.SetColumnSortDescending(0, 0);
    pList->Sort();
    EXPECT_EQ(Nodes(pList), (std::vector<intptr_t>{A, B, C}));
    EXPECT_EQ(pList->GetRow(0).LastChildMask, 0u);
    EXPECT_EQ(pList->GetRow(2).LastChildMask, 1u);
    pList->SetHeader(nullptr);
}

TEST_F(ListBox, AHeaderAndItsListMayGoInEitherOrder)
{
    FillThousand();
    auto MakeHeader = [&] {
        CJHeader* pHeader = new (__FILE__, __LINE__) CJHeader(m_pParent);
        m_pParent->AddChild(pHeader, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
        pHeader->SetPositionAndSize(10, 0, 150, 18);
        pHeader->AddColumn(CJString("Name"), 150, nullptr, 0, 1, 0);
        return pHeader;
    };
    // The list goes first: a later click on the header sorts nothing and touches nothing.
    CJHeader* pHeader = MakeHeader();
    CTestList* pList = AddList(&m_Items, 1);
    pList->SetHeader(pHeader);
    delete pList;
    Press(40, 8);
    Release(40, 8);

    // The header goes first: the list draws and sorts without it.
    pList = AddList(&m_Items, 1);
    pList->SetHeader(pHeader);
    delete pHeader;
    EXPECT_EQ(pList->GetHeader(), nullptr);
    Draw();
    pList->Sort();

    // A header moved to another list no longer names the first.
    pHeader = MakeHeader();
    CTestList* pOther = AddList(&m_Items, 1);
    pList->SetHeader(pHeader);
    pOther->SetHeader(pHeader);
    EXPECT_EQ(pList->GetHeader(), nullptr);
    delete pHeader;
    EXPECT_EQ(pOther->GetHeader(), nullptr);
}
