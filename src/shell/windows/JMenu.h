// Menus: menu items (text, image, separator), the abstract menu window, the modal pull-down menu (drop-down of a
// menu bar, sub-menu, context menu at the pointer) and the horizontal menu bar of the editors.
#pragma once

#include "shell/windows/JFrameWindow.h"

class CCommand;
class CJMenu;

// One entry of a menu. It owns its command and its sub-menu while that is closed; an open sub-menu lives in the
// window tree and points back at the item through its owner item.
class CJMenuItem : public CJWindow
{
public:
    // Takes ownership of pCommand (may be null). The item is not added: the menu's AddItem lays it out.
    CJMenuItem(CJMenu* pParent, CCommand* pCommand);
    ~CJMenuItem() override;

    void Draw(CFrameInterface* pFrame) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnMouseUp(int Button, const CPoint& Point) override;
    int OnMouseMove(const CPoint& Point, CPoint* pDelta, CSequence** ppCursor) override;
    int OnShortcutKey(int Key) override;
    // Chooses the item; 1.
    int Activate() override;
    void UpdateCommandState() override;

    // Closes the chain of pull-downs holding this item; 0 when there is none or it refuses (a menu bar).
    virtual int CloseParentMenu();
    virtual int IsSeparator() { return 0; }

    // The item owns pSubMenu from now on; a previous closed sub-menu is deleted.
    void SetSubMenu(CJMenu* pSubMenu);
    void SetSubMenu(CJMenu* pSubMenu, int ShowArrow);
    // Opens the sub-menu, or else closes the menu chain and runs the command (when both are enabled). Running the
    // command is the last thing it does, so a command may close or destroy the menu and the window holding it.
    void Choose();

    CJMenu* GetSubMenu() const { return m_pSubMenu; }
    CJMenu* GetOpenSubMenu() const { return m_pOpenSubMenu; }
    CCommand* GetCommand() const { return m_pCommand; }
    int IsHovered() const { return m_Hovered; }
    CJMenu* GetParentMenu() const;

protected:
    // The highlight of the focused item under the pointer.
    void DrawHighlight(CFrameInterface* pFrame);
    void DrawArrow(CFrameInterface* pFrame);
    bool IsChoosableAt(int Button, const CPoint& Point);

private:
    friend class CJMenu;

    int m_Hovered = 0;
    CJMenu* m_pOpenSubMenu = nullptr;
    CCommand* m_pCommand = nullptr;
    CJMenu* m_pSubMenu = nullptr;
    int m_ShowArrow = 0;
};

// Shows its text, with the underlined shortcut letter; a shortcut key not in the text is added as a label.
class CJTextMenuItem : public CJMenuItem
{
public:
    CJTextMenuItem(CJMenu* pParent, const char* Text, CCommand* pCommand, int ShortcutKey);
    using CJWindow::SetText;
    void SetText(const CJString& Text) override;
    void Draw(CFrameInterface* pFrame) override;
};

// Shows a 32x32 picture (not owned; null for none) followed by its text.
class CJImageMenuItem : public CJMenuItem
{
public:
    CJImageMenuItem(CJMenu* pParent, CFrame* pPicture, const char* Text, CCommand* pCommand);
    using CJWindow::SetText;
    void SetText(const CJString& Text) override;
    void Draw(CFrameInterface* pFrame) override;

    static constexpr int kIconSize = 32;

private:
    int GetIconBox() const { return m_pPicture ? kIconSize : 0; }

    CFrame* m_pPicture = nullptr;
};

// A thin etched line between groups of entries; never selectable.
class CSeparatorMenuItem : public CJMenuItem
{
public:
    explicit CSeparatorMenuItem(CJMenu* pParent);
    void Draw(CFrameInterface* pFrame) override;
    int IsSeparator() override { return 1; }
};

// The window holding menu items. Its front child is the focused item.
class CJMenu : public CJSolidWindow
{
public:
    explicit CJMenu(CJWindow* pParent);
    ~CJMenu() override;

    void Draw(CFrameInterface* pFrame) override;
    // A sub-menu goes back to its item and leaves the tree; a menu without owner item destroys itself.
    bool Close() override;
    int OnKeyDown(int Key) override;
    // None while the menu is closing: its letters would choose again.
    int OnShortcutKey(int Key) override;
    // Refreshes the items' enabled states first.
    void SetFocus(bool Focus) override;

    // Adds an opening sub-menu to the window tree beside pItem, kept on screen.
    virtual void PlaceSubMenu(CJMenuItem* pItem, CJMenu* pSubMenu);
    virtual void AddItem(CJMenuItem* pItem) = 0;
    // Closes this menu and the menus above it, up to and not including a menu bar. A menu without owner item is
    // hidden and closes in the next update, since the caller may be one of its own items.
    virtual int CloseMenuChain();
    // Called just before an item's command runs.
    virtual void PrepareForCommand() {}

    // Adds a separator unless the menu is empty or already ends with one.
    void AddSeparator();
    // Chooses the focused item (the front child); nothing when empty.
    void ActivateFocusedItem();
    CJMenuItem* GetOwnerItem() const { return m_pOwnerItem; }
    CJMenuItem* GetFocusedItem() const;

private:
    friend class CJMenuItem;

    // The item that opened this menu is going: this menu and the sub-menus open above it are hidden at once and
    // close in the next update, since their commands may name the window that is going.
    void Abandon();

    CJMenuItem* m_pOwnerItem = nullptr; // set only while open as a sub-menu
};

// A modal vertical menu: the drop-down of a menu bar, a sub-menu, or a context menu handed to the root window
// (AddSiblingInFront with kPlaceAtPointer puts it at the pointer).
class CJPullDownMenu : public CJMenu
{
public:
    explicit CJPullDownMenu(CJWindow* pParent);
    // Items are stacked and all made as wide as the widest.
    void AddItem(CJMenuItem* pItem) override;
    // A press outside the menu closes the chain; a press never passes the menu.
    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnKeyDown(int Key) override;
    // Hides the menu.
    void PrepareForCommand() override;
};

// A horizontal row of items that never closes; its items' pull-downs open below it (above when there is no room).
class CJMenuBar : public CJMenu
{
public:
    explicit CJMenuBar(CJWindow* pParent);
    bool Close() override { return false; }
    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnKeyDown(int Key) override;
    void PlaceSubMenu(CJMenuItem* pItem, CJMenu* pSubMenu) override;
    void AddItem(CJMenuItem* pItem) override;
    int CloseMenuChain() override { return 0; }
    // Moves the focus from pFrom to the previous (Step -1) or next item and opens its pull-down when it has one.
    void OpenNeighbour(CJMenuItem* pFrom, int Step);
};
