// CDirtyRectFrame: the off-screen frame that records the area of every drawing call, repaints those areas from its
// background and presents only them to another frame (the screen), once per display page.
#pragma once

#include "frames/DirtyRects.h"
#include "frames/Frame.h"

// Per picture its owner calls Clear (repaints what the last picture drew), draws, CopyDirtyRectsTo the screen, and
// NextBuffer once the screen flipped. Each display page keeps what was drawn since it was last presented (pending)
// and what was copied to it then (presented); presenting a page copies the union of the two. A single page keeps
// what it was handed: it copies its pending grid alone, which Clear's repainting adds to.
class CDirtyRectFrame : public CFrame
{
    DECLARE_CLASS_INFO(CDirtyRectFrame)
    static void DeclareProperties() {}

public:
    // What drawing calls record and whether they draw (see SetTrackingMode).
    enum ETrackingMode
    {
        kTrackNormal = 0,          // draw and record into the current page and the redraw grid
        kTrackRestricted = 2,      // draw blits and fills only inside areas already dirty; record nothing
        kTrackAllBuffers = 3,      // draw and record into every page (not the redraw grid)
        kTrackRedrawOnly = 4,      // draw; buffer requests record into the redraw grid only
        kTrackRecordNoDrawing = 5, // blits and fills only record into the redraw grid
        kTrackRetained = 6,        // blits, fills, pixels, remaps and lines draw only inside the fresh areas and
                                   // record into every page only: the drawing stays until what is under it changes
    };

    CDirtyRectFrame();
    ~CDirtyRectFrame() override;

    bool BlitX(CBlitXParams& Params) override;
    bool RenderShape2D(const CShape2D& Shape, CShapeFill& Fill) override;
    // Repaints the areas drawn since the last Clear and forgets them; the frame itself is not cleared.
    void Clear() override;
    void Fill(const CColor& Colour) override;
    void FillRect(const CRect& Rect, const CColor& Colour) override;
    u8* GetBuffer(const CRect& Area) override;
    // The override rectangle when one is set (kept inside the frame), else the frame's own.
    void GetRect(CRect* pOut) override;
    void DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour) override;
    void DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width) override;
    void SetPixel(int X, int Y, const CColor& Colour) override;
    void RemapRect(const CRect& Rect, const u8* pTable) override;
    bool BlitRectNoClip(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType) override;
    // Adds the rectangle to every page and to the redraw grid.
    virtual void InvalidateRect(const CRect& Rect) { AddDirtyRectToAllBuffers(Rect); }
    // Records the rectangle, then clears its pixels.
    virtual void EraseRect(const CRect& Rect);

    using CFrame::DrawLine;
    using CFrame::FillRect;
    using CFrame::RemapRect;

    // What a line's pixels cover, and what a smoothed line's do (its softened edge a pixel beyond): what the frame
    // records for them, and what a recorder of them notes.
    static CRect GetLineBox(int X1, int Y1, int X2, int Y2)
    {
        const CRect Ends = Normalised(CRect(X1, Y1, X2, Y2));
        return CRect(Ends.left, Ends.top, Ends.right + 1, Ends.bottom + 1);
    }
    static CRect GetSmoothedLineBox(float X1, float Y1, float X2, float Y2, float Width, int BitDepth);

    // The frame, every grid sized to it, everything dirty.
    bool Create(int Width, int Height, int BitDepth);
    // Count display pages (at least one); the current page becomes 0, every grid clean, every brightness 1.0.
    void SetNumBuffers(u32 Count);
    void NextBuffer() { m_CurrentBuffer = m_CurrentBuffer + 1 >= m_NumBuffers ? 0 : m_CurrentBuffer + 1; }
    u32 GetNumBuffers() const { return m_NumBuffers; }
    u32 GetCurrentBuffer() const { return m_CurrentBuffer; }
    // Takes effect at the next drawing call.
    void SetTrackingMode(int Mode) { m_TrackingMode = Mode; }
    int GetTrackingMode() const { return m_TrackingMode; }
    // Every page and the redraw grid entirely dirty.
    void MarkAllDirty();
    void AddDirtyRect(const CRect& Rect);
    void AddDirtyRectToAllBuffers(const CRect& Rect);
    void AddDirtyRectToAllBuffers(int Left, int Top, int Right, int Bottom)
    {
        AddDirtyRectToAllBuffers(CRect(Left, Top, Right, Bottom));
    }
    void ClearCurrentBuffer();
    // The picture that repaints drawn areas (not owned; null repaints with the background colour); marks all dirty.
    void SetBackgroundFrame(CFrameInterface* pFrame);
    CFrameInterface* GetBackgroundFrame() const { return m_pBackgroundFrame; }
    // Used when there is no background frame; a colour of alpha 0 repaints with zeros.
    void SetBackgroundColor(u32 Red, u32 Green, u32 Blue, u32 Alpha) { m_BackgroundColor.Set(Red, Green, Blue, Alpha); }
    // Null removes the override; the rectangle is not copied and must outlive its use.
    void SetRectOverride(const CRect* pRect) { m_pRectOverride = pRect; }
    // Repaints the areas of the redraw grid (without forgetting them). With a single page the page is to present
    // them; with more, the repainting records nothing (each page presents what it was last handed again).
    void RestoreDirtyAreas();
    // Repaints the rectangle from the background now (after Clear): it becomes fresh and every page presents it. A
    // cell's fresh area is one box, so what lies between the rectangle and the cell's fresh box is repainted too.
    void Repaint(const CRect& Rect);
    // Where a picture drawn in kTrackRetained may stay from one picture to the next (empty: nowhere). Until the next
    // Clear, drawing in the other modes inside it first repaints from the background what it is about to cover
    // beyond the fresh areas, so that under a kept picture every change lies in the fresh areas, where the kept
    // picture is drawn again.
    void SetRetainedZone(const CRect& Zone)
    {
        m_NumRetainedZones = 0;
        AddRetainedZone(Zone);
    }
    // Another rectangle of the zone (a few are kept apart, more share one bounding rectangle).
    void AddRetainedZone(const CRect& Zone);
    bool HasRetainedZone() const { return m_NumRetainedZones > 0; }
    // Whether the rectangle (in the frame's pixels) meets the retained zone.
    bool MeetsRetainedZone(const CRect& Rect) const;
    // Whether a fresh area meets the rectangle: a picture kept there must be drawn again.
    bool MeetsFreshArea(const CRect& Rect) const;
    // A rectangle every fresh area lies within (empty when none is fresh): what it does not meet needs no closer look.
    const CRect& GetFreshExtent() const { return m_FreshRects.GetBounds(); }
    // Clear with pFrame as the background this once; leaves tracking mode 5 set.
    void RestoreDirtyAreasFrom(CFrameInterface* pFrame);
    void StartTrackingAndRestore();
    // Presents the current page: copies every dirty run of its pending grid (and, with more than one page, of its
    // presented grid) to pDest with the blit type, then the page's pending grid becomes its presented grid.
    void CopyDirtyRectsTo(CFrameInterface* pDest, CBlitType* pBlitType);

    const CDirtyRects& GetPendingRects(u32 Page) const { return m_pPendingRects[Page]; }
    const CDirtyRects& GetPresentedRects(u32 Page) const { return m_pPresentedRects[Page]; }
    const CDirtyRects& GetRedrawRects() const { return m_RedrawRects; }

private:
    CDirtyRects& Pending() { return m_pPendingRects[m_CurrentBuffer]; }
    // Pending grid of the current page and the redraw grid.
    void Record(const CRect& Rect);
    void RecordAllPending(const CRect& Rect);
    void FreePages();
    // Calls Draw(destination part, source part) for every part of DestRect (pixel coordinates) lying in a dirty run
    // of the grid (the redraw grid, or the fresh areas), the source rectangle (null for fills) moved alike.
    template <class F>
    void ForEachPart(const CDirtyRects& Grid, const CRect& DestRect, const CRect* pSourceRect, F Draw);
    // A call covering Box: in kTrackRetained, DrawPart(part) for each part over a fresh area, recorded into every page;
    // otherwise the fresh areas take Box in, it is recorded and DrawWhole() draws it.
    template <class W, class P> void DrawCovering(const CRect& Box, W DrawWhole, P DrawPart);
    // Repaints one rectangle from the background (clipped to the frame and the background).
    void RestoreRect(const CRect& Rect);
    // Before drawing over Rect in a mode that draws freely: inside the retained zone, repaints what the fresh areas
    // grow by; the fresh areas take in Rect.
    void Freshen(const CRect& Rect);
    // Grows the cell's fresh box to take in Part (inside the cell), repainting every pixel it gains; the new box.
    CRect FreshenCell(u32 cx, u32 cy, const CRect& Part);

    CColor m_BackgroundColor;
    CFrameInterface* m_pBackgroundFrame = nullptr;
    u32 m_CurrentBuffer = 0;
    u32 m_NumBuffers = 0;
    CDirtyRects* m_pPendingRects = nullptr;
    CDirtyRects* m_pPresentedRects = nullptr;
    float* m_pBufferBrightness = nullptr;
    CDirtyRects m_RedrawRects;
    // Per cell, a box every pixel of which was repainted or drawn since the last Clear (the fresh areas).
    CDirtyRects m_FreshRects;
    CDirtyRects m_CopyRects;
    static constexpr u32 kMaxRetainedZones = 4;
    CRect m_RetainedZones[kMaxRetainedZones];
    u32 m_NumRetainedZones = 0;
    const CRect* m_pRectOverride = nullptr;
    int m_TrackingMode = kTrackNormal;
};
