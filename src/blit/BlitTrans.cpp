// CBlitTrans and the colour-tinting blit types: their loops and registrations.
#include "blit/BlitTrans.h"

#include "blit/BlitLoops.h"
#include "blit/Pixels.h"

namespace
{
void Key8To8(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
             CBlitType*)
{
    RectLoop<1, 1>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i)
            if (s[i]) d[i] = s[i];
    });
}

void Key8To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
              CBlitType*)
{
    RectLoop<1, 2>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i)
            if (s[i]) Store16(d + 2 * i, g_Palette565Table[s[i]]);
    });
}

void Key8To24(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
              CBlitType* pBlitType)
{
    BlitLoops::Palette8To24(pSource, pSourceRect, pDest, pDestRect, pBlitType, nullptr, true);
}

void Key8To32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
              CBlitType* pBlitType)
{
    BlitLoops::Palette8To32(pSource, pSourceRect, pDest, pDestRect, pBlitType, nullptr, true);
}

// Copies each pixel that is not 0. Four pixels are tested at once: runs of holes and of solid pixels are common.
void Key16To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
               CBlitType*)
{
    RectLoop<2, 2>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        u32 i = 0;
        for (; i + 4 <= Count; i += 4)
        {
            u64 v;
            std::memcpy(&v, s + 2 * i, 8);
            // A lane is 0 exactly when its high bit stays clear after adding 0x7FFF to its low 15 bits and or-ing it.
            const u64 Low = v & 0x7FFF7FFF7FFF7FFFull;
            const u64 NonZero = ((Low + 0x7FFF7FFF7FFF7FFFull) | v) & 0x8000800080008000ull;
            if (NonZero == 0x8000800080008000ull)
                std::memcpy(d + 2 * i, &v, 8);
            else if (NonZero)
                for (u32 k = 0; k < 4; ++k)
                    if (NonZero & (0x8000ull << (16 * k))) std::memcpy(d + 2 * (i + k), s + 2 * (i + k), 2);
        }
        for (; i < Count; ++i)
            if (const u16 v = Load16(s + 2 * i)) Store16(d + 2 * i, v);
    });
}

void Key16To24(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
               CBlitType*)
{
    RectLoop<2, 3>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i, d += 3)
        {
            const u32 v = Load16(s + 2 * i);
            if (!v) continue;
            d[0] = g_Expand5To8[v & 31];
            d[1] = g_Expand6To8[(v >> 5) & 63];
            d[2] = g_Expand5To8[v >> 11];
        }
    });
}

// 32 to 24 bits by the source alpha: above 252 copied, 0 left, else each channel moves alpha / 255 of the way.
void AlphaBlend32To24(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                      const CRect* pDestRect, CBlitType*)
{
    RectLoop<4, 3>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i, d += 3, s += 4)
        {
            const int a = s[3];
            if (a > 252)
                d[0] = s[0], d[1] = s[1], d[2] = s[2];
            else if (a)
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<u8>(d[c] + a * (s[c] - d[c]) / 255);
        }
    });
}

void Key32To24(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
               CBlitType* pBlitType)
{
    if (IsOpaqueLevelElseSetBlendRow(pBlitType))
        AlphaBlend32To24(pSource, pSourceRect, pDest, pDestRect, pBlitType);
    else
        BlitLoops::AlphaTimesLevel32To24(pSource, pSourceRect, pDest, pDestRect, pBlitType);
}

// 32 to 32 bits blends by the source alpha, at level 1.0 as at any other (the level's row of the scale table),
// so that sprites and letters stay visible in 32-bit frames.
void Key32To32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
               CBlitType* pBlitType)
{
    if (IsOpaqueLevelElseSetBlendRow(pBlitType)) g_pBlendRow = g_ScaleTable[255];
    BlitLoops::AlphaTimesLevel32To32(pSource, pSourceRect, pDest, pDestRect, pBlitType);
}

// 32 to 16 bits by the source alpha a' = a x 255 >> 8: each channel d + a' (s - d) / 255 over the widened
// destination, packed again.
void Key32To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
               CBlitType*)
{
    RectLoop<4, 2>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i, s += 4)
        {
            const int a = (s[3] * 255) >> 8;
            // Alpha 0 leaves the channels as they are, and widening then packing gives the pixel back.
            if (!a) continue;
            const u32 v = Load16(d + 2 * i);
            const int dr = g_Expand5To8[v >> 11], dg = g_Expand6To8[(v >> 5) & 63], db = g_Expand5To8[v & 31];
            const int r = dr + a * (s[2] - dr) / 255;
            const int g = dg + a * (s[1] - dg) / 255;
            const int b = db + a * (s[0] - db) / 255;
            Store16(d + 2 * i, PackRGB565(static_cast<u32>(r), static_cast<u32>(g), static_cast<u32>(b)));
        }
    });
}

void MultColor32To32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                     CBlitType* pBlitType)
{
    if (!IsOpaqueLevelElseSetBlendRow(pBlitType))
        return BlitLoops::AlphaTimesLevel32To32(pSource, pSourceRect, pDest, pDestRect, pBlitType);
    RectLoop<4, 4>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        const u8* c = g_BlitColor;
        for (u32 i = 0; i < Count; ++i, d += 4, s += 4)
        {
            const int e = (s[3] * c[3]) >> 8;
            if (e <= 7) continue;
            int m[3];
            for (int k = 0; k < 3; ++k)
                m[k] = (s[k] * c[k]) >> 8;
            if (e > 247)
                d[0] = static_cast<u8>(m[0]), d[1] = static_cast<u8>(m[1]), d[2] = static_cast<u8>(m[2]), d[3] = 0;
            else
                for (int k = 0; k < 3; ++k)
                    d[k] = static_cast<u8>(d[k] + (((m[k] - d[k]) * e) >> 8));
        }
    });
}

void AddColor32To32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                    CBlitType* pBlitType)
{
    if (!IsOpaqueLevelElseSetBlendRow(pBlitType))
        return BlitLoops::AlphaTimesLevel32To32(pSource, pSourceRect, pDest, pDestRect, pBlitType);
    RectLoop<4, 4>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        const u8* c = g_BlitColor;
        for (u32 i = 0; i < Count; ++i, d += 4, s += 4)
        {
            const u32 e = (static_cast<u32>(s[3]) * c[3]) >> 8;
            if (e <= 7) continue;
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<u8>(g_ClampTable[d[k] + ((((static_cast<u32>(s[k]) * c[k]) >> 8) * e) >> 8)]);
        }
    });
}
} // namespace

CBlitTrans::CBlitTrans()
{
    BuildClampTable();
    FinishSpanTables();
    // STAND-IN: the colour-0 run-length plane loops (8 / 2) and the 24-bit run-length loops (24 / 4) come with the
    // 8-bit and 24-bit source loops.
    AddFuncInfo(8, 0, 8, 0, Key8To8);
    AddFuncInfo(8, 0, 16, 0, Key8To16);
    AddFuncInfo(8, 0, 24, 0, Key8To24);
    AddFuncInfo(8, 0, 32, 0, Key8To32);
    AddFuncInfo(16, 0, 16, 0, Key16To16);
    AddFuncInfo(16, 0, 24, 0, Key16To24);
    AddFuncInfo(16, 0, 32, 0, BlitLoops::Convert16To32);
    AddFuncInfo(24, 0, 24, 0, BlitLoops::Copy24);
    AddFuncInfo(24, 0, 32, 0, BlitLoops::Copy24To32);
    AddFuncInfo(32, 0, 24, 0, Key32To24);
    AddFuncInfo(32, 0, 32, 0, Key32To32);
    AddFuncInfo(32, 0, 16, 0, Key32To16);
    AddFuncInfo(16, 4, 16, 0, BlitLoops::RunLength16To16);
    AddFuncInfo(16, 4, 32, 0, BlitLoops::RunLength16To32);
}

CBlitTransBlendMultColor::CBlitTransBlendMultColor()
{
    AddFuncInfo(32, 0, 32, 0, MultColor32To32);
}

CBlitTransBlendAddColor::CBlitTransBlendAddColor()
{
    AddFuncInfo(32, 0, 32, 0, AddColor32To32);
}

CBlitTrans& GetBlitTrans()
{
    static CBlitTrans s_BlitTrans;
    return s_BlitTrans;
}
