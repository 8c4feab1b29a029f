// CFilterChangeBitDepth: the last filter of a chain, bringing plain pixels or run-length planes to the game's depth
// in place; CDither: the error-diffusion state it and the run-length filter share.
#pragma once

#include "frames/FrameFilter.h"

class CPalette;

class CFilterChangeBitDepth : public CFrameFilter
{
public:
    CFilterChangeBitDepth(bool bDither, int BitDepth);
    CFrameFilter* Clone() const override;
    // Converts to m_BitDepth (8, 16 or 24). A frame without pixels is only relabelled; one at the target depth is
    // left alone. Combinations the conversions cannot produce correctly (layers of palette indices at 16 or 24
    // bits, values narrower than the target) are refused: false, frame unchanged.
    bool Apply(CFrameInterface* pFrame, CRect* pArea) override;

    s32 m_BitDepth;
    u32 m_bDither;

private:
    bool ConvertTo8(CFrame* pFrame, CPalette* pMatchPalette);
    bool ConvertTo16(CFrame* pFrame);
    bool ConvertTo24(CFrame* pFrame);
    void ConvertPlainTo8(CFrame* pFrame, bool bDither, CPalette* pMatchPalette);
};

// Floyd-Steinberg error diffusion over one image of a fixed width, pixel by pixel in row order. Colours are
// floats 0..1; the errors owed to the next width + 1 pixels live in three rings.
class CDither
{
public:
    CDither(u32 Width, CPalette* pColourPalette, CPalette* pMatchPalette, float Strength);
    ~CDither();
    CDither(const CDither&) = delete;
    CDither& operator=(const CDither&) = delete;

    // Takes the next pixel: its colour less the error owed to it, clamped.
    void BeginPixel(float& Red, float& Green, float& Blue);
    // Spreads the error of the chosen colour; true (with the arguments set to the colour as asked) when the choice
    // was further than the strength from it and the caller must choose again without the carried error.
    bool EndPixel(float& Red, float& Green, float& Blue);
    // The whole step for palette output: the match palette's index (entries 1 to 255) of the dithered colour.
    u8 PickIndex(float Red, float Green, float Blue);

    u32 m_Width;
    u32 m_RingLength;
    u32 m_Position = 0;
    u32 m_Column = 0;
    float* m_pErrorRed;
    float* m_pErrorGreen;
    float* m_pErrorBlue;
    float m_Adjusted[3] = {};
    float m_Requested[3] = {};
    float m_Strength;
    float m_StrengthSquared;
    u32 m_bErrorDropped = 0;
    CPalette* m_pColourPalette;
    CPalette* m_pMatchPalette;
};

// The palette colours are matched in for 8-bit frames (the game palette).
CPalette* GetColorMatchPalette();
