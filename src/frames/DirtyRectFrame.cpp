// CDirtyRectFrame: recording per tracking mode, restricted drawing, repainting and presenting the dirty runs.
#include "frames/DirtyRectFrame.h"

#include "blit/BlitNormal.h"
#include "foundation/Assert.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_INFO(CDirtyRectFrame, CFrame, 1.0f)

namespace
{
CRect Normalised(const CRect& r)
{
    return CRect(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom));
}

// A float edge as an int, far outside any frame when it has no int value.
int EdgeOf(float v)
{
    return std::isfinite(v) && std::fabs(v) < 1.0e9f ? static_cast<int>(v) : (v < 0.0f ? -1000000000 : 1000000000);
}
} // namespace

CDirtyRectFrame::CDirtyRectFrame() : m_BackgroundColor(0, 0, 0, 255)
{
    SetNumBuffers(3);
}

CDirtyRectFrame::~CDirtyRectFrame()
{
    FreePages();
}

void CDirtyRectFrame::FreePages()
{
    delete[] m_pPendingRects;
    delete[] m_pPresentedRects;
    delete[] m_pBufferBrightness;
    m_pPendingRects = m_pPresentedRects = nullptr;
    m_pBufferBrightness = nullptr;
}

bool CDirtyRectFrame::Create(int Width, int Height, int BitDepth)
{
    const bool bCreated = CFrame::Create(Width, Height, BitDepth);
    for (u32 i = 0; i < m_NumBuffers; ++i)
    {
        m_pPendingRects[i].SetSize(m_Width, m_Height);
        m_pPresentedRects[i].SetSize(m_Width, m_Height);
    }
    m_CopyRects.SetSize(m_Width, m_Height);
    m_RedrawRects.SetSize(m_Width, m_Height);
    MarkAllDirty();
    return bCreated;
}

void CDirtyRectFrame::SetNumBuffers(u32 Count)
{
    // A page count of 0 would leave no current page to record into.
    Count = std::max(Count, 1u);
    FreePages();
    m_NumBuffers = Count;
    m_CurrentBuffer = 0;
    m_pPendingRects = JNEW CDirtyRects[Count];
    m_pPresentedRects = JNEW CDirtyRects[Count];
    m_pBufferBrightness = JNEW float[Count];
    for (u32 i = 0; i < Count; ++i)
    {
        m_pPendingRects[i].SetSize(m_Width, m_Height);
        m_pPresentedRects[i].SetSize(m_Width, m_Height);
        m_pBufferBrightness[i] = 1.0f;
    }
    m_CopyRects.SetSize(m_Width, m_Height);
    m_RedrawRects.SetSize(m_Width, m_Height);
}

void CDirtyRectFrame::MarkAllDirty()
{
    for (u32 i = 0; i < m_NumBuffers; ++i)
        m_pPendingRects[i].MarkAllDirty();
    m_RedrawRects.MarkAllDirty();
}

void CDirtyRectFrame::AddDirtyRect(const CRect& Rect)
{
    Record(Rect);
}

void CDirtyRectFrame::Record(const CRect& Rect)
{
    Pending().AddDirtyRect(Rect);
    m_RedrawRects.AddDirtyRect(Rect);
}

void CDirtyRectFrame::RecordAllPending(const CRect& Rect)
{
    for (u32 i = 0; i < m_NumBuffers; ++i)
        m_pPendingRects[i].AddDirtyRect(Rect);
}

void CDirtyRectFrame::AddDirtyRectToAllBuffers(const CRect& Rect)
{
    RecordAllPending(Rect);
    m_RedrawRects.AddDirtyRect(Rect);
}

void CDirtyRectFrame::ClearCurrentBuffer()
{
    Pending().Clear();
    m_pPresentedRects[m_CurrentBuffer].Clear();
}

void CDirtyRectFrame::SetBackgroundFrame(CFrameInterface* pFrame)
{
    m_pBackgroundFrame = pFrame;
    MarkAllDirty();
}

void CDirtyRectFrame::GetRect(CRect* pOut)
{
    CFrame::GetRect(pOut);
    // Drawing clips to this rectangle: an override reaching past the frame must not let it write outside.
    if (m_pRectOverride && !ClipRect(*m_pRectOverride, pOut)) pOut->Set(pOut->left, pOut->top, pOut->left, pOut->top);
}

template <class F> void CDirtyRectFrame::ForEachRedrawPart(const CRect& DestRect, const CRect* pSourceRect, F Draw)
{
    const int ShiftX = m_RedrawRects.GetShiftX(), ShiftY = m_RedrawRects.GetShiftY();
    // Unsigned: a rectangle reaching left of or above the frame draws nothing here.
    const u32 cy0 = static_cast<u32>(DestRect.top) >> ShiftY, cy1 = static_cast<u32>(DestRect.bottom) >> ShiftY;
    const u32 cx0 = static_cast<u32>(DestRect.left) >> ShiftX, cx1 = static_cast<u32>(DestRect.right) >> ShiftX;
    if (DestRect.left < 0 || DestRect.top < 0) return;
    for (u32 cy = cy0; cy <= cy1 && cy < m_RedrawRects.GetCellsDown(); ++cy)
        for (u32 cx = cx0; cx <= cx1 && cx < m_RedrawRects.GetCellsAcross(); ++cx)
        {
            if (!m_RedrawRects.IsCellDirty(cx, cy)) continue;
            CRect Run;
            m_RedrawRects.GetDirtyRun(&cx, cy, cx1, &Run);
            CRect Dest = DestRect;
            CRect Source = pSourceRect ? *pSourceRect : DestRect;
            if (ClipRects(Run, &Source, &Dest)) Draw(Dest, Source);
        }
}

bool CDirtyRectFrame::BlitRectNoClip(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect,
                                     CBlitType* pBlitType)
{
    switch (m_TrackingMode)
    {
    case kTrackNormal: {
        const bool bDrawn = CFrame::BlitRectNoClip(pSource, pSourceRect, pDestRect, pBlitType);
        Record(*pDestRect);
        return bDrawn;
    }
    case kTrackRestricted: {
        bool bDrawn = false;
        ForEachRedrawPart(*pDestRect, pSourceRect, [&](CRect Dest, CRect Source) {
            bDrawn = CFrame::BlitRectNoClip(pSource, &Source, &Dest, pBlitType) || bDrawn;
        });
        return bDrawn;
    }
    case kTrackAllBuffers: {
        const bool bDrawn = CFrame::BlitRectNoClip(pSource, pSourceRect, pDestRect, pBlitType);
        RecordAllPending(*pDestRect);
        return bDrawn;
    }
    case kTrackRecordNoDrawing:
        m_RedrawRects.AddDirtyRect(*pDestRect);
        return true;
    default:
        return CFrame::BlitRectNoClip(pSource, pSourceRect, pDestRect, pBlitType);
    }
}

void CDirtyRectFrame::FillRect(const CRect& Rect, const CColor& Colour)
{
    // The fill takes its corners in any order: record the rectangle it actually covers.
    const CRect r = Normalised(Rect);
    switch (m_TrackingMode)
    {
    case kTrackNormal:
        CFrame::FillRect(r, Colour);
        Record(r);
        break;
    case kTrackRestricted:
        ForEachRedrawPart(r, nullptr, [&](CRect Dest, CRect) { CFrame::FillRect(Dest, Colour); });
        break;
    case kTrackAllBuffers:
        CFrame::FillRect(r, Colour);
        RecordAllPending(r);
        break;
    case kTrackRecordNoDrawing:
        m_RedrawRects.AddDirtyRect(r);
        break;
    default:
        CFrame::FillRect(r, Colour);
        break;
    }
}

bool CDirtyRectFrame::BlitX(CBlitXParams& Params)
{
    switch (m_TrackingMode)
    {
    case kTrackNormal: {
        const bool bDrawn = CFrame::BlitX(Params);
        if (bDrawn) Record(Params.m_DrawnRect);
        return bDrawn;
    }
    case kTrackRestricted:
        // Drawing only inside dirty areas is not supported for the extended blit.
        JASSERT(0);
        return false;
    case kTrackAllBuffers: {
        const bool bDrawn = CFrame::BlitX(Params);
        if (bDrawn) RecordAllPending(Params.m_DrawnRect);
        return bDrawn;
    }
    case kTrackRecordNoDrawing: {
        // Only the covered rect is wanted: the blit computes it without drawing.
        CBlitXParams Measure = Params;
        Measure.m_bDraw = 0;
        const bool bMeasured = CFrame::BlitX(Measure);
        Params.m_DrawnRect = Measure.m_DrawnRect;
        if (bMeasured) m_RedrawRects.AddDirtyRect(Measure.m_DrawnRect);
        return bMeasured;
    }
    default:
        return CFrame::BlitX(Params);
    }
}

bool CDirtyRectFrame::RenderShape2D(const CShape2D& Shape, CShapeFill& Fill)
{
    if (m_TrackingMode == kTrackRestricted) return false;
    const bool bDrawn = CFrame::RenderShape2D(Shape, Fill);
    if (bDrawn && m_TrackingMode == kTrackNormal) Record(Fill.m_DrawnRect);
    if (bDrawn && m_TrackingMode == kTrackAllBuffers) RecordAllPending(Fill.m_DrawnRect);
    return bDrawn;
}

u8* CDirtyRectFrame::GetBuffer(const CRect& Area)
{
    switch (m_TrackingMode)
    {
    case kTrackNormal:
        Record(Area);
        break;
    case kTrackAllBuffers:
        RecordAllPending(Area);
        break;
    case kTrackRedrawOnly:
        m_RedrawRects.AddDirtyRect(Area);
        break;
    default:
        break;
    }
    return m_pBuffer;
}

void CDirtyRectFrame::Fill(const CColor& Colour)
{
    Pending().MarkAllDirty();
    m_RedrawRects.MarkAllDirty();
    CFrame::Fill(Colour);
}

void CDirtyRectFrame::DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour)
{
    // End points beyond the coordinate limit draw nothing (as the frame's line), so nothing is recorded.
    if (!IsWithinCoordinateLimit(X1) || !IsWithinCoordinateLimit(Y1) || !IsWithinCoordinateLimit(X2) ||
        !IsWithinCoordinateLimit(Y2))
        return;
    Record(CRect(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2) + 1, std::max(Y1, Y2) + 1));
    CFrame::DrawLine(X1, Y1, X2, Y2, Colour);
}

void CDirtyRectFrame::DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width)
{
    // Thick lines at 32 bits draw through RenderShape2D, which records their full width.
    Record(CRect(EdgeOf(std::floor(std::min(X1, X2))) - 1, EdgeOf(std::floor(std::min(Y1, Y2))) - 1,
                 EdgeOf(std::ceil(std::max(X1, X2) + 1.0f)) + 1, EdgeOf(std::ceil(std::max(Y1, Y2) + 1.0f)) + 1));
    CFrame::DrawLineF(X1, Y1, X2, Y2, Colour, Width);
}

void CDirtyRectFrame::SetPixel(int X, int Y, const CColor& Colour)
{
    if (!IsWithinCoordinateLimit(X) || !IsWithinCoordinateLimit(Y)) return;
    Record(CRect(X, Y, X + 1, Y + 1));
    CFrame::SetPixel(X, Y, Colour);
}

void CDirtyRectFrame::RemapRect(const CRect& Rect, const u8* pTable)
{
    Record(Rect);
    CFrame::RemapRect(Rect, pTable);
}

void CDirtyRectFrame::EraseRect(const CRect& Rect)
{
    Record(Rect);
    CFrame::ClearRect(Rect);
}

void CDirtyRectFrame::Clear()
{
    RestoreDirtyAreas();
    m_RedrawRects.Clear();
}

void CDirtyRectFrame::RestoreDirtyAreas()
{
    CRect Limit;
    GetRect(&Limit);
    CBlitType* pNormal = &GetBlitNormal();
    const u32 Across = m_RedrawRects.GetCellsAcross(), Down = m_RedrawRects.GetCellsDown();
    for (u32 cy = 0; cy < Down; ++cy)
        for (u32 cx = 0; cx < Across; ++cx)
        {
            if (!m_RedrawRects.IsCellDirty(cx, cy)) continue;
            CRect Run;
            m_RedrawRects.GetDirtyRun(&cx, cy, Across, &Run);
            if (m_pBackgroundFrame)
            {
                // The grid reaches past the frame, and the background may be smaller than it: clip to both.
                const CRect Background(0, 0, static_cast<int>(m_pBackgroundFrame->GetWidth()),
                                       static_cast<int>(m_pBackgroundFrame->GetHeight()));
                CRect Source = Run;
                if (ClipRects(Limit, &Source, &Run) && ClipRects(Background, &Source, &Run))
                    CFrame::BlitRectNoClip(m_pBackgroundFrame, &Source, &Run, pNormal);
            }
            else if (m_BackgroundColor.GetAlpha() != 0)
                CFrame::FillRect(Run, m_BackgroundColor);
            else
                CFrame::ClearRect(Run);
        }
}

void CDirtyRectFrame::RestoreDirtyAreasFrom(CFrameInterface* pFrame)
{
    CFrameInterface* pOld = m_pBackgroundFrame;
    m_pBackgroundFrame = pFrame;
    Clear();
    m_pBackgroundFrame = pOld;
    m_TrackingMode = kTrackRecordNoDrawing;
}

void CDirtyRectFrame::StartTrackingAndRestore()
{
    m_TrackingMode = kTrackNormal;
    RestoreDirtyAreas();
}

void CDirtyRectFrame::CopyDirtyRectsTo(CFrameInterface* pDest, CBlitType* pBlitType)
{
    // A page shown at another brightness than its last copy is presented whole.
    float Brightness = 1.0f;
    if (pDest->GetPresentBrightness(&Brightness))
    {
        if (Brightness != m_pBufferBrightness[m_CurrentBuffer])
        {
            Pending().MarkAllDirty();
            m_pBufferBrightness[m_CurrentBuffer] = Brightness;
        }
    }
    m_CopyRects.CopyFrom(Pending());
    m_CopyRects.MergeFrom(m_pPresentedRects[m_CurrentBuffer]);
    // The grid reaches past this frame's edges: every run is kept inside both frames.
    const CRect Bounds(0, 0, static_cast<int>(std::min<u32>(pDest->GetWidth(), m_Width)),
                       static_cast<int>(std::min<u32>(pDest->GetHeight(), m_Height)));
    const u32 Across = m_CopyRects.GetCellsAcross(), Down = m_CopyRects.GetCellsDown();
    for (u32 cy = 0; cy < Down; ++cy)
        for (u32 cx = 0; cx < Across; ++cx)
        {
            if (!m_CopyRects.IsCellDirty(cx, cy)) continue;
            CRect Run;
            m_CopyRects.GetDirtyRun(&cx, cy, Across, &Run);
            if (!ClipRect(Bounds, &Run)) continue;
            CRect Source = Run;
            pDest->Blit(this, &Source, &Run, pBlitType);
        }
    m_pPresentedRects[m_CurrentBuffer].CopyFrom(Pending());
    Pending().Clear();
}
