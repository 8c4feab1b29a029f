// The run-length loops of checked 16-bit alpha-plane sources into 5-6-5 frames, with every run drawn inline: drawn
// as they are, or as shadows.
#include "blit/BlitLoops.h"

#include "blit/Pixels.h"

#include <algorithm>

namespace
{
typedef u8 CBytes8 __attribute__((vector_size(8)));
constexpr CPixels8 kLanes = {0, 1, 2, 3, 4, 5, 6, 7};

inline CPixels8 LoadPixels(const u8* p)
{
    CPixels8 v;
    std::memcpy(&v, p, 16);
    return v;
}
inline void StorePixels(u8* p, CPixels8 v)
{
    std::memcpy(p, &v, 16);
}
inline CPixels8 Broadcast(u32 v)
{
    return CPixels8{} + static_cast<u16>(v);
}
inline CPixels8 Select(CPixels8 Mask, CPixels8 a, CPixels8 b)
{
    return (a & Mask) | (b & ~Mask);
}
// The blend of Blend565 on eight lanes, each with its own alpha.
inline CPixels8 BlendLanes(CPixels8 d, CPixels8 s, CPixels8 Alpha)
{
    return Blend565x8(d, s, Alpha >> 3, Alpha >> 2);
}

// The alpha of pixels: the bytes themselves, or (below level 1.0) their entries in the level's row.
template <bool bLevel> inline u32 AlphaOf(u8 a, const u32* pBlendRow)
{
    return bLevel ? pBlendRow[a] : a;
}
template <bool bLevel> inline CPixels8 LoadAlpha(const u8* a, const u32* pBlendRow)
{
    if constexpr (bLevel)
    {
        CPixels8 v = {};
        for (int k = 0; k < 8; ++k)
            v[k] = static_cast<u16>(pBlendRow[a[k]]);
        return v;
    }
    CBytes8 b;
    std::memcpy(&b, a, 8);
    return __builtin_convertvector(b, CPixels8);
}

// What a window of eight lanes may touch beyond a run shorter than eight pixels: the destination row's pixels
// [0, Limit), read and written back unchanged outside the run, and the bytes of the planes the run's values and
// alpha bytes come from.
struct CBounds
{
    int Limit = 0;
    const u8* pValues = nullptr;
    std::size_t ValuesSize = 0;
    const u8* pAlpha = nullptr;
    std::size_t AlphaSize = 0;

    // Room for eight values (and alpha bytes) from s (a) on, or for eight ending Count values after s.
    bool ValuesFrom(const u8* s) const { return pValues + ValuesSize - s >= 16; }
    bool ValuesBefore(const u8* s, u32 Back) const { return static_cast<std::size_t>(s - pValues) >= 2 * Back; }
    bool AlphaFrom(const u8* a) const { return pAlpha + AlphaSize - a >= 8; }
    bool AlphaBefore(const u8* a, u32 Back) const { return static_cast<std::size_t>(a - pAlpha) >= Back; }
};

u32 PlaneSize(const u8* pPlane)
{
    u32 Size;
    std::memcpy(&Size, pPlane, 4);
    return Size;
}

// Copies Count pixels (source and destination apart) in whole words, the last ones overlapping.
inline void CopyPixels(u8* d, const u8* s, u32 Count)
{
    const std::size_t Bytes = 2 * static_cast<std::size_t>(Count);
    if (Bytes >= 16)
    {
        for (std::size_t i = 0; i + 16 <= Bytes; i += 16)
            StorePixels(d + i, LoadPixels(s + i));
        StorePixels(d + Bytes - 16, LoadPixels(s + Bytes - 16));
    }
    else if (Bytes >= 8)
    {
        u64 First, Last;
        std::memcpy(&First, s, 8);
        std::memcpy(&Last, s + Bytes - 8, 8);
        std::memcpy(d, &First, 8);
        std::memcpy(d + Bytes - 8, &Last, 8);
    }
    else if (Bytes >= 4)
    {
        u32 First, Last;
        std::memcpy(&First, s, 4);
        std::memcpy(&Last, s + Bytes - 4, 4);
        std::memcpy(d, &First, 4);
        std::memcpy(d + Bytes - 4, &Last, 4);
    }
    else
        std::memcpy(d, s, 2);
}

inline void FillPixels(u8* d, u32 Value, u32 Count)
{
    if (Count >= 8)
    {
        const CPixels8 v = Broadcast(Value);
        for (u32 i = 0; i + 8 <= Count; i += 8)
            StorePixels(d + 2 * i, v);
        StorePixels(d + 2 * (Count - 8), v);
        return;
    }
    const u64 Word = 0x0001000100010001ull * (Value & 0xFFFF);
    if (Count >= 4)
    {
        std::memcpy(d, &Word, 8);
        std::memcpy(d + 2 * Count - 8, &Word, 8);
    }
    else if (Count >= 2)
    {
        std::memcpy(d, &Word, 4);
        std::memcpy(d + 2 * Count - 4, &Word, 4);
    }
    else
        Store16(d, Value);
}

// Blends the Count pixels from x = Start of the row, eight lanes at a time: Group(d, i) gives the blended lanes of
// pixels i..i+7 over the destination lanes d. The last eight are computed from the untouched destination first, so
// the overlap is stored twice with the same values. Runs shorter than eight go through one window of eight lanes
// where the bounds allow it (Forward: the window starts at the run, else Backward: it ends with the run), with the
// lanes outside the run written back as they were; otherwise pixel by pixel (Pixel(i)).
template <class GroupOp, class CanOp, class PixelOp>
inline void BlendRun(u8* pRow, int Start, u32 Count, int Limit, GroupOp Group, CanOp CanWindow, PixelOp Pixel)
{
    u8* d = pRow + 2 * static_cast<std::size_t>(Start);
    if (Count >= 8)
    {
        const u32 LastAt = Count - 8;
        const CPixels8 Last = Group(LoadPixels(d + 2 * LastAt), LastAt);
        for (u32 i = 0; i + 8 <= Count; i += 8)
            StorePixels(d + 2 * i, Group(LoadPixels(d + 2 * i), i));
        StorePixels(d + 2 * LastAt, Last);
        return;
    }
    const u32 Back = 8 - Count;
    if (Start + 8 <= Limit && CanWindow(0u))
    {
        const CPixels8 Old = LoadPixels(d);
        StorePixels(d, Select(reinterpret_cast<CPixels8>(kLanes < Broadcast(Count)), Group(Old, 0u), Old));
    }
    else if (static_cast<u32>(Start) >= Back && CanWindow(Back))
    {
        // Lane k holds pixel k - Back of the run: Group is asked for "pixel" -Back, i.e. its pointers moved back.
        u8* w = d - 2 * Back;
        const CPixels8 Old = LoadPixels(w);
        StorePixels(w, Select(reinterpret_cast<CPixels8>(kLanes >= Broadcast(Back)), Group(Old, 0u - Back), Old));
    }
    else
        for (u32 i = 0; i < Count; ++i)
            Pixel(d + 2 * i, i);
}

// How a checked pass draws: the source's pixels as they are, blended by the level, or as a shadow that never reads
// them and darkens the destination toward black.
enum class EMode
{
    Plain,
    Level,
    Shadow
};

// An opaque row: copied runs and fills, below level 1.0 both blended by Level, or as a shadow both darkened by Level.
template <EMode Mode>
void OpaqueRow(const u8* p, int Position, u8* pRow, int Left, int Right, const CBounds& Bounds, u32 Level)
{
    constexpr bool bLevel = Mode == EMode::Level;
    while (Position < Right)
    {
        const u32 Code = *p++;
        if (Code & 0x80)
        {
            Position += static_cast<int>(Code & 0x7F);
            continue;
        }
        const u32 n = Code & 0x3F;
        const bool bCopy = (Code & 0x40) != 0;
        const u8* v = p;
        p += bCopy ? 2 * n : 2;
        int Start = Position;
        int End = Position + static_cast<int>(n);
        Position = End;
        if (End <= Left) continue;
        if (Start < Left)
        {
            if (bCopy) v += 2 * static_cast<std::size_t>(Left - Start);
            Start = Left;
        }
        End = std::min(End, Right);
        const u32 Count = static_cast<u32>(End - Start);
        if constexpr (Mode == EMode::Shadow)
        {
            const CPixels8 a5 = Broadcast(Level >> 3), a6 = Broadcast(Level >> 2), Black = {};
            BlendRun(
                pRow, Start, Count, Bounds.Limit, [&](CPixels8 d, u32) { return Blend565x8(d, Black, a5, a6); },
                [](u32) { return true; }, [&](u8* d, u32) { Store16(d, Blend565(Load16(d), 0, Level)); });
        }
        else if constexpr (bLevel)
        {
            const CPixels8 a5 = Broadcast(Level >> 3), a6 = Broadcast(Level >> 2);
            if (bCopy)
                BlendRun(
                    pRow, Start, Count, Bounds.Limit,
                    [&](CPixels8 d, u32 i) { return Blend565x8(d, LoadPixels(v + 2 * static_cast<int>(i)), a5, a6); },
                    [&](u32 Back) { return Back ? Bounds.ValuesBefore(v, Back) : Bounds.ValuesFrom(v); },
                    [&](u8* d, u32 i) { Store16(d, Blend565(Load16(d), Load16(v + 2 * i), Level)); });
            else
            {
                const u32 s = Load16(v);
                const CPixels8 Fill = Broadcast(s);
                BlendRun(
                    pRow, Start, Count, Bounds.Limit, [&](CPixels8 d, u32) { return Blend565x8(d, Fill, a5, a6); },
                    [](u32) { return true; }, [&](u8* d, u32) { Store16(d, Blend565(Load16(d), s, Level)); });
            }
        }
        else if (bCopy)
            CopyPixels(pRow + 2 * static_cast<std::size_t>(Start), v, Count);
        else
            FillPixels(pRow + 2 * static_cast<std::size_t>(Start), Load16(v), Count);
    }
}

// A translucent row: each copied pixel blended by its own alpha byte, each fill by the run's. As a shadow, copied
// pixels darken by pBlendRow[alpha] and fills by pFillRow[alpha].
template <EMode Mode>
void TranslucentRow(const u8* p, const u8* a, int Position, u8* pRow, int Left, int Right, const CBounds& Bounds,
                    const u32* pBlendRow, const u32* pFillRow)
{
    constexpr bool bLevel = Mode != EMode::Plain;
    while (Position < Right)
    {
        const u32 Code = *p++;
        if (Code & 0x80)
        {
            Position += static_cast<int>(Code & 0x7F);
            continue;
        }
        const u32 n = Code & 0x3F;
        const bool bCopy = (Code & 0x40) != 0;
        const u8* v = p;
        const u8* Alphas = a;
        p += bCopy ? 2 * n : 2;
        a += bCopy ? n : 1;
        int Start = Position;
        int End = Position + static_cast<int>(n);
        Position = End;
        if (End <= Left) continue;
        if (Start < Left)
        {
            if (bCopy) v += 2 * static_cast<std::size_t>(Left - Start), Alphas += Left - Start;
            Start = Left;
        }
        End = std::min(End, Right);
        const u32 Count = static_cast<u32>(End - Start);
        if constexpr (Mode == EMode::Shadow)
        {
            const CPixels8 Black = {};
            if (bCopy)
                BlendRun(
                    pRow, Start, Count, Bounds.Limit,
                    [&](CPixels8 d, u32 i) {
                        return BlendLanes(d, Black, LoadAlpha<true>(Alphas + static_cast<int>(i), pBlendRow));
                    },
                    [&](u32 Back) { return Back ? Bounds.AlphaBefore(Alphas, Back) : Bounds.AlphaFrom(Alphas); },
                    [&](u8* d, u32 i) { Store16(d, Blend565(Load16(d), 0, pBlendRow[Alphas[i]])); });
            else
            {
                const u32 Alpha = pFillRow[*Alphas];
                const CPixels8 a5 = Broadcast(Alpha >> 3), a6 = Broadcast(Alpha >> 2);
                BlendRun(
                    pRow, Start, Count, Bounds.Limit, [&](CPixels8 d, u32) { return Blend565x8(d, Black, a5, a6); },
                    [](u32) { return true; }, [&](u8* d, u32) { Store16(d, Blend565(Load16(d), 0, Alpha)); });
            }
        }
        else if (bCopy)
            BlendRun(
                pRow, Start, Count, Bounds.Limit,
                [&](CPixels8 d, u32 i) {
                    const int k = static_cast<int>(i);
                    return BlendLanes(d, LoadPixels(v + 2 * k), LoadAlpha<bLevel>(Alphas + k, pBlendRow));
                },
                [&](u32 Back) {
                    return Back ? Bounds.ValuesBefore(v, Back) && Bounds.AlphaBefore(Alphas, Back)
                                : Bounds.ValuesFrom(v) && Bounds.AlphaFrom(Alphas);
                },
                [&](u8* d, u32 i) {
                    Store16(d, Blend565(Load16(d), Load16(v + 2 * i), AlphaOf<bLevel>(Alphas[i], pBlendRow)));
                });
        else
        {
            const u32 s = Load16(v), Alpha = AlphaOf<bLevel>(*Alphas, pBlendRow);
            const CPixels8 Fill = Broadcast(s), a5 = Broadcast(Alpha >> 3), a6 = Broadcast(Alpha >> 2);
            BlendRun(
                pRow, Start, Count, Bounds.Limit, [&](CPixels8 d, u32) { return Blend565x8(d, Fill, a5, a6); },
                [](u32) { return true; }, [&](u8* d, u32) { Store16(d, Blend565(Load16(d), s, Alpha)); });
        }
    }
}

// Level: what opaque pixels are blended (or darkened) by; pBlendRow and pFillRow: as TranslucentRow takes them.
// bOpaqueOnly leaves the translucent pixels out.
template <EMode Mode>
void Passes(CFrameInterface* pSource, const CRect* pSourceRect, const CRect* pDestRect, u8* pFirstRow,
            std::size_t DestStep, int Limit, u32 Level, const u32* pBlendRow, const u32* pFillRow,
            bool bOpaqueOnly = false)
{
    const int Position = pDestRect->left - pSourceRect->left;
    const int Left = pDestRect->left, Right = pDestRect->right;
    CBounds Bounds;
    Bounds.Limit = Limit;
    if (const u8* pMain = pSource->GetBufferForRead())
    {
        const u32* pRows = pSource->GetRowTable();
        Bounds.pValues = pMain, Bounds.ValuesSize = PlaneSize(pMain);
        u8* pRow = pFirstRow;
        for (int r = pSourceRect->top; r < pSourceRect->bottom; ++r, pRow += DestStep)
            OpaqueRow<Mode>(pMain + pRows[r], Position, pRow, Left, Right, Bounds, Level);
    }
    const u8* pTranslucent = pSource->GetBuffer80();
    const u8* pAlpha = pSource->GetBuffer60();
    if (!pTranslucent || !pAlpha || bOpaqueOnly) return;
    const u32* pRows = pSource->GetRowTable80();
    const u32* pAlphaRows = pSource->GetRowTable60();
    Bounds.pValues = pTranslucent, Bounds.ValuesSize = PlaneSize(pTranslucent);
    Bounds.pAlpha = pAlpha, Bounds.AlphaSize = PlaneSize(pAlpha);
    u8* pRow = pFirstRow;
    for (int r = pSourceRect->top; r < pSourceRect->bottom; ++r, pRow += DestStep)
    {
        // A row without translucent pixels may leave its alpha offset at the plane's end: skipped, as the checked
        // loop does.
        const u32 AlphaOffset = pAlphaRows[r];
        if (AlphaOffset < 4 || AlphaOffset >= Bounds.AlphaSize) continue;
        TranslucentRow<Mode>(pTranslucent + pRows[r], pAlpha + AlphaOffset, Position, pRow, Left, Right, Bounds,
                             pBlendRow, pFillRow);
    }
}
} // namespace

namespace
{
// The first destination row of the rect, the step between rows and the width an eight-lane window may reach.
struct CDestRows
{
    u8* pFirstRow = nullptr;
    std::size_t Step = 0;
    int Limit = 0;
};

bool GetDestRows(CFrameInterface* pDest, const CRect* pDestRect, CDestRows& Rows)
{
    JASSERT(pDestRect->right - pDestRect->left > 0);
    JASSERT(pDestRect->bottom - pDestRect->top > 0);
    u8* pDestBits = pDest->GetBufferForRead();
    if (!pDestBits) return false;
    Rows.pFirstRow = pDestBits + static_cast<std::size_t>(pDest->GetRowTable()[pDestRect->top]) * 2;
    const u32 ScanWidth = pDest->GetScanWidth();
    Rows.Step = static_cast<std::size_t>(ScanWidth) * 2;
    // Every destination row holds ScanWidth pixels (the rows lie ScanWidth apart).
    Rows.Limit = std::max(pDestRect->right, static_cast<int>(std::min<u32>(ScanWidth, 0x7FFFFFFF)));
    return true;
}
} // namespace

void RunLength565Checked(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                         const CRect* pDestRect, bool bLevel)
{
    CDestRows Rows;
    if (!GetDestRows(pDest, pDestRect, Rows)) return;
    if (bLevel)
        Passes<EMode::Level>(pSource, pSourceRect, pDestRect, Rows.pFirstRow, Rows.Step, Rows.Limit, g_pBlendRow[255],
                             g_pBlendRow, nullptr);
    else
        Passes<EMode::Plain>(pSource, pSourceRect, pDestRect, Rows.pFirstRow, Rows.Step, Rows.Limit, 255, nullptr,
                             nullptr);
}

void RunLength565CheckedOpaque(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                               const CRect* pDestRect)
{
    CDestRows Rows;
    if (!GetDestRows(pDest, pDestRect, Rows)) return;
    Passes<EMode::Plain>(pSource, pSourceRect, pDestRect, Rows.pFirstRow, Rows.Step, Rows.Limit, 255, nullptr, nullptr,
                         true);
}

void Shadow565Checked(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                      const CRect* pDestRect, const CShadowStrengths& Strengths)
{
    CDestRows Rows;
    if (!GetDestRows(pDest, pDestRect, Rows)) return;
    Passes<EMode::Shadow>(pSource, pSourceRect, pDestRect, Rows.pFirstRow, Rows.Step, Rows.Limit, Strengths.Opaque,
                          Strengths.pCopyRow, Strengths.pFillRow);
}
