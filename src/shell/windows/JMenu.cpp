// Menu items, menus, pull-down menus and the menu bar: layout, drawing, hover, choosing, sub-menus and closing.
#include "shell/windows/JMenu.h"

#include "blit/BlitNormalWrap.h"
#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "object/Command.h"
#include "shell/windows/ScreenWindow.h"

#include <algorithm>

namespace
{
bool Inside(const CRect& r, const CPoint& p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The sub-menu arrow, U+25BA, as a 16-bit string made on first use.
const CJString& ArrowText()
{
    static const u16 s_Chars[2] = {0x25BA, 0};
    static const CJString s_Arrow(s_Chars);
    return s_Arrow;
}

int FontHeight(CFont* pFont)
{
    return pFont ? pFont->GetHeight() : 0;
}

int TextWidth(CFont* pFont, const CJString& Text)
{
    return pFont && Text.IsNotEmpty() ? pFont->GetTextWidth(Text) : 0;
}
} // namespace

// --- menu item ---

CJMenuItem::CJMenuItem(CJMenu* pParent, CCommand* pCommand) : CJWindow(pParent), m_pCommand(pCommand)
{
    SetTabStop(true);
    SetTracksMouseWhileDisabled(true);
}

CJMenuItem::~CJMenuItem()
{
    delete m_pCommand;
    m_pCommand = nullptr;
    if (m_pSubMenu)
    {
        CJMenu* pSubMenu = m_pSubMenu;
        m_pSubMenu = nullptr;
        pSubMenu->Destroy();
    }
    CJMenu* pOpenSubMenu = m_pOpenSubMenu;
    m_pOpenSubMenu = nullptr;
    if (pOpenSubMenu) pOpenSubMenu->Abandon();
}

CJMenu* CJMenuItem::GetParentMenu() const
{
    return dynamic_cast<CJMenu*>(m_pParent);
}

void CJMenuItem::SetSubMenu(CJMenu* pSubMenu)
{
    if (m_pSubMenu && m_pSubMenu != pSubMenu) m_pSubMenu->Destroy();
    m_pSubMenu = pSubMenu;
    if (m_pOpenSubMenu == pSubMenu)
        m_pOpenSubMenu = nullptr;
    else if (m_pOpenSubMenu)
    {
        // The open one no longer comes back here: it closes as a top-level menu.
        m_pOpenSubMenu->m_pOwnerItem = nullptr;
        m_pOpenSubMenu = nullptr;
    }
}

void CJMenuItem::SetSubMenu(CJMenu* pSubMenu, int ShowArrow)
{
    SetSubMenu(pSubMenu);
    m_ShowArrow = ShowArrow;
}

void CJMenuItem::DrawHighlight(CFrameInterface* pFrame)
{
    if (m_HasFocus && m_Hovered) DrawDarkShade(pFrame, CRect(0, 0, GetWidth(), GetHeight()));
}

void CJMenuItem::DrawArrow(CFrameInterface* pFrame)
{
    if (m_ShowArrow && m_pFont) m_pFont->DrawText(pFrame, GetWidth() - m_TextInset, m_TextInset, ArrowText(), 2);
}

void CJMenuItem::Draw(CFrameInterface* pFrame)
{
    CJWindow::Draw(pFrame);
    DrawArrow(pFrame);
}

bool CJMenuItem::IsChoosableAt(int Button, const CPoint& Point)
{
    return (Button == 0 || Button == 1) && m_HasFocus && m_TabStop && m_Enabled && Inside(m_AbsoluteRect, Point);
}

int CJMenuItem::OnMouseDown(int Button, const CPoint& Point)
{
    if (CJWindow::OnMouseDown(Button, Point)) return 1;
    // A sub-menu opens on the press.
    if (!m_pSubMenu || !IsChoosableAt(Button, Point)) return 0;
    Choose();
    return 1;
}

int CJMenuItem::OnMouseUp(int Button, const CPoint& Point)
{
    if (CJWindow::OnMouseUp(Button, Point)) return 1;
    if (!IsChoosableAt(Button, Point)) return 0;
    Choose();
    return 1;
}

int CJMenuItem::OnMouseMove(const CPoint& Point, CPoint*, CSequence**)
{
    // Focus follows the pointer at once, also onto disabled items.
    if (Inside(m_AbsoluteRect, Point) && m_TabStop)
    {
        m_Hovered = 1;
        if (m_pParent) m_pParent->ActivateChild(this);
        return 1;
    }
    m_Hovered = 0;
    return 0;
}

int CJMenuItem::OnShortcutKey(int Key)
{
    if (CJWindow::OnShortcutKey(Key)) return 1;
    // The letters of a closed sub-menu work from the item that holds it.
    if (!m_pSubMenu) return 0;
    m_pSubMenu->UpdateCommandState();
    return m_pSubMenu->OnShortcutKey(Key);
}

int CJMenuItem::Activate()
{
    Choose();
    return 1;
}

void CJMenuItem::UpdateCommandState()
{
    CJWindow::UpdateCommandState();
    if (m_pCommand && m_pCommand->HasEnableTest()) SetEnabled(m_pCommand->IsEnabled());
}

int CJMenuItem::CloseParentMenu()
{
    CJMenu* pMenu = GetParentMenu();
    return pMenu ? pMenu->CloseMenuChain() : 0;
}

void CJMenuItem::Choose()
{
    CJMenu* pMenu = GetParentMenu();
    if (m_pSubMenu)
    {
        // A menu outside the window tree (a closed sub-menu offered a shortcut) has nowhere to open it.
        if (!pMenu || !pMenu->GetParent()) return;
        CJMenu* pSubMenu = m_pSubMenu;
        m_pSubMenu = nullptr;
        m_pOpenSubMenu = pSubMenu;
        pSubMenu->m_pOwnerItem = this;
        // A reused menu: the pointer has not been over its items in this opening yet, so none is highlighted.
        for (CJWindow* p = pSubMenu->GetFrontChild(); p; p = p->GetNextSibling())
            if (CJMenuItem* pItem = dynamic_cast<CJMenuItem*>(p)) pItem->m_Hovered = 0;
        pSubMenu->Show(true, 0);
        pMenu->PlaceSubMenu(this, pSubMenu);
        return;
    }
    if (pMenu) pMenu->PrepareForCommand();
    CCommand* pCommand = (m_Enabled && m_pCommand && m_pCommand->IsEnabled()) ? m_pCommand : nullptr;
    // The chain closes before the command runs: a sub-menu goes back to its item and a context menu only closes in
    // the next update, so this item is still alive for the command, and nothing is touched after it. The command
    // may close or destroy the menus and the window holding them.
    CloseParentMenu();
    if (pCommand) pCommand->Execute();
}

// --- text, image and separator items ---

CJTextMenuItem::CJTextMenuItem(CJMenu* pParent, const char* Text, CCommand* pCommand, int ShortcutKey)
    : CJMenuItem(pParent, pCommand)
{
    SetText(CJString(Text));
    if (ShortcutKey != 0) SetShortcutKeyWithLabel(ShortcutKey);
}

void CJTextMenuItem::SetText(const CJString& Text)
{
    CJWindow::SetText(Text);
    SetSize(TextWidth(m_pFont, m_Text) + 2 * m_TextInset, FontHeight(m_pFont) + 2 * m_TextInset);
}

void CJTextMenuItem::Draw(CFrameInterface* pFrame)
{
    DrawHighlight(pFrame);
    DrawText(pFrame, m_TextInset, m_TextInset, 0);
    CJMenuItem::Draw(pFrame);
}

CJImageMenuItem::CJImageMenuItem(CJMenu* pParent, CFrame* pPicture, const char* Text, CCommand* pCommand)
    : CJMenuItem(pParent, pCommand), m_pPicture(pPicture)
{
    SetText(CJString(Text));
}

void CJImageMenuItem::SetText(const CJString& Text)
{
    CJWindow::SetText(Text);
    // The box is 32x32 whatever the picture's own size.
    const int Box = GetIconBox();
    SetSize(TextWidth(m_pFont, m_Text) + 3 * m_TextInset + Box, std::max(FontHeight(m_pFont), Box) + 2 * m_TextInset);
}

void CJImageMenuItem::Draw(CFrameInterface* pFrame)
{
    DrawHighlight(pFrame);
    const int Box = GetIconBox();
    if (m_pPicture)
    {
        CRect Source;
        m_pPicture->GetRect(&Source);
        CRect Dest = Source;
        Dest.Offset(m_TextInset, m_TextInset);
        pFrame->Blit(m_pPicture, &Source, &Dest, &GetBlitTrans());
    }
    // The text is centred on the picture's box, or on the text's own height when that is taller (no picture, a
    // large font), so that it never starts above the inset.
    const int Height = FontHeight(m_pFont);
    DrawText(pFrame, 2 * m_TextInset + Box, m_TextInset + (std::max(Box, Height) - Height) / 2, 0);
    CJMenuItem::Draw(pFrame);
}

CSeparatorMenuItem::CSeparatorMenuItem(CJMenu* pParent) : CJMenuItem(pParent, nullptr)
{
    SetTabStop(false);
    SetEnabled(false);
    SetSize(1, 4);
}

void CSeparatorMenuItem::Draw(CFrameInterface* pFrame)
{
    const CRect Rect(0, 0, GetWidth(), GetHeight());
    DrawBevel(m_pFont, pFrame, &Rect, 0, 15, 0);
}

// --- menu ---

CJMenu::CJMenu(CJWindow* pParent) : CJSolidWindow(pParent, "Menu")
{
    SetBorderMargin(2);
    SetGap(0);
    m_TextInset = 0;
}

CJMenu::~CJMenu()
{
    // Destroyed while open (with its tree): the item must not hand it back later.
    if (m_pOwnerItem && m_pOwnerItem->m_pOpenSubMenu == this) m_pOwnerItem->m_pOpenSubMenu = nullptr;
    m_pOwnerItem = nullptr;
}

void CJMenu::Abandon()
{
    m_pOwnerItem = nullptr;
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->GetNextSibling())
        if (CJMenuItem* pItem = dynamic_cast<CJMenuItem*>(pChild); pItem && pItem->m_pOpenSubMenu)
        {
            CJMenu* pOpenSubMenu = pItem->m_pOpenSubMenu;
            pItem->m_pOpenSubMenu = nullptr;
            pOpenSubMenu->Abandon();
        }
    if (m_pParent)
    {
        Show(false, 1);
        RequestClose();
    }
    else
        Destroy();
}

CJMenuItem* CJMenu::GetFocusedItem() const
{
    return dynamic_cast<CJMenuItem*>(m_pFrontChild);
}

void CJMenu::Draw(CFrameInterface* pFrame)
{
    const CRect Client(GetClientLeft(), GetClientTop(), GetClientLeft() + GetClientWidth(),
                       GetClientTop() + GetClientHeight());
    if (!m_Transparent)
    {
        if (CFrame* pTexture = GetWindowTexture())
        {
            CRect Source = Client, Dest = Client;
            pFrame->Blit(pTexture, &Source, &Dest, &GetBlitNormalWrapPow2());
        }
    }
    DrawBevel(m_pFont, pFrame, &Client, 1, 15, 0);
    CJWindow::Draw(pFrame);
}

bool CJMenu::Close()
{
    if (!m_pOwnerItem)
    {
        Destroy();
        return true;
    }
    CJMenuItem* pOwner = m_pOwnerItem;
    m_pOwnerItem = nullptr;
    pOwner->SetSubMenu(this);
    if (m_pParent) m_pParent->RemoveChild(this);
    return true;
}

int CJMenu::CloseMenuChain()
{
    CJMenuItem* pOwner = m_pOwnerItem;
    if (!m_pParent) return 0;
    if (!pOwner)
    {
        // Deferred: one of this menu's items may be running its choice. Hidden at once, passing the focus on, so
        // that it takes no more input meanwhile.
        Show(false, 1);
        RequestClose();
        return 1;
    }
    if (!Close()) return 0;
    return pOwner->CloseParentMenu();
}

void CJMenu::PlaceSubMenu(CJMenuItem* pItem, CJMenu* pSubMenu)
{
    CJWindow* pRoot = GetRootWindow();
    const int ScreenWidth = pRoot->GetWidth(), ScreenHeight = pRoot->GetHeight();
    const CRect& Item = pItem->GetAbsoluteRect();
    const int Width = pSubMenu->GetWidth(), Height = pSubMenu->GetHeight();
    int x = Item.right, y = Item.top;
    // Not room on the right: the left side of this menu; not room below: bottoms aligned. Each only when it fits.
    if (ScreenWidth - x < Width && Item.right - (Width + GetWidth()) >= 0) x = Item.right - (Width + GetWidth());
    if (ScreenHeight - y < Height && Item.top - (Height - Item.Height()) >= 0) y = Item.top - (Height - Item.Height());
    // x and y are screen points; kPlaceAt counts from the parent's client area.
    const CRect& Parent = m_pParent->GetAbsoluteRect();
    x -= Parent.left + m_pParent->GetClientLeft() - m_pParent->GetScrollX();
    y -= Parent.top + m_pParent->GetClientTop() - m_pParent->GetScrollY();
    m_pParent->AddChildInFront(pSubMenu, kPlaceAt, nullptr, x, y, kFlagPixels | kFlagClamp);
}

int CJMenu::OnKeyDown(int Key)
{
    if (Key == 13)
    {
        ActivateFocusedItem();
        return 1;
    }
    return CJWindow::OnKeyDown(Key);
}

int CJMenu::OnShortcutKey(int Key)
{
    // A chosen context menu stays hidden in the tree until the next update, where shortcut letters still reach it.
    if (IsCloseRequested()) return 0;
    return CJSolidWindow::OnShortcutKey(Key);
}

void CJMenu::SetFocus(bool Focus)
{
    UpdateCommandState();
    CJWindow::SetFocus(Focus);
}

void CJMenu::AddSeparator()
{
    CJMenuItem* pLast = dynamic_cast<CJMenuItem*>(m_pBackChild);
    if (!m_pBackChild || (pLast && pLast->IsSeparator())) return;
    AddItem(new (__FILE__, __LINE__) CSeparatorMenuItem(this));
}

void CJMenu::ActivateFocusedItem()
{
    if (CJMenuItem* pItem = GetFocusedItem()) pItem->Choose();
}

// --- pull-down menu ---

CJPullDownMenu::CJPullDownMenu(CJWindow* pParent) : CJMenu(pParent)
{
    SetModal(true);
}

void CJPullDownMenu::AddItem(CJMenuItem* pItem)
{
    AddChild(pItem, m_pFrontChild ? kPlaceBelowPrevious : kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    int Widest = 0;
    for (CJWindow* p = m_pFrontChild; p; p = p->GetNextSibling())
        Widest = std::max(Widest, p->GetWidth());
    for (CJWindow* p = m_pFrontChild; p; p = p->GetNextSibling())
    {
        p->SetWidth(Widest);
        GrowToFitChild(p, kDefault);
    }
}

int CJPullDownMenu::OnMouseDown(int Button, const CPoint& Point)
{
    if (CJWindow::OnMouseDown(Button, Point)) return 1;
    if (!Inside(m_AbsoluteRect, Point)) CloseMenuChain();
    return 1;
}

int CJPullDownMenu::OnKeyDown(int Key)
{
    switch (Key)
    {
    case 10:
        FocusNextTabStop();
        return 1;
    case 6:
        FocusPrevTabStop();
        return 1;
    case 27:
        Close();
        return 1;
    case 13:
        ActivateFocusedItem();
        return 1;
    case 12: {
        // Into the focused item's sub-menu; from the last level of a menu bar's chain, on to the next heading.
        CJMenuItem* pItem = GetFocusedItem();
        if (pItem && pItem->GetSubMenu())
        {
            pItem->Choose();
            return 1;
        }
        break;
    }
    case 11: {
        // Out of a sub-menu, back to its item.
        CJMenuItem* pOwner = GetOwnerItem();
        if (pOwner && dynamic_cast<CJPullDownMenu*>(pOwner->GetParent()))
        {
            Close();
            return 1;
        }
        break;
    }
    default:
        return CJMenu::OnKeyDown(Key);
    }
    // Left or Right not taken here: a drop-down of a menu bar moves on to the neighbouring heading.
    CJMenuItem* pOwner = GetOwnerItem();
    CJMenuBar* pBar = pOwner ? dynamic_cast<CJMenuBar*>(pOwner->GetParent()) : nullptr;
    if (!pBar) return CJMenu::OnKeyDown(Key);
    Close();
    pBar->OpenNeighbour(pOwner, Key == 11 ? -1 : 1);
    return 1;
}

void CJPullDownMenu::PrepareForCommand()
{
    Show(false, 1);
}

// --- menu bar ---

CJMenuBar::CJMenuBar(CJWindow* pParent) : CJMenu(pParent) {}

void CJMenuBar::AddItem(CJMenuItem* pItem)
{
    AddChild(pItem, m_pFrontChild ? kPlaceRightOfPrevious : kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
}

int CJMenuBar::OnMouseDown(int Button, const CPoint& Point)
{
    CJWindow::OnMouseDown(Button, Point);
    return 1;
}

int CJMenuBar::OnKeyDown(int Key)
{
    switch (Key)
    {
    case 11:
        FocusPrevTabStop();
        return 1;
    case 12:
        FocusNextTabStop();
        return 1;
    case 13:
        ActivateFocusedItem();
        return 1;
    default:
        return CJWindow::OnKeyDown(Key);
    }
}

void CJMenuBar::PlaceSubMenu(CJMenuItem* pItem, CJMenu* pSubMenu)
{
    CJWindow* pRoot = GetRootWindow();
    const CRect& Item = pItem->GetAbsoluteRect();
    const int x = Item.left;
    int y = Item.bottom;
    if (pRoot->GetHeight() < Item.bottom + pSubMenu->GetHeight()) y = Item.top - pSubMenu->GetHeight();
    pRoot->AddChildInFront(pSubMenu, kPlaceAt, nullptr, x, y, kFlagPixels | kFlagClamp);
}

void CJMenuBar::OpenNeighbour(CJMenuItem* pFrom, int Step)
{
    if (!pFrom || pFrom->GetParent() != this) return;
    CJMenuItem* pNext = dynamic_cast<CJMenuItem*>(Step < 0 ? pFrom->GetPrevTabStop() : pFrom->GetNextTabStop());
    if (!pNext) pNext = pFrom;
    ActivateChild(pNext);
    if (pNext->GetSubMenu()) pNext->Choose();
}
