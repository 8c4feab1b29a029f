// The combo box, its drop-down list and the pop-up menu.
#include "shell/windows/JComboBox.h"

#include "blit/BlitNormalWrap.h"
#include "foundation/Debug.h"
#include "foundation/VirtualArray.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FrameInterface.h"
#include "shell/windows/JButton.h"

#include <algorithm>

namespace
{
// The engine's key codes.
enum
{
    kKeyUp = 6,
    kKeyDown = 10,
    kKeyEnter = 13,
    kKeyF4 = 20,
    kKeyEscape = 27,
};

bool Contains(const CRect& Rect, const CPoint& Point)
{
    return Point.x >= Rect.left && Point.x < Rect.right && Point.y >= Rect.top && Point.y < Rect.bottom;
}

// Rows a drop-down shows at most.
constexpr unsigned kTreeRows = 20;
constexpr unsigned kListRows = 14;
// A tree over a list of more items opens with room for folders to open.
constexpr unsigned kSmallList = 14;
constexpr unsigned kTreeExtraRows = 30;
} // namespace

// Drop-down.

CJPopUpListBox::CJPopUpListBox(CJWindow* pParent, CJComboBox* pOwner, CVirtualTree* pTree, CListFilter* pFilter)
    : CJListBox(pParent, pTree, pFilter, 999999, 1), m_pOwner(pOwner)
{
    SetModal(true);
    SetTransparent(0);
    unsigned Rows = GetNumRows();
    CVirtualArray* pArray = pTree ? pTree->GetVirtualArray() : nullptr;
    if (m_bTreeMode && !(pArray && pArray->GetNumItems() <= kSmallList)) Rows += kTreeExtraRows;
    SetVisibleRows(std::min(kTreeRows, Rows));
    OpenAtOwner(true);
}

CJPopUpListBox::CJPopUpListBox(CJWindow* pParent, CJComboBox* pOwner, CVirtualArray* pArray, CListFilter* pFilter)
    : CJListBox(pParent, pArray, pFilter, 999999, 1), m_pOwner(pOwner)
{
    SetModal(true);
    SetTransparent(0);
    SetVisibleRows(std::min(kListRows, GetNumRows()));
    OpenAtOwner(false);
}

CJPopUpListBox::~CJPopUpListBox()
{
    // Deleted by the window tree rather than by the owner's CloseDropDown: the owner must not delete it again.
    m_bClosing = 1;
    if (m_pOwner && m_pOwner->m_pDropDown == this) m_pOwner->m_pDropDown = nullptr;
}

void CJPopUpListBox::OpenAtOwner(bool bKeepOnScreen)
{
    if (!m_pOwner) return;
    CJWindow* pRoot = m_pOwner->GetRootWindow();
    if (pRoot == m_pOwner) return;
    pRoot->AddChild(this, kPlaceKeep, nullptr, kDefault, kDefault, 0);
    // Positions in the root from absolute ones.
    const CRect& Root = pRoot->GetAbsoluteRect();
    const CRect& Owner = m_pOwner->GetAbsoluteRect();
    const int dx = pRoot->GetScrollX() - Root.left, dy = pRoot->GetScrollY() - Root.top;
    SetPosition(Owner.left + dx, Owner.bottom + dy);
    if (m_AbsoluteRect.bottom > Root.bottom)
    {
        // No room below the field: above it, or failing that ending at the bottom of the screen.
        int y = Owner.top - GetHeight();
        if (bKeepOnScreen && y < Root.top) y = Root.bottom - GetHeight();
        SetY(y + dy);
    }
    pRoot->ActivateChild(this);
}

void CJPopUpListBox::Draw(CFrameInterface* pFrame)
{
    if (!m_Transparent)
    {
        if (CFrame* pTexture = GetWindowTexture())
        {
            // The texture scrolls with the rows.
            CRect Dest(0, 0, m_ContentWidth, m_ContentHeight);
            CRect Source(0, m_ScrollPos, m_ContentWidth, m_ContentHeight + m_ScrollPos);
            pFrame->Blit(pTexture, &Source, &Dest, &GetBlitNormalWrapPow2());
        }
    }
    DrawContents(pFrame, 1);
}

void CJPopUpListBox::Choose()
{
    // Closing deletes this window: only the owner is used from here on.
    CJComboBox* pOwner = m_pOwner;
    pOwner->CloseDropDown(true);
    if (CJWindow* pParent = pOwner->GetParent()) pParent->ActivateChild(pOwner);
    pOwner->NotifyParent(0);
}

void CJPopUpListBox::Cancel()
{
    CJComboBox* pOwner = m_pOwner;
    pOwner->CloseDropDown(false);
    if (CJWindow* pParent = pOwner->GetParent()) pParent->ActivateChild(pOwner);
}

int CJPopUpListBox::OnMouseDown(int Button, const CPoint& Point)
{
    // Being modal, the drop-down hears presses anywhere: one outside it cancels.
    if (!Contains(m_VisibleRect, Point) && m_pOwner)
    {
        Cancel();
        return 1;
    }
    return CJListBox::OnMouseDown(Button, Point);
}

int CJPopUpListBox::OnMouseUp(int Button, const CPoint& Point)
{
    // A press on the scroll bar is the bar's: only a press this list captured can choose.
    const bool bEndsOwnPress = Button == 0 && (m_CapturedButtons & 1u) && Contains(m_VisibleRect, Point);
    const int Result = CJListBox::OnMouseUp(Button, Point);
    if (!bEndsOwnPress || !m_pOwner || static_cast<u32>(m_Selection) >= GetNumRows()) return Result;
    const CListBoxRow& Row = GetRow(m_Selection);
    if (Row.HasChildren)
    {
        if (Row.Expanded)
            Collapse(m_Selection);
        else
            Expand(m_Selection);
    }
    else
    {
        Choose();
    }
    return Result;
}

int CJPopUpListBox::OnKeyDown(int Key)
{
    if (m_pOwner)
    {
        if ((Key == kKeyF4 || Key == kKeyEnter) && GetSelectedItem() != -1)
        {
            Choose();
            return 1;
        }
        if (Key == kKeyEscape)
        {
            Cancel();
            return 1;
        }
    }
    return CJListBox::OnKeyDown(Key);
}

void CJPopUpListBox::SetFocus(bool Focus)
{
    CJListBox::SetFocus(Focus);
    // Another window took the focus: the browsed selection stays.
    if (!Focus && !m_bClosing && m_pOwner) m_pOwner->CloseDropDown(true);
}

void CJPopUpListBox::NotifyParent(int Code)
{
    // The parent is the root window, which must not hear the drop-down.
    if (m_pOwner) m_pOwner->OnChildNotify(this, Code);
}

void CJPopUpListBox::Expand(int Row)
{
    // Opening a folder can move the focus; that must not close the drop-down.
    const int Saved = m_bClosing;
    m_bClosing = 1;
    CJListBox::Expand(Row);
    Measure();
    SetWidthToFit();
    if (m_pParent)
    {
        const CRect& Parent = m_pParent->GetAbsoluteRect();
        if (m_AbsoluteRect.right > Parent.right)
            SetX(Parent.right - GetWidth() - Parent.left + m_pParent->GetScrollX());
    }
    m_bClosing = Saved;
}

// Combo box.

CJComboBox::CJComboBox(CJWindow* pParent, CVirtualArray* pArray, int WidthInFontUnits, CListFilter* pFilter)
    : CJWindow(pParent)
{
    Build(CreateDropDownButton(this), pArray, WidthInFontUnits, pFilter);
}

CJComboBox::CJComboBox(CJWindow* pParent, CVirtualTree* pTree, int WidthInFontUnits, CListFilter* pFilter)
    : CJWindow(pParent)
{
    Build(CreateDropDownButton(this), pTree, WidthInFontUnits, pFilter);
}

CJComboBox::CJComboBox(CJWindow* pParent, CJButton* pButton, CVirtualArray* pArray, int WidthInFontUnits,
                       CListFilter* pFilter)
    : CJWindow(pParent)
{
    Build(pButton, pArray, WidthInFontUnits, pFilter);
}

template <typename Source>
void CJComboBox::Build(CJButton* pButton, Source* pSource, int WidthInFontUnits, CListFilter* pFilter)
{
    SetTabStop(true);
    SetOutline(true);
    SetBorderMargin(0);
    const int Unit = GetSpacingUnit();
    m_Width = static_cast<unsigned>(std::max(0, WidthInFontUnits)) * static_cast<unsigned>(Unit);

    pButton->SetTabStop(false);
    pButton->SetOutline(false);

    // Without a font the unit is 0 and the list takes no requested width.
    const int ListUnits = Unit > 0 ? (static_cast<int>(m_Width) - pButton->GetWidth()) / Unit : 0;
    CJListBox* pList = JNEW CJListBox(this, pSource, pFilter, ListUnits, 1);
    pList->SetTabStop(false);
    pList->SetOutline(false);
    pList->m_bTextFieldStyle = 1;
    pList->m_bShowsSelectionOnly = 1;
    AddChild(pList, kPlaceKeep, nullptr, kDefault, kDefault, 0);

    // To the list's right, overlapping it by one pixel. The members are set once both are children, so the
    // layout of SetRect does not run half-built.
    m_pDropDown = nullptr;
    AddChild(pButton, kPlaceRightOfReference, pList, -1, 0, kFlagPixels);
    m_pList = pList;
    m_pButton = pButton;

    pList->SetWidthToFit();
    pButton->Place(kPlaceRightOfReference, pList, -1, 0, kFlagPixels);
    ActivateChild(pList);
}

CJComboBox::~CJComboBox()
{
    // The drop-down shows the inner list's source (for a list, the inner list's bridge): it goes first.
    CloseDropDown(true);
    if (m_pList)
    {
        CJListBox* pList = m_pList;
        m_pList = nullptr;
        delete pList;
    }
    m_pButton = nullptr; // a child: the base deletes it
}

CJButton* CJComboBox::CreateDropDownButton(CJWindow* pParent)
{
    CJButton* pButton = JNEW CJButton(pParent, CJString(0x25BC, 1), nullptr); // a black down-pointing triangle
    // A theme whose skin does not size buttons leaves it empty: it becomes a square as wide as a row is high.
    if (pButton->GetWidth() <= 0 || pButton->GetHeight() <= 0)
    {
        CFont* pFont = pButton->GetFont();
        const int Side = (pFont ? pFont->GetHeight() : 0) + 2 * pButton->GetSpacingUnit();
        pButton->SetSize(Side, Side);
    }
    return pButton;
}

intptr_t CJComboBox::GetSelectedItem()
{
    return m_pList ? m_pList->GetSelectedItem() : -1;
}

CJString CJComboBox::GetSelectedText()
{
    return m_pList ? m_pList->GetSelectedText() : CJString();
}

void CJComboBox::SetSelection(intptr_t Node, int Silent)
{
    if (m_pList) m_pList->SetSelection(Node, Silent);
}

CVirtualTree* CJComboBox::GetVirtualTree()
{
    return m_pList ? m_pList->GetVirtualTree() : nullptr;
}

void CJComboBox::SetVirtualArray(CVirtualArray* pArray, CListFilter* pFilter)
{
    if (m_pList) m_pList->SetVirtualArray(pArray, pFilter);
    if (m_pDropDown) m_pDropDown->SetVirtualArray(pArray, pFilter);
}

void CJComboBox::SetVirtualTree(CVirtualTree* pTree, CListFilter* pFilter)
{
    if (m_pList) m_pList->SetVirtualTree(pTree, pFilter, 0);
    if (m_pDropDown) m_pDropDown->SetVirtualTree(pTree, pFilter, 0);
}

void CJComboBox::Rebuild()
{
    if (m_pList) m_pList->SetVirtualTree(m_pList->GetVirtualTree(), m_pList->GetFilter(), 0);
}

void CJComboBox::OpenDropDown()
{
    if (m_pDropDown || !m_pList) return;
    m_SavedSelection = m_pList->GetSelectedItem();
    CVirtualTree* pTree = m_pList->GetVirtualTree();
    // Built over the filtered rows, so that it is sized to the rows it will show.
    CJPopUpListBox* pDropDown = JNEW CJPopUpListBox(this, this, pTree, m_pList->GetFilter());
    m_pDropDown = pDropDown;
    pDropDown->m_Sorted = m_pList->m_Sorted;
    pDropDown->SetVirtualTree(pTree, m_pList->GetFilter(), 0);
    // A list narrower than its field (a field widened to line up with others) opens as wide as the field.
    if (pDropDown->GetWidth() < GetWidth()) pDropDown->SetWidth(GetWidth());
    pDropDown->SetSelection(m_SavedSelection, 1);
    pDropDown->CentreSelection();
}

void CJComboBox::CloseDropDown(bool bAccept)
{
    if (!m_pDropDown) return;
    // Forgotten and marked closing first: deleting it takes its focus away, which would close it again.
    CJPopUpListBox* pDropDown = m_pDropDown;
    m_pDropDown = nullptr;
    pDropDown->m_bClosing = 1;
    // Deleted directly: releasing its capture would move the pointer back to where a press started.
    delete pDropDown;
    // On accepting, the inner list already shows the drop-down's selection.
    if (!bAccept && m_pList) m_pList->SetSelection(m_SavedSelection, 0);
}

void CJComboBox::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (!pFrom) return;
    if (pFrom == m_pList)
    {
        NotifyParent(Code);
        return;
    }
    // The field follows every selection move in the drop-down (and the parent hears it from the field).
    if (m_pDropDown && pFrom == m_pDropDown && m_pList) m_pList->SetSelection(m_pDropDown->GetSelectedItem(), 0);
}

int CJComboBox::OnMouseDown(int Button, const CPoint& Point)
{
    if (m_bPopUpMenuMode && Button == 0 && m_pList && Contains(m_pList->GetVisibleRect(), Point))
    {
        OpenDropDown();
        return 1;
    }
    return CJWindow::OnMouseDown(Button, Point);
}

int CJComboBox::OnMouseUp(int Button, const CPoint& Point)
{
    const int Result = CJWindow::OnMouseUp(Button, Point);
    if (m_pButton && m_pButton->WasClicked()) OpenDropDown();
    return Result;
}

int CJComboBox::OnKeyDown(int Key)
{
    if (m_pDropDown)
    {
        if (Key == kKeyEnter)
        {
            CloseDropDown(true);
            ActivateChild(m_pList);
            return 1;
        }
        return CJWindow::OnKeyDown(Key);
    }
    switch (Key)
    {
    case kKeyF4:
        OpenDropDown();
        return 1;
    case kKeyUp:
    case kKeyDown:
        // Opens and moves in one step.
        OpenDropDown();
        return m_pDropDown ? m_pDropDown->OnKeyDown(Key) : 0;
    case kKeyEnter:
        if (m_bEnterNotifies)
        {
            NotifyParent(0);
            return 1;
        }
        break;
    default:
        break;
    }
    // The inner list has the focus: typing goes to its type-ahead.
    return CJWindow::OnKeyDown(Key);
}

void CJComboBox::ActivateChild(CJWindow*)
{
    if (m_pList) CJWindow::ActivateChild(m_pList);
}

void CJComboBox::SetText(const CJString& Text)
{
    if (m_pList)
        m_pList->SetText(Text);
    else
        CJWindow::SetText(Text);
}

const char* CJComboBox::GetTextChars()
{
    return m_pList ? m_pList->GetTextChars() : CJWindow::GetTextChars();
}

const CJString& CJComboBox::GetText()
{
    return m_pList ? m_pList->GetText() : CJWindow::GetText();
}

void CJComboBox::SetRect(const CRect& Rect)
{
    CJWindow::SetRect(Rect);
    if (!m_pList || !m_pButton) return;
    const int ButtonWidth = m_pButton->GetWidth();
    if (m_pButton->GetRect().left != GetWidth() - ButtonWidth) m_pButton->SetX(GetWidth() - ButtonWidth);
    const int ListWidth = GetWidth() - ButtonWidth + 1;
    if (ListWidth > 4 && ListWidth != m_pList->GetWidth())
        m_pList->SetSize(ListWidth, m_pList->GetRowHeight() + 2 * (m_pList->GetSpacingUnit() + 1));
    if (m_pButton->GetRect().top != 0) m_pButton->SetY(0);
    if (m_pButton->GetHeight() != GetHeight()) m_pButton->SetHeight(GetHeight());
}

// Pop-up menu.

CJPopUpMenu::CJPopUpMenu(CJWindow* pParent, CVirtualArray* pArray, int WidthInFontUnits, CListFilter* pFilter)
    : CJComboBox(pParent, pArray, WidthInFontUnits, pFilter)
{
    SetMenuMode();
}

CJPopUpMenu::CJPopUpMenu(CJWindow* pParent, CVirtualTree* pTree, int WidthInFontUnits, CListFilter* pFilter)
    : CJComboBox(pParent, pTree, WidthInFontUnits, pFilter)
{
    SetMenuMode();
}

CJPopUpMenu::CJPopUpMenu(CJWindow* pParent, CJButton* pButton, CVirtualArray* pArray, int WidthInFontUnits,
                         CListFilter* pFilter)
    : CJComboBox(pParent, pButton, pArray, WidthInFontUnits, pFilter)
{
    SetMenuMode();
}

void CJPopUpMenu::SetMenuMode()
{
    m_bPopUpMenuMode = 1;
    // No text caret in the field.
    if (m_pList) m_pList->m_bTextFieldStyle = 0;
}
