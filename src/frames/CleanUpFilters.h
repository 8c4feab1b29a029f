// The clean-up and utility filters that prepare full-colour source frames: dead alpha, black bias, black
// blending, near-black transparency, cropping, hot-spot centring, subtracting a reference, and a fitted palette.
#pragma once

#include "foundation/Debug.h"
#include "frames/FrameFilter.h"

class CSequence;

// Crops to the box of the set pixels (32 bits: alpha above 7), keeping them where they were drawn.
class CFilterCropColor0 : public CFrameFilter
{
public:
    CFilterCropColor0() : CFrameFilter(FILTER_CROP_COLOR_0) {}
    CFrameFilter* Clone() const override { return JNEW CFilterCropColor0; }
    bool Apply(CFrameInterface* pFrame, CRect* pArea) override;
};

// Takes away a reference frame (or the matching frame of a reference sequence) from each frame.
class CFilterSubtract : public CFrameFilter
{
public:
    explicit CFilterSubtract(CFrameInterface* pReferenceFrame);
    explicit CFilterSubtract(CSequence* pReferenceSequence);
    CFrameFilter* Clone() const override;
    bool Apply(CFrameInterface* pFrame, CRect* pArea) override;

    CFrameInterface* m_pReferenceFrame = nullptr;
    CSequence* m_pReferenceSequence = nullptr;
    u32 m_NextFrame = 0;
    CFilterCropColor0 m_Crop;
};

// Moves the hot spot by half the area's size (to the centre from the corner).
class CFilterCenterHotSpot : public CFrameFilter
{
public:
    CFilterCenterHotSpot() : CFrameFilter(FILTER_CENTER_HOT_SPOT) {}
    CFrameFilter* Clone() const override { return JNEW CFilterCenterHotSpot; }
    bool Apply(CFrameInterface* pFrame, CRect* pArea) override;
};

// 32 bits: alpha below the threshold becomes 0.
class CFilterRemoveDeadAlpha : public CFrameFilter
{
public:
    explicit CFilterRemoveDeadAlpha(float Threshold);
    CFrameFilter* Clone() const override;
    bool Apply(CFrameInterface* pFrame, CRect* pArea) override;
    u32 m_Threshold;
};

// Dark pixels become colour 0 (8-bit games), or alpha follows brightness (other depths).
class CFilterBlackBias : public CFrameFilter
{
public:
    CFilterBlackBias() : CFrameFilter(FILTER_BLACK_BIAS) {}
    CFrameFilter* Clone() const override { return JNEW CFilterBlackBias; }
    bool Apply(CFrameInterface* pFrame, CRect* pArea) override;
};

// 32 bits: pixels whose brightest channel is below the threshold become transparent black.
class CFilterZeroAlphaOnBlack : public CFrameFilter
{
public:
    explicit CFilterZeroAlphaOnBlack(u32 Threshold) : CFrameFilter(FILTER_ZERO_ALPHA_ON_BLACK), m_Threshold(Threshold)
    {
    }
    CFrameFilter* Clone() const override { return JNEW CFilterZeroAlphaOnBlack(m_Threshold); }
    bool Apply(CFrameInterface* pFrame, CRect* pArea) override;
    u32 m_Threshold;
};

// 32 bits: translucent pixels are divided by their alpha (or brightest channel), undoing a blend over black.
class CFilterRemoveBlackBlending : public CFrameFilter
{
public:
    CFilterRemoveBlackBlending() : CFrameFilter(FILTER_REMOVE_BLACK_BLENDING) {}
    CFrameFilter* Clone() const override { return JNEW CFilterRemoveBlackBlending; }
    bool Apply(CFrameInterface* pFrame, CRect* pArea) override;
};

// Fits the frame's own palette (entries 1 to 254) to its colours; 24-bit frames only.
class CFilterCreateBestPalette : public CFrameFilter
{
public:
    CFilterCreateBestPalette() : CFrameFilter(FILTER_CREATE_BEST_PALETTE) {}
    CFrameFilter* Clone() const override { return JNEW CFilterCreateBestPalette; }
    bool Apply(CFrameInterface* pFrame, CRect* pArea) override;
};
