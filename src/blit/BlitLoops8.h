// The loops of 8-bit sources in colour-0 run-length planes: the span tables of the five opacity slots and the plane
// loops into 8- and 16-bit frames.
#pragma once

#include "blit/BlitLoops.h"

// 8-bit destinations, one pair per opacity slot: 0 copies, 1 and 4 mix through g_Blend8TableA, 2 and 3 through
// g_Blend8TableB (slots 3 and 4 with the two indexes swapped).
extern CSpanTable g_Spans8Slot[5];
// 16-bit destinations: every slot draws the game palette's 5-6-5 colour, opaque.
extern CSpanTable g_Spans8To16;
// Writes the counted routines into entries 17..63 (and the whole 8-to-16 pair).
void FinishSpanTables8();

namespace BlitLoops
{
// Colour-0 planes into 8 bits: the planes shifted by the blend step; slots whose mix table the palette code has not
// filled are not drawn.
void Planes8To8(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
// Colour-0 planes into 16 bits: the planes that the blend step keeps, drawn opaque through the game palette.
void Planes8To16(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*);
} // namespace BlitLoops
