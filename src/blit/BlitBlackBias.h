// CBlitBlackBias: the blit type of black-biased frames ("Blend Black Bias", and "Blend Test Light" alike).
#pragma once

#include "blit/BlitType.h"

// Black-biased frames carry an opacity equal to their brightness, so this type draws them with the alpha-blending
// loops of the colour-key type (run-length sources and 32-bit sources into 16 bits) and the plain loops the
// light-amplifying type uses for the other pairs. Callers dim what they draw by lowering its level. A stand-alone
// frame drawn with it must have been loaded black-biased.
class CBlitBlackBias : public CBlitType
{
public:
    CBlitBlackBias();
    ~CBlitBlackBias() override = default;
    BlitFunc GetBlitFunc(CFrameInterface* pSource, CFrameInterface* pDest) override;
};

// The two global instances, numbered 2 and 3 in the blit-type list.
CBlitBlackBias& GetBlitBlackBias();
CBlitBlackBias& GetBlitTestLight();
