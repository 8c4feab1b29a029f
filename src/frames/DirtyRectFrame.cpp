// CDirtyRectFrame: recording per tracking mode, restricted drawing, repainting and presenting the dirty runs.
#include "frames/DirtyRectFrame.h"

#include "blit/BlitNormal.h"
#include "foundation/Assert.h"
#include "math/Shape2D.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_INFO(CDirtyRectFrame, CFrame, 1.0f)

namespace
{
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
    m_FreshRects.SetSize(m_Width, m_Height);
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
    m_FreshRects.SetSize(m_Width, m_Height);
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

template <class F>
void CDirtyRectFrame::ForEachPart(const CDirtyRects& Grid, const CRect& DestRect, const CRect* pSourceRect, F Draw)
{
    const int ShiftX = Grid.GetShiftX(), ShiftY = Grid.GetShiftY();
    // A fill or a line may reach left of or above the frame: only the part on the grid is walked.
    CRect Within = DestRect;
    CRect WithinSource = pSourceRect ? *pSourceRect : DestRect;
    if (!ClipRects(Grid.GetGridRect(), &WithinSource, &Within)) return;
    const u32 cy0 = static_cast<u32>(Within.top) >> ShiftY, cy1 = static_cast<u32>(Within.bottom) >> ShiftY;
    const u32 cx0 = static_cast<u32>(Within.left) >> ShiftX, cx1 = static_cast<u32>(Within.right) >> ShiftX;
    for (u32 cy = cy0; cy <= cy1 && cy < Grid.GetCellsDown(); ++cy)
        for (u32 cx = cx0; cx <= cx1 && cx < Grid.GetCellsAcross(); ++cx)
        {
            if (!Grid.IsCellDirty(cx, cy)) continue;
            CRect Run;
            Grid.GetDirtyRun(&cx, cy, cx1, &Run);
            CRect Dest = Within;
            CRect Source = WithinSource;
            if (ClipRects(Run, &Source, &Dest)) Draw(Dest, Source);
        }
}

bool CDirtyRectFrame::BlitRectNoClip(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect,
                                     CBlitType* pBlitType)
{
    switch (m_TrackingMode)
    {
    case kTrackNormal: {
        Freshen(*pDestRect);
        const bool bDrawn = CFrame::BlitRectNoClip(pSource, pSourceRect, pDestRect, pBlitType);
        Record(*pDestRect);
        return bDrawn;
    }
    case kTrackRestricted: {
        bool bDrawn = false;
        ForEachPart(m_RedrawRects, *pDestRect, pSourceRect, [&](CRect Dest, CRect Source) {
            bDrawn = CFrame::BlitRectNoClip(pSource, &Source, &Dest, pBlitType) || bDrawn;
        });
        return bDrawn;
    }
    case kTrackRetained: {
        bool bDrawn = false;
        ForEachPart(m_FreshRects, *pDestRect, pSourceRect, [&](CRect Dest, CRect Source) {
            bDrawn = CFrame::BlitRectNoClip(pSource, &Source, &Dest, pBlitType) || bDrawn;
            RecordAllPending(Dest);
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
        Freshen(r);
        CFrame::FillRect(r, Colour);
        Record(r);
        break;
    case kTrackRestricted:
        ForEachPart(m_RedrawRects, r, nullptr, [&](CRect Dest, CRect) { CFrame::FillRect(Dest, Colour); });
        break;
    case kTrackRetained:
        ForEachPart(m_FreshRects, r, nullptr, [&](CRect Dest, CRect) {
            CFrame::FillRect(Dest, Colour);
            RecordAllPending(Dest);
        });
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
        if (HasRetainedZone())
        {
            // What it will cover is only known from a measuring pass.
            CBlitXParams Measure = Params;
            Measure.m_bDraw = 0;
            if (CFrame::BlitX(Measure)) Freshen(Measure.m_DrawnRect);
        }
        const bool bDrawn = CFrame::BlitX(Params);
        if (bDrawn) Record(Params.m_DrawnRect);
        return bDrawn;
    }
    case kTrackRestricted:
    case kTrackRetained:
        // Drawing only inside some areas is not supported for the extended blit.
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
    if (m_TrackingMode == kTrackRestricted || m_TrackingMode == kTrackRetained) return false;
    if (m_TrackingMode == kTrackNormal && HasRetainedZone() && Shape.m_Points.GetNumItems())
    {
        // The shape lies within its points' box; its smoothed edge reaches a pixel further.
        float Left = Shape.m_Points[0].x, Top = Shape.m_Points[0].y, Right = Left, Bottom = Top;
        for (u32 i = 1; i < Shape.m_Points.GetNumItems(); ++i)
        {
            Left = std::min(Left, Shape.m_Points[i].x);
            Right = std::max(Right, Shape.m_Points[i].x);
            Top = std::min(Top, Shape.m_Points[i].y);
            Bottom = std::max(Bottom, Shape.m_Points[i].y);
        }
        Freshen(CRect(EdgeOf(std::floor(Left)) - 1, EdgeOf(std::floor(Top)) - 1, EdgeOf(std::ceil(Right)) + 2,
                      EdgeOf(std::ceil(Bottom)) + 2));
    }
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
        Freshen(Area);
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
    m_FreshRects.MarkAllDirty();
    CFrame::Fill(Colour);
}

CRect CDirtyRectFrame::GetSmoothedLineBox(float X1, float Y1, float X2, float Y2, float Width, int BitDepth)
{
    // At 32 bits the line is a shape as wide as Width across it, which reaches half of it beyond the ends' box.
    const int Reach = BitDepth == 32 ? EdgeOf(std::ceil(std::min(std::fabs(Width), 1.0e6f) * 0.5f)) : 0;
    return CRect(EdgeOf(std::floor(std::min(X1, X2))) - 1 - Reach, EdgeOf(std::floor(std::min(Y1, Y2))) - 1 - Reach,
                 EdgeOf(std::ceil(std::max(X1, X2) + 1.0f)) + 1 + Reach,
                 EdgeOf(std::ceil(std::max(Y1, Y2) + 1.0f)) + 1 + Reach);
}

template <class W, class P> void CDirtyRectFrame::DrawCovering(const CRect& Box, W DrawWhole, P DrawPart)
{
    if (m_TrackingMode == kTrackRetained)
        return ForEachPart(m_FreshRects, Box, nullptr, [&](CRect Dest, CRect) {
            DrawPart(&Dest);
            RecordAllPending(Dest);
        });
    Freshen(Box);
    Record(Box);
    DrawWhole();
}

void CDirtyRectFrame::DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour)
{
    // End points beyond the coordinate limit draw nothing (as the frame's line), so nothing is recorded. Each fresh
    // part draws the pixels of the whole line inside it.
    if (CRect(X1, Y1, X2, Y2).IsWithinCoordinateLimit())
        DrawCovering(
            GetLineBox(X1, Y1, X2, Y2), [&] { CFrame::DrawLine(X1, Y1, X2, Y2, Colour); },
            [&](CRect* pPart) { CFrame::DrawLinePart(X1, Y1, X2, Y2, Colour, pPart); });
}

void CDirtyRectFrame::DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width)
{
    // Thick lines at 32 bits draw through RenderShape2D, which records their full width as well.
    DrawCovering(
        GetSmoothedLineBox(X1, Y1, X2, Y2, Width, GetBitDepth()),
        [&] { CFrame::DrawLineF(X1, Y1, X2, Y2, Colour, Width); },
        [&](CRect* pPart) { CFrame::DrawLineFPart(X1, Y1, X2, Y2, Colour, Width, pPart); });
}

void CDirtyRectFrame::SetPixel(int X, int Y, const CColor& Colour)
{
    const auto Draw = [&](CRect* = nullptr) { CFrame::SetPixel(X, Y, Colour); };
    if (IsWithinCoordinateLimit(X) && IsWithinCoordinateLimit(Y)) DrawCovering(CRect(X, Y, X + 1, Y + 1), Draw, Draw);
}

void CDirtyRectFrame::RemapRect(const CRect& Rect, const u8* pTable)
{
    DrawCovering(
        Rect, [&] { CFrame::RemapRect(Rect, pTable); }, [&](CRect* pPart) { CFrame::RemapRect(*pPart, pTable); });
}

void CDirtyRectFrame::EraseRect(const CRect& Rect)
{
    Freshen(Rect);
    Record(Rect);
    CFrame::ClearRect(Rect);
}

void CDirtyRectFrame::Clear()
{
    RestoreDirtyAreas();
    // What was repainted is fresh; the zone's kept picture is drawn again there.
    m_FreshRects.CopyFrom(m_RedrawRects);
    m_RedrawRects.Clear();
}

void CDirtyRectFrame::RestoreRect(const CRect& Rect)
{
    CRect Limit;
    GetRect(&Limit);
    CRect Run = Rect;
    if (m_pBackgroundFrame)
    {
        // The grid reaches past the frame, and the background may be smaller than it: clip to both.
        const CRect Background(0, 0, static_cast<int>(m_pBackgroundFrame->GetWidth()),
                               static_cast<int>(m_pBackgroundFrame->GetHeight()));
        CRect Source = Run;
        if (ClipRects(Limit, &Source, &Run) && ClipRects(Background, &Source, &Run))
            CFrame::BlitRectNoClip(m_pBackgroundFrame, &Source, &Run, &GetBlitNormal());
    }
    else if (m_BackgroundColor.GetAlpha() != 0)
        CFrame::FillRect(Run, m_BackgroundColor);
    else
        CFrame::ClearRect(Run);
}

void CDirtyRectFrame::Repaint(const CRect& Given)
{
    CRect Rect = Normalised(Given);
    if (!ClipRect(m_FreshRects.GetGridRect(), &Rect)) return;
    // A box per cell: what lies between this part and what is fresh already is repainted too.
    m_FreshRects.ForEachCellOf(
        Rect, [&](u32 cx, u32 cy, const CRect&, const CRect& Part) { RecordAllPending(FreshenCell(cx, cy, Part)); });
}

void CDirtyRectFrame::RestoreDirtyAreas()
{
    m_RedrawRects.ForEachDirtyRun([&](const CRect& Run) { RestoreRect(Run); });
    if (m_NumBuffers == 1) Pending().MergeFrom(m_RedrawRects);
}

void CDirtyRectFrame::AddRetainedZone(const CRect& Zone)
{
    if (Zone.IsEmpty()) return;
    if (m_NumRetainedZones < kMaxRetainedZones)
        m_RetainedZones[m_NumRetainedZones++] = Zone;
    else
        m_RetainedZones[kMaxRetainedZones - 1].Union(Zone);
}

bool CDirtyRectFrame::MeetsRetainedZone(const CRect& Rect) const
{
    for (u32 i = 0; i < m_NumRetainedZones; ++i)
        if (m_RetainedZones[i].Intersects(Rect)) return true;
    return false;
}

bool CDirtyRectFrame::MeetsFreshArea(const CRect& Rect) const
{
    if (Rect.IsEmpty()) return false;
    const int ShiftX = m_FreshRects.GetShiftX(), ShiftY = m_FreshRects.GetShiftY();
    const int cx0 = std::max(Rect.left, 0) >> ShiftX, cy0 = std::max(Rect.top, 0) >> ShiftY;
    const int cx1 = std::min((Rect.right - 1) >> ShiftX, static_cast<int>(m_FreshRects.GetCellsAcross()) - 1);
    const int cy1 = std::min((Rect.bottom - 1) >> ShiftY, static_cast<int>(m_FreshRects.GetCellsDown()) - 1);
    for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx)
        {
            const CDirtyCell& Cell = m_FreshRects.GetCell(static_cast<u32>(cx), static_cast<u32>(cy));
            if (!Cell.m_bDirty) continue;
            const int ox = cx << ShiftX, oy = cy << ShiftY;
            if (ox + Cell.m_Left < Rect.right && Rect.left < ox + Cell.m_Right && oy + Cell.m_Top < Rect.bottom &&
                Rect.top < oy + Cell.m_Bottom)
                return true;
        }
    return false;
}

void CDirtyRectFrame::Freshen(const CRect& Given)
{
    CRect Rect = Normalised(Given);
    if (!ClipRect(m_FreshRects.GetGridRect(), &Rect)) return;
    const int ShiftX = m_FreshRects.GetShiftX(), ShiftY = m_FreshRects.GetShiftY();
    // The boxes grow within the cells the rectangle touches, also where it does not reach.
    if (!MeetsRetainedZone(CRect(Rect.left >> ShiftX << ShiftX, Rect.top >> ShiftY << ShiftY,
                                 ((Rect.right - 1) >> ShiftX << ShiftX) + m_FreshRects.GetCellWidth(),
                                 ((Rect.bottom - 1) >> ShiftY << ShiftY) + m_FreshRects.GetCellHeight())))
    {
        // Outside the zone nothing is kept: what lies beyond the fresh areas is the background already.
        m_FreshRects.AddDirtyRect(Rect);
        return;
    }
    m_FreshRects.ForEachCellOf(Rect, [&](u32 cx, u32 cy, const CRect& Cell, const CRect& Part) {
        if (MeetsRetainedZone(Cell))
            FreshenCell(cx, cy, Part);
        else
            m_FreshRects.AddDirtyRect(Part);
    });
}

CRect CDirtyRectFrame::FreshenCell(u32 cx, u32 cy, const CRect& Part)
{
    // The cell's fresh box grows to take in the part: every pixel it gains is repainted first.
    const int ox = static_cast<int>(cx) << m_FreshRects.GetShiftX(), oy = static_cast<int>(cy)
                                                                          << m_FreshRects.GetShiftY();
    const CDirtyCell& Fresh = m_FreshRects.GetCell(cx, cy);
    const CRect Old = Fresh.m_bDirty
                          ? CRect(ox + Fresh.m_Left, oy + Fresh.m_Top, ox + Fresh.m_Right, oy + Fresh.m_Bottom)
                          : CRect(Part.left, Part.top, Part.left, Part.top);
    const CRect New(std::min(Old.left, Part.left), std::min(Old.top, Part.top), std::max(Old.right, Part.right),
                    std::max(Old.bottom, Part.bottom));
    if (Old.IsEmpty())
        RestoreRect(New);
    else
    {
        // Above, below, then left and right of the old box.
        if (New.top < Old.top) RestoreRect(CRect(New.left, New.top, New.right, Old.top));
        if (Old.bottom < New.bottom) RestoreRect(CRect(New.left, Old.bottom, New.right, New.bottom));
        if (New.left < Old.left) RestoreRect(CRect(New.left, Old.top, Old.left, Old.bottom));
        if (Old.right < New.right) RestoreRect(CRect(Old.right, Old.top, New.right, Old.bottom));
    }
    m_FreshRects.AddDirtyRect(Part);
    return New;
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
    // Pages that take turns were last handed another picture's areas; a single page still shows them.
    if (m_NumBuffers > 1) m_CopyRects.MergeFrom(m_pPresentedRects[m_CurrentBuffer]);
    // The grid reaches past this frame's edges: every run is kept inside both frames.
    const CRect Bounds(0, 0, static_cast<int>(std::min<u32>(pDest->GetWidth(), m_Width)),
                       static_cast<int>(std::min<u32>(pDest->GetHeight(), m_Height)));
    m_CopyRects.ForEachDirtyRun([&](CRect Run) {
        if (!ClipRect(Bounds, &Run)) return;
        CRect Source = Run;
        pDest->Blit(this, &Source, &Run, pBlitType);
    });
    m_pPresentedRects[m_CurrentBuffer].CopyFrom(Pending());
    Pending().Clear();
}
