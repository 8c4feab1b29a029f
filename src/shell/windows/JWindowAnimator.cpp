// Animators, fades and the theme specifier.
#include "shell/windows/JWindowAnimator.h"

#include "foundation/GamePlugIn.h"
#include "foundation/Message.h"
#include "shell/windows/SkinTheme.h"

#include <cmath>
#include "foundation/Debug.h"

#include <algorithm>

namespace
{
// A duration of 0 gives an infinite rate, so the first update reaches the end value.
float RateFor(float Seconds, float Sign)
{
    // A fade of 0.5 seconds gives 2 per second for Sign 1 and -2 for Sign -1; the callers clamp
    // the resulting opacity to 0..1.
    return Seconds > 0.0f ? Sign / Seconds : Sign * INFINITY;
}
} // namespace

void CJWindowAnimator::MoveParentTo(const CFPoint& Point)
{
    if (m_pParent)
        m_pParent->SetPosition(static_cast<int>(std::lround(Point.x)), static_cast<int>(std::lround(Point.y)));
}

void CJWindowSlideAnimator::SlideFrom(int dx, int dy)
{
    if (!m_pParent) return;
    const CRect& r = m_pParent->GetRect();
    // The target has to be taken before the jump, because afterwards GetRect gives the moved
    // place.
    m_Target = CFPoint(static_cast<float>(r.left), static_cast<float>(r.top));
    m_pParent->SetPosition(r.left + dx, r.top + dy);
    const CRect& Moved = m_pParent->GetRect();
    // Read back after the move, so the slide starts from where the parent now is.
    m_Current = CFPoint(static_cast<float>(Moved.left), static_cast<float>(Moved.top));
}

void CJWindowSlideAnimator::Update(float Seconds)
{
    CFPoint Delta(m_Target.x - m_Current.x, m_Target.y - m_Current.y);
    // Less than one pixel away counts as arrived. The test comes before the step, so the update
    // that lands on the target is followed by one more that finishes.
    if (Delta.x * Delta.x + Delta.y * Delta.y < 1.0f)
    {
        CPlaySoundMessage Message("UI/Button Flip.wav");
        CGamePlugIn::GetPlugInList().SendMessage(&Message);
        MoveParentTo(m_Target);
        // Unless overridden this deletes the animator, so no member may be touched after it and
        // the base update is left out.
        OnAnimationDone();
        return;
    }
    const float Step = m_Speed * Seconds;
    // Each axis is limited on its own and cannot overshoot: at speed 400 and 0.1 seconds the step
    // is 40, so a remaining (100, -10) moves by (40, -10).
    Delta.x = std::clamp(Delta.x, -Step, Step);
    Delta.y = std::clamp(Delta.y, -Step, Step);
    m_Current.x += Delta.x;
    m_Current.y += Delta.y;
    MoveParentTo(m_Current);
    CJWindow::Update(Seconds);
}

CFadeUpOpacity::CFadeUpOpacity(float Seconds) : CJWindow(nullptr), m_Rate(RateFor(Seconds, 1.0f)), m_TimeLeft(Seconds)
{
}

void CFadeUpOpacity::Update(float Seconds)
{
    if (m_pParent) m_pParent->SetOpacity(std::clamp(m_pParent->GetOpacity() + m_Rate * Seconds, 0.0f, 1.0f));
    m_TimeLeft -= Seconds;
    if (m_TimeLeft <= 0.0f) RequestClose();
    CJWindow::Update(Seconds);
}

CFadeDownOpacity::CFadeDownOpacity(float Seconds)
    : CJWindow(nullptr), m_Rate(RateFor(Seconds, -1.0f)), m_TimeLeft(Seconds)
{
}

void CFadeDownOpacity::Update(float Seconds)
{
    if (m_pParent)
    {
        const float o = m_pParent->GetOpacity() + m_Rate * Seconds;
        m_pParent->SetOpacity(std::clamp(o, 0.0f, 1.0f));
        // Tested before clamping: a parent that starts at 0.5 in a one-second fade is done after
        // about half a second, ahead of the timer.
        if (o <= 0.0f) RequestClose();
    }
    m_TimeLeft -= Seconds;
    if (m_TimeLeft <= 0.0f) RequestClose();
    CJWindow::Update(Seconds);
}

// Repeats the base fade's step and calls CJWindow::Update directly; going through
// CFadeDownOpacity::Update as well would lower the opacity twice.
void CFadeDownOpacityThenClose::Update(float Seconds)
{
    if (m_pParent)
    {
        const float o = m_pParent->GetOpacity() + m_Rate * Seconds;
        m_pParent->SetOpacity(std::clamp(o, 0.0f, 1.0f));
        if (o <= 0.0f) m_pParent->RequestClose();
    }
    m_TimeLeft -= Seconds;
    if (m_TimeLeft <= 0.0f)
    {
        if (m_pParent) m_pParent->RequestClose();
        RequestClose();
    }
    CJWindow::Update(Seconds);
}

CThemeSpecifier::CThemeSpecifier(const char* ThemeName) : CJWindow(nullptr)
{
    SetSkinTheme(GetSkinThemeList()->GetItemByName(ThemeName));
}

CThemeSpecifier::CThemeSpecifier(int ThemeIndex) : CJWindow(nullptr)
{
    // The index comes from data: one outside the list (or a theme that does not load) keeps the default theme.
    CSkinThemeList* pList = GetSkinThemeList();
    if (ThemeIndex < 0 || static_cast<unsigned>(ThemeIndex) >= pList->GetNumItems()) return;
    if (CSkinTheme* pTheme = pList->GetItem(ThemeIndex)) SetSkinTheme(pTheme);
}
