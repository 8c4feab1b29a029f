// 24-bit run-length spans and entry loops.
#include "blit/BlitLoops24.h"

#include "blit/Pixels.h"

namespace
{
// Writes the three colour bytes in source order, with no channel swap; DestBpp decides only
// whether a fourth byte follows them.
template <int DestBpp> inline void Put24(u8* pDest, const u8* pValue)
{
    pDest[0] = pValue[0], pDest[1] = pValue[1], pDest[2] = pValue[2];
    if constexpr (DestBpp == 4) pDest[3] = 255;
}

// Touches three bytes whatever DestBpp is. With d = 100, s = 200 and a = 128 a byte becomes 100 +
// 12800 / 256 = 150; at a = 255 it stops at 199, so even full alpha falls short of the source,
// unlike a plain copy.
template <int DestBpp> inline void Blend24(u8* pDest, const u8* pValue, u32 a)
{
    for (int c = 0; c < 3; ++c)
        pDest[c] = Blend24Byte(pDest[c], pValue[c], a);
}

template <int DestBpp> struct CPlain24
{
    static void Copy(u8* pDest, const u8* pSource, u32 Count)
    {
        // Equal pixel sizes let the span go as one block, which needs source and destination
        // apart. Into 32 bits the source steps by 3 and the destination by 4.
        if constexpr (DestBpp == 3)
            std::memcpy(pDest, pSource, 3 * static_cast<std::size_t>(Count));
        else
            for (u32 i = 0; i < Count; ++i)
                Put24<DestBpp>(pDest + DestBpp * i, pSource + 3 * i);
    }
    static void Fill(u8* pDest, const u8* pValue, u32 Count)
    {
        // pValue stays put: the run stores a single three-byte value for all its pixels.
        for (u32 i = 0; i < Count; ++i)
            Put24<DestBpp>(pDest + DestBpp * i, pValue);
    }
};

// Blends whole spans by one factor, entry 255 of the current blend row. That entry is alpha 255
// scaled by the level, hence the level itself, so the row has to be set before a span runs.
template <int DestBpp> struct CLevel24
{
    static void Copy(u8* pDest, const u8* pSource, u32 Count)
    {
        const u32 a = g_pBlendRow[255];
        for (u32 i = 0; i < Count; ++i)
            Blend24<DestBpp>(pDest + DestBpp * i, pSource + 3 * i, a);
    }
    static void Fill(u8* pDest, const u8* pValue, u32 Count)
    {
        const u32 a = g_pBlendRow[255];
        for (u32 i = 0; i < Count; ++i)
            Blend24<DestBpp>(pDest + DestBpp * i, pValue, a);
    }
};

template <int DestBpp, bool bLevel> struct CAlpha24
{
    // Without bLevel the row is never read, so those spans work whatever g_pBlendRow holds.
    static u32 AlphaOf(u32 Alpha) { return bLevel ? g_pBlendRow[Alpha] : Alpha; }
    static void Copy(u8* pDest, const u8* pSource, const u8* pAlpha, u32 Count)
    {
        // The alpha plane advances one byte per pixel while the colours advance three.
        for (u32 i = 0; i < Count; ++i)
            Blend24<DestBpp>(pDest + DestBpp * i, pSource + 3 * i, AlphaOf(pAlpha[i]));
    }
    static void Fill(u8* pDest, const u8* pValue, u8 Alpha, u32 Count)
    {
        // A fill carries one alpha for the whole run, so the lookup is done once.
        const u32 a = AlphaOf(Alpha);
        for (u32 i = 0; i < Count; ++i)
            Blend24<DestBpp>(pDest + DestBpp * i, pValue, a);
    }
};
} // namespace

CSpanTable g_Spans24Plain = CSpanOps<CPlain24<3>>::MakeTable();
CSpanTable g_Spans24Level = CSpanOps<CLevel24<3>>::MakeTable();
CAlphaSpanTable g_Spans24Alpha = CSpanOps<CAlpha24<3, false>>::MakeAlphaTable();
CAlphaSpanTable g_Spans24LevelAlpha = CSpanOps<CAlpha24<3, true>>::MakeAlphaTable();
CSpanTable g_Spans24To32Plain = CSpanOps<CPlain24<4>>::MakeTable();
CSpanTable g_Spans24To32Level = CSpanOps<CLevel24<4>>::MakeTable();
CAlphaSpanTable g_Spans24To32Alpha = CSpanOps<CAlpha24<4, false>>::MakeAlphaTable();
CAlphaSpanTable g_Spans24To32LevelAlpha = CSpanOps<CAlpha24<4, true>>::MakeAlphaTable();

// Each table must be finished with the same operation class that made it, or its counted entries
// would draw differently from the others.
void FinishSpanTables24()
{
    CSpanOps<CPlain24<3>>::Finish(g_Spans24Plain);
    CSpanOps<CLevel24<3>>::Finish(g_Spans24Level);
    CSpanOps<CAlpha24<3, false>>::Finish(g_Spans24Alpha);
    CSpanOps<CAlpha24<3, true>>::Finish(g_Spans24LevelAlpha);
    CSpanOps<CPlain24<4>>::Finish(g_Spans24To32Plain);
    CSpanOps<CLevel24<4>>::Finish(g_Spans24To32Level);
    CSpanOps<CAlpha24<4, false>>::Finish(g_Spans24To32Alpha);
    CSpanOps<CAlpha24<4, true>>::Finish(g_Spans24To32LevelAlpha);
}

namespace BlitLoops
{
void RunLength24To24(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                     CBlitType* pBlitType)
{
    // Tested before any drawing because the level tables read g_pBlendRow while the loop runs.
    if (IsOpaqueLevelElseSetBlendRow(pBlitType))
        RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 3, 3, {&g_Spans24Plain, &g_Spans24Alpha});
    else
        RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 3, 3, {&g_Spans24Level, &g_Spans24LevelAlpha});
}

void RunLength24To32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                     CBlitType* pBlitType)
{
    // The destination size of 4 must agree with the DestBpp of the tables passed, whose spans step
    // four bytes per pixel.
    if (IsOpaqueLevelElseSetBlendRow(pBlitType))
        RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 3, 4, {&g_Spans24To32Plain, &g_Spans24To32Alpha});
    else
        RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 3, 4,
                           {&g_Spans24To32Level, &g_Spans24To32LevelAlpha});
}
} // namespace BlitLoops
