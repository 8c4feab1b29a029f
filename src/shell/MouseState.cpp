// MouseState: position, buttons, wheel, grab, cursor visibility and the cursor animation.
#include "shell/MouseState.h"

#include "blit/BlitTrans.h"
#include "foundation/Rect.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "math/FastMath.h"
#include "platform/HalEvents.h"

namespace
{
// Keeps one shared record of the pointer and turns it into what the game reads and draws. The
// event pump writes buttons, double clicks and wheel movement straight into the public fields, and
// the Take and Consume methods hand them out and clear them. Focus and visibility changes go
// through ApplyCursorRule, which decides whether the platform cursor shows. AdvanceAnimation steps
// the cursor sequence, and the drawing and rectangle methods use the resulting frame at the stored
// position.
void (*g_pSystemCursorHook)(int) = nullptr;
} // namespace

MouseState& MouseState::Instance()
{
    static MouseState s_Instance;
    return s_Instance;
}

MouseState::MouseState()
{
    // With no sequence yet, the first Instance call shows the platform cursor, through the hook if
    // one was set beforehand.
    ApplyCursorRule();
}

void MouseState::SetPosition(int X, int Y)
{
    m_X = X;
    m_Y = Y;
    HalSetPointerPosition(X, Y);
}

// One matching bit is enough, yet the whole mask is cleared from all three fields: with only the
// left double click set, a mask of 3 returns true and also drops the right button's held and
// pressed bits.
bool MouseState::ConsumeDoubleClick(u32 Mask)
{
    if ((m_DoubleClicks & Mask) == 0) return false;
    m_DoubleClicks &= ~Mask;
    m_Buttons &= ~Mask;
    m_PressedButtons &= ~Mask;
    return true;
}

int MouseState::TakeWheelSteps()
{
    const int Steps = TruncateToInt(m_Wheel);
    // Taking off only the whole steps lets small movements add up: 2.75 yields 2 and leaves 0.75,
    // -1.5 yields -1 and leaves -0.5.
    m_Wheel -= static_cast<float>(Steps);
    return Steps;
}

void MouseState::StartInputGrab()
{
    // Refused while another program holds the pointer: the grab stays off and the game asks again next turn.
    m_Grab = HalGrabInput() ? 1 : 0;
}

void MouseState::ReleaseInputGrab()
{
    m_Grab = 0;
    HalReleaseInput();
}

void MouseState::SetSystemCursorHook(void (*pHook)(int))
{
    g_pSystemCursorHook = pHook;
}

void MouseState::SetSystemCursorVisible(int Visible)
{
    if (g_pSystemCursorHook)
        g_pSystemCursorHook(Visible);
    else if (Visible)
        HalShowSystemCursor();
    else
        HalHideSystemCursor();
}

// Showing or hiding the game cursor, and gaining focus, hide the platform cursor only when there is a game cursor
// at all: without a sequence the platform cursor is the only pointer there is. Without focus it always shows.
void MouseState::ApplyCursorRule()
{
    // m_CursorVisible plays no part here, so hiding the game cursor does not bring the platform
    // cursor back while a sequence is set.
    SetSystemCursorVisible(m_SystemCursor || !m_pCursorSequence);
}

int MouseState::ShowCursor(int Visible)
{
    const int Previous = m_CursorVisible;
    if (Visible != Previous)
    {
        m_CursorVisible = Visible;
        ApplyCursorRule();
    }
    return Previous;
}

int MouseState::ShowGameCursor()
{
    const int Previous = m_CursorVisible;
    m_CursorVisible = 1;
    ApplyCursorRule();
    return Previous;
}

int MouseState::HideGameCursor()
{
    const int Previous = m_CursorVisible;
    m_CursorVisible = 0;
    ApplyCursorRule();
    return Previous;
}

void MouseState::UseSystemCursor()
{
    m_SystemCursor = 1;
    ApplyCursorRule();
    // UseGameCursor does not take the grab back; StartInputGrab has to be called again.
    ReleaseInputGrab();
}

void MouseState::UseGameCursor()
{
    m_SystemCursor = 0;
    ApplyCursorRule();
}

// The replaced sequence is handed back, not deleted. The cursor rule is not run here, so the
// platform cursor keeps its state until a show, hide or focus call runs it.
CSequence* MouseState::SetCursorSequence(CSequence* pSequence, int Loop, int Reverse)
{
    CSequence* pPrevious = m_pCursorSequence;
    m_pCursorSequence = pSequence;
    m_Loop = Loop;
    m_Reverse = Reverse;
    if (pSequence)
    {
        const float NumFrames = static_cast<float>(pSequence->GetTotalFrames());
        if (Reverse)
            m_AnimationPosition = NumFrames - 1.0f;
        else if (m_AnimationPosition >= NumFrames)
            m_AnimationPosition = 0.0f;
    }
    return pPrevious;
}

void MouseState::AdvanceAnimation(float Seconds)
{
    if (!m_pCursorSequence || m_pCursorSequence->GetTotalFrames() < 2)
    {
        m_AnimationFinished = 1;
        return;
    }
    const float NumFrames = static_cast<float>(m_pCursorSequence->GetTotalFrames());
    const float Step = m_pCursorSequence->GetFramesPerSecond() * Seconds;
    if (!m_Reverse)
    {
        m_AnimationPosition += Step;
        // The overshoot is dropped: with 10 frames, position 9.0 and a step of 1.5 make 10.5,
        // which becomes 0.0 when looping and 9.0 otherwise. A looping cursor sets the finished
        // flag too.
        if (m_AnimationPosition >= NumFrames)
        {
            m_AnimationFinished = 1;
            m_AnimationPosition = m_Loop ? 0.0f : NumFrames - 1.0f;
        }
    }
    else
    {
        m_AnimationPosition -= Step;
        if (m_AnimationPosition < 0.0f)
        {
            m_AnimationFinished = 1;
            m_AnimationPosition = m_Loop ? NumFrames - 1.0f : 0.0f;
        }
    }
}

CFrame* MouseState::GetCurrentFrame() const
{
    if (!m_pCursorSequence) return nullptr;
    return m_pCursorSequence->GetFrame(static_cast<u32>(m_AnimationPosition));
}

void MouseState::DrawCursor(CFrameInterface* pDest)
{
    if (!m_pCursorSequence || !m_CursorVisible || !pDest) return;
    CFrame* pFrame = m_pCursorSequence->GetFrame(static_cast<u32>(FloorToInt(m_AnimationPosition)));
    if (!pFrame || !pFrame->GetWidth() || !pFrame->GetHeight()) return;
    CBlitType* pBlitType = m_pCursorSequence->GetBlitType();
    pDest->BlitClipped(pFrame, m_X, m_Y, pBlitType ? pBlitType : &GetBlitTrans());
}

bool MouseState::GetCursorRect(CRect* pOut) const
{
    if (!m_pCursorSequence || !m_CursorVisible || !pOut) return false;
    CFrame* pFrame = GetCurrentFrame();
    if (!pFrame) return false;
    pFrame->GetRect(pOut);
    pOut->Offset(m_X, m_Y);
    return true;
}

void MouseState::GetDeflection(CFPoint* pOut, float* pAngle, const CPoint& Centre, int DeadZone, int Range)
{
    // At the exact centre the length is zero, and the divisions below would have no direction to
    // give.
    if (m_X == Centre.x && m_Y == Centre.y)
    {
        *pOut = CFPoint(0.0f, 0.0f);
        if (pAngle) *pAngle = 0.0f;
        return;
    }
    const CFPoint d(static_cast<float>(m_X - Centre.x), static_cast<float>(m_Y - Centre.y));
    const float Length = FastSqrt(d.x * d.x + d.y * d.y);
    const CFPoint u(d.x / Length, d.y / Length);
    float Excess = Length - static_cast<float>(DeadZone);
    if (Excess < 0.0f)
    {
        *pOut = CFPoint(0.0f, 0.0f);
    }
    else
    {
        // With a dead zone of 10 and a range of 50, a pointer 35 to the right gives 25 / 50 = 0.5.
        // One 80 to the right has an excess of 70, is moved back to 60 and gives 1.
        if (Excess > static_cast<float>(Range))
        {
            const float Radius = static_cast<float>(Range + DeadZone);
            SetPosition(Centre.x + RoundToInt(u.x * Radius), Centre.y + RoundToInt(u.y * Radius));
            Excess = static_cast<float>(Range);
        }
        *pOut = u * (Excess / static_cast<float>(Range));
    }
    if (pAngle)
    {
        // Also computed inside the dead zone, and from the position before any pull-back. Screen y
        // grows downwards, so straight below the centre is a quarter turn.
        float Angle = FastAtan2(d.y, d.x);
        if (Angle < 0.0f) Angle += TWO_PI;
        *pAngle = Angle;
    }
}
