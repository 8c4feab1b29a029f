// Pixel packers, the shared blit tables (channel packing, blend scale and steps, clamp, palette forms), the
// expansion tables that widen 5- and 6-bit channels, and the process-wide game and default palettes.
#pragma once

#include "foundation/Types.h"

#include <bit>

class CPalette;

static_assert(std::endian::native == std::endian::little, "pixel words are read and written as little-endian");

// A 5-6-5 pixel from 8-bit channels. Before the tables are built: each channel rounded up by a fixed offset and
// capped; afterwards the nearest 5- or 6-bit value through the packing tables. Channels are taken modulo 256.
u16 PackRGB565(u32 Red, u32 Green, u32 Blue);
// A 5-5-5 pixel likewise.
u16 PackRGB555(u32 Red, u32 Green, u32 Blue);

// Entry i is i x 255 / 31 rounded (entry 11 is 91); red and blue fields of 565 pixels.
extern const u8 g_Expand5To8[32];
// Entry i is i x 255 / 63 rounded; the green field of 565 pixels.
extern const u8 g_Expand6To8[64];

// Packing tables: entry v is the nearest 5-bit (6-bit for green 565) value of channel v, already in place.
extern u32 g_Red565Table[256];
extern u32 g_Green565Table[256];
extern u32 g_Red555Table[256];
extern u32 g_Green555Table[256];
extern u32 g_Blue5Table[256];
// [a][b] = a x b / 255, truncated: row L scales a channel or an alpha by the level byte L.
extern u32 g_ScaleTable[256][256];
// The scale-table row of the level byte of the blended blit in progress; null until the first one.
extern const u32* g_pBlendRow;
// Level byte to blend step 0 (opaque) .. 5 (nothing drawn); each step is 20 % less opacity.
extern s32 g_BlendStepTable[256];
// Entry v is min(v, 255): additive blends clamp through it.
extern u32 g_ClampTable[512];
// The 5-5-5 and 5-6-5 forms of the game palette's entries (entry 0 is 0; no other entry is 0).
extern u32 g_Palette555Table[256];
extern u32 g_Palette565Table[256];
// The colour (blue, green, red, alpha bytes) of the blit in progress for the colour-tinting blit types.
extern u8 g_BlitColor[4];

// Palette-derived tables of the 8-bit loops; empty (no table) until the palette code fills them.
extern CPalette g_Blend8TableA;  // 256 x 256 indexes: blend steps 1 and 4
extern CPalette g_Blend8TableB;  // 256 x 256 indexes: blend steps 2 and 3
extern CPalette g_Match555Table; // 5-5-5 colour to the nearest palette index
extern CPalette g_Match565Table; // 5-6-5 colour to the nearest palette index

// Builds the packing, scale and blend-step tables; the arguments name the game palette and are not used here.
// Safe to run again. Returns 0.
int InitBlitTables(const char* PaletteFolder, const char* PaletteName);
// Whether InitBlitTables has run (the packers then use the tables).
bool AreBlitTablesBuilt();
// Empties the packing tables again, so that the packers use their start-up formula (for tests of that formula).
void ResetBlitPackingTables();
// Builds the clamp table (the colour-key blit type does it when it is set up).
void BuildClampTable();

// The palette of 8-bit frames (type 1, blue-green-red entries): the colours the screen shows (set through
// SetGamePalette by the screen when it shows a palette); without a table until then.
CPalette& GetGamePalette();
// Copies the palette into the game palette and rebuilds the 16-bit palette forms.
void SetGamePalette(const CPalette& Palette);
// Rebuilds g_Palette555Table and g_Palette565Table from an RGB palette; a palette without an RGB table leaves
// them as they are.
void BuildPalette16BitTables(const CPalette& Palette);
// The palette that colours set with CColor::Set are matched in; empty at start-up.
extern CPalette g_DefaultPalette;

// Sets Count bytes to the low byte of Value.
void FillBytes(void* pDest, int Value, int Count);
