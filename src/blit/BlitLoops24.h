// The loops of 24-bit run-length sources with an alpha plane: their span tables and the entry loops into 24- and
// 32-bit frames.
#pragma once

#include "blit/BlitLoops.h"

// Span tables by destination depth (24, then 32): plain copy and fill, alpha (per pixel or run), level (the blend
// level byte) and level-alpha (alpha x level / 255). Blends move each colour byte a x (s - d) / 256 of the way,
// truncated toward zero. Plain spans into 32 bits write alpha 255; the blending ones leave the alpha byte as it is.
extern CSpanTable g_Spans24Plain, g_Spans24Level;
extern CAlphaSpanTable g_Spans24Alpha, g_Spans24LevelAlpha;
extern CSpanTable g_Spans24To32Plain, g_Spans24To32Level;
extern CAlphaSpanTable g_Spans24To32Alpha, g_Spans24To32LevelAlpha;
// Writes the counted routines into entries 17..63.
void FinishSpanTables24();

// One colour byte moved toward s by a (0..255): d + a (s - d) / 256, truncated toward zero.
inline u8 Blend24Byte(u32 d, u32 s, u32 a)
{
    return static_cast<u8>(static_cast<int>(d) +
                           static_cast<int>(a) * (static_cast<int>(s) - static_cast<int>(d)) / 256);
}

namespace BlitLoops
{
// Opaque runs copied and translucent pixels blended by their alpha; below level 1.0 the opaque runs are blended by
// the level and the translucent ones by alpha x level.
void RunLength24To24(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
void RunLength24To32(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
} // namespace BlitLoops
