// The wrapping blit types: the tile loop, the mask loops, the single-axis loops and the re-colouring of run-length
// frames.
#include "blit/BlitNormalWrap.h"

#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "frames/Frame.h"
#include "frames/ProxyFrame.h"

#include <algorithm>
#include <cstring>

namespace
{
// Draws the source repeated from (sx, sy) over the destination rectangle, one clipped normal blit per tile, at the
// wrap type's blend level.
void TileLoop(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
              CBlitType* pBlitType)
{
    // The tiles go through the destination frame's own dispatch; only frames have one.
    if (!pDest->IsA(CFrame::SGetClassInfo())) return;
    CFrame* pDestFrame = static_cast<CFrame*>(pDest);
    // The tiles are the pixels that exist (a proxy's own size is its clipping rectangle's).
    CFrameInterface* pOwner = GetPixelOwner(pSource);
    const int W = static_cast<int>(pOwner->GetWidth()), H = static_cast<int>(pOwner->GetHeight());
    // A source without pixels would never advance the tiles.
    if (W <= 0 || H <= 0) return;
    const CRect& Dest = *pDestRect;
    // Tiles wholly left of or above the rectangle draw nothing; start at the first one that reaches into it.
    auto FirstTile = [](s64 Offset, int Size) {
        s64 First = -Offset;
        if (First <= -Size) First += (-First / Size) * Size;
        return First;
    };
    CBlitNormal& Normal = GetBlitNormal();
    const float OldLevel = Normal.GetBlendLevel();
    Normal.SetBlendLevel(pBlitType->GetBlendLevel());
    for (s64 ty = FirstTile(pSourceRect->top, H); ty < Dest.Height(); ty += H)
        for (s64 tx = FirstTile(pSourceRect->left, W); tx < Dest.Width(); tx += W)
        {
            CRect Tile(Dest.left + static_cast<int>(tx), Dest.top + static_cast<int>(ty),
                       Dest.left + static_cast<int>(tx) + W, Dest.top + static_cast<int>(ty) + H);
            CRect Source(0, 0, W, H);
            if (ClipRects(Dest, &Source, &Tile)) pDestFrame->BlitRectNoClip(pSource, &Source, &Tile, &Normal);
        }
    Normal.SetBlendLevel(OldLevel);
}

bool IsPow2Width(CFrameInterface* pSource)
{
    return pSource->GetShiftX() < 16 && pSource->GetWidth() == (1u << pSource->GetShiftX());
}
bool IsPow2Height(CFrameInterface* pSource)
{
    return pSource->GetShiftY() < 16 && pSource->GetHeight() == (1u << pSource->GetShiftY());
}

template <int SourceBpp, int DestBpp> inline void PutPixel(u8* d, const u8* s)
{
    if constexpr (SourceBpp == 3 && DestBpp == 4)
        d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
    else
        std::memcpy(d, s, SourceBpp);
}

// The mask loops. bWrapX / bWrapY: whether that axis is reduced by the mask (and must be a power of two); an axis
// that is not wrapped reads only what the source has.
template <int SourceBpp, int DestBpp, bool bWrapX, bool bWrapY>
void MaskLoop(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
              CBlitType*)
{
    JASSERT(pDestRect->right - pDestRect->left > 0);
    JASSERT(pDestRect->bottom - pDestRect->top > 0);
    // Reads are bounded by the pixels that exist (a proxy's own size is its clipping rectangle's).
    pSource = GetPixelOwner(pSource);
    if ((bWrapX && !IsPow2Width(pSource)) || (bWrapY && !IsPow2Height(pSource))) return;
    const u8* pSourceBits = pSource->GetBufferForRead();
    u8* pDestBits = pDest->GetBufferForRead();
    if (!pSourceBits || !pDestBits) return;
    const u32* pSourceRows = pSource->GetRowTable();
    const s64 W = pSource->GetWidth(), H = pSource->GetHeight();
    const u32 mx = (1u << pSource->GetShiftX()) - 1, my = (1u << pSource->GetShiftY()) - 1;
    const int DW = pDestRect->Width(), DH = pDestRect->Height();
    u8* d = pDestBits + (static_cast<std::size_t>(pDest->GetRowTable()[pDestRect->top]) + pDestRect->left) * DestBpp;
    const std::size_t DestStep = static_cast<std::size_t>(pDest->GetScanWidth()) * DestBpp;
    for (int j = 0; j < DH; ++j, d += DestStep)
    {
        const s64 y = static_cast<s64>(pSourceRect->top) + j;
        u32 Row;
        if constexpr (bWrapY)
            Row = static_cast<u32>(y) & my;
        else
        {
            if (y < 0 || y >= H) continue;
            Row = static_cast<u32>(y);
        }
        const u8* s = pSourceBits + static_cast<std::size_t>(pSourceRows[Row]) * SourceBpp;
        if constexpr (bWrapX && SourceBpp == DestBpp)
        {
            // Whole stretches up to the texture's right edge, one block copy each.
            u32 x = static_cast<u32>(pSourceRect->left) & mx;
            for (int i = 0; i < DW; x = 0)
            {
                const int n = static_cast<int>(std::min<s64>(DW - i, W - x));
                std::memcpy(d + static_cast<std::size_t>(i) * DestBpp, s + static_cast<std::size_t>(x) * SourceBpp,
                            static_cast<std::size_t>(n) * SourceBpp);
                i += n;
            }
        }
        else if constexpr (bWrapX)
        {
            const u32 sx = static_cast<u32>(pSourceRect->left);
            for (int i = 0; i < DW; ++i)
                PutPixel<SourceBpp, DestBpp>(d + static_cast<std::size_t>(i) * DestBpp,
                                             s + static_cast<std::size_t>((sx + static_cast<u32>(i)) & mx) * SourceBpp);
        }
        else
        {
            // From column 0, as many columns as the source has.
            const int Count = static_cast<int>(std::min<s64>(DW, W));
            if constexpr (SourceBpp == DestBpp)
                std::memcpy(d, s, static_cast<std::size_t>(Count) * SourceBpp);
            else
                for (int i = 0; i < Count; ++i)
                    PutPixel<SourceBpp, DestBpp>(d + static_cast<std::size_t>(i) * DestBpp,
                                                 s + static_cast<std::size_t>(i) * SourceBpp);
        }
    }
}

// Re-colours one run-length plane of a frame of FW x FH pixels: copied and filled values take the texture's colour
// at their own position (a fill run the colour at its first pixel). Rows end at the frame width, at damage or at
// the plane's end.
void RecolourPlane(u8* pPlane, const u32* pRows, u32 FW, u32 FH, CFrameInterface* pTexture, int sx, int sy)
{
    if (!pPlane || !pRows) return;
    u32 Size;
    std::memcpy(&Size, pPlane, 4);
    const u8* pTexels = pTexture->GetBufferForRead();
    const u32* pTexRows = pTexture->GetRowTable();
    if (!pTexels || !pTexRows) return;
    const u32 mx = (1u << pTexture->GetShiftX()) - 1, my = (1u << pTexture->GetShiftY()) - 1;
    u32 v = static_cast<u32>(sy);
    for (u32 r = 0; r < FH; ++r, ++v)
    {
        const u32 Offset = pRows[r];
        if (Offset < 4 || Offset >= Size) continue;
        u8* p = pPlane + Offset;
        u8* const pEnd = pPlane + Size;
        const u8* pTexRow = pTexels + static_cast<std::size_t>(pTexRows[v & my]) * 2;
        u32 u = static_cast<u32>(sx);
        u32 Remaining = FW;
        while (Remaining > 0 && p < pEnd)
        {
            const u32 Code = *p++;
            const u32 n = Code & (Code & 0x80 ? 0x7F : 0x3F);
            if (n == 0 || n > Remaining) break; // damage: the row ends
            Remaining -= n;
            if (Code & 0x80)
            {
                u += n;
                continue;
            }
            const u32 Values = (Code & 0x40) ? n : 1;
            if (static_cast<std::size_t>(pEnd - p) < 2 * static_cast<std::size_t>(Values)) break;
            for (u32 k = 0; k < Values; ++k)
                std::memcpy(p + 2 * k, pTexRow + 2 * static_cast<std::size_t>((u + k) & mx), 2);
            p += 2 * Values;
            u += n;
        }
    }
}

void Recolour16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect*, CBlitType*)
{
    if (!IsPow2Width(pSource) || !IsPow2Height(pSource)) return;
    const u32 FW = pDest->GetWidth(), FH = pDest->GetHeight();
    RecolourPlane(pDest->GetBufferForRead(), pDest->GetRowTable(), FW, FH, pSource, pSourceRect->left,
                  pSourceRect->top);
    RecolourPlane(pDest->GetBuffer80(), pDest->GetRowTable80(), FW, FH, pSource, pSourceRect->left, pSourceRect->top);
}

// A 32-bit frame keeps its shape in its alpha, as a run-length frame keeps it in its runs: the texture re-colours
// it, wrapped in both axes, and leaves the alpha as it is (a window's rounded corner stays rounded).
void Recolour32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                CBlitType*)
{
    pSource = GetPixelOwner(pSource);
    if (!IsPow2Width(pSource) || !IsPow2Height(pSource)) return;
    const u8* pSourceBits = pSource->GetBufferForRead();
    u8* pDestBits = pDest->GetBufferForRead();
    if (!pSourceBits || !pDestBits) return;
    const u32* pSourceRows = pSource->GetRowTable();
    const u32 mx = (1u << pSource->GetShiftX()) - 1, my = (1u << pSource->GetShiftY()) - 1;
    const int DW = pDestRect->Width(), DH = pDestRect->Height();
    u8* d = pDestBits + (static_cast<std::size_t>(pDest->GetRowTable()[pDestRect->top]) + pDestRect->left) * 4;
    const std::size_t DestStep = static_cast<std::size_t>(pDest->GetScanWidth()) * 4;
    for (int j = 0; j < DH; ++j, d += DestStep)
    {
        const u8* s =
            pSourceBits + static_cast<std::size_t>(pSourceRows[static_cast<u32>(pSourceRect->top + j) & my]) * 4;
        // A word at a time, the texture's colour bytes under the frame's alpha byte, in stretches up to the texture's
        // right edge (where it wraps).
        for (int i = 0; i < DW;)
        {
            const u32 u = static_cast<u32>(pSourceRect->left + i) & mx;
            const int End = i + static_cast<int>(std::min<u32>(static_cast<u32>(DW - i), mx + 1 - u));
            for (const u8* ps = s + 4 * static_cast<std::size_t>(u); i < End; ++i, ps += 4)
            {
                u32 Texel, Pixel;
                std::memcpy(&Texel, ps, 4);
                std::memcpy(&Pixel, d + 4 * static_cast<std::size_t>(i), 4);
                Pixel = (Pixel & 0xFF000000u) | (Texel & 0x00FFFFFFu);
                std::memcpy(d + 4 * static_cast<std::size_t>(i), &Pixel, 4);
            }
        }
    }
}
} // namespace

CBlitNormalWrapAny::CBlitNormalWrapAny()
{
    AddFuncInfo(8, 0, 8, 0, TileLoop);
    AddFuncInfo(16, 0, 16, 0, TileLoop);
    AddFuncInfo(24, 0, 24, 0, TileLoop);
    AddFuncInfo(32, 0, 32, 0, TileLoop);
    AddFuncInfo(24, 0, 32, 0, TileLoop);
    AddFuncInfo(8, 4, 8, 0, TileLoop);
    AddFuncInfo(16, 4, 16, 0, TileLoop);
    AddFuncInfo(24, 4, 24, 0, TileLoop);
    AddFuncInfo(24, 4, 32, 0, TileLoop);
}

CBlitNormalWrapPow2::CBlitNormalWrapPow2()
{
    AddFuncInfo(8, 0, 8, 0, MaskLoop<1, 1, true, true>);
    AddFuncInfo(16, 0, 16, 0, MaskLoop<2, 2, true, true>);
    AddFuncInfo(24, 0, 24, 0, MaskLoop<3, 3, true, true>);
    AddFuncInfo(24, 0, 32, 0, MaskLoop<3, 4, true, true>);
    AddFuncInfo(32, 0, 32, 0, Recolour32);
    AddFuncInfo(16, 0, 16, 4, Recolour16);
}

CBlitNormalWrapXPow2::CBlitNormalWrapXPow2()
{
    AddFuncInfo(8, 0, 8, 0, MaskLoop<1, 1, true, false>);
    AddFuncInfo(16, 0, 16, 0, MaskLoop<2, 2, true, false>);
    AddFuncInfo(24, 0, 24, 0, MaskLoop<3, 3, true, false>);
    AddFuncInfo(24, 0, 32, 0, MaskLoop<3, 4, true, false>);
    AddFuncInfo(32, 0, 32, 0, MaskLoop<4, 4, true, false>);
}

CBlitNormalWrapYPow2::CBlitNormalWrapYPow2()
{
    AddFuncInfo(8, 0, 8, 0, MaskLoop<1, 1, false, true>);
    AddFuncInfo(16, 0, 16, 0, MaskLoop<2, 2, false, true>);
    AddFuncInfo(24, 0, 24, 0, MaskLoop<3, 3, false, true>);
    AddFuncInfo(24, 0, 32, 0, MaskLoop<3, 4, false, true>);
    AddFuncInfo(32, 0, 32, 0, MaskLoop<4, 4, false, true>);
}

CBlitNormalWrapAny& GetBlitNormalWrapAny()
{
    static CBlitNormalWrapAny s_Type;
    return s_Type;
}
CBlitNormalWrapPow2& GetBlitNormalWrapPow2()
{
    static CBlitNormalWrapPow2 s_Type;
    return s_Type;
}
CBlitNormalWrapXPow2& GetBlitNormalWrapXPow2()
{
    static CBlitNormalWrapXPow2 s_Type;
    return s_Type;
}
CBlitNormalWrapYPow2& GetBlitNormalWrapYPow2()
{
    static CBlitNormalWrapYPow2 s_Type;
    return s_Type;
}
