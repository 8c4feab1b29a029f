// Pixel packers, the tables that widen 5- and 6-bit channels, and the process-wide game and default palettes.
#pragma once

#include "foundation/Types.h"

class CPalette;

// A 5-6-5 pixel from 8-bit channels, each rounded to the nearest step and capped.
u16 PackRGB565(u32 Red, u32 Green, u32 Blue);
// A 5-5-5 pixel likewise.
u16 PackRGB555(u32 Red, u32 Green, u32 Blue);

// Entry i is i x 255 / 31 rounded (entry 11 is 91); red and blue fields of 565 pixels.
extern const u8 g_Expand5To8[32];
// Entry i is i x 255 / 63 rounded; the green field of 565 pixels.
extern const u8 g_Expand6To8[64];

// The palette of 8-bit frames (type 1, blue-green-red entries); it may have no table.
CPalette& GetGamePalette();
// The palette that colours set with CColor::Set are matched in; empty at start-up.
extern CPalette g_DefaultPalette;
