// The image browser: the folders-only tree, the grid's cells, layout, drawing, lazy loading, keys and right-click
// menu, the split bar, and the framed window with its folder list, arrangement and picker mode.
#include "editors/ImageBrowser.h"

#include "editors/DependencyBrowser.h"
#include "editors/ImageBrowserItem.h"
#include "editors/NewFileDialog.h"
#include "editors/ObjectEditor.h"
#include "files/DirectoryTree.h"
#include "foundation/HalClock.h"
#include "foundation/Log.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/FrameInterface.h"
#include "frames/FrameList.h"
#include "object/Command.h"
#include "object/FileListList.h"
#include "platform/HalSettings.h"
#include "shell/GameBase.h"
#include "shell/KeyboardState.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JComboBox.h"
#include "shell/windows/JListBox.h"
#include "shell/windows/JMenu.h"
#include "shell/windows/JStatic.h"

#include <algorithm>

// Browses a list's directory tree as folders beside a grid of pictures. The window hands its tree
// to SetTree, the folder list shows a pruned view of it, and FillGrid turns the selected folder
// into cells. Items not yet in memory start as placeholders, which the grid's Update loads one at
// a time, timed through this replaceable clock. Children report to the window through
// OnChildNotify: code 1 for a changed selection or a moved bar, code 0 for a press or an
// activation. Cells are known by index, so whatever empties the grid also resets selection and
// hover.
u32 (*g_pImageBrowserClock)() = &HalGetMilliseconds;

namespace
{
enum
{
    kKeyUp = 6,
    kKeyBackspace = 8,
    kKeyDown = 10,
    kKeyLeft = 11,
    kKeyRight = 12,
    kKeyEnter = 13,
    kKeyContextMenu = 18,
    kKeyEscape = 27,
};

// Used when the settings hold no "Split Bar Pos" for a window of this title.
constexpr int kDefaultSplitBarPos = 130;
// Least distance of the bar from either side: in a window 600 wide its left edge can stand from 20
// to 580.
constexpr int kSplitBarMarginToEdge = 20;

// Milliseconds. Each placeholder added sets the load time again, so the first load comes this long
// after the last one was added.
constexpr u32 kFirstLoadDelay = 1500;
constexpr u32 kLongestLoadDelay = 10000;
// MeasureCell widens narrower pictures to about this width, which leaves room for the label below
// them.
constexpr int kNarrowestItem = 80;

// The file-name part of a path.
CJString FileNamePart(const CJString& Path)
{
    const char* pChars = Path.GetpChars();
    const char* pStart = pChars;
    // Keeps moving the start past each separator of either kind, so "a/b\\c" gives "c". A path
    // without one comes back whole, and a path that ends in one gives an empty string.
    for (const char* p = pChars; *p; ++p)
        if (*p == '/' || *p == '\\') pStart = p + 1;
    return CJString(pStart);
}

CFont* FindFont(const char* Name)
{
    // A missing font is an ordinary answer here: callers get null and try another font or leave
    // the text out.
    const int Index = g_FontList.Find(Name, -1);
    return Index >= 0 ? g_FontList.GetItem(Index) : nullptr;
}

bool IsLeaf(CVirtualTree* pTree, intptr_t Node)
{
    // Item nodes are numbered like the list's entries, so with 40 items the nodes 0 to 39 are
    // leaves and higher ones are folders. The root and -1 are turned away first. A negative node
    // becomes a huge unsigned number below and fails the test as well.
    if (!pTree || Node == -1 || Node == pTree->GetRoot()) return false;
    CVirtualArray* pList = pTree->GetVirtualArray();
    return pList && static_cast<uintptr_t>(Node) < pList->GetNumItems();
}
} // namespace

// Stands in wherever no factory is given. AddItem compares against this function's address to tell
// that no picture will be made and so nothing needs loading first.
void* CreateNoImageBrowserListItem(CDirectoryTree* pTree, int Node)
{
    return CreateNoImageBrowserItem(pTree, Node);
}

// ---------------------------------------------------------------------------------------------------------------
// The folders-only tree

unsigned CPrunedTree::GetNumChildren(intptr_t Node)
{
    // Counts the children that have children of their own, which leaves out items and empty
    // folders alike. GetChild has to use the same test, or the count and the indexes would
    // disagree.
    unsigned Count = 0;
    const unsigned N = m_pSource->GetNumChildren(Node);
    for (unsigned i = 0; i < N; ++i)
        if (m_pSource->GetNumChildren(m_pSource->GetChild(Node, static_cast<int>(i))) > 0) ++Count;
    return Count;
}

intptr_t CPrunedTree::GetChild(intptr_t Node, int Index)
{
    const unsigned N = m_pSource->GetNumChildren(Node);
    for (unsigned i = 0; i < N; ++i)
    {
        const intptr_t Child = m_pSource->GetChild(Node, static_cast<int>(i));
        // Index goes down only on children that pass the first test. With an item A and folders B
        // and C, index 1 skips A, drops to 0 at B and returns C. The node returned is the source
        // tree's own number, so a selection in the folder list can be used with the full tree
        // directly.
        if (m_pSource->GetNumChildren(Child) > 0 && Index-- == 0) return Child;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------------
// The grid

CImageBrowser::CImageBrowser(CJWindow* pParent) : CJWindow(pParent, "Image Browser Window")
{
    SetSelectionColor(101, 91, 85);
}

CImageBrowser::~CImageBrowser()
{
    // The cells' items belong to the grid, and so do the new-file options deleted next.
    Clear();
    delete m_pNewFileOptions;
}

void CImageBrowser::Clear()
{
    // The items go first, while the cells that hold the pointers to them can still be reached.
    for (u32 i = 0; i < m_Cells.GetNumItems(); ++i)
        delete m_Cells[i]->pItem;
    m_Cells.DeleteAll();
    // Both are indexes into the cells just removed, so they must not outlive them.
    m_Hover = -1;
    m_Selection = -1;
    // 0 means that no load is scheduled.
    m_NextLoadTime = 0;
    m_bLayoutNeeded = 1;
    SetScrollPosition(0, 0);
}

void CImageBrowser::SetList(CVirtualArray* pList)
{
    // Keeps the list without owning it, but owns the options made from it. The old options die
    // here, so this must not run while their command is still executing.
    m_pList = pList;
    delete m_pNewFileOptions;
    m_pNewFileOptions = pList ? pList->CreateNewFileOptions() : nullptr;
}

CFont* CImageBrowser::GetLabelFont()
{
    CFont* pFont = FindFont("Small Gold");
    // May still be null when the window has no font either; MeasureCell and Draw test for that.
    return pFont ? pFont : GetFont();
}

// Makes a cell that takes over pItem and fixes its size: the item's rectangle, widened if narrow,
// plus a border of 2 on each side and room for the label. An item 40 wide starting at 0 is widened
// by 20 on each side to run from -20 to 60, then from -22 to 62, so the cell is 84 wide.
CImageBrowserCell* CImageBrowser::MeasureCell(CImageBrowserItemBridge* pItem, intptr_t Node)
{
    auto* pCell = JNEW CImageBrowserCell;
    pCell->pItem = pItem;
    pCell->Node = Node;
    CRect Rect;
    if (pItem) pItem->GetRect(&Rect);
    // An empty or inverted rectangle counts as no picture, and the cell then gets its size from
    // the smallest width and the label.
    if (Rect.left >= Rect.right) Rect = CRect(0, 0, 0, 0);
    if (Rect.Width() < kNarrowestItem)
    {
        const int Half = (kNarrowestItem - Rect.Width()) / 2;
        Rect.left -= Half;
        Rect.right += Half;
    }
    Rect.left -= 2;
    Rect.top -= 2;
    Rect.right += 2;
    Rect.bottom += 2;
    pCell->Width = static_cast<unsigned>(Rect.Width());
    pCell->Height = static_cast<unsigned>(std::max(0, Rect.Height()));
    // Where the item's own origin falls inside the cell. A rectangle may start left of or above
    // its origin, as with a frame drawn around its hot spot; in the example above the offset is
    // 22.
    pCell->ItemOffsetX = -Rect.left;
    pCell->ItemOffsetY = -Rect.top;
    CFont* pFont = GetLabelFont();
    if (pFont && m_pTree && Node != -1)
    {
        const CJString Label = FileNamePart(m_pTree->GetNodeName(Node));
        // The lines are counted against the final width, so this has to come after the widening.
        // Draw uses the same count to place the text.
        pCell->LabelLines = pFont->CountWrappedLines(Label.GetpChars(), static_cast<int>(pCell->Width));
        pCell->Height += static_cast<unsigned>(pCell->LabelLines * pFont->GetPointSize());
    }
    return pCell;
}

void CImageBrowser::AddItem(CDirectoryTree* pTree, intptr_t Node, ImageBrowserItemFactory pFactory)
{
    // Factory and tree are kept because LoadCell needs them later to replace a placeholder. One
    // pair serves the whole grid, so the cells must all come from the same tree; SetTree clears
    // the grid before it fills it from another.
    m_pFactory = pFactory ? pFactory : &CreateNoImageBrowserListItem;
    m_pTree = pTree;
    CVirtualArray* pList = pTree ? pTree->GetVirtualArray() : nullptr;
    CImageBrowserCell* pCell;
    if (pList && m_pFactory != &CreateNoImageBrowserListItem && !pList->IsItemLoaded(static_cast<int>(Node)))
    {
        auto* pText = JNEW CTextImageBrowserItemBridge(pTree, static_cast<int>(Node));
        pText->m_Text = "Not Loaded";
        pText->m_pFont = FindFont("Character Dialog");
        if (!pText->m_pFont) pText->m_pFont = FindFont("Med Gold");
        // The last resort is entry 1 of the font list, hence the test for more than one entry. If
        // that fails too, the font stays null.
        if (!pText->m_pFont && g_FontList.GetNumItems() > 1) pText->m_pFont = g_FontList.GetItem(1);
        pCell = MeasureCell(pText, Node);
        pCell->bPlaceholder = 1;
        m_NextLoadTime = g_pImageBrowserClock() + kFirstLoadDelay;
    }
    else
        pCell = MeasureCell(static_cast<CImageBrowserItemBridge*>(m_pFactory(pTree, static_cast<int>(Node))), Node);
    m_Cells.Add(pCell);
    m_bLayoutNeeded = 1;
}

void CImageBrowser::AddFolderCell(intptr_t Node, const char* FrameName)
{
    // The 0 is no list index for this item: its picture is set by hand below, and the folder's
    // node goes into the cell.
    auto* pItem = JNEW CFrameImageBrowserItemBridge(m_pTree, 0);
    // The folder pictures are the program's own content; without them the cell still names the folder.
    const int Index = g_FrameList.Find(FrameName, -1);
    pItem->m_pFrame = Index >= 0 ? g_FrameList.GetItem(Index) : nullptr;
    CImageBrowserCell* pCell = MeasureCell(pItem, Node);
    // Keeps FindCellOfNode from taking this cell for an item with the same node number.
    pCell->bFolder = 1;
    m_Cells.Add(pCell);
    m_bLayoutNeeded = 1;
}

// Gives the cells from First up to, but not including, End the height of their row, and keeps each
// picture at the bottom next to its label. In a row 100 high, a cell 60 high gets a shift of 40.
void CImageBrowser::EndRow(u32 First, u32 End, int RowHeight)
{
    for (u32 i = First; i < End; ++i)
    {
        CImageBrowserCell* pCell = m_Cells[i];
        // Must come before the next line, because Height() still has to give the cell's own
        // height.
        pCell->RowShift = RowHeight - pCell->Rect.Height();
        pCell->Rect.bottom = pCell->Rect.top + RowHeight;
    }
}

// Places the cells left to right and starts a new row when the next one would not fit. With a
// margin of 4 and a client width of 300 the limit is 296: cells 84 wide go to 4, 88 and 172, and
// the fourth would end at 340, so it wraps.
void CImageBrowser::LayOut()
{
    m_bLayoutNeeded = 0;
    const int Margin = GetBorderMargin();
    const int Available = GetClientWidth() - Margin;
    int x = Margin, y = Margin, RowHeight = 0, Widest = 0;
    u32 RowStart = 0;
    for (u32 i = 0; i < m_Cells.GetNumItems(); ++i)
    {
        CImageBrowserCell* pCell = m_Cells[i];
        // The first test keeps a cell that is wider than the window in a row of its own; without
        // it, such a cell would close an empty row before itself.
        if (x > Margin && static_cast<unsigned>(x) + pCell->Width > static_cast<unsigned>(Available))
        {
            EndRow(RowStart, i, RowHeight);
            RowStart = i;
            x = Margin;
            y += RowHeight;
            RowHeight = 0;
        }
        pCell->Rect = CRect(x, y, x + static_cast<int>(pCell->Width), y + static_cast<int>(pCell->Height));
        pCell->RowShift = 0;
        RowHeight = std::max(RowHeight, static_cast<int>(pCell->Height));
        x += static_cast<int>(pCell->Width);
        Widest = std::max(Widest, pCell->Rect.right);
    }
    // The loop closes a row only when another cell follows it, so the last row is closed here.
    // With no cells the range is empty and nothing happens.
    EndRow(RowStart, m_Cells.GetNumItems(), RowHeight);
    const int Height = m_Cells.GetNumItems() ? y + RowHeight + Margin : Margin;
    SetVirtualSize(Widest, Height);
}

void CImageBrowser::Draw(CFrameInterface* pFrame)
{
    // Adding, loading or clearing cells only marks the layout as stale; it is brought up to date
    // before the rectangles are used.
    if (m_bLayoutNeeded) LayOut();
    CFont* pLabelFont = GetLabelFont();
    // Cell rectangles are kept in scrolled content coordinates, so drawing subtracts the scroll
    // position and OnMouseDown adds it back.
    const CPoint Offset(-GetScrollX(), -GetScrollY());
    const int Inset = GetFont() ? GetFont()->GetHeight() / 5 : 0;
    for (u32 i = 0; i < m_Cells.GetNumItems(); ++i)
    {
        CImageBrowserCell* pCell = m_Cells[i];
        CRect Rect = pCell->Rect;
        Rect.Offset(Offset.x, Offset.y);
        if (static_cast<int>(i) == m_Selection)
            pFrame->FillRect(CRect(Rect.left + Inset, Rect.top + Inset, Rect.right - Inset, Rect.bottom - Inset),
                             m_SelectionColor);
        if (pCell->pItem)
            pCell->pItem->Draw(pFrame,
                               CPoint(Rect.left + pCell->ItemOffsetX, Rect.top + pCell->ItemOffsetY + pCell->RowShift));
        if (!pLabelFont || !m_pTree || pCell->Node == -1) continue;
        const CJString Label = FileNamePart(m_pTree->GetNodeName(pCell->Node));
        const int Points = pLabelFont->GetPointSize();
        // A cell wider than 999 gets its label as one line at the left edge. In others the text is
        // placed from the middle of the cell and starts as many lines above the bottom as
        // MeasureCell counted.
        if (pCell->Rect.Width() > 999)
            pLabelFont->DrawText(pFrame, Rect.left, Rect.bottom - Points - 2, Label);
        else
            pLabelFont->DrawWrappedText(pFrame, Rect.left + Rect.Width() / 2,
                                        Rect.bottom - pCell->LabelLines * Points - 1, Label, Rect.Width(), 0, 1);
    }
    CJWindow::Draw(pFrame);
}

void CImageBrowser::Update(float Seconds)
{
    // At most one cell is loaded per call, which lets the window draw and answer between loads.
    if (m_NextLoadTime && g_pImageBrowserClock() >= m_NextLoadTime)
    {
        // Cleared before the load, because LoadCell sets a new time when placeholders remain;
        // clearing it afterwards would stop the chain.
        m_NextLoadTime = 0;
        if (m_bAutoLoad)
        {
            const int Next = FindNextPlaceholder();
            if (Next != -1) LoadCell(Next);
        }
    }
    for (u32 i = 0; i < m_Cells.GetNumItems(); ++i)
        if (m_Cells[i]->pItem) m_Cells[i]->pItem->Update(Seconds);
    CJWindow::Update(Seconds);
}

int CImageBrowser::FindNextPlaceholder() const
{
    const int N = static_cast<int>(m_Cells.GetNumItems());
    // The selected cell is loaded first, then the one under the pointer, then the rest in grid
    // order.
    if (m_Selection >= 0 && m_Selection < N && m_Cells[static_cast<u32>(m_Selection)]->bPlaceholder) return m_Selection;
    if (m_Hover >= 0 && m_Hover < N && m_Cells[static_cast<u32>(m_Hover)]->bPlaceholder) return m_Hover;
    for (int i = 0; i < N; ++i)
        if (m_Cells[static_cast<u32>(i)]->bPlaceholder) return i;
    return -1;
}

// Replaces a placeholder by the real item at the same index, so selection and hover stay valid.
// The old cell is deleted, so callers must not keep a pointer to it across this call.
void CImageBrowser::LoadCell(int Cell)
{
    if (Cell < 0 || Cell >= static_cast<int>(m_Cells.GetNumItems())) return;
    CImageBrowserCell* pOld = m_Cells[static_cast<u32>(Cell)];
    // Taken before the item is fetched, so that the delay set at the end counts the reading of the
    // file.
    const u32 Start = g_pImageBrowserClock();
    CVirtualArray* pList = m_pTree ? m_pTree->GetVirtualArray() : nullptr;
    bool bLoaded = true;
    // A file-backed list must give an object before the factory is asked for a picture; other
    // lists go straight to the factory.
    if (pList && pList->IsFileBacked()) bLoaded = pList->GetItemObject(static_cast<int>(pOld->Node)) != nullptr;
    auto* pItem =
        bLoaded ? static_cast<CImageBrowserItemBridge*>(m_pFactory(m_pTree, static_cast<int>(pOld->Node))) : nullptr;
    if (!pItem)
    {
        // An item that fails to load stays a placeholder the loads pass over; the grid goes on.
        Log(ELogLevel::Warning, "The image browser could not load \"%s\"",
            m_pTree ? m_pTree->GetNodeName(pOld->Node).GetpChars() : "");
        // Clearing the flag is also what lets LoadAll finish: otherwise FindNextPlaceholder would
        // return the same failing cell forever.
        pOld->bPlaceholder = 0;
    }
    else
    {
        // The old cell's node is read here, so the deletions have to follow.
        m_Cells[static_cast<u32>(Cell)] = MeasureCell(pItem, pOld->Node);
        delete pOld->pItem;
        delete pOld;
        m_bLayoutNeeded = 1;
    }
    if (HasPlaceholder())
    {
        const u32 Now = g_pImageBrowserClock();
        // Waits twice as long as the load took, up to the limit: 400 ms of loading gives a pause
        // of 800 ms, while 6 seconds gives 10 seconds and not 12. Slow files therefore leave time
        // for input.
        m_NextLoadTime = Now + std::min(2 * (Now - Start), kLongestLoadDelay);
        // The clock can wrap round and make the sum exactly 0, which would read as nothing
        // scheduled.
        if (m_NextLoadTime == 0) m_NextLoadTime = 1;
    }
}

void CImageBrowser::LoadAll()
{
    // Loads in one go, without pauses. It ends because each LoadCell either replaces its
    // placeholder or clears the flag.
    for (int Next = FindNextPlaceholder(); Next != -1; Next = FindNextPlaceholder())
        LoadCell(Next);
    m_NextLoadTime = 0;
}

// Turning loading on while placeholders wait makes the next load due at once, at the next Update.
// Turning it off cancels the scheduled one, but Select and LoadAll still load.
void CImageBrowser::SetAutoLoad(bool bOn)
{
    m_bAutoLoad = bOn ? 1 : 0;
    if (!bOn)
        m_NextLoadTime = 0;
    else if (!m_NextLoadTime && HasPlaceholder())
        m_NextLoadTime = g_pImageBrowserClock();
}

// Gives -1 without a selection. The node can also be a folder's, so callers that need an item have
// to check.
intptr_t CImageBrowser::GetSelectedNode() const
{
    if (m_Selection < 0 || m_Selection >= static_cast<int>(m_Cells.GetNumItems())) return -1;
    return m_Cells[static_cast<u32>(m_Selection)]->Node;
}

int CImageBrowser::FindCellOfNode(intptr_t Node) const
{
    // Folder cells are passed over, so the answer is an item's cell or -1.
    for (u32 i = 0; i < m_Cells.GetNumItems(); ++i)
        if (m_Cells[i]->Node == Node && !m_Cells[i]->bFolder) return static_cast<int>(i);
    return -1;
}

void CImageBrowser::Select(int Cell)
{
    // An index out of range clears the selection, so callers can pass a failed search straight in.
    if (Cell < -1 || Cell >= static_cast<int>(m_Cells.GetNumItems())) Cell = -1;
    m_Selection = Cell;
    if (Cell != -1)
    {
        // Scrolling uses the cell's rectangle, which must be current.
        if (m_bLayoutNeeded) LayOut();
        ScrollRectIntoView(m_Cells[static_cast<u32>(Cell)]->Rect);
        // A selected placeholder loads at once, even with automatic loading off. The cell is
        // looked up by index each time because LoadCell may replace it.
        if (m_Cells[static_cast<u32>(Cell)]->bPlaceholder) LoadCell(Cell);
    }
    // Sent even when the same cell is selected again or the selection was cleared, so the window
    // can bring its status text and OK button up to date.
    NotifyParent(1);
}

int CImageBrowser::OnMouseDown(int Button, const CPoint& Point)
{
    if (m_bLayoutNeeded) LayOut();
    // From screen to content coordinates: with the window's left edge at 200 and the content
    // scrolled by 100, a pointer at 250 is at 150.
    const CPoint At(Point.x - m_AbsoluteRect.left + GetScrollX(), Point.y - m_AbsoluteRect.top + GetScrollY());
    int Hit = -1;
    for (u32 i = 0; i < m_Cells.GetNumItems(); ++i)
    {
        const CRect& Rect = m_Cells[i]->Rect;
        // The right and bottom edges belong to the next cell, so a point on a shared border hits
        // one cell.
        if (At.x >= Rect.left && At.x < Rect.right && At.y >= Rect.top && At.y < Rect.bottom) Hit = static_cast<int>(i);
    }
    if (Button != 0 && Button != 1) return 0;
    // A press on empty ground leaves Hit at -1 and so clears the selection. The menu opens
    // afterwards and reads the selection made here.
    Select(Hit);
    if (Button == 1) OpenContextMenu();
    return 1;
}

CJPullDownMenu* CImageBrowser::OpenContextMenu()
{
    CJWindow* pRoot = GetRootWindow();
    if (!pRoot) return nullptr;
    CJPullDownMenu* pMenu = JNEW CJPullDownMenu(pRoot);
    // Sends code 0, as a double click and Enter do, so all three end in the window's
    // ActivateSelection.
    CJTextMenuItem* pOpen = JNEW CJTextMenuItem(pMenu, "Open", JNEW CParentNotifyCommand(GetParent(), this, 0), 0);
    pOpen->SetEnabled(m_Selection != -1);
    pMenu->AddItem(pOpen);
    CGameBase* pGame = GetCurrentGame();
    if (pGame && pGame->IsDeveloperFeatureEnabled("Brows Asset Dependencies"))
    {
        CJTextMenuItem* pItem = JNEW CJTextMenuItem(
            pMenu, "Brows Asset Dependencies",
            JNEW CObjectFunctionCommand<CImageBrowser>(this, &CImageBrowser::BrowseDependencies), 0);
        pItem->SetEnabled(m_Selection != -1);
        pMenu->AddItem(pItem);
    }
    // Offered only when the list supplied options for a new item, whose type name completes the
    // caption.
    if (m_pNewFileOptions && pGame && pGame->IsDeveloperFeatureEnabled("Create New Asset"))
        pMenu->AddItem(
            JNEW CJTextMenuItem(pMenu, (CJString("Create new ") + m_pNewFileOptions->TypeName).GetpChars(),
                                JNEW CObjectFunctionCommand<CImageBrowser>(this, &CImageBrowser::CreateNewAsset), 0));
    pRoot->AddChildInFront(pMenu, kPlaceAtPointer, nullptr, kDefault, kDefault, 0);
    return pMenu;
}

void CImageBrowser::BrowseDependencies()
{
    const intptr_t Node = GetSelectedNode();
    CJWindow* pFrame = GetParent();
    if (Node == -1 || !m_pList || !pFrame) return;
    // The dependency browser knows a list by its index in the list of file lists, so that index is
    // searched for by comparing pointers.
    int ListIndex = -1;
    for (unsigned i = 0; i < GetFileListList()->GetNumItems(); ++i)
        if (static_cast<CVirtualArray*>(GetFileListList()->GetList(static_cast<int>(i))) == m_pList)
            ListIndex = static_cast<int>(i);
    // The second test turns away folder nodes, whose numbers lie past the last item.
    if (ListIndex < 0 || static_cast<uintptr_t>(Node) >= m_pList->GetNumItems()) return;
    CJWindow* pParent = pFrame->GetParent() ? pFrame->GetParent() : pFrame;
    auto* pBrowser = JNEW CAssetDependencyBrowserWindow(pParent);
    pParent->AddChildInFront(pBrowser, kPlaceKeep, nullptr, kDefault, kDefault, 0);
    pBrowser->SelectAsset(ListIndex, static_cast<int>(Node));
}

void CImageBrowser::CreateNewAsset()
{
    CJWindow* pRoot = GetRootWindow();
    if (!m_pNewFileOptions || !pRoot) return;
    // The folder that FillGrid last showed in its ordinary view becomes the place for the new
    // item.
    m_pNewFileOptions->Location = m_CurrentPath;
    m_pNewFileOptions->Title = CJString("Create new ") + m_pNewFileOptions->TypeName;
    // Set before the dialog is made, so that finishing it leads back to OnNewAssetCreated.
    m_pNewFileOptions->SetCommand(JNEW CObjectFunctionCommand<CImageBrowser>(this, &CImageBrowser::OnNewAssetCreated));
    CJWindow* pDialog = m_pNewFileOptions->CreateDialog(this);
    if (!pDialog) return;
    pRoot->AddChildInFront(pDialog, kPlaceCentred, nullptr, kDefault, kDefault, 0);
    pDialog->SetModal(true);
}

void CImageBrowser::OnNewAssetCreated()
{
    if (!m_pList || !m_pNewFileOptions) return;
    // The dialog may already have made the item (options that name their list); otherwise the list makes it now.
    int Index = m_pNewFileOptions->NewItemIndex;
    if (Index < 0 && !m_pNewFileOptions->pList) Index = m_pList->AddNewItemFromOptions(m_pNewFileOptions);
    // -1 is a failure, never an index.
    if (Index < 0 || static_cast<unsigned>(Index) >= m_pList->GetNumItems())
    {
        ShowMessageBox(CJString("Error"), CJString("The new item could not be created."));
        return;
    }
    // Refreshing the tree replaces these options, whose command is running: the window does it at its next update.
    if (auto* pFrame = dynamic_cast<CImageBrowserFrameWindow*>(GetParent())) pFrame->SelectNewNodeLater(Index);
}

int CImageBrowser::OnMouseDoubleClick(int Button, const CPoint&, int* pPassOn)
{
    if (pPassOn) *pPassOn = 0;
    // The press before the double click has already set the selection; on empty ground it is -1
    // and nothing opens.
    if (Button == 0 && m_Selection != -1) NotifyParent(0);
    return 1;
}

int CImageBrowser::OnKeyDown(int Key)
{
    // Tested before the check for an empty grid, so the menu can be opened from the keyboard there
    // too.
    if (Key == kKeyContextMenu)
    {
        OpenContextMenu();
        return 1;
    }
    const int N = static_cast<int>(m_Cells.GetNumItems());
    if (N == 0) return 0;
    switch (Key)
    {
    // Moves one cell in grid order; up and down do not jump whole rows. At either end the
    // selection stays where it is, and the key still counts as used.
    case kKeyUp:
    case kKeyLeft:
        if (m_Selection == -1)
            Select(0);
        else if (m_Selection > 0)
            Select(m_Selection - 1);
        return 1;
    case kKeyDown:
    case kKeyRight:
        if (m_Selection == -1)
            Select(N - 1);
        else if (m_Selection < N - 1)
            Select(m_Selection + 1);
        return 1;
    case kKeyEnter:
        NotifyParent(0);
        return 1;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The split bar

CSplitBarVertical::CSplitBarVertical(CJWindow* pParent) : CJWindow(pParent, "Split Bar")
{
    SetSize(8, 8);
}

void CSplitBarVertical::Draw(CFrameInterface* pFrame)
{
    const CRect Rect(0, 0, GetWidth(), GetHeight());
    DrawBevel(GetFont(), pFrame, &Rect, 1, 15, 0);
    CJWindow::Draw(pFrame);
}

int CSplitBarVertical::OnMouseDown(int Button, const CPoint& Point)
{
    if (Button == 0) return 1;
    return CJWindow::OnMouseDown(Button, Point);
}

int CSplitBarVertical::OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor)
{
    // Bit 0 is the left button; other drags go to the base class.
    if (!(Buttons & 1u) || !pDelta) return CJWindow::OnMouseDrag(Point, pDelta, Buttons, ppCursor);
    if (ppCursor) *ppCursor = GetCursorImage(8);
    const int Before = GetRect().left;
    MoveTo(Before + pDelta->x);
    // Compared after the clamp, so dragging against a limit sends nothing. Each real move makes
    // the window store the position and arrange itself again.
    if (GetRect().left != Before) NotifyParent(1);
    return 1;
}

CSequence* CSplitBarVertical::GetCursor(const CPoint&)
{
    return GetCursorImage(7);
}

void CSplitBarVertical::SetRange(int Smallest, int Largest)
{
    m_Smallest = Smallest;
    // Keeps the range valid in a tiny window, because std::clamp needs a low bound no higher than
    // the high one. A window 30 wide asks for 20 to 10 and gets 20 to 20.
    m_Largest = std::max(Smallest, Largest);
}

void CSplitBarVertical::MoveTo(int Left)
{
    SetX(std::clamp(Left, m_Smallest, m_Largest));
}

// ---------------------------------------------------------------------------------------------------------------
// The framed window

CImageBrowserFrameWindow::CImageBrowserFrameWindow(CJWindow* pParent, const CJString& Title, bool bWithChooser,
                                                   const char* OKCaption, CCommand* pOnOK,
                                                   CObjectFileArray* pInitialList)
    : CJFrameWindow(pParent, Title), m_pOnOK(pOnOK)
{
    AddCloseButton();
    AddTransparencyButton();
    AddResizeControl();
    // This already runs the class's own SetRect, which skips Arrange while m_bArranged is unset:
    // the children it would move do not exist yet.
    SetRect(CRect(20, 20, 620, 420));
    if (bWithChooser)
    {
        // The chooser is optional, so other code has to test m_pChooser; the folder list takes the
        // first place without it.
        m_pChooser = JNEW CJPopUpMenu(this, static_cast<CVirtualArray*>(GetFileListList()), 30, nullptr);
        AddChild(m_pChooser, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    }
    m_pFolderList = JNEW CJListBox(this, static_cast<CVirtualArray*>(nullptr), nullptr, 30, 0);
    m_pFolderList->SetSize(130, 300);
    AddChild(m_pFolderList, m_pChooser ? kPlaceBelowPrevious : kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    CJWindow* pFirst = m_pChooser ? static_cast<CJWindow*>(m_pChooser) : m_pFolderList;
    // Kept as the corner from which Arrange places everything later on.
    m_FirstTop = pFirst->GetRect().top;
    m_FirstLeft = pFirst->GetRect().left;
    m_pAutoLoadBox = JNEW CJCheckBox(this, "Auto Load", nullptr);
    AddChild(m_pAutoLoadBox, kPlaceRightOfPrevious, nullptr, kDefault, kDefault, 0);
    m_pLoadNowButton = JNEW CJButton(this, "Load Now", nullptr);
    AddChild(m_pLoadNowButton, kPlaceRightOfPrevious, nullptr, kDefault, kDefault, 0);
    m_pSplitBar = JNEW CSplitBarVertical(this);
    AddChild(m_pSplitBar, kPlaceRightOfReference, pFirst, kDefault, kDefault, 0);
    m_pTreeToggle = JNEW CJButton(this, "<", nullptr);
    m_pTreeToggle->SetWidth(8);
    AddChild(m_pTreeToggle, kPlaceRightOfReference, m_pFolderList, kDefault, kDefault, 0);
    m_pGrid = JNEW CImageBrowser(this);
    m_pGrid->SetSize(420, 300);
    AddChild(m_pGrid, kPlaceRightOfPrevious, nullptr, kDefault, kDefault, 0);
    m_pGrid->EnableScrollBars(true);
    m_pGrid->SetVirtualSize(m_pGrid->GetWidth(), 2001);
    // A caption makes this window a picker. Status text and OK button are made together, so a test
    // of one is enough before using both.
    if (OKCaption)
    {
        m_pStatusText = JNEW CJStatic(this, "");
        // It shows the chosen file's name as written: a '&' in it marks no access letter.
        m_pStatusText->SetInterpretMarkers(0);
        m_pStatusText->SetSize(300, 16);
        AddChild(m_pStatusText, kPlaceBelowReference, m_pGrid, kDefault, kDefault, 0);
        m_pOKButton = JNEW CJButton(this, OKCaption, nullptr);
        m_pOKButton->SetEnabled(false);
        AddChild(m_pOKButton, kPlaceRightOfPrevious, nullptr, kDefault, kDefault, 0);
    }
    // The title names the settings section, so windows with the same title share their stored
    // layout.
    LoadSettings(Title.GetpChars(), 1);
    // The range has to be set before the move, because MoveTo clamps to it.
    m_pSplitBar->SetRange(kSplitBarMarginToEdge, GetWidth() - kSplitBarMarginToEdge);
    m_pSplitBar->MoveTo(HalReadIniInt(g_EditorIniName, Title.GetpChars(), "Split Bar Pos", kDefaultSplitBarPos));
    m_bPopupTree = HalReadIniInt(g_EditorIniName, Title.GetpChars(), "Popup Tree", 0) != 0;
    if (m_bPopupTree) m_pTreeToggle->SetText(CJString(0x25BC, 1));
    const bool bAutoLoad = HalReadIniInt(g_EditorIniName, Title.GetpChars(), "Auto Load", 1) != 0;
    m_pAutoLoadBox->SetState(bAutoLoad ? 1 : 0);
    m_pGrid->SetAutoLoad(bAutoLoad);
    // From here on the children exist and SetRect may arrange them.
    m_bArranged = 1;
    Arrange();
    CObjectFileArray* pList = pInitialList;
    if (!pList && GetFileListList()->GetNumItems() > 0) pList = GetFileListList()->GetList(0);
    if (pList)
    {
        CFileListListItem* pEntry = GetFileListList()->FindItem(pList);
        SetTree(pList->GetDirectoryTree(), pEntry ? pEntry->pListFunction : nullptr);
    }
    ActivateChild(m_pGrid);
}

CImageBrowserFrameWindow::~CImageBrowserFrameWindow()
{
    // Clears the owner's pointer only while it still points to this window, so a newer window
    // stored there is left alone.
    if (m_ppOwnerSlot && *m_ppOwnerSlot == this) *m_ppOwnerSlot = nullptr;
    delete m_pOnOK;
    // The folder list reads the pruned tree without owning it, so it has to let go before the tree
    // is deleted.
    if (m_pFolderList) m_pFolderList->SetVirtualTree(nullptr, nullptr, 0);
    delete m_pPrunedTree;
}

// Setting the pointer to null keeps the destructor from deleting the command again, and tells
// ActivateSelection that there is nobody left to call.
void CImageBrowserFrameWindow::DropCommand()
{
    delete m_pOnOK;
    m_pOnOK = nullptr;
}

void CloseImageBrowser(CImageBrowserFrameWindow* pBrowser)
{
    // Cuts both ties to the caller before closing, so the window neither writes to the caller's
    // slot nor runs its command afterwards. pBrowser must not be null.
    pBrowser->m_ppOwnerSlot = nullptr;
    pBrowser->DropCommand();
    pBrowser->RequestClose();
}

void CImageBrowserFrameWindow::SetRect(const CRect& Rect)
{
    CJFrameWindow::SetRect(Rect);
    if (m_bArranged) Arrange();
}

void CImageBrowserFrameWindow::Arrange()
{
    if (!m_bArranged) return;
    const int Margin = GetBorderMargin();
    const int Gap = GetGap();
    const int Height = GetClientHeight() - 2 * Margin;
    const int Bottom = m_FirstTop + Height;
    // Room for the taller of the text and the button, plus a gap; 0 in a plain browser.
    const int StatusSpace = m_pStatusText ? std::max(m_pStatusText->GetHeight(), m_pOKButton->GetHeight()) + Gap : 0;
    if (m_bPopupTree)
    {
        const int Row = m_pTreeToggle->GetHeight();
        const int Left = m_pChooser ? m_pChooser->GetRect().right + Gap : m_FirstLeft;
        // In this mode the folder list shrinks to one row at the top, with the toggle as a square
        // beside it, and the grid takes the full width below.
        m_pFolderList->SetPositionAndSize(Left, m_FirstTop, m_pFolderList->GetWidth(), Row);
        m_pTreeToggle->SetPositionAndSize(m_pFolderList->GetRect().right + Gap, m_FirstTop, Row, Row);
        m_pSplitBar->Show(false, 0);
        const int Top = m_pFolderList->GetRect().bottom + Gap;
        m_pGrid->SetPositionAndSize(Margin, Top, GetWidth() - 2 * Margin, std::max(1, Bottom - Top - StatusSpace));
    }
    else
    {
        const int BarLeft = m_pSplitBar->GetRect().left;
        // The bar's left edge sets the width of the folder column: at 130 with a first left of 4
        // it is 126. The lower limit of 1 keeps a narrow window from giving a size of zero or
        // less, as do the others below.
        const int Column = std::max(1, BarLeft - m_FirstLeft);
        int Top = m_FirstTop;
        if (m_pChooser)
        {
            m_pChooser->SetPosition(m_FirstLeft, m_FirstTop);
            m_pChooser->SetWidth(Column);
            Top = m_pChooser->GetRect().bottom + Gap;
        }
        m_pFolderList->SetPositionAndSize(m_FirstLeft, Top, Column, std::max(1, Bottom - Top));
        const int BarWidth = m_pSplitBar->GetWidth();
        // The toggle sits on top of the bar with the same width, and the bar fills the height that
        // is left.
        m_pTreeToggle->SetPositionAndSize(BarLeft, m_FirstTop, BarWidth, m_pTreeToggle->GetHeight());
        m_pSplitBar->Show(true, 0);
        m_pSplitBar->SetPositionAndSize(BarLeft, m_pTreeToggle->GetRect().bottom, BarWidth,
                                        std::max(1, Height - m_pTreeToggle->GetHeight()));
        const int GridLeft = m_pSplitBar->GetRect().right;
        m_pGrid->SetPositionAndSize(GridLeft, m_FirstTop, std::max(1, GetWidth() - Margin - GridLeft),
                                    std::max(1, Height - StatusSpace));
    }
    // The grid's width may have changed, and with it the number of cells in a row.
    m_pGrid->LayOut();
    if (m_pStatusText)
    {
        const CRect& Grid = m_pGrid->GetRect();
        m_pStatusText->SetPositionAndSize(Grid.left, Grid.bottom + Gap,
                                          std::max(1, Grid.Width() - m_pOKButton->GetWidth() - Gap),
                                          m_pStatusText->GetHeight());
        m_pOKButton->SetPosition(m_pStatusText->GetRect().right + Gap, Grid.bottom + Gap);
    }
    // The limits follow the window's width and apply from the next move of the bar.
    m_pSplitBar->SetRange(kSplitBarMarginToEdge, GetWidth() - kSplitBarMarginToEdge);
    // "Load Now" and "Auto Load" stand in the title bar, left of the transparency toggle.
    if (CJWindow* pToggle = static_cast<CJWindow*>(GetTransparencyButton()))
    {
        const CRect& Place = pToggle->GetRect();
        // Placed from right to left: the check box below reads this button's new left edge.
        m_pLoadNowButton->SetPositionAndSize(Place.left - Gap - m_pLoadNowButton->GetWidth(), Place.top,
                                             m_pLoadNowButton->GetWidth(), Place.Height());
        m_pAutoLoadBox->SetPositionAndSize(m_pLoadNowButton->GetRect().left - Gap - m_pAutoLoadBox->GetWidth(),
                                           Place.top, m_pAutoLoadBox->GetWidth(), Place.Height());
    }
}

int CImageBrowserFrameWindow::OnMouseWheel(int Delta, const CPoint& Point)
{
    // Over the grid the wheel is left to the grid's scrolling.
    const CRect& Grid = m_pGrid->GetAbsoluteRect();
    if (Point.x >= Grid.left && Point.x < Grid.right && Point.y >= Grid.top && Point.y < Grid.bottom) return 0;
    return CJFrameWindow::OnMouseWheel(Delta, Point);
}

void CImageBrowserFrameWindow::SetTree(CDirectoryTree* pTree, ImageBrowserItemFactory pFactory)
{
    m_pFactory = pFactory ? pFactory : &CreateNoImageBrowserListItem;
    m_pTree = pTree;
    CPrunedTree* pOld = m_pPrunedTree;
    m_pPrunedTree = pTree ? JNEW CPrunedTree(pTree) : nullptr;
    // The folder list must switch to the new view before the old one is deleted below.
    m_pFolderList->SetVirtualTree(m_pPrunedTree, nullptr, 1);
    delete pOld;
    // Removes the old tree's cells before FillGrid, which might otherwise add to them while a
    // modifier is held.
    m_pGrid->Clear();
    m_pGrid->SetList(pTree ? pTree->GetVirtualArray() : nullptr);
    if (m_pPrunedTree) m_pFolderList->SetSelection(m_pPrunedTree->GetRoot(), 1);
    FillGrid();
}

void CImageBrowserFrameWindow::FillGrid()
{
    // While one of these two modifier keys is held, the folder's cells are added to those already
    // shown.
    const bool bAdd = KeyboardState::IsModifierDown(0x1D) || KeyboardState::IsModifierDown(0x11D);
    if (!bAdd) m_pGrid->Clear();
    const intptr_t Folder = m_pFolderList->GetSelectedItem();
    // No tree, no selected folder or an item in place of a folder leaves nothing to add.
    if (!m_pTree || Folder == -1 || (Folder != m_pTree->GetRoot() && IsLeaf(m_pTree, Folder)))
    {
        m_pGrid->LayOut();
        return;
    }
    if (KeyboardState::IsModifierDown(0x38) || KeyboardState::IsModifierDown(0x138))
    {
        // Every item below the folder, depth first, and no folder cells.
        CArrayPOD<intptr_t> Stack;
        Stack.Add(Folder);
        while (Stack.GetNumItems())
        {
            const intptr_t Node = Stack[Stack.GetNumItems() - 1];
            Stack.RemoveAt(Stack.GetNumItems() - 1);
            const unsigned N = m_pTree->GetNumChildren(Node);
            // Children go onto the stack last to first, so they come off in tree order: a, b, c
            // are pushed as c, b, a. Items go through the stack as well, which keeps them in order
            // among the folders beside them.
            for (unsigned i = N; i-- > 0;)
            {
                const intptr_t Child = m_pTree->GetChild(Node, static_cast<int>(i));
                if (m_pTree->GetNumChildren(Child) > 0)
                    Stack.Add(Child);
                else if (IsLeaf(m_pTree, Child))
                    Stack.Add(Child);
            }
            if (IsLeaf(m_pTree, Node)) m_pGrid->AddItem(m_pTree, Node, m_pFactory);
        }
        m_pGrid->LayOut();
        return;
    }
    // Remembered for CreateNewAsset. The view of everything below a folder leaves it as it was.
    m_pGrid->m_CurrentPath = m_pTree->GetNodePath(Folder);
    if (Folder != m_pTree->GetRoot()) m_pGrid->AddFolderCell(m_pTree->GetParent(Folder), "Parent Folder");
    const unsigned N = m_pTree->GetNumChildren(Folder);
    // Two passes over the same children put the folders before the items. An empty folder passes
    // neither test and gets no cell.
    for (unsigned i = 0; i < N; ++i)
    {
        const intptr_t Child = m_pTree->GetChild(Folder, static_cast<int>(i));
        if (m_pTree->GetNumChildren(Child) > 0) m_pGrid->AddFolderCell(Child, "Large Folder");
    }
    for (unsigned i = 0; i < N; ++i)
    {
        const intptr_t Child = m_pTree->GetChild(Folder, static_cast<int>(i));
        if (IsLeaf(m_pTree, Child)) m_pGrid->AddItem(m_pTree, Child, m_pFactory);
    }
    m_pGrid->LayOut();
}

void CImageBrowserFrameWindow::SelectNode(intptr_t Node)
{
    if (!m_pTree || Node == -1) return;
    // The directory tree answers 0 for the root's parent as for item 0: the root is asked first.
    m_pFolderList->SetSelection(Node == m_pTree->GetRoot() ? Node : m_pTree->GetParent(Node), 1);
    // The grid has to show the node's folder before its cell can be found. A folder node matches
    // no item cell, so it ends with nothing selected.
    FillGrid();
    m_pGrid->Select(m_pGrid->FindCellOfNode(Node));
}

// Setting the same tree again makes a new pruned view and new grid options, so a changed list
// shows up. The cells and the selection are lost on the way, hence the second call.
void CImageBrowserFrameWindow::RefreshAndSelectNode(intptr_t Node)
{
    SetTree(m_pTree, m_pFactory);
    SelectNode(Node);
}

void CImageBrowserFrameWindow::ActivateSelection()
{
    const intptr_t Node = m_pGrid->GetSelectedNode();
    if (Node == -1 || !m_pTree) return;
    // Opening a folder cell, the parent's included, moves the folder list there and refills the
    // grid.
    if (!IsLeaf(m_pTree, Node))
    {
        m_pFolderList->SetSelection(Node, 1);
        FillGrid();
        return;
    }
    // The OK button is tested too, because a picker whose command was dropped must not fall
    // through to opening an editor.
    if (m_pOnOK || m_pOKButton)
    {
        // A picker whose caller has gone (its command was dropped) only closes.
        if (m_pOnOK) m_pOnOK->Execute();
        RequestClose();
        return;
    }
    CVirtualArray* pList = m_pTree->GetVirtualArray();
    CObject* pObject = pList ? pList->GetItemObject(static_cast<int>(Node)) : nullptr;
    if (pObject) OpenObjectEditorWindow(pObject, nullptr);
}

void CImageBrowserFrameWindow::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (Code == 1 && pFrom == m_pFolderList)
    {
        FillGrid();
        return;
    }
    if (Code == 1 && pFrom == m_pChooser)
    {
        const intptr_t Index = m_pChooser->GetSelectedItem();
        // Checked because the index comes from a menu over the same list of lists that is read
        // below.
        if (Index < 0 || static_cast<unsigned>(Index) >= GetFileListList()->GetNumItems()) return;
        CObjectFileArray* pList = GetFileListList()->GetList(static_cast<int>(Index));
        CFileListListItem* pEntry = pList ? GetFileListList()->FindItem(pList) : nullptr;
        if (pList) SetTree(pList->GetDirectoryTree(), pEntry ? pEntry->pListFunction : nullptr);
        return;
    }
    if (Code == 1 && pFrom == m_pGrid)
    {
        if (m_pStatusText)
        {
            const intptr_t Node = m_pGrid->GetSelectedNode();
            m_pStatusText->SetText(Node == -1 || !m_pTree ? CJString() : FileNamePart(m_pTree->GetNodeName(Node)));
            // OK is offered for items alone; IsLeaf gives false for no tree, no selection and
            // folders.
            m_pOKButton->SetEnabled(IsLeaf(m_pTree, Node));
        }
        return;
    }
    if (Code == 0 && pFrom == m_pAutoLoadBox)
    {
        const bool bOn = m_pAutoLoadBox->GetState() != 0;
        m_pGrid->SetAutoLoad(bOn);
        // Written under the window's title, with the key the constructor reads, so the choice
        // returns the next time.
        HalWriteIniInt(g_EditorIniName, GetText().GetpChars(), "Auto Load", bOn ? 1 : 0);
        return;
    }
    if (Code == 1 && pFrom == m_pSplitBar)
    {
        HalWriteIniInt(g_EditorIniName, GetText().GetpChars(), "Split Bar Pos", m_pSplitBar->GetRect().left);
        // The bar has already moved itself; this makes the folder column and the grid follow it.
        Arrange();
        return;
    }
    if (Code == 0 && pFrom == m_pTreeToggle)
    {
        m_bPopupTree = !m_bPopupTree;
        HalWriteIniInt(g_EditorIniName, GetText().GetpChars(), "Popup Tree", m_bPopupTree);
        // A down-pointing triangle while the folder list is a single row, a left-pointing one
        // while it is a column.
        m_pTreeToggle->SetText(CJString(m_bPopupTree ? 0x25BC : 0x25C4, 1));
        Arrange();
        return;
    }
    if (Code == 0 && pFrom == m_pLoadNowButton)
    {
        m_pGrid->LoadAll();
        return;
    }
    if (Code == 0 && (pFrom == m_pOKButton || pFrom == m_pGrid))
    {
        ActivateSelection();
        return;
    }
    CJFrameWindow::OnChildNotify(pFrom, Code);
}

int CImageBrowserFrameWindow::OnKeyDown(int Key)
{
    // The base class has the first chance at a key; Backspace and Escape are handled only if it
    // leaves them.
    if (CJFrameWindow::OnKeyDown(Key)) return 1;
    if (Key == kKeyBackspace)
    {
        const intptr_t Folder = m_pFolderList->GetSelectedItem();
        // At the root there is nowhere higher to go, yet the key still counts as used.
        if (m_pTree && Folder != -1 && Folder != m_pTree->GetRoot())
        {
            m_pFolderList->SetSelection(m_pTree->GetParent(Folder), 1);
            FillGrid();
        }
        return 1;
    }
    if (Key == kKeyEscape)
    {
        RequestClose();
        return 1;
    }
    return 0;
}

void CImageBrowserFrameWindow::Update(float Seconds)
{
    if (m_PendingNewNode != -1)
    {
        const intptr_t Node = m_PendingNewNode;
        // Cleared before the refresh, so each request is carried out once.
        m_PendingNewNode = -1;
        RefreshAndSelectNode(Node);
    }
    // The button is live only while there are placeholders left to load.
    m_pLoadNowButton->SetEnabled(m_pGrid->HasPlaceholder());
    CJFrameWindow::Update(Seconds);
}
