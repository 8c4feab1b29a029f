// CBlitNormalTo555: the plain copy into 16-bit frames whose pixels are 5-5-5 (screens of that format).
#pragma once

#include "blit/BlitType.h"

// 5-6-5 to 5-5-5: red and the top five green bits move down one place, blue stays; the lowest green bit is dropped.
inline u32 Convert565To555(u32 v)
{
    return ((v & 0xFFC0) >> 1) | (v & 0x001F);
}

// Converts 8-bit (game palette), 16-bit (plain and run-length), 24-bit (rounded) and 32-bit (truncated) sources
// into 5-5-5 destinations; the level acts only on run-length sources.
class CBlitNormalTo555 : public CBlitType
{
public:
    CBlitNormalTo555();
    ~CBlitNormalTo555() override = default;
};

CBlitNormalTo555& GetBlitNormalTo555();
