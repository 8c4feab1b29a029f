// CFilterRLEColor0: the filter that stores frames as run-length planes of colour 0 (transparent) runs, with their
// translucency either as five opacity layers or as a translucent layer with an alpha plane.
#pragma once

#include "frames/FrameFilter.h"

class CFrame;

// Marks a run-length frame with kRunLengthCheckedFlag when all its planes are sound for its size and depth
// (ValidateRunLengthFrame), and clears the mark otherwise. Called wherever planes are made, read or rewritten.
void MarkRunLengthFrameChecked(CFrame* pFrame);

class CFilterRLEColor0 : public CFrameFilter
{
public:
    enum
    {
        ALPHA_5_LEVELS = 0, // five opacity layers of palette indices (8-bit games)
        ALPHA_8_BIT = 1,    // an opaque layer, a translucent layer and its alpha plane
    };

    explicit CFilterRLEColor0(int AlphaType);
    CFrameFilter* Clone() const override;
    // Compresses a plain frame of 8, 16, 24 or 32 bits; an already compressed frame or a depth the encoder does not
    // serve is refused (false, frame unchanged). A frame without pixels succeeds unchanged. The drawing offsets
    // stay.
    bool Apply(CFrameInterface* pFrame, CRect* pArea) override;

    // Makes pDest a 32-bit frame of the source's size holding the source pixels of alpha in (Min, Max]; the rest 0.
    static void CopyAlphaRange(CFrame* pDest, CFrame* pSource, u32 MinAlpha, u32 MaxAlpha);
    // The dithers applied before compression: to the game palette (strength 0.5) and to 5-6-5 levels.
    static void DitherToGamePalette(CFrame* pFrame);
    static void DitherTo565Levels(CFrame* pFrame);

    // A run of equal pixels becomes a fill only when longer than this (64: copies only).
    static void SetFillThreshold(u32 Threshold) { s_FillThreshold = Threshold; }
    static u32 GetFillThreshold() { return s_FillThreshold; }

    s32 m_AlphaType;

private:
    bool CompressFiveLayers(CFrame* pFrame, bool bDither);
    bool CompressAlphaPlane(CFrame* pFrame, int PostDepth, bool bDither);
    static u32 s_FillThreshold;
};
