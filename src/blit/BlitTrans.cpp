// CBlitTrans and the colour-tinting blit types: their loops and registrations.
#include "blit/BlitTrans.h"

#include "blit/BlitLoops.h"
#include "blit/BlitLoops24.h"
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

// One row of the 16-bit colour key: eight pixels at a time, groups of holes left alone, solid groups stored whole,
// mixed groups taking the source in the lanes that are not 0.
inline void KeyRow16(u8* d, const u8* s, u32 Count)
{
    u32 i = 0;
    for (; i + 8 <= Count; i += 8)
    {
        CPixels8 v;
        std::memcpy(&v, s + 2 * i, 16);
        const CPixels8 Hole = reinterpret_cast<CPixels8>(v == 0);
        u64 Halves[2];
        std::memcpy(Halves, &Hole, 16);
        if ((Halves[0] & Halves[1]) == ~u64{0}) continue;
        if ((Halves[0] | Halves[1]) != 0)
        {
            CPixels8 Old;
            std::memcpy(&Old, d + 2 * i, 16);
            v |= Old & Hole;
        }
        std::memcpy(d + 2 * i, &v, 16);
    }
    for (; i < Count; ++i)
        if (const u16 v = Load16(s + 2 * i)) Store16(d + 2 * i, v);
}

// Copies each pixel that is not 0: eight at a time, each lane taking the source where it is not 0. Below level 1.0
// each pixel that is not 0 is blended by the level, as the opaque runs of run-length frames are.
void Key16To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
               CBlitType* pBlitType)
{
    if (!IsOpaqueLevelElseSetBlendRow(pBlitType))
    {
        const u32 Level = g_pBlendRow[255];
        RectLoop<2, 2>(pSource, pSourceRect, pDest, pDestRect, [Level](u8* d, const u8* s, u32 Count) {
            for (u32 i = 0; i < Count; ++i)
                if (const u32 v = Load16(s + 2 * i)) Store16(d + 2 * i, Blend565(Load16(d + 2 * i), v, Level));
        });
        return;
    }
    RectLoop<2, 2>(pSource, pSourceRect, pDest, pDestRect, KeyRow16);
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

// 32 to 16 bits by the effective alpha E (the source alpha through the level's row of the scale table, E = A x L / 255
// truncated; without a row, at level 1.0, the alpha itself) as a' = E x 255 >> 8: each channel d + a' (s - d) / 255
// (truncated toward zero) over the widened destination, packed again to the nearest field values.
inline u32 Key32To16Pixel(u32 Pixel, u32 v, bool bTables, const u32* pRow)
{
    const int Alpha = static_cast<int>(pRow ? pRow[Pixel >> 24] : Pixel >> 24);
    const int sr = (Pixel >> 16) & 255, sg = (Pixel >> 8) & 255, sb = Pixel & 255;
    const int dr = g_Expand5To8[v >> 11], dg = g_Expand6To8[(v >> 5) & 63], db = g_Expand5To8[v & 31];
    const int a = (Alpha * 255) >> 8;
    const u32 r = static_cast<u32>(dr + a * (sr - dr) / 255);
    const u32 g = static_cast<u32>(dg + a * (sg - dg) / 255);
    const u32 b = static_cast<u32>(db + a * (sb - db) / 255);
    return bTables ? g_Red565Table[r] + g_Green565Table[g] + g_Blue5Table[b] : PackRGB565(r, g, b);
}

// The 32-to-16 blend of 16 pixels at once: 16-bit lanes for the channels, 32-bit words for the source pixels.
// These helpers are always inlined, so no call passes the wide vectors across a function boundary (whose ABI
// would depend on the instruction set). The compiler reports that ABI note when the file ends, so the warning stays
// off to the end of the file.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef u16 CLanes16 __attribute__((vector_size(32)));
typedef u32 CWords8 __attribute__((vector_size(32)));

// Division by 255 truncated, exact for 0 <= y <= 65025.
[[gnu::always_inline]] inline CLanes16 Divide255(CLanes16 y)
{
    return (y + (y >> 8) + 1) >> 8;
}

// A channel c (0 to 255) packed to the nearest of Levels steps (31 or 63), floor((2 Levels c + 255) / 510), by one
// multiply: (c x 249 + 1014) >> 11 and (c x 253 + 505) >> 10 give exactly that for every c.
[[gnu::always_inline]] inline CLanes16 PackChannel(CLanes16 c, u16 Levels)
{
    return Levels == 31 ? (c * 249 + 1014) >> 11 : (c * 253 + 505) >> 10;
}

// One channel: d + a (s - d) / 255, truncated toward zero, then packed. The sign of s - d (all ones where negative)
// takes the magnitude and gives the step its direction.
[[gnu::always_inline]] inline CLanes16 MoveAndPack(CLanes16 d, CLanes16 s, CLanes16 a, u16 Levels)
{
    typedef s16 CSignedLanes16 __attribute__((vector_size(32)));
    const CLanes16 Difference = s - d;
    const CLanes16 Sign = reinterpret_cast<CLanes16>(reinterpret_cast<CSignedLanes16>(Difference) >> 15);
    const CLanes16 q = Divide255(((Difference ^ Sign) - Sign) * a);
    return PackChannel(d + ((q ^ Sign) - Sign), Levels);
}

// The low 16 bits of each of sixteen words.
[[gnu::always_inline]] inline CLanes16 Narrow(CWords8 Low, CWords8 High)
{
    return __builtin_shufflevector(reinterpret_cast<CLanes16>(Low), reinterpret_cast<CLanes16>(High), 0, 2, 4, 6, 8, 10,
                                   12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
}

// Alpha 255 at level 255 gives a' = 254, and d + 254 (s - d) / 255 truncated is one step short of s toward d:
// s - sign(s - d). Then packed as above.
[[gnu::always_inline]] inline CLanes16 StepShortAndPack(CLanes16 d, CLanes16 s, u16 Levels)
{
    // The masks are all ones (minus one) where true; the channels (at most 255) compare as signed lanes.
    typedef s16 CSignedLanes16 __attribute__((vector_size(32)));
    const CSignedLanes16 Source = reinterpret_cast<CSignedLanes16>(s), Dest = reinterpret_cast<CSignedLanes16>(d);
    const CLanes16 c = s + reinterpret_cast<CLanes16>(Source > Dest) - reinterpret_cast<CLanes16>(Source < Dest);
    return PackChannel(c, Levels);
}

// The fields widened as the expansion tables do ((i x 527 + 23) >> 6 with entry 11 raised by one,
// (i x 259 + 33) >> 6), moved and packed as above. Lanes of alpha 0 come back unchanged.
// bOpaque: every lane has alpha 255 and the level is 255 (the same result without the multiplies).
template <bool bOpaque>
[[gnu::always_inline]] inline CLanes16 Key32To16x16(CWords8 P0, CWords8 P1, CLanes16 Dest, u16 Level)
{
    // The effective alpha A x L / 255 truncated, as the scale table's row of the level byte L holds it.
    const CLanes16 a = (Divide255(Narrow(P0 >> 24, P1 >> 24) * Level) * 255) >> 8;
    const CLanes16 R5 = Dest >> 11, G6 = (Dest >> 5) & 63, B5 = Dest & 31;
    const CLanes16 dr = ((R5 * 527 + 23) >> 6) + (reinterpret_cast<CLanes16>(R5 == 11) & 1);
    const CLanes16 dg = (G6 * 259 + 33) >> 6;
    const CLanes16 db = ((B5 * 527 + 23) >> 6) + (reinterpret_cast<CLanes16>(B5 == 11) & 1);
    const CLanes16 sr = Narrow((P0 >> 16) & 255, (P1 >> 16) & 255);
    const CLanes16 sg = Narrow((P0 >> 8) & 255, (P1 >> 8) & 255);
    const CLanes16 sb = Narrow(P0 & 255, P1 & 255);
    if constexpr (bOpaque)
        return (StepShortAndPack(dr, sr, 31) << 11) | (StepShortAndPack(dg, sg, 63) << 5) |
               StepShortAndPack(db, sb, 31);
    return (MoveAndPack(dr, sr, a, 31) << 11) | (MoveAndPack(dg, sg, a, 63) << 5) | MoveAndPack(db, sb, a, 31);
}

// The groups of sixteen pixels of a row; the rest is the caller's. Also built for AVX2 and chosen when the
// processor has it: the same operations on the same lanes, so the same pixels. Clang refuses the 32-byte vectors
// in the default clone (its ABI check runs before inlining), so its builds (the fuzzers) leave every pixel to the
// caller's per-pixel loop, which gives the same result.
#if defined(__clang__)
u32 Key32To16Groups(u8*, const u8*, u32, u16)
{
    return 0;
}
#else
__attribute__((target_clones("avx2", "default"))) u32 Key32To16Groups(u8* d, const u8* s, u32 Count, u16 Level)
{
    u32 i = 0;
    for (; i + 16 <= Count; i += 16)
    {
        CWords8 P0, P1;
        std::memcpy(&P0, s + 4 * i, 32);
        std::memcpy(&P1, s + 4 * i + 32, 32);
        // Alpha 0 leaves a pixel as it is (widening then packing gives it back): skip clear groups.
        const CWords8 Any = (P0 | P1) >> 24;
        if (!(Any[0] | Any[1] | Any[2] | Any[3] | Any[4] | Any[5] | Any[6] | Any[7])) continue;
        const CWords8 All = P0 & P1 & 0xFF000000u;
        const bool bOpaque =
            Level == 255 && (All[0] & All[1] & All[2] & All[3] & All[4] & All[5] & All[6] & All[7]) == 0xFF000000u;
        CLanes16 Old;
        std::memcpy(&Old, d + 2 * i, 32);
        const CLanes16 New = bOpaque ? Key32To16x16<true>(P0, P1, Old, Level) : Key32To16x16<false>(P0, P1, Old, Level);
        std::memcpy(d + 2 * i, &New, 32);
    }
    return i;
}
#endif

// Below level 1.0 the source alpha goes through the level's row of the scale table (as 32 to 24 and 32 to 32 bits);
// level 0 draws nothing.
void Key32To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
               CBlitType* pBlitType)
{
    const u32 LevelByte = IsOpaqueLevelElseSetBlendRow(pBlitType) ? 255 : pBlitType->GetBlendLevelByte() & 0xFF;
    if (LevelByte == 0) return;
    const u32* pRow = LevelByte == 255 ? nullptr : g_ScaleTable[LevelByte];
    const u16 Level = static_cast<u16>(LevelByte);
    const bool bTables = AreBlitTablesBuilt();
    RectLoop<4, 2>(pSource, pSourceRect, pDest, pDestRect, [bTables, pRow, Level](u8* d, const u8* s, u32 Count) {
        for (u32 i = bTables ? Key32To16Groups(d, s, Count, Level) : 0; i < Count; ++i)
        {
            const u32 Pixel = Load32(s + 4 * i);
            if (Pixel >> 24) Store16(d + 2 * i, Key32To16Pixel(Pixel, Load16(d + 2 * i), bTables, pRow));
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
// Tinting into 5-6-5, the multiply-colour and add-colour rules of 32 bits on the widened destination, packed again
// to the nearest field values: with the effective alpha e = (alpha x colour alpha) >> 8, 7 or less leaves the pixel;
// m = (s x c) >> 8 per channel; multiplying moves d by floor((m - d) e / 256) (above 247: m itself), adding adds
// (m e) >> 8 clamped to 255. Sources of 16 bits are widened first; their drawn pixels have alpha 255 (or their alpha
// byte in translucent runs). Below level 1.0 the alpha goes through the level's row of the scale table first.
template <bool bAdd> inline void Tint565(u8* pDest, u32 sr, u32 sg, u32 sb, u32 Alpha)
{
    const u8* c = g_BlitColor;
    const int e = static_cast<int>((Alpha * c[3]) >> 8);
    if (e <= 7) return;
    const u32 v = Load16(pDest);
    const int d[3] = {g_Expand5To8[v & 31], g_Expand6To8[(v >> 5) & 63], g_Expand5To8[v >> 11]};
    const int m[3] = {static_cast<int>((sb * c[0]) >> 8), static_cast<int>((sg * c[1]) >> 8),
                      static_cast<int>((sr * c[2]) >> 8)};
    int o[3];
    for (int k = 0; k < 3; ++k)
        if constexpr (bAdd)
            o[k] = static_cast<int>(g_ClampTable[d[k] + ((m[k] * e) >> 8)]);
        else
            o[k] = e > 247 ? m[k] : d[k] + (((m[k] - d[k]) * e) >> 8);
    Store16(pDest, PackRGB565(static_cast<u32>(o[2]), static_cast<u32>(o[1]), static_cast<u32>(o[0])));
}

template <bool bAdd> inline void Tint565From16(u8* pDest, u32 s, u32 Alpha)
{
    Tint565<bAdd>(pDest, g_Expand5To8[s >> 11], g_Expand6To8[(s >> 5) & 63], g_Expand5To8[s & 31], g_pBlendRow[Alpha]);
}

// The run-length spans of the tinting types (one routine in every entry).
template <bool bAdd> struct CTint16
{
    static void Copy(u8* pDest, const u8* pSource, u32 Count)
    {
        for (u32 i = 0; i < Count; ++i)
            Tint565From16<bAdd>(pDest + 2 * i, Load16(pSource + 2 * i), 255);
    }
    static void Fill(u8* pDest, const u8* pValue, u32 Count)
    {
        for (u32 i = 0; i < Count; ++i)
            Tint565From16<bAdd>(pDest + 2 * i, Load16(pValue), 255);
    }
    static void Copy(u8* pDest, const u8* pSource, const u8* pAlpha, u32 Count)
    {
        for (u32 i = 0; i < Count; ++i)
            Tint565From16<bAdd>(pDest + 2 * i, Load16(pSource + 2 * i), pAlpha[i]);
    }
    static void Fill(u8* pDest, const u8* pValue, u8 Alpha, u32 Count)
    {
        for (u32 i = 0; i < Count; ++i)
            Tint565From16<bAdd>(pDest + 2 * i, Load16(pValue), Alpha);
    }
};
CSpanTable g_SpansTint16[2];
CAlphaSpanTable g_SpansTint16Alpha[2];

// Points g_pBlendRow at the level's row, the identity row at level 1.0.
void SetTintRow(CBlitType* pBlitType)
{
    if (IsOpaqueLevelElseSetBlendRow(pBlitType)) g_pBlendRow = g_ScaleTable[255];
}

template <bool bAdd>
void Tint32To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                CBlitType* pBlitType)
{
    SetTintRow(pBlitType);
    const u32* pRow = g_pBlendRow;
    RectLoop<4, 2>(pSource, pSourceRect, pDest, pDestRect, [pRow](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i, s += 4)
            Tint565<bAdd>(d + 2 * i, s[2], s[1], s[0], pRow[s[3]]);
    });
}

// Plain 16-bit sources keep their colour key: pixels of value 0 are holes.
template <bool bAdd>
void Tint16To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                CBlitType* pBlitType)
{
    SetTintRow(pBlitType);
    RectLoop<2, 2>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i)
            if (const u32 v = Load16(s + 2 * i)) Tint565From16<bAdd>(d + 2 * i, v, 255);
    });
}

template <bool bAdd>
void TintRunLength16To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                         const CRect* pDestRect, CBlitType* pBlitType)
{
    SetTintRow(pBlitType);
    RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 2, 2, {&g_SpansTint16[bAdd], &g_SpansTint16Alpha[bAdd]});
}

// The 16-bit destinations of a tinting type (the game depth).
template <bool bAdd> void AddTint16Loops(CBlitType& Type)
{
    CSpanOps<CTint16<bAdd>>::FillWhole(g_SpansTint16[bAdd]);
    CSpanOps<CTint16<bAdd>>::FillWhole(g_SpansTint16Alpha[bAdd]);
    Type.AddFuncInfo(32, 0, 16, 0, Tint32To16<bAdd>);
    Type.AddFuncInfo(16, 0, 16, 0, Tint16To16<bAdd>);
    Type.AddFuncInfo(16, 4, 16, 0, TintRunLength16To16<bAdd>);
}
} // namespace

CBlitTrans::CBlitTrans()
{
    BuildClampTable();
    FinishSpanTables();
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
    AddFuncInfo(8, 2, 8, 0, BlitLoops::Planes8To8);
    AddFuncInfo(8, 2, 16, 0, BlitLoops::Planes8To16);
    AddFuncInfo(16, 4, 16, 0, BlitLoops::RunLength16To16);
    AddFuncInfo(16, 4, 32, 0, BlitLoops::RunLength16To32);
    AddFuncInfo(24, 4, 24, 0, BlitLoops::RunLength24To24);
    AddFuncInfo(24, 4, 32, 0, BlitLoops::RunLength24To32);
}

CBlitTransBlendMultColor::CBlitTransBlendMultColor()
{
    AddFuncInfo(32, 0, 32, 0, MultColor32To32);
    AddTint16Loops<false>(*this);
}

CBlitTransBlendAddColor::CBlitTransBlendAddColor()
{
    AddFuncInfo(32, 0, 32, 0, AddColor32To32);
    AddTint16Loops<true>(*this);
}

CBlitTrans& GetBlitTrans()
{
    static CBlitTrans s_BlitTrans;
    return s_BlitTrans;
}
