// CBlitNormalScale: its loops and registrations.
#include "blit/BlitNormalScale.h"

#include "blit/BlitLoops.h"
#include "blit/Pixels.h"
#include "frames/ProxyFrame.h"

#include <algorithm>

namespace
{
// The 16.16 step that maps Dest pixels onto Source pixels without sampling past the last one.
u64 ScaleStep(int Source, s64 Dest)
{
    return (static_cast<u64>(Source) << 16) / static_cast<u64>(Dest);
}

template <int SourceBpp, int DestBpp, bool bWholePixels = true, class PixelOp>
void ScaleLoop(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
               CBlitType* pBlitType, PixelOp Put)
{
    IsOpaqueLevelElseSetBlendRow(pBlitType); // the level does not change what is drawn
    const u8* pSourceBits = pSource->GetBufferForRead();
    u8* pDestBits = pDest->GetBufferForRead();
    if (!pSourceBits || !pDestBits) return;
    // The source rectangle is not clipped by the frame's blit: keep it inside the pixels the source has.
    CRect Source = *pSourceRect;
    CFrameInterface* pOwner = GetPixelOwner(pSource);
    if (!ClipRect(CRect(0, 0, static_cast<int>(pOwner->GetWidth()), static_cast<int>(pOwner->GetHeight())), &Source))
        return;
    // Sizes and the visible part in 64 bits: the destination rectangle may reach far beyond the frame.
    const CRect& Dest = *pDestRect;
    const s64 DestW = static_cast<s64>(Dest.right) - Dest.left, DestH = static_cast<s64>(Dest.bottom) - Dest.top;
    if (DestW <= 0 || DestH <= 0) return;
    const u64 StepX = ScaleStep(Source.Width(), DestW), StepY = ScaleStep(Source.Height(), DestH);
    // Only the part inside the destination frame is written.
    const s64 x0 = std::max<s64>(0, -static_cast<s64>(Dest.left));
    const s64 x1 = std::min<s64>(DestW, static_cast<s64>(pDest->GetWidth()) - Dest.left);
    const s64 y0 = std::max<s64>(0, -static_cast<s64>(Dest.top));
    const s64 y1 = std::min<s64>(DestH, static_cast<s64>(pDest->GetHeight()) - Dest.top);
    if (x0 >= x1 || y0 >= y1) return;
    const u32* pSourceRows = pSource->GetRowTable();
    const u32* pDestRows = pDest->GetRowTable();
    const u8* pPreviousRow = nullptr;
    int PreviousY = -1;
    for (s64 j = y0; j < y1; ++j)
    {
        const int SourceY = Source.top + static_cast<int>((static_cast<u64>(j) * StepY) >> 16);
        u8* pFirst =
            pDestBits +
            (static_cast<std::size_t>(pDestRows[Dest.top + j]) + static_cast<std::size_t>(Dest.left + x0)) * DestBpp;
        const std::size_t Bytes = static_cast<std::size_t>(x1 - x0) * DestBpp;
        // A row that samples the same source row as the one before is the same pixels: copy them. (Not for
        // destinations whose bytes the pixel rule leaves alone.)
        if (bWholePixels && SourceY == PreviousY)
        {
            std::memcpy(pFirst, pPreviousRow, Bytes);
            continue;
        }
        const u8* s = pSourceBits + (static_cast<std::size_t>(pSourceRows[SourceY]) + Source.left) * SourceBpp;
        // At the source's own width a row of copies is the row itself.
        if constexpr (bWholePixels && SourceBpp == DestBpp)
            if (StepX == u64{1} << 16)
            {
                std::memcpy(pFirst, s + static_cast<std::size_t>(x0) * SourceBpp, Bytes);
                pPreviousRow = pFirst;
                PreviousY = SourceY;
                continue;
            }
        u64 Position = static_cast<u64>(x0) * StepX;
        for (s64 i = x0; i < x1; ++i, Position += StepX)
            Put(pFirst + static_cast<std::size_t>(i - x0) * DestBpp,
                s + static_cast<std::size_t>(Position >> 16) * SourceBpp);
        pPreviousRow = pFirst;
        PreviousY = SourceY;
    }
}

void Scale8To8(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
               CBlitType* pBlitType)
{
    ScaleLoop<1, 1>(pSource, pSourceRect, pDest, pDestRect, pBlitType, [](u8* d, const u8* s) { *d = *s; });
}
void Scale8To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                CBlitType* pBlitType)
{
    ScaleLoop<1, 2>(pSource, pSourceRect, pDest, pDestRect, pBlitType,
                    [](u8* d, const u8* s) { Store16(d, g_Palette565Table[*s]); });
}
void Scale16To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                 CBlitType* pBlitType)
{
    ScaleLoop<2, 2>(pSource, pSourceRect, pDest, pDestRect, pBlitType,
                    [](u8* d, const u8* s) { std::memcpy(d, s, 2); });
}
void Scale24To24(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                 CBlitType* pBlitType)
{
    ScaleLoop<3, 3>(pSource, pSourceRect, pDest, pDestRect, pBlitType,
                    [](u8* d, const u8* s) { std::memcpy(d, s, 3); });
}
// The destination's alpha byte is left as it was.
void Scale24To32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                 CBlitType* pBlitType)
{
    ScaleLoop<3, 4, false>(pSource, pSourceRect, pDest, pDestRect, pBlitType,
                           [](u8* d, const u8* s) { std::memcpy(d, s, 3); });
}
void Scale32To32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                 CBlitType* pBlitType)
{
    ScaleLoop<4, 4>(pSource, pSourceRect, pDest, pDestRect, pBlitType,
                    [](u8* d, const u8* s) { std::memcpy(d, s, 4); });
}
// Between the two game depths a pixel is converted as the normal blit converts it.
void Scale16To32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                 CBlitType* pBlitType)
{
    ScaleLoop<2, 4>(pSource, pSourceRect, pDest, pDestRect, pBlitType, [](u8* d, const u8* s) {
        const u32 Pixel = Load16(s);
        d[0] = g_Expand5To8[Pixel & 31], d[1] = g_Expand6To8[(Pixel >> 5) & 63], d[2] = g_Expand5To8[Pixel >> 11];
        d[3] = 255;
    });
}
void Scale32To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                 CBlitType* pBlitType)
{
    ScaleLoop<4, 2>(pSource, pSourceRect, pDest, pDestRect, pBlitType, [](u8* d, const u8* s) {
        Store16(d, static_cast<u16>(((s[2] >> 3) << 11) | ((s[1] >> 2) << 5) | (s[0] >> 3)));
    });
}
} // namespace

CBlitNormalScale::CBlitNormalScale()
{
    AddFuncInfo(8, 0, 8, 0, Scale8To8);
    AddFuncInfo(8, 0, 16, 0, Scale8To16);
    AddFuncInfo(16, 0, 16, 0, Scale16To16);
    AddFuncInfo(24, 0, 24, 0, Scale24To24);
    AddFuncInfo(24, 0, 32, 0, Scale24To32);
    AddFuncInfo(16, 0, 32, 0, Scale16To32);
    AddFuncInfo(32, 0, 16, 0, Scale32To16);
    AddFuncInfo(32, 0, 32, 0, Scale32To32);
}

CBlitNormalScale& GetBlitNormalScale()
{
    static CBlitNormalScale s_BlitNormalScale;
    return s_BlitNormalScale;
}
