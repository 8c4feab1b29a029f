// The list box's rows and sources, folders, layout, scrolling and drawing.
#include "shell/windows/JListBox.h"

#include "blit/BlitBlackBias.h"
#include "blit/BlitNormal.h"
#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "foundation/HalClock.h"
#include "foundation/VirtualArray.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FrameInterface.h"
#include "object/ListFilter.h"
#include "object/ObjectFileArray.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JHeader.h"
#include "shell/windows/JScrollBar.h"

#include <algorithm>

namespace
{
// Reaches past any clip edge that is not being narrowed.
constexpr int kFar = 1 << 24;

// GetIcon uses the icon number as an index here, so the order must match kOpenFolderIcon,
// kClosedFolderIcon and kFileIcon.
const char* const kIconNames[] = {"Folder Open Icon", "Folder Closed Icon", "File Icon"};

// Depth 3 gives 8. Shifting a 32-bit value by 32 or more is undefined, so deeper levels get no
// bit, and their rows are never marked as a last child.
u32 DepthBit(unsigned Depth)
{
    return Depth < 32 ? 1u << Depth : 0u;
}
} // namespace

// The order matters: Init sets the spacing and the requested width, setting the source measures
// the rows, and FinishConstruction turns both into a size. A null source leaves the list empty.
CJListBox::CJListBox(CJWindow* pParent, CVirtualArray* pArray, CListFilter* pFilter, int WidthInFontUnits, int Sorted)
    : CJWindow(pParent, "~CJListBox"), m_Sorted(Sorted)
{
    Init(WidthInFontUnits, Sorted);
    if (pArray) SetVirtualArray(pArray, pFilter);
    FinishConstruction();
}

CJListBox::CJListBox(CJWindow* pParent, CVirtualTree* pTree, CListFilter* pFilter, int WidthInFontUnits, int Sorted)
    : CJWindow(pParent, "~CJListBox"), m_Sorted(Sorted)
{
    Init(WidthInFontUnits, Sorted);
    if (pTree) SetVirtualTree(pTree, pFilter, 0);
    FinishConstruction();
}

CJListBox::~CJListBox()
{
    // The automatic scroll bar is a child: the base deletes it. The header and the source are not owned; the header
    // loses its sort command, which names this list.
    SetHeader(nullptr);
    m_Rows.FreeAll();
}

void CJListBox::Init(int WidthInFontUnits, int Sorted)
{
    m_Sorted = Sorted;
    SetTabStop(true);
    SetOutline(true);
    const int Unit = GetSpacingUnit();
    // Half of this spacing goes above the text of a row when it is drawn.
    m_RowSpacing = static_cast<unsigned>(2 * Unit);
    // A negative width counts as 0. The result is an upper limit: the list becomes narrower when
    // its content needs less.
    m_RequestedWidth = static_cast<unsigned>(std::max(0, WidthInFontUnits)) * static_cast<unsigned>(Unit);
}

void CJListBox::FinishConstruction()
{
    const int Unit = GetSpacingUnit();
    // With a unit of 4, content of 120 and a request of 200, the width is 120 + 8 + 3 = 131.
    const int Width = static_cast<int>(std::min(m_ContentWidthNeeded, m_RequestedWidth)) + 2 * Unit + 3;
    const int Height = GetRowHeight() * static_cast<int>(m_NumVisibleRows) + 2 * Unit + 2;
    SetSize(Width, Height);
    // The flag goes on after the sizing. While it is set, SetRect works out the row limit from the
    // height, but here the height comes from the rows.
    m_bLayoutActive = 1;
}

// Sources and rows.

void CJListBox::SetVirtualArray(CVirtualArray* pArray, CListFilter* pFilter)
{
    // The list itself only knows trees. The bridge presents the array as one, so flat lists share
    // the row, filter and drawing code.
    m_Bridge.m_pArray = pArray;
    SetVirtualTree(&m_Bridge, pFilter, 0);
}

void CJListBox::SetVirtualTree(CVirtualTree* pTree, CListFilter* pFilter, int ShowRoot)
{
    m_pFilter = pFilter;
    // The node is read before the rows are freed, because the selection is only a row number.
    const intptr_t SelectedNode = GetRowNode(m_Selection);
    m_pTree = pTree;
    m_ScrollPos = m_ScrollTarget = 0;
    if (m_pScrollBar) m_pScrollBar->SetPosition(0.0f, 1);
    // No selection may be left while the rows are rebuilt, or Expand would shift a number that
    // belongs to the old rows.
    m_Selection = -1;
    m_bTreeMode = 0;
    m_Rows.FreeAll();
    if (m_pTree)
    {
        const intptr_t Root = m_pTree->GetRoot();
        if (ShowRoot)
        {
            CListBoxRow& Row = m_Rows.InsertAt(0);
            // The root row is its own parent and is the last child at depth 0, hence mask 1. It is
            // marked as having children without asking the tree, so that Expand goes ahead.
            Row = CListBoxRow{Root, 0, 1, 0, Root, 1};
            Expand(0);
        }
        else
        {
            InsertChildren(Root, 0, 0, 0);
            CVirtualArray* pArray = m_pTree->GetVirtualArray();
            // A source whose array has at most 14 items starts with its folders open.
            if (pArray && pArray->GetNumItems() <= 14) ExpandAll();
        }
    }
    // Also without a source: an empty list needs no width.
    Measure();
    // Expand does not measure the rows it adds, so a tree gets half as much width again: 200
    // becomes 300.
    if (m_bTreeMode) m_ContentWidthNeeded += m_ContentWidthNeeded / 2;
    UpdateVisibleRows();
    // The node selected before stays selected when it still has a row (a row number would name another item).
    SelectRow(FindNodeRow(SelectedNode), 1);
    CheckScrollBar();
}

// The tree can refuse a node first. After that the filter decides, but only when there is both a
// filter and an array.
bool CJListBox::IsNodeOffered(intptr_t Node)
{
    if (!m_pTree->IsNodeShown(Node)) return false;
    CVirtualArray* pArray = m_pTree->GetVirtualArray();
    if (!m_pFilter || !pArray) return true;
    // Node numbers inside the array's range are items and the others are folders. With 10 items,
    // node 3 is tested as an item and node 12 by its path.
    if (Node >= 0 && Node < static_cast<intptr_t>(pArray->GetNumItems()))
    {
        // Item 0 standing for "none" is always offered.
        return (Node == 0 && pArray->GetItemNameString(0).FindStringNoCase("none") >= 0) ||
               m_pFilter->IsItemAllowed(pArray, static_cast<int>(Node));
    }
    return m_pFilter->IsPathAllowed(m_pTree->GetNodePath(Node));
}

// At is the row where the first child goes, and Mask is the parent's LastChildMask, which tells
// each child which levels above it have already ended. The function returns no count, so Expand
// compares the number of rows before and after.
void CJListBox::InsertChildren(intptr_t ParentNode, unsigned Depth, int At, u32 Mask)
{
    const unsigned NumChildren = m_pTree->GetNumChildren(ParentNode);
    int Inserted = 0;
    for (unsigned i = 0; i < NumChildren; ++i)
    {
        const intptr_t Node = m_pTree->GetChild(ParentNode, static_cast<int>(i));
        // A refused node takes no row, so the position counts inserted rows and not i.
        if (!IsNodeOffered(Node)) continue;
        CListBoxRow& Row = m_Rows.InsertAt(static_cast<u32>(At + Inserted));
        Row = CListBoxRow{Node, 0, m_pTree->GetNumChildren(Node) != 0, Depth, ParentNode, Mask};
        ++Inserted;
    }
    SortRange(At, Inserted);
    // The bit goes on after sorting, since sorting can change which child is last, and before the
    // Expand below, since the folder's children copy its mask. At depth 2 the bit is 4.
    if (Inserted > 0) m_Rows[static_cast<u32>(At + Inserted - 1)].LastChildMask |= DepthBit(Depth);
    // A folder of one or two entries opens its last entry at once.
    if (Inserted == 1 || Inserted == 2) Expand(At + Inserted - 1);
}

void CJListBox::Expand(int Row)
{
    // The cast turns a negative row into a huge number, so one comparison rejects both ends.
    if (static_cast<u32>(Row) >= m_Rows.GetNumItems()) return;
    if (!m_Rows[static_cast<u32>(Row)].HasChildren || m_Rows[static_cast<u32>(Row)].Expanded) return;
    // The selection is set aside while rows move, then follows its item (opening cascades, so only the outermost
    // call sees it).
    const int Saved = m_Selection;
    m_Selection = -1;
    const u32 Before = m_Rows.GetNumItems();
    CListBoxRow& Folder = m_Rows[static_cast<u32>(Row)];
    // The folder counts as open even when the filter then refuses all its children. Folder's
    // fields are passed by value, so the reference is not needed once rows are being inserted.
    Folder.Expanded = 1;
    InsertChildren(Folder.Node, Folder.Depth + 1, Row + 1, Folder.LastChildMask);
    const int Added = static_cast<int>(m_Rows.GetNumItems() - Before);
    // Added includes the rows of folders that opened in the cascade. With a folder at row 3 that
    // adds 5 rows, a selection at 7 moves to 12; one at or above row 3 stays.
    m_Selection = Saved > Row ? Saved + Added : Saved;
    UpdateVisibleRows();
    CheckScrollBar();
}

// Like Expand, this sets the selection aside, so nested calls see -1 and only the outermost call
// moves it.
void CJListBox::Collapse(int Row)
{
    if (static_cast<u32>(Row) >= m_Rows.GetNumItems() || !m_Rows[static_cast<u32>(Row)].Expanded) return;
    const int Saved = m_Selection;
    m_Selection = -1;
    const u32 Before = m_Rows.GetNumItems();
    m_Rows[static_cast<u32>(Row)].Expanded = 0;
    const intptr_t Node = m_Rows[static_cast<u32>(Row)].Node;
    // The next child is always at Row + 1, because each removal moves the rest up. An open child
    // is closed first: its own rows have another parent and would stop the loop.
    while (static_cast<u32>(Row + 1) < m_Rows.GetNumItems() && m_Rows[static_cast<u32>(Row + 1)].ParentNode == Node)
    {
        if (m_Rows[static_cast<u32>(Row + 1)].Expanded) Collapse(Row + 1);
        m_Rows.RemoveAt(static_cast<u32>(Row + 1));
    }
    const int Removed = static_cast<int>(Before - m_Rows.GetNumItems());
    UpdateVisibleRows();
    // Suppose the folder is at row 3 and 4 rows went. A selection at 9 becomes 5, while one at 6
    // was among the removed rows.
    if (Saved > Row + Removed)
        m_Selection = Saved - Removed;
    else if (Saved > Row)
    {
        // The selected item was inside the closed folder: the folder takes the selection.
        SelectRow(Row, 0);
        // If SelectRow leaves nothing selected, the parent still has to hear that the old
        // selection is gone.
        if (m_Selection == -1) NotifyParent(1);
    }
    else
        m_Selection = Saved;
    CheckScrollBar();
}

void CJListBox::ExpandAll()
{
    // The count is read again on each pass. Expand puts new rows right after i, so the loop
    // reaches them and opens nested folders too.
    for (u32 i = 0; i < m_Rows.GetNumItems(); ++i)
        if (m_Rows[i].HasChildren && !m_Rows[i].Expanded) Expand(static_cast<int>(i));
}

void CJListBox::CollapseAll()
{
    // Closing a folder removes its nested rows before the loop gets to them, so only the outermost
    // open folders are closed here.
    for (u32 i = 0; i < m_Rows.GetNumItems(); ++i)
        if (m_Rows[i].Expanded) Collapse(static_cast<int>(i));
}

// Opens the folders above Node from the top down, so that Node gets a row. For a node in B, itself
// in A, the inner call opens A, which gives B a row, and then B is opened.
void CJListBox::ExpandToNode(intptr_t Node)
{
    if (!m_pTree) return;
    const intptr_t Root = m_pTree->GetRoot();
    if (Node == Root || m_pTree->GetNumChildren(Root) == 0) return;
    const intptr_t Parent = m_pTree->GetParent(Node);
    int Row = FindNodeRow(Parent);
    // A hidden root has no row, but its children are listed already, so there is nothing to open.
    // If the filter refused the parent, Row stays -1 and nothing more is opened.
    if (Row == -1 && Parent != Root)
    {
        ExpandToNode(Parent);
        Row = FindNodeRow(Parent);
    }
    if (Row != -1) Expand(Row);
}

// -1 stands for no node, and FindNodeRow answers -1 to it, so having no selection survives a
// change of source.
intptr_t CJListBox::GetRowNode(int Row) const
{
    return static_cast<u32>(Row) < m_Rows.GetNumItems() ? m_Rows[static_cast<u32>(Row)].Node : -1;
}

int CJListBox::FindNodeRow(intptr_t Node) const
{
    if (Node == -1) return -1;
    for (u32 i = 0; i < m_Rows.GetNumItems(); ++i)
        if (m_Rows[i].Node == Node) return static_cast<int>(i);
    return -1;
}

CJString CJListBox::GetRowText(int Row)
{
    if (!m_pTree || static_cast<u32>(Row) >= m_Rows.GetNumItems()) return CJString();
    return m_pTree->GetNodeName(m_Rows[static_cast<u32>(Row)].Node);
}

// The position is relative to the list and may lie outside the view. With a margin of 4, rows 16
// high and a scroll of 20, row 2 is at 4 + 32 - 20 = 16.
void CJListBox::GetRowPosition(int Row, CPoint* pOut)
{
    pOut->x = Margin();
    pOut->y = Margin() + Row * RowHeight() - m_ScrollPos;
}

// Only rows present now count, not those inside closed folders. Tree mode is only ever switched on
// here; SetVirtualTree clears it beforehand.
void CJListBox::Measure()
{
    unsigned Widest = 0;
    for (u32 i = 0; i < m_Rows.GetNumItems(); ++i)
    {
        if (m_pFont)
            Widest = std::max(
                Widest, static_cast<unsigned>(std::max(0, m_pFont->GetTextWidth(GetRowText(static_cast<int>(i))))));
        if (m_Rows[i].HasChildren) m_bTreeMode = 1;
    }
    m_ContentWidthNeeded = Widest;
    // Leaves room for four levels of indent and one icon.
    if (m_bTreeMode) m_ContentWidthNeeded += static_cast<unsigned>(4 * GetIndentWidth() + GetIconWidth());
}

// Array helpers.

void CJListBox::ClearItems()
{
    CVirtualArray* pArray = m_pTree ? m_pTree->GetVirtualArray() : nullptr;
    if (!pArray) return;
    pArray->RemoveAll();
    // The rows hold item numbers, so the source is set again after the array changes. This closes
    // opened folders and scrolls to the top.
    SetVirtualArray(pArray, m_pFilter);
}

void CJListBox::AddItem(const char* Name)
{
    CVirtualArray* pArray = m_pTree ? m_pTree->GetVirtualArray() : nullptr;
    if (!pArray) return;
    pArray->AddNewItem(Name);
    SetVirtualArray(pArray, m_pFilter);
}

// Index is a place in the array, not a row: sorting or filtering can make the two differ.
void CJListBox::RemoveItem(int Index)
{
    CVirtualArray* pArray = m_pTree ? m_pTree->GetVirtualArray() : nullptr;
    if (!pArray || static_cast<u32>(Index) >= pArray->GetNumItems()) return;
    pArray->RemoveItem(Index);
    SetVirtualArray(pArray, m_pFilter);
}

void CJListBox::SwapItems(int A, int B)
{
    CVirtualArray* pArray = m_pTree ? m_pTree->GetVirtualArray() : nullptr;
    if (!pArray || static_cast<u32>(A) >= pArray->GetNumItems() || static_cast<u32>(B) >= pArray->GetNumItems()) return;
    // The rows are not rebuilt. Each row keeps its node and asks for the name when drawn, so the
    // new names appear at the next draw, while the selected row stays the same.
    pArray->SwapItems(A, B);
}

// Layout and scrolling.

int CJListBox::GetRowHeight()
{
    return (m_pFont ? m_pFont->GetHeight() : 0) + GetRowSpacing();
}

int CJListBox::RowHeight()
{
    // Scrolling and layout divide by the row height, so it must not be 0, even without a font and
    // spacing.
    return std::max(1, GetRowHeight());
}

int CJListBox::InnerHeight()
{
    // SetRect casts the quotient to unsigned, where a negative height would become a huge row
    // count.
    return std::max(0, GetHeight() - 2 * Margin());
}

void CJListBox::UpdateVisibleRows()
{
    // The limit comes from the height or from SetVisibleRows, but the count in view never exceeds
    // the rows there are: a limit of 10 with 4 rows gives 4.
    m_NumVisibleRows = std::min(m_MaxVisibleRows, m_Rows.GetNumItems());
    // Fewer rows or a taller list: the view eases back so that it does not run past the last row.
    if (m_ScrollTarget > GetMaxScroll()) SetScrollTarget(m_ScrollTarget);
}

void CJListBox::SetVisibleRows(unsigned Rows)
{
    m_MaxVisibleRows = Rows;
    UpdateVisibleRows();
    const bool bWasActive = m_bLayoutActive != 0;
    // Layout is off while the height changes, or SetRect would replace the limit just set with one
    // worked out from the height. The old flag comes back afterwards, whatever it was.
    m_bLayoutActive = 0;
    SetHeight(RowHeight() * static_cast<int>(Rows) + 2 * Margin());
    m_bLayoutActive = bWasActive;
    CheckScrollBar();
}

void CJListBox::SetWidthToFit()
{
    // The requested width caps the content here as it does at construction.
    SetWidth(static_cast<int>(std::min(m_ContentWidthNeeded, m_RequestedWidth)) + 2 * Margin() + 1);
}

void CJListBox::SetRect(const CRect& Rect)
{
    // The base goes first, because the row limit is worked out from the new height.
    CJWindow::SetRect(Rect);
    if (!m_bLayoutActive) return;
    // The division drops a row that only partly fits: 100 pixels with rows of 16 give 6.
    m_MaxVisibleRows = static_cast<unsigned>(InnerHeight() / RowHeight());
    UpdateVisibleRows();
    // The bar's own SetPosition sets its value; the window's places it.
    if (m_pScrollBar && !m_bExternalScrollBar)
        m_pScrollBar->CJWindow::SetPosition(GetWidth() - m_pScrollBar->GetWidth(), 0);
    CheckScrollBar();
}

CJScrollBar* CJListBox::CreateScrollBar()
{
    return JNEW CJScrollBar(this, 1);
}

void CJListBox::SetScrollBar(CJWindow* pBar, int NoAutomaticBar)
{
    // The old bar must go while m_bExternalScrollBar still describes it, since that flag decides
    // whether it is destroyed or just forgotten.
    DeleteAutomaticScrollBar();
    // A window that is not a scroll bar gives null. With NoAutomaticBar set, the list then has no
    // bar at all; with 0, a given bar counts as automatic and is destroyed like one.
    m_pScrollBar = dynamic_cast<CJScrollBar*>(pBar);
    m_bExternalScrollBar = NoAutomaticBar;
}

void CJListBox::DeleteAutomaticScrollBar()
{
    if (!m_pScrollBar) return;
    if (!m_bExternalScrollBar) m_pScrollBar->Destroy();
    m_pScrollBar = nullptr;
}

// CheckScrollBar makes a new bar only if the rows still need one. An external bar is kept and just
// updated.
void CJListBox::RecreateScrollBar()
{
    if (!m_bExternalScrollBar) DeleteAutomaticScrollBar();
    CheckScrollBar();
}

void CJListBox::CheckScrollBar()
{
    if (m_Rect.Width() <= 0 || m_Rect.Height() <= 0) return;
    const u32 Count = m_Rows.GetNumItems();
    // A bar needs rows out of view and more than one row in view: 6 of 20 rows get one, but a list
    // showing a single row does not.
    if (!(m_NumVisibleRows < Count && Count > 1 && m_NumVisibleRows > 1))
    {
        if (!m_bExternalScrollBar) DeleteAutomaticScrollBar();
        return;
    }
    if (!m_bExternalScrollBar)
    {
        if (m_pScrollBar)
        {
            if (m_pScrollBar->GetHeight() != GetHeight()) m_pScrollBar->SetHeight(GetHeight());
        }
        else
        {
            SetBorderMargin(0);
            const int WasActive = m_bLayoutActive;
            // With layout on, narrowing the list would run SetRect and come back here before the
            // new bar has been added as a child.
            m_bLayoutActive = 0;
            m_pScrollBar = CreateScrollBar();
            SetWidth(GetWidth() - m_pScrollBar->GetWidth());
            AddChild(m_pScrollBar, kPlaceAlongRightEdge, nullptr, 0, 0, kFlagPixels);
            m_bLayoutActive = WasActive;
        }
    }
    if (m_pScrollBar)
    {
        // The range is set before the position, so that the position is judged against the current
        // number of rows.
        m_pScrollBar->SetRange(0.0f, static_cast<float>(GetMaxScroll()));
        m_pScrollBar->SetLineStep(static_cast<float>(RowHeight()));
        m_pScrollBar->SetPageStep(static_cast<float>(GetHeight()));
        m_pScrollBar->SetPosition(static_cast<float>(m_ScrollPos), 1);
    }
}

int CJListBox::GetMaxScroll()
{
    const u32 Count = m_Rows.GetNumItems();
    // With 20 rows of 16 pixels and 6 in view, the furthest scroll is 14 * 16 = 224, which brings
    // the last row to the bottom.
    return Count > m_NumVisibleRows ? static_cast<int>(Count - m_NumVisibleRows) * RowHeight() : 0;
}

// Only the target changes here; StepScroll moves the view towards it with each draw.
void CJListBox::SetScrollTarget(int Target)
{
    m_ScrollTarget = std::clamp(Target, 0, GetMaxScroll());
}

// The position is taken as it is, without clamping, and the target stays where it was, so an
// unfinished scroll goes on from the new position.
void CJListBox::SetScrollPosition(int Position)
{
    m_ScrollPos = Position;
    if (m_pScrollBar) m_pScrollBar->SetPosition(static_cast<float>(Position), 1);
}

// Setting both values moves the view at once and leaves StepScroll nothing to do. The position is
// taken from the clamped target.
void CJListBox::JumpTo(int Position)
{
    SetScrollTarget(Position);
    SetScrollPosition(m_ScrollTarget);
}

void CJListBox::StepScroll()
{
    const int R = RowHeight();
    const int Distance = m_ScrollTarget - m_ScrollPos;
    int Position;
    // A long way is cut to its last row, then covered 4 pixels per draw. With rows of 16 and 100
    // to go, the view jumps to 16 from the target, then 12, 8, 4, and lands on it.
    if (Distance > R || Distance < -R)
        Position = m_ScrollTarget - (Distance > 0 ? R : -R);
    else if (Distance > 4 || Distance < -4)
        Position = m_ScrollPos + (Distance > 0 ? 4 : -4);
    else
        Position = m_ScrollTarget;
    if (Position != m_ScrollPos) SetScrollPosition(Position);
}

void CJListBox::CentreSelection()
{
    if (m_Selection == -1) return;
    const int Visible = static_cast<int>(m_NumVisibleRows);
    const int Count = static_cast<int>(m_Rows.GetNumItems());
    // With 20 rows and 6 in view, selecting row 10 puts row 7 on top. For row 19 this would give
    // 16, which runs past the end, so row 14 is used.
    int First = std::max(0, m_Selection - Visible / 2);
    if (First + Visible > Count) First = std::max(0, Count - Visible);
    JumpTo(First * RowHeight());
}

void CJListBox::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (pFrom && pFrom == m_pScrollBar && Code == 1)
    {
        // The list follows its bar at once, without easing. Other notifications go to the base.
        JumpTo(static_cast<int>(m_pScrollBar->GetPosition()));
        return;
    }
    CJWindow::OnChildNotify(pFrom, Code);
}

// Drawing.

void CJListBox::Draw(CFrameInterface* pFrame)
{
    DrawContents(pFrame, 0);
}

void CJListBox::DrawContents(CFrameInterface* pFrame, int Sunken)
{
    const bool bActive = IsEnabledInParent() && !IsGreyed();
    CBlitType& Trans = GetBlitTrans();
    CBlitType& BlackBias = GetBlitBlackBias();
    if (!bActive)
    {
        // These blit objects do not belong to the list, so the dimmed levels must go back to 1.0
        // at the end, or later drawing would be dimmed too.
        Trans.SetBlendLevel(0.4f);
        BlackBias.SetBlendLevel(0.6f);
    }
    const int m = Margin();
    const int R = RowHeight();
    int W = m_bTreeMode ? GetIconWidth() : 0;
    if (m_bBorder)
    {
        CRect Box(0, 0, m_ContentWidth, m_ContentHeight);
        DrawBevel(m_pFont, pFrame, &Box, Sunken, 15, 0);
    }
    int I = GetIndentWidth();
    const bool bPlain = m_bTextFieldStyle || m_bShowsSelectionOnly;
    // In the plain styles the text starts at the margin, with no indent, icons or connectors.
    if (bPlain) I = W = 0;
    const u32 Count = m_Rows.GetNumItems();

    if (static_cast<u32>(m_Selection) < Count)
    {
        const CListBoxRow& Selected = m_Rows[static_cast<u32>(m_Selection)];
        const int TextX = m + static_cast<int>(Selected.Depth) * I + W;
        const int y = m + m_Selection * R - m_ScrollPos;
        // The bar and the typed part are filled before the rows, so the text ends up on top. A
        // list showing one of several rows gets no bar.
        if (m_NumVisibleRows > 1 || Count == 1) DrawSelectionBar(pFrame, y);
        int p = 0, t = 0;
        if (m_TypeAhead.IsNotEmpty())
        {
            // Typed letters expire after two seconds, but this is only noticed while drawing.
            if (HalGetMilliseconds() - m_TypeAheadTime > 2000)
                ClearTypeAhead();
            else if (m_pFont)
            {
                const CJString Text = GetRowText(m_Selection);
                // p is the width of the text before the typed part and t the width of the typed
                // part, so the fill covers just the letters typed.
                p = m_pFont->GetTextWidth(Text, m_TypeAheadOffset);
                t = m_pFont->GetTextWidth(Text.Mid(m_TypeAheadOffset), m_TypeAhead.GetLen());
                pFrame->FillRect(TextX + p, y, TextX + p + t, y + R, m_TextColor);
            }
        }
        if (m_HasFocus && m_NumVisibleRows == 1 && m_bTextFieldStyle && bActive &&
            (CJEdit::GetBlinkMilliseconds() & 256))
            pFrame->DrawLine(TextX + t + p, 1, TextX + t + p, m_ContentHeight - 2, m_TextColor);
    }

    // Only the rows in view are drawn.
    const u32 First = static_cast<u32>(m_ScrollPos / R);
    const int Inner = std::max(0, m_ContentHeight - 2 * m);
    // Rounded up so that a row cut off at the bottom is still drawn. With 100 pixels inside, a
    // scroll of 20 and rows of 16, rows 1 to 7 are drawn, the first starting 4 pixels above the
    // margin.
    const u32 Last = std::min(static_cast<u32>((Inner + m_ScrollPos + R - 1) / R), Count);
    int y = m - (m_ScrollPos - static_cast<int>(First) * R);
    int PreviousDepth = -1;
    for (u32 r = First; r < Last; ++r, y += R)
    {
        const CListBoxRow Row = m_Rows[r];
        const int Level = static_cast<int>(Row.Depth + m_ExtraIndent);
        DrawItem(pFrame, m, y, Level * I + W, static_cast<int>(m_RowSpacing / 2), static_cast<int>(r));
        if (m_bTreeMode && !bPlain)
        {
            if (W > 0)
            {
                const int cx = m + Level * I + W / 2, cy = y + R / 2;
                if (!Row.HasChildren)
                    DrawFileIcon(pFrame, cx, cy);
                else if (Row.Expanded)
                    DrawOpenFolderIcon(pFrame, cx, cy);
                else
                    DrawClosedFolderIcon(pFrame, cx, cy);
            }
            // Without extra indent the rows at depth 0 have no connectors, so level 1 takes the
            // first column.
            const unsigned Start = m_ExtraIndent ? 0 : 1;
            const int IsLeaf = !Row.HasChildren;
            // One column is drawn for each level. A level above the row's own gets a line straight
            // through while it has more rows below, and nothing once its last child has passed;
            // the row's own level gets the branch to the row.
            for (unsigned L = Start; L <= Row.Depth; ++L)
            {
                const int x = m + static_cast<int>(L - Start) * I;
                const bool bLastHere = (Row.LastChildMask & DepthBit(L)) != 0;
                if (L < Row.Depth)
                {
                    if (!bLastHere) DrawPassingConnector(pFrame, x, y, static_cast<int>(L), IsLeaf);
                }
                else if (bLastHere)
                    DrawLastChildConnector(pFrame, x, y, static_cast<int>(L), IsLeaf);
                else if (m_bTopConnector && PreviousDepth < static_cast<int>(Row.Depth))
                    DrawFirstChildConnector(pFrame, x, y, static_cast<int>(L), IsLeaf);
                else
                    DrawMiddleChildConnector(pFrame, x, y, static_cast<int>(L), IsLeaf);
            }
        }
        PreviousDepth = static_cast<int>(Row.Depth);
    }

    CJWindow::Draw(pFrame);
    // Moving the view after drawing means that the step shows in the next draw.
    StepScroll();
    if (!bActive)
    {
        Trans.SetBlendLevel(1.0f);
        BlackBias.SetBlendLevel(1.0f);
    }
}

void CJListBox::DrawItem(CFrameInterface* pFrame, int x, int y, int dx, int dy, int Row)
{
    const bool bEnabled = IsRowEnabled(Row);
    CBlitType& Normal = GetBlitNormal();
    CBlitType& Trans = GetBlitTrans();
    // Each level goes back to its own value: a disabled list keeps its icons dimmed after a disabled row.
    const float SavedNormal = Normal.GetBlendLevel(), SavedTrans = Trans.GetBlendLevel();
    if (!bEnabled)
    {
        Normal.SetBlendLevel(0.5f);
        Trans.SetBlendLevel(0.5f);
    }
    DrawItemText(pFrame, x + dx, y + dy, GetRowText(Row));
    if (!bEnabled)
    {
        Normal.SetBlendLevel(SavedNormal);
        Trans.SetBlendLevel(SavedTrans);
    }
}

void CJListBox::DrawItemText(CFrameInterface* pFrame, int x, int y, const CJString& Text)
{
    if (!m_pFont) return;
    // Text stops one pixel left of the scroll bar.
    CRect Clip(-kFar, -kFar, kFar, kFar);
    if (m_pScrollBar && m_pScrollBar->IsShown())
    {
        // Both rectangles are absolute, so the difference gives the bar's left edge in the list's
        // own coordinates.
        const int BarLeft = m_pScrollBar->GetAbsoluteRect().left - m_AbsoluteRect.left;
        if (Clip.right >= BarLeft) Clip.right = BarLeft - 1;
    }
    if (!m_pHeader || m_pHeader->GetNumColumns() <= 1)
    {
        CClipNarrowing Narrow(pFrame, Clip);
        m_pFont->DrawText(pFrame, x, y, Text, 0, 0);
        return;
    }
    const int Margin = m_pHeader->GetTextMargin();
    int Start = 0;
    const int Length = Text.GetLen();
    // Tabs separate the fields, one per column; fields beyond the last column are not drawn. Start
    // may equal Length, which stands for an empty last field after a closing tab.
    for (unsigned c = 0; c < m_pHeader->GetNumColumns() && Start <= Length; ++c)
    {
        int End = Text.FindChar('\t', Start);
        if (End < 0) End = Length;
        const CJHeaderColumn* pColumn = m_pHeader->GetColumn(static_cast<int>(c));
        CRect Span(pColumn->X, -kFar, pColumn->X + pColumn->Width, kFar);
        // A column wholly outside the clip gets an empty span, so its text does not appear.
        if (!ClipRect(Clip, &Span)) Span = CRect(Clip.left, 0, Clip.left, 0);
        int Offset;
        // Offset is the point that the text is aligned on. In a column 100 wide with a margin of 4
        // it is 50 for centred text, 96 for right-aligned and 4 for left-aligned.
        switch (pColumn->Justification)
        {
        case 1:
            Offset = pColumn->Width / 2;
            break;
        case 2:
            Offset = pColumn->Width - Margin;
            break;
        default:
            Offset = Margin;
            break;
        }
        CJString Field = Text.Mid(Start, End - Start);
        // A left-aligned field too long for its column (a long name) ends in "..." a margin before the column's end
        // (or the scroll bar), rather than being cut off there mid-letter.
        if (pColumn->Justification == 0 && !pColumn->FixedWidthDigits)
            Field = m_pFont->FitWithEllipsis(Field, Span.right - (x + pColumn->X + Offset) - Margin);
        CClipNarrowing Narrow(pFrame, Span);
        m_pFont->DrawText(pFrame, x + pColumn->X + Offset, y, Field, pColumn->Justification,
                          pColumn->FixedWidthDigits ? '8' : 0);
        Start = End + 1;
    }
}

void CJListBox::DrawSelectionBar(CFrameInterface* pFrame, int y)
{
    if (IsGreyed()) return;
    CRect Area(0, 0, m_ContentWidth, m_ContentHeight);
    // The bar's area is taken out of the highlight. The list's corner is passed along because the
    // bar's place is absolute while Area starts at 0.
    if (m_pScrollBar) m_pScrollBar->ExcludeFromRect(Area, CPoint(m_AbsoluteRect.left, m_AbsoluteRect.top));
    const int m = Margin();
    pFrame->FillRect(Area.left + m, y, Area.right - m, y + RowHeight(), m_SelectionColor);
}

// An L shape: down from the top of the row to its middle, then right. Nothing goes below, since no
// sibling follows.
void CJListBox::DrawLastChildConnector(CFrameInterface* pFrame, int x, int y, int, int)
{
    const int I = GetIndentWidth(), R = RowHeight();
    const int cx = x + I / 2, cy = y + R / 2;
    pFrame->DrawLine(cx, y, cx, cy, m_BackgroundColor);
    // Doubling the half width gives an even length: an indent of 15 ends the line at x + 14.
    pFrame->DrawLine(cx, cy, x + 2 * (I / 2), cy, m_BackgroundColor);
}

void CJListBox::DrawFirstChildConnector(CFrameInterface* pFrame, int x, int y, int, int)
{
    const int I = GetIndentWidth(), R = RowHeight();
    const int cx = x + I / 2, cy = y + R / 2;
    // The line starts at the middle, so nothing joins this row to the one above.
    pFrame->DrawLine(cx, cy, cx, y + 2 * (R / 2), m_BackgroundColor);
    pFrame->DrawLine(cx, cy, x + 2 * (I / 2), cy, m_BackgroundColor);
}

void CJListBox::DrawMiddleChildConnector(CFrameInterface* pFrame, int x, int y, int, int)
{
    const int I = GetIndentWidth(), R = RowHeight();
    const int cx = x + I / 2, cy = y + R / 2;
    pFrame->DrawLine(cx, y, cx, y + 2 * (R / 2), m_BackgroundColor);
    pFrame->DrawLine(cx, cy, x + 2 * (I / 2), cy, m_BackgroundColor);
}

void CJListBox::DrawPassingConnector(CFrameInterface* pFrame, int x, int y, int, int)
{
    // The same middle of the column as in the branches, so the lines meet from row to row.
    const int cx = x + GetIndentWidth() / 2;
    pFrame->DrawLine(cx, y, cx, y + RowHeight(), m_BackgroundColor);
}

CFrame* CJListBox::GetIcon(int Which)
{
    CObjectFileArray* pList = GetTextureSource();
    if (!pList) return nullptr;
    if (pList != m_pIconList)
    {
        m_pIconList = pList;
        // The cached indexes only hold for one list. -2 means not looked up yet, while -1 means
        // looked up and missing, so a missing name is not searched for at every draw.
        std::fill(std::begin(m_IconIndex), std::end(m_IconIndex), -2);
    }
    if (m_IconIndex[Which] == -2) m_IconIndex[Which] = pList->Find(kIconNames[Which], -1);
    // A name missing from the list draws no icon.
    if (m_IconIndex[Which] < 0) return nullptr;
    // Kept loaded: the sweeps of unused items would otherwise unload the icons between two draws.
    pList->SetItemLocked(m_IconIndex[Which], 1);
    return static_cast<CFrame*>(pList->GetItemObject(m_IconIndex[Which]));
}

void CJListBox::DrawIcon(CFrameInterface* pFrame, int Which, int cx, int cy)
{
    CFrame* pIcon = GetIcon(Which);
    if (!pIcon) return;
    // cx and cy are the icon's centre, so half its size is taken off to find the corner.
    pFrame->BlitClipped(pIcon, cx - static_cast<int>(pIcon->GetWidth()) / 2,
                        cy - static_cast<int>(pIcon->GetHeight()) / 2, &GetBlitTrans());
}

void CJListBox::DrawOpenFolderIcon(CFrameInterface* pFrame, int cx, int cy)
{
    DrawIcon(pFrame, kOpenFolderIcon, cx, cy);
}

void CJListBox::DrawClosedFolderIcon(CFrameInterface* pFrame, int cx, int cy)
{
    DrawIcon(pFrame, kClosedFolderIcon, cx, cy);
}

void CJListBox::DrawFileIcon(CFrameInterface* pFrame, int cx, int cy)
{
    DrawIcon(pFrame, m_bLeavesAreFolders ? kOpenFolderIcon : kFileIcon, cx, cy);
}

// Icons that cannot be found do not count. With none at all the width is 0, and DrawContents then
// leaves out both the icons and their space.
int CJListBox::GetIconWidth()
{
    int Widest = 0;
    for (int i = 0; i < kNumIcons; ++i)
        if (CFrame* pIcon = GetIcon(i)) Widest = std::max(Widest, static_cast<int>(pIcon->GetWidth()));
    return Widest;
}
