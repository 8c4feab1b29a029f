// The credits screen: reading the credits file, the roll and its fades, the framed box and the window.
#include "frontend/Credits.h"

#include "blit/BlitBlackBias.h"
#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "files/File.h"
#include "files/LocalizedText.h"
#include "foundation/HalClock.h"
#include "frames/Color.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/ProxyFrame.h"
#include "shell/windows/JButton.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Reads a credits file into a list of lines and scrolls them up a window. The roll stores no
// position: each draw multiplies the time since its zero time by the speed, places the lines from
// the result, and rewinds once the last one has gone. The box control owns the roll and hands it a
// clipped view, and the window sets a closing button below the box.
const CLocalizedString s_TitleText("Credits");
const CLocalizedString s_DoneText(" DONE ");

// One clock serves every roll. A zero time taken from one clock means nothing to another, so a
// swap in mid-roll needs a Rewind after it.
u64 (*g_pClock)() = nullptr;

u64 Now()
{
    return g_pClock ? g_pClock() : HalGetMicroseconds();
}

// The point size, not the font's line height. Without a font a text line has no height and only
// the gap added in Draw remains.
int TextHeight(CFont* pFont)
{
    return pFont ? static_cast<int>(std::lround(static_cast<float>(pFont->GetPointSize()))) : 0;
}

// What a stored line draws as; decided at each draw from the text, in this order.
enum class EKind
{
    TwoColumns,
    Heading,
    Picture,
    Plain
};

// The order settles overlaps: "_A~B" is two columns and keeps its underscore. A "~" at the very
// start does not count, so the left column is never empty.
EKind KindOf(const CCreditLine& Line)
{
    if (Line.Text.FindChar('~') > 0) return EKind::TwoColumns;
    const char First = Line.Text.IsEmpty() ? 0 : Line.Text.GetpChars()[0];
    if (First == '_' || First == '+') return EKind::Heading;
    if (Line.pFrame) return EKind::Picture;
    return EKind::Plain;
}
} // namespace

CCreditLine::CCreditLine(const CJString& Line, CFont* pFont)
{
    if (std::strncmp(Line.GetpChars(), "FRAME:", 6) == 0)
    {
        // The prefix goes before the look-up, so an unknown "FRAME:Logo" falls through to the text
        // height below and shows as "Logo".
        Text = Line.Mid(6);
        // A name the list does not hold shows as text; the look-up never ends the program.
        const int Index = g_FrameList.Find(Text.GetpChars(), -1);
        pFrame = Index >= 0 ? g_FrameList.GetItem(Index) : nullptr;
        if (pFrame)
        {
            Height = static_cast<s32>(pFrame->GetHeight());
            return;
        }
    }
    else
        Text = Line;
    Height = TextHeight(pFont);
}

void CScrollingCredits::SetClock(u64 (*pClock)())
{
    g_pClock = pClock;
}

CScrollingCredits::CScrollingCredits(const char* FileName, CFont* pFont) : m_pFont(pFont)
{
    // Must come before Rewind, which divides by the speed and does nothing while it is zero.
    SetSpeed(20.0f);
    CFile File;
    if (FileName && File.Open(FileName, CFile::modeRead))
    {
        CJString Line;
        while (File.ReadLine(Line))
        {
            if (std::strncmp(Line.GetpChars(), "//", 2) == 0) continue;
            if (Line.GetLen() > kMaxLineLength) Line = CJString(Line.GetpChars(), kMaxLineLength);
            m_Lines.Add(JNEW CCreditLine(Line, pFont));
        }
        File.Close();
    }
    Rewind();
}

CScrollingCredits::~CScrollingCredits()
{
    m_Lines.DeleteAll();
}

void CScrollingCredits::SetSpeed(float PixelsPerSecond)
{
    // A change in mid-roll makes the lines jump, since it applies to all the elapsed time: ten
    // seconds at 20 is 200 pixels, and at 40 it is 400 at once.
    m_SpeedPerMicrosecond = PixelsPerSecond / static_cast<float>(HalGetMicrosecondsPerSecond());
}

void CScrollingCredits::Rewind()
{
    // An empty roll has nothing to place.
    if (m_Lines.GetNumItems() == 0 || !(m_SpeedPerMicrosecond > 0.0f)) return;
    // Moves the zero time back by the time the first line takes to cross its own height. A
    // 10-pixel line at 20 pixels a second puts it half a second before now.
    m_ZeroTime = static_cast<double>(Now()) - static_cast<double>(m_Lines[0]->Height) / m_SpeedPerMicrosecond;
}

void CScrollingCredits::Draw(CFrameInterface* pDest, int Width, int Height)
{
    if (m_Lines.GetNumItems() == 0) return;
    // Rounded once for the whole roll, so every line moves by the same whole number of pixels.
    const double Offset = std::round((static_cast<double>(Now()) - m_ZeroTime) * m_SpeedPerMicrosecond);
    const int H = Height, cx = Width / 2;
    CBlitType& Mask = GetBlitTrans();
    CBlitType& BlackBias = GetBlitBlackBias();
    double y = H - Offset;
    double LastBottom = 0;
    for (u32 i = 0; i < m_Lines.GetNumItems(); ++i)
    {
        const CCreditLine& Line = *m_Lines[i];
        const double Top = y;
        const double Bottom = Top + Line.Height;
        LastBottom = Bottom;
        y = Bottom + 2;
        // Skips instead of ending the loop: positions must run on to the last line, whose bottom
        // decides the rewind.
        if (Top > H || Bottom < 0) continue;
        float Opacity = 1.0f;
        // With H 200, a top at 10 gives 10 / 25 = 0.4 and a bottom at 190 gives 1 - 15 / 25 = 0.4.
        // Past either edge the value turns negative and the clamp makes it 0. A line tall enough
        // to touch both zones follows the top one.
        if (Top < H / 8)
            Opacity = static_cast<float>(Top / (0.125 * H));
        else if (Bottom > 7 * H / 8)
            Opacity = static_cast<float>(1.0 - (Bottom - 0.875 * H) / (0.125 * H));
        Opacity = std::clamp(Opacity, 0.0f, 1.0f);
        Mask.SetBlendLevel(Opacity);
        BlackBias.SetBlendLevel(Opacity);
        const int ty = static_cast<int>(Top);
        switch (KindOf(Line))
        {
        case EKind::TwoColumns: {
            const int Split = Line.Text.FindChar('~');
            if (m_pFont)
            {
                // The "~" only marks where the columns meet: the right column begins after it.
                m_pFont->DrawText(pDest, cx, ty, CJString(Line.Text.GetpChars(), Split), 2);
                m_pFont->DrawText(pDest, cx, ty, Line.Text.Mid(Split + 1), 0);
            }
            break;
        }
        case EKind::Heading: {
            if (!m_pFont) break;
            const CJString Title = Line.Text.Mid(1);
            const int w = m_pFont->GetTextWidth(Title);
            const int Row = ty + m_pFont->GetLineHeight() + 1;
            const u8 Alpha = static_cast<u8>(Mask.GetBlendLevelByte());
            const CColor& Under = m_UnderlineColors[Line.Text.GetpChars()[0] == '_' ? 0 : 1];
            CColor Colour(Under.GetRed(), Under.GetGreen(), Under.GetBlue(), Alpha);
            if (pDest->GetBitDepth() == 8)
            {
                // No alpha at 8 bits: the fade scales the colour instead.
                const float Level = Mask.GetBlendLevel();
                // At level 0.5 a red of 156 becomes 78.
                Colour = CColor(static_cast<u32>(std::lround(Level * Under.GetRed())),
                                static_cast<u32>(std::lround(Level * Under.GetGreen())),
                                static_cast<u32>(std::lround(Level * Under.GetBlue())), 255);
            }
            pDest->FillRect(CRect(cx - w / 2, Row, cx + w / 2 + 1, Row + 1), Colour);
            m_pFont->DrawText(pDest, cx, ty, Title, 1);
            break;
        }
        case EKind::Picture:
            pDest->BlitClipped(Line.pFrame, cx - static_cast<int>(Line.pFrame->GetWidth()) / 2, ty, &Mask);
            break;
        case EKind::Plain:
            if (m_pFont) m_pFont->DrawText(pDest, cx, ty, Line.Text, 1);
            break;
        }
    }
    // These blit objects come from global accessors, so the last line's fade would otherwise stay
    // on them after the draw.
    Mask.SetBlendLevel(1.0f);
    BlackBias.SetBlendLevel(1.0f);
    if (LastBottom < 0) Rewind();
}

void CScrollingCredits::SetUnderlineColors(const CColor& First, const CColor& Second)
{
    m_UnderlineColors[0] = First;
    m_UnderlineColors[1] = Second;
}

CJCreditsControl::CJCreditsControl(CJWindow* pParent, bool Framed, const char* FileName)
    : CJWindow(pParent, "~CJCreditsControl"), m_IsFramed(Framed ? 1 : 0)
{
    // The roll measures its lines with the font the control has now and keeps that pointer for
    // drawing.
    m_pCredits = JNEW CScrollingCredits(FileName, GetFont());
    const int Unit = GetSpacingUnit();
    SetSize(320 * Unit, 200 * Unit);
    // Deep water behind the light letters.
    SetBackgroundColor(6, 14, 28);
}

CJCreditsControl::~CJCreditsControl()
{
    delete m_pCredits;
}

void CJCreditsControl::Draw(CFrameInterface* pFrame)
{
    if (m_IsFramed)
    {
        const CRect Whole(0, 0, GetWidth(), GetHeight());
        DrawBevel(GetFont(), pFrame, &Whole, 1, 15, 0);
    }
    CRect Area;
    // The clock runs on while the roll is not drawn; if it has run out meanwhile, the next draw
    // rewinds it.
    if (!ClipToVisible(2, 2, &Area)) return;
    COffsetClippedProxyFrame View(pFrame);
    View.SetOffset(-Area.left, -Area.top);
    View.SetClippingRect(CRect(0, 0, Area.Width(), Area.Height()));
    if (m_IsFramed) View.FillRect(CRect(0, 0, Area.Width(), Area.Height()), m_BackgroundColor);
    // Headings are underlined in the skin's colours: the window title's for "_", the text's for "+".
    CFont* pTitleFont = nullptr;
    // The nearest enclosing frame window with a title font wins; with none, the underline colours
    // stay as they were.
    for (CJWindow* p = GetParent(); p && !pTitleFont; p = p->GetParent())
        if (auto* pFrameWindow = dynamic_cast<CJFrameWindow*>(p)) pTitleFont = pFrameWindow->GetTitleFont();
    if (pTitleFont && GetFont()) m_pCredits->SetUnderlineColors(pTitleFont->m_Color, GetFont()->m_Color);
    m_pCredits->Draw(&View, Area.Width(), Area.Height());
}

CCreditsWindow::CCreditsWindow(CJWindow* pParent, const char* FileName) : CMenuWindow(pParent, s_TitleText.GetString())
{
    m_pCreditsControl = JNEW CJCreditsControl(this, true, FileName);
    // The box goes in first because the button is placed relative to the previous child.
    AddChild(m_pCreditsControl, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    m_pDoneButton = JNEW CJButton(this, s_DoneText.GetString(), nullptr);
    AddChild(m_pDoneButton, kPlaceCentredBelowPrevious, nullptr, 0, 8, 0);
    ActivateChild(m_pDoneButton);
    SetDefaultButton(m_pDoneButton);
    SetCancelButton(m_pDoneButton);
    SetFocusFramesVisible(0);
}

CCreditsWindow::~CCreditsWindow() = default;

void CCreditsWindow::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (pFrom == m_pDoneButton && Code == 0)
    {
        RequestClose();
        return;
    }
    CMenuWindow::OnChildNotify(pFrom, Code);
}
