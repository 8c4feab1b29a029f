// CBlitNormalWithOverlayAndAlpha: the dissolve blit (an image shown through an animated mask with an animated overlay
// over it), and the three blit types its composite uses.
#pragma once

#include "blit/BlitType.h"
#include "frames/Frame.h"

class CSequence;

// Draws a 16-bit run-length image (with alpha plane) into a 16-bit frame only where the current frame of the mask
// sequence is opaque, with the current frame of the overlay sequence drawn over the image there. Mask and overlay
// frames sit at (m_OffsetX, m_OffsetY) from the image's drawing position. Time advances from outside; in play-once
// mode the animations hold their last frame and raise m_Finished, in loop mode they wrap. Any other pair of formats
// (the other game depths) draws the image plainly, as the transparent blit does. Not in the blit-type list.
class CBlitNormalWithOverlayAndAlpha : public CBlitType
{
public:
    CBlitNormalWithOverlayAndAlpha(int AlphaSequence, int OverlaySequence, int OffsetX, int OffsetY);
    ~CBlitNormalWithOverlayAndAlpha() override = default;

    BlitFunc GetBlitFunc(CFrameInterface* pSource, CFrameInterface* pDest) override;

    void AdvanceTime(float Seconds) { m_Time += Seconds; }
    // Whether playing once has ended, decided from the time alone, whether anything was drawn or not: the time has
    // reached the end of either sequence (the moment a drawing would find it), or neither sequence has an end to
    // reach (none, no frames, a frame rate that is not a positive number), or kMaxSeconds have passed. Raises
    // m_Finished when it answers true.
    bool HasPlayed();
    // The longest a dissolve lasts, whatever the sequences' lengths: a slow frame rate from data cannot keep a brick
    // dissolving (and its round unfinished) for good.
    static constexpr float kMaxSeconds = 10.0f;
    // The sequence's frame index for the time (mode 0 play once, 1 loop); -1 when there is no frame to show: no
    // sequence, no frames, or a time that is negative or not a number.
    int GetFrameIndex(int Mode, CSequence* pSequence);
    // The composite with the given mask and overlay frames (the registered loop finds them by the time); draws
    // nothing without both. Rects as a loop gets them.
    void DrawComposite(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                       const CRect* pDestRect, CFrameInterface* pOverlay, CFrameInterface* pMask);

    // Scratch frames of the composite, kept between draws: the image's colours with the overlay over them, and the
    // image's alpha narrowed by the mask's.
    CFrame m_OverlayFrame;
    CFrame m_AlphaFrame;
    int m_AlphaSequence;
    int m_OverlaySequence;
    int m_OffsetX;
    int m_OffsetY;
    int m_PlayMode = 0;
    float m_Time = 0.0f;
    int m_Finished = 0;
};

// Run-length images with an alpha plane drawn without blending: into 8 bits as their alpha (255 where opaque, the
// pixel's alpha where translucent), into 16 bits as their colours.
class CBlitNormalNoBlend : public CBlitType
{
public:
    CBlitNormalNoBlend();
    ~CBlitNormalNoBlend() override = default;
};

// 8-bit masks combined: each destination byte becomes the smaller of the two (below level 1.0: the source byte
// unless it is 0).
class CBlitNormalMinAlpha : public CBlitType
{
public:
    CBlitNormalMinAlpha();
    ~CBlitNormalMinAlpha() override = default;
};

// A plain 16-bit image blended into a 16-bit frame by the bytes of a separate 8-bit alpha frame of the image's size
// (borrowed, never freed here); nothing is drawn without one.
class CBlitNormalUsingAlphaChanel : public CBlitType
{
public:
    explicit CBlitNormalUsingAlphaChanel(CFrameInterface* pAlphaFrame);
    ~CBlitNormalUsingAlphaChanel() override = default;

    CFrameInterface* m_pAlphaFrame;
};
