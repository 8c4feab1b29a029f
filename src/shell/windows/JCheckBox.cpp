// The check box's toggling, binding, sizing and drawing; the radio and toggle-radio buttons' clicks.
#include "shell/windows/JCheckBox.h"

#include "blit/BlitBlackBias.h"
#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "frames/Font.h"
#include "frames/FrameInterface.h"
#include "object/Command.h"

#include <algorithm>

namespace
{
// Builds three on/off controls on the push button, which differ mainly in how they treat a click
// while already on. The inherited mouse and key handling calls the virtual Click, which plays the
// switch sound and passes to FlipAndReport for the new state and the report. Switching off the
// rest of a group is left to CJButton::SetState. The check box also measures and paints itself,
// through virtual drawing steps, unless it has images.
const char* const kSwitchSound = "UI/Button Switch.wav";

// The state flip and its report, shared by the three on/off controls.
void FlipAndReport(CJButton* pButton, int* pBoundValue)
{
    // The bound value and the state are both written before Trigger, so the command or parent
    // already reads the new ones. Trigger comes last because a command may destroy the button.
    const int NewState = pButton->GetState() == 0 ? 1 : 0;
    if (pBoundValue) *pBoundValue = NewState;
    pButton->SetState(NewState);
    pButton->Trigger();
}
} // namespace

CJCheckBox::CJCheckBox(CJWindow* pParent) : CJButton(pParent)
{
    InitCheckBox();
}

CJCheckBox::CJCheckBox(CJWindow* pParent, const CJString& Caption, CJButton* pGroupMate)
    : CJButton(pParent, Caption, pGroupMate)
{
    InitCheckBox();
}

CJCheckBox::CJCheckBox(CJWindow* pParent, const char* Caption, CJButton* pGroupMate)
    : CJButton(pParent, Caption, pGroupMate)
{
    InitCheckBox();
}

CJCheckBox::CJCheckBox(CJWindow* pParent, const CJString& Caption, int* pBoundValue, CJButton* pGroupMate)
    : CJButton(pParent, Caption, pGroupMate), m_pBoundValue(pBoundValue)
{
    InitCheckBox();
}

void CJCheckBox::InitCheckBox()
{
    m_Outline = false;
    // Needed before FitToCaption, which builds the width and height from it. A font height of 12
    // gives a box of 14.
    m_BoxSize = static_cast<unsigned>((m_pFont ? m_pFont->GetHeight() : 0) + 2);
    FitToCaption();
    // Goes through SetState, so a nonzero start value also switches off the rest of the group. The
    // bound int itself is written only by FlipAndReport.
    if (m_pBoundValue) SetState(*m_pBoundValue);
}

int CJCheckBox::CaptionWidth()
{
    if (!m_pFont) return 0;
    // An empty caption is measured as three letters, so the control keeps some width beside its
    // box.
    return m_pFont->GetTextWidth(m_Text.IsEmpty() ? CJString("XXX") : m_Text);
}

void CJCheckBox::FitToCaption()
{
    m_BoxOnRight = false;
    m_Outline = false;
    const int LineHeight = m_pFont ? m_pFont->GetLineHeight() : 0;
    // With a caption 40 wide, a box of 14 and a line height of 15, the size is 55 by 17.
    SetSize(CaptionWidth() + static_cast<int>(m_BoxSize) + 1, std::max(static_cast<int>(m_BoxSize), LineHeight + 2));
}

void CJCheckBox::SetText(const CJString& Text)
{
    CJWindow::SetText(Text);
    const int LineHeight = m_pFont ? m_pFont->GetLineHeight() : 0;
    // Same size as in FitToCaption, but m_BoxOnRight is left as the owner set it.
    SetSize(CaptionWidth() + static_cast<int>(m_BoxSize) + 1, std::max(static_cast<int>(m_BoxSize), LineHeight + 2));
}

void CJCheckBox::PlayClickSound()
{
    PlayInterfaceSound(kSwitchSound);
}

void CJCheckBox::Click()
{
    // In a group, a click on the box that is on does nothing, not even a sound; without a group it
    // switches off.
    if (m_State && m_pNextInGroup) return;
    PlayClickSound();
    FlipAndReport(this, m_pBoundValue);
}

void CJCheckBox::Draw(CFrameInterface* pFrame)
{
    if (m_pNormalImage || m_pPushedImage || m_pHoverImage)
    {
        CJButton::Draw(pFrame);
        return;
    }
    const bool bFaded = !IsEnabledInParent();
    CBlitType& Trans = GetBlitTrans();
    CBlitType& BlackBias = GetBlitBlackBias();
    // The blend levels belong to shared blit objects, so they are saved here and put back at the
    // end, or later drawing would be faded too.
    const float SavedTrans = Trans.GetBlendLevel(), SavedBlackBias = BlackBias.GetBlendLevel();
    if (bFaded)
    {
        Trans.SetBlendLevel(0.4f);
        BlackBias.SetBlendLevel(0.6f);
    }
    DrawLabel(pFrame);
    const int x = m_BoxOnRight && m_pFont ? m_pFont->GetTextWidth(m_Text) + 1 : 0;
    // While held, the box is shown down without its mark, whatever the state; the state itself
    // changes on release.
    if (m_MouseInside && m_Pressed)
    {
        DrawDownBox(pFrame, x, 0);
    }
    else if (m_State)
    {
        DrawDownBox(pFrame, x, 0);
        DrawCheckMark(pFrame, x, 0);
    }
    else if (m_MouseInside)
    {
        DrawHoverBox(pFrame, x, 0);
    }
    else
    {
        DrawUpBox(pFrame, x, 0);
    }
    // CJButton::Draw, which normally ends the flash, is bypassed on this path.
    m_Flash = false;
    CJWindow::Draw(pFrame);
    if (bFaded)
    {
        Trans.SetBlendLevel(SavedTrans);
        BlackBias.SetBlendLevel(SavedBlackBias);
    }
}

void CJCheckBox::DrawDownBox(CFrameInterface* pFrame, int x, int y)
{
    const CRect Box(x, y, x + static_cast<int>(m_BoxSize), y + static_cast<int>(m_BoxSize));
    DrawBevel(m_pFont, pFrame, &Box, 0, 15, 1);
}

void CJCheckBox::DrawUpBox(CFrameInterface* pFrame, int x, int y)
{
    // Up, hover and down boxes look the same unless a derived class overrides them; the cross
    // alone then shows the state.
    DrawDownBox(pFrame, x, y);
}

void CJCheckBox::DrawCheckMark(CFrameInterface* pFrame, int x, int y)
{
    // Keeps the cross inside the bevel: a box of 14 gives Far 12, so the strokes run between
    // offsets 1 and 12.
    const int Far = static_cast<int>(m_BoxSize) - 2;
    pFrame->DrawLine(x + 1, y + 1, x + Far, y + Far, m_BackgroundColor);
    pFrame->DrawLine(x + Far, y + 1, x + 1, y + Far, m_BackgroundColor);
}

void CJCheckBox::DrawLabel(CFrameInterface* pFrame)
{
    DrawText(pFrame, m_BoxOnRight ? -1 : static_cast<int>(m_BoxSize), 1, 0);
}

CJRadioButton::CJRadioButton(CJWindow* pParent, const char* Caption, CJButton* pGroupMate)
    : CJButton(pParent, Caption, pGroupMate)
{
}

CJRadioButton::CJRadioButton(CJWindow* pParent, const CJString& Caption, CJButton* pGroupMate)
    : CJButton(pParent, Caption, pGroupMate)
{
}

int CJRadioButton::Activate()
{
    // Stricter than Click: a radio button that is on refuses activation even without a group.
    if (m_State || !IsEnabled()) return 0;
    Click();
    return 1;
}

void CJRadioButton::Click()
{
    if (m_State && m_pNextInGroup) return;
    PlayClickSound();
    FlipAndReport(this, nullptr);
}

void CJRadioButton::PlayClickSound()
{
    PlayInterfaceSound(kSwitchSound);
}

CJToggleRadioButton::CJToggleRadioButton(CJWindow* pParent, const CJString& Caption, CJButton* pGroupMate)
    : CJButton(pParent, Caption, pGroupMate)
{
}

void CJToggleRadioButton::Click()
{
    // There is no check for being on: with A on, clicking B switches A off, and clicking B again
    // leaves both off.
    PlayClickSound();
    FlipAndReport(this, nullptr);
}

void CJToggleRadioButton::PlayClickSound()
{
    PlayInterfaceSound(kSwitchSound);
}
