// The score board beside the play area: its static artwork and labels, the values drawn each frame, the round
// ticker.
#include "game/Tavolin.h"

#include "blit/BlitType.h"
#include "frames/Color.h"
#include "frames/DirtyRectFrame.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/ProxyFrame.h"
#include "frames/Sequence.h"
#include "frontend/NumberFlash.h"
#include "frontend/ScoreboardAdvertisement.h"
#include "frontend/UILayout.h"
#include "game/GeneralObjects.h"
#include "game/MegOVision.h"
#include "game/Playfield.h"
#include "game/ProductInfo.h"
#include "platform/HalSettings.h"
#include "rounds/BrickLayout.h"
#include "rounds/Stats.h"
#include "shell/VersionText.h"

#include <cmath>

namespace
{
// Paints the score board in two passes. RenderStaticLayer redraws artwork, labels and version line
// into the static layer, limited to m_InvalidRect, and passes that rectangle on as dirty;
// DrawScoreBoardNumbers puts the changing values on the frame it is given. SetRoundTicker prepares
// the ticker's text and width, ScrollTicker advances its offset, and the numbers pass prints the
// text at that offset through a clipped box. Fonts and artwork are looked up by index or name in
// shared lists, and a missing one gives null, which the callers test.
CFont* FontAt(s32 Index)
{
    return Index >= 0 && static_cast<u32>(Index) < g_FontList.GetNumItems() ? g_FontList.GetItem(Index) : nullptr;
}

CFont* FindFont(const char* Name)
{
    const int Index = g_FontList.Find(Name, -1);
    return Index >= 0 ? g_FontList.GetItem(Index) : nullptr;
}

// "Version ", the program's version text and the distribution's suffix, at the lower right of the layer.
void DrawVersionLine(CFrameInterface* pFrame, CFrame* pLayer)
{
    CFont* pFont = FindFont("Small Blue");
    if (!pFont) return;
    CJString Line("Version ");
    CJString Version;
    GetVersionText(Version);
    Line += Version;
    CJString Suffix;
    GetChannelOptions().ReadString("Version Number Suffix", &Suffix);
    Line += Suffix;
    // The text starts one point size above the layer's bottom edge, moved down by 2: a height of
    // 600 and a point size of 14 give y 588.
    pFont->DrawText(pFrame, static_cast<int>(pLayer->GetWidth()) - 6,
                    static_cast<int>(pLayer->GetHeight()) - pFont->GetPointSize() + 2, Line, 2);
}

CBlitType* FindBlitTypeByName(const char* Name)
{
    CBlitTypeList* pList = GetBlitTypeList();
    const int Index = pList->Find(Name, -1);
    return Index >= 0 ? pList->GetValue(Index) : nullptr;
}

SNumberFlashStyle GetFlashStyle(const CScoreBoardLayout& Layout, CFont* pNumbers)
{
    SNumberFlashStyle Style;
    Style.pNumbersFont = pNumbers;
    CFont* pLit = FontAt(Layout.m_HighlightedNumbersFont);
    // A layout whose highlight font index is out of range flashes in the plain numbers font.
    Style.pHighlightedFont = pLit ? pLit : pNumbers;
    const s32 Effect = Layout.m_NumberChangedEffect;
    // An index outside the sequence list means no effect, and the style then carries null.
    Style.pEffect = Effect >= 0 && static_cast<u32>(Effect) < g_SequenceList.GetNumItems()
                        ? g_SequenceList.GetItem(Effect)
                        : nullptr;
    Style.EffectOffset = Layout.m_ChangedEffectOffset;
    Style.FlashSeconds = Layout.m_NumbersFlashDuration;
    return Style;
}
} // namespace

void RestartSpeedHighlight()
{
    g_SpeedFlash.Start();
}

void RestartBallsLeftHighlight()
{
    g_BallsFlash.Start();
}

void CTavolin::FormatRoundTime(CJString& Out, float Seconds)
{
    // The negated comparison also turns a NaN into 0; a test for Seconds < 0 would let it through
    // to the integer casts.
    if (!(Seconds > 0.0f)) Seconds = 0.0f;
    const int Whole = static_cast<int>(Seconds);
    // Truncated rather than rounded, so the hundredths cannot reach 100. 75.5 seconds gives Whole
    // 75 and Hundredths 50, shown as 1:15:50. There is no hours part, so the minutes run on past
    // 59.
    const int Hundredths = static_cast<int>((Seconds - static_cast<float>(Whole)) * 100.0f);
    Out.Format("%d:%02d:%02d", Whole / 60, Whole % 60, Hundredths);
}

void CTavolin::FormatScore(CJString& Out, s64 Score)
{
    // Shown stays 64 bits wide so that both limits apply before the cast to int, which could
    // otherwise change the value.
    s64 Shown = Score * g_PointsDisplayMultiplier;
    // Beyond what the separators' formatter takes, the largest it takes is shown.
    if (Shown > 0x7fffffff) Shown = 0x7fffffff;
    // The lower limit mirrors the upper one and leaves out the smallest int, whose positive
    // counterpart does not fit an int.
    if (Shown < -0x7fffffff) Shown = -0x7fffffff;
    Out.FormatThousands(static_cast<int>(Shown));
}

void CTavolin::ScrollTicker()
{
    ++m_TickerScroll;
    // m_TickerText holds the text twice, so stepping back by the width of one copy shows the same
    // picture: with a width of 300, a scroll of 301 becomes 1.
    if (m_TickerScroll > m_TickerWidth) m_TickerScroll -= m_TickerWidth;
    // With a width of 0 the subtraction above changes nothing; this test then holds the scroll at
    // 0 instead of letting it grow.
    if (m_TickerScroll > m_TickerWidth) m_TickerScroll = 0;
}

void CTavolin::SetRoundTicker()
{
    CJString Number;
    CPlayfield::FormatRoundNumber(Number, m_pPlayfield->m_RoundIndex);
    CBrickLayout* pLayout = m_pPlayfield->GetCurrentLayout();
    // Another set than the standard one names itself first.
    CJString One;
    if (!IsStandardRoundSetSelected())
    {
        One = GetRoundSetDisplayName(GetCurrentRoundSet());
        One += " ";
    }
    One += g_RoundText.GetString();
    One += " ";
    One += Number;
    One += ": ";
    One +=
        pLayout && pLayout->GetDisplayName().IsNotEmpty() ? pLayout->GetDisplayName() : CJString("Round with no name");
    // Parts the end of one copy from the start of the next, and counts in the width.
    One += " - ";
    CFont* pFont = FontAt(GetScoreBoardLayout()->m_LevelNameFont);
    // Measured before the text is doubled, because ScrollTicker wraps by the width of one copy.
    // Without a font the width is 0.
    m_TickerWidth = pFont ? pFont->GetTextWidth(One) : 0;
    // The drawing subtracts the scroll, so a new text starts 99 pixels to the right of its print
    // position and slides left from there.
    m_TickerScroll = -99;
    m_TickerText = One;
    m_TickerText += One;
}

void CTavolin::DrawScoreBoardArtwork(CFrameInterface* pFrame)
{
    // The picture panel goes first, so the board frame is laid over it.
    if (m_pScoreBoardAdvertisement) m_pScoreBoardAdvertisement->Draw(pFrame);
    const int BoardIndex = g_FrameList.Find("Score Board Frame", -1);
    if (CFrame* pBoard = BoardIndex >= 0 ? g_FrameList.GetItem(BoardIndex) : nullptr)
        pFrame->BlitClipped(pBoard, 0, 0, FindBlitTypeByName("Transparent Mask"));
    const CScoreBoardLayout& Layout = *GetScoreBoardLayout();
    CFont* pFont = FontAt(Layout.m_LabelFont);
    if (!pFont) return;
    // The table points into the layout itself and lives only for this call. A label with an empty
    // localized text is left out.
    const struct
    {
        const CEnglishAndLocalizedString* pText;
        const CPoint* pAt;
    } Labels[] = {{&Layout.m_TimeLabel, &Layout.m_TimeLabelPosition},
                  {&Layout.m_ScoreLabel, &Layout.m_ScoreLabelPosition},
                  {&Layout.m_SpeedLabel, &Layout.m_SpeedLabelPosition},
                  {&Layout.m_BallsLabel, &Layout.m_BallsLabelPosition},
                  {&Layout.m_CoinsLabel, &Layout.m_CoinsLabelPosition},
                  {&Layout.m_CoinsOnLevelLabel, &Layout.m_CoinsOnLevelLabelPosition}};
    for (const auto& Label : Labels)
        if (Label.pText->GetLocalized().IsNotEmpty())
            pFont->DrawText(pFrame, Label.pAt->x, Label.pAt->y, Label.pText->GetLocalized(), 2);
}

void CTavolin::RenderStaticLayer()
{
    // Equal left and right edges mean that nothing is waiting to be redrawn. Without a static
    // layer the rectangle is kept, so the area is still drawn once there is one.
    if (m_InvalidRect.left == m_InvalidRect.right || !m_pStaticLayer) return;
    // Attaching marks the whole back buffer dirty, so only a detached static layer is attached again.
    if (m_pDirtyRectFrame && m_pDirtyRectFrame->GetBackgroundFrame() != m_pStaticLayer)
        m_pDirtyRectFrame->SetBackgroundFrame(m_pStaticLayer);
    // The drawing below goes through this clipped view, so each part can draw its whole content
    // while only the invalid area changes.
    CClippedProxyFrame View(m_pStaticLayer);
    View.SetClippingRect(&m_InvalidRect);
    // Clears the old pixels first, or they would stay wherever the layers drawn next leave gaps.
    View.FillRect(m_InvalidRect, CColor(0, 0, 0, 255));
    m_pPlayfield->DrawStaticLayers(&View);
    if (m_pPlayfield->m_bShowScoreboard) DrawScoreBoardArtwork(&View);
    if (m_GameState == kGameStateMainMenu) DrawVersionLine(&View, m_pStaticLayer);
    // Must come before the reset below, which empties the rectangle and so ends this round of
    // invalidation.
    if (m_pDirtyRectFrame) m_pDirtyRectFrame->AddDirtyRectToAllBuffers(m_InvalidRect);
    m_InvalidRect = CRect(0, 0, 0, 0);
}

void CTavolin::DrawScoreBoardNumbers(CFrameInterface* pFrame)
{
    const CScoreBoardLayout& Layout = *GetScoreBoardLayout();
    if (CFont* pTickerFont = FontAt(Layout.m_LevelNameFont))
    {
        // The view confines the ticker to the round name box; the numbers further down are drawn
        // straight to pFrame.
        CClippedProxyFrame Box(pFrame);
        CRect BoxRect(Layout.m_RoundNameBoxPosition.x, Layout.m_RoundNameBoxPosition.y,
                      Layout.m_RoundNameBoxPosition.x + Layout.m_RoundNameBoxSize.x,
                      Layout.m_RoundNameBoxPosition.y + Layout.m_RoundNameBoxSize.y);
        Box.SetClippingRect(&BoxRect);
        pTickerFont->DrawText(&Box, Layout.m_RoundNamePrintPosition.x - m_TickerScroll,
                              Layout.m_RoundNamePrintPosition.y, m_TickerText, 0);
    }
    CFont* pNumbers = FontAt(Layout.m_NumbersFont);
    CJString Text;
    if (pNumbers)
    {
        FormatScore(Text, m_pPlayfield->GetScore());
        pNumbers->DrawText(pFrame, Layout.m_ScorePosition.x, Layout.m_ScorePosition.y, Text, 2);
    }
    const SNumberFlashStyle Style = GetFlashStyle(Layout, pNumbers);
    Text.FormatThousands(GetStats()->GetCurrentGame()->m_CoinsCollected);
    DrawFlashingNumber(&g_CoinsFlash, pFrame, &Layout.m_CoinsPosition, Text, Style);
    Text.Format("%u", m_pPlayfield->m_BallsLeft);
    DrawFlashingNumber(&g_BallsFlash, pFrame, &Layout.m_BallsPosition, Text, Style);
    CJString Rings;
    Rings.FormatThousands(static_cast<int>(m_pPlayfield->m_RingsThisRound));
    // The localized text is not used as a printf format: its mark is replaced as plain text, so a
    // translation can put the count anywhere in the sentence.
    Text = Layout.m_CoinsOnLevelFormat.GetLocalized();
    Text.ReplaceFirst("%d[PickedUpCount]", Rings, 0);
    DrawFlashingNumber(&g_CoinsOnLevelFlash, pFrame, &Layout.m_CoinsOnLevelPosition, Text, Style);
    // The scaled speed is cut to a whole number: 300 gives about 73.5 and shows 73.
    Text.Format("%d", static_cast<int>(m_pPlayfield->m_BallSpeed * 0.2450980544f));
    DrawFlashingNumber(&g_SpeedFlash, pFrame, &Layout.m_SpeedPosition, Text, Style);
    if (pNumbers)
    {
        FormatRoundTime(Text, m_pPlayfield->m_RoundTime);
        pNumbers->DrawText(pFrame, Layout.m_TimePosition.x, Layout.m_TimePosition.y, Text, 2);
    }
    // Comes last, so it lies over the numbers where they meet.
    if (m_pMegOVision) m_pMegOVision->Draw(pFrame);
}
