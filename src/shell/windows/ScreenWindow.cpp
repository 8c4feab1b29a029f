// CScreenWindow: input from the keyboard and mouse state, the root's key fall-backs, the tool tip, mouse repeat.
#include "shell/windows/ScreenWindow.h"

#include "shell/windows/JEdit.h"

#include "foundation/Debug.h"
#include "foundation/GamePlugIn.h"
#include "foundation/HalClock.h"
#include "foundation/Message.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/LevelEditorState.h"
#include "frames/ProxyFrame.h"
#include "frames/Sequence.h"
#include "platform/SystemInfo.h"
#include "shell/KeyboardState.h"
#include "shell/MouseState.h"

CScreenWindow* CScreenWindow::s_pInstance = nullptr;
u32 CScreenWindow::s_PreviousButtons = 0;

namespace
{
bool Contains(const CRect& r, const CPoint& p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool IsShiftDown()
{
    return KeyboardState::IsModifierDown(KeyboardState::kModifierLeftShift) ||
           KeyboardState::IsModifierDown(KeyboardState::kModifierRightShift);
}

} // namespace

CScreenWindow::CScreenWindow(CFrameInterface* pFrame, CFont* pDefaultFont) : CJWindow(nullptr, "~CScreenWindow")
{
    if (!s_pInstance) s_pInstance = this;
    m_PreviousCursorVisible = MouseState::Instance().ShowGameCursor();
    MouseState::Instance().TakePressedButtons(); // presses from before the tree existed are not its clicks
    if (pDefaultFont) SetDefaultFont(pDefaultFont);
    m_HasFocus = true;
    KeyboardState::Instance().Reset(false);
    KeyboardState::Instance().ClearTypedQueue(false);
    m_pDrawingFrame = JNEW COffsetClippedProxyFrame(pFrame);
    SetFrame(pFrame);
}

CScreenWindow::~CScreenWindow()
{
    MouseState::Instance().ShowCursor(m_PreviousCursorVisible);
    KeyboardState::Instance().Reset(false);
    KeyboardState::Instance().ClearTypedQueue(false);
    delete m_pDrawingFrame;
    m_pDrawingFrame = nullptr;
    FreeRetainedDrawing();
    // The children go first (while this is still the instance, so their pointers are forgotten here).
    while (m_pFrontChild)
        m_pFrontChild->Destroy();
    if (s_pInstance == this) s_pInstance = nullptr;
}

void CScreenWindow::SetFrame(CFrameInterface* pFrame)
{
    CRect r;
    pFrame->GetRect(&r);
    SetRect(CRect(0, 0, r.right, r.bottom));
    m_pCoveredFrame = pFrame;
    m_pDrawingFrame->SetFrame(pFrame);
}

void CScreenWindow::EnableInput()
{
    if (m_InputEnabled) return;
    m_InputEnabled = 1;
    MouseState::Instance().ShowGameCursor();
    MouseState::Instance().TakePressedButtons(); // presses while input was off are not clicks
    KeyboardState::Instance().Reset(false);
    KeyboardState::Instance().ClearTypedQueue(false);
}

void CScreenWindow::ResumeWindowInput()
{
    if (!m_InputSuspended) return;
    m_InputSuspended = 0;
    KeyboardState& Keyboard = KeyboardState::Instance();
    Keyboard.ClearPressedFlags(false);
    Keyboard.ClearTypedQueue(true);
    MouseState::Instance().TakePressedButtons();
    MouseState::Instance().TakeWheelSteps();
    s_PreviousButtons = MouseState::Instance().GetButtons();
}

void CScreenWindow::DisableInput()
{
    if (!m_InputEnabled) return;
    m_InputEnabled = 0;
    MouseState::Instance().HideGameCursor();
}

void CScreenWindow::ForgetWindow(CJWindow* pWindow)
{
    for (ButtonRecord& Record : m_Buttons)
    {
        if (Record.pRepeatWindow == pWindow) Record.pRepeatWindow = nullptr;
    }
    if (m_pStatusTextWindow == pWindow) m_pStatusTextWindow = nullptr;
    if (m_pTipOwner == pWindow) m_pTipOwner = nullptr;
    // The window under the pointer may have been the one asking for the cursor.
    m_bCursorStale = 1;
}

void CScreenWindow::ApplyCursor(CSequence* pCursor)
{
    MouseState& Mouse = MouseState::Instance();
    CSequence* pShown = Mouse.GetCursorSequence();
    if (!pCursor)
    {
        // No window asks for one: a cursor a window asked for gives way to the plain arrow (the toolkit's, else the
        // one shown before the window's); a cursor the game set itself stays.
        if (!m_pWindowCursor || pShown != m_pWindowCursor) return;
        m_pWindowCursor = nullptr;
        pCursor = GetCursorImage(0) ? GetCursorImage(0) : m_pPlainCursor;
        if (pCursor && pCursor != pShown) Mouse.SetCursorSequence(pCursor, 1, 0);
        return;
    }
    if (!m_pWindowCursor || pShown != m_pWindowCursor) m_pPlainCursor = pShown;
    m_pWindowCursor = pCursor;
    if (pCursor != pShown) Mouse.SetCursorSequence(pCursor, 1, 0);
}

void CScreenWindow::ProcessMouseMove()
{
    const CPoint Q = MouseState::Instance().GetPosition();
    if (Q == m_LastPointer) return;
    CSequence* pCursor = nullptr;
    CPoint Delta(Q.x - m_LastPointer.x, Q.y - m_LastPointer.y);
    OnMouseMove(Q, &Delta, &pCursor);
    ApplyCursor(pCursor);
    // A handler may have put the pointer elsewhere (a resize held at its minimum keeps it on the dragged edge): the
    // next move counts from there.
    m_LastPointer = MouseState::Instance().GetPosition();
}

void CScreenWindow::RefreshCursor()
{
    CSequence* pCursor = nullptr;
    CPoint Delta;
    OnMouseMove(m_LastPointer, &Delta, &pCursor);
    ApplyCursor(pCursor);
}

void CScreenWindow::Update(float Seconds)
{
    const u32 Now = HalGetMilliseconds();
    if (!m_InputEnabled) return;
    if (m_InputSuspended)
    {
        CJWindow::Update(Seconds);
        return;
    }
    if (m_bCursorStale)
    {
        m_bCursorStale = 0;
        RefreshCursor();
    }
    ProcessMouseMove();
    MouseState& Mouse = MouseState::Instance();
    const CPoint P = Mouse.GetPosition();
    if (const int Steps = Mouse.TakeWheelSteps()) OnMouseWheel(Steps, P);
    u32 B = Mouse.GetButtons();
    for (int n = 0; n < kNumButtons; ++n)
    {
        const u32 Bit = 1u << n;
        const u32 Held = Mouse.m_Buttons & Bit, Latched = Mouse.m_PressedButtons & Bit;
        if (!Mouse.ConsumeDoubleClick(Bit)) continue;
        int PassOn = 0;
        if (OnMouseDoubleClick(n, P, &PassOn) && PassOn == 0)
        {
            B &= ~Bit;
        }
        else
        {
            // Not taken: the second press goes on as a plain one.
            Mouse.m_Buttons |= Held;
            Mouse.m_PressedButtons |= Latched;
        }
    }
    const u32 Pressed = Mouse.TakePressedButtons();
    auto Down = [&](int n) {
        ButtonRecord& R = m_Buttons[n];
        SetFocusFramesVisible(0);
        m_CurrentButton = n;
        R.pRepeatWindow = nullptr;
        R.Repeating = 0;
        OnMouseDown(n, P);
        RefreshCursor();
    };
    auto Up = [&](int n) {
        m_CurrentButton = n;
        OnMouseUp(n, P);
        RefreshCursor();
        m_Buttons[n].pRepeatWindow = nullptr;
    };
    for (int n = 0; n < kNumButtons; ++n)
    {
        const u32 Bit = 1u << n;
        ButtonRecord& R = m_Buttons[n];
        const bool bNow = (B & Bit) != 0, bPressed = (Pressed & Bit) != 0;
        bool bBefore = (s_PreviousButtons & Bit) != 0;
        // Held buttons are sampled once per update; the pressed bit tells of presses in between. A press since the
        // last update while the button was already down means it was released and pressed again: that press ends
        // first. A press already released is delivered as a whole click.
        if (bBefore && (bPressed || !bNow))
        {
            Up(n);
            bBefore = false;
        }
        if (!bBefore && (bNow || bPressed))
        {
            Down(n);
            if (!bNow) Up(n);
        }
        else if (bNow && bBefore)
        {
            // Signed difference, so the comparison survives the clock wrapping.
            if (R.pRepeatWindow && static_cast<s32>(Now - R.NextTime) > 0)
            {
                if (Contains(R.pRepeatWindow->GetVisibleRect(), P)) R.pRepeatWindow->OnMouseRepeat(n, P);
                R.Repeating = 1;
                R.NextTime = Now + R.Interval;
            }
        }
    }
    s_PreviousButtons = B;
    KeyboardState& Keyboard = KeyboardState::Instance();
    while (const int c = Keyboard.PopTypedChar())
    {
        // Ctrl may be let go before this update: the character is judged by the modifiers its press carried.
        const KeyboardState::CTypedKeyModifiers Typed;
        const bool bCommand = KeyboardState::IsModifierDown(KeyboardState::kModifierLeftCommand) ||
                              KeyboardState::IsModifierDown(KeyboardState::kModifierRightCommand);
        if (bCommand && !FocusedFieldTakesCommandKey(c) && OnShortcutKey(c)) continue;
        OnKeyDown(c);
        RefreshCursor();
    }
    CJWindow::Update(Seconds);
}

bool CScreenWindow::FocusedFieldTakesCommandKey(int Key)
{
    // Select all, copy, paste and cut belong to the field being typed in, before any "&Cancel" button's C.
    switch (Key)
    {
    case 'A':
    case 'a':
    case 'C':
    case 'c':
    case 'V':
    case 'v':
    case 'X':
    case 'x':
        break;
    default:
        return false;
    }
    CJWindow* pWindow = this;
    while (pWindow->GetFrontChild() && pWindow->GetFrontChild()->HasFocus())
        pWindow = pWindow->GetFrontChild();
    return dynamic_cast<CJEdit*>(pWindow) != nullptr;
}

void CScreenWindow::StartMouseRepeat(CJWindow* pWindow, int DelayMs, int IntervalMs)
{
    ButtonRecord& R = m_Buttons[m_CurrentButton];
    if (R.pRepeatWindow == pWindow) return;
    if (DelayMs == 0) DelayMs = static_cast<int>(CSystemInfo::Instance().GetKeyRepeatDelay() * 1000.0f);
    if (IntervalMs == 0) IntervalMs = static_cast<int>(CSystemInfo::Instance().GetKeyRepeatInterval() * 1000.0f);
    R.pRepeatWindow = pWindow;
    R.Interval = static_cast<u32>(IntervalMs);
    R.NextTime = HalGetMilliseconds() + static_cast<u32>(DelayMs);
}

int CScreenWindow::IsMouseRepeating()
{
    return m_Buttons[m_CurrentButton].Repeating;
}

int CScreenWindow::OnKeyDown(int Key)
{
    if (CJWindow::OnKeyDown(Key)) return 1;
    if (OnShortcutKey(Key)) return 1;
    CCharacterTypedMessage Message(Key);
    if (CGamePlugIn::GetPlugInList().SendMessage(&Message)) return 1;
    // Ctrl answers to the Command identifiers as well (the keyboard state maps it).
    if (KeyboardState::IsModifierDown(KeyboardState::kModifierLeftCommand))
    {
        switch (Key)
        {
        case 'C':
        case 'c':
        case 'D':
        case 'd':
            return Copy(1);
        case 'V':
        case 'v':
            return Paste(1);
        case 'X':
        case 'x':
            return Cut(1);
        default:
            break;
        }
    }
    if (Key == 16)
    {
        if (IsShiftDown()) return Paste(1);
        if (KeyboardState::IsModifierDown(KeyboardState::kModifierLeftControl) ||
            KeyboardState::IsModifierDown(KeyboardState::kModifierRightControl))
            return Copy(1);
        return 0;
    }
    if (Key == 17) return IsShiftDown() ? Cut(1) : Clear(1);
    return 0;
}

int CScreenWindow::ShowToolTip(const CPoint&)
{
    ClearToolTip();
    return 1;
}

void CScreenWindow::SetStatusTextWindow(CJWindow* pWindow, int TakesEveryTip)
{
    m_pStatusTextWindow = pWindow;
    m_StatusTakesEveryTip = TakesEveryTip;
    if (pWindow) pWindow->SetInterpretMarkers(0);
}

bool CScreenWindow::GetToolTipRect(CRect* pOut) const
{
    if (m_TipText.IsEmpty()) return false;
    *pOut = CRect(m_TipRect.left - 1, m_TipRect.top - 1, m_TipRect.right + 1, m_TipRect.bottom + 1);
    return true;
}

void CScreenWindow::ShowToolTip(int Floating, CJWindow* pFrom, int HighlightStart, const CJString& Text, int x, int y,
                                int HighlightLength)
{
    if (m_pStatusTextWindow && (Floating == 0 || m_StatusTakesEveryTip) &&
        (m_pStatusTextWindow->IsVisible() || !IsLevelEditorOpen()))
    {
        m_pStatusTextWindow->SetCaption(Text);
        m_TipText = CJString();
        m_TipLines = CJString();
        m_pTipOwner = nullptr;
        return;
    }
    if (Text.IsNotEmpty() && Text.Compare(m_TipText) == 0)
    {
        // The same tip asked for again: the latest asker owns it.
        if (pFrom) m_pTipOwner = pFrom;
        return;
    }
    m_HighlightFlag = 0;
    m_TipText = CJString();
    m_TipLines = CJString();
    m_pTipOwner = nullptr;
    if (Text.IsEmpty() || !pFrom || !pFrom->GetFont()) return;
    m_pTipOwner = pFrom;
    m_pTipFont = pFrom->GetFont();
    m_TipBackgroundColor = pFrom->GetBaseColor();
    m_TipOutlineColor = pFrom->GetTextColor();
    if (m_TipBackgroundColor.GetAlpha() == 0)
        m_TipBackgroundColor.SetForGamePalette(m_TipBackgroundColor.GetRed(), m_TipBackgroundColor.GetGreen(),
                                               m_TipBackgroundColor.GetBlue(), 255);
    m_TipText = Text;
    int Left = x, Top = y;
    if (x == -1)
    {
        const CPoint Pointer = MouseState::Instance().GetPosition();
        int Below = 20;
        if (CSequence* pCursor = MouseState::Instance().GetCursorSequence())
        {
            // The union of the cursor's frames.
            CRect Box;
            bool bAny = false;
            for (u32 i = 0; i < pCursor->GetTotalFrames(); ++i)
            {
                CFrame* pFrame = pCursor->GetFrame(i);
                if (!pFrame) continue;
                CRect r;
                pFrame->GetRect(&r);
                if (!bAny)
                    Box = r;
                else
                    Box.Union(r);
                bAny = true;
            }
            Below = Box.bottom - Box.top;
        }
        Left = Pointer.x;
        Top = Pointer.y + Below;
    }
    m_TipLines = m_pTipFont->WordWrap(m_TipText, static_cast<int>(0.8f * static_cast<float>(GetWidth())));
    int Right = Left + static_cast<int>(m_pTipFont->GetMaxLineWidth(m_TipLines));
    int Bottom = Top + m_pTipFont->GetTextHeight(m_TipLines, 2);
    if (HighlightStart != -1)
    {
        m_HighlightFlag = 1;
        m_HighlightOffset = m_pTipFont->GetHeight() + 1;
        m_HighlightStartX = m_pTipFont->GetTextWidth(m_TipText, HighlightStart);
        m_HighlightEndX = m_pTipFont->GetTextWidth(m_TipText, HighlightStart + HighlightLength);
        if (Bottom - Top < m_HighlightOffset + 2) Bottom = Top + m_HighlightOffset + 2;
    }
    if (Right > m_Rect.right - 3)
    {
        Left -= Right - (m_Rect.right - 3);
        Right = m_Rect.right - 3;
    }
    if (Left <= 1)
    {
        Right += 2 - Left;
        Left = 2;
    }
    if (Bottom > m_Rect.bottom - 3)
    {
        Top -= Bottom - (m_Rect.bottom - 3);
        Bottom = m_Rect.bottom - 3;
    }
    m_TipRect = CRect(Left, Top, Right, Bottom);
}
