// CNumberFlash: how a changed score-board value flashes (an effect animation at the value, then a lit font in
// blocks of 16 drawn frames), and DrawFlashingNumber that draws a value with its flash.
#pragma once

#include "foundation/JString.h"
#include "foundation/Point.h"

class CFont;
class CFrameInterface;
class CSequence;

// The flash state of one value: idle (count -1) -> flashing (count 0..N, restarted by every change) -> idle; the
// effect animation runs independently once started.
struct CNumberFlash
{
    s32 m_FlashCount = -1;      // drawn frames since the last change; -1 when not flashing
    float m_EffectFrame = -1.f; // position in the effect animation; negative when none plays
    s32 m_RestartEffect = 0;    // changed again while the animation played

    // The value changed.
    void Start();
};

// What a flash is drawn with (the score-board layout's fonts, effect and duration).
struct SNumberFlashStyle
{
    CFont* pNumbersFont = nullptr;
    CFont* pHighlightedFont = nullptr;
    CSequence* pEffect = nullptr;
    CPoint EffectOffset = CPoint(-15, 8);
    float FlashSeconds = 2.5f;
};

// Draws Text right-aligned at *pPosition with its flash and advances the flash by one drawn frame. Allocates nothing.
void DrawFlashingNumber(CNumberFlash* pFlash, CFrameInterface* pDest, const CPoint* pPosition, const CJString& Text,
                        const SNumberFlashStyle& Style);
void DrawFlashingNumber(CNumberFlash* pFlash, CFrameInterface* pDest, const CPoint* pPosition, int Value,
                        const SNumberFlashStyle& Style);
// A flash duration from data as a frame count at 60 drawn frames a second: not finite or negative is 0, above 600 s
// is 600 s.
int GetFlashFrameCount(float Seconds);

extern CNumberFlash g_CoinsFlash, g_CoinsOnLevelFlash, g_BallsFlash, g_SpeedFlash;
