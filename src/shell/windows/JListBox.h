// CJListBox: the toolkit's scrolling list over a named list or a tree, with folders, columns, sorting and
// type-ahead; CListBoxRow, one shown item.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/VirtualTree.h"
#include "shell/windows/JWindow.h"

#include <cstdint>

class CJHeader;
class CJScrollBar;
class CListFilter;
class CObjectFileArray;
class CVirtualArray;

// One shown item, in display order; copied by value.
struct CListBoxRow
{
    intptr_t Node;   // node of the source tree (for a list: the item index)
    int Expanded;    // the children are in the table
    int HasChildren; // the node has children in the source
    unsigned Depth;  // 0 at the top level
    intptr_t ParentNode;
    u32 LastChildMask; // bit L: at depth L this row (or its ancestor) is the last of its siblings
};

// A caller's row comparison: (column, text a, text b, source, node a, node b), negative when a sorts first. The
// texts are the compared fields after the list's own preparation.
typedef int (*ListBoxCompareFunction)(int Column, const char* A, const char* B, CVirtualTree* pTree, intptr_t NodeA,
                                      intptr_t NodeB);

// Parents hear OnChildNotify code 0 for a double click on a selected row and code 1 for a changed selection
// (unless the change was silent). The selection names a row; it follows its item when rows move (sorting,
// opening and closing folders). Sizes derive from the font: unit u = height / 5, margin u + 1, row height
// height + 2u, indent 4u. The source is not owned and must outlive the list's use of it.
class CJListBox : public CJWindow
{
    friend class CJHeader;

public:
    // A width in font units of 999999 lets the width follow the content.
    CJListBox(CJWindow* pParent, CVirtualArray* pArray, CListFilter* pFilter, int WidthInFontUnits, int Sorted);
    CJListBox(CJWindow* pParent, CVirtualTree* pTree, CListFilter* pFilter, int WidthInFontUnits, int Sorted);
    ~CJListBox() override;

    // Window overrides.
    void Draw(CFrameInterface* pFrame) override;
    int IsGreyed() override { return m_bGreyed; }
    int OnMouseDoubleClick(int Button, const CPoint& Point, int* pPassOn) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor) override;
    int OnMouseWheel(int Delta, const CPoint& Point) override;
    int OnKeyDown(int Key) override;
    void OnChildNotify(CJWindow* pFrom, int Code) override;
    void SetRect(const CRect& Rect) override;
    int ShowToolTip(const CPoint& Point) override;

    // The list's own operations, in the order subclasses override them.
    virtual void DrawContents(CFrameInterface* pFrame, int Sunken);
    virtual intptr_t GetSelectedItem();
    virtual CJString GetSelectedText();
    virtual intptr_t GetSelectedIndex() { return GetSelectedItem(); }
    virtual void SelectItem(intptr_t Node, int Silent) { SetSelection(Node, Silent); }
    virtual void DrawItem(CFrameInterface* pFrame, int x, int y, int dx, int dy, int Row);
    virtual void DrawItemText(CFrameInterface* pFrame, int x, int y, const CJString& Text);
    virtual CJString GetRowText(int Row);
    virtual int GetRowHeight();
    virtual int GetRowSpacing() { return static_cast<int>(m_RowSpacing); }
    virtual int GetIndentWidth() { return 4 * GetSpacingUnit(); }
    virtual void Expand(int Row);
    virtual void DrawLastChildConnector(CFrameInterface* pFrame, int x, int y, int Level, int IsLeaf);
    virtual void DrawFirstChildConnector(CFrameInterface* pFrame, int x, int y, int Level, int IsLeaf);
    virtual void DrawMiddleChildConnector(CFrameInterface* pFrame, int x, int y, int Level, int IsLeaf);
    virtual void DrawPassingConnector(CFrameInterface* pFrame, int x, int y, int Level, int IsLeaf);
    virtual void DrawSelectionBar(CFrameInterface* pFrame, int y);
    virtual void DrawOpenFolderIcon(CFrameInterface* pFrame, int cx, int cy);
    virtual void DrawClosedFolderIcon(CFrameInterface* pFrame, int cx, int cy);
    virtual void DrawFileIcon(CFrameInterface* pFrame, int cx, int cy);
    virtual int GetIconWidth();
    virtual CJScrollBar* CreateScrollBar();

    // Sources. Every change rebuilds the rows; the selected node stays selected when it still has a row.
    void SetVirtualArray(CVirtualArray* pArray, CListFilter* pFilter);
    void SetVirtualTree(CVirtualTree* pTree, CListFilter* pFilter, int ShowRoot);
    CVirtualTree* GetVirtualTree() const { return m_pTree; }
    CListFilter* GetFilter() const { return m_pFilter; }
    // Edits of the source's list, then a rebuild (SwapItems does not rebuild); nothing without a list.
    void ClearItems();
    void AddItem(const char* Name);
    void RemoveItem(int Index);
    void SwapItems(int A, int B);

    // Layout.
    void SetVisibleRows(unsigned Rows);
    void SetWidthToFit();
    // Replaces the scroll bar; an external one (NoAutomaticBar) belongs to the caller and is never deleted here.
    void SetScrollBar(CJWindow* pBar, int NoAutomaticBar);
    void RecreateScrollBar();
    void CentreSelection();
    void SetScrollTarget(int Target);
    void SetScrollPosition(int Position);
    void JumpTo(int Position);
    int GetMaxScroll();

    // Rows.
    unsigned GetNumRows() const { return m_Rows.GetNumItems(); }
    const CListBoxRow& GetRow(int Row) const { return m_Rows[static_cast<u32>(Row)]; }
    void GetRowPosition(int Row, CPoint* pOut);
    intptr_t GetRowNode(int Row) const;
    // -1 when the node has no row.
    int FindNodeRow(intptr_t Node) const;
    void Collapse(int Row);
    void ExpandAll();
    void CollapseAll();
    void ExpandToNode(intptr_t Node);

    // Selection (rows and nodes; -1 for none). A disabled node's row cannot be selected.
    void SelectRow(int Row, int Silent);
    void SetSelection(intptr_t Node, int Silent);
    void SelectLastItem();
    int GetSelection() const { return m_Selection; }

    // Sorting by the header's column when there is one. In a tree with open folders each folder's entries are
    // sorted among themselves and stay below it.
    void SetHeader(CJHeader* pHeader);
    CJHeader* GetHeader() const { return m_pHeader; }
    void Sort();
    void SortRange(int First, int Count);

    // Type-ahead state, for drawing and tests.
    const CJString& GetTypeAhead() const { return m_TypeAhead; }
    int GetTypeAheadOffset() const { return m_TypeAheadOffset; }

    int GetScrollPos() const { return m_ScrollPos; }
    int GetScrollTarget() const { return m_ScrollTarget; }
    unsigned GetNumVisibleRows() const { return m_NumVisibleRows; }
    unsigned GetMaxVisibleRows() const { return m_MaxVisibleRows; }
    unsigned GetContentWidthNeeded() const { return m_ContentWidthNeeded; }
    CJScrollBar* GetScrollBar() const { return m_pScrollBar; }
    bool IsTreeMode() const { return m_bTreeMode != 0; }

    // Settings callers (and the combo box) set directly after construction.
    int m_Sorted;
    ListBoxCompareFunction m_pCompareFunction = nullptr;
    int m_bTextFieldStyle = 0;     // a one-line text field: no icons or indent, a caret after the typed text
    int m_bShowsSelectionOnly = 0; // stands for its selected item only: no icons or indent
    int m_bLeavesAreFolders = 0;   // rows without children get the open-folder icon
    int m_bExternalScrollBar = 0;  // the scroll bar is the owner's: never made or deleted here
    unsigned m_ExtraIndent = 0;
    int m_bTopConnector = 0;
    int m_bToolTips = 1;
    int m_bBorder = 1;
    int m_bGreyed = 0;
    int m_bBeepOnMismatch = 1;

    // The sort in progress: read by the row comparison and by compare callbacks.
    static CVirtualTree* s_pSortTree;
    static int s_SortColumn;
    static int s_bSortByColumn;
    static int s_bSortNumeric;
    static int s_bSortDescending;
    static ListBoxCompareFunction s_pSortCompareFunction;

protected:
    // The row height, never 0 (a list without a font still divides by it).
    int RowHeight();
    int Margin() { return GetSpacingUnit() + 1; }
    int InnerHeight();
    void InsertChildren(intptr_t ParentNode, unsigned Depth, int At, u32 Mask);
    void Measure();
    void UpdateVisibleRows();
    void CheckScrollBar();
    void DeleteAutomaticScrollBar();
    void StepScroll();
    int RowAtPoint(const CPoint& Point);
    void SelectRowAtPoint(const CPoint& Point);
    int ColumnAtPoint(const CPoint& Point, int* pLeft);
    // Navigation: the nearest enabled row in a direction; -1 when none.
    int PreviousRow(int From);
    int NextRow(int From);
    int FirstRow() { return NextRow(-1); }
    int LastRow() { return PreviousRow(static_cast<int>(GetNumRows())); }
    bool IsRowEnabled(int Row);
    void MoveSelection(int Row);
    void ClearTypeAhead();
    int TypeAhead(int Key);
    // A node the source shows and the filter lets through: one that has or can get a row.
    bool IsNodeOffered(intptr_t Node);
    // The first item at or after Start (wrapping once) that the list offers for selection and whose file-name part
    // holds Text; -1 when none. The offset is where Text starts in that part, whose length is also given.
    int FindItemInArray(const CJString& Text, int Start, int* pOffset, int* pPartLength);
    // Selects an item found by FindItemInArray and boxes the typed text where it shows in the item's row; false
    // when the item did not become the selection.
    bool SelectFoundItem(int Item, int Offset, int PartLength);
    void FindNextMatch();
    static int CompareRows(const void* pA, const void* pB);
    // Fills the sort context from this list for its lifetime and restores the one before.
    struct SSortScope;
    // Appends the rows of [First, End) (one level of siblings with their open subtrees) to Out in sorted order,
    // each sibling group's last entry marked as last under the inherited mask.
    void SortSiblings(u32 First, u32 End, u32 InheritedMask, CArrayPOD<CListBoxRow>& Out);
    enum
    {
        kOpenFolderIcon,
        kClosedFolderIcon,
        kFileIcon,
        kNumIcons
    };
    // The icon's frame in the window texture list, looked up once per list; null when the list lacks it.
    CFrame* GetIcon(int Which);
    void DrawIcon(CFrameInterface* pFrame, int Which, int cx, int cy);

    CArrayPOD<CListBoxRow> m_Rows;
    int m_Selection = -1;
    int m_ScrollPos = 0;
    int m_ScrollTarget = 0;
    unsigned m_NumVisibleRows = 1;
    unsigned m_MaxVisibleRows = 1;
    CVirtualTree* m_pTree = nullptr;
    unsigned m_ContentWidthNeeded = 0; // width the widest row needs
    CListFilter* m_pFilter = nullptr;
    CJString m_TypeAhead;
    int m_TypeAheadOffset = 0;
    u32 m_TypeAheadTime = 0;
    unsigned m_RequestedWidth = 0;
    int m_bLayoutActive = 0;
    int m_bTreeMode = 0;
    unsigned m_RowSpacing = 0;
    CJHeader* m_pHeader = nullptr; // linked both ways: see CJHeader::m_pLinkedList
    CJScrollBar* m_pScrollBar = nullptr;
    CVirtualTreeToVirtualArrayBridge m_Bridge;
    CObjectFileArray* m_pIconList = nullptr;
    int m_IconIndex[kNumIcons] = {-2, -2, -2}; // -2: not looked up yet

    static int s_bInDoubleClick;

private:
    void Init(int WidthInFontUnits, int Sorted);
    void FinishConstruction();
};
