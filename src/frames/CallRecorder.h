// CCallRecorder: the one core of the two recorders of drawing calls over the back buffer (CRetainedDrawingFrame,
// CKeptLayer): which calls are recorded and the area each covers, so that a call one refuses the other refuses too.
#pragma once

#include "blit/BlitType.h"
#include "frames/BatchedProxyFrame.h"
#include "frames/DirtyRectFrame.h"

// A recorded call is drawn again later only where the back buffer is fresh, and there it must draw the very pixels it
// draws whole. Fills, lines (a part of a line steps from its ends; a smoothed one's keeps the whole line's coverage),
// single pixels and remaps are recorded, and a blit pixel for pixel from another frame; a clear, a blit that scales
// or reads the frame it draws into, and every other call that draws or reads pixels pass through (PassThrough, then
// the wrapped frame). Derived, a friend, says whether calls are recorded now (CanRecord; false sends them straight to
// the wrapped frame) and hears of each call recorded: Recorded(From, Extent) for the record written since batch
// position From, covering Extent (normalised), and RecordedBlit(From, the blit's arguments), covering *pDestRect as
// given (most blits are kept: only a call worked out anew needs it normalised).
template <class Derived> class CCallRecorder : public CBatchedProxyFrame
{
public:
    bool Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType) override
    {
        if (!(pSource && pSourceRect && pDestRect && pBlitType && pSource != m_pFrame && pSource != this &&
              pBlitType->RequiresSameSize()))
            return CProxyFrame::Blit(pSource, pSourceRect, pDestRect, pBlitType);
        if (!Self().CanRecord()) return m_pFrame->Blit(pSource, pSourceRect, pDestRect, pBlitType);
        const u32 From = GetBatchLength();
        CBatchedProxyFrame::Blit(pSource, pSourceRect, pDestRect, pBlitType);
        Self().RecordedBlit(From, pSource, pSourceRect, pDestRect, pBlitType);
        return true;
    }
    void FillRect(const CRect& Rect, const CColor& Colour) override
    {
        if (!Self().CanRecord()) return m_pFrame->FillRect(Rect, Colour);
        const u32 From = GetBatchLength();
        CBatchedProxyFrame::FillRect(Rect, Colour);
        Self().Recorded(From, Normalised(Rect));
    }
    void RemapRect(const CRect& Rect, const u8* pTable) override
    {
        if (!Self().CanRecord()) return m_pFrame->RemapRect(Rect, pTable);
        const u32 From = GetBatchLength();
        CBatchedProxyFrame::RemapRect(Rect, pTable);
        Self().Recorded(From, Normalised(Rect));
    }
    // A line or a pixel with a coordinate beyond the limit draws nothing: its record covers nothing.
    void DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour) override
    {
        if (!Self().CanRecord()) return m_pFrame->DrawLine(X1, Y1, X2, Y2, Colour);
        const u32 From = GetBatchLength();
        CBatchedProxyFrame::DrawLine(X1, Y1, X2, Y2, Colour);
        if (CRect(X1, Y1, X2, Y2).IsWithinCoordinateLimit())
            Self().Recorded(From, CDirtyRectFrame::GetLineBox(X1, Y1, X2, Y2));
    }
    void SetPixel(int X, int Y, const CColor& Colour) override
    {
        if (!Self().CanRecord()) return m_pFrame->SetPixel(X, Y, Colour);
        const u32 From = GetBatchLength();
        CBatchedProxyFrame::SetPixel(X, Y, Colour);
        if (IsWithinCoordinateLimit(X) && IsWithinCoordinateLimit(Y)) Self().Recorded(From, CRect(X, Y, X + 1, Y + 1));
    }
    void DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width) override
    {
        if (!Self().CanRecord()) return m_pFrame->DrawLineF(X1, Y1, X2, Y2, Colour, Width);
        const u32 From = GetBatchLength();
        CBatchedProxyFrame::DrawLineF(X1, Y1, X2, Y2, Colour, Width);
        Self().Recorded(From, CDirtyRectFrame::GetSmoothedLineBox(X1, Y1, X2, Y2, Width, m_pFrame->GetBitDepth()));
    }
    void ClearRect(CRect* pRect) override { CProxyFrame::ClearRect(*pRect); }
    using CBatchedProxyFrame::ClearRect;
    using CBatchedProxyFrame::DrawLine;
    using CBatchedProxyFrame::FillRect;
    using CBatchedProxyFrame::RemapRect;

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};
