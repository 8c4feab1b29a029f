// CBlitAsShadow: its span tables and its loops.
#include "blit/BlitAsShadow.h"

#include "blit/BlitLoops.h"
#include "blit/Pixels.h"
#include "blit/Pixels32x8.h"

namespace
{
// The strength of a shadow pixel, as an alpha toward black (Blend565 takes its top 5 and 6 bits).
const u32 kShadowStrength = 100;

// The black source row of translucent copy runs (runs are at most 63 pixels).
const u8 g_ShadowBlackRow[2 * 64] = {};

// Darkens a pixel toward black by Strength; below level 1.0 the strength is first scaled by the level's row.
template <bool bLevel> inline void Darken(u8* pDest, u32 Strength)
{
    Store16(pDest, Blend565(Load16(pDest), 0, bLevel ? g_pBlendRow[Strength] : Strength));
}

template <bool bLevel> struct CShadowOpaque
{
    static void Copy(u8* pDest, const u8*, u32 Count)
    {
        BlendSpan565(pDest, nullptr, 0, bLevel ? g_pBlendRow[kShadowStrength] : kShadowStrength, Count);
    }
    static void Fill(u8* pDest, const u8*, u32 Count) { Copy(pDest, nullptr, Count); }
};

// Translucent copy runs take 100/255 of each alpha through the scale table, fill runs (100 a) >> 8: an alpha of
// 255 gives 100 and 99.
template <bool bLevel> struct CShadowTranslucent
{
    static void Copy(u8* pDest, const u8*, const u8* pAlpha, u32 Count)
    {
        if constexpr (!bLevel)
            return BlendSpan565Alpha(pDest, g_ShadowBlackRow, pAlpha, g_ScaleTable[kShadowStrength], Count);
        for (u32 i = 0; i < Count; ++i)
            Darken<bLevel>(pDest + 2 * i, g_ScaleTable[kShadowStrength][pAlpha[i]]);
    }
    static void Fill(u8* pDest, const u8*, u8 Alpha, u32 Count)
    {
        const u32 Strength = (kShadowStrength * Alpha) >> 8;
        BlendSpan565(pDest, nullptr, 0, bLevel ? g_pBlendRow[Strength] : Strength, Count);
    }
};

CSpanTable s_ShadowSpans, s_ShadowLevelSpans;
CAlphaSpanTable s_ShadowAlphaSpans, s_ShadowLevelAlphaSpans;

// The strength of a translucent fill run by its alpha, at level 1.0.
u32 s_FillStrengths[256];

// The strengths the span tables above darken by, for the inline loop of checked sources; below level 1.0 each is
// taken through the level's row (Rows holds the two rows made for it).
CShadowStrengths GetStrengths(bool bLevel, u32 (&Rows)[2][256])
{
    const u32* pCopy = g_ScaleTable[kShadowStrength];
    if (!bLevel) return {kShadowStrength, pCopy, s_FillStrengths};
    for (int a = 0; a < 256; ++a)
    {
        Rows[0][a] = g_pBlendRow[pCopy[a]];
        Rows[1][a] = g_pBlendRow[s_FillStrengths[a]];
    }
    return {g_pBlendRow[kShadowStrength], Rows[0], Rows[1]};
}

void Shadow16To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                  CBlitType* pBlitType)
{
    const bool bOpaque = IsOpaqueLevelElseSetBlendRow(pBlitType);
    if (IsCheckedRunLengthSource(pSource, pSourceRect, 2))
    {
        u32 Rows[2][256];
        Shadow565Checked(pSource, pSourceRect, pDest, pDestRect, GetStrengths(!bOpaque, Rows));
    }
    else if (bOpaque)
        RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 2, 2, {&s_ShadowSpans, &s_ShadowAlphaSpans});
    else
        RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 2, 2,
                           {&s_ShadowLevelSpans, &s_ShadowLevelAlphaSpans});
}

// The groups of eight pixels of one row of Shadow32To32 at level byte Level; returns how many pixels it darkened
// (all of a row of eight or more; a shorter row is the caller's). A group of holes is passed over; the others are
// darkened lane by lane, the strengths computed as the tables hold them (100 a / 255 and S x level / 255, truncated), a
// group of opaque pixels by its one strength. Also built for AVX2 and chosen when the processor has it, as
// AlphaTimesLevel32To32's groups are: the same operations, the same pixels.
#if defined(__clang__)
u32 Shadow32Groups(u8*, const u8*, u32, u32)
{
    return 0;
}
#else
// Each channel kept by its weight: red and blue by Keep5 of 32 in one word (each product below 2^13), green by Keep6
// of 64 in another; the alpha stays.
[[gnu::always_inline]] inline CWords8 Darken32x8(CWords8 Dest, CWords8 Keep5, CWords8 Keep6)
{
    return ((((Dest & 0xFF00FF) * Keep5) >> 5) & 0xFF00FF) | ((((Dest & 0xFF00) * Keep6) >> 6) & 0xFF00) |
           (Dest & 0xFF000000);
}

// Eight pixels darkened each by its own strength at level byte Level.
[[gnu::always_inline]] inline CWords8 Darkened32x8(CWords8 Source, CWords8 Dest, u32 Level)
{
    const CSignedWords8 Alpha = AlphasOf(Source);
    const CWords8 Opaque = LaneMask(Alpha >= 250);
    CWords8 Strength = (Opaque & kShadowStrength) | (~Opaque & Divide255x8((Source >> 24) * kShadowStrength));
    if (Level != 255) Strength = Divide255x8(Strength * Level);
    const CWords8 Darker = Darken32x8(Dest, 32 - (Strength >> 3), 64 - (Strength >> 2));
    const CWords8 Hole = LaneMask(Alpha < 5);
    return (Dest & Hole) | (Darker & ~Hole);
}

__attribute__((target_clones("avx2", "default"))) u32 Shadow32Groups(u8* d, const u8* s, u32 Count, u32 Level)
{
    const u32 OpaqueStrength = Level == 255 ? kShadowStrength : kShadowStrength * Level / 255;
    const CWords8 OpaqueKeep5 = CWords8{} + (32 - (OpaqueStrength >> 3)),
                  OpaqueKeep6 = CWords8{} + (64 - (OpaqueStrength >> 2));
    // A row that is not a whole number of groups ends with the group of its last eight pixels, darkened from the
    // untouched destination before the others and stored after them: where it overlaps them it stores the same values.
    if (Count < 8) return 0;
    const u32 LastAt = 4 * (Count - 8);
    const bool bLast = Count % 8 != 0;
    const CWords8 Last = bLast ? Darkened32x8(LoadWords8(s + LastAt), LoadWords8(d + LastAt), Level) : CWords8{};
    for (u32 i = 0; i + 8 <= Count; i += 8)
    {
        const CWords8 Source = LoadWords8(s + 4 * i);
        const CSignedWords8 Alpha = AlphasOf(Source);
        if (!AnyLane(Alpha >= 5)) continue;
        const CWords8 Dest = LoadWords8(d + 4 * i);
        StoreWords8(d + 4 * i, AnyLane(Alpha < 250) ? Darkened32x8(Source, Dest, Level)
                                                    : Darken32x8(Dest, OpaqueKeep5, OpaqueKeep6));
    }
    if (bLast) StoreWords8(d + LastAt, Last);
    return Count;
}
#endif

// A 32-bit frame keeps its alpha with its colours: each pixel darkens the destination as the 16-bit run-length
// form of the same frame does (its opaque runs are the pixels of alpha 250 and up, its translucent ones those of 5
// and up), with each channel kept in 8 bits.
void Shadow32To32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                  CBlitType* pBlitType)
{
    const bool bOpaque = IsOpaqueLevelElseSetBlendRow(pBlitType);
    const u32* pLevelRow = bOpaque ? nullptr : g_pBlendRow;
    // The level's row is the scale table's row of the level byte, which its last entry gives back.
    const u32 Level = pLevelRow ? pLevelRow[255] : 255;
    RectLoop<4, 4>(pSource, pSourceRect, pDest, pDestRect, [pLevelRow, Level](u8* d, const u8* s, u32 Count) {
        u32 i = Shadow32Groups(d, s, Count, Level);
        for (d += 4 * i, s += 4 * i; i < Count; ++i, d += 4, s += 4)
        {
            const u32 Alpha = s[3];
            if (Alpha < 5) continue;
            u32 Strength = Alpha >= 250 ? kShadowStrength : g_ScaleTable[kShadowStrength][Alpha];
            if (pLevelRow) Strength = pLevelRow[Strength];
            const u32 Keep5 = 32 - (Strength >> 3), Keep6 = 64 - (Strength >> 2);
            d[0] = static_cast<u8>(d[0] * Keep5 / 32);
            d[1] = static_cast<u8>(d[1] * Keep6 / 64);
            d[2] = static_cast<u8>(d[2] * Keep5 / 32);
        }
    });
}
} // namespace

CBlitAsShadow::CBlitAsShadow()
{
    for (u32 a = 0; a < 256; ++a)
        s_FillStrengths[a] = (kShadowStrength * a) >> 8;
    CSpanOps<CShadowOpaque<false>>::FillWhole(s_ShadowSpans);
    CSpanOps<CShadowOpaque<true>>::FillWhole(s_ShadowLevelSpans);
    CSpanOps<CShadowTranslucent<false>>::FillWhole(s_ShadowAlphaSpans);
    CSpanOps<CShadowTranslucent<true>>::FillWhole(s_ShadowLevelAlphaSpans);
    AddFuncInfo(16, 4, 16, 0, Shadow16To16);
    AddFuncInfo(32, 0, 32, 0, Shadow32To32);
}

CBlitAsShadow& GetBlitAsShadow()
{
    static CBlitAsShadow s_BlitAsShadow;
    return s_BlitAsShadow;
}
