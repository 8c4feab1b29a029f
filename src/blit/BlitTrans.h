// CBlitTrans: the colour-key blit type ("Transparent Mask"), and its colour-multiplying and colour-adding relatives.
#pragma once

#include "blit/BlitType.h"

// Pixels of value 0 are holes, translucent run-length pixels are blended, 32-bit sources blend by their alpha.
// Setting up the global instance also completes the clamp table and the span tables shared with other blit types.
class CBlitTrans : public CBlitType
{
public:
    CBlitTrans();
    ~CBlitTrans() override = default;
    ESourceReads GetSourceReads() override { return kReadsPixel; }
};

// A 32-bit source tinted by g_BlitColor (multiplied); below level 1.0 the source is blended by alpha x level. Into 16
// bits also plain and run-length 16-bit sources, tinted at every level (the level scales the alpha).
class CBlitTransBlendMultColor : public CBlitType
{
public:
    CBlitTransBlendMultColor();
    ~CBlitTransBlendMultColor() override = default;
};

// A 32-bit source brightened by g_BlitColor (added, clamped); below level 1.0 as the multiplying type. Into 16 bits as
// the multiplying type, the colour added.
class CBlitTransBlendAddColor : public CBlitType
{
public:
    CBlitTransBlendAddColor();
    ~CBlitTransBlendAddColor() override = default;
};
