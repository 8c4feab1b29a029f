// The image browser: a list's folder tree beside a grid of its items as pictures that load lazily; a picker mode
// hands the chosen item to a command.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/Rect.h"
#include "foundation/VirtualTree.h"
#include "object/Command.h"
#include "object/ObjectFileArray.h"
#include "shell/windows/JFrameWindow.h"

class CCommand;
class CDirectoryTree;
class CFont;
class CImageBrowserItemBridge;
class CJButton;
class CJCheckBox;
class CJListBox;
class CJPopUpMenu;
class CJPullDownMenu;
class CJStatic;
class CNewFileOptions;
class CVirtualArray;

// A list's item maker as the list of lists keeps it: the item made is a CImageBrowserItemBridge.
typedef FileListFunction ImageBrowserItemFactory;
// The no-image kind's maker in that form: the factory of lists that have none of their own.
void* CreateNoImageBrowserListItem(CDirectoryTree* pTree, int Node);

// The clock the grid schedules its loads by (milliseconds); tests install their own.
extern u32 (*g_pImageBrowserClock)();

// The folders of a tree only: the children of a node are the source's children that have children themselves.
class CPrunedTree : public CVirtualTree
{
public:
    explicit CPrunedTree(CVirtualTree* pSource) : m_pSource(pSource) {}
    intptr_t GetRoot() override { return m_pSource->GetRoot(); }
    intptr_t GetParent(intptr_t Node) override { return m_pSource->GetParent(Node); }
    CJString GetNodeName(intptr_t Node) override { return m_pSource->GetNodeName(Node); }
    CJString GetNodeDisplayName(intptr_t Node) override { return m_pSource->GetNodeDisplayName(Node); }
    CJString GetNodePath(intptr_t Node) override { return m_pSource->GetNodePath(Node); }
    unsigned GetNumChildren(intptr_t Node) override;
    intptr_t GetChild(intptr_t Node, int Index) override;
    CVirtualArray* GetVirtualArray() override { return m_pSource->GetVirtualArray(); }

    CVirtualTree* m_pSource; // not owned
};

// One shown item and its place in the grid.
struct CImageBrowserCell
{
    CImageBrowserItemBridge* pItem = nullptr; // owned
    intptr_t Node = -1;                       // the tree node the cell shows (an item or a folder)
    int bPlaceholder = 0;
    int bFolder = 0;
    unsigned Width = 0, Height = 0;
    int ItemOffsetX = 0, ItemOffsetY = 0;
    CRect Rect;
    int RowShift = 0;
    int LabelLines = 0;
};

// The grid: cells flow left to right and wrap at the window's width; rows end at a common bottom. Placeholders
// ("Not Loaded") are loaded one at a time: the first 1.5 s after it was added, each next after twice the time the
// last load took, at most 10 s later. Sends code 1 when the selection changes and code 0 when it is activated.
class CImageBrowser : public CJWindow
{
public:
    explicit CImageBrowser(CJWindow* pParent);
    ~CImageBrowser() override;

    void Draw(CFrameInterface* pFrame) override;
    void Update(float Seconds) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnKeyDown(int Key) override;
    int OnMouseDoubleClick(int Button, const CPoint& Point, int* pPassOn) override;

    // Deletes every cell, forgets the selection, hover and load time, and scrolls back to the top left.
    void Clear();
    // The list behind the shown tree; its new-file options replace the old ones.
    void SetList(CVirtualArray* pList);
    // A cell for Node of pTree: the factory's item, or a placeholder when the list has not loaded the item.
    void AddItem(CDirectoryTree* pTree, intptr_t Node, ImageBrowserItemFactory pFactory);
    // A cell drawing a frame (the folder kinds), node Node.
    void AddFolderCell(intptr_t Node, const char* FrameName);
    void LayOut();
    void Select(int Cell);
    int GetSelection() const { return m_Selection; }
    intptr_t GetSelectedNode() const;
    int FindCellOfNode(intptr_t Node) const;
    // The next placeholder (selected, else hovered, else the first), -1 when none is left.
    int FindNextPlaceholder() const;
    void LoadCell(int Cell);
    void LoadAll();
    bool HasPlaceholder() const { return FindNextPlaceholder() != -1; }
    void SetAutoLoad(bool bOn);
    // The right-click menu at the pointer: "Open", and by the game's answer "Brows Asset Dependencies" and
    // "Create new <type>". Answers the menu, which lives in front of the root window until it closes.
    CJPullDownMenu* OpenContextMenu();

    u32 GetNumCells() const { return m_Cells.GetNumItems(); }
    const CImageBrowserCell* GetCell(u32 Index) const { return m_Cells[Index]; }
    u32 GetNextLoadTime() const { return m_NextLoadTime; }
    CNewFileOptions* GetNewFileOptions() const { return m_pNewFileOptions; }

    CJString m_CurrentPath;
    CVirtualArray* m_pList = nullptr;
    int m_bAutoLoad = 1;

private:
    CImageBrowserCell* MeasureCell(CImageBrowserItemBridge* pItem, intptr_t Node);
    void BrowseDependencies();
    void CreateNewAsset();
    void OnNewAssetCreated();
    void EndRow(u32 First, u32 End, int RowHeight);
    CFont* GetLabelFont();

    CNewFileOptions* m_pNewFileOptions = nullptr;
    CArrayPOD<CImageBrowserCell*> m_Cells;
    int m_bLayoutNeeded = 1;
    int m_Selection = -1;
    u32 m_NextLoadTime = 0;
    ImageBrowserItemFactory m_pFactory = nullptr;
    CDirectoryTree* m_pTree = nullptr;
    int m_Hover = -1;
};

// The draggable divider between the folder list and the grid; sends code 1 when it moved.
class CSplitBarVertical : public CJWindow
{
public:
    explicit CSplitBarVertical(CJWindow* pParent);

    void Draw(CFrameInterface* pFrame) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor) override;
    CSequence* GetCursor(const CPoint& Point) override;

    // The smallest and the largest left edge.
    void SetRange(int Smallest, int Largest);
    // Moves the left edge to Left, held inside the range.
    void MoveTo(int Left);

    int m_Smallest = 0;
    int m_Largest = 0;
};

// A menu command that reports Code from pSender to pWindow's OnChildNotify.
class CParentNotifyCommand : public CCommand
{
public:
    CParentNotifyCommand(CJWindow* pWindow, CJWindow* pSender, int Code)
        : m_pWindow(pWindow), m_pSender(pSender), m_Code(Code)
    {
    }
    void Execute() override
    {
        if (m_pWindow) m_pWindow->OnChildNotify(m_pSender, m_Code);
    }

private:
    CJWindow* m_pWindow;
    CJWindow* m_pSender;
    int m_Code;
};

// The framed window: the list chooser and the folder list in a column left of the split bar (or, with "Popup Tree",
// the folder list as one row above the grid), the grid, and "Auto Load" and "Load Now" in the title bar; in picker
// mode a status line and the OK button, whose command (owned) runs on the chosen item before the window closes.
// The split bar's place ("Split Bar Pos"), "Popup Tree" and "Auto Load" are kept in the editor settings under the
// window's title.
class CImageBrowserFrameWindow : public CJFrameWindow
{
public:
    CImageBrowserFrameWindow(CJWindow* pParent, const CJString& Title, bool bWithChooser, const char* OKCaption,
                             CCommand* pOnOK, CObjectFileArray* pInitialList);
    ~CImageBrowserFrameWindow() override;

    void OnChildNotify(CJWindow* pFrom, int Code) override;
    int OnKeyDown(int Key) override;
    int OnMouseWheel(int Delta, const CPoint& Point) override;
    void Update(float Seconds) override;
    void SetRect(const CRect& Rect) override;

    intptr_t GetSelectedNode() const { return m_pGrid->GetSelectedNode(); }
    // Opens the node's folder, then selects the node's cell.
    void SelectNode(intptr_t Node);
    void RefreshAndSelectNode(intptr_t Node);
    void SetTree(CDirectoryTree* pTree, ImageBrowserItemFactory pFactory);
    // Fills the grid from the folder list's selection.
    void FillGrid();
    // Forgets the command (its owner is going away).
    void DropCommand();
    // Places the controls for the folder column or the one-row folder list.
    void Arrange();
    // Selects Node at the next update, after the list has made it (the new-file dialog's command is still running).
    void SelectNewNodeLater(intptr_t Node) { m_PendingNewNode = Node; }

    CImageBrowser* GetGrid() const { return m_pGrid; }
    CJListBox* GetFolderList() const { return m_pFolderList; }
    CJButton* GetOKButton() const { return m_pOKButton; }
    CJStatic* GetStatusText() const { return m_pStatusText; }
    CJCheckBox* GetAutoLoadBox() const { return m_pAutoLoadBox; }
    CJButton* GetLoadNowButton() const { return m_pLoadNowButton; }
    CJPopUpMenu* GetListChooser() const { return m_pChooser; }
    CSplitBarVertical* GetSplitBar() const { return m_pSplitBar; }
    CJButton* GetTreeToggle() const { return m_pTreeToggle; }
    bool IsPopupTree() const { return m_bPopupTree != 0; }

    // Cleared when the window goes: whoever keeps a pointer to it hands its address here.
    CImageBrowserFrameWindow** m_ppOwnerSlot = nullptr;

private:
    void ActivateSelection();

    CJPopUpMenu* m_pChooser = nullptr;
    CJListBox* m_pFolderList = nullptr;
    CImageBrowser* m_pGrid = nullptr;
    CJStatic* m_pStatusText = nullptr;
    CJButton* m_pOKButton = nullptr;
    CCommand* m_pOnOK = nullptr;
    CJCheckBox* m_pAutoLoadBox = nullptr;
    CJButton* m_pLoadNowButton = nullptr;
    CDirectoryTree* m_pTree = nullptr;
    ImageBrowserItemFactory m_pFactory = nullptr;
    CPrunedTree* m_pPrunedTree = nullptr;
    CSplitBarVertical* m_pSplitBar = nullptr;
    CJButton* m_pTreeToggle = nullptr;
    int m_bArranged = 0;
    int m_FirstTop = 0;
    int m_FirstLeft = 0;
    int m_bPopupTree = 0;
    intptr_t m_PendingNewNode = -1;
};

// Drops the browser's command and asks it to close.
void CloseImageBrowser(CImageBrowserFrameWindow* pBrowser);
