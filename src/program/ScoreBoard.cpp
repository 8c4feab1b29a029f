// The score board beside the play area: its static artwork and labels, the values (each drawn again when it
// changes), the round ticker.
#include "program/Tavolin.h"

#include "blit/BlitType.h"
#include "foundation/Log.h"
#include "foundation/VirtualArray.h"
#include "frames/Color.h"
#include "frames/DirtyRectFrame.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/ProxyFrame.h"
#include "frames/RetainedDrawingFrame.h"
#include "frames/Sequence.h"
#include "game/DemoRecorder.h"
#include "game/GeneralObjects.h"
#include "game/MegOVision.h"
#include "game/NumberFlash.h"
#include "game/Playfield.h"
#include "game/ProductInfo.h"
#include "game/ScoreboardAdvertisement.h"
#include "game/UILayout.h"
#include "object/BlockReader.h"
#include "object/NetworkMessageStream.h"
#include "platform/HalSettings.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "shell/VersionText.h"
#include "sprites/SpriteHooks.h"

#include <cmath>
#include <cstdio>

namespace
{
void ReadScoreBoardBlock(CNetworkMessageStream* pStream);
CBlockReaderFunction s_ScoreBoardReader("!CTavolin::DrawScoreBoardNumbersFromStream", 3, &ReadScoreBoardBlock);

// The recorded values, drawn into the frame being replayed. A demo is outside input: values no play can reach
// (a round longer than a day, more balls than a round can hold) mark it damaged.
void ReadScoreBoardBlock(CNetworkMessageStream* pStream)
{
    SScoreBoardValues Values;
    s32 Coins = 0, Speed = 0;
    u32 Balls = 0, Rings = 0;
    if (!pStream->Read(&Values.Score) || !pStream->Read(&Coins) || !pStream->Read(&Balls) || !pStream->Read(&Rings) ||
        !pStream->Read(&Speed) || !pStream->Read(&Values.RoundTime))
        return;
    if (!(Values.RoundTime >= 0.0f && Values.RoundTime <= 86400.0f) || Balls > 100000u || Rings > 100000u)
    {
        Log(ELogLevel::Warning, "Demo: the score board's values are out of range.");
        if (CDataReadScope::IsReading()) CDataReadScope::MarkFailed();
        return;
    }
    Values.Coins = Coins;
    Values.BallsLeft = Balls;
    Values.Rings = Rings;
    Values.Speed = Speed;
    CFrameInterface* pTarget = CDemoRecorder::Instance().GetPlaybackFrame();
    if (g_pGame && pTarget) GetTavolin()->DrawScoreBoardValues(pTarget, Values);
}

CFont* FontAt(s32 Index)
{
    return Index >= 0 && static_cast<u32>(Index) < g_FontList.GetNumItems() ? g_FontList.GetItem(Index) : nullptr;
}

CFont* FindFont(const char* Name)
{
    const int Index = g_FontList.Find(Name, -1);
    return Index >= 0 ? g_FontList.GetItem(Index) : nullptr;
}

// "Version ", the program's version text and the distribution's suffix.
CJString MakeVersionLine()
{
    CJString Line("Version ");
    CJString Version;
    GetVersionText(Version);
    Line += Version;
    CJString Suffix;
    GetChannelOptions().ReadString("Version Number Suffix", &Suffix);
    Line += Suffix;
    return Line;
}

// The version line at the lower right of the layer.
void DrawVersionLine(CFrameInterface* pFrame, CFrame* pLayer, const CJString& Line)
{
    CFont* pFont = FindFont("Small Blue");
    if (!pFont) return;
    pFont->DrawText(pFrame, static_cast<int>(pLayer->GetWidth()) - 6,
                    static_cast<int>(pLayer->GetHeight()) - pFont->GetPointSize() + 2, Line, 2);
}

CBlitType* FindBlitTypeByName(const char* Name)
{
    CBlitTypeList* pList = GetBlitTypeList();
    const int Index = pList->Find(Name, -1);
    return Index >= 0 ? pList->GetValue(Index) : nullptr;
}

enum EValueText
{
    kScoreText,
    kCoinsText,
    kBallsText,
    kRingsText,
    kSpeedText,
    kTimeText,
    kNumValueTexts
};

// The values as the score board writes them.
void MakeValueTexts(const CScoreBoardLayout& Layout, const SScoreBoardValues& Values, CJString (&Texts)[kNumValueTexts])
{
    CGameHost::FormatScore(Texts[kScoreText], Values.Score);
    Texts[kCoinsText].FormatThousands(Values.Coins);
    Texts[kBallsText].Empty();
    Texts[kBallsText] << Values.BallsLeft;
    CJString Rings;
    Rings.FormatThousands(static_cast<int>(Values.Rings));
    Texts[kRingsText] = Layout.m_CoinsOnLevelFormat.GetLocalized();
    Texts[kRingsText].ReplaceFirst("%d[PickedUpCount]", Rings, 0);
    Texts[kSpeedText].SetInt(Values.Speed);
    CGameHost::FormatRoundTime(Texts[kTimeText], Values.RoundTime);
}

// What a font's letters are drawn with: a text of one look draws the same calls at the same place.
struct SFontLook
{
    const CFont* pFont = nullptr;
    const CBlitType* pBlitType = nullptr;
    float Level = 1.0f;
    bool bUnderlined = false;
    u32 LettersGeneration = 0;

    static SFontLook Of(CFont* pFont)
    {
        SFontLook Look;
        Look.pFont = pFont;
        Look.pBlitType = pFont ? pFont->GetBlitType() : nullptr;
        Look.Level = Look.pBlitType ? Look.pBlitType->GetBlendLevel() : 1.0f;
        Look.bUnderlined = pFont && pFont->IsUnderlined();
        Look.LettersGeneration = CFont::GetLettersGeneration();
        return Look;
    }
    bool operator==(const SFontLook&) const = default;
};

// The numbers last drawn into a kept frame (the game has one score board), each a stretch of that picture's calls.
struct SKeptNumbers
{
    // This picture's texts and the last one's, by turns.
    CJString Texts[2][kNumValueTexts];
    int Current = 0;
    CPoint Places[kNumValueTexts];
    CKeptStretch Stretches[kNumValueTexts] = {
        CKeptStretch("the score board's score"), CKeptStretch("the score board's coins"),
        CKeptStretch("the score board's balls"), CKeptStretch("the score board's rings"),
        CKeptStretch("the score board's speed"), CKeptStretch("the score board's time")};
    const CScoreBoardLayout* pLayout = nullptr;
    SFontLook Look;
};
SKeptNumbers s_KeptNumbers;

bool IsFlashing(const CNumberFlash& Flash)
{
    return Flash.m_FlashCount != -1 || Flash.m_EffectFrame >= 0.0f;
}

SNumberFlashStyle GetFlashStyle(const CScoreBoardLayout& Layout, CFont* pNumbers)
{
    SNumberFlashStyle Style;
    Style.pNumbersFont = pNumbers;
    CFont* pLit = FontAt(Layout.m_HighlightedNumbersFont);
    Style.pHighlightedFont = pLit ? pLit : pNumbers;
    const s32 Effect = Layout.m_NumberChangedEffect;
    Style.pEffect = Effect >= 0 && static_cast<u32>(Effect) < g_SequenceList.GetNumItems()
                        ? g_SequenceList.GetItem(Effect)
                        : nullptr;
    Style.EffectOffset = Layout.m_ChangedEffectOffset;
    Style.FlashSeconds = Layout.m_NumbersFlashDuration;
    return Style;
}

// The texts where the layout puts them, the numbers that changed flashing.
void DrawValueTexts(CFrameInterface* pFrame, const CScoreBoardLayout& Layout, const CJString (&Texts)[kNumValueTexts])
{
    CFont* pNumbers = FontAt(Layout.m_NumbersFont);
    if (pNumbers) pNumbers->DrawText(pFrame, Layout.m_ScorePosition.x, Layout.m_ScorePosition.y, Texts[kScoreText], 2);
    const SNumberFlashStyle Style = GetFlashStyle(Layout, pNumbers);
    DrawFlashingNumber(&g_CoinsFlash, pFrame, &Layout.m_CoinsPosition, Texts[kCoinsText], Style);
    DrawFlashingNumber(&g_BallsFlash, pFrame, &Layout.m_BallsPosition, Texts[kBallsText], Style);
    DrawFlashingNumber(&g_CoinsOnLevelFlash, pFrame, &Layout.m_CoinsOnLevelPosition, Texts[kRingsText], Style);
    DrawFlashingNumber(&g_SpeedFlash, pFrame, &Layout.m_SpeedPosition, Texts[kSpeedText], Style);
    if (pNumbers) pNumbers->DrawText(pFrame, Layout.m_TimePosition.x, Layout.m_TimePosition.y, Texts[kTimeText], 2);
}

// Into a kept frame each number is drawn once per change: while it looks as in the frame's last picture, the calls
// that drew it then are recorded again (the round's time changes every picture, the others seldom).
void DrawValuesOncePerChange(CFrameInterface* pFrame, const CScoreBoardLayout& Layout, const SScoreBoardValues& Values)
{
    SKeptNumbers& Kept = s_KeptNumbers;
    // The texts are written over the older of the two sets, whose storage stays.
    CJString(&Texts)[kNumValueTexts] = Kept.Texts[Kept.Current];
    const CJString(&LastTexts)[kNumValueTexts] = Kept.Texts[1 - Kept.Current];
    Kept.Current = 1 - Kept.Current;
    MakeValueTexts(Layout, Values, Texts);
    // A flashing number draws otherwise from picture to picture, and the last picture of a flash otherwise than the
    // next: while one flashes, nothing is kept.
    const bool bStill = !IsFlashing(g_CoinsFlash) && !IsFlashing(g_BallsFlash) && !IsFlashing(g_CoinsOnLevelFlash) &&
                        !IsFlashing(g_SpeedFlash);
    CRetainedDrawingFrame* pFrameKept = DynamicCast<CRetainedDrawingFrame>(pFrame);
    if (!bStill || !pFrameKept)
    {
        DrawValueTexts(pFrame, Layout, Texts);
        for (CKeptStretch& Stretch : Kept.Stretches)
            Stretch.Forget();
        return;
    }
    // Without a flash every number is the numbers font's text where the layout puts it.
    const CPoint Places[kNumValueTexts] = {Layout.m_ScorePosition, Layout.m_CoinsPosition,
                                           Layout.m_BallsPosition, Layout.m_CoinsOnLevelPosition,
                                           Layout.m_SpeedPosition, Layout.m_TimePosition};
    CFont* pNumbers = FontAt(Layout.m_NumbersFont);
    const SFontLook Look = SFontLook::Of(pNumbers);
    const bool bAlike = &Layout == Kept.pLayout && Look == Kept.Look;
    for (int i = 0; i < kNumValueTexts; ++i)
    {
        Kept.Stretches[i].DrawOrRepeat(pFrameKept, bAlike && Texts[i] == LastTexts[i] && Places[i] == Kept.Places[i],
                                       [&] {
                                           if (pNumbers)
                                               pNumbers->DrawText(pFrame, Places[i].x, Places[i].y, Texts[i], 2);
                                       });
        Kept.Places[i] = Places[i];
    }
    Kept.pLayout = &Layout;
    Kept.Look = Look;
}

// The round ticker last drawn into a kept frame: its text where it was scrolled to, clipped to its box.
struct SKeptTicker
{
    CJString Text;
    CPoint Place;
    CRect Box;
    SFontLook Look;
    CKeptStretch Stretch{"the score board's round ticker"};
};
SKeptTicker s_KeptTicker;

// Into a kept frame the ticker is drawn once per change too: it scrolls in play, but stands while the level editor
// is open, where drawing its letters again was 4 % of a picture.
void DrawTickerOncePerChange(CFrameInterface* pFrame, CFont* pFont, const CRect& Box, const CPoint& Place,
                             const CJString& Text)
{
    const auto Draw = [&] {
        CClippedProxyFrame Clipped(pFrame);
        CRect Clip = Box;
        Clipped.SetClippingRect(&Clip);
        pFont->DrawText(&Clipped, Place.x, Place.y, Text, 0);
    };
    SKeptTicker& Kept = s_KeptTicker;
    // Drawn elsewhere, the kept frame's last picture stays as it was.
    CRetainedDrawingFrame* pFrameKept = DynamicCast<CRetainedDrawingFrame>(pFrame);
    if (!pFrameKept) return Draw();
    const SFontLook Look = SFontLook::Of(pFont);
    Kept.Stretch.DrawOrRepeat(pFrameKept,
                              Look == Kept.Look && Box == Kept.Box && Place == Kept.Place && Text == Kept.Text, Draw);
    Kept.Look = Look;
    Kept.Box = Box;
    Kept.Place = Place;
    Kept.Text = Text;
}
} // namespace

void CTavolin::ScrollTicker()
{
    ++m_TickerScroll;
    if (m_TickerScroll > m_TickerWidth) m_TickerScroll -= m_TickerWidth;
    if (m_TickerScroll > m_TickerWidth) m_TickerScroll = 0;
}

void CTavolin::SetRoundTicker()
{
    // A backdrop (the main menu's patterns) is no round of the player's: the ticker stays empty.
    if (m_pPlayfield->IsNonScoringPlay())
    {
        m_TickerText.Empty();
        m_TickerWidth = m_TickerScroll = 0;
        return;
    }
    CJString Number;
    FormatRoundNumber(Number, m_pPlayfield->m_RoundIndex);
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
    One += " - ";
    CFont* pFont = FontAt(GetScoreBoardLayout()->m_LevelNameFont);
    m_TickerWidth = pFont ? pFont->GetTextWidth(One) : 0;
    m_TickerScroll = -99;
    m_TickerText = One;
    m_TickerText += One;
}

void CTavolin::DrawScoreBoardArtwork(CFrameInterface* pFrame)
{
    if (m_pScoreBoardAdvertisement) m_pScoreBoardAdvertisement->Draw(pFrame);
    const int BoardIndex = g_FrameList.Find("Score Board Frame", -1);
    if (CFrame* pBoard = BoardIndex >= 0 ? g_FrameList.GetItem(BoardIndex) : nullptr)
        pFrame->BlitClipped(pBoard, 0, 0, FindBlitTypeByName("Transparent Mask"));
    const CScoreBoardLayout& Layout = *GetScoreBoardLayout();
    CFont* pFont = FontAt(Layout.m_LabelFont);
    if (!pFont) return;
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
    if (m_InvalidRect.left == m_InvalidRect.right || !m_pStaticLayer) return;
    // Attaching marks the whole back buffer dirty, so only a detached static layer is attached again.
    if (m_pDirtyRectFrame && m_pDirtyRectFrame->GetBackgroundFrame() != m_pStaticLayer)
        m_pDirtyRectFrame->SetBackgroundFrame(m_pStaticLayer);
    CClippedProxyFrame View(m_pStaticLayer);
    View.SetClippingRect(&m_InvalidRect);
    // While the picture panel turns only its area is drawn again, and nothing under the panel shows through it.
    const bool bPanelOnly = m_pPlayfield->m_bShowScoreboard && m_pScoreBoardAdvertisement &&
                            m_pScoreBoardAdvertisement->Covers(m_InvalidRect);
    if (!bPanelOnly)
    {
        View.FillRect(m_InvalidRect, CColor(0, 0, 0, 255));
        m_pPlayfield->DrawStaticLayers(&View);
    }
    if (m_pPlayfield->m_bShowScoreboard) DrawScoreBoardArtwork(&View);
    if (m_GameState == kGameStateMainMenu)
    {
        // Read once: the suffix lives in the settings store, and the layer is drawn again while the picture panel
        // turns.
        if (m_VersionLine.IsEmpty()) m_VersionLine = MakeVersionLine();
        DrawVersionLine(&View, m_pStaticLayer, m_VersionLine);
    }
    if (m_pDirtyRectFrame) m_pDirtyRectFrame->AddDirtyRectToAllBuffers(m_InvalidRect);
    m_InvalidRect = CRect(0, 0, 0, 0);
}

void CTavolin::DrawScoreBoardNumbers(CFrameInterface* pFrame)
{
    SScoreBoardValues Values;
    Values.Score = m_pPlayfield->GetScore();
    Values.Coins = static_cast<int>(GetStats()->GetCurrentGame()->m_CoinsCollected);
    Values.BallsLeft = m_pPlayfield->m_BallsLeft;
    Values.Rings = m_pPlayfield->m_RingsThisRound;
    Values.Speed = static_cast<int>(m_pPlayfield->m_BallSpeed * 0.2450980544f);
    Values.RoundTime = m_pPlayfield->m_RoundTime;
    // A recording keeps the values, so that a replayed demo shows the numbers of its play.
    if (CNetworkMessageStream* pStream = GetSpriteRecordingStream())
    {
        pStream->BeginBlock(&s_ScoreBoardReader, 2);
        pStream->Write(Values.Score);
        pStream->Write(static_cast<s32>(Values.Coins));
        pStream->Write(static_cast<u32>(Values.BallsLeft));
        pStream->Write(static_cast<u32>(Values.Rings));
        pStream->Write(static_cast<s32>(Values.Speed));
        pStream->Write(Values.RoundTime);
    }
    const CScoreBoardLayout& Layout = *GetScoreBoardLayout();
    if (CFont* pTickerFont = FontAt(Layout.m_LevelNameFont))
        DrawTickerOncePerChange(
            pFrame, pTickerFont,
            CRect(Layout.m_RoundNameBoxPosition.x, Layout.m_RoundNameBoxPosition.y,
                  Layout.m_RoundNameBoxPosition.x + Layout.m_RoundNameBoxSize.x,
                  Layout.m_RoundNameBoxPosition.y + Layout.m_RoundNameBoxSize.y),
            CPoint(Layout.m_RoundNamePrintPosition.x - m_TickerScroll, Layout.m_RoundNamePrintPosition.y),
            m_TickerText);
    DrawValuesOncePerChange(pFrame, Layout, Values);
    if (m_pMegOVision) m_pMegOVision->Draw(pFrame);
}

void CTavolin::DrawScoreBoardValues(CFrameInterface* pFrame, const SScoreBoardValues& Values)
{
    const CScoreBoardLayout& Layout = *GetScoreBoardLayout();
    CJString Texts[kNumValueTexts];
    MakeValueTexts(Layout, Values, Texts);
    DrawValueTexts(pFrame, Layout, Texts);
}
