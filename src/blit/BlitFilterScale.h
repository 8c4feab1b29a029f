// CBlitFilterScale: resizing with a cubic filter (thumbnails), and the scaling workspace CFilterScaler.
#pragma once

#include "blit/BlitType.h"
#include "frames/Frame.h"

#include <vector>

// Draws a source rectangle into a destination rectangle of any size through a separable cubic filter (Mitchell-
// Netravali, B = C = 1/3, support 2), working in 5-6-5: the source is copied into a 16-bit scratch frame with the
// normal blit, scaled, and the result drawn into the destination with the normal blit (8-bit destinations get it
// dithered to the palette first). Plain 8-, 16-, 24- and 32-bit sources; the level has no effect.
class CBlitFilterScale : public CBlitType
{
public:
    CBlitFilterScale();
    ~CBlitFilterScale() override = default;
    int RequiresSameSize() override { return 0; }
};

CBlitFilterScale& GetBlitFilterScale();

// One tap of a filter: a source index (inside the source) and its weight.
struct CContribution
{
    s32 m_Pixel;
    float m_Weight;
};

// The taps of every destination column (or row) for one source size, destination size and scale.
struct CContributionSet
{
    std::vector<u32> m_First; // per destination index: its first tap in m_Taps; one more entry ends the last list
    std::vector<CContribution> m_Taps;
    float m_Scale = 0.0f;
    u32 m_NumContributions = 0; // destination indexes covered
    s32 m_SourceSize = 0;
    s32 m_FirstIndex = 0; // the destination index of the first list
};

// The workspace of the filtered scaling: the horizontal pass's result and both tap sets, kept between blits and
// rebuilt only when the sizes change.
class CFilterScaler
{
public:
    CFilterScaler();
    // Scales the whole of a plain 16-bit (5-6-5) source onto the whole of a plain 16-bit destination.
    void Scale(CFrame* pDest, CFrame* pSource);
    // The part of the scale of the whole source to DestWidth x DestHeight that starts at (Left, Top) and is as large
    // as pDest, the same pixels as that part of the whole scale; only its rows and columns are computed.
    void ScaleWindow(CFrame* pDest, CFrame* pSource, int DestWidth, int DestHeight, int Left, int Top);
    // Taps for the Count outputs from output First on: output i samples source position i / Scale; taps past an
    // edge are reflected into the source (and held inside it when one reflection is not enough).
    static void BuildContributions(CContributionSet& Set, int SourceSize, float Scale, int First, int Count);

    CFrame m_Intermediate;
    CContributionSet m_XContributions;
    CContributionSet m_YContributions;
};

// The filter kernel: 8/9 at 0, 1/18 at 1, 0 from 2 on.
float MitchellFilter(float t);

// Channel value x (k = x + 128, -128 <= x < 384) to its nearest 5-bit value in place, 6-bit green in place, and
// 5-bit red in place; values outside 0..255 clamp.
extern u32 RoundingTable8To5Bit[512];
extern u32 RoundingTable8To5BitShift11[512];
extern u32 RoundingTable8To6BitShift5[512];
