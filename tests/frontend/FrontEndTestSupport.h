// Front-end test fixture: a data root whose default face is DejaVu Sans, the blitters set up, 16-bit game depth, and
// small helpers that read 16-bit pixels.
#pragma once

#include "foundation/Types.h"
#include "support/TempDir.h"

class CFrame;

class FrontEndTest : public DataRootTest
{
protected:
    void SetUp() override;
};

// The 5-6-5 pixel at (x, y) of a 16-bit frame, and its components scaled to 0..255.
u32 Pixel16(const CFrame& Frame, int x, int y);
int Red16(const CFrame& Frame, int x, int y);
int Green16(const CFrame& Frame, int x, int y);
