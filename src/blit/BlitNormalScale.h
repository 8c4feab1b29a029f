// CBlitNormalScale: the nearest-neighbour scaling copy ("Normal Scale").
#pragma once

#include "blit/BlitType.h"

// Draws a source rectangle into a destination rectangle of any size, each destination pixel taking one source
// pixel by 16.16 fixed-point stepping; the level has no effect. The source rectangle is cut to the source frame, and
// only the part of the destination rectangle inside the destination frame is written (the mapping stays that of
// the whole rectangle).
class CBlitNormalScale : public CBlitType
{
public:
    CBlitNormalScale();
    ~CBlitNormalScale() override = default;
    int RequiresSameSize() override { return 0; }
};

CBlitNormalScale& GetBlitNormalScale();
