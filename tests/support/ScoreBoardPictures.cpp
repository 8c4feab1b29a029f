// The score board's numbers for drawing tests: a font put in their place, and the numbers drawn through the kept
// drawing over a plain background beside the same values drawn whole.
#include "support/ScoreBoardPictures.h"

#include "blit/BlitNormal.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "game/MegOVision.h"
#include "game/UILayout.h"
#include "program/Tavolin.h"

CNumbersFontInUse::CNumbersFontInUse(CFont* pFont, const char* Name) : m_OldFont(GetScoreBoardLayout()->m_NumbersFont)
{
    pFont->SetPointSize(14.0f);
    g_FontList.AddItem(pFont, Name);
    GetScoreBoardLayout()->m_NumbersFont = g_FontList.Find(Name, -1);
}

CNumbersFontInUse::~CNumbersFontInUse()
{
    GetScoreBoardLayout()->m_NumbersFont = m_OldFont;
}

CKeptScoreBoard::CKeptScoreBoard()
{
    m_Background.Create(800, 600, 16);
    m_Background.Fill(CColor(10, 40, 90, 255));
    m_Kept.Create(800, 600, 16);
    m_Kept.SetNumBuffers(1);
    m_Kept.SetBackgroundFrame(&m_Background);
}

void CKeptScoreBoard::DrawKept(CTavolin* pGame)
{
    m_Kept.Clear();
    m_Play.Begin(&m_Kept, true);
    pGame->DrawScoreBoardNumbers(&m_Play);
    m_Play.End();
}

void CKeptScoreBoard::DrawWhole(CTavolin* pGame, CFrame* pWhole, const SScoreBoardValues& Values)
{
    pWhole->BlitClipped(&m_Background, 0, 0, &GetBlitNormal());
    pGame->DrawScoreBoardValues(pWhole, Values);
    if (CMegOVision* pPanel = pGame->GetMegOVisionObject()) pPanel->Draw(pWhole);
}
