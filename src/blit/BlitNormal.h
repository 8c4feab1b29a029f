// CBlitNormal: the plain copy and format conversion ("Normal"), translucent below level 1.0 where its rules say.
#pragma once

#include "blit/BlitType.h"

class CBlitNormal : public CBlitType
{
public:
    CBlitNormal();
    ~CBlitNormal() override = default;
    ESourceReads GetSourceReads() override { return kReadsPixel; }
};
