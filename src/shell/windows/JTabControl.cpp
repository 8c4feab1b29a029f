// The tab control's pages, switching, tab layout with squeezing, mouse and keyboard, and drawing.
#include "shell/windows/JTabControl.h"

#include "blit/BlitTrans.h"
#include "frames/Font.h"
#include "frames/FrameInterface.h"
#include "frames/ProxyFrame.h"
#include "shell/KeyboardState.h"
#include "shell/windows/JButton.h"

#include <algorithm>

// Keeps a list of page windows, shows the current one below a strip of tabs and switches between
// them by mouse, keyboard or program. m_Pages, m_TabRects and m_CurrentPage belong together: the
// pages are also child windows, each has a tab rectangle at the same index, and adding or removing
// one must update all three. Mouse, keyboard and program switching end in SelectPage, while
// LayOutTabs computes the rectangles that Draw and OnMouseDown read. A change of size or of tab
// visibility passes through SetRect, which resizes the pages.
CJTabControl::CJTabControl(CJWindow* pParent) : CJWindow(pParent, "~CJTabControl")
{
    SetTabStop(true);
    SetBorderMargin(0);
    ShowTabs(1);
}

void CJTabControl::ShowTabs(int Show)
{
    m_TabsShown = Show;
    // A font height of 12 and an inset of 3 make a strip of 12 + 6 + 2 = 20 pixels. Hidden tabs
    // make it 0, so code that places pages below the strip needs no separate case.
    m_TabHeight = Show ? (m_pFont ? m_pFont->GetHeight() : 0) + 2 * m_TextInset + 2 : 0;
    if (m_Pages.GetNumItems() == 0) return;
    // The pages move up into the strip's place (or down below it) and the tabs are laid out afresh.
    for (u32 i = 0; i < m_Pages.GetNumItems(); ++i)
        m_Pages[i]->SetPosition(m_Pages[i]->GetRect().left, m_TabHeight);
    SetRect(m_Rect);
}

void CJTabControl::RemoveChild(CJWindow* pChild)
{
    CJWindow::RemoveChild(pChild);
    // A child that is not a page, or one merely being reordered, needs nothing beyond the base
    // call.
    const int Index = m_bReordering ? -1 : m_Pages.Find(pChild);
    if (Index < 0) return;
    // A page that leaves (taken out or destroyed) is forgotten, and another one is shown in place of the current.
    const unsigned Removed = static_cast<unsigned>(Index);
    m_Pages.RemoveAt(Removed);
    const unsigned Count = m_Pages.GetNumItems();
    // The index must keep naming the same page after the list closes up: removing page 1 while
    // page 3 is current makes the current index 2. If the current page itself goes, its successor
    // takes over, or the new last page when there is none.
    if (Removed < m_CurrentPage)
        --m_CurrentPage;
    else if (Removed == m_CurrentPage && Count > 0)
    {
        if (m_CurrentPage >= Count) m_CurrentPage = Count - 1;
        m_Pages[m_CurrentPage]->Show(true, 0);
    }
    if (Count == 0) m_CurrentPage = 0;
    // LayOutTabs only adds rectangles, so the surplus has to be cut here.
    while (m_TabRects.GetNumItems() > Count)
        m_TabRects.RemoveAt(m_TabRects.GetNumItems() - 1);
    LayOutTabs();
}

void CJTabControl::SendChildToBack(CJWindow* pChild)
{
    // The base takes the child out and adds it again: it stays a page.
    m_bReordering = true;
    CJWindow::SendChildToBack(pChild);
    m_bReordering = false;
}

int CJTabControl::AddPage(CJWindow* pPage)
{
    const int Index = static_cast<int>(m_Pages.Add(pPage));
    // The page is already in m_Pages when it becomes a child, and it is placed directly below the
    // strip.
    AddChild(pPage, kPlaceAt, nullptr, 0, m_TabHeight, kFlagPixels);
    if (Index > 0) m_Pages[static_cast<u32>(Index - 1)]->Show(false, 0);
    m_CurrentPage = static_cast<unsigned>(Index);
    LayOutTabs();
    EqualizeWidths(m_pFrontChild, m_pBackChild, 0);
    return Index;
}

void CJTabControl::LayOutTabs()
{
    const u32 Count = m_Pages.GetNumItems();
    while (m_TabRects.GetNumItems() < Count)
        m_TabRects.Add(CRect());
    // Cleared before the early return so that no squeeze from an earlier layout remains.
    m_Squeeze = 0;
    if (!m_TabsShown || Count == 0) return;
    int x = 0;
    for (u32 i = 0; i < Count; ++i)
    {
        const int w = m_pFont ? m_pFont->GetTextWidth(m_Pages[i]->GetText()) : 0;
        m_TabRects[i] = CRect(x, 0, x + w + 2 * m_TextInset + 2, m_TabHeight);
        x = m_TabRects[i].right;
    }
    const int Width = GetWidth();
    if (x > Width && Width > 0 && Count >= 2)
    {
        // Tabs that are too wide together slide over each other until the last one ends at the
        // right edge. Three tabs of 50 in a width of 120 are 30 too wide: the second moves left by
        // 15 and the third by 30, giving 0-50, 35-85 and 70-120. At least two tabs are required,
        // as Steps would otherwise be 0.
        const int Overlap = x - Width;
        const int Steps = static_cast<int>(Count - 1);
        m_Squeeze = static_cast<unsigned>(Overlap / Steps);
        // Multiplying before dividing spreads the remainder: an excess of 31 over two steps shifts
        // by 15 and 31, so the last tab still ends exactly at the edge.
        for (u32 i = 1; i < Count; ++i)
            m_TabRects[i].Offset(-(static_cast<int>(i) * Overlap) / Steps, 0);
    }
}

void CJTabControl::SelectPage(unsigned Index, int Silent)
{
    // Choosing the current page or an index out of range does nothing and plays no sound.
    if (Index == m_CurrentPage || Index >= m_Pages.GetNumItems()) return;
    if (!Silent) PlayInterfaceSound("UI/Button Switch.wav");
    CJWindow* pNew = m_Pages[Index];
    pNew->Show(true, 0);
    ActivateChild(pNew);
    // m_CurrentPage still names the old page here, so it may only be changed after this line.
    if (m_CurrentPage < m_Pages.GetNumItems()) m_Pages[m_CurrentPage]->Show(false, 0);
    m_CurrentPage = Index;
}

void CJTabControl::SelectPageWindow(CJWindow* pPage)
{
    const int Index = m_Pages.Find(pPage);
    if (Index >= 0) SelectPage(static_cast<unsigned>(Index), 1);
}

void CJTabControl::NextPage(int Silent)
{
    const unsigned Count = m_Pages.GetNumItems();
    // The step wraps round, from page 2 of 0 to 2 back to page 0. The check for pages also keeps
    // the remainder from dividing by zero.
    if (Count) SelectPage((m_CurrentPage + 1) % Count, Silent);
}

void CJTabControl::PrevPage(int Silent)
{
    const unsigned Count = m_Pages.GetNumItems();
    // Page 0 is handled apart because the index is unsigned and subtracting 1 would give a huge
    // number.
    if (Count) SelectPage(m_CurrentPage == 0 ? Count - 1 : m_CurrentPage - 1, Silent);
}

void CJTabControl::FitToPages()
{
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->GetNextSibling())
        GrowToFitChild(pChild, kDefault);
}

void CJTabControl::SetRect(const CRect& Rect)
{
    CJWindow::SetRect(Rect);
    if (m_Pages.GetNumItems() == 0) return;
    if (m_TabsShown) LayOutTabs();
    // Hidden pages are resized as well, so SelectPage can show one without laying it out.
    for (u32 i = 0; i < m_Pages.GetNumItems(); ++i)
        m_Pages[i]->SetSize(GetWidth(), GetHeight() - m_TabHeight);
}

int CJTabControl::OnMouseDown(int Button, const CPoint& Point)
{
    if (m_TabsShown && Button == 0)
    {
        // Turns the absolute point into the scrolled client coordinates that the tab rectangles
        // use.
        const CPoint p(Point.x - m_AbsoluteRect.left - GetClientLeft() + GetScrollX(),
                       Point.y - m_AbsoluteRect.top - GetClientTop() + GetScrollY());
        if (p.y < m_TabHeight)
        {
            // Searched from the last tab back, so that where squeezed tabs overlap the later one
            // gets the click: with tabs at 0-50 and 35-85, x = 40 selects the second.
            for (u32 i = m_Pages.GetNumItems(); i-- > 0;)
            {
                const CRect& r = m_TabRects[i];
                if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
                {
                    SelectPage(i, 0);
                    break;
                }
            }
            // A click on the strip beside the tabs is used up too and does not reach the base.
            return 1;
        }
    }
    return CJWindow::OnMouseDown(Button, Point);
}

int CJTabControl::OnKeyDown(int Key)
{
    // Key 9 is Tab. Ctrl+Tab goes forward and Ctrl+Shift+Tab back; without Ctrl, or with the tabs
    // hidden, the key goes to the base.
    if (m_TabsShown && Key == 9 &&
        (KeyboardState::IsModifierDown(KeyboardState::kModifierLeftControl) ||
         KeyboardState::IsModifierDown(KeyboardState::kModifierRightControl)))
    {
        if (KeyboardState::IsModifierDown(KeyboardState::kModifierLeftShift) ||
            KeyboardState::IsModifierDown(KeyboardState::kModifierRightShift))
            PrevPage(0);
        else
            NextPage(0);
        return 1;
    }
    return CJWindow::OnKeyDown(Key);
}

void CJTabControl::Draw(CFrameInterface* pFrame)
{
    const u32 Count = m_Pages.GetNumItems();
    if (m_TabsShown)
    {
        for (u32 i = 0; i < Count; ++i)
        {
            CRect r = m_TabRects[i];
            const bool bCurrent = i == m_CurrentPage;
            // The label of a covered tab gives up inset by the squeeze, down to 0, to keep more of
            // its text in view: inset 3 and squeeze 2 leave 1.
            const int Inset = bCurrent ? m_TextInset : std::max(0, m_TextInset - static_cast<int>(m_Squeeze));
            // Squeezed tabs overlap: each is covered by the one after it, and none paints over the current tab.
            CRect Clip = m_TabRects[i];
            // With tabs at 0-50, 35-85 and 70-120 and the second current, the first is clipped to
            // 0-35 and the third to 85-120, while the second is drawn whole.
            if (!bCurrent && i + 1 < Count) Clip.right = m_TabRects[i + 1].left;
            if (i == m_CurrentPage + 1) Clip.left = m_TabRects[m_CurrentPage].right;
            // A tab narrower than the part covered by the current one would get a reversed
            // rectangle; this makes it empty.
            if (Clip.right < Clip.left) Clip.right = Clip.left;
            COffsetClippedProxyFrame Clipped(pFrame);
            Clipped.SetClippingRect(Clip);
            if (!bCurrent)
            {
                r.top += 1;
                GetBlitTrans().SetBlendLevel(0.8f);
            }
            DrawBevel(m_pFont, &Clipped, &r, 1, 7, bCurrent ? 1 : 0);
            if (m_pFont) m_pFont->DrawText(&Clipped, r.left + Inset + 1, r.top + Inset + 1, m_Pages[i]->GetText(), 0);
            // The blend level outlives this tab, so it must go back to full before anything else
            // is drawn.
            GetBlitTrans().SetBlendLevel(1.0f);
        }
    }
    CJWindow::Draw(pFrame);
    if (m_TabsShown)
    {
        const CRect Page(0, m_TabHeight, GetWidth(), GetHeight());
        DrawBevel(m_pFont, pFrame, &Page, 1, 13, 1);
        if (Count)
        {
            const CRect& Current = m_TabRects[m_CurrentPage];
            // The border beside the current tab is drawn as separate left and right pieces,
            // leaving out the stretch below the tab. The first page has no left piece.
            if (m_CurrentPage != 0)
            {
                const CRect Left(0, m_TabHeight, Current.left, GetHeight());
                DrawBevel(m_pFont, pFrame, &Left, 1, 2, 1);
            }
            if (Current.right <= GetWidth())
            {
                const CRect Right(Current.right, m_TabHeight, GetWidth(), GetHeight());
                DrawBevel(m_pFont, pFrame, &Right, 1, 2, 1);
            }
        }
    }
}
