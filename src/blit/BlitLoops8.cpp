// 8-bit plane loops: opacity-slot span tables and the entry loops into 8 and 16 bits.
#include "blit/BlitLoops8.h"

#include "blit/Pixels.h"
#include "frames/Palette.h"

namespace
{
// The 64K mix table of a palette-table global, or null while the palette code has not filled it.
const u8* MixTable(const CPalette& Table)
{
    // Mix indexes up to 255 * 256 + 255 = 65535, so a smaller table would be read past its end; a
    // table of another type is turned down as well.
    if (Table.GetType() != CPalette::kTypeMix || CPalette::GetTableSize(CPalette::kTypeMix) < 65536) return nullptr;
    return Table.GetTable();
}

// Moves palette indexes unchanged, so the result is right only where both frames share a palette.
struct CCopy8
{
    static void Copy(u8* pDest, const u8* pSource, u32 Count) { std::memcpy(pDest, pSource, Count); }
    static void Fill(u8* pDest, const u8* pValue, u32 Count) { std::memset(pDest, *pValue, Count); }
};

// Mixes through table A or B; bSwapped puts the source index first (the fainter slots).
template <bool bTableA, bool bSwapped> struct CMix8
{
    // Fetched anew for every span, so a table filled later is picked up without rebuilding the
    // span tables.
    static const u8* Table() { return MixTable(bTableA ? g_Blend8TableA : g_Blend8TableB); }
    // For d = 2 and s = 3 the entry is 2 * 256 + 3 = 515, or swapped 3 * 256 + 2 = 770.
    static u8 Mix(const u8* pTable, u32 d, u32 s) { return bSwapped ? pTable[s * 256 + d] : pTable[d * 256 + s]; }
    static void Copy(u8* pDest, const u8* pSource, u32 Count)
    {
        const u8* pTable = Table();
        // Without a table the span leaves the destination as it was.
        if (!pTable) return;
        for (u32 i = 0; i < Count; ++i)
            pDest[i] = Mix(pTable, pDest[i], pSource[i]);
    }
    static void Fill(u8* pDest, const u8* pValue, u32 Count)
    {
        const u8* pTable = Table();
        if (!pTable) return;
        // The source index is fixed, but the destination differs from pixel to pixel, so each one
        // needs its own lookup.
        for (u32 i = 0; i < Count; ++i)
            pDest[i] = Mix(pTable, pDest[i], *pValue);
    }
};

// Turns each index into a 16-bit colour and overwrites the destination without reading it, so
// nothing is mixed here.
struct CPalette8To16
{
    static void Copy(u8* pDest, const u8* pSource, u32 Count)
    {
        for (u32 i = 0; i < Count; ++i)
            Store16(pDest + 2 * i, g_Palette565Table[pSource[i]]);
    }
    static void Fill(u8* pDest, const u8* pValue, u32 Count)
    {
        // One lookup serves the run, as all its pixels share the index.
        const u32 v = g_Palette565Table[*pValue];
        for (u32 i = 0; i < Count; ++i)
            Store16(pDest + 2 * i, v);
    }
};
} // namespace

// Slot order matters: 0 copies, 1 and 4 use table A, 2 and 3 table B, with 3 and 4 swapped.
// Planes8To8 relies on these positions when it drops slots.
CSpanTable g_Spans8Slot[5] = {
    CSpanOps<CCopy8>::MakeTable(),
    CSpanOps<CMix8<true, false>>::MakeTable(),
    CSpanOps<CMix8<false, false>>::MakeTable(),
    CSpanOps<CMix8<false, true>>::MakeTable(),
    CSpanOps<CMix8<true, true>>::MakeTable(),
};
CSpanTable g_Spans8To16;

// The 8-bit tables are completed with the class that made each slot, while g_Spans8To16 gets its
// entries only here, so this has to run before Planes8To16 draws.
void FinishSpanTables8()
{
    CSpanOps<CCopy8>::Finish(g_Spans8Slot[0]);
    CSpanOps<CMix8<true, false>>::Finish(g_Spans8Slot[1]);
    CSpanOps<CMix8<false, false>>::Finish(g_Spans8Slot[2]);
    CSpanOps<CMix8<false, true>>::Finish(g_Spans8Slot[3]);
    CSpanOps<CMix8<true, true>>::Finish(g_Spans8Slot[4]);
    CSpanOps<CPalette8To16>::FillWhole(g_Spans8To16);
}

namespace BlitLoops
{
void Planes8To8(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                CBlitType* pBlitType)
{
    // A slot whose mix table is missing is left out rather than read.
    const bool bA = MixTable(g_Blend8TableA) != nullptr, bB = MixTable(g_Blend8TableB) != nullptr;
    // With table A alone, slots 0, 1 and 4 remain and 2 and 3 are null; slot 0 needs no table and
    // is always present.
    const CSpanTable* const Slots[5] = {&g_Spans8Slot[0], bA ? &g_Spans8Slot[1] : nullptr,
                                        bB ? &g_Spans8Slot[2] : nullptr, bB ? &g_Spans8Slot[3] : nullptr,
                                        bA ? &g_Spans8Slot[4] : nullptr};
    RunLengthPlaneLoop(pSource, pSourceRect, pDest, pDestRect, 1, Slots, pBlitType->GetBlendStep());
}

void Planes8To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                 CBlitType* pBlitType)
{
    // All five slots share one table, so fainter pixels are drawn as solidly as opaque ones.
    const CSpanTable* const Slots[5] = {&g_Spans8To16, &g_Spans8To16, &g_Spans8To16, &g_Spans8To16, &g_Spans8To16};
    RunLengthPlaneLoop(pSource, pSourceRect, pDest, pDestRect, 2, Slots, pBlitType->GetBlendStep());
}
} // namespace BlitLoops
