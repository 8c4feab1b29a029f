// CBlitAmplifyLight: the amplify tables, its run-length and 8-bit loops, and its registrations.
#include "blit/BlitAmplifyLight.h"

#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "blit/BlitTrans.h"
#include "blit/Pixels.h"

#include <algorithm>

u16 g_AmplifyRed565Table[1024];
u16 g_AmplifyGreen565Table[1024];
u16 g_AmplifyBlue565Table[1024];

u32 Amplify565(u32 Dest, u32 Source)
{
    return static_cast<u32>(g_AmplifyRed565Table[(Dest >> 11) * 32 + (Source >> 11)]) |
           g_AmplifyGreen565Table[((Dest >> 6) & 31) * 32 + ((Source >> 6) & 31)] |
           g_AmplifyBlue565Table[(Dest & 31) * 32 + (Source & 31)];
}

namespace
{
struct CAmplify16
{
    static void Copy(u8* pDest, const u8* pSource, u32 Count)
    {
        for (u32 i = 0; i < Count; ++i)
            Store16(pDest + 2 * i, Amplify565(Load16(pDest + 2 * i), Load16(pSource + 2 * i)));
    }
    static void Fill(u8* pDest, const u8* pValue, u32 Count)
    {
        const u32 s = Load16(pValue);
        for (u32 i = 0; i < Count; ++i)
            Store16(pDest + 2 * i, Amplify565(Load16(pDest + 2 * i), s));
    }
};

// Translucent pixels of a light turn white, whatever their colour and alpha.
struct CWhite16
{
    static void Copy(u8* pDest, const u8*, const u8*, u32 Count) { std::memset(pDest, 0xFF, 2 * std::size_t{Count}); }
    static void Fill(u8* pDest, const u8*, u8, u32 Count) { std::memset(pDest, 0xFF, 2 * std::size_t{Count}); }
};

CSpanTable s_AmplifySpans;
CAlphaSpanTable s_WhiteSpans;

void AmplifyRunLength16To16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                            const CRect* pDestRect, CBlitType* pBlitType)
{
    // Below level 1.0 the opaque runs are blended toward the source by the level, not amplified.
    const CSpanTable* pOpaque = IsOpaqueLevelElseSetBlendRow(pBlitType) ? &s_AmplifySpans : &g_Spans16Level;
    RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 2, 2, {pOpaque, &s_WhiteSpans});
}

// The 256 x 256 table of the 8-bit loop in progress (index = source x 256 + destination).
const u8* s_p64KTable = nullptr;

// The blit type's own 256 x 256 table, or null when it has none of that size.
const u8* Get64KTable(CPalette* pPalette)
{
    if (!pPalette || !pPalette->HasTable() || CPalette::GetTableSize(pPalette->GetType()) < 65536) return nullptr;
    return pPalette->GetTable();
}

// The opaque plane maps each pixel through the table row of its index. The fainter planes have no rows of their
// own: they read row 0, so their pixels only pass the destination through the table.
template <int Slot> struct CTable8
{
    static u8 Map(u32 d, u32 c) { return Slot == 0 ? s_p64KTable[c * 256 + d] : s_p64KTable[d]; }
    static void Copy(u8* pDest, const u8* pSource, u32 Count)
    {
        if (!s_p64KTable) return;
        for (u32 i = 0; i < Count; ++i)
            pDest[i] = Map(pDest[i], pSource[i]);
    }
    static void Fill(u8* pDest, const u8* pValue, u32 Count)
    {
        if (!s_p64KTable) return;
        for (u32 i = 0; i < Count; ++i)
            pDest[i] = Map(pDest[i], *pValue);
    }
};
CSpanTable s_Table8Slots[5];

// Every index, 0 included, maps through the table; the level has no effect. Without a table nothing is drawn.
void Table8To8(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
               CBlitType* pBlitType)
{
    const u8* pTable = Get64KTable(pBlitType->GetPalette());
    if (!pTable && pBlitType->GetBlendLevel() == 1.0f && pSource->HasPalette())
        pTable = Get64KTable(pSource->GetPalette());
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    if (!pTable) return;
    RectLoop<1, 1>(pSource, pSourceRect, pDest, pDestRect, [pTable](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i)
            d[i] = pTable[s[i] * 256u + d[i]];
    });
}

void TablePlanes8To8(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                     CBlitType* pBlitType)
{
    s_p64KTable = Get64KTable(pBlitType->GetPalette());
    if (!s_p64KTable) return;
    const CSpanTable* const Slots[5] = {&s_Table8Slots[0], &s_Table8Slots[1], &s_Table8Slots[2], &s_Table8Slots[3],
                                        &s_Table8Slots[4]};
    PlaneLoop(pSource, pSourceRect, pDest, pDestRect, pBlitType->GetBlendStep(), 1, Slots);
    s_p64KTable = nullptr;
}

// A 32-bit frame keeps its alpha with its colours and is drawn as the 16-bit run-length form of the same frame: its
// opaque pixels (alpha 250 and up) amplify the destination, v(d, s) = min(255, round(d + d s / 255)), or below
// level 1.0 blend toward the source by the level; its translucent ones (alpha 5 and up) turn white.
void Amplify32To32(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                   CBlitType* pBlitType)
{
    const bool bOpaque = IsOpaqueLevelElseSetBlendRow(pBlitType);
    const u32 Level = static_cast<u32>(pBlitType->GetBlendLevelByte());
    RectLoop<4, 4>(pSource, pSourceRect, pDest, pDestRect, [bOpaque, Level](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i, d += 4, s += 4)
        {
            const u32 Alpha = s[3];
            if (Alpha < 5) continue;
            for (int c = 0; c < 3; ++c)
            {
                const int dc = d[c], sc = s[c];
                if (Alpha < 250)
                    d[c] = 255;
                else if (bOpaque)
                    d[c] = static_cast<u8>(std::min(255, (2 * (dc * 255 + dc * sc) + 255) / 510));
                else
                    d[c] = static_cast<u8>(dc + static_cast<int>(Level) * (sc - dc) / 255);
            }
        }
    });
}
} // namespace

CBlitAmplifyLight::CBlitAmplifyLight()
{
    // v(d, s) = min(31, round(d + d s / 31)), in single precision as the tables were always made.
    for (u32 d = 0; d < 32; ++d)
        for (u32 s = 0; s < 32; ++s)
        {
            const float v = static_cast<float>(d * s) * (1.0f / 31.0f) + static_cast<float>(d) + 0.5f;
            const u32 Value = std::min(31u, static_cast<u32>(v));
            g_AmplifyRed565Table[d * 32 + s] = static_cast<u16>(Value << 11);
            g_AmplifyGreen565Table[d * 32 + s] = static_cast<u16>(Value << 6);
            g_AmplifyBlue565Table[d * 32 + s] = static_cast<u16>(Value);
        }
    CSpanOps<CAmplify16>::FillWhole(s_AmplifySpans);
    CSpanOps<CWhite16>::FillWhole(s_WhiteSpans);
    CSpanOps<CTable8<0>>::FillWhole(s_Table8Slots[0]);
    CSpanOps<CTable8<1>>::FillWhole(s_Table8Slots[1]);
    CSpanOps<CTable8<2>>::FillWhole(s_Table8Slots[2]);
    CSpanOps<CTable8<3>>::FillWhole(s_Table8Slots[3]);
    CSpanOps<CTable8<4>>::FillWhole(s_Table8Slots[4]);
    // The plain pairs draw as the normal and colour-key types draw them.
    CBlitType& Normal = GetBlitNormal();
    CBlitType& Trans = GetBlitTrans();
    AddFuncInfo(8, 0, 8, 0, Table8To8);
    AddFuncInfo(16, 0, 16, 0, Normal.FindFuncInfo(16, 0, 16, 0));
    AddFuncInfo(24, 0, 24, 0, BlitLoops::Copy24);
    AddFuncInfo(32, 0, 24, 0, Trans.FindFuncInfo(32, 0, 24, 0));
    AddFuncInfo(32, 0, 32, 0, Amplify32To32);
    AddFuncInfo(8, 2, 8, 0, TablePlanes8To8);
    AddFuncInfo(16, 4, 16, 0, AmplifyRunLength16To16);
    AddFuncInfo(24, 4, 24, 0, Trans.FindFuncInfo(24, 4, 24, 0));
}

CBlitAmplifyLight& GetBlitAmplifyLight()
{
    static CBlitAmplifyLight s_BlitAmplifyLight;
    return s_BlitAmplifyLight;
}
