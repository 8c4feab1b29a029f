// The scroll bar's layout, position and range, arrow, paging and thumb presses, wheel steps, cursors, docking and
// drawing.
#include "shell/windows/JScrollBar.h"

#include "blit/BlitNormalWrap.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FrameInterface.h"

#include <algorithm>

namespace
{
// The right and bottom edges lie outside, so a point on the border between two adjoining parts
// belongs to just one of them.
bool Inside(const CRect& r, const CPoint& p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Inverted rects count as empty too. Layout makes one when the bar is too short for its two
// arrows.
bool IsEmptyRect(const CRect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

// The strings are built on the first call and live until the program ends, so the returned
// reference stays valid. The mask on the index keeps it within the four entries for any argument.
const CJString& CJScrollBar::GetArrowText(int Which)
{
    // Black up, down, left and right triangles, one wide character each.
    static const CJString s_Texts[4] = {CJString(0x25B2, 1), CJString(0x25BC, 1), CJString(0x25C4, 1),
                                        CJString(0x25BA, 1)};
    return s_Texts[Which & 3];
}

CJScrollBar::CJScrollBar(CJWindow* pParent, int Orientation)
    : CJWindow(pParent, "~CJScrollBar"), m_Orientation(Orientation)
{
    // SetSize here runs this class's own override, so the part rects are laid out before the
    // constructor returns. 415 is only the starting length; docking or the owner changes it.
    if (Orientation)
        SetSize(kScrollBarSize, 415);
    else
        SetSize(415, kScrollBarSize);
}

// The base stores the size first because Layout reads it back through GetWidth and GetHeight.
void CJScrollBar::SetSize(int Width, int Height)
{
    CJWindow::SetSize(Width, Height);
    Layout();
}

void CJScrollBar::SetRect(const CRect& Rect)
{
    CJWindow::SetRect(Rect);
    Layout();
    // Only a bar that scrolls its own parent is docked. A free-standing bar, or one whose target
    // is another window, keeps the rect it was given.
    if (!m_pTarget || m_pTarget != m_pParent) return;
    // A window's own bar is its child and would scroll with the content: keep it on the client edge.
    CJWindow* pParent = m_pParent;
    // Children are placed in content coordinates, so adding the parent's scroll offset cancels the
    // scrolling. With a parent 300 wide, a bar 16 wide and a horizontal scroll of 50, left becomes
    // 334, which shows at 284.
    const int sx = pParent->GetScrollX(), sy = pParent->GetScrollY();
    CRect Docked = GetRect();
    int Length;
    if (m_Orientation)
    {
        Docked.SetPositionAndSize(pParent->GetWidth() + sx - GetWidth(), pParent->GetClientTop() + sy, GetWidth(),
                                  GetHeight());
        Length = pParent->GetClientHeight();
    }
    else
    {
        Docked.SetPositionAndSize(pParent->GetClientLeft() + sx, pParent->GetHeight() + sy - GetHeight(), GetWidth(),
                                  GetHeight());
        Length = pParent->GetClientWidth();
    }
    // The base SetRect is called by name, and only when the position differs, so docking does not
    // start this override over again.
    const CRect& Now = GetRect();
    if (Docked.left != Now.left || Docked.top != Now.top)
    {
        CJWindow::SetRect(Docked);
        Layout();
    }
    // The bar follows the client length of its parent. A new length usually means the visible part
    // of the content changed as well, so range and page step are read again from the window. A
    // client area without length leaves the bar as it is.
    if ((m_Orientation ? GetHeight() : GetWidth()) != Length && Length > 0)
    {
        if (m_Orientation)
            CJWindow::SetSize(GetWidth(), Length);
        else
            CJWindow::SetSize(Length, GetHeight());
        Layout();
        SetFromWindow(pParent);
    }
}

void CJScrollBar::Layout()
{
    const int w = GetWidth(), h = GetHeight();
    m_TroughRect = CRect(0, 0, w, h);
    // The thickness of the bar is also the side of the square arrows. A vertical bar 16 by 415
    // gets arrows at 0 to 16 and 399 to 415, with the trough from 16 to 399 between them.
    const int a = m_Orientation ? w : h;
    if (m_Orientation)
    {
        m_TroughRect.top += a;
        m_TroughRect.bottom -= a;
    }
    else
    {
        m_TroughRect.left += a;
        m_TroughRect.right -= a;
    }
    m_FirstArrowRect = CRect(0, 0, a, a);
    m_SecondArrowRect = CRect(w - a, h - a, w, h);
    // The thumb comes last because it is measured from the trough rect set above.
    LayoutThumb();
}

// Derives the thumb and m_PixelsPerUnit from range, position and trough. It must run after a
// change to any of these, since presses, drags and drawing use the stored results.
void CJScrollBar::LayoutThumb()
{
    m_ThumbRect = m_TroughRect;
    const int L = m_Orientation ? m_TroughRect.Height() : m_TroughRect.Width();
    const float R = m_Max - m_Min;
    // An empty range (or no trough) has no travel: the thumb fills the trough and the position maps to its start.
    if (R <= 0.0f || L <= 0)
    {
        m_PixelsPerUnit = 0.0f;
        return;
    }
    // The thumb takes the share of the trough that the trough has of range plus trough, but at
    // least 4 pixels. A trough of 100 with a range of 300 gives 100 * 100 / 400 = 25. The other 75
    // pixels cover 300 units, 0.25 pixel each, so position 150 starts the thumb at 37.
    const int t =
        std::max(4, static_cast<int>(static_cast<float>(L) * static_cast<float>(L) / (R + static_cast<float>(L))));
    // A trough shorter than the least thumb leaves no travel either (the thumb would move backwards out of it).
    m_PixelsPerUnit = t < L ? static_cast<float>(L - t) / R : 0.0f;
    const int Start = static_cast<int>((m_Position - m_Min) * m_PixelsPerUnit);
    if (m_Orientation)
    {
        m_ThumbRect.top = m_TroughRect.top + Start;
        m_ThumbRect.bottom = m_ThumbRect.top + t;
    }
    else
    {
        m_ThumbRect.left = m_TroughRect.left + Start;
        m_ThumbRect.right = m_ThumbRect.left + t;
    }
}

// Neither the target nor the parent is told, even when the clamp moves the position. If Max lies
// below Min, the position ends at Min.
void CJScrollBar::SetRange(float Min, float Max)
{
    m_Min = Min;
    m_Max = Max;
    // Clamped before the layout: a thumb laid out at a position beyond the new range would stick out of the trough.
    m_Position = std::max(std::min(m_Position, m_Max), m_Min);
    LayoutThumb();
}

// The bar clamps its own copy to the range and lays out the thumb before anyone is told, so a
// handler that reads the bar sees the new state. Silent stops both the target's scroll and the
// notification.
void CJScrollBar::SetPosition(float Position, int Silent)
{
    if (Position == m_Position) return;
    m_Position = std::max(std::min(Position, m_Max), m_Min);
    LayoutThumb();
    if (Silent) return;
    if (m_pTarget)
    {
        // The target clamps the requested value itself.
        if (m_Orientation)
            m_pTarget->SetScrollY(static_cast<int>(Position));
        else
            m_pTarget->SetScrollX(static_cast<int>(Position));
    }
    // Told last, with the target already moved: the parent's handler may delete this bar.
    NotifyParent(1);
}

// Takes range, position and page step from the window's scroll state. For scrolling content the
// range is what does not fit: content 500 high in a client height of 200 gives 0 to 300 and a page
// of 200.
void CJScrollBar::SetFromWindow(CJWindow* pWindow)
{
    CJWindowScrollInfo* pInfo = pWindow->GetScrollInfo();
    if (m_Orientation)
    {
        const int Height = pWindow->GetClientHeight();
        if (pInfo->m_VirtualHeight != 0 && pInfo->m_ScrollY + Height > pInfo->m_VirtualHeight)
            pWindow->SetScrollY(pInfo->m_VirtualHeight - Height);
        if (pInfo->m_VirtualHeight <= Height)
        {
            SetRange(0.0f, 0.0f);
            SetPosition(0.0f, 0);
            return;
        }
        SetRange(0.0f, static_cast<float>(pInfo->m_VirtualHeight - Height));
        // Silent, because the value was just read from the window and must not be sent back to it
        // as a scroll request.
        SetPosition(static_cast<float>(pWindow->GetScrollY()), 1);
        m_LineStep = 10.0f;
        m_PageStep = static_cast<float>(Height);
    }
    else
    {
        const int Width = pWindow->GetClientWidth();
        // Content narrower than the client area would give a negative range; it becomes an empty
        // one, for which LayoutThumb fills the trough.
        SetRange(0.0f, static_cast<float>(std::max(0, pInfo->m_VirtualWidth - Width)));
        SetPosition(static_cast<float>(pWindow->GetScrollX()), 1);
        m_LineStep = 10.0f;
        m_PageStep = static_cast<float>(Width);
    }
}

// Moves the edge of Rect that lies within the bar to one pixel beyond it. With a vertical bar from
// 190 to 206, a rect from 0 to 200 ends at 189. The limits against the opposite edge keep Rect
// from turning inside out. A rect that reaches past the bar on both sides is left alone and gives
// 0.
int CJScrollBar::ExcludeFromRect(CRect& Rect, const CPoint& Origin)
{
    CRect Bar = GetAbsoluteRect();
    Bar.Offset(-Origin.x, -Origin.y);
    if (Bar.right <= Rect.left || Bar.left >= Rect.right || Bar.bottom <= Rect.top || Bar.top >= Rect.bottom) return 0;
    if (m_Orientation)
    {
        if (Rect.left >= Bar.left && Rect.left <= Bar.right)
            Rect.left = std::min(Bar.right + 1, static_cast<int>(Rect.right));
        else if (Rect.right >= Bar.left && Rect.right <= Bar.right)
            Rect.right = std::max(Bar.left - 1, static_cast<int>(Rect.left));
        else
            return 0;
    }
    else
    {
        if (Rect.top >= Bar.top && Rect.top <= Bar.bottom)
            Rect.top = std::min(Bar.bottom + 1, static_cast<int>(Rect.bottom));
        else if (Rect.bottom >= Bar.top && Rect.bottom <= Bar.bottom)
            Rect.bottom = std::max(Bar.top - 1, static_cast<int>(Rect.top));
        else
            return 0;
    }
    return 1;
}

// Turns a press into a press state and, except on the thumb, a first move. The state stays until
// OnMouseUp; OnMouseMove and Draw depend on it.
int CJScrollBar::OnMouseDown(int Button, const CPoint& Point)
{
    if (Button != 0) return 1;
    // The point arrives in absolute coordinates, while the part rects are in the bar's own.
    const CPoint p(Point.x - m_AbsoluteRect.left + GetScrollX(), Point.y - m_AbsoluteRect.top + GetScrollY());
    float NewPosition;
    if (Inside(m_FirstArrowRect, p))
    {
        m_PressState = kFirstArrowHeld;
        NewPosition = m_Position - m_LineStep;
    }
    else if (Inside(m_SecondArrowRect, p))
    {
        m_PressState = kSecondArrowHeld;
        NewPosition = m_Position + m_LineStep;
    }
    else if (Inside(m_ThumbRect, p))
    {
        // Tested before the trough, which contains the thumb. A thumb press changes no position
        // and starts no repeat; the moves that follow do the work.
        m_PressState = kDraggingThumb;
        return 1;
    }
    else if (!Inside(m_TroughRect, p))
    {
        return 1;
    }
    else if (m_Orientation ? p.y > m_ThumbRect.top : p.x > m_ThumbRect.left)
    {
        m_PressState = kPagingForward;
        NewPosition = m_Position + m_PageStep;
    }
    else
    {
        m_PressState = kPagingBack;
        NewPosition = m_Position - m_PageStep;
    }
    // Set up before the position changes: the change is told to the parent, which may delete this bar.
    StartMouseRepeat(0, 0);
    SetPosition(NewPosition, 0);
    return 1;
}

// A release is claimed only if a press on one of the parts came before it.
int CJScrollBar::OnMouseUp(int Button, const CPoint&)
{
    if (Button != 0 || m_PressState == kIdle) return 0;
    m_PressState = kIdle;
    return 1;
}

int CJScrollBar::OnMouseMove(const CPoint&, CPoint* pDelta, CSequence** ppCursor)
{
    if (m_PressState != kDraggingThumb) return 0;
    if (ppCursor) *ppCursor = GetCursorImage(m_Orientation ? 10 : 8);
    // Without travel (an empty range) the thumb cannot move the position. The change comes last: the parent is
    // told, and may delete this bar.
    if (m_PixelsPerUnit > 0.0f && pDelta)
    {
        // The pixel movement is turned back into range units: at 0.25 pixel per unit, 5 pixels
        // move the position by 20. The position is a float, so the fractions of slow drags are not
        // lost here.
        const int Along = m_Orientation ? pDelta->y : pDelta->x;
        SetPosition(m_Position + static_cast<float>(Along) / m_PixelsPerUnit, 0);
    }
    return 1;
}

int CJScrollBar::OnMouseWheel(int Delta, const CPoint&)
{
    // A positive delta moves toward the start. With a line step of 10, a delta of 1 moves 120
    // units.
    SetPosition(m_Position - static_cast<float>(Delta) * m_LineStep * 12.0f, 0);
    return 1;
}

// Point is compared directly with the part rects, so it must be in the bar's own coordinates,
// unlike the point given to OnMouseDown. A missing image falls back to image 0.
CSequence* CJScrollBar::GetCursor(const CPoint& Point)
{
    const bool V = m_Orientation != 0;
    int Index = 0;
    if (Inside(m_FirstArrowRect, Point))
        Index = V ? 15 : 19;
    else if (Inside(m_SecondArrowRect, Point))
        Index = V ? 17 : 21;
    else if (Inside(m_ThumbRect, Point))
        Index = V ? 9 : 7;
    else if (Inside(m_TroughRect, Point))
    {
        const bool bBefore = V ? Point.y < m_ThumbRect.top : Point.x < m_ThumbRect.left;
        Index = bBefore ? (V ? 16 : 20) : (V ? 18 : 22);
    }
    CSequence* pCursor = GetCursorImage(Index);
    return pCursor ? pCursor : GetCursorImage(0);
}

void CJScrollBar::DrawPart(CFrameInterface* pFrame, const CRect& Rect, const CJString& Text, int Raised,
                           bool bAnchorToParent)
{
    if (IsEmptyRect(Rect)) return;
    // A part that is not raised shifts its texture and text by one pixel to the right and down,
    // which makes a held arrow look pressed in.
    const int p = Raised ? 0 : 1;
    CFrame* pTexture = GetWindowTexture();
    if (pTexture && !m_Transparent)
    {
        CRect Dest(Rect.left + p, Rect.top + p, Rect.right, Rect.bottom);
        // A bar over another window's content continues its parent's texture; otherwise each part starts afresh.
        CRect Source = Dest;
        if (bAnchorToParent && m_pTarget && m_pTarget != m_pParent)
            Source.Offset(m_Rect.left, m_Rect.top);
        else
            Source.Offset(-Rect.left, -Rect.top);
        pFrame->Blit(pTexture, &Source, &Dest, &GetBlitNormalWrapPow2());
    }
    // Drawn after the texture, which would otherwise cover it.
    DrawBevel(m_pFont, pFrame, &Rect, Raised, 15, 0);
    if (Text.IsNotEmpty() && m_pFont)
        m_pFont->DrawText(pFrame, Rect.left + Rect.Width() / 2 + p, Rect.top + 2 + p, Text, 1);
}

void CJScrollBar::DrawTrough(CFrameInterface* pFrame, const CRect& Rect, const CColor&, const CColor&, int Raised)
{
    if (IsEmptyRect(Rect)) return;
    DrawPart(pFrame, Rect, CJString(), Raised, true);
    // Palette pixels cannot be blended: at 8 bits the trough darkens through the bevel's remap toward grey 80.
    if (GetGameBitDepth() == 8)
        pFrame->RemapRect(Rect, GetBevelRemap(1));
    else
        pFrame->FillRect(Rect, CColor(0, 0, 0, 128));
    // The darkening above also covered the bevel drawn by DrawPart, so the sunken edge is drawn
    // again on top.
    DrawBevel(m_pFont, pFrame, &Rect, 0, 15, 0);
}

void CJScrollBar::DrawFirstArrow(CFrameInterface* pFrame, const CRect& Rect, const CJString& Text, int Raised)
{
    DrawPart(pFrame, Rect, Text, Raised, true);
}

void CJScrollBar::DrawSecondArrow(CFrameInterface* pFrame, const CRect& Rect, const CJString& Text, int Raised)
{
    DrawPart(pFrame, Rect, Text, Raised, true);
}

void CJScrollBar::DrawThumb(CFrameInterface* pFrame, const CRect& Rect)
{
    // Not anchored to the parent, so the texture starts at the thumb's corner and travels with it
    // during a drag.
    DrawPart(pFrame, Rect, CJString(), 1, false);
}

void CJScrollBar::Draw(CFrameInterface* pFrame)
{
    // The trough goes first because the thumb lies on top of it. An arrow is passed as raised
    // unless it is the part being held.
    DrawTrough(pFrame, m_TroughRect, m_BaseColor, m_FrameColor, 0);
    DrawFirstArrow(pFrame, m_FirstArrowRect, GetArrowText(m_Orientation ? 0 : 2), m_PressState != kFirstArrowHeld);
    DrawSecondArrow(pFrame, m_SecondArrowRect, GetArrowText(m_Orientation ? 1 : 3), m_PressState != kSecondArrowHeld);
    DrawThumb(pFrame, m_ThumbRect);
}
