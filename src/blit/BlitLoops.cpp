// The loop driver: 16-bit span functions and tables, the run-length row decoder and loop, the plane validator.
#include "blit/BlitLoops.h"

#include "blit/BlitLoops24.h"
#include "blit/Pixels.h"
#include "blit/Pixels32x8.h"
#include "frames/Frame.h"

#include <algorithm>

namespace
{
// Stores Count (at least eight) 16-bit pixels that Group(i) computes eight at a time from pDest + 2i. The last eight
// are computed from the untouched destination first; storing them after the others overwrites the overlap with the
// same values.
template <class GroupOp> inline void StoreGroups565(u8* pDest, u32 Count, GroupOp Group)
{
    const CPixels8 Last = Group(Count - 8);
    for (u32 i = 0; i + 8 <= Count; i += 8)
    {
        const CPixels8 d = Group(i);
        std::memcpy(pDest + 2 * i, &d, 16);
    }
    std::memcpy(pDest + 2 * (Count - 8), &Last, 16);
}
} // namespace

void BlendSpan565(u8* pDest, const u8* pSource, u32 Fill, u32 Alpha, u32 Count)
{
    const CPixels8 a5 = CPixels8{} + static_cast<u16>(Alpha >> 3), a6 = CPixels8{} + static_cast<u16>(Alpha >> 2);
    const CPixels8 FillPixels = CPixels8{} + static_cast<u16>(Fill);
    auto Group = [&](u32 i) {
        CPixels8 d, s = FillPixels;
        std::memcpy(&d, pDest + 2 * i, 16);
        if (pSource) std::memcpy(&s, pSource + 2 * i, 16);
        return Blend565x8(d, s, a5, a6);
    };
    if (Count < 8)
    {
        for (u32 i = 0; i < Count; ++i)
            Store16(pDest + 2 * i, Blend565(Load16(pDest + 2 * i), pSource ? Load16(pSource + 2 * i) : Fill, Alpha));
        return;
    }
    StoreGroups565(pDest, Count, Group);
}

// Eight pixels at a time (d + floor((c - d) a / 256) is floor((d (256 - a) + c a) / 256): red and blue in one word,
// green in another), the rest one by one. Also built for AVX2, with the same pixels.
#if defined(__clang__)
void BlendFill32(u8* pDest, u32 Fill, u32 Alpha, u32 Count)
#else
__attribute__((target_clones("avx2", "default"))) void BlendFill32(u8* pDest, u32 Fill, u32 Alpha, u32 Count)
#endif
{
    u32 i = 0;
#if !defined(__clang__)
    const CWords8 Keep = CWords8{} + (256 - Alpha);
    const CWords8 RedBlue = CWords8{} + (Fill & 0xFF00FF) * Alpha, Green = CWords8{} + (Fill & 0xFF00) * Alpha;
    for (; i + 8 <= Count; i += 8)
    {
        const CWords8 d = LoadWords8(pDest + 4 * i);
        StoreWords8(pDest + 4 * i, ((((d & 0xFF00FF) * Keep + RedBlue) >> 8) & 0xFF00FF) |
                                       ((((d & 0xFF00) * Keep + Green) >> 8) & 0xFF00) | (d & 0xFF000000));
    }
#endif
    const int c[3] = {static_cast<int>(Fill & 255), static_cast<int>((Fill >> 8) & 255),
                      static_cast<int>((Fill >> 16) & 255)};
    for (u8* p = pDest + 4 * i; i < Count; ++i, p += 4)
        for (int k = 0; k < 3; ++k)
            p[k] = static_cast<u8>(p[k] + (((c[k] - p[k]) * static_cast<int>(Alpha)) >> 8));
}

void BlendSpan565Alpha(u8* pDest, const u8* pSource, const u8* pAlpha, const u32* pRow, u32 Count)
{
    auto Group = [&](u32 i) {
        CPixels8 d, s, a;
        std::memcpy(&d, pDest + 2 * i, 16);
        std::memcpy(&s, pSource + 2 * i, 16);
        if (pRow)
            for (int k = 0; k < 8; ++k)
                a[k] = static_cast<u16>(pRow[pAlpha[i + k]]);
        else
        {
            typedef u8 CBytes8 __attribute__((vector_size(8)));
            CBytes8 Bytes;
            std::memcpy(&Bytes, pAlpha + i, 8);
            a = __builtin_convertvector(Bytes, CPixels8);
        }
        return Blend565x8(d, s, a >> 3, a >> 2);
    };
    if (Count < 8)
    {
        for (u32 i = 0; i < Count; ++i)
            Store16(pDest + 2 * i,
                    Blend565(Load16(pDest + 2 * i), Load16(pSource + 2 * i), pRow ? pRow[pAlpha[i]] : pAlpha[i]));
        return;
    }
    StoreGroups565(pDest, Count, Group);
}

namespace
{
// 5-6-5 to 5-5-5: red and the upper five green bits move down one place, blue stays.
inline u32 To555(u32 v)
{
    return ((v >> 1) & 0x7FE0) | (v & 0x1F);
}
inline u32 From555(u32 v)
{
    return ((v & 0x7FE0) << 1) | (v & 0x1F);
}

// Writes the blend of the destination pixel with s by Alpha, in the destination's 16-bit layout.
template <bool b555> inline void BlendStore(u8* pDest, u32 s, u32 Alpha)
{
    if constexpr (b555)
        Store16(pDest, To555(Blend565(From555(Load16(pDest)), s, Alpha)));
    else
        Store16(pDest, Blend565(Load16(pDest), s, Alpha));
}

template <bool b555> struct CPlain16
{
    static void Copy(u8* pDest, const u8* pSource, u32 Count)
    {
        if constexpr (b555)
            for (u32 i = 0; i < Count; ++i)
                Store16(pDest + 2 * i, To555(Load16(pSource + 2 * i)));
        else
            std::memcpy(pDest, pSource, 2 * static_cast<std::size_t>(Count));
    }
    static void Fill(u8* pDest, const u8* pValue, u32 Count)
    {
        const u32 v = b555 ? To555(Load16(pValue)) : Load16(pValue);
        for (u32 i = 0; i < Count; ++i)
            Store16(pDest + 2 * i, v);
    }
};

template <bool b555> struct CLevel16
{
    static void Copy(u8* pDest, const u8* pSource, u32 Count)
    {
        const u32 Level = g_pBlendRow[255];
        if constexpr (!b555) return BlendSpan565(pDest, pSource, 0, Level, Count);
        for (u32 i = 0; i < Count; ++i)
            BlendStore<b555>(pDest + 2 * i, Load16(pSource + 2 * i), Level);
    }
    static void Fill(u8* pDest, const u8* pValue, u32 Count)
    {
        const u32 Level = g_pBlendRow[255], s = Load16(pValue);
        if constexpr (!b555) return BlendSpan565(pDest, nullptr, s, Level, Count);
        for (u32 i = 0; i < Count; ++i)
            BlendStore<b555>(pDest + 2 * i, s, Level);
    }
};

template <bool b555, bool bLevel> struct CAlpha16
{
    static u32 Effective(u32 Alpha) { return bLevel ? g_pBlendRow[Alpha] : Alpha; }
    static void Copy(u8* pDest, const u8* pSource, const u8* pAlpha, u32 Count)
    {
        if constexpr (!b555) return BlendSpan565Alpha(pDest, pSource, pAlpha, bLevel ? g_pBlendRow : nullptr, Count);
        for (u32 i = 0; i < Count; ++i)
            BlendStore<b555>(pDest + 2 * i, Load16(pSource + 2 * i), Effective(pAlpha[i]));
    }
    static void Fill(u8* pDest, const u8* pValue, u8 Alpha, u32 Count)
    {
        const u32 s = Load16(pValue), a = Effective(Alpha);
        if constexpr (!b555) return BlendSpan565(pDest, nullptr, s, a, Count);
        for (u32 i = 0; i < Count; ++i)
            BlendStore<b555>(pDest + 2 * i, s, a);
    }
};

// 16-bit run-length pixels into 24 or 32 bits: the expanded colour; 32 bits take 255 or the pixel's alpha.
template <int DestBpp> inline void Put16As(u8* pDest, u32 v, u8 Alpha)
{
    pDest[0] = g_Expand5To8[v & 31];
    pDest[1] = g_Expand6To8[(v >> 5) & 63];
    pDest[2] = g_Expand5To8[v >> 11];
    if constexpr (DestBpp == 4) pDest[3] = Alpha;
}
template <int DestBpp> struct CConvert16
{
    static void Copy(u8* pDest, const u8* pSource, u32 Count)
    {
        for (u32 i = 0; i < Count; ++i)
            Put16As<DestBpp>(pDest + DestBpp * i, Load16(pSource + 2 * i), 255);
    }
    static void Fill(u8* pDest, const u8* pValue, u32 Count)
    {
        for (u32 i = 0; i < Count; ++i)
            Put16As<DestBpp>(pDest + DestBpp * i, Load16(pValue), 255);
    }
    static void Copy(u8* pDest, const u8* pSource, const u8* pAlpha, u32 Count)
    {
        for (u32 i = 0; i < Count; ++i)
            Put16As<DestBpp>(pDest + DestBpp * i, Load16(pSource + 2 * i), pAlpha[i]);
    }
    static void Fill(u8* pDest, const u8* pValue, u8 Alpha, u32 Count)
    {
        for (u32 i = 0; i < Count; ++i)
            Put16As<DestBpp>(pDest + DestBpp * i, Load16(pValue), Alpha);
    }
};
} // namespace

CSpanTable g_Spans16Plain = CSpanOps<CPlain16<false>>::MakeTable();
CSpanTable g_Spans16Level = CSpanOps<CLevel16<false>>::MakeTable();
CAlphaSpanTable g_Spans16Alpha = CSpanOps<CAlpha16<false, false>>::MakeAlphaTable();
CAlphaSpanTable g_Spans16LevelAlpha = CSpanOps<CAlpha16<false, true>>::MakeAlphaTable();
CSpanTable g_Spans16To555Plain = CSpanOps<CPlain16<true>>::MakeTable();
CSpanTable g_Spans16To555Level = CSpanOps<CLevel16<true>>::MakeTable();
CAlphaSpanTable g_Spans16To555Alpha = CSpanOps<CAlpha16<true, false>>::MakeAlphaTable();
CAlphaSpanTable g_Spans16To555LevelAlpha = CSpanOps<CAlpha16<true, true>>::MakeAlphaTable();
CSpanTable g_Spans16To24, g_Spans16To32;

namespace
{
// The blend table of a slot ([dest][src] for slots 1 and 2, [src][dest] for 3 and 4), or null without it.
template <int Slot> const u8* Blend8Table()
{
    const CPalette& Table = (Slot == 1 || Slot == 4) ? g_Blend8TableA : g_Blend8TableB;
    return Table.GetType() == CPalette::kTypeMix ? Table.GetTable() : nullptr;
}
template <int Slot> inline u8 Blend8(const u8* pTable, u32 d, u32 s)
{
    return Slot <= 2 ? pTable[d * 256 + s] : pTable[s * 256 + d];
}

template <int Slot> struct CSpans8
{
    static void Copy(u8* pDest, const u8* pSource, u32 Count)
    {
        if constexpr (Slot == 0)
            std::memcpy(pDest, pSource, Count);
        else if (const u8* pTable = Blend8Table<Slot>())
            for (u32 i = 0; i < Count; ++i)
                pDest[i] = Blend8<Slot>(pTable, pDest[i], pSource[i]);
    }
    static void Fill(u8* pDest, const u8* pValue, u32 Count)
    {
        if constexpr (Slot == 0)
            std::memset(pDest, *pValue, Count);
        else if (const u8* pTable = Blend8Table<Slot>())
            for (u32 i = 0; i < Count; ++i)
                pDest[i] = Blend8<Slot>(pTable, pDest[i], *pValue);
    }
};

struct CSpans8To16
{
    static void Copy(u8* pDest, const u8* pSource, u32 Count)
    {
        for (u32 i = 0; i < Count; ++i)
            Store16(pDest + 2 * i, g_Palette565Table[pSource[i]]);
    }
    static void Fill(u8* pDest, const u8* pValue, u32 Count)
    {
        for (u32 i = 0; i < Count; ++i)
            Store16(pDest + 2 * i, g_Palette565Table[*pValue]);
    }
};
} // namespace

CSpanTable g_Spans8Slot[5] = {CSpanOps<CSpans8<0>>::MakeTable(), CSpanOps<CSpans8<1>>::MakeTable(),
                              CSpanOps<CSpans8<2>>::MakeTable(), CSpanOps<CSpans8<3>>::MakeTable(),
                              CSpanOps<CSpans8<4>>::MakeTable()};
CSpanTable g_Spans8To16;
CAlphaSpanTable g_Spans16To24Alpha, g_Spans16To32Alpha;

void FinishSpanTables()
{
    CSpanOps<CPlain16<false>>::Finish(g_Spans16Plain);
    CSpanOps<CLevel16<false>>::Finish(g_Spans16Level);
    CSpanOps<CAlpha16<false, false>>::Finish(g_Spans16Alpha);
    CSpanOps<CAlpha16<false, true>>::Finish(g_Spans16LevelAlpha);
    CSpanOps<CPlain16<true>>::Finish(g_Spans16To555Plain);
    CSpanOps<CLevel16<true>>::Finish(g_Spans16To555Level);
    CSpanOps<CAlpha16<true, false>>::Finish(g_Spans16To555Alpha);
    CSpanOps<CAlpha16<true, true>>::Finish(g_Spans16To555LevelAlpha);
    CSpanOps<CConvert16<3>>::FillWhole(g_Spans16To24);
    CSpanOps<CConvert16<4>>::FillWhole(g_Spans16To32);
    CSpanOps<CConvert16<3>>::FillWhole(g_Spans16To24Alpha);
    CSpanOps<CConvert16<4>>::FillWhole(g_Spans16To32Alpha);
    CSpanOps<CSpans8<0>>::Finish(g_Spans8Slot[0]);
    CSpanOps<CSpans8<1>>::Finish(g_Spans8Slot[1]);
    CSpanOps<CSpans8<2>>::Finish(g_Spans8Slot[2]);
    CSpanOps<CSpans8<3>>::Finish(g_Spans8Slot[3]);
    CSpanOps<CSpans8<4>>::Finish(g_Spans8Slot[4]);
    CSpanOps<CSpans8To16>::FillWhole(g_Spans8To16);
    FinishSpanTables24();
}

bool IsOpaqueLevelElseSetBlendRow(CBlitType* pBlitType)
{
    if (pBlitType->GetBlendLevel() == 1.0f) return true;
    g_pBlendRow = g_ScaleTable[pBlitType->GetBlendLevelByte() & 0xFF];
    return false;
}

namespace
{
// One row of a run-length plane: the codes from its row offset to the plane's end.
struct CPlaneRow
{
    const u8* p = nullptr;
    const u8* pEnd = nullptr;
};

// The row's codes, or an empty row when the plane or its row table is missing or the offset lies outside the plane.
CPlaneRow GetPlaneRow(const u8* pPlane, const u32* pRows, int Row)
{
    CPlaneRow Result;
    if (!pPlane || !pRows) return Result;
    u32 Size;
    std::memcpy(&Size, pPlane, 4);
    const u32 Offset = pRows[Row];
    if (Offset < 4 || Offset >= Size) return Result;
    Result.p = pPlane + Offset;
    Result.pEnd = pPlane + Size;
    return Result;
}

// A plane and its row table, taken from the frame once per blit.
struct CPlane
{
    const u8* pBase;
    const u32* pRows;
    // The row's codes: checked as GetPlaneRow does, or (for frames found sound when made or loaded) taken as they
    // stand, with no end to check against.
    template <bool bChecked> CPlaneRow Row(int r) const
    {
        if constexpr (bChecked) return GetPlaneRow(pBase, pRows, r);
        return {pBase + pRows[r], nullptr};
    }
};

// Decodes one row into the destination row between Left and Right (destination x). Position is the destination x
// of the source row's pixel 0. With pAlphaRow, the translucent pass: each copied pixel and each fill run takes one
// alpha byte in step. Checked, every run is bounded by its plane and a damaged row simply ends; unchecked, the row
// is known to hold whole runs adding up to the source width.
template <bool bChecked>
void DecodeRow(CPlaneRow Row, CPlaneRow* pAlphaRow, int Position, u8* pDestRow, int Left, int Right, int SourceBpp,
               int DestBpp, const CSpanTable* pSpans, const CAlphaSpanTable* pAlphaSpans)
{
    const u8* p = Row.p;
    const u8* a = pAlphaRow ? pAlphaRow->p : nullptr;
    while (Position < Right)
    {
        if (bChecked && p >= Row.pEnd) return;
        const u32 Code = *p++;
        u32 n = Code & (Code & 0x80 ? 0x7F : 0x3F);
        if (bChecked && n == 0) return; // a run of length 0 is damage: the row ends here
        if (Code & 0x80)
        {
            Position += static_cast<int>(n);
            continue;
        }
        const bool bCopy = (Code & 0x40) != 0;
        const std::size_t Values = bCopy ? n : 1;
        if constexpr (bChecked)
        {
            if (static_cast<std::size_t>(Row.pEnd - p) < Values * static_cast<std::size_t>(SourceBpp)) return;
            if (a && static_cast<std::size_t>(pAlphaRow->pEnd - a) < Values) return;
        }
        // The part of the run left of the clip is stepped over, its values (and alpha bytes) read past.
        u32 Skipped = 0;
        if (Position < Left) Skipped = std::min(static_cast<u32>(Left - Position), n);
        Position += static_cast<int>(Skipped);
        n -= Skipped;
        const int End = std::min(Position + static_cast<int>(n), Right);
        if (End > Position)
        {
            const u32 Count = static_cast<u32>(End - Position);
            u8* pDest = pDestRow + static_cast<std::size_t>(Position) * DestBpp;
            const u8* pValue = bCopy ? p + static_cast<std::size_t>(Skipped) * SourceBpp : p;
            if (pAlphaSpans)
            {
                if (bCopy)
                    pAlphaSpans->Copy[Count](pDest, pValue, a + Skipped, Count);
                else
                    pAlphaSpans->Fill[Count](pDest, pValue, *a, Count);
            }
            else if (bCopy)
                pSpans->Copy[Count](pDest, pValue, Count);
            else
                pSpans->Fill[Count](pDest, pValue, Count);
        }
        Position = End;
        p += Values * static_cast<std::size_t>(SourceBpp);
        if (a) a += Values;
    }
}

template <bool bChecked>
void RunLengthAlphaPasses(CFrameInterface* pSource, const CRect* pSourceRect, const CRect* pDestRect, u8* pFirstRow,
                          std::size_t DestStep, int SourceBpp, int DestBpp, const CRunSpans& Spans)
{
    const int Position = pDestRect->left - pSourceRect->left;
    const CPlane Main{pSource->GetBufferForRead(), pSource->GetRowTable()};
    if (Main.pBase)
    {
        u8* pRow = pFirstRow;
        for (int r = pSourceRect->top; r < pSourceRect->bottom; ++r, pRow += DestStep)
            DecodeRow<bChecked>(Main.Row<bChecked>(r), nullptr, Position, pRow, pDestRect->left, pDestRect->right,
                                SourceBpp, DestBpp, Spans.pOpaque, nullptr);
    }
    const CPlane Translucent{pSource->GetBuffer80(), pSource->GetRowTable80()};
    const CPlane Alpha{pSource->GetBuffer60(), pSource->GetRowTable60()};
    if (Translucent.pBase && Alpha.pBase)
    {
        u8* pRow = pFirstRow;
        for (int r = pSourceRect->top; r < pSourceRect->bottom; ++r, pRow += DestStep)
        {
            // A row without translucent pixels may leave its alpha offset at the plane's end: such rows are
            // skipped, checked or not.
            CPlaneRow AlphaRow = Alpha.Row<true>(r);
            if (!AlphaRow.p) continue;
            DecodeRow<bChecked>(Translucent.Row<bChecked>(r), &AlphaRow, Position, pRow, pDestRect->left,
                                pDestRect->right, SourceBpp, DestBpp, nullptr, Spans.pAlpha);
        }
    }
}

template <bool bChecked>
void PlanePasses(const CPlane (&Planes)[5], const CRect* pSourceRect, const CRect* pDestRect, u8* pFirstRow,
                 std::size_t DestStep, int Step, int DestBpp, const CSpanTable* const pSlots[5])
{
    const int Position = pDestRect->left - pSourceRect->left;
    // Slot k draws plane k - Step: every plane one opacity level fainter per step.
    for (int Slot = Step; Slot < 5; ++Slot)
    {
        const CPlane& Plane = Planes[Slot - Step];
        if (!Plane.pBase) continue;
        u8* pRow = pFirstRow;
        for (int r = pSourceRect->top; r < pSourceRect->bottom; ++r, pRow += DestStep)
            DecodeRow<bChecked>(Plane.Row<bChecked>(r), nullptr, Position, pRow, pDestRect->left, pDestRect->right, 1,
                                DestBpp, pSlots[Slot], nullptr);
    }
}
} // namespace

bool IsCheckedRunLengthSource(CFrameInterface* pSource, const CRect* pSourceRect, int SourceBpp)
{
    // The mark vouches for the frame's own size and depth: the rect must lie inside them, and the source must be the
    // frame itself (a clipping view passes the frame's flags on with a size of its own).
    return (pSource->GetFlags() & kRunLengthCheckedFlag) && pSource->IsA(CFrame::SGetClassInfo()) &&
           pSource->GetBitDepth() == 8 * SourceBpp && pSourceRect->left >= 0 && pSourceRect->top >= 0 &&
           pSourceRect->left < pSourceRect->right && pSourceRect->top < pSourceRect->bottom &&
           static_cast<u32>(pSourceRect->right) <= pSource->GetWidth() &&
           static_cast<u32>(pSourceRect->bottom) <= pSource->GetHeight();
}

void RunLengthAlphaLoop(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                        const CRect* pDestRect, int SourceBpp, int DestBpp, const CRunSpans& Spans)
{
    JASSERT(pDestRect->right - pDestRect->left > 0);
    JASSERT(pDestRect->bottom - pDestRect->top > 0);
    u8* pDestBits = pDest->GetBufferForRead();
    if (!pDestBits) return;
    u8* pFirstRow = pDestBits + static_cast<std::size_t>(pDest->GetRowTable()[pDestRect->top]) * DestBpp;
    const std::size_t DestStep = static_cast<std::size_t>(pDest->GetScanWidth()) * DestBpp;
    if (IsCheckedRunLengthSource(pSource, pSourceRect, SourceBpp))
        RunLengthAlphaPasses<false>(pSource, pSourceRect, pDestRect, pFirstRow, DestStep, SourceBpp, DestBpp, Spans);
    else
        RunLengthAlphaPasses<true>(pSource, pSourceRect, pDestRect, pFirstRow, DestStep, SourceBpp, DestBpp, Spans);
}

void PlaneLoop(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
               int Step, int DestBpp, const CSpanTable* const pSlots[5])
{
    JASSERT(pDestRect->right - pDestRect->left > 0);
    JASSERT(pDestRect->bottom - pDestRect->top > 0);
    if (Step < 0 || Step > 4) return;
    u8* pDestBits = pDest->GetBufferForRead();
    if (!pDestBits) return;
    const CPlane Planes[5] = {{pSource->GetBufferForRead(), pSource->GetRowTable()},
                              {pSource->GetBuffer80(), pSource->GetRowTable80()},
                              {pSource->GetBuffer60(), pSource->GetRowTable60()},
                              {pSource->GetBuffer40(), pSource->GetRowTable40()},
                              {pSource->GetBuffer20(), pSource->GetRowTable20()}};
    u8* pFirstRow = pDestBits + static_cast<std::size_t>(pDest->GetRowTable()[pDestRect->top]) * DestBpp;
    const std::size_t DestStep = static_cast<std::size_t>(pDest->GetScanWidth()) * DestBpp;
    if (IsCheckedRunLengthSource(pSource, pSourceRect, 1))
        PlanePasses<false>(Planes, pSourceRect, pDestRect, pFirstRow, DestStep, Step, DestBpp, pSlots);
    else
        PlanePasses<true>(Planes, pSourceRect, pDestRect, pFirstRow, DestStep, Step, DestBpp, pSlots);
}

bool ValidateRunLengthFrame(CFrameInterface* pFrame)
{
    const u32 Kind = pFrame->GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS;
    const u32 Width = pFrame->GetWidth(), Height = pFrame->GetHeight();
    const int Depth = pFrame->GetBitDepth();
    if (Kind == CFrameInterface::FLAG_RLE_ALPHA_PLANE && (Depth == 16 || Depth == 24))
    {
        const int Bpp = Depth / 8;
        if (!ValidateRunLengthPlane(pFrame->GetBufferForRead(), pFrame->GetRowTable(), Height, Width, Bpp, nullptr,
                                    nullptr))
            return false;
        const u8* pTranslucent = pFrame->GetBuffer80();
        const u8* pAlpha = pFrame->GetBuffer60();
        if (!pTranslucent && !pAlpha) return true;
        return pTranslucent && pAlpha &&
               ValidateRunLengthPlane(pTranslucent, pFrame->GetRowTable80(), Height, Width, Bpp, pAlpha,
                                      pFrame->GetRowTable60());
    }
    if (Kind == CFrameInterface::FLAG_RLE_OPACITY_LAYERS && Depth == 8)
    {
        if (!ValidateRunLengthPlane(pFrame->GetBufferForRead(), pFrame->GetRowTable(), Height, Width, 1, nullptr,
                                    nullptr))
            return false;
        const std::pair<const u8*, const u32*> Layers[4] = {{pFrame->GetBuffer80(), pFrame->GetRowTable80()},
                                                            {pFrame->GetBuffer60(), pFrame->GetRowTable60()},
                                                            {pFrame->GetBuffer40(), pFrame->GetRowTable40()},
                                                            {pFrame->GetBuffer20(), pFrame->GetRowTable20()}};
        for (const auto& [pPlane, pRows] : Layers)
            if (pPlane && !ValidateRunLengthPlane(pPlane, pRows, Height, Width, 1, nullptr, nullptr)) return false;
        return true;
    }
    return false;
}

bool ValidateRunLengthPlane(const u8* pPlane, const u32* pRowTable, u32 Height, u32 Width, int Bpp,
                            const u8* pAlphaPlane, const u32* pAlphaRowTable)
{
    if (!pPlane || !pRowTable || Bpp < 1 || (pAlphaPlane && !pAlphaRowTable)) return false;
    for (u32 y = 0; y < Height; ++y)
    {
        CPlaneRow Row = GetPlaneRow(pPlane, pRowTable, static_cast<int>(y));
        if (!Row.p) return false;
        // An alpha row offset outside its plane (a row without translucent pixels may point at the plane's end)
        // leaves no alpha bytes for the row.
        const CPlaneRow AlphaRow =
            pAlphaPlane ? GetPlaneRow(pAlphaPlane, pAlphaRowTable, static_cast<int>(y)) : CPlaneRow{};
        const u8* pAlpha = AlphaRow.p;
        u32 x = 0;
        while (x < Width)
        {
            if (Row.p >= Row.pEnd) return false;
            const u32 Code = *Row.p++;
            const u32 n = Code & (Code & 0x80 ? 0x7F : 0x3F);
            if (n == 0 || n > Width - x) return false;
            x += n;
            if (Code & 0x80) continue;
            const std::size_t Values = (Code & 0x40) ? n : 1;
            if (static_cast<std::size_t>(Row.pEnd - Row.p) < Values * static_cast<std::size_t>(Bpp)) return false;
            Row.p += Values * static_cast<std::size_t>(Bpp);
            if (pAlphaPlane)
            {
                if (static_cast<std::size_t>(AlphaRow.pEnd - pAlpha) < Values) return false;
                pAlpha += Values;
            }
        }
    }
    return true;
}

namespace
{
// The alphas of AlphaTimesLevel32To32 at a level byte L that need no blending: e = a x L / 255 truncated is 7 or
// less up to a x L = 7 x 255 + 254, above 247 from a x L = 248 x 255.
struct SAlphaThresholds
{
    explicit SAlphaThresholds(u32 L)
        : Leave(L ? std::min<u32>(2039 / L, 255) : 255), Whole(L ? (63240 + L - 1) / L : 256)
    {
    }
    u32 Leave; // the largest alpha whose e leaves the pixel
    u32 Whole; // the smallest alpha whose e takes the source pixel whole (256 and more: none)
};

// Eight pixels blended by their alphas at level byte Level.
[[gnu::always_inline]] inline CWords8 Blended32x8(CWords8 Source, CWords8 Dest, u32 Level)
{
    return AlphaTimesLevel32x8(Dest, Source, Level == 255 ? Source >> 24 : Divide255x8((Source >> 24) * Level));
}

// The groups of eight pixels of one row of AlphaTimesLevel32To32 at level byte Level; returns how many pixels it drew
// (all of a row of eight or more; a shorter row is the caller's). Also built for AVX2 and chosen when the processor has
// it (eight lanes to an instruction): the same operations on the same lanes, so the same pixels. Clang refuses the
// clones' wide vectors before inlining (see Key32To16Groups): its builds (the fuzzers) leave every pixel to the caller.
#if defined(__clang__)
u32 AlphaTimesLevel32Groups(u8*, const u8*, u32, u32, SAlphaThresholds)
{
    return 0;
}
#else
__attribute__((target_clones("avx2", "default"))) u32 AlphaTimesLevel32Groups(u8* d, const u8* s, u32 Count, u32 Level,
                                                                              SAlphaThresholds Thresholds)
{
    // A group that leaves every pixel (the holes around a sprite) is passed over, one that takes every source pixel
    // whole (its opaque inside) is copied, the others blended lane by lane. A row that is not a whole number of groups
    // ends with the group of its last eight pixels, blended from the untouched destination before the others and
    // stored after them: where it overlaps them it stores the same values.
    if (Count < 8) return 0;
    const u32 LastAt = 4 * (Count - 8);
    const bool bLast = Count % 8 != 0;
    const CWords8 Last = bLast ? Blended32x8(LoadWords8(s + LastAt), LoadWords8(d + LastAt), Level) : CWords8{};
    const s32 Leave = static_cast<s32>(Thresholds.Leave), Whole = static_cast<s32>(Thresholds.Whole);
    u32 i = 0;
    for (; i + 8 <= Count; i += 8)
    {
        const CWords8 Source = LoadWords8(s + 4 * i);
        const CSignedWords8 Alpha = AlphasOf(Source);
        if (!AnyLane(Alpha > Leave)) continue;
        if (!AnyLane(Alpha < Whole))
        {
            std::memcpy(d + 4 * i, s + 4 * i, 32);
            continue;
        }
        StoreWords8(d + 4 * i, Blended32x8(Source, LoadWords8(d + 4 * i), Level));
    }
    if (bLast) StoreWords8(d + LastAt, Last);
    return Count;
}
#endif
} // namespace

namespace BlitLoops
{
void RunLength16To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                     CBlitType* pBlitType)
{
    const bool bOpaque = IsOpaqueLevelElseSetBlendRow(pBlitType);
    if (IsCheckedRunLengthSource(pSource, pSourceRect, 2))
        RunLength565Checked(pSource, pSourceRect, pDest, pDestRect, !bOpaque);
    else if (bOpaque)
        RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 2, 2, {&g_Spans16Plain, &g_Spans16Alpha});
    else
        RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 2, 2, {&g_Spans16Level, &g_Spans16LevelAlpha});
}

void OpaqueRuns16To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                      CBlitType*)
{
    if (IsCheckedRunLengthSource(pSource, pSourceRect, 2))
        RunLength565CheckedOpaque(pSource, pSourceRect, pDest, pDestRect);
}

void RunLength16To24(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                     CBlitType* pBlitType)
{
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 2, 3, {&g_Spans16To24, &g_Spans16To24Alpha});
}

void RunLength16To32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                     CBlitType* pBlitType)
{
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 2, 4, {&g_Spans16To32, &g_Spans16To32Alpha});
}

template <int DestBpp>
static void Convert16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                      const CRect* pDestRect)
{
    RectLoop<2, DestBpp>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i)
        {
            const u32 v = Load16(s + 2 * i);
            u8* p = d + DestBpp * i;
            p[0] = g_Expand5To8[v & 31];
            p[1] = g_Expand6To8[(v >> 5) & 63];
            p[2] = g_Expand5To8[v >> 11];
            if constexpr (DestBpp == 4) p[3] = 255;
        }
    });
}

void Convert16To24(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                   CBlitType* pBlitType)
{
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    Convert16<3>(pSource, pSourceRect, pDest, pDestRect);
}

void Convert16To32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                   CBlitType* pBlitType)
{
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    Convert16<4>(pSource, pSourceRect, pDest, pDestRect);
}

template <int Bpp>
static void CopyRows(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect)
{
    // Whole rows of frames without padding lie end to end: one block copy moves them all.
    const u32 Width = static_cast<u32>(pDestRect->right - pDestRect->left);
    const int Rows = pDestRect->bottom - pDestRect->top;
    u8* pSourceBits = pSource->GetBufferForRead();
    u8* pDestBits = pDest->GetBufferForRead();
    if (Width > 0 && Rows > 0 && Width == pSource->GetScanWidth() && Width == pDest->GetScanWidth() && pSourceBits &&
        pDestBits)
    {
        const u8* s = pSourceBits + static_cast<std::size_t>(pSource->GetRowTable()[pSourceRect->top]) * Bpp;
        u8* d = pDestBits + static_cast<std::size_t>(pDest->GetRowTable()[pDestRect->top]) * Bpp;
        std::memmove(d, s, static_cast<std::size_t>(Width) * Bpp * static_cast<std::size_t>(Rows));
        return;
    }
    RectLoop<Bpp, Bpp>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        std::memmove(d, s, static_cast<std::size_t>(Count) * Bpp);
    });
}

void Copy8(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
           CBlitType*)
{
    CopyRows<1>(pSource, pSourceRect, pDest, pDestRect);
}
void Copy16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
            CBlitType*)
{
    CopyRows<2>(pSource, pSourceRect, pDest, pDestRect);
}
void Copy24(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
            CBlitType*)
{
    CopyRows<3>(pSource, pSourceRect, pDest, pDestRect);
}
void Copy32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
            CBlitType*)
{
    CopyRows<4>(pSource, pSourceRect, pDest, pDestRect);
}

void Copy24To32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                CBlitType* pBlitType)
{
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    RectLoop<3, 4>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i, d += 4, s += 3)
            d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
    });
}

template <int DestBpp>
static void Palette8(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                     CBlitType* pBlitType, const CPalette* pFallback, bool bKey)
{
    const CPalette* pPalette = pBlitType->GetPalette();
    if (!pPalette->HasTable() && pFallback) pPalette = pFallback;
    // Nothing supplies colours for the indexes: draw nothing rather than read a missing table.
    if (pPalette->GetType() != CPalette::kTypeRGB || !pPalette->HasTable()) return;
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    const u8* pTable = pPalette->GetTable();
    RectLoop<1, DestBpp>(pSource, pSourceRect, pDest, pDestRect, [pTable, bKey](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i, d += DestBpp)
        {
            const u32 Index = s[i];
            if (bKey && !Index) continue;
            const u8* pEntry = pTable + 3 * Index;
            d[0] = pEntry[0], d[1] = pEntry[1], d[2] = pEntry[2];
            if constexpr (DestBpp == 4) d[3] = 255;
        }
    });
}

void Palette8To24(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                  CBlitType* pBlitType, const CPalette* pFallback, bool bKey)
{
    Palette8<3>(pSource, pSourceRect, pDest, pDestRect, pBlitType, pFallback, bKey);
}

void Palette8To32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                  CBlitType* pBlitType, const CPalette* pFallback, bool bKey)
{
    Palette8<4>(pSource, pSourceRect, pDest, pDestRect, pBlitType, pFallback, bKey);
}

void AlphaTimesLevel32To24(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                           const CRect* pDestRect, CBlitType*)
{
    const u32* pRow = g_pBlendRow;
    RectLoop<4, 3>(pSource, pSourceRect, pDest, pDestRect, [pRow](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i, d += 3, s += 4)
        {
            if (s[3] <= 5) continue;
            const int e = static_cast<int>(pRow[s[3]]);
            if (e > 250)
                d[0] = s[0], d[1] = s[1], d[2] = s[2];
            else
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<u8>(d[c] + e * (s[c] - d[c]) / 255);
        }
    });
}

void AlphaTimesLevel32To32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                           const CRect* pDestRect, CBlitType*)
{
    const u32* pRow = g_pBlendRow;
    // The row is the scale table's row of the level byte, which its last entry gives back.
    const u32 Level = pRow[255];
    const SAlphaThresholds Thresholds(Level);
    RectLoop<4, 4>(pSource, pSourceRect, pDest, pDestRect, [pRow, Level, Thresholds](u8* d, const u8* s, u32 Count) {
        u32 i = AlphaTimesLevel32Groups(d, s, Count, Level, Thresholds);
        for (d += 4 * i, s += 4 * i; i < Count; ++i, d += 4, s += 4)
        {
            const int e = static_cast<int>(pRow[s[3]]);
            if (e <= 7) continue;
            if (e > 247)
                std::memcpy(d, s, 4);
            else
            {
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<u8>(d[c] + (((s[c] - d[c]) * e) >> 8));
                d[3] = 0;
            }
        }
    });
}
void Planes8To8(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                CBlitType* pBlitType)
{
    const CSpanTable* const Slots[5] = {&g_Spans8Slot[0], &g_Spans8Slot[1], &g_Spans8Slot[2], &g_Spans8Slot[3],
                                        &g_Spans8Slot[4]};
    PlaneLoop(pSource, pSourceRect, pDest, pDestRect, pBlitType->GetBlendStep(), 1, Slots);
}

void Planes8To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                 CBlitType* pBlitType)
{
    const CSpanTable* const Slots[5] = {&g_Spans8To16, &g_Spans8To16, &g_Spans8To16, &g_Spans8To16, &g_Spans8To16};
    PlaneLoop(pSource, pSourceRect, pDest, pDestRect, pBlitType->GetBlendStep(), 2, Slots);
}
} // namespace BlitLoops
