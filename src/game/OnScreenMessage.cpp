// The timed on-screen message box.
#include "game/OnScreenMessage.h"

#include "blit/BlitType.h"
#include "frames/Font.h"
#include "frames/FrameInterface.h"

namespace
{
const int kLineGap = 2;
const int kBoxMargin = 5;

// An empty text counts as blank too, since the loop finds nothing to reject.
bool IsBlank(const CJString& Text)
{
    for (int i = 0; i < Text.GetLen(); ++i)
    {
        const int Char = Text.GetAt(i);
        if (Char != ' ' && Char != '\t' && Char != '\r' && Char != '\n') return false;
    }
    return true;
}
} // namespace

COnScreenMessage::COnScreenMessage() : m_BackgroundColor(0, 0, 0, 128) {}

void COnScreenMessage::Show(const CJString& Text, float Seconds, int Y)
{
    if (IsBlank(Text))
    {
        Clear();
        return;
    }
    // Only exactly -1 selects the default; a time of 0 is stored, but Draw then shows nothing.
    m_TimeLeft = Seconds == -1.0f ? 4.0f : Seconds;
    m_Text = Text;
    // Without a font there is nothing to measure and nothing is drawn.
    if (!m_pFont) return;
    // The wrapped text replaces the raw one before measuring, so the box fits the lines that Draw
    // prints.
    m_Text = m_pFont->WordWrap(Text, m_Area.Width());
    const int Height = m_pFont->GetTextHeight(m_Text, kLineGap);
    const int Width = static_cast<int>(m_pFont->GetMaxLineWidth(m_Text));
    if (Y == -1) Y = m_Area.Height() / 2;
    // With an area from 0 to 640 and a text 200 wide, the box runs from 220 to 420.
    m_Box.left = m_Area.left + (m_Area.Width() - Width) / 2;
    m_Box.top = m_Area.top + Y - Height / 2;
    m_Box.right = m_Box.left + Width;
    m_Box.bottom = m_Box.top + Height;
}

void COnScreenMessage::Clear()
{
    m_TimeLeft = 0.0f;
    m_Text.Empty();
}

void COnScreenMessage::Update(float Seconds)
{
    m_TimeLeft -= Seconds;
    // An idle message also passes through here: 0 minus the step is negative, and Clear sets it
    // back to 0, so the time never drifts downwards.
    if (m_TimeLeft < 0.0f) Clear();
}

void COnScreenMessage::Draw(CFrameInterface* pDest)
{
    if (!m_pFont || m_TimeLeft <= 0.0f) return;
    if (m_Area.left == m_Area.right) pDest->GetRect(&m_Area);
    float Fade = 1.0f;
    if (m_TimeLeft < 0.5f)
    {
        // The last half second fades linearly: at 0.25 s left Fade is 0.5, and the background
        // alpha of 128 becomes 64.
        Fade = 2.0f * m_TimeLeft;
        if (m_pFont->m_pBlitType) m_pFont->m_pBlitType->SetBlendLevel(Fade);
    }
    CColor Background(m_BackgroundColor.GetRed(), m_BackgroundColor.GetGreen(), m_BackgroundColor.GetBlue(),
                      static_cast<u32>(static_cast<float>(m_BackgroundColor.GetAlpha()) * Fade));
    pDest->FillRect(
        CRect(m_Box.left - kBoxMargin, m_Box.top - kBoxMargin, m_Box.right + kBoxMargin, m_Box.bottom + kBoxMargin),
        Background);
    m_pFont->DrawMultiLineText(pDest, m_Box.left + m_Box.Width() / 2, m_Box.top, m_Text, kLineGap, 1);
    // The blend level sits on the font's own blit type, so without this reset the next text drawn
    // with it would stay faded.
    if (m_pFont->m_pBlitType) m_pFont->m_pBlitType->SetBlendLevel(1.0f);
}

COnScreenMessage* GetOnScreenMessage()
{
    static COnScreenMessage s_Message;
    return &s_Message;
}
