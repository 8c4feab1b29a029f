// The gamma-corrected copies the screen presents with when the brightness (times the fade level) differs from 1:
// brighter or darker, into 5-6-5 (and 24- and 32-bit) or 5-5-5 destinations; and the choice among them.
#pragma once

#include "blit/BlitType.h"

// Channel tables indexed by a channel plus the step (up, clamped at the top by the padding) or minus the step plus
// the table's offset of 32 or 64 (down, clamped at 0); entries are already in place in the pixel.
extern u32 g_GammaUpRed565Table[64], g_GammaUpGreen565Table[128], g_GammaUpBlue565Table[64];
extern u32 g_GammaDownRed565Table[64], g_GammaDownGreen565Table[128], g_GammaDownBlue565Table[64];
extern u32 g_GammaUpRed555Table[64], g_GammaUpGreen555Table[64], g_GammaUpBlue555Table[64];
extern u32 g_GammaDownRed555Table[64], g_GammaDownGreen555Table[64], g_GammaDownBlue555Table[64];
// The steps of the last SetGammaLevel of each class: level >> 3 for 5-bit channels, level >> 2 for 6-bit green.
extern s32 g_GammaUpStep5, g_GammaUpStep6, g_GammaDownStep5, g_GammaDownStep6, g_GammaUpStep555, g_GammaDownStep555;

// Brightens 5-6-5 sources by the level's steps per channel; 24- and 32-bit sources add the level to each byte
// (through g_BlitColor), clamped at 255. 8-bit sources are drawn as the normal type draws them. Run-length sources
// are brightened, then blended as the normal type blends them.
class CBlitNormalWithIncreasedGammaCorrection : public CBlitType
{
public:
    CBlitNormalWithIncreasedGammaCorrection();
    ~CBlitNormalWithIncreasedGammaCorrection() override = default;
    // Level clamped to 0..255; sets the class's steps and g_BlitColor to (L, L, L, 255).
    void SetGammaLevel(int Level);
    s32 m_GammaLevel = 0;
};

// Darkens 5-6-5 sources by the level's steps per channel (not below 0); 24- and 32-bit sources scale each byte by
// (255 - level) / 256 (through g_BlitColor). No run-length pair.
class CBlitNormalWithDecreasedGammaCorrection : public CBlitType
{
public:
    CBlitNormalWithDecreasedGammaCorrection();
    ~CBlitNormalWithDecreasedGammaCorrection() override = default;
    // Level clamped to 0..255; sets the class's steps and g_BlitColor to (255 - L, 255 - L, 255 - L, 255).
    void SetGammaLevel(int Level);
    s32 m_GammaLevel = 0;
};

// The same into 5-5-5 destinations: 5-6-5 sources are converted first and every channel moves by level >> 3.
class CBlitNormalWithIncreasedGammaCorrectionTo555 : public CBlitType
{
public:
    CBlitNormalWithIncreasedGammaCorrectionTo555();
    ~CBlitNormalWithIncreasedGammaCorrectionTo555() override = default;
    void SetGammaLevel(int Level);
    s32 m_GammaLevel = 0;
};

class CBlitNormalWithDecreasedGammaCorrectionTo555 : public CBlitType
{
public:
    CBlitNormalWithDecreasedGammaCorrectionTo555();
    ~CBlitNormalWithDecreasedGammaCorrectionTo555() override = default;
    void SetGammaLevel(int Level);
    s32 m_GammaLevel = 0;
};

CBlitNormalWithIncreasedGammaCorrection& GetBlitNormalWithIncreasedGammaCorrection();
CBlitNormalWithDecreasedGammaCorrection& GetBlitNormalWithDecreasedGammaCorrection();
CBlitNormalWithIncreasedGammaCorrectionTo555& GetBlitNormalWithIncreasedGammaCorrectionTo555();
CBlitNormalWithDecreasedGammaCorrectionTo555& GetBlitNormalWithDecreasedGammaCorrectionTo555();

// The blit type the screen presents with in place of pBlitType. Only the global normal type is replaced: with
// x = brightness x fade - 1, the level is trunc(x x 128), or trunc(x x 255) when that is negative; a 5-6-5 screen
// brightens from level 4 and darkens from -4, a 5-5-5 screen from 8 and -8 and otherwise converts with
// CBlitNormalTo555. The chosen gamma type's level is set.
CBlitType* ChooseScreenBlitType(CBlitType* pBlitType, float Brightness, float FadeLevel, bool b555Screen);
