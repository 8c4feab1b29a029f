// CBlitNormal: its loops and registrations.
#include "blit/BlitNormal.h"

#include "blit/BlitLoops.h"
#include "blit/Pixels.h"

namespace
{
// The table of a palette of the given type with at least Size bytes, or null.
const u8* LookupTable(const CPalette& Palette, int Type, u32 Size)
{
    // The type is tested before the size, so a table left by a palette of another kind is never
    // indexed as this one. Callers pass the number of entries their index can reach and must
    // handle null before looping.
    if (Palette.GetType() != Type || CPalette::GetTableSize(Type) < Size) return nullptr;
    return Palette.GetTable();
}

// Level 1.0 copies rows; any other level blends at 80 % through the 8-bit blend table (nothing without it).
void Normal8To8(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                CBlitType* pBlitType)
{
    // True means an opaque level, and the rows are copied. Otherwise the call has set the blend
    // row and the mix table decides the pixels.
    if (IsOpaqueLevelElseSetBlendRow(pBlitType))
        return BlitLoops::Copy8(pSource, pSourceRect, pDest, pDestRect, nullptr);
    const u8* pTable = LookupTable(g_Blend8TableA, CPalette::kTypeMix, 65536);
    if (!pTable) return;
    // The old destination index picks the row of 256 and the source index the column: destination
    // 2 over source 5 reads entry 2 * 256 + 5 = 517. The last entry is 255 * 256 + 255 = 65535,
    // hence the size asked for above.
    RectLoop<1, 1>(pSource, pSourceRect, pDest, pDestRect, [pTable](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i)
            d[i] = pTable[d[i] * 256u + s[i]];
    });
}

void Normal8To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                 CBlitType* pBlitType)
{
    // The answer is dropped because this loop has no translucent form: every level writes the
    // palette colour opaque.
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    RectLoop<1, 2>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i)
            Store16(d + 2 * i, g_Palette565Table[s[i]]);
    });
}

// The source's own palette stands in for the blit type's at level 1.0 when the source reports one.
const CPalette* SourcePalette(CFrameInterface* pSource, CBlitType* pBlitType)
{
    // The comparison is exact, so a level of 0.99 already gives null and leaves the choice to the
    // blit type. HasPalette is asked before GetPalette, so a source that reports none is not asked
    // for one.
    return pBlitType->GetBlendLevel() == 1.0f && pSource->HasPalette() ? pSource->GetPalette() : nullptr;
}

void Normal8To24(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                 CBlitType* pBlitType)
{
    BlitLoops::Palette8To24(pSource, pSourceRect, pDest, pDestRect, pBlitType, SourcePalette(pSource, pBlitType),
                            false);
}

void Normal8To32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                 CBlitType* pBlitType)
{
    BlitLoops::Palette8To32(pSource, pSourceRect, pDest, pDestRect, pBlitType, SourcePalette(pSource, pBlitType),
                            false);
}

// The nearest game-palette index of each 5-6-5 colour; nothing without the match table.
void Normal16To8(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                 CBlitType* pBlitType)
{
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    // One entry for each possible 16-bit pixel, so a loaded pixel can index the table without a
    // mask.
    const u8* pTable = LookupTable(g_Match565Table, CPalette::kTypeLookup565, 65536);
    if (!pTable) return;
    RectLoop<2, 1>(pSource, pSourceRect, pDest, pDestRect, [pTable](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i)
            d[i] = pTable[Load16(s + 2 * i)];
    });
}

void Normal16To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                  CBlitType* pBlitType)
{
    // The blend below is reached only by translucent levels. Its weight is one byte for the whole
    // rectangle, captured by value, so no table is needed here as it is in the 8-bit loop.
    if (IsOpaqueLevelElseSetBlendRow(pBlitType))
        return BlitLoops::Copy16(pSource, pSourceRect, pDest, pDestRect, nullptr);
    const u32 Level = static_cast<u32>(pBlitType->GetBlendLevelByte());
    RectLoop<2, 2>(pSource, pSourceRect, pDest, pDestRect,
                   [Level](u8* d, const u8* s, u32 Count) { BlendSpan565(d, s, 0, Level, Count); });
}

void Normal24To8(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                 CBlitType* pBlitType)
{
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    // Three 5-bit fields give indexes up to 0x7C00 + 0x03E0 + 0x001F = 32767, so 32768 entries
    // cover every colour.
    const u8* pTable = LookupTable(g_Match555Table, CPalette::kTypeLookup555, 32768);
    if (!pTable) return;
    // Source bytes lie blue, green, red, which is why s[2] goes to the red table. Each channel
    // table yields its value already shifted to its field, so the sum is the packed index.
    RectLoop<3, 1>(pSource, pSourceRect, pDest, pDestRect, [pTable](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i, s += 3)
            d[i] = pTable[g_Red555Table[s[2]] + g_Green555Table[s[1]] + g_Blue5Table[s[0]]];
    });
}

void Normal24To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                  CBlitType* pBlitType)
{
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    // The fields do not overlap, so adding them packs the pixel just as an OR would. This needs
    // the green table of the 5-6-5 set; the 5-5-5 one would put green and red in the wrong bits.
    RectLoop<3, 2>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i, s += 3)
            Store16(d + 2 * i, g_Red565Table[s[2]] + g_Green565Table[s[1]] + g_Blue5Table[s[0]]);
    });
}

// Truncating 5-6-5 packing, alpha ignored, at every level.
void Normal32To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                  CBlitType* pBlitType)
{
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    // The template arguments are shift and mask for red, then for green. Full red 0xFF0000 >> 8 is
    // 0xFF00, and the mask leaves 0xF800; full green 0xFF00 >> 5 is 0x07F8, masked to 0x07E0.
    RectLoop<4, 2>(pSource, pSourceRect, pDest, pDestRect,
                   [](u8* d, const u8* s, u32 Count) { Pack32To16Row<8, 0xF800, 5, 0x07E0>(d, s, Count); });
}

void Normal32To24(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                  CBlitType* pBlitType)
{
    // Only a translucent level takes the source's alpha into account. At an opaque level the loop
    // below drops the fourth byte, so even a pixel of alpha 0 is written solid.
    if (!IsOpaqueLevelElseSetBlendRow(pBlitType))
        return BlitLoops::AlphaTimesLevel32To24(pSource, pSourceRect, pDest, pDestRect, pBlitType);
    RectLoop<4, 3>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i, d += 3, s += 4)
            d[0] = s[0], d[1] = s[1], d[2] = s[2];
    });
}

// A copy, but for a frame that keeps its alpha where its 16-bit form has run-length planes: that is blended by its
// alpha (and the level), as the run-length loop blends the 16-bit form.
void Normal32To32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                  CBlitType* pBlitType)
{
    // Asked before the flag test because both paths follow it, and the answer is needed again for
    // the blended one.
    const bool bOpaque = IsOpaqueLevelElseSetBlendRow(pBlitType);
    if (!(pSource->GetFlags() & CFrameInterface::FLAG_ALPHA_KEPT))
        return BlitLoops::Copy32(pSource, pSourceRect, pDest, pDestRect, pBlitType);
    // An opaque level does not set the blend row, yet the loop below scales each alpha through it.
    // Without this line the row of an earlier translucent blit would be used; row 255 is the one
    // for full level.
    if (bOpaque) g_pBlendRow = g_ScaleTable[255];
    BlitLoops::AlphaTimesLevel32To32(pSource, pSourceRect, pDest, pDestRect, pBlitType);
}

void Normal24To24(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                  CBlitType* pBlitType)
{
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    BlitLoops::Copy24(pSource, pSourceRect, pDest, pDestRect, pBlitType);
}
} // namespace

// Each registration names the source's depth and storage, then the destination's. Storage 0 is
// plain pixels, 2 the colour-0 planes and 4 the 16-bit run-length form. The plain 8-to-16 entry is
// also looked up by the gamma-corrected types while they are constructed, so it must stay
// registered under the same four numbers.
CBlitNormal::CBlitNormal()
{
    // The run-length loops below use the shared span tables; completing them again is harmless.
    FinishSpanTables();
    AddFuncInfo(8, 0, 8, 0, Normal8To8);
    AddFuncInfo(8, 0, 16, 0, Normal8To16);
    AddFuncInfo(8, 0, 24, 0, Normal8To24);
    AddFuncInfo(8, 0, 32, 0, Normal8To32);
    AddFuncInfo(16, 0, 8, 0, Normal16To8);
    AddFuncInfo(16, 0, 16, 0, Normal16To16);
    AddFuncInfo(16, 0, 24, 0, BlitLoops::Convert16To24);
    AddFuncInfo(16, 0, 32, 0, BlitLoops::Convert16To32);
    AddFuncInfo(24, 0, 8, 0, Normal24To8);
    AddFuncInfo(24, 0, 16, 0, Normal24To16);
    AddFuncInfo(24, 0, 24, 0, Normal24To24);
    AddFuncInfo(24, 0, 32, 0, BlitLoops::Copy24To32);
    AddFuncInfo(32, 0, 16, 0, Normal32To16);
    AddFuncInfo(32, 0, 24, 0, Normal32To24);
    AddFuncInfo(32, 0, 32, 0, Normal32To32);
    AddFuncInfo(8, 2, 8, 0, BlitLoops::Planes8To8);
    AddFuncInfo(8, 2, 16, 0, BlitLoops::Planes8To16);
    AddFuncInfo(16, 4, 16, 0, BlitLoops::RunLength16To16);
    AddFuncInfo(16, 4, 24, 0, BlitLoops::RunLength16To24);
    AddFuncInfo(16, 4, 32, 0, BlitLoops::RunLength16To32);
}

CBlitNormal& GetBlitNormal()
{
    // Built on the first call, so other blit types may ask for it from their own constructors
    // whatever the start-up order. It must stay a single object: the screen's choice of blit type
    // recognises the plain copy by this address.
    static CBlitNormal s_BlitNormal;
    return s_BlitNormal;
}
