// CMenuWindow: a frame window standing for one screen of a menu hierarchy, which hides and remembers the menu it
// replaced and puts it back when it goes; CBlankMenuWindow: a menu window drawn without its skin.
#pragma once

#include "shell/windows/JFrameWindow.h"

// Each menu owns its previous menu, which is out of the window tree while hidden. Main thread only.
class CMenuWindow : public CJFrameWindow
{
public:
    explicit CMenuWindow(CJWindow* pParent);
    CMenuWindow(CJWindow* pParent, const char* Title);
    CMenuWindow(CJWindow* pParent, const CJString& Title);
    // With a parent, the previous menu goes back into it where it stood; without one, it is deleted.
    ~CMenuWindow() override;

    // Arrows move the focus, Enter activates the focused item or else the default button, Escape the cancel
    // button, key 250 the default button.
    int OnKeyDown(int Key) override;
    // Deletes the whole chain of previous menus.
    void ClearMenuHistory() override;
    int IsMenuWindow() override { return 1; }
    // A default or cancel button leaving the menu is forgotten.
    void RemoveChild(CJWindow* pChild) override;

    // Deletes the present previous menu; records pMenu's rectangle, hides it and takes it out of the tree (null
    // accepted; this menu itself is refused).
    void SetPreviousMenu(CJWindow* pMenu);
    // Puts pSubMenu in this menu's place in the parent (centred when asked) and hides this menu as its previous
    // menu. Nothing happens when this menu is not in a tree, or is pSubMenu.
    void OpenSubMenu(CMenuWindow* pSubMenu, bool bCentred);
    // Replacing this menu by pMenu: this menu closes now (Close) or in the next update (RequestClose); its history
    // is handed to pMenu or deleted. pMenu is added in front in this menu's parent. Replacing by itself does nothing.
    void ReplaceWith(CMenuWindow* pMenu, bool bCentred);
    void ReplaceWithClosingAndDroppingHistory(CMenuWindow* pMenu, bool bCentred);
    void ReplaceWithRequestingClose(CMenuWindow* pMenu, bool bCentred);
    void ReplaceWithRequestingCloseAndDroppingHistory(CMenuWindow* pMenu, bool bCentred);
    void CloseWithHistory();

    CJWindow* GetPreviousMenu() const { return m_pPreviousMenu; }
    const CRect& GetPreviousMenuRect() const { return m_PreviousMenuRect; }
    // Children of this menu, set by the derived menus.
    void SetDefaultButton(CJWindow* pButton) { m_pDefaultButton = pButton; }
    void SetCancelButton(CJWindow* pButton) { m_pCancelButton = pButton; }
    CJWindow* GetDefaultButton() const { return m_pDefaultButton; }
    CJWindow* GetCancelButton() const { return m_pCancelButton; }

protected:
    CJWindow* m_pPreviousMenu = nullptr;
    CJWindow* m_pDefaultButton = nullptr;
    CJWindow* m_pCancelButton = nullptr;
    CRect m_PreviousMenuRect;

private:
    void SetUpMenu();
    void Replace(CMenuWindow* pMenu, bool bCentred, bool bRequestClose, bool bDropHistory);
};

// A menu window without frame background or decoration: only its children are drawn, and it has no title area.
class CBlankMenuWindow : public CMenuWindow
{
public:
    explicit CBlankMenuWindow(CJWindow* pParent) : CMenuWindow(pParent) {}
    CBlankMenuWindow(CJWindow* pParent, const CJString& Title) : CMenuWindow(pParent, Title) {}
    void Draw(CFrameInterface* pFrame) override { CJWindow::Draw(pFrame); }
    int GetClientTop() override { return 0; }
};
