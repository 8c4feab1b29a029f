// Pixels of frames for tests: one 16-bit pixel read as it is stored, and how many pixels two frames differ by.
#pragma once

#include "foundation/Types.h"

class CFrame;

// The 16-bit pixel at (x, y) as stored.
u16 Pixel16(CFrame& Frame, int x, int y);
// How many pixels of two frames of the same size differ, each pixel compared at the frames' depth.
int CountDiffering(CFrame& A, CFrame& B);
