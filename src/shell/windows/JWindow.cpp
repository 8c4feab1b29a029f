// CJWindow: construction, the tree and its z-order, geometry and placement, showing and closing.
#include "shell/windows/JWindow.h"

#include "foundation/ArrayPOD.h"
#include "foundation/Debug.h"
#include "frames/Font.h"
#include "shell/MouseState.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JScrollBar.h"
#include "shell/windows/JWindowClassicTheme.h"
#include "shell/windows/SkinTheme.h"

#include <algorithm>

void CJWindow::SetDefaultFont(CFont* pFont)
{
    CFont::SetDefaultFont(pFont);
}

CFont* CJWindow::GetDefaultFont()
{
    return CFont::GetDefaultFont();
}
CSkinTheme* CJWindow::s_pDefaultTheme = nullptr;
int CJWindow::s_FocusFramesVisible = 0;
// A negative value means not decided yet. The first window constructed after that fills it in
// Init, and later windows take the same inset.
int CJWindow::s_DefaultTextInset = -1;

namespace
{
CJString& WindowSettingsFile()
{
    static CJString s_File;
    return s_File;
}
// Kept beside the string because a null name must stay distinguishable from an empty one when
// GetWindowSettingsFile answers.
bool g_HasWindowSettingsFile = false;
} // namespace

CColor CJWindow::Opaque(int Red, int Green, int Blue)
{
    return CColor(static_cast<u32>(Red), static_cast<u32>(Green), static_cast<u32>(Blue), 255);
}

// A theme given to SetDefaultSkinTheme beforehand wins; the classic theme is fetched only while
// the pointer is still null.
CSkinTheme* CJWindow::GetDefaultSkinTheme()
{
    if (!s_pDefaultTheme)
    {
        // Kept for the life of the program, like the themes of the skin-theme list.
        s_pDefaultTheme = CJWindowClassicTheme::GetDefaultTheme();
    }
    return s_pDefaultTheme;
}

void CJWindow::SetWindowSettingsFile(const char* FileName)
{
    WindowSettingsFile() = CJString(FileName);
    g_HasWindowSettingsFile = FileName != nullptr;
}

// The result points into the shared string, so it must not be kept across a later
// SetWindowSettingsFile.
const char* CJWindow::GetWindowSettingsFile()
{
    return g_HasWindowSettingsFile ? WindowSettingsFile().GetpChars() : nullptr;
}

CJWindow::CJWindow(CJWindow* pParent)
{
    Init(pParent, nullptr);
}

CJWindow::CJWindow(CJWindow* pParent, const CJString& Text)
{
    Init(pParent, &Text);
}

CJWindow::CJWindow(CJWindow* pParent, const char* Text)
{
    const CJString String(Text);
    Init(pParent, &String);
}

// Shared body of the constructors. pParent only supplies the theme and the transparency here: the
// window joins the tree, and gets its m_pParent, in AddChild. As this runs during construction,
// the virtual calls on this window reach CJWindow's own versions, not a derived class's overrides.
void CJWindow::Init(CJWindow* pParent, const CJString* pText)
{
    ClearShortcut();
    m_CloseRequested = 0;
    m_pSkinTheme = nullptr;
    // The font comes before the spacing below, because GetSpacingUnit derives from its height.
    m_pFont = CFont::GetDefaultFont();
    if (pParent) SetSkinTheme(pParent->GetSkinTheme());
    if (!m_pSkinTheme) SetSkinTheme(GetDefaultSkinTheme());
    // The colours are set before ApplyToWindow, so whatever the theme chooses replaces them.
    m_BackgroundColor = Opaque(186, 186, 186);
    m_BaseColor = Opaque(0, 0, 0);
    m_FocusColor = Opaque(96, 86, 79);
    m_SelectionColor = Opaque(101, 91, 85);
    m_FrameColor = Opaque(0, 0, 0);
    m_TextColor = Opaque(63, 154, 255);
    // Themes that set spacing store a margin or gap; the sentinels tell whether they did.
    m_BorderMargin = -128;
    m_Gap = -128;
    if (m_pSkinTheme) m_pSkinTheme->ApplyToWindow(this, pParent);
    m_Transparent = pParent ? pParent->m_Transparent : 0;
    const int Unit = GetSpacingUnit();
    if (m_BorderMargin == -128) m_BorderMargin = static_cast<s8>(Unit);
    if (m_Gap == -128) m_Gap = static_cast<s8>(Unit);
    // The first window fixes the inset for the class: a font height of 20 gives a unit of 4 and an
    // inset of 8. A result of 0, from a window without a font, also counts as decided, because
    // only negative values are replaced.
    if (s_DefaultTextInset < 0) s_DefaultTextInset = 2 * Unit;
    m_TextInset = static_cast<s8>(s_DefaultTextInset);
    LoadSharedTextures();
    if (pText) SetCaption(*pText);
}

CJWindow::~CJWindow()
{
    // Settings are saved first, while the children and the scroll state still exist. By now a
    // derived class's SaveSettings override is out of reach.
    if (m_HasSettingsSection) SaveSettings(m_SettingsSection.GetpChars(), m_SettingsWithSize);
    // Each child's destructor takes it out of this list through RemoveChild, which moves
    // m_pFrontChild on. A Destroy override that left the child linked would keep this loop from
    // ending.
    while (m_pFrontChild)
        m_pFrontChild->Destroy();
    if (m_pParent) m_pParent->RemoveChild(this);
    // Pointers to this window kept elsewhere (button repeat, status text) are cleared.
    if (CScreenWindow* pScreen = CScreenWindow::Instance()) pScreen->ForgetWindow(this);
    delete m_pScrollInfo;
    m_pScrollInfo = nullptr;
}

// Integer division: a font height of 14 gives a unit of 2, and a height below 5 gives 0.
int CJWindow::GetSpacingUnit()
{
    return m_pFont ? m_pFont->GetHeight() / 5 : 0;
}

void CJWindow::Update(float Seconds)
{
    for (CJWindow* pChild = m_pFrontChild; pChild;)
    {
        // Read before the child's Update, which may end in Close and delete the child.
        CJWindow* pNext = pChild->m_pNextSibling;
        pChild->Update(Seconds);
        pChild = pNext;
    }
    if (m_pScrollInfo && m_pScrollInfo->m_ScrollBarsEnabled) UpdateScrollBars();
    // RequestClose only sets the flag, so a window can ask to close from inside its own handlers
    // and is deleted here. Close normally deletes this object, so it stays the last statement, and
    // an override that calls this Update must not touch members afterwards without allowing for
    // that.
    if (m_CloseRequested) Close();
}

// True means the window is gone. An override may return false to refuse, which CloseChildren
// respects.
bool CJWindow::Close()
{
    Destroy();
    return true;
}

// Deletes the object, so the window must have been created with new and no member may be used
// after the call. The capture is released while the window is still whole.
void CJWindow::Destroy()
{
    if (m_CapturedButtons) ReleaseCapture();
    delete this;
}

// Closes from the back and stops at the first child that refuses; those already closed stay
// closed. The loop advances because a closed child unlinks itself.
bool CJWindow::CloseChildren()
{
    while (m_pBackChild)
    {
        if (!m_pBackChild->Close()) return false;
    }
    return true;
}

bool CJWindow::IsVisible()
{
    return m_Shown && (!m_pParent || m_pParent->IsVisible());
}

void CJWindow::UpdateCommandState()
{
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)
        pChild->UpdateCommandState();
}

// The question passes up to the root, so every window of a tree gets the root's answer unless an
// override on the way decides otherwise.
bool CJWindow::IsActive()
{
    return m_pParent ? m_pParent->IsActive() : m_HasFocus;
}

// A hidden window ends the descent, so its whole subtree is skipped even where the children
// themselves are marked as shown.
void CJWindow::PropagateToShownChildren()
{
    if (!m_Shown) return;
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)
        pChild->PropagateToShownChildren();
}

void CJWindow::SetTextFromInt(int Value)
{
    CJString Text;
    Text.SetInt(Value);
    SetText(Text);
}

void CJWindow::SetTextFromFloat(float Value)
{
    CJString Text;
    Text.AppendFloat(Value, 0, 0, 0);
    SetText(Text);
}

void CJWindow::SetTextFromChar(char Character)
{
    char Text[2] = {Character, 0};
    SetText(CJString(Text));
}

// --- tree ---

void CJWindow::AddChild(CJWindow* pChild, int Placement, CJWindow* pReference, int x, int y, int Flags)
{
    // The parent's default flags are added to the caller's, so a caller cannot switch off a
    // default such as kFlagNoGrow.
    Flags |= m_DefaultAddFlags;
    pChild->ActivateFirstTabStop();
    // The links are overwritten without leaving a former parent, so the child must not be in
    // another tree; RemoveChild comes first when it is.
    pChild->m_pParent = this;
    pChild->m_pPrevSibling = m_pBackChild;
    pChild->m_pNextSibling = nullptr;
    if (m_pBackChild)
        m_pBackChild->m_pNextSibling = pChild;
    else
        m_pFrontChild = pChild;
    m_pBackChild = pChild;
    // Linking comes before placing, because the "Previous" placements read m_pPrevSibling and
    // SetRect needs the parent. With kPlaceKeep the unchanged rectangle is set again just to
    // recompute the absolute and visible rectangles under the new parent.
    if (Placement)
        pChild->Place(Placement, pReference, x, y, Flags);
    else
        pChild->SetRect(pChild->m_Rect);
    if (!(Flags & kFlagNoGrow)) GrowToFitChild(pChild, (Flags & kFlagGrowNoMargin) ? 0 : kDefault);
    // Children are added at the back, and the focus belongs to the front child, so the new one
    // takes it only when it is the sole child.
    if (m_pFrontChild == pChild && m_HasFocus) pChild->SetFocus(true);
}

void CJWindow::AddChildInFront(CJWindow* pChild, int Placement, CJWindow* pReference, int x, int y, int Flags)
{
    Flags |= m_DefaultAddFlags;
    pChild->ActivateFirstTabStop();
    CJWindow* pOldFront = m_pFrontChild;
    pChild->m_pParent = this;
    // A window added in front has no previous sibling: kPlaceBelowPrevious turns into
    // kPlaceTopLeft, and the other "Previous" placements measure from a default rectangle.
    pChild->m_pPrevSibling = nullptr;
    pChild->m_pNextSibling = pOldFront;
    if (pOldFront)
        pOldFront->m_pPrevSibling = pChild;
    else
        m_pBackChild = pChild;
    m_pFrontChild = pChild;
    // Only Place grows the parent here. With kPlaceKeep the parent keeps its size, unlike in
    // AddChild.
    if (Placement)
        pChild->Place(Placement, pReference, x, y, Flags);
    else
        pChild->SetRect(pChild->m_Rect);
    if (m_HasFocus)
    {
        if (pOldFront) pOldFront->SetFocus(false);
        pChild->SetFocus(true);
    }
}

// Unlinks without deleting, so the caller then owns the window. A null pointer or another window's
// child is ignored.
void CJWindow::RemoveChild(CJWindow* pChild)
{
    if (!pChild || pChild->m_pParent != this) return;
    if (pChild->m_pPrevSibling)
        pChild->m_pPrevSibling->m_pNextSibling = pChild->m_pNextSibling;
    else
        m_pFrontChild = pChild->m_pNextSibling;
    if (pChild->m_pNextSibling)
        pChild->m_pNextSibling->m_pPrevSibling = pChild->m_pPrevSibling;
    else
        m_pBackChild = pChild->m_pPrevSibling;
    pChild->m_pParent = nullptr;
    pChild->m_pNextSibling = nullptr;
    pChild->m_pPrevSibling = nullptr;
    // The links are already repaired, so the focus goes to the new front child and the handlers
    // see the removed window as detached.
    if (pChild->m_HasFocus)
    {
        if (m_pFrontChild) m_pFrontChild->SetFocus(true);
        pChild->SetFocus(false);
    }
}

// Brings the child to the front and, through the recursion, each ancestor to the front of its own
// parent, so that the focus runs down the chain of front children.
void CJWindow::ActivateChild(CJWindow* pChild)
{
    if (pChild->m_HasFocus) return;
    if (!m_HasFocus && m_pParent) m_pParent->ActivateChild(this);
    if (pChild == m_pFrontChild) return;
    if (m_HasFocus && m_pFrontChild) m_pFrontChild->SetFocus(false);
    // Losing the focus can close the old front window (an open drop-down list deletes itself): look again.
    if (pChild == m_pFrontChild)
    {
        if (m_HasFocus) pChild->SetFocus(true);
        return;
    }
    // Rotate: the siblings in front of the child move behind the old back child, keeping the cyclic order.
    CJWindow* pOldFront = m_pFrontChild;
    // Not null, since the child is not the front one here. Example, front to back: with A B C D,
    // activating C makes B the new back, links D to A, and gives C D A B.
    CJWindow* pNewBack = pChild->m_pPrevSibling;
    pNewBack->m_pNextSibling = nullptr;
    pChild->m_pPrevSibling = nullptr;
    m_pBackChild->m_pNextSibling = pOldFront;
    pOldFront->m_pPrevSibling = m_pBackChild;
    m_pFrontChild = pChild;
    m_pBackChild = pNewBack;
    if (m_HasFocus) pChild->SetFocus(true);
}

// With one child or none there is nothing to reorder, and the focus is not switched off and on.
// Otherwise RemoveChild hands the focus to the new front child, and kPlaceKeep with kFlagNoGrow
// leaves both rectangles as they were.
void CJWindow::SendChildToBack(CJWindow* pChild)
{
    if (m_pFrontChild == m_pBackChild) return;
    RemoveChild(pChild);
    AddChild(pChild, kPlaceKeep, nullptr, kDefault, kDefault, kFlagNoGrow);
}

CJWindow* CJWindow::GetRootWindow()
{
    CJWindow* pWindow = this;
    while (pWindow->m_pParent)
        pWindow = pWindow->m_pParent;
    return pWindow;
}

CScreenWindow* CJWindow::GetScreenWindow()
{
    CJWindow* pRoot = GetRootWindow();
    // The cast relies on IsScreenWindow. The result is null while the tree is not attached to a
    // screen window, so callers must check it.
    return pRoot->IsScreenWindow() ? static_cast<CScreenWindow*>(pRoot) : nullptr;
}

// Searches direct children only, from the front; among equal texts the frontmost wins.
CJWindow* CJWindow::FindChild(const char* Text)
{
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)
    {
        if (pChild->GetText().Compare(Text) == 0) return pChild;
    }
    return nullptr;
}

CJWindow* CJWindow::FindChild(const CJString& Text)
{
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)
    {
        if (pChild->GetText().Compare(Text) == 0) return pChild;
    }
    return nullptr;
}

// The point is in this window's content coordinates, like the children's m_Rect, not in screen
// coordinates. Right and bottom edges are exclusive: a child from 10 to 20 covers 10 to 19. The
// first hit is the topmost shown child.
CJWindow* CJWindow::FindChildAt(const CPoint& Point)
{
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)
    {
        const CRect& r = pChild->m_Rect;
        if (pChild->m_Shown && Point.x >= r.left && Point.x < r.right && Point.y >= r.top && Point.y < r.bottom)
            return pChild;
    }
    return nullptr;
}

void CJWindow::AddSiblingInFront(CJWindow* pWindow, int Placement)
{
    // A window without a parent takes the new one as its own child.
    CJWindow* pTarget = m_pParent ? m_pParent : this;
    pTarget->AddChildInFront(pWindow, Placement, nullptr, kDefault, kDefault, 0);
}

void CJWindow::AddModalSiblingInFront(CJWindow* pWindow, int Placement)
{
    pWindow->SetModal(true);
    AddSiblingInFront(pWindow, Placement);
}

// Lifts off the unbroken run of modal windows at the front, adds the window, then puts them back
// last to first. With M1 M2 A at the start, adding W gives M1 M2 W A, and the focus ends on M1
// again. A window that is itself modal goes straight to the front.
void CJWindow::AddSiblingBehindModals(CJWindow* pWindow, int Placement)
{
    CJWindow* pTarget = m_pParent ? m_pParent : this;
    CArrayPOD<CJWindow*> Modals;
    if (!pWindow->m_Modal)
    {
        while (pTarget->m_pFrontChild && pTarget->m_pFrontChild->m_Modal)
        {
            CJWindow* pModal = pTarget->m_pFrontChild;
            Modals.Add(pModal);
            pTarget->RemoveChild(pModal);
        }
    }
    pTarget->AddChildInFront(pWindow, Placement, nullptr, kDefault, kDefault, 0);
    for (int i = static_cast<int>(Modals.GetNumItems()) - 1; i >= 0; --i)
        pTarget->AddChildInFront(Modals[static_cast<u32>(i)], kPlaceKeep, nullptr, kDefault, kDefault, 0);
}

void CJWindow::Show(bool bShow, int Activate)
{
    // No change means no OnShow call and no change of the active window.
    if (m_Shown == bShow) return;
    m_Shown = bShow;
    OnShow(bShow);
    if (Activate != 1 || !m_pParent) return;
    if (bShow)
        m_pParent->ActivateChild(this);
    else if (m_pNextSibling)
        m_pParent->ActivateChild(m_pNextSibling);
}

void CJWindow::SetTransparent(int Transparent)
{
    m_Transparent = Transparent;
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)
        pChild->SetTransparent(Transparent);
}

// --- geometry ---

void CJWindow::SetRect(const CRect& Rect)
{
    m_Rect = Rect;
    // Each axis uses its virtual size when that is not zero, otherwise the window's own size.
    m_ContentWidth = (m_pScrollInfo && m_pScrollInfo->m_VirtualWidth) ? m_pScrollInfo->m_VirtualWidth : Rect.Width();
    m_ContentHeight =
        (m_pScrollInfo && m_pScrollInfo->m_VirtualHeight) ? m_pScrollInfo->m_VirtualHeight : Rect.Height();
    m_AbsoluteRect = Rect;
    m_VisibleRect = Rect;
    if (m_pParent)
    {
        // The child's position counts in the parent's scrolled content: with the parent at 100 and
        // scrolled by 30, a child at 50 lands at 120.
        m_AbsoluteRect.Offset(m_pParent->m_AbsoluteRect.left - m_pParent->GetScrollX(),
                              m_pParent->m_AbsoluteRect.top - m_pParent->GetScrollY());
        const CRect& p = m_pParent->m_VisibleRect;
        // The parent's visible rectangle is already cut by all its ancestors, so one intersection
        // is enough.
        CRect v(std::max(m_AbsoluteRect.left, p.left), std::max(m_AbsoluteRect.top, p.top),
                std::min(m_AbsoluteRect.right, p.right), std::min(m_AbsoluteRect.bottom, p.bottom));
        // A window wholly outside yields crossed edges; the default rectangle replaces them so
        // that no negative size gets through.
        if (v.left >= v.right || v.top >= v.bottom) v = CRect();
        m_VisibleRect = v;
    }
    m_ClipRect = m_VisibleRect;
    // Moves the visible part into content coordinates, where drawing happens: visible left 120,
    // absolute left 100 and own scroll 30 give a clip left of 50.
    m_ClipRect.Offset(GetScrollX() - m_AbsoluteRect.left, GetScrollY() - m_AbsoluteRect.top);
    if (m_pScrollInfo && m_pScrollInfo->m_ScrollBarsEnabled) UpdateScrollBars();
    // The children's absolute, visible and clip rectangles derive from the ones just set, so the
    // whole subtree is recomputed, after this window's own values.
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)
        pChild->SetRect(pChild->m_Rect);
}

void CJWindow::SetSize(int Width, int Height)
{
    CRect r = m_Rect;
    r.SetSize(Width, Height);
    SetRect(r);
}

void CJWindow::SetPosition(int x, int y)
{
    CRect r;
    r.SetPositionAndSize(x, y, m_Rect.Width(), m_Rect.Height());
    SetRect(r);
}

void CJWindow::SetPositionAndSize(int x, int y, int Width, int Height)
{
    CRect r;
    r.SetPositionAndSize(x, y, Width, Height);
    SetRect(r);
}

void CJWindow::CenterHorizontally()
{
    if (m_pParent) SetX((m_pParent->GetWidth() - GetWidth()) / 2);
}

void CJWindow::AlignRight()
{
    if (m_pParent) SetX(m_pParent->GetWidth() - m_pParent->m_BorderMargin - GetWidth());
}

int CJWindow::ScaleMargin(int Margin, int Flags)
{
    return (Flags & kFlagPixels) ? Margin : Margin * GetSpacingUnit();
}

void CJWindow::Place(int Placement, CJWindow* pReference, int x, int y, int Flags)
{
    // These are this window's own default flags. AddChild has already merged the parent's; a
    // direct call to Place does not include them.
    Flags |= m_DefaultAddFlags;
    if (Placement == kPlaceKeep) return;
    // Replaced before the margins are chosen, so the defaults become the border margins of a
    // corner.
    if (Placement == kPlaceBelowPrevious && !m_pPrevSibling) Placement = kPlaceTopLeft;
    CJWindow* P = m_pParent;
    int mx;
    bool bGapX = false;
    if (x == kDefault)
    {
        if (Placement <= kPlaceBottomRight || Placement == kPlaceBottomLeft)
            mx = P ? P->m_BorderMargin : 0;
        else if (Placement == kPlaceBelowReferenceRightAligned || Placement == kPlaceBelowPreviousRightAligned ||
                 Placement == kPlaceAlongRightEdge || Placement == kPlaceAtPointer)
            mx = 0;
        else
        {
            mx = P ? P->m_Gap : 0;
            bGapX = true;
        }
    }
    else
        mx = ScaleMargin(x, Flags);
    int my;
    // Without a y, an explicit x serves for both axes: x = 2 with a unit of 4 gives 8 pixels each
    // way. The right-aligned and pointer placements are exceptions, since their horizontal default
    // says nothing about the vertical distance.
    if (y == kDefault)
    {
        // Where the vertical default is the parent's spacing, a parent with its own vertical gap gives that.
        if (Placement == kPlaceBelowReferenceRightAligned || Placement == kPlaceBelowPreviousRightAligned)
            my = P ? P->GetVerticalGap() : 0;
        else if (Placement == kPlaceAtPointer)
            my = 1;
        else if (bGapX)
            my = P ? P->GetVerticalGap() : 0;
        else
            my = mx;
    }
    else
        my = ScaleMargin(y, Flags);

    if (Placement <= kPlaceCentredOnPrevious && P)
    {
        const int W = GetWidth(), H = GetHeight();
        const int PW = P->GetWidth(), PH = P->GetHeight();
        const int VW = P->m_VisibleRect.Width(), VH = P->m_VisibleRect.Height();
        const int CL = P->GetClientLeft(), CT = P->GetClientTop();
        // From 8 to 18 the even codes are the "Previous" ones and the odd codes their "Reference"
        // twins: 14 uses the sibling, 13 the window passed. The later codes are listed singly. New
        // codes must keep this pattern or be added here.
        const bool bFromPrevious =
            (Placement >= kPlaceBelowPrevious && Placement <= kPlaceRightOfPreviousBottomAligned && !(Placement & 1)) ||
            Placement == kPlaceLeftOfPrevious || Placement == kPlaceAbovePrevious ||
            Placement == kPlaceCentredOnPrevious;
        CJWindow* pRef = bFromPrevious ? m_pPrevSibling : pReference;
        // Without a reference the placement measures from a default rectangle instead of failing.
        CRect R = pRef ? pRef->GetRect() : CRect();
        const int RW = R.Width(), RH = R.Height();
        int nx = m_Rect.left, ny = m_Rect.top;
        switch (Placement)
        {
        case kPlaceTopLeft:
            nx = CL + mx, ny = CT + my;
            break;
        case kPlaceTopRight:
            nx = PW - mx - W, ny = CT + my;
            break;
        case kPlaceTopRightCorner:
            nx = PW - mx - W, ny = my;
            break;
        case kPlaceBottomRight:
            nx = PW - mx - W, ny = PH - my - H;
            break;
        case kPlaceAt:
            nx = CL + mx, ny = CT + my;
            if (Flags & kFlagClamp)
            {
                // A window of 50 in a parent of 200 asked to sit at 180 ends at 150. One at least
                // as large as the parent goes to 0, which also keeps std::clamp from getting an
                // upper bound below its lower one.
                nx = W >= PW ? 0 : std::clamp(nx, 0, PW - W);
                ny = H >= PH ? 0 : std::clamp(ny, 0, PH - H);
            }
            break;
        case kPlaceCentred:
            nx = (VW - W) / 2, ny = (VH - H) / 2;
            // Takes effect for a window taller than the visible area, whose bottom edge is then
            // aligned with the bottom of that area.
            if (ny + H > VH) ny = VH - H;
            break;
        case kPlaceBelowReference:
        case kPlaceBelowPrevious:
            nx = R.left, ny = R.bottom + my;
            break;
        case kPlaceBelowReferenceRightAligned:
        case kPlaceBelowPreviousRightAligned:
            // Here x is added, so a positive value pushes the window past the reference's right
            // edge.
            nx = R.right - W + mx, ny = R.bottom + my;
            break;
        case kPlaceCentredBelowReference:
        case kPlaceCentredBelowPrevious:
            nx = (VW - W) / 2, ny = R.bottom + my;
            break;
        case kPlaceRightOfReference:
        case kPlaceRightOfPrevious:
            nx = R.right + mx, ny = R.top;
            break;
        case kPlaceRightOfReferenceCentred:
        case kPlaceRightOfPreviousCentred:
            // With a reference from 20 to 50 and a height of 10, the top becomes 20 + 10 = 30. A
            // taller window starts above the reference.
            nx = R.right + mx, ny = R.top - (H - RH) / 2;
            break;
        case kPlaceRightOfReferenceBottomAligned:
        case kPlaceRightOfPreviousBottomAligned:
            nx = R.right + mx, ny = R.bottom - H;
            break;
        case kPlaceAlongRightEdge:
            SetHeight(PH);
            nx = PW, ny = 0;
            break;
        case kPlaceLeftOfReference:
        case kPlaceLeftOfPrevious:
            nx = R.left - W - mx, ny = R.top;
            break;
        case kPlaceAtPointer: {
            CScreenWindow* pScreen = GetScreenWindow();
            int px, py;
            MouseState::Instance().GetPosition(px, py);
            const int SW = pScreen ? pScreen->GetWidth() : PW, SH = pScreen ? pScreen->GetHeight() : PH;
            // Flips to the other side of the pointer when there is too little room and the other
            // side has enough: at 700 on a screen 800 wide, a window of 200 starts from 500.
            if (SW - px < W && px - W >= 0) px -= W;
            if (SH - py < H && py - H >= 0) py -= H;
            const int WantX = px + mx, WantY = py + my;
            nx = WantX, ny = WantY;
            if (nx + W > PW) nx = PW - W;
            if (ny + H > PH) ny = PH - H;
            // Tested after the right and bottom limits, so a window larger than the parent keeps
            // its top-left corner in view.
            if (nx < 0) nx = 0;
            if (ny < 0) ny = 0;
            // When the limits moved the window, the pointer moves too and keeps the same offset
            // from its corner.
            if (nx != WantX || ny != WantY) MouseState::Instance().SetPosition(nx - mx, ny - my);
            break;
        }
        case kPlaceBottomLeft:
            nx = mx, ny = PH - my - H;
            break;
        case kPlaceAboveReference:
        case kPlaceAbovePrevious:
            nx = R.left + (RW - W) / 2, ny = R.top - H - my;
            break;
        case kPlaceCentredOnReference:
        case kPlaceCentredOnPrevious:
            nx = R.left + (RW - W) / 2, ny = R.top + (RH - H) / 2;
            break;
        default:
            break;
        }
        SetPosition(nx, ny);
    }
    // Runs even when the code moved nothing, and after SetPosition, because the growth is measured
    // from the new rectangle.
    if (!(Flags & kFlagNoGrow) && P) P->GrowToFitChild(this, (Flags & kFlagGrowNoMargin) ? 0 : kDefault);
}

// The parent only grows, never shrinks. A width of 100 with a child ending at 110 and a margin of
// 4 becomes 114.
void CJWindow::GrowToFitChild(CJWindow* pChild, int Margin)
{
    // The default margin is already in pixels; any other value counts in spacing units.
    Margin = Margin == kDefault ? m_BorderMargin : Margin * GetSpacingUnit();
    const int Width = std::max(GetWidth(), pChild->m_Rect.right + Margin);
    const int Height = std::max(GetHeight(), pChild->m_Rect.bottom + Margin);
    if (Width == GetWidth() && Height == GetHeight()) return;
    SetSize(Width, Height);
    // Growth climbs the tree until an ancestor already fits or its parent has kFlagNoGrow among
    // its defaults.
    if (m_pParent && !(m_pParent->m_DefaultAddFlags & kFlagNoGrow)) m_pParent->GrowToFitChild(this, kDefault);
}

// Looks for exactly the same rectangle anywhere in the subtree; mere overlap does not count.
// pExcept is skipped together with its descendants.
bool CJWindow::IsRectTaken(const CRect& Absolute, CJWindow* pExcept)
{
    for (CJWindow* pChild = m_pFrontChild; pChild; pChild = pChild->m_pNextSibling)
    {
        if (pChild == pExcept) continue;
        if (pChild->HasChildren() && pChild->IsRectTaken(Absolute, pExcept)) return true;
        const CRect& a = pChild->m_AbsoluteRect;
        if (a.left == Absolute.left && a.top == Absolute.top && a.right == Absolute.right &&
            a.bottom == Absolute.bottom)
            return true;
    }
    return false;
}
