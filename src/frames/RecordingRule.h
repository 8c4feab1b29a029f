// The one rule for what the recorders of drawing calls over the back buffer (CRetainedDrawingFrame, CKeptLayer) may
// record: a recorded call is drawn again later only where the back buffer is fresh, and there it must draw the very
// pixels it draws when drawn whole.
#pragma once

#include "blit/BlitType.h"
#include "frames/FrameInterface.h"

// Fills, lines (each part of a line steps from its ends; a smoothed one's part keeps the whole line's coverage, at 32
// bits a shape's spans cut at the part), single pixels and remaps are always recorded; a clear and
// every call that reads pixels or draws otherwise (the extended blit, shapes, buffer access) never are. Between them:
struct CRecordingRule
{
    // A blit that draws pixel for pixel from another frame: not one that scales (its parts cannot be cut alike) nor
    // one that reads the frame it draws into (pRecorder, or pTarget behind it).
    static bool CanRecordBlit(const CFrameInterface* pTarget, const CFrameInterface* pRecorder,
                              const CFrameInterface* pSource, const CRect* pSourceRect, const CRect* pDestRect,
                              CBlitType* pBlitType)
    {
        return pSource && pSourceRect && pDestRect && pBlitType && pSource != pTarget && pSource != pRecorder &&
               pBlitType->RequiresSameSize();
    }
};
