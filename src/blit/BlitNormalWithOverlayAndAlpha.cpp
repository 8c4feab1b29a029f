// CBlitNormalWithOverlayAndAlpha and its helper blit types: frame choice by time, the composite and the loops.
#include "blit/BlitNormalWithOverlayAndAlpha.h"

#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "blit/BlitTrans.h"
#include "frames/Sequence.h"

#include <algorithm>
#include <cmath>

namespace
{
// Into an 8-bit mask: opaque runs give 255, translucent runs their alpha bytes.
struct CMaskOpaque
{
    static void Copy(u8* pDest, const u8*, u32 Count) { std::memset(pDest, 255, Count); }
    static void Fill(u8* pDest, const u8*, u32 Count) { std::memset(pDest, 255, Count); }
};
struct CMaskTranslucent
{
    static void Copy(u8* pDest, const u8*, const u8* pAlpha, u32 Count) { std::memcpy(pDest, pAlpha, Count); }
    static void Fill(u8* pDest, const u8*, u8 Alpha, u32 Count) { std::memset(pDest, Alpha, Count); }
};
// Into 16 bits: translucent runs give their colours, alpha ignored.
struct CColourTranslucent
{
    static void Copy(u8* pDest, const u8* pSource, const u8*, u32 Count)
    {
        std::memcpy(pDest, pSource, 2 * std::size_t{Count});
    }
    static void Fill(u8* pDest, const u8* pValue, u8, u32 Count)
    {
        for (u32 i = 0; i < Count; ++i)
            std::memcpy(pDest + 2 * i, pValue, 2);
    }
};

CSpanTable s_MaskOpaqueSpans;
CAlphaSpanTable s_MaskTranslucentSpans, s_ColourTranslucentSpans;

void NoBlend16To8(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                  CBlitType*)
{
    RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 2, 1, {&s_MaskOpaqueSpans, &s_MaskTranslucentSpans});
}

void NoBlend16To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                   CBlitType*)
{
    RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 2, 2, {&g_Spans16Plain, &s_ColourTranslucentSpans});
}

void MinAlpha8To8(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                  CBlitType* pBlitType)
{
    if (IsOpaqueLevelElseSetBlendRow(pBlitType))
        RectLoop<1, 1>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
            for (u32 i = 0; i < Count; ++i)
                d[i] = std::min(d[i], s[i]);
        });
    else
        RectLoop<1, 1>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
            for (u32 i = 0; i < Count; ++i)
                if (s[i]) d[i] = s[i];
        });
}

// Each pixel moves toward the source by its alpha byte (a >> 3 of 32 for red and blue, a >> 2 of 64 for green).
void UsingAlpha16To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                      const CRect* pDestRect, CBlitType* pBlitType)
{
    JASSERT(pDestRect->right - pDestRect->left > 0);
    JASSERT(pDestRect->bottom - pDestRect->top > 0);
    CFrameInterface* pAlpha = static_cast<CBlitNormalUsingAlphaChanel*>(pBlitType)->m_pAlphaFrame;
    if (!pAlpha || pAlpha->GetBitDepth() != 8 || (pAlpha->GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS) ||
        pAlpha->GetWidth() != pSource->GetWidth() || pAlpha->GetHeight() != pSource->GetHeight())
        return;
    const u8* pAlphaBits = pAlpha->GetBufferForRead();
    const u8* pSourceBits = pSource->GetBufferForRead();
    u8* pDestBits = pDest->GetBufferForRead();
    if (!pAlphaBits || !pSourceBits || !pDestBits) return;
    const u8* s = pSourceBits + (std::size_t{pSource->GetRowTable()[pSourceRect->top]} + pSourceRect->left) * 2;
    const u8* a = pAlphaBits + std::size_t{pAlpha->GetRowTable()[pSourceRect->top]} + pSourceRect->left;
    u8* d = pDestBits + (std::size_t{pDest->GetRowTable()[pDestRect->top]} + pDestRect->left) * 2;
    const u32 Width = static_cast<u32>(pDestRect->right - pDestRect->left);
    for (int y = pDestRect->top; y < pDestRect->bottom; ++y)
    {
        BlendSpan565Alpha(d, s, a, nullptr, Width);
        s += std::size_t{pSource->GetScanWidth()} * 2;
        a += pAlpha->GetScanWidth();
        d += std::size_t{pDest->GetScanWidth()} * 2;
    }
}

// The sequence at Index of the global list; null for an index the list does not hold.
CSequence* SequenceAt(int Index)
{
    return static_cast<u32>(Index) < g_SequenceList.GetNumItems() ? g_SequenceList.GetItem(Index) : nullptr;
}

void OverlayComposite(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                      const CRect* pDestRect, CBlitType* pBlitType)
{
    auto* pDissolve = static_cast<CBlitNormalWithOverlayAndAlpha*>(pBlitType);
    // The overlay's index first: either may raise the finished flag.
    CSequence* pOverlaySequence = SequenceAt(pDissolve->m_OverlaySequence);
    const int OverlayIndex = pDissolve->GetFrameIndex(pDissolve->m_PlayMode, pOverlaySequence);
    CSequence* pMaskSequence = SequenceAt(pDissolve->m_AlphaSequence);
    const int MaskIndex = pDissolve->GetFrameIndex(pDissolve->m_PlayMode, pMaskSequence);
    if (OverlayIndex < 0 || MaskIndex < 0) return;
    pDissolve->DrawComposite(pSource, pSourceRect, pDest, pDestRect,
                             pOverlaySequence->GetFrame(static_cast<u32>(OverlayIndex)),
                             pMaskSequence->GetFrame(static_cast<u32>(MaskIndex)));
}

// Where the composite has no loop: the image as the transparent blit draws it.
void DrawPlainly(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                 CBlitType*)
{
    if (BlitFunc pFunc = GetBlitTrans().GetBlitFunc(pSource, pDest))
        pFunc(pSource, pSourceRect, pDest, pDestRect, &GetBlitTrans());
}

// Whether a frame has pixels to draw from.
bool HasArea(CFrameInterface* pFrame)
{
    return pFrame && pFrame->GetWidth() > 0 && pFrame->GetHeight() > 0;
}
} // namespace

CBlitNormalWithOverlayAndAlpha::CBlitNormalWithOverlayAndAlpha(int AlphaSequence, int OverlaySequence, int OffsetX,
                                                               int OffsetY)
    : m_AlphaSequence(AlphaSequence), m_OverlaySequence(OverlaySequence), m_OffsetX(OffsetX), m_OffsetY(OffsetY)
{
    AddFuncInfo(16, 4, 16, 0, OverlayComposite);
}

BlitFunc CBlitNormalWithOverlayAndAlpha::GetBlitFunc(CFrameInterface* pSource, CFrameInterface* pDest)
{
    if (BlitFunc pFunc = CBlitType::GetBlitFunc(pSource, pDest)) return pFunc;
    return GetBlitTrans().GetBlitFunc(pSource, pDest) ? DrawPlainly : nullptr;
}

bool CBlitNormalWithOverlayAndAlpha::HasPlayed()
{
    bool bAnyEnd = false;
    for (const int Index : {m_OverlaySequence, m_AlphaSequence})
    {
        CSequence* pSequence = SequenceAt(Index);
        if (!pSequence || !pSequence->GetTotalFrames()) continue;
        const float FramesPerSecond = pSequence->GetFramesPerSecond();
        if (!(FramesPerSecond > 0.0f) || !std::isfinite(FramesPerSecond)) continue;
        bAnyEnd = true;
        // The drawing's own test, so the two never disagree about the moment.
        GetFrameIndex(0, pSequence);
    }
    if (!bAnyEnd || !(m_Time < kMaxSeconds)) m_Finished = 1;
    return m_Finished != 0;
}

int CBlitNormalWithOverlayAndAlpha::GetFrameIndex(int Mode, CSequence* pSequence)
{
    if (!pSequence) return -1;
    const u32 Total = pSequence->GetTotalFrames();
    if (!Total) return -1;
    const float t = pSequence->GetFramesPerSecond() * m_Time;
    if (!(t >= 0.0f)) return -1;
    if (Mode == 0)
    {
        // Frame trunc(t) lies past the last exactly when t reaches the frame count.
        if (t >= static_cast<float>(Total))
        {
            m_Finished = 1;
            return static_cast<int>(Total - 1);
        }
        return static_cast<int>(static_cast<u32>(t));
    }
    if (Mode == 1)
    {
        if (t < 4294967296.0f) return static_cast<int>(static_cast<u32>(t) % Total);
        return static_cast<int>(std::fmod(t, static_cast<float>(Total)));
    }
    JASSERT(0);
    return -1;
}

void CBlitNormalWithOverlayAndAlpha::DrawComposite(CFrameInterface* pSource, const CRect* pSourceRect,
                                                   CFrameInterface* pDest, const CRect* pDestRect,
                                                   CFrameInterface* pOverlay, CFrameInterface* pMask)
{
    if (!HasArea(pOverlay) || !HasArea(pMask)) return;
    // Everything is placed in the image's drawing coordinates: the part of the image to draw, and the mask frame
    // at its offset. Only where they meet is anything drawn.
    CRect ImageRect = *pSourceRect;
    ImageRect.Offset(pSource->GetXOffset(), pSource->GetYOffset());
    CRect Area;
    pMask->GetRect(&Area);
    Area.Offset(m_OffsetX, m_OffsetY);
    if (!ClipRect(ImageRect, &Area)) return;
    const int Width = Area.Width(), Height = Area.Height();

    // The image's colours with the overlay over them, and its alpha, in frames covering just that area.
    CBlitNormalNoBlend NoBlend;
    m_OverlayFrame.Create(Width, Height, 16);
    m_OverlayFrame.Clear();
    m_OverlayFrame.SetOffset(Area.left, Area.top);
    m_OverlayFrame.BlitClipped(pSource, 0, 0, &NoBlend);
    m_OverlayFrame.BlitClipped(pOverlay, m_OffsetX, m_OffsetY, &GetBlitNormal());
    m_AlphaFrame.Create(Width, Height, 8);
    m_AlphaFrame.Clear();
    m_AlphaFrame.SetOffset(Area.left, Area.top);
    m_AlphaFrame.BlitClipped(pSource, 0, 0, &NoBlend);
    // Narrowed by the mask.
    CFrame Mask;
    Mask.Create(Width, Height, 8);
    Mask.SetOffset(Area.left, Area.top);
    Mask.BlitClipped(pMask, m_OffsetX, m_OffsetY, &NoBlend);
    CBlitNormalMinAlpha MinAlpha;
    m_AlphaFrame.BlitClipped(&Mask, 0, 0, &MinAlpha);

    // Drawn where an ordinary blit puts those image pixels: image pixel p lands on destination pixel
    // p - source rect's corner + destination rect's corner.
    CBlitNormalUsingAlphaChanel UsingAlpha(&m_AlphaFrame);
    m_OverlayFrame.SetOffset(0, 0);
    const int X = Area.left - pSource->GetXOffset() - pSourceRect->left + pDestRect->left + pDest->GetXOffset();
    const int Y = Area.top - pSource->GetYOffset() - pSourceRect->top + pDestRect->top + pDest->GetYOffset();
    pDest->BlitClipped(&m_OverlayFrame, X, Y, &UsingAlpha);
}

CBlitNormalNoBlend::CBlitNormalNoBlend()
{
    CSpanOps<CMaskOpaque>::FillWhole(s_MaskOpaqueSpans);
    CSpanOps<CMaskTranslucent>::FillWhole(s_MaskTranslucentSpans);
    CSpanOps<CColourTranslucent>::FillWhole(s_ColourTranslucentSpans);
    AddFuncInfo(16, 4, 8, 0, NoBlend16To8);
    AddFuncInfo(16, 4, 16, 0, NoBlend16To16);
}

CBlitNormalMinAlpha::CBlitNormalMinAlpha()
{
    AddFuncInfo(8, 0, 8, 0, MinAlpha8To8);
}

CBlitNormalUsingAlphaChanel::CBlitNormalUsingAlphaChanel(CFrameInterface* pAlphaFrame) : m_pAlphaFrame(pAlphaFrame)
{
    AddFuncInfo(16, 0, 16, 0, UsingAlpha16To16);
}
