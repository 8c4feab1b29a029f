// CBlitNormalTo555: its loops and registrations.
#include "blit/BlitNormalTo555.h"

#include "blit/BlitLoops.h"
#include "blit/Pixels.h"

namespace
{
void Palette8To555(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                   CBlitType* pBlitType)
{
    // The result is unused: palette pixels are written opaque at every level.
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    RectLoop<1, 2>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i)
            Store16(d + 2 * i, g_Palette555Table[s[i]]);
    });
}

// Eight pixels per step; the tail one by one.
void Convert16To555(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                    CBlitType* pBlitType)
{
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    RectLoop<2, 2>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        u32 i = 0;
        // Testing i + 8 keeps a whole step inside the row: 20 pixels take two steps and leave four
        // for the tail. The memcpy calls let rows start at any address.
        for (; i + 8 <= Count; i += 8)
        {
            CPixels8 v;
            std::memcpy(&v, s + 2 * i, 16);
            // The same arithmetic as Convert565To555, lane by lane, so both must change together.
            // The mask 0xFFC0 removes green's lowest bit, which would otherwise shift into blue's
            // top bit; 0xFFFF becomes 0x7FE0 | 0x001F = 0x7FFF.
            v = ((v & 0xFFC0) >> 1) | (v & 0x001F);
            std::memcpy(d + 2 * i, &v, 16);
        }
        for (; i < Count; ++i)
            Store16(d + 2 * i, Convert565To555(Load16(s + 2 * i)));
    });
}

void RunLength16To555(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest,
                      const CRect* pDestRect, CBlitType* pBlitType)
{
    // Each pair holds the table for spans without alpha and the one for spans with it. The level
    // pair depends on the blend row that this call sets when it returns false.
    if (IsOpaqueLevelElseSetBlendRow(pBlitType))
        RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 2, 2, {&g_Spans16To555Plain, &g_Spans16To555Alpha});
    else
        RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 2, 2,
                           {&g_Spans16To555Level, &g_Spans16To555LevelAlpha});
}

// Each channel rounded to 5 bits.
void Convert24To555(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                    CBlitType* pBlitType)
{
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    RectLoop<3, 2>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        for (u32 i = 0; i < Count; ++i, s += 3)
            Store16(d + 2 * i, g_Red555Table[s[2]] + g_Green555Table[s[1]] + g_Blue5Table[s[0]]);
    });
}

// Each channel truncated to 5 bits, alpha ignored.
void Convert32To555(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                    CBlitType* pBlitType)
{
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    // The shifts are one more than for 5-6-5 because red and green sit one bit lower: 0xFF0000 >>
    // 9 is 0x7F80, masked to 0x7C00.
    RectLoop<4, 2>(pSource, pSourceRect, pDest, pDestRect,
                   [](u8* d, const u8* s, u32 Count) { Pack32To16Row<9, 0x7C00, 6, 0x03E0>(d, s, Count); });
}
} // namespace

CBlitNormalTo555::CBlitNormalTo555()
{
    // The run-length loop registered below draws through the shared span tables, so they are
    // completed first.
    FinishSpanTables();
    AddFuncInfo(8, 0, 16, 0, Palette8To555);
    AddFuncInfo(16, 0, 16, 0, Convert16To555);
    AddFuncInfo(16, 4, 16, 0, RunLength16To555);
    AddFuncInfo(24, 0, 16, 0, Convert24To555);
    AddFuncInfo(32, 0, 16, 0, Convert32To555);
}

CBlitNormalTo555& GetBlitNormalTo555()
{
    static CBlitNormalTo555 s_BlitNormalTo555;
    return s_BlitNormalTo555;
}
