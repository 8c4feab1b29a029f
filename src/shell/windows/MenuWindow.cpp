// Menu windows: the history of hidden menus, opening and replacing menus, and their keys.
#include "shell/windows/MenuWindow.h"

// Keeps menus in a chain where each may hold one previous menu, hidden and outside the window
// tree, which it owns. OpenSubMenu takes the current menu out and hangs it behind the new one;
// destroying the new one puts it back at its old place, or destroys it if there is no parent.
// Replace and CloseWithHistory therefore detach the history before closing. Keys move between tab
// stops or activate the focused child, the default button or the cancel button.
CMenuWindow::CMenuWindow(CJWindow* pParent) : CJFrameWindow(pParent)
{
    SetUpMenu();
}

CMenuWindow::CMenuWindow(CJWindow* pParent, const char* Title) : CJFrameWindow(pParent, CJString(Title))
{
    SetUpMenu();
}

CMenuWindow::CMenuWindow(CJWindow* pParent, const CJString& Title) : CJFrameWindow(pParent, Title)
{
    SetUpMenu();
}

void CMenuWindow::SetUpMenu()
{
    m_pPreviousMenu = nullptr;
    m_pDefaultButton = nullptr;
    m_pCancelButton = nullptr;
    m_Movable = false;
}

CMenuWindow::~CMenuWindow()
{
    CJWindow* pPrevious = m_pPreviousMenu;
    // Cleared first, so nothing called below can reach the same menu through this one.
    m_pPreviousMenu = nullptr;
    if (!pPrevious) return;
    if (m_pParent)
    {
        m_pParent->AddChildInFront(pPrevious, kPlaceKeep, nullptr, kDefault, kDefault, 0);
        pPrevious->SetRect(m_PreviousMenuRect);
        pPrevious->Show(true, 0);
    }
    else
        pPrevious->Destroy();
}

// Forgets a button that leaves, so Enter or Escape does not activate a window that is no longer
// here.
void CMenuWindow::RemoveChild(CJWindow* pChild)
{
    if (pChild == m_pDefaultButton) m_pDefaultButton = nullptr;
    if (pChild == m_pCancelButton) m_pCancelButton = nullptr;
    CJFrameWindow::RemoveChild(pChild);
}

// Takes over pMenu and destroys a different one held before. Null just drops the held menu, and
// passing the same menu again keeps it.
void CMenuWindow::SetPreviousMenu(CJWindow* pMenu)
{
    // A menu cannot hang behind itself.
    if (pMenu == this) return;
    if (m_pPreviousMenu && m_pPreviousMenu != pMenu)
    {
        CJWindow* pOld = m_pPreviousMenu;
        m_pPreviousMenu = nullptr;
        pOld->Destroy();
    }
    m_pPreviousMenu = pMenu;
    if (!pMenu) return;
    // Recorded before the menu leaves its parent, for the destructor to restore.
    m_PreviousMenuRect = pMenu->GetRect();
    pMenu->Show(false, 0);
    // A previous menu lives out of the tree, or it would be in it twice once this menu puts it back.
    if (CJWindow* pParent = pMenu->GetParent()) pParent->RemoveChild(pMenu);
}

void CMenuWindow::ClearMenuHistory()
{
    CJWindow* pPrevious = m_pPreviousMenu;
    m_pPreviousMenu = nullptr;
    if (!pPrevious) return;
    // The older menus go first: with A behind B behind this menu, A is destroyed and then B. Each
    // link is cut beforehand, so no destructor brings a menu back.
    pPrevious->ClearMenuHistory();
    pPrevious->Destroy();
}

void CMenuWindow::CloseWithHistory()
{
    // Must come before Close, which could otherwise put the previous menu back on screen.
    ClearMenuHistory();
    Close();
}

void CMenuWindow::OpenSubMenu(CMenuWindow* pSubMenu, bool bCentred)
{
    // Kept in a local because RemoveChild takes this menu out of its parent.
    CJWindow* pParent = m_pParent;
    if (!pSubMenu || pSubMenu == this || !pParent) return;
    // The submenu takes over the modal state, so input to windows behind stays blocked as before.
    pSubMenu->SetModal(IsModal());
    pParent->RemoveChild(this);
    pParent->AddChildInFront(pSubMenu, bCentred ? kPlaceCentred : kPlaceKeep, nullptr, kDefault, kDefault, 0);
    pSubMenu->SetPreviousMenu(this);
}

void CMenuWindow::Replace(CMenuWindow* pMenu, bool bCentred, bool bRequestClose, bool bDropHistory)
{
    if (pMenu == this) return;
    CJWindow* pParent = m_pParent;
    // The history leaves first, so that this menu's going does not bring it back.
    CJWindow* pHistory = m_pPreviousMenu;
    m_pPreviousMenu = nullptr;
    if (bDropHistory && pHistory)
    {
        pHistory->ClearMenuHistory();
        pHistory->Destroy();
        pHistory = nullptr;
    }
    // Only locals from here on: Close may have destroyed this menu.
    if (bRequestClose)
        RequestClose();
    else
        Close();
    if (!pMenu)
    {
        // With no new menu to carry it, the history is destroyed and not shown again.
        if (pHistory) pHistory->Destroy();
        return;
    }
    // Handed over before the parent is checked, so that if pMenu has to be destroyed its
    // destructor takes the history along.
    if (pHistory) pMenu->SetPreviousMenu(pHistory);
    if (pParent)
        pParent->AddChildInFront(pMenu, bCentred ? kPlaceCentred : kPlaceKeep, nullptr, kDefault, kDefault, 0);
    else
        pMenu->Destroy(); // nowhere to show it
}

// This and the next three differ only in asking for the close or forcing it, and in keeping or
// dropping the history.
void CMenuWindow::ReplaceWith(CMenuWindow* pMenu, bool bCentred)
{
    Replace(pMenu, bCentred, false, false);
}

void CMenuWindow::ReplaceWithClosingAndDroppingHistory(CMenuWindow* pMenu, bool bCentred)
{
    Replace(pMenu, bCentred, false, true);
}

void CMenuWindow::ReplaceWithRequestingClose(CMenuWindow* pMenu, bool bCentred)
{
    Replace(pMenu, bCentred, true, false);
}

void CMenuWindow::ReplaceWithRequestingCloseAndDroppingHistory(CMenuWindow* pMenu, bool bCentred)
{
    Replace(pMenu, bCentred, true, true);
}

// The frame and its focused child see the key first; the cases below handle only what they leave.
int CMenuWindow::OnKeyDown(int Key)
{
    if (CJFrameWindow::OnKeyDown(Key)) return 1;
    switch (Key)
    {
    case 10:
    case 12:
        return FocusNextTabStop() ? 1 : 0;
    case 6:
    case 11:
        return FocusPrevTabStop() ? 1 : 0;
    case 13: {
        // Enter goes to the focused child, and to the default button only if that child does not
        // act. Without a focused child nothing happens.
        CJWindow* pFocused = GetFocusedChild();
        if (!pFocused) return 0;
        // Whatever acts here may close this menu: only the answer is used afterwards.
        if (pFocused->Activate()) return 1;
        if (!m_pDefaultButton) return 0;
        m_pDefaultButton->Activate();
        return 1;
    }
    case 27:
        if (!m_pCancelButton) return 0;
        m_pCancelButton->Activate();
        return 1;
    // Unlike Enter, this code goes straight to the default button without asking the focused
    // child.
    case 250:
        if (!m_pDefaultButton) return 0;
        m_pDefaultButton->Activate();
        return 1;
    default:
        return 0;
    }
}
