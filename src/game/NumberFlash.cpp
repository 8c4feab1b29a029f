// The flash of changed score-board values.
#include "game/NumberFlash.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FrameInterface.h"
#include "frames/Sequence.h"

#include <cmath>

// Flashes a value in two stages that share one CNumberFlash: an effect animation plays over the
// number, then the number blinks between two fonts until its time is up. Start only arms the
// state, and every step forward happens inside DrawFlashingNumber, so a value that is not drawn
// does not advance. A change during the animation lets it finish and then plays it again, provided
// the flash is still running.
CNumberFlash g_CoinsFlash, g_CoinsOnLevelFlash, g_BallsFlash, g_SpeedFlash;

void CNumberFlash::Start()
{
    m_FlashCount = 0;
    if (m_EffectFrame < 0.0f)
        m_EffectFrame = 0.0f;
    else
        m_RestartEffect = 1;
}

int GetFlashFrameCount(float Seconds)
{
    // NaN fails both range comparisons, so it has to be caught here before lround. Infinity also
    // becomes 0, not 600. The default 2.5 s gives 150 frames.
    if (!std::isfinite(Seconds) || Seconds < 0.0f) Seconds = 0.0f;
    if (Seconds > 600.0f) Seconds = 600.0f;
    return static_cast<int>(std::lround(Seconds * 60.0f));
}

void DrawFlashingNumber(CNumberFlash* pFlash, CFrameInterface* pDest, const CPoint* pPosition, const CJString& Text,
                        const SNumberFlashStyle& Style)
{
    const int FrameCount = GetFlashFrameCount(Style.FlashSeconds);
    if (pFlash->m_FlashCount != -1 && pFlash->m_EffectFrame < 0.0f && pFlash->m_RestartEffect)
    {
        pFlash->m_EffectFrame = 0.0f;
        pFlash->m_RestartEffect = 0;
    }
    if (pFlash->m_EffectFrame >= 0.0f)
    {
        const u32 Index = static_cast<u32>(pFlash->m_EffectFrame);
        if (!Style.pEffect || Index >= Style.pEffect->GetTotalFrames())
            pFlash->m_EffectFrame = -1.0f;
        else
        {
            // A sequence whose blit type names none draws plainly.
            CBlitType* pBlitType = Style.pEffect->GetBlitType();
            if (!pBlitType) pBlitType = &GetBlitNormal();
            if (CFrame* pFrame = Style.pEffect->GetFrame(Index))
                pDest->BlitClipped(pFrame, pPosition->x + Style.EffectOffset.x, pPosition->y + Style.EffectOffset.y,
                                   pBlitType);
            pFlash->m_EffectFrame += Style.pEffect->GetFramesPerSecond() * (1.0f / 60.0f);
        }
    }
    CFont* pFont = Style.pNumbersFont;
    // Counts 16 to 31 are lit, 32 to 47 plain, and so on. The test against -1 is needed because -1
    // has bit 16 set.
    if (pFlash->m_FlashCount != -1 && (pFlash->m_FlashCount & 16) && pFlash->m_EffectFrame < 0.0f)
        pFont = Style.pHighlightedFont;
    if (pFont) pFont->DrawText(pDest, pPosition->x, pPosition->y, Text, 2);
    if (pFlash->m_FlashCount != -1)
    {
        ++pFlash->m_FlashCount;
        if (static_cast<u32>(pFlash->m_FlashCount) > static_cast<u32>(FrameCount)) pFlash->m_FlashCount = -1;
    }
}

void DrawFlashingNumber(CNumberFlash* pFlash, CFrameInterface* pDest, const CPoint* pPosition, int Value,
                        const SNumberFlashStyle& Style)
{
    CJString Text;
    Text.Format("%d", Value);
    DrawFlashingNumber(pFlash, pDest, pPosition, Text, Style);
}
