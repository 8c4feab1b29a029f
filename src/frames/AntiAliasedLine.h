// DrawAALine: one-pixel anti-aliased (Wu) lines with fractional end points, and the 8-bit colour tables they blend
// through.
#pragma once

#include "foundation/Types.h"

class CColor;
class CRect;
class CFrameInterface;

// Fixed-point coordinates of the line walk: 16.16.
enum
{
    NUM_FRACTIONAL_BITS = 16
};

// Draws into an uncompressed frame of 8, 16, 24 or 32 bits, in its drawing coordinates, clipped to the frame. Only
// the 32-bit form weighs the colour's alpha; the pixel's own alpha byte is kept. 8-bit frames blend through the
// tables of InitAntiAliasedLines and draw nothing without them. End points further than 16383 pixels out are
// clipped in floats first, so that the 16.16 walk never overflows. pWithin (in the frame's pixels), when given, limits
// the pixels drawn without moving the line: there they are the very pixels the whole line draws.
void DrawAALine(CFrameInterface* pFrame, float X1, float Y1, float X2, float Y2, const CColor& Colour,
                const CRect* pWithin = nullptr);

// The depth variants on pixel coordinates in 16.16, already clipped to the frame.
void DrawAALine8(CFrameInterface* pFrame, int X1, int Y1, int X2, int Y2, u8 ColourIndex,
                 const CRect* pWithin = nullptr);
void DrawAALine16(CFrameInterface* pFrame, int X1, int Y1, int X2, int Y2, u16 Colour565,
                  const CRect* pWithin = nullptr);
void DrawAALine24(CFrameInterface* pFrame, int X1, int Y1, int X2, int Y2, const u8 Colour[3],
                  const CRect* pWithin = nullptr);
void DrawAALine32(CFrameInterface* pFrame, int X1, int Y1, int X2, int Y2, u32 Colour32,
                  const CRect* pWithin = nullptr);

// Builds the 8-bit blending tables from the game palette: each entry's channels and an inverse colour map from
// 5-bit channels to the nearest entry among 1..254. Without a game palette no tables are built. Safe to run again
// (rebuilds them).
void InitAntiAliasedLines();
void FreeAntiAliasedLines();

// The 8-bit tables, also used by the other blends into 8-bit frames: each palette entry's channels, each channel's
// share of an inverse-colour-map index, and that map (5 bits a channel) to the nearest palette entry.
struct SAntiAliasTables
{
    u8 Red[256], Green[256], Blue[256];
    u16 RedShare[256], GreenShare[256], BlueShare[256];
    u8 Inverse[32768];

    u8 Match(u32 R, u32 G, u32 B) const { return Inverse[RedShare[R] | GreenShare[G] | BlueShare[B]]; }
};
// Null until InitAntiAliasedLines built them.
const SAntiAliasTables* GetAntiAliasTables();
