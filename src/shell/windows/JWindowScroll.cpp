// CJWindow scrolling (offset, virtual size, docked scroll bars) and per-window settings in the settings store.
#include "shell/windows/JWindow.h"

#include "platform/HalSettings.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JScrollBar.h"
#include "foundation/Debug.h"

#include <algorithm>

namespace
{
// Stored sizes and positions are clamped into this range so that sums of them never overflow.
constexpr int kSettingLimit = 1 << 20;

// Without a settings file the default comes back as it is. With one, the result is clamped: a
// stored 5000000 is read as 1048576.
int ReadSetting(const char* Section, const char* Name, int Default)
{
    const char* File = CJWindow::GetWindowSettingsFile();
    if (!File) return Default;
    return std::clamp(HalReadIniInt(File, Section, Name, Default), -kSettingLimit, kSettingLimit);
}

// Does nothing without a settings file. Values are written unclamped, since the limit is applied
// on reading.
void WriteSetting(const char* Section, const char* Name, int Value)
{
    if (const char* File = CJWindow::GetWindowSettingsFile()) HalWriteIniInt(File, Section, Name, Value);
}
} // namespace

// The block is made on first use, so a window that does not scroll carries none. A caller that may
// leave it all zero should finish with ReleaseScrollInfoIfUnused.
CJWindowScrollInfo* CJWindow::GetScrollInfo()
{
    if (!m_pScrollInfo) m_pScrollInfo = JNEW CJWindowScrollInfo;
    return m_pScrollInfo;
}

// Frees the block once each of its values is back to zero or null. The caller's pointer is cleared
// even if the block stays, so it cannot be used after a possible delete.
void CJWindow::ReleaseScrollInfoIfUnused(CJWindowScrollInfo** ppInfo)
{
    CJWindowScrollInfo* p = m_pScrollInfo;
    if (p && !p->m_ScrollX && !p->m_ScrollY && !p->m_VirtualWidth && !p->m_VirtualHeight && !p->m_ScrollBarsEnabled &&
        !p->m_pVerticalScrollBar && !p->m_pHorizontalScrollBar)
    {
        delete p;
        m_pScrollInfo = nullptr;
    }
    if (ppInfo) *ppInfo = nullptr;
}

// A size of 0 means no limit in that direction. Setting 0 by 0 can free the block.
void CJWindow::SetVirtualSize(int Width, int Height)
{
    CJWindowScrollInfo* p = GetScrollInfo();
    const bool bChanged = p->m_VirtualWidth != Width || p->m_VirtualHeight != Height;
    p->m_VirtualWidth = Width;
    p->m_VirtualHeight = Height;
    ReleaseScrollInfoIfUnused(&p);
    // Setting the same rectangle again makes the window take up the new size.
    if (bChanged) SetRect(m_Rect);
}

void CJWindow::SetScrollPosition(int x, int y)
{
    CJWindowScrollInfo* p = GetScrollInfo();
    // Stops at the end of the content: virtual height 500 and client height 200 turn y 400 into
    // 300. If the content is smaller than the window this goes negative, and the lower limit of 0
    // below then wins.
    if (p->m_VirtualWidth && x + GetClientWidth() > p->m_VirtualWidth) x = p->m_VirtualWidth - GetClientWidth();
    if (p->m_VirtualHeight && y + GetClientHeight() > p->m_VirtualHeight) y = p->m_VirtualHeight - GetClientHeight();
    p->m_ScrollX = std::max(x, 0);
    p->m_ScrollY = std::max(y, 0);
    ReleaseScrollInfoIfUnused(&p);
    // Runs even if nothing moved, which is why SetScrollX and SetScrollY compare first.
    SetRect(m_Rect);
}

void CJWindow::SetScrollX(int x)
{
    if (x != GetScrollX()) SetScrollPosition(x, GetScrollY());
}

void CJWindow::SetScrollY(int y)
{
    if (y != GetScrollY()) SetScrollPosition(GetScrollX(), y);
}

// Scrolls vertically only. The bottom edge is handled last, so a rectangle taller than the window
// ends with its bottom in view.
void CJWindow::ScrollRectIntoView(const CRect& Rect)
{
    if (Rect.top < GetScrollY()) SetScrollPosition(GetScrollX(), Rect.top);
    const int H = GetHeight();
    const int VirtualHeight = m_pScrollInfo ? m_pScrollInfo->m_VirtualHeight : 0;
    // With scroll 0, height 100 and a rectangle from 150 to 170, the new position is 70. The
    // second test also pulls the view back when it runs past the end of the content.
    if (Rect.bottom > GetScrollY() + H || GetScrollY() + H > VirtualHeight)
    {
        if (Rect.bottom - H != GetScrollY()) SetScrollPosition(GetScrollX(), Rect.bottom - H);
    }
}

void CJWindow::EnableScrollBars(bool bOn)
{
    if (bOn && m_pScrollInfo)
    {
        m_pScrollInfo->m_ScrollBarsEnabled = 1;
        return;
    }
    // Leaves early rather than create a block just to switch off what was never on.
    if (!bOn && !m_pScrollInfo) return;
    CJWindowScrollInfo* p = GetScrollInfo();
    // Switching on only sets the flag; the bars themselves are made by UpdateScrollBars when the
    // content needs them.
    p->m_ScrollBarsEnabled = bOn ? 1 : 0;
    if (!bOn)
    {
        CJScrollBar* pVertical = p->m_pVerticalScrollBar;
        CJScrollBar* pHorizontal = p->m_pHorizontalScrollBar;
        // The pointers are cleared before Destroy, so whatever that sets off in this window finds
        // no bar that is going away.
        p->m_pVerticalScrollBar = nullptr;
        p->m_pHorizontalScrollBar = nullptr;
        if (pVertical) pVertical->Destroy();
        if (pHorizontal) pHorizontal->Destroy();
    }
    ReleaseScrollInfoIfUnused(&p);
}

// Decides which bars are needed and fit, removes those that do not, creates the missing ones and
// then places them all. It needs an existing scroll block.
void CJWindow::UpdateScrollBars()
{
    CJWindowScrollInfo* p = m_pScrollInfo;
    if (!p) return;
    const int W = GetWidth(), H = GetHeight();
    const int VW = p->m_VirtualWidth, VH = p->m_VirtualHeight;
    // A horizontal bar would hide the last rows, so a nearly fitting height needs a bar when the width does.
    const bool bNeedV = VH > H || (VH > H - kScrollBarSize && VW > W);
    // A vertical bar takes width from the content. If bars were 16 wide, content of 190 would fit
    // a width of 200 alone but not the 184 left beside the bar.
    const bool bNeedH = bNeedV ? VW > W - kScrollBarSize : VW > W;
    // Small windows go without bars, and two bars ask for more room than one. At 100 by 50 with
    // both needed, only the horizontal bar is shown, because the vertical one wants a height above
    // 60.
    const bool bShowV = bNeedV && (bNeedH ? (W > 30 && H > 60) : (W > 15 && H > 45));
    const bool bShowH = bNeedH && (bNeedV ? (H > 30 && W > 60) : (H > 15 && W > 45));
    if (!bShowV && p->m_pVerticalScrollBar)
    {
        CJScrollBar* pBar = p->m_pVerticalScrollBar;
        p->m_pVerticalScrollBar = nullptr;
        pBar->Destroy();
        // The offset goes with the bar, or the content would stay shifted with no bar to bring it
        // back.
        p->m_ScrollY = 0;
    }
    if (!bShowH && p->m_pHorizontalScrollBar)
    {
        CJScrollBar* pBar = p->m_pHorizontalScrollBar;
        p->m_pHorizontalScrollBar = nullptr;
        pBar->Destroy();
        p->m_ScrollX = 0;
    }
    // Covers the case where there was no bar to remove but a scroll position had been set.
    if (!bShowV) p->m_ScrollY = 0;
    if (!bShowH) p->m_ScrollX = 0;
    for (int Vertical = 1; Vertical >= 0; --Vertical)
    {
        CJScrollBar*& pBar = Vertical ? p->m_pVerticalScrollBar : p->m_pHorizontalScrollBar;
        if (!(Vertical ? bShowV : bShowH) || pBar) continue;
        // Stored through the reference before AddChild, so a layout started from there finds the
        // bar and does not make a second one.
        pBar = JNEW CJScrollBar(this, Vertical);
        AddChild(pBar, kPlaceKeep, nullptr, 0, 0, kFlagNoGrow | kFlagGrowNoMargin);
        pBar->SetTargetWindow(this);
        pBar->SetFromWindow(this);
    }
    // Read only now, after the resets above.
    const int sx = p->m_ScrollX, sy = p->m_ScrollY;
    if (CJScrollBar* pBar = p->m_pVerticalScrollBar)
    {
        // Ends above the horizontal bar when there is one, so the two do not overlap in the
        // corner.
        CRect r(W - kScrollBarSize, GetClientTop(), W, p->m_pHorizontalScrollBar ? H - kScrollBarSize : H);
        // Children shift with the scrolled content; adding the offset cancels that and keeps the
        // bar at the window's edge.
        r.Offset(sx, sy);
        const CRect& Old = pBar->GetRect();
        // An unchanged bar is left alone, so repeated updates do not lay it out again.
        if (Old.left != r.left || Old.top != r.top || Old.right != r.right || Old.bottom != r.bottom) pBar->SetRect(r);
        // The largest position matches the limit in SetScrollPosition: content 500 with client
        // height 200 gives 0 to 300.
        const float Max = static_cast<float>(VH - GetClientHeight());
        if (pBar->GetMin() != 0.0f || pBar->GetMax() != Max) pBar->SetRange(0.0f, Max);
        if (pBar->GetPosition() != static_cast<float>(sy)) pBar->SetPosition(static_cast<float>(sy), 1);
    }
    if (CJScrollBar* pBar = p->m_pHorizontalScrollBar)
    {
        CRect r(GetClientLeft(), H - kScrollBarSize, p->m_pVerticalScrollBar ? W - kScrollBarSize : W, H);
        r.Offset(sx, sy);
        const CRect& Old = pBar->GetRect();
        if (Old.left != r.left || Old.top != r.top || Old.right != r.right || Old.bottom != r.bottom) pBar->SetRect(r);
        const float Max = static_cast<float>(VW - GetClientWidth());
        if (pBar->GetMin() != 0.0f || pBar->GetMax() != Max) pBar->SetRange(0.0f, Max);
        if (pBar->GetPosition() != static_cast<float>(sx)) pBar->SetPosition(static_cast<float>(sx), 1);
    }
}

// --- settings ---

void CJWindow::LoadSettings(const char* Section, int WithSize)
{
    // A copy: changing the text later does not move or free the section the destructor saves under.
    m_SettingsSection = Section ? CJString(Section) : m_Text;
    m_HasSettingsSection = true;
    m_SettingsWithSize = WithSize;
    // A second, local copy keeps s valid even if a call below changes the member.
    const CJString SectionText = m_SettingsSection;
    const char* s = SectionText.GetpChars();
    if (WithSize)
    {
        const int Width = ReadSetting(s, "Width", GetWidth());
        const int Height = ReadSetting(s, "Height", GetHeight());
        // Both must be positive, otherwise the present size stays.
        if (Width > 0 && Height > 0) SetSize(Width, Height);
    }
    int x = ReadSetting(s, "Position X", m_Rect.left);
    int y = ReadSetting(s, "Position Y", m_Rect.top);
    const int Shown = ReadSetting(s, "Show Window", m_Shown ? 1 : 0);
    const int Transparent = ReadSetting(s, "Transparent Window", m_Transparent);
    SetTransparent(Transparent != 0);
    // Taken after the stored size was applied, since the corrections below depend on it.
    const int W = GetWidth(), H = GetHeight();
    if (CJWindow* P = m_pParent)
    {
        const CRect& a = P->m_AbsoluteRect;
        const CRect& v = P->m_VisibleRect;
        // Only a window past an edge is moved; one partly in view keeps its place. With the parent
        // at 0 and its visible right at 800, a stored x of 900 and width 200 becomes 600, while x
        // -300 ends past the left edge and becomes 0.
        if (x + a.left > v.right) x = v.right - a.left - W;
        if (y + a.top > v.bottom) y = v.bottom - a.top - H;
        if (x + W + a.left < v.left) x = v.left - a.left;
        if (y + H + a.top < v.top) y = v.top - a.top;
    }
    else
    {
        if (x + W < 0) x = 0;
        if (y + H < 0) y = 0;
        // Without a screen window only the left and top edges can be checked.
        if (CScreenWindow* pScreen = CScreenWindow::Instance())
        {
            if (x > pScreen->GetWidth() - 1) x = pScreen->GetWidth() - W;
            if (y > pScreen->GetHeight() - 1) y = pScreen->GetHeight() - H;
        }
    }
    if (x != m_Rect.left || y != m_Rect.top) SetPosition(x, y);
    if ((Shown != 0) != m_Shown) Show(Shown != 0, 1);
    // Cascade off windows already in the same place; bounded, so a crowded parent cannot loop for ever.
    for (int i = 0; i < 1000 && m_pParent && m_pParent->IsRectTaken(m_AbsoluteRect, this); ++i)
        SetPosition(m_Rect.left + 10, m_Rect.top + 10);
}

// Writes the names LoadSettings reads, with the position relative to the parent. The section falls
// back to the window's text, so that text must be the same at loading.
void CJWindow::SaveSettings(const char* Section, int WithSize)
{
    const CJString SectionText = Section ? CJString(Section) : m_Text;
    const char* s = SectionText.GetpChars();
    if (WithSize)
    {
        WriteSetting(s, "Width", GetWidth());
        WriteSetting(s, "Height", GetHeight());
    }
    WriteSetting(s, "Position X", m_Rect.left);
    WriteSetting(s, "Position Y", m_Rect.top);
    WriteSetting(s, "Show Window", m_Shown ? 1 : 0);
    WriteSetting(s, "Transparent Window", m_Transparent);
}
