// CMegOVision: wrapping, timing and drawing of the message panel.
#include "game/MegOVision.h"

#include "blit/BlitType.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "records/Stats.h"

#include <algorithm>

namespace
{
CMegOVision* g_pMegOVision = nullptr;

const float kFadeSeconds = 0.5f;
const float kBlinkCycle = 1.5f;
const float kBlinkShown = 0.75f;
const float kBlinkFade = 0.25f;

bool IsWhite(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

CJString Trimmed(const CJString& Text)
{
    CJString Out(Text);
    Out.TrimLeft();
    Out.TrimRight();
    return Out;
}

// A blit type by its name; null when there is none.
CBlitType* FindBlitType(const char* Name)
{
    CBlitTypeList* pList = GetBlitTypeList();
    const int Index = pList->Find(Name, -1);
    return Index >= 0 ? pList->GetValue(Index) : nullptr;
}

// The blit types the panel's fonts and picture draw with, looked up once per picture (null when missing).
struct SPanelBlitTypes
{
    CBlitType* pTypes[3] = {};
    SPanelBlitTypes()
    {
        static const char* const kNames[] = {"Transparent Mask", "Normal", "Blend Black Bias"};
        for (int i = 0; i < 3; ++i)
            pTypes[i] = FindBlitType(kNames[i]);
    }
    CBlitType* GetNormal() const { return pTypes[1]; }
    void SetBlendLevels(float Level) const
    {
        for (CBlitType* pType : pTypes)
            if (pType) pType->SetBlendLevel(Level);
    }
};

// The characters of Text that make its next line within Width pixels. A line breaks after a blank, after a '/' (a
// path breaks between its folders) or at a line feed, never inside a word. A first word wider than the panel gives
// 0 when bWhole is set; otherwise it is cut after the last letter that fits, so that the wrapping always moves on.
int FitLine(CFont* pFont, const CJString& Text, int Width, bool bWhole = false)
{
    const int Length = Text.GetLen();
    int Taken = 0;
    for (int End = 0; End < Length; ++End)
    {
        const int c = Text.GetAt(End);
        const bool bBreak = End + 1 == Length || IsWhite(c) || c == '/';
        if (!bBreak) continue;
        // The candidate line is measured without the blanks that end it.
        int Shown = End + 1;
        while (Shown > 0 && IsWhite(Text.GetAt(Shown - 1)))
            --Shown;
        if (Shown > 0 && pFont->GetTextWidth(Text, Shown) > Width) break;
        Taken = End + 1;
        if (c == '\n') break;
    }
    if (Taken > 0 || bWhole) return Taken;
    int Fits = 1;
    while (Fits < Length && pFont->GetTextWidth(Text, Fits + 1) <= Width)
        ++Fits;
    return Fits;
}
} // namespace

CLocalizedString g_MegOVisionStartupMessage("Daz-A-Zidodi BIOS v4.31", "Daz-A-Zidodi startup message");

CMegOVision* GetMegOVision()
{
    return g_pMegOVision;
}

void SetMegOVision(CMegOVision* pPanel)
{
    g_pMegOVision = pPanel;
}

CMegOVision::CMegOVision(CFont* pStyle0, CFont* pStyle1, CFont* pStyle2, int X, int Y, int Width, int Height)
    : m_Left(X), m_Top(Y), m_Right(X + Width), m_Bottom(Y + Height), m_pStyleFonts{pStyle0, pStyle1, pStyle2}
{
    SetMessage(g_MegOVisionStartupMessage, 1, 4.0f, false);
}

CFont* CMegOVision::GetStyleFont(int Style) const
{
    if (Style == 0) return m_pStyleFonts[0];
    if (Style == 2) return m_pStyleFonts[2];
    return m_pStyleFonts[1];
}

void CMegOVision::SetMessage(const CJString& Text, int Style, float Seconds, bool Blink)
{
    m_BlinkPhase = 0.0f;
    m_bBlink = Blink ? 1 : 0;
    m_HeightUsed = 0;
    m_pPicture = nullptr;
    m_NumLines = 0;
    m_SmallerFonts.clear();
    AddText(Text, Style);
    m_TimeLeft = Seconds;
}

void CMegOVision::SetPicture(CFrame* pPicture, float Seconds, bool Blink)
{
    m_pPicture = pPicture;
    m_bBlink = Blink ? 1 : 0;
    m_BlinkPhase = 0.0f;
    m_HeightUsed = 0;
    m_NumLines = 0;
    m_SmallerFonts.clear();
    m_TimeLeft = Seconds;
}

void CMegOVision::AddText(const CJString& Text, int Style)
{
    if (Text.IsEmpty()) return;
    CFont* pFont = GetStyleFont(Style);
    if (!pFont) return;
    const CJString Copy = Trimmed(Text);
    const int Width = m_Right - m_Left;
    const int Length = Copy.GetLen();
    int Position = 0;
    while (Position < Length && Copy.GetAt(Position) != 0)
    {
        while (Position < Length && IsWhite(Copy.GetAt(Position)))
            ++Position;
        if (Position >= Length) break;
        const CJString Rest = Copy.Mid(Position);
        CFont* pLineFont = pFont;
        int Taken = FitLine(pFont, Rest, Width > 0 ? Width : 0, true);
        if (Taken == 0)
        {
            // A word wider than the panel: its line is laid in the largest smaller size of the same face that
            // holds it; only a word too wide even for the smallest is cut.
            pLineFont = GetSmallerFont(pFont, Rest, Width);
            Taken = FitLine(pLineFont, Rest, Width > 0 ? Width : 0);
        }
        AddLine(Rest, Taken, pLineFont);
        Position += Taken;
    }
}

CFont* CMegOVision::GetSmallerFont(CFont* pFont, const CJString& Text, int Width)
{
    // The first word with the break that ends it.
    int End = 0;
    while (End < Text.GetLen() && !IsWhite(Text.GetAt(End)) && Text.GetAt(End) != '/')
        ++End;
    if (End < Text.GetLen() && Text.GetAt(End) == '/') ++End;
    const CJString Word = Text.Mid(0, End);
    constexpr int kSmallestSize = 6;
    for (int Size = pFont->GetPointSize() - 1; Size >= kSmallestSize; --Size)
    {
        std::unique_ptr<CFont> pSmaller(static_cast<CFont*>(pFont->Clone(__FILE__, __LINE__)));
        if (!pSmaller) break;
        pSmaller->SetPointSize(static_cast<float>(Size));
        if (pSmaller->GetTextWidth(Word) > Width && Size > kSmallestSize) continue;
        m_SmallerFonts.push_back(std::move(pSmaller));
        return m_SmallerFonts.back().get();
    }
    return pFont;
}

void CMegOVision::AddBlankLine()
{
    CFont* pFont = m_pStyleFonts[0];
    if (!pFont || m_NumLines >= kMaxLines) return;
    if (m_HeightUsed + pFont->GetPointSize() > m_Bottom - m_Top) return;
    m_Lines[m_NumLines] = " ";
    m_pLineFonts[m_NumLines] = pFont;
    m_LineHeights[m_NumLines] = pFont->GetPointSize();
    ++m_NumLines;
    m_HeightUsed += pFont->GetPointSize();
}

void CMegOVision::AddLine(const CJString& Source, int NumChars, CFont* pFont)
{
    if (m_NumLines >= kMaxLines) return;
    const CJString Line = Trimmed(Source.Mid(0, NumChars));
    // A line takes its font's point size, or more where its letters reach lower (a small font's descenders over a
    // large one's capitals), so that the next line's letters begin below them.
    const int Height = std::max(pFont->GetPointSize(), pFont->GetMaxLetterBottom(Line));
    if (m_HeightUsed + Height > m_Bottom - m_Top) return;
    m_Lines[m_NumLines] = Line;
    m_pLineFonts[m_NumLines] = pFont;
    m_LineHeights[m_NumLines] = Height;
    ++m_NumLines;
    m_HeightUsed += Height;
}

void CMegOVision::ExtendTime(float Seconds)
{
    if (Seconds > m_TimeLeft) m_TimeLeft = Seconds;
}

void CMegOVision::Clear()
{
    m_NumLines = 0;
    m_SmallerFonts.clear();
    m_pPicture = nullptr;
    m_HeightUsed = 0;
}

void CMegOVision::Update(float Seconds)
{
    if (m_TimeLeft > 0.0f)
    {
        m_TimeLeft -= Seconds;
        if (m_TimeLeft < 0.0f)
        {
            m_TimeLeft = 0.0f;
            Clear();
        }
    }
}

void CMegOVision::StepOpacities(float* pFade, float* pBlink)
{
    float A = 1.0f;
    if (m_TimeLeft > 0.0f && m_TimeLeft <= kFadeSeconds) A = 2.0f * m_TimeLeft;
    float B = A;
    if (m_bBlink)
    {
        m_BlinkPhase += 1.0f / 60.0f;
        if (m_BlinkPhase > kBlinkCycle) m_BlinkPhase -= kBlinkCycle;
        if (m_BlinkPhase > kBlinkShown)
        {
            const float Into = m_BlinkPhase - kBlinkShown;
            B = Into <= kBlinkFade ? (kBlinkFade - Into) * 4.0f : 0.0f;
        }
    }
    *pFade = A;
    *pBlink = B;
}

void CMegOVision::Draw(CFrameInterface* pFrame)
{
    float A, B;
    StepOpacities(&A, &B);
    const SPanelBlitTypes Types;
    Types.SetBlendLevels(B);
    const int CentreX = m_Left + (m_Right - m_Left) / 2;
    int Y = m_Top + ((m_Bottom - m_Top) - m_HeightUsed) / 2;
    if (m_pPicture)
    {
        const int Width = static_cast<int>(m_pPicture->GetWidth()), Height = static_cast<int>(m_pPicture->GetHeight());
        pFrame->BlitClipped(m_pPicture, CentreX - Width / 2, Y - Height / 2, Types.GetNormal());
        Y += Height / 2;
    }
    for (u32 i = 0; i < m_NumLines; ++i)
    {
        m_pLineFonts[i]->DrawText(pFrame, CentreX, Y, m_Lines[i], 1);
        Y += m_LineHeights[i];
        Types.SetBlendLevels(A);
    }
    Types.SetBlendLevels(1.0f);
}

namespace
{
// A damaged statistics file that was set aside is told on the panel, in the small font: a sentence that long in
// the headline font runs past the panel's height and loses where the file was kept.
const bool s_bTellsOfStatsReset = (SetStatsResetNoticeHook([](const CJString& Message) {
                                       if (CMegOVision* pPanel = GetMegOVision())
                                           pPanel->SetMessage(Message, 0, 6.0f, false);
                                   }),
                                   true);
} // namespace
