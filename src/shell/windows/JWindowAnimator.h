// Animators and fades: invisible child windows whose update moves their parent or changes its opacity, and which
// close themselves when done.
#pragma once

#include "math/FPoint.h"
#include "shell/windows/JWindow.h"

class CJWindowAnimator : public CJWindow
{
public:
    CJWindowAnimator() : CJWindow(nullptr, "Animator") {}
    // Rounded to the nearest pixel, halves away from zero.
    void MoveParentTo(const CFPoint& Point);
    // Closes (deletes) the animator.
    virtual void OnAnimationDone() { Close(); }
};

// Moves its parent back to where it was from an offset, at a fixed speed on each axis.
class CJWindowSlideAnimator : public CJWindowAnimator
{
public:
    CJWindowSlideAnimator() = default;
    // After being added to the window to move: the window jumps by (dx, dy) and slides back.
    void SlideFrom(int dx, int dy);
    void Update(float Seconds) override;
    void SetSpeed(float PixelsPerSecond) { m_Speed = PixelsPerSecond; }

private:
    CFPoint m_Target{0.0f, 0.0f};
    CFPoint m_Current{0.0f, 0.0f};
    float m_Speed = 400.0f;
};

// Raises the parent's opacity by 1 / Seconds per second and closes itself when the time is up.
class CFadeUpOpacity : public CJWindow
{
public:
    explicit CFadeUpOpacity(float Seconds);
    void Update(float Seconds) override;

private:
    float m_Rate;
    float m_TimeLeft;
};

// Lowers the parent's opacity; closes itself at opacity 0 or when the time is up, leaving the parent.
class CFadeDownOpacity : public CJWindow
{
public:
    explicit CFadeDownOpacity(float Seconds);
    void Update(float Seconds) override;

protected:
    float m_Rate;
    float m_TimeLeft;
};

// As the fade down, but the parent closes as well.
class CFadeDownOpacityThenClose : public CFadeDownOpacity
{
public:
    explicit CFadeDownOpacityThenClose(float Seconds) : CFadeDownOpacity(Seconds) {}
    void Update(float Seconds) override;
};

// An invisible window that carries one theme of the skin-theme list, so that windows built with it as their
// constructor parent take that theme. Build it as a local, never add it to the tree.
class CThemeSpecifier : public CJWindow
{
public:
    // A name the list does not hold is fatal (the list's FindNoFail).
    explicit CThemeSpecifier(const char* ThemeName);
    // An index outside the list keeps the default theme.
    explicit CThemeSpecifier(int ThemeIndex);
};
