// The image browser: a list's folder tree beside a grid of its items as pictures that load lazily; a picker mode
// hands the chosen item to a command.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/Rect.h"
#include "object/ObjectFileArray.h"
#include "object/VirtualTree.h"
#include "shell/windows/JFrameWindow.h"

class CCommand;
class CDirectoryTree;
class CFont;
class CImageBrowserItemBridge;
class CJButton;
class CJCheckBox;
class CJListBox;
class CJPopUpMenu;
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

    u32 GetNumCells() const { return m_Cells.GetNumItems(); }
    const CImageBrowserCell* GetCell(u32 Index) const { return m_Cells[Index]; }
    u32 GetNextLoadTime() const { return m_NextLoadTime; }
    CNewFileOptions* GetNewFileOptions() const { return m_pNewFileOptions; }

    CJString m_CurrentPath;
    CVirtualArray* m_pList = nullptr;
    int m_bAutoLoad = 1;

private:
    CImageBrowserCell* MeasureCell(CImageBrowserItemBridge* pItem, intptr_t Node);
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

// The framed window: folder list, grid, "Auto Load" and "Load Now"; in picker mode a status line and the OK
// button, whose command (owned) runs on the chosen item before the window closes.
// STAND-IN: the list chooser's arrangement, the split bar, the collapsible folder list ("Split Bar Pos", "Popup
// Tree"), the title-bar places of "Auto Load" and "Load Now" and the grid's context menu are not built yet (issue
// 63 continues them); the controls keep the places construction gave them.
class CImageBrowserFrameWindow : public CJFrameWindow
{
public:
    CImageBrowserFrameWindow(CJWindow* pParent, const CJString& Title, bool bWithChooser, const char* OKCaption,
                             CCommand* pOnOK, CObjectFileArray* pInitialList);
    ~CImageBrowserFrameWindow() override;

    void OnChildNotify(CJWindow* pFrom, int Code) override;
    int OnKeyDown(int Key) override;
    void Update(float Seconds) override;

    intptr_t GetSelectedNode() const { return m_pGrid->GetSelectedNode(); }
    // Opens the node's folder, then selects the node's cell.
    void SelectNode(intptr_t Node);
    void RefreshAndSelectNode(intptr_t Node);
    void SetTree(CDirectoryTree* pTree, ImageBrowserItemFactory pFactory);
    // Fills the grid from the folder list's selection.
    void FillGrid();
    // Forgets the command (its owner is going away).
    void DropCommand();

    CImageBrowser* GetGrid() const { return m_pGrid; }
    CJListBox* GetFolderList() const { return m_pFolderList; }
    CJButton* GetOKButton() const { return m_pOKButton; }
    CJStatic* GetStatusText() const { return m_pStatusText; }
    CJCheckBox* GetAutoLoadBox() const { return m_pAutoLoadBox; }
    CJButton* GetLoadNowButton() const { return m_pLoadNowButton; }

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
};

// Drops the browser's command and asks it to close.
void CloseImageBrowser(CImageBrowserFrameWindow* pBrowser);
