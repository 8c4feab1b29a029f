// CRecordingRule: what the recorders of drawing calls over the back buffer may record.
#include "frames/RecordingRule.h"

#include "blit/BlitType.h"
#include "frames/FrameInterface.h"

bool CRecordingRule::CanRecordBlit(const CFrameInterface* pTarget, const CFrameInterface* pRecorder,
                                   const CFrameInterface* pSource, const CRect* pSourceRect, const CRect* pDestRect,
                                   CBlitType* pBlitType)
{
    return pSource && pSourceRect && pDestRect && pBlitType && pSource != pTarget && pSource != pRecorder &&
           pBlitType->RequiresSameSize();
}

bool CRecordingRule::CanRecordSmoothedLine(CFrameInterface* pTarget)
{
    return pTarget->GetBitDepth() != 32;
}
