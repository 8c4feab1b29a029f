// The tool palette's grip area and drawing; the input-capture window's blocking of the game's keys.
#include "shell/windows/JToolPalette.h"

#include "frames/Font.h"
#include "shell/KeyboardState.h"

namespace
{
// Supplies a tool palette with a grip strip along one side and a window that blocks game input
// while it lacks the focus. Palette gaps and the strip are multiples of a fifth of the font
// height, rounded down: 12 gives 2, and no font gives 0. The input block is shared keyboard state,
// switched by the window's constructor, SetFocus and destructor.
int Unit(CFont* pFont)
{
    return pFont ? pFont->GetHeight() / 5 : 0;
}
} // namespace

CJToolPalette::CJToolPalette(CJWindow* pParent, int Orientation) : CJFrameWindow(pParent), m_Orientation(Orientation)
{
    SetGap(2 * Unit(m_pFont));
    SetVerticalGap(Unit(m_pFont));
}

int CJToolPalette::GetClientTop()
{
    return m_Orientation == 1 ? 8 * Unit(m_pFont) : 0;
}

int CJToolPalette::GetClientLeft()
{
    return m_Orientation == 0 ? 8 * Unit(m_pFont) : 0;
}

void CJToolPalette::Draw(CFrameInterface* pFrame)
{
    DrawFrameBackground(pFrame);
    CJWindow::Draw(pFrame);
}

void CJToolPalette::DrawFrameBackground(CFrameInterface* pFrame)
{
    CJFrameWindow::DrawFrameBackground(pFrame);
    const int w = GetWidth(), h = GetHeight();
    // The ridges have fixed pixel positions up to 16, which the 8-unit strip covers from a font
    // height of 10.
    const CRect First = m_Orientation == 0 ? CRect(3, 1, 9, h - 1) : CRect(1, 3, w - 1, 9);
    const CRect Second = m_Orientation == 0 ? CRect(10, 1, 16, h - 1) : CRect(1, 10, w - 1, 16);
    // Two raised ridges lit in the text colour and shaded in the focus colour.
    DrawBevel(m_pFont, pFrame, &First, 1, 15, m_TextColor, m_FocusColor);
    DrawBevel(m_pFont, pFrame, &Second, 1, 15, m_TextColor, m_FocusColor);
}

CInputCaptureWindow::CInputCaptureWindow(CJWindow* pParent) : CJFrameWindow(pParent, CJString("Input Capture Window"))
{
    // Blocking starts at creation, before any focus change.
    KeyboardState::SetInputBlocked(1);
    Show(false, 0);
}

CInputCaptureWindow::~CInputCaptureWindow()
{
    // Lifted here because the block would otherwise outlast the window.
    KeyboardState::SetInputBlocked(0);
}

void CInputCaptureWindow::SetFocus(bool Focus)
{
    CJWindow::SetFocus(Focus);
    KeyboardState::SetInputBlocked(Focus ? 0 : 1);
}
