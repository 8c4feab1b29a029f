// MouseState: the program-wide record of the pointer, its buttons, double clicks, the wheel, the input grab and
// the game's animated cursor.
#pragma once

#include "foundation/Point.h"
#include "foundation/Types.h"
#include "math/FPoint.h"

class CFrame;
class CFrameInterface;
class CRect;
class CSequence;

// The platform cursor is hidden while the game draws its own and shown while the application is inactive or has
// no cursor sequence: with no sequence nothing else would mark the pointer. Main thread only.
class MouseState
{
public:
    enum
    {
        kButtonLeft = 1,
        kButtonRight = 2,
        kButtonMiddle = 4,
    };

    static MouseState& Instance();
    MouseState(const MouseState&) = delete;
    MouseState& operator=(const MouseState&) = delete;

    // Pointer motion from the event pump.
    void SetPositionFromEvent(int X, int Y)
    {
        m_X = X;
        m_Y = Y;
    }

    void GetPosition(int& X, int& Y) const
    {
        X = m_X;
        Y = m_Y;
    }
    void GetPosition(CPoint& Point) const { Point = CPoint(m_X, m_Y); }
    CPoint GetPosition() const { return CPoint(m_X, m_Y); }
    // Stores the position and moves the platform pointer there.
    void SetPosition(int X, int Y);
    u32 GetButtons() const { return m_Buttons; }
    // The buttons pressed since the last call, held or already released; clears them. A press and its release
    // can both arrive between two updates (a quick click, a touchpad tap): this keeps the press.
    u32 TakePressedButtons()
    {
        const u32 Pressed = m_PressedButtons;
        m_PressedButtons = 0;
        return Pressed;
    }
    // True when a button of Mask has a double click; clears the Mask bits of the double clicks, of the held
    // buttons and of the pressed buttons, so the second press is not also seen as a held or new press.
    bool ConsumeDoubleClick(u32 Mask);
    // The whole wheel steps, truncated towards zero (negative: up); the fraction stays.
    int TakeWheelSteps();

    // Asks for the grab without waiting: while another program holds the pointer it is refused, IsInputGrabbed
    // stays false, and the caller asks again on a later turn.
    void StartInputGrab();
    void ReleaseInputGrab();
    bool IsInputGrabbed() const { return m_Grab != 0; }

    // Cursor visibility. Each returns the previous cursor-visible flag.
    int ShowCursor(int Visible);
    int ShowGameCursor();
    int HideGameCursor();
    // The application lost input focus: the platform cursor shows and the grab is released.
    void UseSystemCursor();
    // The application has input focus: the platform cursor hides when the game has a cursor sequence to draw.
    void UseGameCursor();
    // Receives every change the rules make to the platform cursor (1 shown, 0 hidden) in place of the platform,
    // for tests; null restores the platform.
    static void SetSystemCursorHook(void (*pHook)(int Visible));

    // Returns the previous sequence. Forward, the animation continues where it was unless that is past the end.
    CSequence* SetCursorSequence(CSequence* pSequence, int Loop, int Reverse);
    CSequence* GetCursorSequence() const { return m_pCursorSequence; }
    void AdvanceAnimation(float Seconds);
    float GetAnimationPosition() const { return m_AnimationPosition; }
    bool IsAnimationFinished() const { return m_AnimationFinished != 0; }
    CFrame* GetCurrentFrame() const;
    void DrawCursor(CFrameInterface* pDest);
    bool GetCursorRect(CRect* pOut) const;

    // The pointer read as a joystick around Centre: (0, 0) inside the dead zone, else the direction scaled by the
    // distance beyond the dead zone over Range. Beyond Range + DeadZone the pointer is pulled back onto that circle.
    // Angle (may be null) receives the direction in 0..2 pi.
    void GetDeflection(CFPoint* pOut, float* pAngle, const CPoint& Centre, int DeadZone, int Range);

    // Written directly by the event pump.
    u32 m_Buttons = 0;        // held: 1 left, 2 right, 4 middle
    u32 m_PressedButtons = 0; // the same bits: pressed since taken by TakePressedButtons
    u32 m_DoubleClicks = 0;   // the same bits; set by the pump, taken by ConsumeDoubleClick
    float m_Wheel = 0.0f;     // -1 per step up, +1 per step down

private:
    MouseState();
    void ApplyCursorRule();
    static void SetSystemCursorVisible(int Visible);

    CSequence* m_pCursorSequence = nullptr;
    float m_AnimationPosition = 0.0f;
    int m_SystemCursor = 0;
    int m_CursorVisible = 0;
    int m_X = 0;
    int m_Y = 0;
    int m_Loop = 1;
    int m_AnimationFinished = 0;
    int m_Reverse = 0;
    int m_Grab = 0;
};
