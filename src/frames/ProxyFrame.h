// Proxy frames: drawing surfaces without pixels of their own that pass every drawing call on to another frame,
// moved by an offset, clipped to a rectangle or faded by an opacity. None owns the frame it wraps.
#pragma once

#include "foundation/Point.h"
#include "frames/FrameInterface.h"

// Passes every operation of the drawing interface unchanged to the wrapped frame (which must be set before use).
// The palette query is the interface's own: a proxy reports no palette.
class CProxyFrame : public CFrameInterface
{
    DECLARE_CLASS_INFO(CProxyFrame)
    static void DeclareProperties() {}

public:
    CProxyFrame() = default;
    explicit CProxyFrame(CFrameInterface* pFrame) { CProxyFrame::SetFrame(pFrame); }

    virtual void SetFrame(CFrameInterface* pFrame) { m_pFrame = pFrame; }
    CFrameInterface* GetFrame() const { return m_pFrame; }

    // The wrapped frame's usage and this proxy's own pointer.
    u32 GetMemoryUsage() const override { return (m_pFrame ? m_pFrame->GetMemoryUsage() : 0) + sizeof(m_pFrame); }
    // Every call that draws or reads pixels goes through PassThrough first.
    bool Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType) override
    {
        PassThrough();
        return m_pFrame->Blit(pSource, pSourceRect, pDestRect, pBlitType);
    }
    bool BlitX(CBlitXParams& Params) override
    {
        PassThrough();
        return m_pFrame->BlitX(Params);
    }
    bool RenderShape2D(const CShape2D& Shape, CShapeFill& Fill) override
    {
        PassThrough();
        return m_pFrame->RenderShape2D(Shape, Fill);
    }
    void Clear() override
    {
        PassThrough();
        m_pFrame->Clear();
    }
    void ClearRect(const CRect& Rect) override
    {
        PassThrough();
        m_pFrame->ClearRect(Rect);
    }
    void Fill(const CColor& Colour) override
    {
        PassThrough();
        m_pFrame->Fill(Colour);
    }
    void FillWithByte(int Value) override
    {
        PassThrough();
        m_pFrame->FillWithByte(Value);
    }
    void FillRect(const CRect& Rect, const CColor& Colour) override
    {
        PassThrough();
        m_pFrame->FillRect(Rect, Colour);
    }
    int GetBitDepth() override { return m_pFrame->GetBitDepth(); }
    int GetBytesPerPixel() override { return m_pFrame->GetBytesPerPixel(); }
    u8* GetBuffer(const CRect& Area) override
    {
        PassThrough();
        return m_pFrame->GetBuffer(Area);
    }
    u8* GetBufferForRead() override
    {
        PassThrough();
        return m_pFrame->GetBufferForRead();
    }
    u8* GetBuffer20() override
    {
        PassThrough();
        return m_pFrame->GetBuffer20();
    }
    u8* GetBuffer40() override
    {
        PassThrough();
        return m_pFrame->GetBuffer40();
    }
    u8* GetBuffer60() override
    {
        PassThrough();
        return m_pFrame->GetBuffer60();
    }
    u8* GetBuffer80() override
    {
        PassThrough();
        return m_pFrame->GetBuffer80();
    }
    void GetRect(CRect* pOut) override { m_pFrame->GetRect(pOut); }
    u32 GetFlags() override { return m_pFrame->GetFlags(); }
    u32 GetHeight() override { return m_pFrame->GetHeight(); }
    u32 GetScanWidth() override { return m_pFrame->GetScanWidth(); }
    u32 GetShiftX() override { return m_pFrame->GetShiftX(); }
    u32 GetShiftY() override { return m_pFrame->GetShiftY(); }
    int GetXOffset() override { return m_pFrame->GetXOffset(); }
    int GetYOffset() override { return m_pFrame->GetYOffset(); }
    u32 GetWidth() override { return m_pFrame->GetWidth(); }
    const u32* GetRowTable() override { return m_pFrame->GetRowTable(); }
    const u32* GetRowTable20() override { return m_pFrame->GetRowTable20(); }
    const u32* GetRowTable40() override { return m_pFrame->GetRowTable40(); }
    const u32* GetRowTable60() override { return m_pFrame->GetRowTable60(); }
    const u32* GetRowTable80() override { return m_pFrame->GetRowTable80(); }
    void DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour) override
    {
        PassThrough();
        m_pFrame->DrawLine(X1, Y1, X2, Y2, Colour);
    }
    void DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width) override
    {
        PassThrough();
        m_pFrame->DrawLineF(X1, Y1, X2, Y2, Colour, Width);
    }
    u32 GetPixel(int X, int Y) override
    {
        PassThrough();
        return m_pFrame->GetPixel(X, Y);
    }
    bool GetPixelColor(int X, int Y, CColor* pOut) override
    {
        PassThrough();
        return m_pFrame->GetPixelColor(X, Y, pOut);
    }
    void SetPixel(int X, int Y, const CColor& Colour) override
    {
        PassThrough();
        m_pFrame->SetPixel(X, Y, Colour);
    }
    bool HitTest(int X, int Y) override
    {
        PassThrough();
        return m_pFrame->HitTest(X, Y);
    }
    void RemapRect(const CRect& Rect, const u8* pTable) override
    {
        PassThrough();
        m_pFrame->RemapRect(Rect, pTable);
    }

    using CFrameInterface::ClearRect;
    using CFrameInterface::DrawLine;
    using CFrameInterface::FillRect;
    using CFrameInterface::RemapRect;

protected:
    // Called before any call that draws or reads pixels is passed on as it is: a proxy that records drawing ends its
    // recording here, so that whatever it does not record itself (now or in a call added later) cannot slip past it.
    virtual void PassThrough() {}

    CFrameInterface* m_pFrame = nullptr;
};

// The frame whose pixels pFrame's buffers and row tables are: the innermost frame behind a chain of proxies (the last
// one set), else pFrame itself. Reads through a proxy's buffers are bounded by this frame's size, not the proxy's.
CFrameInterface* GetPixelOwner(CFrameInterface* pFrame);

// Keeps drawing inside a rectangle given in the wrapped frame's drawing coordinates.
class CClippedProxyFrame : public CProxyFrame
{
    DECLARE_CLASS_INFO(CClippedProxyFrame)
    static void DeclareProperties() {}

public:
    // No frame and an empty rectangle until SetFrame or SetClippingRect.
    CClippedProxyFrame() = default;
    // The whole of pFrame.
    explicit CClippedProxyFrame(CFrameInterface* pFrame) { CClippedProxyFrame::SetFrame(pFrame); }

    // Wraps pFrame and clips to its whole rectangle.
    void SetFrame(CFrameInterface* pFrame) override;
    // Not intersected with the wrapped frame here (GetRect does that). An inverted rectangle is a programming error.
    void SetClippingRect(const CRect* pClippingRect);
    const CRect& GetClippingRect() const { return m_ClippingRect; }
    // Clips the rectangle in place and clears what is left of it in the wrapped frame.
    virtual void ClearRect(CRect* pRect);

    // Source and destination are clipped in place; false when nothing is left.
    bool Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType) override;
    void FillRect(const CRect& Rect, const CColor& Colour) override;
    // The clipping rectangle clipped to the wrapped frame's; an empty result keeps only its left and top.
    void GetRect(CRect* pOut) override;
    u32 GetHeight() override { return static_cast<u32>(m_ClippingRect.Height()); }
    u32 GetWidth() override { return static_cast<u32>(m_ClippingRect.Width()); }
    void DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour) override;
    void DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width) override;
    u32 GetPixel(int X, int Y) override;
    bool GetPixelColor(int X, int Y, CColor* pOut) override;
    void SetPixel(int X, int Y, const CColor& Colour) override;
    bool HitTest(int X, int Y) override;
    void RemapRect(const CRect& Rect, const u8* pTable) override;

    using CProxyFrame::ClearRect;
    using CProxyFrame::DrawLine;
    using CProxyFrame::FillRect;
    using CProxyFrame::RemapRect;

private:
    CRect m_ClippingRect;
};

// Moves drawing: a point (x, y) given to the proxy lands at (x - x offset, y - y offset) on the wrapped frame.
class COffsetProxyFrame : public CProxyFrame
{
    DECLARE_CLASS_INFO(COffsetProxyFrame)
    static void DeclareProperties() {}

public:
    COffsetProxyFrame() = default;
    COffsetProxyFrame(CFrameInterface* pFrame, const CPoint& Offset) : COffsetProxyFrame(pFrame, Offset.x, Offset.y) {}
    COffsetProxyFrame(CFrameInterface* pFrame, int X, int Y) : CProxyFrame(pFrame), m_XOffset(X), m_YOffset(Y) {}

    void SetOffset(int X, int Y) { m_XOffset = X, m_YOffset = Y; }
    // Clears a moved copy of the rectangle in the wrapped frame.
    virtual void ClearRect(CRect* pRect);

    // The destination rectangle is moved in place.
    bool Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType) override;
    // Draws a moved copy of the request; the covered rect comes back in this proxy's coordinates.
    bool BlitX(CBlitXParams& Params) override;
    void FillRect(const CRect& Rect, const CColor& Colour) override;
    void GetRect(CRect* pOut) override;
    int GetXOffset() override { return m_XOffset; }
    int GetYOffset() override { return m_YOffset; }
    void DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour) override;
    void DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width) override;
    u32 GetPixel(int X, int Y) override { return m_pFrame->GetPixel(X - m_XOffset, Y - m_YOffset); }
    bool GetPixelColor(int X, int Y, CColor* pOut) override
    {
        return m_pFrame->GetPixelColor(X - m_XOffset, Y - m_YOffset, pOut);
    }
    void SetPixel(int X, int Y, const CColor& Colour) override
    {
        m_pFrame->SetPixel(X - m_XOffset, Y - m_YOffset, Colour);
    }
    bool HitTest(int X, int Y) override { return m_pFrame->HitTest(X - m_XOffset, Y - m_YOffset); }
    void RemapRect(const CRect& Rect, const u8* pTable) override;

    using CProxyFrame::ClearRect;
    using CProxyFrame::DrawLine;
    using CProxyFrame::FillRect;
    using CProxyFrame::RemapRect;

    int m_XOffset = 0;
    int m_YOffset = 0;
};

// Moves drawing by an offset and keeps it inside a visible rectangle: how a window draws its child at the child's
// own origin. Set the offset before the clipping rectangle: a later offset does not move a stored rectangle.
class COffsetClippedProxyFrame : public CProxyFrame
{
    DECLARE_CLASS_INFO(COffsetClippedProxyFrame)
    static void DeclareProperties() {}

public:
    COffsetClippedProxyFrame() : m_OffsetProxy(&m_ClipProxy, 0, 0) {}
    explicit COffsetClippedProxyFrame(CFrameInterface* pFrame) : COffsetClippedProxyFrame()
    {
        COffsetClippedProxyFrame::SetFrame(pFrame);
    }

    void SetFrame(CFrameInterface* pFrame) override;
    // Offsets of a million or more either way are programming errors.
    void SetOffset(int X, int Y);
    CPoint GetOffset() const { return CPoint(m_OffsetProxy.m_XOffset, m_OffsetProxy.m_YOffset); }
    // Rect is in this proxy's coordinates; it is stored moved into the wrapped frame's.
    void SetClippingRect(const CRect& Rect);
    // The stored clipping rectangle in the wrapped frame's coordinates, to save and restore it unmoved.
    const CRect& GetOuterClippingRect() const { return m_ClipProxy.GetClippingRect(); }
    void SetOuterClippingRect(const CRect& Rect) { m_ClipProxy.SetClippingRect(&Rect); }
    // Moves the rectangle in place, clips it in place to the visible rectangle and clears what is left.
    virtual void ClearRect(CRect* pRect);

    bool Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType) override;
    // Moved like the offset proxy's, not clipped.
    bool BlitX(CBlitXParams& Params) override;
    void FillRect(const CRect& Rect, const CColor& Colour) override;
    // The visible rectangle in this proxy's coordinates.
    void GetRect(CRect* pOut) override;
    u32 GetHeight() override { return m_ClipProxy.GetHeight(); }
    u32 GetWidth() override { return m_ClipProxy.GetWidth(); }
    int GetXOffset() override { return m_OffsetProxy.m_XOffset + m_pFrame->GetXOffset(); }
    int GetYOffset() override { return m_OffsetProxy.m_YOffset + m_pFrame->GetYOffset(); }
    void DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour) override;
    void DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width) override;
    u32 GetPixel(int X, int Y) override;
    bool GetPixelColor(int X, int Y, CColor* pOut) override;
    void SetPixel(int X, int Y, const CColor& Colour) override;
    bool HitTest(int X, int Y) override;
    void RemapRect(const CRect& Rect, const u8* pTable) override;

    using CProxyFrame::ClearRect;
    using CProxyFrame::DrawLine;
    using CProxyFrame::FillRect;
    using CProxyFrame::RemapRect;

private:
    // The wrapped frame's part that drawing may reach (the clipping rectangle clipped to the frame).
    CRect GetVisibleRect()
    {
        CRect Visible;
        m_ClipProxy.GetRect(&Visible);
        return Visible;
    }
    // Whether the point, moved into the wrapped frame's coordinates, lies inside the visible rectangle.
    bool MoveInside(int* pX, int* pY);

    COffsetProxyFrame m_OffsetProxy; // holds the offsets; wraps m_ClipProxy
    CClippedProxyFrame m_ClipProxy;  // holds the clipping rectangle; wraps the real frame
};

// Fades drawing: colours lose alpha and blits blend by the opacity (0 draws nothing).
class COpacityProxyFrame : public CProxyFrame
{
    DECLARE_CLASS_INFO(COpacityProxyFrame)
    static void DeclareProperties() {}

public:
    COpacityProxyFrame() = default;
    COpacityProxyFrame(CFrameInterface* pFrame, float Opacity) : CProxyFrame(pFrame), m_Opacity(Opacity) {}

    // Within 0 .. 1.
    void SetOpacity(float Opacity) { m_Opacity = Opacity; }
    float GetOpacity() const { return m_Opacity; }

    // Scales the blit type's blend level for this one call and sets it back.
    bool Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType) override;
    bool BlitX(CBlitXParams& Params) override;
    void Fill(const CColor& Colour) override;
    void FillRect(const CRect& Rect, const CColor& Colour) override;
    void DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour) override;
    void DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width) override;
    void SetPixel(int X, int Y, const CColor& Colour) override;

    using CProxyFrame::DrawLine;
    using CProxyFrame::FillRect;

private:
    // False when nothing is to be drawn (opacity 0).
    bool IsVisible() const { return m_Opacity > 0.0f; }
    CColor Faded(const CColor& Colour) const;

    float m_Opacity = 1.0f;
};
