// CJButton and CJResize: press tracking, clicks, repeats, drag starts, groups, images and tool tips; the resize grip.
#include "shell/windows/JButton.h"

#include "foundation/GamePlugIn.h"
#include "foundation/Message.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/LevelEditorState.h"
#include "object/Command.h"
#include "shell/MouseState.h"
#include "shell/windows/SkinTheme.h"

// Turns mouse and key input into clicks and keeps the state that a skin paints. A press is
// recorded in OnMouseDown, hover is tracked in OnMouseMove, and OnMouseUp or OnMouseRepeat decides
// whether a click results. Click is virtual and ends in Trigger, which latches the click and then
// runs the command or notifies the parent. Grouped buttons are linked in a circular singly linked
// list through m_pNextInGroup, null for a lone button, and SetState walks it to switch the others
// off. Commands and the skin are owned and deleted here; images are only pointed to. The resize
// grip hands its drags to ApplyDragResize.
CJButton::CJButton(CJWindow* pParent) : CJWindow(pParent)
{
    InitButton(nullptr);
}

CJButton::CJButton(CJWindow* pParent, const CJString& Caption, CJButton* pGroupMate) : CJWindow(pParent, Caption)
{
    InitButton(pGroupMate);
}

CJButton::CJButton(CJWindow* pParent, const char* Caption, CJButton* pGroupMate) : CJWindow(pParent, Caption)
{
    InitButton(pGroupMate);
}

CJButton::~CJButton()
{
    // A member destroyed on its own (the rest of its group living on) leaves the ring closed behind it, so no
    // member keeps a pointer to it.
    if (m_pNextInGroup)
    {
        CJButton* pBefore = m_pNextInGroup;
        while (pBefore->m_pNextInGroup != this)
            pBefore = pBefore->m_pNextInGroup;
        // With two members left, the survivor's link becomes null instead of pointing at itself,
        // so it counts as ungrouped again.
        pBefore->m_pNextInGroup = m_pNextInGroup == pBefore ? nullptr : m_pNextInGroup;
    }
    delete m_pCommand;
    delete m_pRightClickCommand;
    delete m_pDoubleClickCommand;
    delete m_pSkin;
}

// A new member goes in right after its mate. If A is alone, adding B gives A->B and the null link
// is then closed to B->A; adding C with mate A gives A->C->B->A.
void CJButton::InitButton(CJButton* pGroupMate)
{
    SetToolTipOwner(1);
    SetOutline(true);
    SetShortcutActivatesSelf(true);
    if (pGroupMate)
    {
        // Only the member that is on is the group's tab stop; SetState moves it.
        pGroupMate->SetTabStop(false);
        m_pNextInGroup = pGroupMate->m_pNextInGroup;
        pGroupMate->m_pNextInGroup = this;
        if (!m_pNextInGroup) m_pNextInGroup = pGroupMate;
    }
    else
    {
        SetTabStop(true);
    }
    if (CSkinTheme* pTheme = GetSkinTheme()) m_pSkin = pTheme->CreateButtonSkin(this);
    // Called during construction, so this reaches CJButton's own AutoSize and not an override; a
    // derived class must size itself in its own constructor, as CJCheckBox does. Without a skin
    // the size stays as it was.
    AutoSize();
}

int CJButton::HandleSkinMessage(CMessage* pMessage)
{
    return m_pSkin && m_pSkin->OnMessage(pMessage);
}

void CJButton::AutoSize()
{
    if (m_pSkin) m_pSkin->AutoSize();
}

// Changes the state silently: no sound, command or notification. The nested SetState(0) on another
// member takes the else branch, so the recursion ends there. Switching a member off does not
// switch another one on.
void CJButton::SetState(int State)
{
    m_State = State;
    if (!m_pNextInGroup) return;
    if (State)
    {
        SetTabStop(true);
        for (CJButton* pMember = m_pNextInGroup; pMember && pMember != this; pMember = pMember->m_pNextInGroup)
            if (pMember->GetState()) pMember->SetState(0);
    }
    else
    {
        SetTabStop(false);
    }
}

// Reading clears the latch, so several clicks between two polls count as one.
// CJComboBox::OnMouseUp polls it to learn that its arrow button was clicked.
int CJButton::WasClicked()
{
    const int Clicked = m_Clicked;
    m_Clicked = false;
    return Clicked;
}

void CJButton::Click()
{
    PlayClickSound();
    Trigger();
}

void CJButton::Trigger()
{
    m_Clicked = true;
    // Draw clears the flash, so one set on a hidden button would stay pending until the button is
    // next painted.
    if (IsVisible()) m_Flash = true;
    // Kept last: the command may destroy the button, so no member may be touched after this.
    if (m_pCommand)
        m_pCommand->Execute();
    else
        NotifyParent(0);
}

int CJButton::HitTestImage(const CPoint& Point, CFrame* pImage)
{
    // The scroll offset turns window coordinates into the image's own. After SetImages has
    // scrolled to an image box starting at (10, 5), local point (3, 4) tests image point (13, 9).
    return pImage && pImage->HitTest(Point.x + GetScrollX(), Point.y + GetScrollY());
}

void PlayInterfaceSound(const char* Name)
{
    CPlaySoundMessage Message(Name);
    CGamePlugIn::GetPlugInList().SendMessage(&Message);
}

void CJButton::PlayClickSound()
{
    PlayInterfaceSound("UI/Button Action.wav");
}

CPoint CJButton::LocalPoint(const CPoint& Point) const
{
    return CPoint(Point.x - m_AbsoluteRect.left, Point.y - m_AbsoluteRect.top);
}

bool CJButton::HitTest(const CPoint& Point)
{
    const CPoint Local = LocalPoint(Point);
    // The right and bottom edges are exclusive: a button 20 wide is hit at x 0 to 19, not at 20.
    if (Local.x < 0 || Local.y < 0 || Local.x >= GetWidth() || Local.y >= GetHeight()) return false;
    // The pushed image serves as the click mask, but only when a hover image is set as well;
    // otherwise the whole rectangle counts.
    if (m_pPushedImage && m_pHoverImage && m_HitTestByImage) return HitTestImage(Local, m_pPushedImage) != 0;
    return true;
}

int CJButton::OnMouseDown(int Button, const CPoint& Point)
{
    // A second left press during a held one is swallowed, so the stored press point does not move.
    if (Button == 0 && m_Pressed) return 1;
    if (CJWindow::OnMouseDown(Button, Point)) return 1;
    if (Button == 1 && m_pRightClickCommand)
    {
        m_pRightClickCommand->Execute();
        return 1;
    }
    if (Button == 0 && HitTest(Point))
    {
        const CPoint Local = LocalPoint(Point);
        // Stored with the scroll offset included, the same form in which OnMouseMove computes its
        // drag distance.
        m_ButtonPressPoint = CPoint(Local.x + GetScrollX(), Local.y + GetScrollY());
        m_MouseInside = true;
        m_Pressed = true;
        if (m_AutoRepeat) StartMouseRepeat(0, 0);
        return 1;
    }
    return 0;
}

int CJButton::OnMouseUp(int Button, const CPoint& Point)
{
    const int Handled = CJWindow::OnMouseUp(Button, Point);
    if (Button == 0 && m_Pressed)
    {
        // Cleared before Click, since the command may destroy the button; after the click only a
        // constant is returned. While a mouse repeat is running the release adds no click, as
        // OnMouseRepeat has been making them.
        m_Pressed = false;
        // Disabled while held (its command's enable test turned false): the release does nothing.
        if (m_MouseInside && !IsMouseRepeating() && IsEnabledInParent()) Click();
        return 1;
    }
    return Handled;
}

int CJButton::OnMouseRepeat(int, const CPoint&)
{
    if (IsEnabledInParent()) Click();
    return 1;
}

int CJButton::OnMouseDoubleClick(int Button, const CPoint& Point, int* pPassOn)
{
    if (CJWindow::OnMouseDoubleClick(Button, Point, pPassOn)) return 1;
    if (Button == 0 && m_pDoubleClickCommand)
    {
        m_pDoubleClickCommand->Execute();
        return 1;
    }
    return 0;
}

int CJButton::OnMouseMove(const CPoint& Point, CPoint* pDelta, CSequence** ppCursor)
{
    if (CJWindow::OnMouseMove(Point, pDelta, ppCursor)) return 1;
    const bool bWasInside = m_MouseInside;
    // Testing the visible rectangle too keeps a part clipped away by surrounding windows from
    // counting as hovered.
    const CRect& Visible = GetVisibleRect();
    m_MouseInside = Point.x >= Visible.left && Point.x < Visible.right && Point.y >= Visible.top &&
                    Point.y < Visible.bottom && HitTest(Point);
    if (m_MouseInside && !bWasInside && IsEnabledInParent()) OnMouseEnter();
    if (m_Draggable && !m_CapturedButtons && m_Pressed)
    {
        const CPoint Local = LocalPoint(Point);
        const int dx = Local.x + GetScrollX() - m_ButtonPressPoint.x;
        const int dy = Local.y + GetScrollY() - m_ButtonPressPoint.y;
        // A drag starts beyond 4 pixels, compared as squares: a move of (4, 0) gives 16 and is
        // still a click, (3, 3) gives 18 and is a drag.
        if (dx * dx + dy * dy > 16)
        {
            m_PressPoint = Point;
            m_DragDistance = 0;
            // The first drag call carries a zero delta, so the distance used up by the threshold
            // is not applied as a jump.
            CPoint Zero;
            if (OnMouseDrag(Point, &Zero, 1, ppCursor))
            {
                // Once the drag is accepted the press is over and the release will not click; bit
                // 0 hands the left button to the window's capture. If the drag is refused, the
                // press stays and the next move tries again.
                m_Pressed = false;
                m_CapturedButtons = static_cast<u8>(m_CapturedButtons | 1u);
                return 1;
            }
        }
    }
    return 0;
}

int CJButton::Activate()
{
    // Read before the click: its command may destroy the button.
    const int Enabled = IsEnabled();
    if (Enabled) Click();
    return Enabled;
}

int CJButton::OnKeyDown(int Key)
{
    if (IsLevelEditorOpen())
    {
        if (Key == 32)
        {
            Click();
            return 1;
        }
        if (m_pNextInGroup && (Key == 12 || Key == 11))
        {
            // The neighbour in the key's direction, passing over disabled members.
            CJButton* pTarget = this;
            // Ends at an enabled member or back at this one. In the ring A->B->C->A with B
            // disabled, key 12 from A passes B and stops at C. If all the others are disabled, the
            // key is consumed without a click.
            do
            {
                if (Key == 12)
                {
                    pTarget = pTarget->m_pNextInGroup;
                }
                else
                {
                    // The links run one way only, so the previous member is found by going round
                    // the ring until one points at pTarget.
                    CJButton* pBefore = pTarget->m_pNextInGroup;
                    while (pBefore->m_pNextInGroup != pTarget)
                        pBefore = pBefore->m_pNextInGroup;
                    pTarget = pBefore;
                }
            } while (pTarget != this && !pTarget->IsEnabledInParent());
            if (pTarget == this) return 1;
            if (m_pParent) m_pParent->ActivateChild(pTarget);
            pTarget->Click();
            return 1;
        }
    }
    return CJWindow::OnKeyDown(Key);
}

void CJButton::UpdateCommandState()
{
    // A command without an enable test leaves the enabled state as the owner set it.
    if (m_pCommand && m_pCommand->HasEnableTest()) SetEnabled(m_pCommand->IsEnabled());
}

int CJButton::ShowToolTip(const CPoint& Point)
{
    // With an image mask, a point off the picture falls through to the parent, which may show its
    // own tip there.
    if (HitTest(Point))
    {
        if (m_ToolTipText.IsEmpty()) return CJWindow::ShowToolTip(Point);
        CJWindow::SetToolTip(m_ToolTipFlag, m_ToolTipUnderlineStart, m_ToolTipText, -1, -1, m_ToolTipUnderlineLength);
        return 1;
    }
    return m_pParent ? m_pParent->ShowToolTip(Point) : 0;
}

void CJButton::Draw(CFrameInterface* pFrame)
{
    if (m_pSkin) m_pSkin->Draw(pFrame);
    // Cleared after the skin has painted, because the skin reads it through IsFlashing; a flash
    // thus lasts for one draw.
    m_Flash = false;
    CJWindow::Draw(pFrame);
}

void CJButton::SetCommand(CCommand* pCommand)
{
    // The old command is deleted first, so pCommand must not be the one already held.
    delete m_pCommand;
    m_pCommand = pCommand;
}

void CJButton::SetDoubleClickCommand(CCommand* pCommand)
{
    delete m_pDoubleClickCommand;
    m_pDoubleClickCommand = pCommand;
}

void CJButton::SetRightClickCommand(CCommand* pCommand)
{
    delete m_pRightClickCommand;
    m_pRightClickCommand = pCommand;
}

void CJButton::SetToolTip(const CJString* pText, int Flag)
{
    m_ToolTipText = pText ? *pText : CJString();
    m_ToolTipFlag = Flag;
    m_ToolTipUnderlineStart = -1;
}

void CJButton::SetToolTip(const char* Text, int Flag)
{
    const CJString Text2(Text ? Text : "");
    SetToolTip(&Text2, Flag);
}

void CJButton::SetToolTipFromText(const CJString& Text, int UnderlineStart, int Flag, int UnderlineLength)
{
    m_ToolTipText = Text;
    m_ToolTipFlag = Flag;
    m_ToolTipUnderlineStart = UnderlineStart;
    // A start without a length underlines one character: start 3, length 0 becomes length 1, while
    // start -1 keeps 0.
    m_ToolTipUnderlineLength = (UnderlineLength == 0 && UnderlineStart != -1) ? 1 : UnderlineLength;
}

void CJButton::SetToolTipFromText(const char* Text, int UnderlineStart, int Flag, int UnderlineLength)
{
    SetToolTipFromText(CJString(Text ? Text : ""), UnderlineStart, Flag, UnderlineLength);
}

void CJButton::SetShowCaptionWithImage(int Show)
{
    m_ShowCaptionWithImage = Show;
    // Drops the caption that SetImage or SetImages copied into the tip, so call this after them.
    // The cast chooses between the two pointer overloads.
    SetToolTip(static_cast<const CJString*>(nullptr), 1);
}

void CJButton::SetImage(CFrame* pImage, int Which, int Centred)
{
    m_CentreImage = Centred;
    if (Which == 0)
        m_pNormalImage = pImage;
    else
        m_pPushedImage = pImage;
    if (!pImage) return;
    if (Which != 0)
    {
        // Done before the size is computed: with an inset of 2, a 32x16 normal image gives 36x20,
        // a pushed one exactly 32x16.
        m_TextInset = 0;
        m_Outline = false;
    }
    CRect ImageRect;
    pImage->GetRect(&ImageRect);
    SetSize(ImageRect.Width() + 2 * m_TextInset, ImageRect.Height() + 2 * m_TextInset);
    if (m_pParent) m_pParent->GrowToFitChild(this, kDefault);
    if (m_ToolTipText.IsEmpty() && !m_Text.IsEmpty())
        SetToolTipFromText(m_Text, m_UnderlineStart == 255 ? -1 : m_UnderlineStart, 1, 0);
}

void CJButton::SetImages(CFrame* pNormal, CFrame* pPushed, CFrame* pHover, int PlaceAtImageOffset, int x, int y)
{
    m_pNormalImage = pNormal;
    m_pPushedImage = pPushed;
    m_pHoverImage = pHover;
    CRect Union;
    bool bAny = false;
    for (CFrame* pImage : {pNormal, pPushed, pHover})
    {
        if (!pImage) continue;
        CRect ImageRect;
        pImage->GetRect(&ImageRect);
        // The images share one coordinate space, and the button covers the box around them all.
        if (bAny)
            Union.Union(ImageRect);
        else
            Union = ImageRect;
        bAny = true;
    }
    if (pPushed)
    {
        m_Outline = false;
        m_TextInset = 0;
    }
    SetSize(Union.Width(), Union.Height());
    if (PlaceAtImageOffset)
    {
        m_TextInset = 0;
        m_Outline = false;
        // Position and scroll cancel out: for a box starting at (100, 40) with x 5 and y 0, the
        // button sits at (105, 40) and image point (100, 40) is drawn at its corner.
        SetPosition(Union.left + x, Union.top + y);
        SetScrollPosition(Union.left, Union.top);
    }
    if (m_pParent) m_pParent->GrowToFitChild(this, kDefault);
    if (m_ToolTipText.IsEmpty() && !m_Text.IsEmpty())
        SetToolTipFromText(m_Text, m_UnderlineStart == 255 ? -1 : m_UnderlineStart, 1, m_UnderlineLength);
}

CJResize::CJResize(CJWindow* pParent) : CJWindow(pParent, "Resize Control")
{
    // Must be the same character as in GetGripText, or the size and the drawn glyph no longer
    // match.
    const int Size = m_pFont ? m_pFont->GetLetterWidth(0x2044) : 0;
    SetSize(Size, Size);
}

const CJString& CJResize::GetGripText()
{
    // U+2044, the fraction slash, as one wide character.
    static const CJString s_Grip(0x2044, 1);
    return s_Grip;
}

void CJResize::Draw(CFrameInterface* pFrame)
{
    if (m_pFont) m_pFont->DrawText(pFrame, 0, 0, GetGripText(), 0);
    CJWindow::Draw(pFrame);
}

CSequence* CJResize::GetCursor(const CPoint&)
{
    return GetCursorImage(11);
}

int CJResize::OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor)
{
    if (!(Buttons & 1) || !m_pParent) return 0;
    if (ppCursor) *ppCursor = GetCursorImage(12);
    CRect Rect = m_pParent->GetRect();
    Rect.right += pDelta->x;
    Rect.bottom += pDelta->y;
    CPoint Moved = Point;
    // Mask 12 is right plus bottom (4 + 8), the two edges this grip moves.
    ApplyDragResize(m_pParent, Rect, 12, &Moved);
    return 1;
}

void ApplyDragResize(CJWindow* pWindow, const CRect& NewRect, int EdgeMask, CPoint* pPoint)
{
    const CRect Old = pWindow->GetRect();
    if (Old.left == NewRect.left && Old.top == NewRect.top && Old.right == NewRect.right &&
        Old.bottom == NewRect.bottom)
        return;
    pWindow->SetRect(NewRect);
    const CRect& Got = pWindow->GetRect();
    // With the left edge at 0, dragging the right edge to 90 against a minimum width of 120 leaves
    // Got.right at 120, so dx is 30 and the pointer moves 30 to the right.
    int dx = 0, dy = 0;
    if (EdgeMask & 1) dx += Got.left - NewRect.left;
    if (EdgeMask & 2) dy += Got.top - NewRect.top;
    if (EdgeMask & 4) dx += Got.right - NewRect.right;
    if (EdgeMask & 8) dy += Got.bottom - NewRect.bottom;
    if (dx || dy)
    {
        pPoint->x += dx;
        pPoint->y += dy;
        MouseState& Mouse = MouseState::Instance();
        const CPoint Pointer = Mouse.GetPosition();
        Mouse.SetPosition(Pointer.x + dx, Pointer.y + dy);
    }
}
