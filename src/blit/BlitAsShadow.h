// CBlitAsShadow: the shadow blit type ("Blit As Shadow").
#pragma once

#include "blit/BlitType.h"

// Darkens the destination under the shape of a 16-bit run-length source with an alpha plane; the source colours
// are never read. Opaque pixels keep 5/8 of red and blue and 39/64 of green; translucent pixels darken in proportion
// to their alpha (about 100/255 of it). Below level 1.0 every darkening is scaled by the level, so a fading sprite
// casts a fading shadow. No other source format casts a shadow.
class CBlitAsShadow : public CBlitType
{
public:
    CBlitAsShadow();
    ~CBlitAsShadow() override = default;
    ESourceReads GetSourceReads() override { return kReadsShape; }
};

CBlitAsShadow& GetBlitAsShadow();
