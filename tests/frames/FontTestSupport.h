// Font test fixture: a data root whose "Resources/!default.ttf" is DejaVu Sans, the blitters set up, 16-bit game
// depth; and FreeType's own metrics for the same face and size, which the tests compare with.
#pragma once

#include "support/TempDir.h"

#include <string>

// The face the tests open; tests skip when it is not installed.
inline const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontTest : public DataRootTest
{
protected:
    void SetUp() override;
};

// What FreeType itself gives for one character of the face at a point size set as the fonts set it.
struct SReferenceGlyph
{
    int Advance = 0;     // whole pixels
    int BitmapWidth = 0; // of the anti-aliased bitmap
    int BitmapRows = 0;
    int Ascender = 0; // of the size, whole pixels
    int Descent = 0;  // of the size, whole pixels, positive below the baseline
};
SReferenceGlyph GetReferenceGlyph(const char* FacePath, float PointSize, unsigned Code);
