// The pixel-loop driver shared by the blit types: span functions and their 64-entry tables, the rect loop, the
// run-length row decoder and the run-length loop of sources with an alpha plane.
#pragma once

#include "blit/BlitType.h"
#include "foundation/Assert.h"
#include "foundation/Rect.h"
#include "foundation/Types.h"
#include "frames/FrameInterface.h"

#include <cstring>
#include <utility>

// Span functions write Count consecutive destination pixels. Fill values are passed as a pointer to the run's
// pixel value in the stream (1, 2 or 3 bytes).
typedef void (*CopySpanFunc)(u8* pDest, const u8* pSource, u32 Count);
typedef void (*FillSpanFunc)(u8* pDest, const u8* pValue, u32 Count);
typedef void (*AlphaCopySpanFunc)(u8* pDest, const u8* pSource, const u8* pAlpha, u32 Count);
typedef void (*AlphaFillSpanFunc)(u8* pDest, const u8* pValue, u8 Alpha, u32 Count);

// Entry n handles a run of exactly n pixels: 1 to 16 have the count built in, 17 to 63 share one counted routine
// that the blitters' set-up writes.
struct CSpanTable
{
    CopySpanFunc Copy[64];
    FillSpanFunc Fill[64];
};
struct CAlphaSpanTable
{
    AlphaCopySpanFunc Copy[64];
    AlphaFillSpanFunc Fill[64];
};

// Builds a table from an operation class with static Copy and Fill (counted) members: entries 0..16 written out,
// the others left for FinishSpanTable (or all 64 filled by FillWholeSpanTable).
template <class Op> struct CSpanOps
{
    template <u32 N> static void CopyN(u8* pDest, const u8* pSource, u32)
    {
        if constexpr (N > 0) Op::Copy(pDest, pSource, N);
    }
    template <u32 N> static void FillN(u8* pDest, const u8* pValue, u32)
    {
        if constexpr (N > 0) Op::Fill(pDest, pValue, N);
    }
    template <u32 N> static void AlphaCopyN(u8* pDest, const u8* pSource, const u8* pAlpha, u32)
    {
        if constexpr (N > 0) Op::Copy(pDest, pSource, pAlpha, N);
    }
    template <u32 N> static void AlphaFillN(u8* pDest, const u8* pValue, u8 Alpha, u32)
    {
        if constexpr (N > 0) Op::Fill(pDest, pValue, Alpha, N);
    }
    template <std::size_t... N> static constexpr CSpanTable Make(std::index_sequence<N...>)
    {
        return CSpanTable{{&CopyN<N>...}, {&FillN<N>...}};
    }
    template <std::size_t... N> static constexpr CAlphaSpanTable MakeAlpha(std::index_sequence<N...>)
    {
        return CAlphaSpanTable{{&AlphaCopyN<N>...}, {&AlphaFillN<N>...}};
    }
    static constexpr CSpanTable MakeTable() { return Make(std::make_index_sequence<17>()); }
    static constexpr CAlphaSpanTable MakeAlphaTable() { return MakeAlpha(std::make_index_sequence<17>()); }
    static void Finish(CSpanTable& Table)
    {
        for (int n = 17; n < 64; ++n)
            Table.Copy[n] = &Op::Copy, Table.Fill[n] = &Op::Fill;
    }
    static void Finish(CAlphaSpanTable& Table)
    {
        for (int n = 17; n < 64; ++n)
            Table.Copy[n] = &Op::Copy, Table.Fill[n] = &Op::Fill;
    }
    // Tables without written-out entries: the counted routine in all 64 (entry 0 still draws nothing).
    static void FillWhole(CSpanTable& Table)
    {
        Finish(Table);
        for (int n = 1; n <= 16; ++n)
            Table.Copy[n] = &Op::Copy, Table.Fill[n] = &Op::Fill;
        Table.Copy[0] = &CopyN<0>, Table.Fill[0] = &FillN<0>;
    }
    static void FillWhole(CAlphaSpanTable& Table)
    {
        Finish(Table);
        for (int n = 1; n <= 16; ++n)
            Table.Copy[n] = &Op::Copy, Table.Fill[n] = &Op::Fill;
        Table.Copy[0] = &AlphaCopyN<0>, Table.Fill[0] = &AlphaFillN<0>;
    }
};

// The 16-bit span tables (5-6-5 destinations, then 5-5-5 destinations); complete after InitBlitters.
extern CSpanTable g_Spans16Plain, g_Spans16Level;
extern CAlphaSpanTable g_Spans16Alpha, g_Spans16LevelAlpha;
extern CSpanTable g_Spans16To555Plain, g_Spans16To555Level;
extern CAlphaSpanTable g_Spans16To555Alpha, g_Spans16To555LevelAlpha;
// 16-bit run-length sources into 24- and 32-bit destinations (one routine in every entry).
extern CSpanTable g_Spans16To24, g_Spans16To32;
extern CAlphaSpanTable g_Spans16To24Alpha, g_Spans16To32Alpha;
// Writes the counted routines into entries 17..63 (and the whole of the one-routine tables).
void FinishSpanTables();

// The 16-bit blend shared by the blitters: each 5-6-5 field moves from d toward s by alpha (a >> 3 of 32 for red
// and blue, a >> 2 of 64 for green), rounding toward minus infinity.
inline u32 Blend565(u32 d, u32 s, u32 Alpha)
{
    const int a5 = static_cast<int>(Alpha >> 3), a6 = static_cast<int>(Alpha >> 2);
    const int dr = static_cast<int>(d >> 11), dg = static_cast<int>((d >> 5) & 63), db = static_cast<int>(d & 31);
    const int sr = static_cast<int>(s >> 11), sg = static_cast<int>((s >> 5) & 63), sb = static_cast<int>(s & 31);
    const int r = dr + (((sr - dr) * a5) >> 5);
    const int g = dg + (((sg - dg) * a6) >> 6);
    const int b = db + (((sb - db) * a5) >> 5);
    return static_cast<u32>(r << 11 | g << 5 | b);
}

// The same blend for eight pixels at once (a5 = alpha >> 3, a6 = alpha >> 2 per lane, at most 32 and 64): each
// field d + floor((s - d) a / 32) on signed 16-bit lanes, one multiply per field; the shift of the signed product
// rounds toward minus infinity as the scalar rule does, and the largest product (63 x 64) fits the lane.
typedef u16 CPixels8 __attribute__((vector_size(16)));
typedef s16 CSignedPixels8 __attribute__((vector_size(16)));
inline CPixels8 Blend565x8(CPixels8 d, CPixels8 s, CPixels8 a5, CPixels8 a6)
{
    const CSignedPixels8 dr = reinterpret_cast<CSignedPixels8>(d >> 11);
    const CSignedPixels8 dg = reinterpret_cast<CSignedPixels8>((d >> 5) & 63);
    const CSignedPixels8 db = reinterpret_cast<CSignedPixels8>(d & 31);
    const CSignedPixels8 r =
        dr + (((reinterpret_cast<CSignedPixels8>(s >> 11) - dr) * reinterpret_cast<CSignedPixels8>(a5)) >> 5);
    const CSignedPixels8 g =
        dg + (((reinterpret_cast<CSignedPixels8>((s >> 5) & 63) - dg) * reinterpret_cast<CSignedPixels8>(a6)) >> 6);
    const CSignedPixels8 b =
        db + (((reinterpret_cast<CSignedPixels8>(s & 31) - db) * reinterpret_cast<CSignedPixels8>(a5)) >> 5);
    return reinterpret_cast<CPixels8>((r << 11) | (g << 5) | b);
}

// Moves Count 32-bit destination pixels toward the colour Fill (0xAARRGGBB; its alpha unused) by Alpha (0 to 255):
// each channel d + floor((c - d) Alpha / 256), the destination's alpha kept.
void BlendFill32(u8* pDest, u32 Fill, u32 Alpha, u32 Count);
// Blends Count 5-6-5 destination pixels toward the source pixels (or, without a source, toward Fill) by one alpha.
void BlendSpan565(u8* pDest, const u8* pSource, u32 Fill, u32 Alpha, u32 Count);
// The same with one alpha byte per pixel, each taken through pRow (a scale-table row) when it is given.
void BlendSpan565Alpha(u8* pDest, const u8* pSource, const u8* pAlpha, const u32* pRow, u32 Count);

inline u16 Load16(const u8* p)
{
    u16 v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void Store16(u8* p, u32 v)
{
    const u16 w = static_cast<u16>(v);
    std::memcpy(p, &w, 2);
}
inline u32 Load32(const u8* p)
{
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store32(u8* p, u32 v)
{
    std::memcpy(p, &v, 4);
}

// Packs Count 0xAARRGGBB words into 16-bit pixels by truncation, alpha ignored: red and green shifted down and masked
// as the layout asks, blue always the top five bits of its byte. Eight pixels per step on the whole word.
template <int RedShift, u32 RedMask, int GreenShift, u32 GreenMask>
inline void Pack32To16Row(u8* d, const u8* s, u32 Count)
{
    typedef u32 CWords8 __attribute__((vector_size(32)));
    u32 i = 0;
    for (; i + 8 <= Count; i += 8)
    {
        CWords8 p;
        std::memcpy(&p, s + 4 * i, 32);
        const CWords8 v = ((p >> RedShift) & RedMask) | ((p >> GreenShift) & GreenMask) | ((p >> 3) & 0x001F);
        const CPixels8 Packed = __builtin_convertvector(v, CPixels8);
        std::memcpy(d + 2 * i, &Packed, 16);
    }
    for (; i < Count; ++i)
    {
        const u32 p = Load32(s + 4 * i);
        Store16(d + 2 * i, ((p >> RedShift) & RedMask) | ((p >> GreenShift) & GreenMask) | ((p >> 3) & 0x001F));
    }
}

// Whether the blend level is exactly 1.0; otherwise points g_pBlendRow at the level's row of the scale table.
bool IsOpaqueLevelElseSetBlendRow(CBlitType* pBlitType);

// The rect loop: calls Row(dest row, source row, width) for each row of the rectangles.
template <int SourceBpp, int DestBpp, class RowOp>
void RectLoop(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
              RowOp Row)
{
    JASSERT(pDestRect->right - pDestRect->left > 0);
    JASSERT(pDestRect->bottom - pDestRect->top > 0);
    const u8* pSourceBits = pSource->GetBufferForRead();
    u8* pDestBits = pDest->GetBufferForRead();
    if (!pSourceBits || !pDestBits) return;
    const u32* pSourceRows = pSource->GetRowTable();
    const u32* pDestRows = pDest->GetRowTable();
    const u8* s =
        pSourceBits + (static_cast<std::size_t>(pSourceRows[pSourceRect->top]) + pSourceRect->left) * SourceBpp;
    u8* d = pDestBits + (static_cast<std::size_t>(pDestRows[pDestRect->top]) + pDestRect->left) * DestBpp;
    const std::size_t SourceStep = static_cast<std::size_t>(pSource->GetScanWidth()) * SourceBpp;
    const std::size_t DestStep = static_cast<std::size_t>(pDest->GetScanWidth()) * DestBpp;
    const u32 Width = static_cast<u32>(pDestRect->right - pDestRect->left);
    for (int y = pDestRect->top; y < pDestRect->bottom; ++y, s += SourceStep, d += DestStep)
        Row(d, s, Width);
}

// The span tables a run-length pass draws with.
struct CRunSpans
{
    const CSpanTable* pOpaque;     // runs of the main plane
    const CAlphaSpanTable* pAlpha; // translucent runs with their alpha bytes
};

// The run-length loop of sources with an alpha plane: all opaque runs of the rectangle, then the translucent ones.
// Unless the source is marked checked (below), every run and row offset is checked against its plane's stored size,
// so damaged planes never make the loop read or write outside the frames; a damaged row simply ends.
void RunLengthAlphaLoop(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                        const CRect* pDestRect, int SourceBpp, int DestBpp, const CRunSpans& Spans);

// Whether a run-length frame carries kRunLengthCheckedFlag for values of SourceBpp bytes and the rect lies inside its
// size: its runs are then drawn without checks.
bool IsCheckedRunLengthSource(CFrameInterface* pSource, const CRect* pSourceRect, int SourceBpp);

// The 16-bit alpha-plane loop into 5-6-5 for checked sources (IsCheckedRunLengthSource): the same pixels as
// RunLengthAlphaLoop with the 5-6-5 span tables, with the runs drawn inline. bLevel: below level 1.0, opaque runs
// blended by g_pBlendRow[255] and translucent pixels by g_pBlendRow[alpha].
void RunLength565Checked(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                         const CRect* pDestRect, bool bLevel);
// Its opaque runs alone, copied: what lies under the translucent pixels and the holes is left as it is.
void RunLength565CheckedOpaque(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                               const CRect* pDestRect);

// How far a shadow darkens toward black (an alpha as Blend565 takes it): opaque pixels by Opaque, translucent copied
// pixels by pCopyRow[alpha], translucent fills by pFillRow[alpha].
struct CShadowStrengths
{
    u32 Opaque;
    const u32* pCopyRow;
    const u32* pFillRow;
};

// The same loop for shadows of checked sources: the source's colours are never read.
void Shadow565Checked(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                      const CRect* pDestRect, const CShadowStrengths& Strengths);

// The plane loop of 8-bit colour-0 run-length sources: the main plane and the planes of 80, 60, 40 and 20 %
// opacity, each lowered by Step opacity levels (the faintest dropped; step 5 draws nothing), drawn one after the
// other with the span tables of their opacity slot (pSlots[0] opaque .. pSlots[4] 20 %).
void PlaneLoop(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
               int Step, int DestBpp, const CSpanTable* const pSlots[5]);

// 8-bit span tables: by opacity slot into 8 bits (slot 0 copies, slots 1 to 4 blend through the 8-bit blend
// tables, drawing nothing without them), and the game palette's 5-6-5 colours into 16 bits (every slot opaque).
extern CSpanTable g_Spans8Slot[5];
extern CSpanTable g_Spans8To16;

// The bit of a frame's flags word (beside FLAG_COMPRESSION_BITS) that marks a run-length frame whose planes were all
// found sound (ValidateRunLengthFrame) for its size and depth when it was made or loaded. Cleared whenever the
// buffers or the depth change; never stored in files.
constexpr u32 kRunLengthCheckedFlag = 0x0800;

// Whether every plane of a run-length frame is sound for its kind, size and depth (16- and 24-bit alpha-plane
// frames: the main plane, and the translucent plane in step with its alpha plane, both or neither; 8-bit layer
// frames: the main plane and each layer present). The frames' makers and readers mark frames that pass with
// FLAG_RLE_CHECKED; the loops draw those without checking each run.
bool ValidateRunLengthFrame(CFrameInterface* pFrame);

// Whether a run-length plane of the given height is sound: its size word covers the row offsets, and every row's
// runs are non-empty, stay inside the plane and add up to exactly Width pixels. AlphaPlane, when given, is checked
// in step with the plane (one byte per copied pixel and one per fill run). For frame loading.
bool ValidateRunLengthPlane(const u8* pPlane, const u32* pRowTable, u32 Height, u32 Width, int Bpp,
                            const u8* pAlphaPlane, const u32* pAlphaRowTable);

// Entry loops shared by several blit types (each a BlitFunc).
namespace BlitLoops
{
// 16-bit run-length with alpha plane into 16 bits: opaque runs copied and translucent pixels blended by their
// alpha; below level 1.0 the opaque runs are blended by the level and the translucent ones by alpha x level.
void RunLength16To16(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
// The same sources' opaque runs alone, copied (checked sources only: others draw nothing).
void OpaqueRuns16To16(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
// The same sources into 24 and 32 bits: every drawn pixel converted; 32 bits get 255 or the pixel's own alpha.
void RunLength16To24(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
void RunLength16To32(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
// 16 to 24 and 32 bits, every pixel converted (32 bits with alpha 255).
void Convert16To24(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
void Convert16To32(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
// Row copies of equal formats, and 24 to 32 bits with alpha 255.
void Copy8(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
void Copy16(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
void Copy24(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
void Copy32(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
void Copy24To32(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
// 8-bit sources into 24 or 32 bits through the blit type's palette (or, when given, the fallback palette); index 0
// is a hole when bKey. Without an RGB palette nothing is drawn.
void Palette8To24(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*, const CPalette*,
                  bool bKey);
void Palette8To32(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*, const CPalette*,
                  bool bKey);
// 32 to 24 bits below level 1.0: source alpha 5 or less leaves the pixel, else e = alpha x level moves each channel
// e / 255 of the way (truncated), copying above 250.
void AlphaTimesLevel32To24(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
// 32 to 32 bits by alpha x level (the row of the level byte): e of 7 or less leaves the pixel, above 247 the source
// pixel is copied whole, otherwise each channel moves floor((s - d) x e / 256) and the destination alpha becomes 0.
void AlphaTimesLevel32To32(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
// 8-bit colour-0 run-length planes into 8 and 16 bits, by the blend step of the blit type.
void Planes8To8(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
void Planes8To16(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
} // namespace BlitLoops
