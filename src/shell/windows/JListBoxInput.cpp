// The list box's selection, keys, type-ahead, mouse, tool tips and sorting.
#include "shell/windows/JListBox.h"

#include "foundation/HalClock.h"
#include "foundation/HalPath.h"
#include "foundation/VirtualArray.h"
#include "frames/Font.h"
#include "object/Command.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JHeader.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <type_traits>

namespace
{
// The engine's key codes.
enum
{
    // All but the printable keys lie below 32, so they cannot be mistaken for the characters 32 to
    // 126 that TypeAhead accepts. Backspace is the one key below that range which it takes too.
    kKeyHome = 5,
    kKeyUp = 6,
    kKeyPageUp = 7,
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyDown = 10,
    kKeyLeft = 11,
    kKeyRight = 12,
    kKeyEnd = 14,
    kKeyPageDown = 15,
};

// A pause longer than this starts a new type-ahead search.
constexpr u32 kTypeAheadPause = 2000;

// The right and bottom edges are outside, so two rectangles that share an edge never both hold a
// point.
bool Contains(const CRect& Rect, const CPoint& Point)
{
    return Point.x >= Rect.left && Point.x < Rect.right && Point.y >= Rect.top && Point.y < Rect.bottom;
}

// Field Column of a tab-separated text; empty when the text has fewer fields.
CJString Field(const CJString& Text, int Column)
{
    // For "a\tb\tc" and Column 1 the loop leaves Start at 2, the next tab is at 3, and the result
    // is "b". The last field has no tab after it and takes the rest of the text.
    int Start = 0;
    for (int i = 0; i < Column; ++i)
    {
        const int Tab = Text.FindChar('\t', Start);
        if (Tab < 0) return CJString();
        Start = Tab + 1;
    }
    const int End = Text.FindChar('\t', Start);
    return End < 0 ? Text.Mid(Start) : Text.Mid(Start, End - Start);
}

// Reduces a comparison result to -1, 0 or 1, so that CompareRows can negate it for a descending
// sort without overflow.
int Sign(int Value)
{
    return (Value > 0) - (Value < 0);
}
} // namespace

// qsort hands its comparison nothing but two elements, so the rest of what CompareRows needs
// travels in these statics. They are shared by every list box, which is why SSortScope must
// surround each sort.
CVirtualTree* CJListBox::s_pSortTree = nullptr;
int CJListBox::s_SortColumn = 0;
int CJListBox::s_bSortByColumn = 0;
int CJListBox::s_bSortNumeric = 0;
int CJListBox::s_bSortDescending = 0;
ListBoxCompareFunction CJListBox::s_pSortCompareFunction = nullptr;
// Set only while OnMouseDoubleClick forwards its press to the base class; OnMouseDrag selects no
// row during that time.
int CJListBox::s_bInDoubleClick = 0;

// Selection.

bool CJListBox::IsRowEnabled(int Row)
{
    // The cast turns a negative row into a huge number, so one comparison rejects both ends of the
    // range before the table is read.
    return m_pTree && static_cast<u32>(Row) < m_Rows.GetNumItems() &&
           m_pTree->IsNodeSelectable(m_Rows[static_cast<u32>(Row)].Node);
}

void CJListBox::SelectRow(int Row, int Silent)
{
    const u32 Count = m_Rows.GetNumItems();
    if (Count == 0) Row = -1;
    // -1 passes and clears the selection. Any other row that is out of range or disabled leaves
    // the current selection as it was.
    if (Row != -1 && (Row < -1 || static_cast<u32>(Row) >= Count || !IsRowEnabled(Row))) return;
    const int Old = m_Selection;
    m_Selection = Row;
    if (Row != -1)
    {
        const int R = RowHeight();
        // Top is the row's upper edge measured from the current scroll position. With R = 20,
        // m_ScrollPos = 50 and Row = 10 it is 150; if the inner height is 100, the row ends 70
        // below the view and the target becomes 120.
        const int Top = Row * R - m_ScrollPos;
        if (Top < 0) SetScrollTarget(m_ScrollPos + Top);
        const int Inner = InnerHeight();
        if (Inner != 0 && Top + R - Inner > 0) SetScrollTarget(m_ScrollPos + Top + R - Inner);
    }
    // With at most one visible row the position is set to the target at once instead of being left
    // to follow it.
    if (m_NumVisibleRows <= 1) SetScrollPosition(m_ScrollTarget);
    // Sent last, so the parent already finds the new selection in place. Selecting the same row
    // again may scroll but is not reported.
    if (Row != Old && !Silent) NotifyParent(1);
}

// If the node has no row even after its folders are opened, Row stays -1 and SelectRow clears the
// selection. Callers that want to keep the old one must check the node first, as FindItemInArray
// does.
void CJListBox::SetSelection(intptr_t Node, int Silent)
{
    int Row = FindNodeRow(Node);
    if (Row == -1 && Node != -1 && m_pTree)
    {
        const intptr_t Root = m_pTree->GetRoot();
        if (Node == Root || m_pTree->GetNumChildren(Root) != 0)
        {
            // Open the folders above the node so that it gets a row.
            const intptr_t Parent = m_pTree->GetParent(Node);
            // A parent without a row lies in a closed folder itself, so the way to it is opened
            // before the parent is expanded. Each step inserts rows, hence the fresh lookups
            // instead of reusing earlier row numbers.
            int ParentRow = FindNodeRow(Parent);
            if (ParentRow == -1)
            {
                ExpandToNode(Parent);
                ParentRow = FindNodeRow(Parent);
            }
            Expand(ParentRow);
            Row = FindNodeRow(Node);
        }
    }
    SelectRow(Row, Silent);
}

void CJListBox::SelectLastItem()
{
    // LastRow skips disabled rows; when no row is enabled it gives -1 and the selection is
    // cleared.
    SelectRow(LastRow(), 0);
    SetScrollPosition(m_ScrollTarget);
}

intptr_t CJListBox::GetSelectedItem()
{
    return GetRowNode(m_Selection);
}

CJString CJListBox::GetSelectedText()
{
    return m_Selection == -1 ? CJString() : GetRowText(m_Selection);
}

int CJListBox::PreviousRow(int From)
{
    // From itself is not tried. It is first limited to the row count, so with 10 rows a From of 14
    // starts at row 9.
    for (int r = std::min(From, static_cast<int>(m_Rows.GetNumItems())) - 1; r >= 0; --r)
        if (IsRowEnabled(r)) return r;
    return -1;
}

int CJListBox::NextRow(int From)
{
    // The mirror of PreviousRow: the search starts one past From, and a From below -1 counts as
    // -1, which starts it at row 0.
    for (int r = std::max(From, -1) + 1; r < static_cast<int>(m_Rows.GetNumItems()); ++r)
        if (IsRowEnabled(r)) return r;
    return -1;
}

void CJListBox::MoveSelection(int Row)
{
    // With no enabled row that way the selection stays where it is.
    if (Row != -1) SelectRow(Row, 0);
    // Moving by key ends the type-ahead search, even when no row was found to move to.
    ClearTypeAhead();
}

// Keys.

int CJListBox::OnKeyDown(int Key)
{
    if (CJWindow::OnKeyDown(Key)) return 1;
    const int Count = static_cast<int>(m_Rows.GetNumItems());
    const bool bSelected = m_Selection >= 0 && m_Selection < Count;
    // In a tree these keys are used up even with nothing selected, so '+', '-', '*' and '/' never
    // become type-ahead text there.
    if (m_bTreeMode)
    {
        switch (Key)
        {
        case kKeyRight:
        case '+':
            if (bSelected) Expand(m_Selection);
            return 1;
        case '-':
            if (bSelected) Collapse(m_Selection);
            return 1;
        case kKeyLeft:
            if (bSelected)
            {
                // Left closes an open folder first. On a closed folder or a leaf it goes to the
                // parent instead, and at the top level it does nothing.
                const CListBoxRow& Row = m_Rows[static_cast<u32>(m_Selection)];
                if (Row.Expanded)
                    Collapse(m_Selection);
                else if (Row.Depth != 0)
                    SetSelection(Row.ParentNode, 0);
            }
            return 1;
        case '*':
            ExpandAll();
            return 1;
        case '/':
            CollapseAll();
            return 1;
        default:
            break;
        }
    }
    const int Visible = static_cast<int>(m_NumVisibleRows);
    switch (Key)
    {
    case kKeyTab:
        // Without typed text Tab is reported as unhandled, which leaves it free for other uses.
        if (m_TypeAhead.IsEmpty()) return 0;
        // Restarts the pause, so characters typed soon after a Tab still extend the same search
        // text.
        m_TypeAheadTime = HalGetMilliseconds();
        FindNextMatch();
        return 1;
    case kKeyUp:
        if (m_Selection == 0)
            ClearTypeAhead();
        else
            MoveSelection(bSelected ? PreviousRow(m_Selection) : FirstRow());
        return 1;
    case kKeyDown:
        if (bSelected && m_Selection == Count - 1)
            ClearTypeAhead();
        else
            MoveSelection(bSelected ? NextRow(m_Selection) : FirstRow());
        return 1;
    case kKeyPageUp:
        // NextRow starts after the row it is given, hence the extra -1: from row 12 with 5 visible
        // rows it gets 6 and tries row 7 first.
        if (!bSelected || m_Selection < Visible)
            MoveSelection(FirstRow());
        else
        {
            // The first enabled row from a page above, going down towards the selection.
            int Row = NextRow(m_Selection - Visible - 1);
            MoveSelection(Row);
        }
        return 1;
    case kKeyPageDown:
        // From row 12 with 5 visible rows PreviousRow gets 18 and tries row 17 first, then goes
        // back towards the selection. This test comes before the one for no selection, so in a
        // list with fewer rows than a page Page Down then goes to the last row.
        if (m_Selection + Visible >= Count)
            MoveSelection(LastRow());
        else if (!bSelected)
            MoveSelection(FirstRow());
        else
            MoveSelection(PreviousRow(m_Selection + Visible + 1));
        return 1;
    case kKeyHome:
        MoveSelection(FirstRow());
        return 1;
    case kKeyEnd:
        MoveSelection(LastRow());
        return 1;
    // Reached only outside tree mode, where '/' has not already closed the folders.
    case '/': {
        // Path completion: the typed text runs on to the next folder separator of the selected text.
        const CJString Text = GetSelectedText();
        const int Typed = m_TypeAhead.GetLen();
        if (Typed < Text.GetLen())
        {
            // With "maps/town/a" selected and "ma" typed, the slash is found at 4, the text
            // becomes "maps", and TypeAhead adds the '/' itself. Pressing '/' again searches from
            // 5 and gives "maps/town/".
            const int Slash = Text.FindChar('/', Typed);
            if (Slash >= 0)
            {
                m_TypeAhead = Text.Mid(0, Slash);
                // Without the new time TypeAhead could take the completed text for an old search
                // and discard it.
                m_TypeAheadTime = HalGetMilliseconds();
            }
        }
        return TypeAhead(Key);
    }
    default:
        return TypeAhead(Key);
    }
}

void CJListBox::ClearTypeAhead()
{
    m_TypeAhead = CJString();
    m_TypeAheadOffset = 0;
    m_TypeAheadTime = 0;
}

int CJListBox::TypeAhead(int Key)
{
    // Any other key ends the search and is reported as unhandled.
    if (!((Key >= 32 && Key <= 126) || Key == kKeyBackspace))
    {
        ClearTypeAhead();
        return 0;
    }
    const u32 Now = HalGetMilliseconds();
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFF00 to
    // 0x100 is 512 ms. Backspace is subject to the pause as well, and then finds nothing left to
    // delete.
    if (Now - m_TypeAheadTime > kTypeAheadPause) m_TypeAhead = CJString();
    m_TypeAheadTime = Now;
    const int Typed = m_TypeAhead.GetLen();
    if (Key == kKeyBackspace)
    {
        if (Typed == 0) return 0;
        m_TypeAhead = m_TypeAhead.Mid(0, Typed - 1);
    }
    else
    {
        m_TypeAhead += static_cast<char>(Key);
    }

    const int Count = static_cast<int>(m_Rows.GetNumItems());
    const int Length = m_TypeAhead.GetLen();
    int Hit = -1, Offset = 0;
    // Leaves that start with the text, then leaves that hold it, then any row that holds it.
    for (int r = 0; r < Count && Hit == -1; ++r)
        if (!m_Rows[static_cast<u32>(r)].HasChildren && IsRowEnabled(r) &&
            GetRowText(r).CompareNoCaseN(m_TypeAhead, Length) == 0)
            Hit = r;
    for (int Pass = 0; Pass < 2 && Hit == -1; ++Pass)
        for (int r = 0; r < Count && Hit == -1; ++r)
        {
            // Pass 0 leaves out rows with children, pass 1 admits them; disabled rows are passed
            // over in both.
            if ((Pass == 0 && m_Rows[static_cast<u32>(r)].HasChildren) || !IsRowEnabled(r)) continue;
            const int At = GetRowText(r).FindStringNoCase(m_TypeAhead);
            if (At >= 0) Hit = r, Offset = At;
        }
    if (Hit != -1)
    {
        SelectRow(Hit, 0);
        m_TypeAheadOffset = Offset;
        return 1;
    }
    int PartLength = 0;
    // No shown row matched, so the source's own list is searched. It can hold items inside closed
    // folders, which SetSelection opens on the way.
    const int Item = FindItemInArray(m_TypeAhead, 0, &Offset, &PartLength);
    if (Item != -1 && SelectFoundItem(Item, Offset, PartLength)) return 1;
    // A first character that matches nothing stays quietly; a later one is dropped with the error sound.
    if (Typed != 0)
    {
        // Typed is the length before this key, so this removes just the character added above. A
        // deletion by backspace is kept.
        if (Key != kKeyBackspace) m_TypeAhead = m_TypeAhead.Mid(0, Typed);
        if (m_bBeepOnMismatch) PlayInterfaceSound("Player Error.wav");
    }
    return 1;
}

int CJListBox::FindItemInArray(const CJString& Text, int Start, int* pOffset, int* pPartLength)
{
    CVirtualArray* pArray = m_pTree ? m_pTree->GetVirtualArray() : nullptr;
    // A tree that has no list behind it can only be searched through its shown rows.
    if (!pArray) return -1;
    if (Start < 0) Start = 0;
    const int Count = static_cast<int>(pArray->GetNumItems());
    // The second pass runs from 0 over the whole list, so it also reaches the item just before
    // Start. FindNextMatch thereby comes back to the selected item when that is the only match.
    for (int Pass = 0; Pass < 2; ++Pass)
    {
        for (int i = Start; i < Count; ++i)
        {
            const CJString Name = pArray->GetItemNameString(i);
            // Only the part after the folders is searched. Name is held in a variable so that its
            // characters outlive the call that picks the part out of them.
            const CJString Part(HalGetFileNameFromPath(Name.GetpChars()));
            const int At = Part.FindStringNoCase(Text);
            // An item the filter hides or that cannot be selected is no match: choosing it would only clear the
            // selection.
            if (At >= 0 && IsNodeOffered(i) && m_pTree->IsNodeSelectable(i))
            {
                *pOffset = At;
                *pPartLength = Part.GetLen();
                return i;
            }
        }
        if (Start == 0) break;
        Start = 0;
    }
    return -1;
}

// The offset is counted from the end of the row's text. For a part "town" and Offset 1, a row
// showing "maps/town" gives 9 - 4 + 1 = 6, while a row showing just "town" gives 1.
bool CJListBox::SelectFoundItem(int Item, int Offset, int PartLength)
{
    SetSelection(Item, 0);
    // The selection may have been refused or cleared; the offset would then refer to some other
    // row's text.
    if (GetSelectedItem() != Item) return false;
    // A row may show the whole name or only its file-name part, which ends it either way.
    m_TypeAheadOffset = std::max(0, GetSelectedText().GetLen() - PartLength) + Offset;
    return true;
}

void CJListBox::FindNextMatch()
{
    int Offset = 0, PartLength = 0;
    const intptr_t Selected = GetSelectedItem();
    // The selected node serves as an item index and the search begins one after it. No selection,
    // or a node too large for the int index, starts it at 0.
    const int Item = FindItemInArray(
        m_TypeAhead, Selected < 0 || Selected >= INT32_MAX ? 0 : static_cast<int>(Selected) + 1, &Offset, &PartLength);
    if (Item != -1) SelectFoundItem(Item, Offset, PartLength);
}

// Mouse.

int CJListBox::OnMouseDown(int Button, const CPoint& Point)
{
    // A press selects no row here; that happens in OnMouseDrag while bit 0 of Buttons is set.
    return CJWindow::OnMouseDown(Button, Point) ? 1 : 0;
}

int CJListBox::OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor)
{
    if (!s_bInDoubleClick && (Buttons & 1u) && Contains(m_VisibleRect, Point))
    {
        SelectRowAtPoint(Point);
        return 1;
    }
    return CJWindow::OnMouseDrag(Point, pDelta, Buttons, ppCursor);
}

int CJListBox::RowAtPoint(const CPoint& Point)
{
    if (m_NumVisibleRows == 0) return -1;
    // Undoes the window position, the top margin and the list's scrolling in turn. With unit 2,
    // row height 14, m_ScrollPos 30 and y = 50, (50 - 2 + 30) / 14 gives row 5.
    const int y = Point.y - m_AbsoluteRect.top + GetScrollY();
    // Counted unsigned: a point above the first row gives a number beyond the table.
    const u32 Row = static_cast<u32>(y - GetSpacingUnit() + m_ScrollPos) / static_cast<u32>(RowHeight());
    return Row < m_Rows.GetNumItems() ? static_cast<int>(Row) : -1;
}

void CJListBox::SelectRowAtPoint(const CPoint& Point)
{
    if (m_NumVisibleRows == 0) return;
    // A list showing a single row keeps the selection it has; the mouse can only give it a first
    // one.
    if (m_NumVisibleRows == 1 && m_Selection != -1) return;
    const int Row = RowAtPoint(Point);
    // A point beside the rows keeps the selection instead of clearing it.
    if (Row != -1) SelectRow(Row, 0);
}

int CJListBox::OnMouseDoubleClick(int Button, const CPoint& Point, int* pPassOn)
{
    if (Button != 0) return 0;
    s_bInDoubleClick = 1;
    // The base class gets the double click as an ordinary press first. If it handles that, no
    // folder is toggled and the parent hears nothing.
    const int Handled = CJWindow::OnMouseDown(Button, Point);
    s_bInDoubleClick = 0;
    if (Handled)
    {
        if (pPassOn) *pPassOn = 1;
        return 1;
    }
    if (static_cast<u32>(m_Selection) < m_Rows.GetNumItems())
    {
        // This refers into m_Rows, which Collapse and Expand change, so it must not be read after
        // either call.
        const CListBoxRow& Row = m_Rows[static_cast<u32>(m_Selection)];
        if (Row.HasChildren)
        {
            if (Row.Expanded)
                Collapse(m_Selection);
            else
                Expand(m_Selection);
        }
        NotifyParent(0);
    }
    return 1;
}

int CJListBox::OnMouseWheel(int Delta, const CPoint&)
{
    if (m_NumVisibleRows > 1)
    {
        // Counts from the target, not from the current position, so quick turns of the wheel add
        // up while the list is still moving.
        SetScrollTarget(m_ScrollTarget - Delta * RowHeight());
        return 1;
    }
    // With no more than one visible row there is nothing to scroll, so the wheel moves the
    // selection as the arrow keys do.
    return OnKeyDown(Delta > 0 ? kKeyUp : kKeyDown);
}

// Tool tips.

int CJListBox::ColumnAtPoint(const CPoint& Point, int* pLeft)
{
    *pLeft = 0;
    // Without several columns the whole row counts as column 0, however far right the point is.
    if (!m_pHeader || m_pHeader->GetNumColumns() <= 1) return 0;
    int x = Point.x - m_AbsoluteRect.left + GetScrollX();
    for (unsigned c = 0; c < m_pHeader->GetNumColumns(); ++c)
    {
        const int Width = m_pHeader->GetColumnWidth(static_cast<int>(c));
        // With widths 100 and 50, x = 120 is past column 0, becomes 20 and falls in column 1 with
        // *pLeft at 100. A point exactly on a boundary belongs to the column on its left.
        if (x <= Width) return static_cast<int>(c);
        x -= Width;
        *pLeft += Width;
    }
    *pLeft = 0;
    // Right of the last column; ShowToolTip then leaves the tip to the base class.
    return -1;
}

int CJListBox::ShowToolTip(const CPoint& Point)
{
    if (!m_bToolTips) return CJWindow::ShowToolTip(Point);
    int Left = 0;
    const int Column = ColumnAtPoint(Point, &Left);
    // A list that stands for its selection describes that item wherever the pointer is. A result
    // of -1 fails the unsigned range test that follows.
    const int Row = m_bShowsSelectionOnly ? m_Selection : RowAtPoint(Point);
    if (static_cast<u32>(Row) >= m_Rows.GetNumItems() || Column == -1) return CJWindow::ShowToolTip(Point);
    const intptr_t Node = m_Rows[static_cast<u32>(Row)].Node;
    CVirtualArray* pArray = m_pTree ? m_pTree->GetVirtualArray() : nullptr;
    // A node is used as an item index only when it lies within the list. A description found this
    // way takes precedence over the tip for cut-off text.
    if (pArray && Node >= 0 && Node < static_cast<intptr_t>(pArray->GetNumItems()))
    {
        const CJString& Description = pArray->GetItemDescription(static_cast<int>(Node));
        if (Description.IsNotEmpty())
        {
            SetToolTip(0, Description, -1, -1);
            return 1;
        }
    }
    CJString Text = GetRowText(Row);
    int Available = GetWidth();
    if (m_pHeader)
    {
        // Under a header only the field below the pointer matters, measured against its own
        // column.
        Text = Field(Text, Column);
        Available = m_pHeader->GetColumnWidth(Column);
    }
    // The tip repeats the text only when it does not fit: 90 pixels with a margin of 5 on each
    // side need 100, so a column of 95 shows it and one of 100 does not.
    if (Text.IsNotEmpty() && m_pFont && m_pFont->GetTextWidth(Text) + 2 * Margin() > Available)
    {
        CPoint Position;
        GetRowPosition(Row, &Position);
        SetToolTip(1, Text, Position.x + Left + m_AbsoluteRect.left, Position.y + m_AbsoluteRect.top + 2);
        return 1;
    }
    return CJWindow::ShowToolTip(Point);
}

// Sorting.

void CJListBox::SetHeader(CJHeader* pHeader)
{
    if (pHeader == m_pHeader) return;
    if (m_pHeader)
    {
        // Both the back link and the command go, so that a click on the old header no longer
        // reaches this list.
        m_pHeader->m_pLinkedList = nullptr;
        m_pHeader->SetClickCommand(nullptr);
    }
    m_pHeader = pHeader;
    if (!pHeader) return;
    // A header sorts one list: the one it served before lets go of it.
    if (pHeader->m_pLinkedList) pHeader->m_pLinkedList->m_pHeader = nullptr;
    pHeader->m_pLinkedList = this;
    // A header click runs Sort, which picks up the header's column and direction through
    // SSortScope.
    pHeader->SetClickCommand(JNEW CObjectFunctionCommand<CJListBox>(this, &CJListBox::Sort));
}

struct CJListBox::SSortScope
{
    // The initialisers save the old context before the body overwrites it.
    explicit SSortScope(CJListBox* pList)
        : pTree(s_pSortTree), Column(s_SortColumn), ByColumn(s_bSortByColumn), Numeric(s_bSortNumeric),
          Descending(s_bSortDescending), pFunction(s_pSortCompareFunction)
    {
        CJHeader* pHeader = pList->m_pHeader;
        s_pSortTree = pList->m_pTree;
        s_SortColumn = pHeader ? pHeader->m_SortColumn : 0;
        s_bSortByColumn = 0;
        s_bSortNumeric = 0;
        s_bSortDescending = 0;
        s_pSortCompareFunction = pList->m_pCompareFunction;
        // With no header or a column out of range the flags stay 0, and whole names are compared
        // as text in ascending order unless the list has its own compare function.
        if (pHeader && s_SortColumn >= 0 && static_cast<unsigned>(s_SortColumn) < pHeader->GetNumColumns())
        {
            s_bSortByColumn = 1;
            s_bSortNumeric = pHeader->IsColumnNumeric(s_SortColumn) ? 1 : 0;
            s_bSortDescending = pHeader->GetColumnSortDescending(s_SortColumn) == 1;
        }
    }
    // The whole context is put back, so a sort run from inside a compare callback leaves the outer one intact.
    ~SSortScope()
    {
        s_pSortTree = pTree;
        s_SortColumn = Column;
        s_bSortByColumn = ByColumn;
        s_bSortNumeric = Numeric;
        s_bSortDescending = Descending;
        s_pSortCompareFunction = pFunction;
    }
    // A copy would put the saved context back a second time, possibly in the middle of another
    // sort.
    SSortScope(const SSortScope&) = delete;
    SSortScope& operator=(const SSortScope&) = delete;

    CVirtualTree* pTree;
    int Column, ByColumn, Numeric, Descending;
    ListBoxCompareFunction pFunction;
};

namespace
{
// A sibling with the rows of its open subtree, [Start, End) of the table; the row comes first so that the row
// comparison can read it.
struct SSibling
{
    // A copy of the row, so sorting the siblings leaves m_Rows untouched while Start and End still
    // index into it.
    CListBoxRow Row;
    u32 Start;
    u32 End;
};
static_assert(std::is_standard_layout_v<SSibling> && offsetof(SSibling, Row) == 0, "compared as a row");
} // namespace

void CJListBox::Sort()
{
    const u32 Count = m_Rows.GetNumItems();
    if (Count == 0) return;
    if (!m_bTreeMode)
        SortRange(0, static_cast<int>(Count));
    else
    {
        // Folder by folder, so that entries stay under their folders and the last-entry marks that draw the
        // connectors move with the order.
        if (m_Sorted != 1 || !m_pTree) return;
        // Remembered as a node because every row number may change; it is looked up again after
        // the rows are written back.
        const intptr_t SelectedNode = GetRowNode(m_Selection);
        // The new order is built in a second table because SortSiblings keeps reading m_Rows until
        // the last subtree is done.
        CArrayPOD<CListBoxRow> Sorted;
        Sorted.Reserve(Count);
        {
            SSortScope Scope(this);
            SortSiblings(0, Count, 0, Sorted);
        }
        // SortSiblings appends each row exactly once, so both tables have Count rows.
        for (u32 i = 0; i < Count; ++i)
            m_Rows[i] = Sorted[i];
        m_Selection = FindNodeRow(SelectedNode);
    }
    // The selected item stays in view wherever the new order put it.
    if (m_Selection != -1) SelectRow(m_Selection, 1);
}

// For rows A, a1, a2, B with a1 and a2 inside A, the siblings are A [0, 3) and B [3, 4). If B
// sorts first, Out gets B, then A, then a1 and a2 in their own sorted order. The range must not be
// empty, as the row at First sets the level.
void CJListBox::SortSiblings(u32 First, u32 End, u32 InheritedMask, CArrayPOD<CListBoxRow>& Out)
{
    const unsigned Depth = m_Rows[First].Depth;
    CArrayPOD<SSibling> Siblings;
    for (u32 i = First; i < End; ++i)
    {
        if (m_Rows[i].Depth > Depth && Siblings.GetNumItems() > 0) continue; // inside the previous sibling's subtree
        if (Siblings.GetNumItems() > 0) Siblings[Siblings.GetNumItems() - 1].End = i;
        // End is provisional: the next sibling found cuts it back, and for the last one it is
        // already right.
        Siblings.Add(SSibling{m_Rows[i], i, End});
    }
    // Whole SSibling entries are moved, so each range travels with its row.
    if (Siblings.GetNumItems() > 1) std::qsort(&Siblings[0], Siblings.GetNumItems(), sizeof(SSibling), CompareRows);
    // The mask has 32 bits and a shift by 32 or more is undefined, so deeper levels get no mark.
    const u32 Bit = Depth < 32 ? 1u << Depth : 0u;
    for (u32 k = 0; k < Siblings.GetNumItems(); ++k)
    {
        const SSibling Sibling = Siblings[k];
        CListBoxRow Row = Sibling.Row;
        // Under a last top-level folder with mask 1, the last child at depth 1 gets 1 | 2 = 3 and
        // the others keep 1.
        Row.LastChildMask = InheritedMask | (k + 1 == Siblings.GetNumItems() ? Bit : 0u);
        Out.Add(Row);
        if (Sibling.End > Sibling.Start + 1) SortSiblings(Sibling.Start + 1, Sibling.End, Row.LastChildMask, Out);
    }
}

void CJListBox::SortRange(int First, int Count)
{
    // The sum is made unsigned, since adding two large ints could overflow. Rows are moved here
    // regardless of depth, so a range must not contain open folders whose children should stay
    // below them.
    if (m_Sorted != 1 || Count <= 0 || !m_pTree || First < 0 ||
        static_cast<u32>(First) + static_cast<u32>(Count) > m_Rows.GetNumItems())
        return;
    // The selection follows its item, not its row number.
    const bool bSelectionInside = m_Selection >= First && m_Selection < First + Count;
    const intptr_t SelectedNode = bSelectionInside ? m_Rows[static_cast<u32>(m_Selection)].Node : -1;
    {
        SSortScope Scope(this);
        // qsort promises no order among rows that compare equal, so these may change places.
        std::qsort(&m_Rows[static_cast<u32>(First)], static_cast<size_t>(Count), sizeof(CListBoxRow), CompareRows);
    }
    if (bSelectionInside)
        for (int r = First; r < First + Count; ++r)
            if (m_Rows[static_cast<u32>(r)].Node == SelectedNode) m_Selection = r;
}

int CJListBox::CompareRows(const void* pA, const void* pB)
{
    const CListBoxRow& A = *static_cast<const CListBoxRow*>(pA);
    const CListBoxRow& B = *static_cast<const CListBoxRow*>(pB);
    // Both sorting paths return early when the list has no tree, so the pointer is set here.
    CJString TextA = s_pSortTree->GetNodeName(A.Node);
    CJString TextB = s_pSortTree->GetNodeName(B.Node);
    if (s_bSortByColumn)
    {
        TextA = Field(TextA, s_SortColumn);
        TextB = Field(TextB, s_SortColumn);
        if (s_bSortNumeric)
        {
            // Drops units and thousands separators, so "1,234 KB" is compared as 1234.
            TextA.KeepOnlyChars("0123456789.");
            TextB.KeepOnlyChars("0123456789.");
        }
    }
    TextA.TrimLeft();
    TextB.TrimLeft();
    int Result;
    // The list's own function takes precedence over the numeric comparison, but gets the texts
    // already cut to the column and stripped as above.
    if (s_pSortCompareFunction)
        Result = Sign(
            s_pSortCompareFunction(s_SortColumn, TextA.GetpChars(), TextB.GetpChars(), s_pSortTree, A.Node, B.Node));
    else if (s_bSortNumeric)
    {
        // Compared, not subtracted: a difference of two large numbers overflows.
        const int a = TextA.GetInt(), b = TextB.GetInt();
        Result = (a > b) - (a < b);
    }
    else
        Result = Sign(TextA.Compare(TextB));
    // The direction is applied here for all three kinds of comparison, so a compare function
    // should always answer for ascending order.
    return s_bSortDescending ? -Result : Result;
}
