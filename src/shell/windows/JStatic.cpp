// The label's sizing, drawing, clipped-text tips and shortcut hand-on; the static box's fitting and drawing.
#include "shell/windows/JStatic.h"

#include "frames/Font.h"
#include "frames/FrameInterface.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/SkinTheme.h"

#include <algorithm>
#include <cstring>

// Provides a text label that sizes itself to its text and a frame box that can size itself to its
// parent. Label text goes through SetText, which measures it with the font and, while auto-sizing
// is on, picks between one line, lines split at newlines and a wrapped paragraph. Draw and the
// tool tip then depend on the mode left in m_MultiLine and m_WrapWidth, so a new font or wrap
// width has to run SetText again. A box asked for a width or height of 0 is fitted to its parent
// again after each SetRect.
CJStatic::CJStatic(CJWindow* pParent) : CJWindow(pParent)
{
    Init(CJString());
}

CJStatic::CJStatic(CJWindow* pParent, const char* Text) : CJWindow(pParent)
{
    Init(CJString(Text ? Text : ""));
}

CJStatic::CJStatic(CJWindow* pParent, const CJString& Text) : CJWindow(pParent)
{
    Init(Text);
}

CJStatic::~CJStatic()
{
    delete m_pSkin;
}

void CJStatic::Init(const CJString& Text)
{
    if (CSkinTheme* pTheme = GetSkinTheme()) m_pSkin = pTheme->CreateStaticTextSkin(this);
    const int LineHeight = m_pFont ? m_pFont->GetLineHeight() : 0;
    SetHeight(LineHeight + 2 * m_TextInset + 2);
    // The empty text first: a label never starts narrower than "XXX", whatever its text.
    SetCaption(CJString());
    SetCaption(Text);
}

void CJStatic::SetText(const CJString& Text)
{
    // An unchanged text is not stored again, but the measuring below still runs. SetFont and
    // SetWordWrap depend on that to resize a label whose text stays the same.
    if (Text.Compare(m_Text) != 0) CJWindow::SetText(Text);
    if (!m_AutoSize || !m_pFont) return;
    const int Inset = m_TextInset;
    if (m_WrapWidth == -1)
    {
        if (m_Text.IsNotEmpty() && std::strchr(m_Text.GetpChars(), '\n'))
        {
            // Text with newlines sets the exact size, so it can shrink the label too. The line gap
            // divides before it doubles: a font height of 12 gives 2 * (12 / 5) = 4 pixels.
            m_MultiLine = true;
            SetSize(static_cast<int>(m_pFont->GetMaxLineWidth(m_Text)) + 2 * Inset + 2,
                    m_pFont->GetTextHeight(m_Text, 2 * (m_pFont->GetHeight() / 5)) + 2 * Inset + 2);
        }
        else
        {
            m_MultiLine = false;
            const int Width = m_pFont->GetTextWidth(m_Text.IsEmpty() ? CJString("XXX") : m_Text) + 2 * Inset;
            // A single line only widens the label; text that fits the present width leaves both
            // width and height alone. To get a smaller label the size must be reset first, as
            // SetFont does.
            if (Width > GetWidth()) SetSize(Width, m_pFont->GetLineHeight() + 2 * Inset + 2);
        }
    }
    else
    {
        // The insets and 2 spare pixels come off before the layout and go back on afterwards. With
        // a wrap width of 200 and an inset of 3 the text gets 192 pixels; if it uses 150 of them,
        // the label becomes 158 wide.
        const int Width = m_WrapWidth - 2 * Inset - 2;
        const unsigned LaidWidth = m_pFont->GetLayoutWidth(m_Text, Width, Inset, m_Justification, m_FirstLeft,
                                                           m_FirstRight, m_NextJustification, m_NextLeft, m_NextRight);
        const int LaidHeight = m_pFont->GetLayoutHeight(m_Text, Width, Inset, m_Justification, m_FirstLeft,
                                                        m_FirstRight, m_NextJustification, m_NextLeft, m_NextRight);
        SetSize(static_cast<int>(LaidWidth) + 2 * Inset + 2, LaidHeight + 2 * Inset + 2);
    }
    // The limit comes last because either mode above may have set a greater height.
    if (m_MaxHeight != -1 && GetHeight() > m_MaxHeight) SetHeight(m_MaxHeight);
}

void CJStatic::SetFont(CFont* pFont)
{
    m_pFont = pFont;
    // Without this reset the single-line case of SetText would keep a width measured with a larger
    // old font.
    SetSize(0, 0);
    SetText(CJString(m_Text));
}

void CJStatic::SetWordWrap(int WrapWidth, int MaxHeight)
{
    m_WrapWidth = WrapWidth;
    m_MaxHeight = MaxHeight;
    SetText(CJString(m_Text));
}

void CJStatic::SetToolTip(const CJString& Text, int Flag, int Placement)
{
    m_ToolTipText = Text;
    m_ToolTipFlag = Flag;
    m_ToolTipPlacement = Placement;
}

void CJStatic::SetIndents(int FirstLeft, int FirstRight, int NextJustification, int NextLeft, int NextRight)
{
    m_FirstLeft = FirstLeft;
    m_FirstRight = FirstRight;
    m_NextJustification = NextJustification;
    m_NextLeft = NextLeft;
    m_NextRight = NextRight;
}

void CJStatic::Draw(CFrameInterface* pFrame)
{
    const int Inset = m_TextInset;
    if (m_pFont && m_WrapWidth == -1)
    {
        int x = 0;
        // x is the point the justification refers to, not the start of the text: at width 100 and
        // inset 3 it is 3 for left, 50 for centred and 96 for right.
        if (m_Justification == 0)
            x = Inset;
        else if (m_Justification == 1)
            x = GetWidth() / 2;
        else if (m_Justification == 2)
            x = GetWidth() - Inset - 1;
        if (m_MultiLine)
            m_pFont->DrawMultiLineText(pFrame, x, Inset + 1, m_Text, Inset, m_Justification);
        else
            DrawText(pFrame, x, Inset + 1, m_Justification);
    }
    else if (m_pFont)
    {
        // Both calls must use the same width, inset and indents that SetText measured with, or the
        // paragraph would break differently from the size set for it.
        if (CScreenWindow* pScreen = GetScreenWindow())
            pScreen->DrawWindowTextInRect(m_pFont, pFrame, Inset, Inset + 1, m_Text, m_WrapWidth - 2 * Inset - 2,
                                          Inset, m_Justification, m_FirstLeft, m_FirstRight, m_NextJustification,
                                          m_NextLeft, m_NextRight);
        else
            m_pFont->DrawMultiLineTextInRect(pFrame, Inset, Inset + 1, m_Text, m_WrapWidth - 2 * Inset - 2, Inset,
                                             m_Justification, m_FirstLeft, m_FirstRight, m_NextJustification,
                                             m_NextLeft, m_NextRight);
    }
    CJWindow::Draw(pFrame);
}

bool CJStatic::IsClipped()
{
    return m_pFont && m_Text.IsNotEmpty() && !m_MultiLine && m_WrapWidth == -1 &&
           m_pFont->GetTextWidth(m_Text) > GetWidth();
}

int CJStatic::ShowToolTip(const CPoint& Point)
{
    const bool bClipped = IsClipped();
    CJString Tip = bClipped ? CJString(m_Text) : CJString();
    if (m_ToolTipText.IsNotEmpty())
    {
        if (Tip.IsNotEmpty()) Tip += "\n";
        Tip += m_ToolTipText;
    }
    if (Tip.IsEmpty())
    {
        CJWindow::ShowToolTip(Point);
        return 0;
    }
    // A clipped label's tip repeats its text, so it is laid over the label at the same
    // justification. For a label from 100 to 200 with inset 3 and a 140 pixel tip, x is 103, 80
    // or, for right, 100: the right-justified tip is held at the label's left edge instead of
    // starting at 56.
    if (bClipped || m_ToolTipPlacement == 1)
    {
        const CRect& Screen = GetAbsoluteRect();
        const int Inset = m_TextInset;
        const int TipWidth = m_pFont ? m_pFont->GetTextWidth(Tip) : 0;
        int x = 0;
        if (m_Justification == 0)
            x = Screen.left + Inset;
        else if (m_Justification == 1)
            x = (Screen.left + Screen.right) / 2 - TipWidth / 2;
        else if (m_Justification == 2)
            x = std::max(Screen.right - Inset - TipWidth - 1, static_cast<int>(Screen.left));
        CJWindow::SetToolTip(m_ToolTipFlag, Tip, x, Screen.top + Inset + 1);
    }
    else
    {
        CJWindow::SetToolTip(m_ToolTipFlag, Tip, -1, -1);
    }
    return 1;
}

int CJStatic::WantsShortcutKey()
{
    // A label asked about a label asked about ... would recurse without end.
    static bool s_bAnswering = false;
    if (s_bAnswering) return 0;
    s_bAnswering = true;
    CJWindow* pNext = GetNextSibling();
    // The label claims the letter only if the next sibling can take the focus and does not want
    // the letter itself. If that sibling is a label too, the guard makes it answer 0.
    const int Result = pNext && pNext->IsTabStop() && !pNext->WantsShortcutKey() ? 1 : 0;
    s_bAnswering = false;
    return Result;
}

CJStaticBox::CJStaticBox(CJWindow* pParent, int Width, int Height)
    : CJWindow(pParent), m_RequestedWidth(Width), m_RequestedHeight(Height)
{
    // Not linked to its parent yet: fit to the one it was made for.
    if (Width == 0 || Height == 0)
        FitTo(pParent);
    else
        SetSize(Width, Height);
}

void CJStaticBox::FitToParent()
{
    FitTo(m_pParent);
}

void CJStaticBox::FitTo(CJWindow* pParent)
{
    CRect Rect = GetRect();
    // A dimension requested as 0 leaves one pixel free on each side: a parent 100 wide gives 1 to
    // 99. A fixed dimension keeps the present left or top edge.
    if (m_RequestedWidth == 0)
    {
        Rect.left = 1;
        Rect.right = 1 + (pParent ? pParent->GetWidth() - 2 : 2);
    }
    else
    {
        Rect.right = Rect.left + m_RequestedWidth;
    }
    if (m_RequestedHeight == 0)
    {
        Rect.top = 1;
        Rect.bottom = 1 + (pParent ? pParent->GetHeight() - 2 : 2);
    }
    else
    {
        Rect.bottom = Rect.top + m_RequestedHeight;
    }
    const CRect& Current = GetRect();
    // The base SetRect is called by name because the override would call FitToParent and come back
    // here.
    if (Rect.left != Current.left || Rect.top != Current.top || Rect.right != Current.right ||
        Rect.bottom != Current.bottom)
        CJWindow::SetRect(Rect);
}

void CJStaticBox::SetRect(const CRect& Rect)
{
    CJWindow::SetRect(Rect);
    // One requested 0 is enough to refit both dimensions, so the other returns to its requested
    // size whatever Rect said. A box with two fixed sizes keeps Rect as given.
    if (m_RequestedWidth == 0 || m_RequestedHeight == 0) FitToParent();
}

void CJStaticBox::Draw(CFrameInterface* pFrame)
{
    CJWindow::Draw(pFrame);
    if (GetWidth() == 1 || GetHeight() == 1)
    {
        // One of the two end offsets is 0 here, so the line is straight: a 50 by 1 box draws from
        // (0, 0) to (49, 0).
        pFrame->DrawLine(0, 0, GetWidth() - 1, GetHeight() - 1, m_FocusColor);
    }
    else
    {
        const CRect Box(0, 0, GetWidth(), GetHeight());
        DrawBevel(m_pFont, pFrame, &Box, 0, 15, 0);
    }
}
