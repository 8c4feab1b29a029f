// Solid windows' clipboard routing and tip hiding; frame windows' set-up, controls, zones, moving and resizing.
#include "shell/windows/JFrameWindow.h"

#include "files/LocalizedText.h"
#include "frames/Font.h"
#include "shell/MouseState.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/SkinTheme.h"

namespace
{
const CLocalizedString s_English("English", "In the following line, do not localize the word English. Instead, replace "
                                            "English with the name of the local language.");
const CLocalizedString s_Close("Close");
const CLocalizedString s_OK("OK");

// The right and bottom edges are outside, so for a rect from 0 to 100 x = 99 counts and x = 100
// does not. Two windows that share an edge never both claim the same point.
bool Inside(const CRect& r, const CPoint& p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
} // namespace

const CJString& GetLanguageName()
{
    return s_English;
}

const CJString& GetCloseText()
{
    return s_Close;
}

const CJString& GetOKText()
{
    return s_OK;
}

// --- solid window ---

CJWindow* CJSolidWindow::GetFocusedChild()
{
    // Only direct children are looked at, front to back, and the first with the focus wins. The
    // four clipboard commands below call the same command on that child, so a child that is itself
    // a solid window passes it one level further down.
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->GetNextSibling())
        if (pChild->HasFocus()) return pChild;
    return nullptr;
}

int CJSolidWindow::Cut(int Act)
{
    CJWindow* pChild = GetFocusedChild();
    // 0 when no child has the focus, so the command then counts as not done.
    return pChild ? pChild->Cut(Act) : 0;
}

int CJSolidWindow::Copy(int Act)
{
    CJWindow* pChild = GetFocusedChild();
    return pChild ? pChild->Copy(Act) : 0;
}

int CJSolidWindow::Paste(int Act)
{
    CJWindow* pChild = GetFocusedChild();
    return pChild ? pChild->Paste(Act) : 0;
}

int CJSolidWindow::Clear(int Act)
{
    CJWindow* pChild = GetFocusedChild();
    return pChild ? pChild->Clear(Act) : 0;
}

int CJSolidWindow::ShowToolTip(const CPoint&)
{
    // Not floating: an empty tip then also clears the status line where help texts go when there is one.
    if (CJWindow* pRoot = GetRootWindow()) pRoot->SetToolTip(0, CJString(), -1, -1);
    return 1;
}

// --- frame window ---

CJFrameWindow::CJFrameWindow(CJWindow* pParent) : CJSolidWindow(pParent)
{
    SetUpFrame();
}

CJFrameWindow::CJFrameWindow(CJWindow* pParent, const CJString& Title) : CJSolidWindow(pParent)
{
    // Comes before SetText, so the title is not set while '&' markers are still being interpreted.
    SetInterpretMarkers(0);
    SetText(Title);
    SetUpFrame();
}

CJFrameWindow::~CJFrameWindow()
{
    delete m_pSkin;
    m_pSkin = nullptr;
    // A tip of this window or of one of its controls would outlive them on the screen.
    if (CScreenWindow* pScreen = GetScreenWindow())
    {
        // The walk starts at the tip's owner and climbs through the parents, so it meets this
        // window whether the tip belongs to the frame itself or to a control nested at any depth.
        for (CJWindow* pOwner = pScreen->GetToolTipOwner(); pOwner; pOwner = pOwner->GetParent())
        {
            if (pOwner != this) continue;
            pScreen->ClearToolTip();
            break;
        }
    }
}

void CJFrameWindow::SetUpFrame()
{
    // A title is shown as written, as a message box's text is: a '&' in it (a file's or a player's name) marks no
    // access letter; a frame is reached by none.
    SetInterpretMarkers(0);
    if (CSkinTheme* pTheme = GetSkinTheme()) m_pSkin = pTheme->CreateFrameWindowSkin(this);
    // The window is widened to its title before the minimum sizes are taken below. A title 57
    // pixels wide asks for 60, so a narrower window ends up 60 wide and can't be resized below
    // that.
    if (m_Text.IsNotEmpty() && m_pFont)
    {
        const int TitleWidth = m_pFont->GetTextWidth(m_Text) + 3;
        if (GetWidth() < TitleWidth) SetWidth(TitleWidth);
        if (GetHeight() < m_pFont->GetHeight()) SetHeight(m_pFont->GetHeight());
    }
    SetBorderMargin(2 * GetSpacingUnit());
    // The size at the end of construction becomes the lower limit that SetRect enforces, but never
    // less than 10. A later, larger SetRect does not raise it.
    m_MinWidth = GetWidth() <= 9 ? 10u : static_cast<unsigned>(GetWidth());
    m_MinHeight = GetHeight() <= 9 ? 10u : static_cast<unsigned>(GetHeight());
}

void CJFrameWindow::DrawFrameBackground(CFrameInterface* pFrame)
{
    if (m_pSkin) m_pSkin->DrawBackground(pFrame);
}

void CJFrameWindow::DrawFrameDecoration(CFrameInterface* pFrame)
{
    if (m_pSkin) m_pSkin->DrawDecoration(pFrame);
}

CFont* CJFrameWindow::GetTitleFont()
{
    // Falls back to the window's own font without a skin; that font may be null, as the checks
    // elsewhere in this file allow for.
    return m_pSkin ? m_pSkin->GetTitleFont() : m_pFont;
}

int CJFrameWindow::GetClientTop()
{
    return m_pSkin ? m_pSkin->GetTitleBarHeight() : 0;
}

void CJFrameWindow::Draw(CFrameInterface* pFrame)
{
    // The order is the layering: the background goes under whatever the base class draws, and the
    // decoration is painted over both.
    DrawFrameBackground(pFrame);
    CJWindow::Draw(pFrame);
    DrawFrameDecoration(pFrame);
}

void CJFrameWindow::AddCloseButton()
{
    if (m_pCloseButton) return;
    m_pCloseButton = new (__FILE__, __LINE__) CJButton(this, "X", nullptr);
    m_pCloseButton->SetSize(13, 13);
    m_pCloseButton->SetTabStop(false);
    m_pCloseButton->SetToolTip(&GetCloseText(), 1);
    // The position is worked out from the window's current size. SetRect repeats it through
    // PlaceControls, so the same corner, offsets and flag have to be used in both places.
    AddChild(m_pCloseButton, kPlaceTopRightCorner, nullptr, 2, 2, kFlagNoGrow);
    // A toggle added first sat in the corner the button now takes: it moves beside the button.
    if (m_pTransparencyButton) PlaceControls();
}

void CJFrameWindow::AddResizeControl()
{
    if (m_pResizeControl) return;
    m_pResizeControl = new (__FILE__, __LINE__) CJResize(this);
    AddChild(m_pResizeControl, kPlaceBottomRight, nullptr, 1, 0, kFlagNoGrow);
}

void CJFrameWindow::AddTransparencyButton()
{
    if (m_pTransparencyButton) return;
    m_pTransparencyButton = new (__FILE__, __LINE__) CJToggleRadioButton(this, CJString("T"), nullptr);
    m_pTransparencyButton->SetSize(13, 13);
    m_pTransparencyButton->SetTabStop(false);
    m_pTransparencyButton->SetState(m_Transparent);
    m_pTransparencyButton->SetToolTip("Transparent Background Toggle", 1);
    AddChild(m_pTransparencyButton, kPlaceTopRightCorner, nullptr, 2, 2, kFlagNoGrow);
    // Both controls are placed in the same corner, so the toggle has to step aside to the left
    // with a gap of 5. With the close button's left edge at 185 and a 13 pixel toggle, its x
    // becomes 185 - 13 - 5 = 167.
    if (m_pCloseButton)
        m_pTransparencyButton->SetX(m_pCloseButton->GetRect().left - m_pTransparencyButton->GetWidth() - 5);
}

void CJFrameWindow::PlaceControls()
{
    // The close button goes first because the toggle's position is derived from the button's new
    // left edge.
    if (m_pCloseButton) m_pCloseButton->Place(kPlaceTopRightCorner, nullptr, 2, 2, kFlagNoGrow);
    if (m_pTransparencyButton)
    {
        m_pTransparencyButton->Place(kPlaceTopRightCorner, nullptr, 2, 2, kFlagNoGrow);
        if (m_pCloseButton)
            m_pTransparencyButton->SetX(m_pCloseButton->GetRect().left - m_pTransparencyButton->GetWidth() - 5);
        m_pTransparencyButton->SetState(m_Transparent);
    }
    if (m_pResizeControl) m_pResizeControl->Place(kPlaceBottomRight, nullptr, 1, 0, kFlagNoGrow);
}

void CJFrameWindow::SetRect(const CRect& Rect)
{
    CRect Limited = Rect;
    // The minimum applies only to windows with a resize control. Left and top are kept and the far
    // edges pushed out: with a minimum width of 80, a request from 100 to 170 becomes 100 to 180.
    // Resize corrects this when the left or top edge is the one being dragged.
    if (m_pResizeControl)
    {
        if (Limited.Width() < static_cast<int>(m_MinWidth)) Limited.right = Limited.left + static_cast<int>(m_MinWidth);
        if (Limited.Height() < static_cast<int>(m_MinHeight))
            Limited.bottom = Limited.top + static_cast<int>(m_MinHeight);
    }
    CJWindow::SetRect(Limited);
    // Has to follow the base call, since the controls are anchored to corners of the new size.
    PlaceControls();
}

void CJFrameWindow::RemoveChild(CJWindow* pChild)
{
    // Without this, the next SetRect would place a control that is no longer a child, and the
    // matching Add method would refuse to create a new one.
    if (pChild == m_pCloseButton) m_pCloseButton = nullptr;
    if (pChild == m_pTransparencyButton) m_pTransparencyButton = nullptr;
    if (pChild == m_pResizeControl) m_pResizeControl = nullptr;
    CJSolidWindow::RemoveChild(pChild);
}

int CJFrameWindow::GetZone(const CPoint& p)
{
    // The border thickness grows with the font: a height of 14 gives 2 * (14 / 5) = 4 pixels in
    // integer division. Without a font it is 0.
    const int m = 2 * ((m_pFont ? m_pFont->GetHeight() : 0) / 5);
    const int w = GetWidth(), h = GetHeight();
    int Zone = 0;
    if (p.x <= m) Zone |= 1;
    if (p.y <= m) Zone |= 2;
    if (p.x >= w - m) Zone |= 4;
    if (p.y >= h - m) Zone |= 8;
    // Near a corner, an edge hit is widened to the diagonal over three border widths (10 is top or
    // bottom, 5 is left or right). With a border of 4, the point (10, 2) first gives 2 for the
    // top, then gains 1 because 10 <= 12, making 3, the top left corner.
    if (p.x <= 3 * m && (Zone & 10)) Zone |= 1;
    if (p.y <= 3 * m && (Zone & 5)) Zone |= 2;
    if (p.x >= w - 3 * m && (Zone & 10)) Zone |= 4;
    if (p.y >= h - 3 * m && (Zone & 5)) Zone |= 8;
    return Zone;
}

CSequence* CJFrameWindow::GetCursor(const CPoint& Point)
{
    if (m_pResizeControl)
    {
        switch (GetZone(Point))
        {
        case 1:
        case 4:
            return GetCursorImage(7);
        case 2:
        case 8:
            return GetCursorImage(9);
        case 3:
        case 12:
            return GetCursorImage(11);
        case 6:
        case 9:
            return GetCursorImage(13);
        // Zone 0 lands here, and so do sums containing opposite edges, which a small window can
        // produce: at a width of 20 and a border of 4, the point (10, 2) gives 7.
        default:
            break;
        }
    }
    return CJWindow::GetCursor(Point);
}

int CJFrameWindow::OnMouseDown(int Button, const CPoint& Point)
{
    if (CJWindow::OnMouseDown(Button, Point)) return 1;
    // A press anywhere on the frame is reported as taken even if the base class had no use for it.
    return Inside(m_AbsoluteRect, Point) ? 1 : 0;
}

int CJFrameWindow::OnMouseDoubleClick(int Button, const CPoint& Point, int* pPassOn)
{
    if (CJWindow::OnMouseDoubleClick(Button, Point, pPassOn)) return 1;
    if (!Inside(m_AbsoluteRect, Point)) return 0;
    // A double click that nobody took is retried as an ordinary press, and pPassOn tells the
    // caller whether that press was accepted. The result is 1 either way, as the point lies on the
    // frame.
    if (CJWindow::OnMouseDown(Button, Point) && pPassOn) *pPassOn = 1;
    return 1;
}

int CJFrameWindow::OnMouseUp(int Button, const CPoint& Point)
{
    // Unlike a press, a release merely over the frame is not claimed.
    return CJWindow::OnMouseUp(Button, Point) ? 1 : 0;
}

void CJFrameWindow::OnChildNotify(CJWindow* pFrom, int Code)
{
    // The null test matters: without a close button the member is null too, and a notice without a
    // sender would otherwise compare equal and close the window.
    if (pFrom && Code == 0 && pFrom == m_pCloseButton)
    {
        // Deferred: the button that asks is still inside its own click handler.
        RequestClose();
        return;
    }
    if (pFrom && Code == 0 && pFrom == m_pTransparencyButton)
    {
        SetTransparent(m_Transparent ? 0 : 1);
        return;
    }
    CJWindow::OnChildNotify(pFrom, Code);
}

int CJFrameWindow::OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor)
{
    if (!(Buttons & 1)) return CJWindow::OnMouseDrag(Point, pDelta, Buttons, ppCursor);
    // While button bit 0 is not yet captured the drag is just starting. The zone is chosen only
    // then and kept, so the pointer may leave the border during the drag without switching from
    // resizing to moving.
    if (!(m_CapturedButtons & 1))
    {
        if (!Inside(m_AbsoluteRect, Point)) return 0;
        if (m_pResizeControl)
            m_DragZone = GetZone(
                CPoint(Point.x - m_AbsoluteRect.left + GetScrollX(), Point.y - m_AbsoluteRect.top + GetScrollY()));
    }
    if (m_pResizeControl && m_DragZone != 0)
    {
        if (ppCursor)
        {
            // Each image is the one after its hover counterpart in GetCursor, such as 7 and 8, so
            // the two lists must be changed together.
            if (m_DragZone == 1 || m_DragZone == 4)
                *ppCursor = GetCursorImage(8);
            else if (m_DragZone == 2 || m_DragZone == 8)
                *ppCursor = GetCursorImage(10);
            else if (m_DragZone == 3 || m_DragZone == 12)
                *ppCursor = GetCursorImage(12);
            else if (m_DragZone == 6 || m_DragZone == 9)
                *ppCursor = GetCursorImage(14);
        }
        // Each zone bit moves one edge and a corner moves two. In zone 9 a delta of (-5, 3) takes
        // the left edge 5 to the left and the bottom edge 3 down.
        CRect r = m_Rect;
        if (m_DragZone & 1) r.left += pDelta->x;
        if (m_DragZone & 2) r.top += pDelta->y;
        if (m_DragZone & 4) r.right += pDelta->x;
        if (m_DragZone & 8) r.bottom += pDelta->y;
        CPoint Pointer = Point;
        Resize(r, m_DragZone, &Pointer);
        return 1;
    }
    if (m_Movable)
    {
        // Reached from zone 0 or without a resize control. A drag with no movement still returns
        // 1, so the frame keeps hold of it.
        if (pDelta->x || pDelta->y) SetPosition(m_Rect.left + pDelta->x, m_Rect.top + pDelta->y);
        return 1;
    }
    return CJWindow::OnMouseDrag(Point, pDelta, Buttons, ppCursor);
}

void CJFrameWindow::Resize(const CRect& Requested, int Zone, CPoint* pPointer)
{
    SetRect(Requested);
    // Got refers to m_Rect itself and changes with it, so dw and dh have to be computed before
    // SetX and SetY move the window.
    const CRect& Got = m_Rect;
    if (Got.left == Requested.left && Got.top == Requested.top && Got.right == Requested.right &&
        Got.bottom == Requested.bottom)
        return;
    const int dw = Requested.Width() - Got.Width();
    const int dh = Requested.Height() - Got.Height();
    // SetRect grew the far edge, so the window is shifted back to hold that edge still. Dragging
    // the left edge of 100 to 200 by 30 with a minimum of 80 requests 130 to 200 and gets 130 to
    // 210; dw is -10, and x becomes 120 with the right edge at 200 again.
    if (Zone & 1)
    {
        SetX(m_Rect.left + dw);
        pPointer->x += dw;
    }
    if (Zone & 2)
    {
        SetY(m_Rect.top + dh);
        pPointer->y += dh;
    }
    if (Zone & 4) pPointer->x -= dw;
    if (Zone & 8) pPointer->y -= dh;
    // The pointer is put back by the amount the minimum size refused, so it stays on the dragged
    // edge and the next delta starts from there.
    MouseState::Instance().SetPosition(pPointer->x, pPointer->y);
}
