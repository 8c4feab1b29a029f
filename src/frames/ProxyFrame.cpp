// Proxy frames: clipping, moving and fading the drawing calls they pass on.
#include "frames/ProxyFrame.h"

#include "blit/BlitType.h"
#include "foundation/Assert.h"

#include <algorithm>

// Adjusts drawing calls before handing them to a wrapped frame: coordinates are moved, areas and
// points are tested against a rectangle, or alpha is scaled. The proxy that does both moving and
// clipping keeps its offset and rectangle in two member proxies, but uses them only as storage and
// calls the real frame directly. It subtracts the offset first and clips second, because the
// rectangle is kept in the wrapped frame's coordinates; results that carry a position get the
// offset added back. Operations a proxy does not override reach the wrapped frame unchanged
// through the base class.
IMPLEMENT_CLASS_INFO(CProxyFrame, CFrameInterface, 1.0f)
IMPLEMENT_CLASS_INFO(CClippedProxyFrame, CProxyFrame, 1.0f)
IMPLEMENT_CLASS_INFO(COffsetProxyFrame, CProxyFrame, 1.0f)
IMPLEMENT_CLASS_INFO(COffsetClippedProxyFrame, CProxyFrame, 1.0f)
IMPLEMENT_CLASS_INFO(COpacityProxyFrame, CProxyFrame, 1.0f)

namespace
{
// Left and top are inside, right and bottom are not: with left 0 and right 10, X = 9 passes and X
// = 10 fails. A rectangle of zero width or height therefore contains no point.
bool Contains(const CRect& r, int X, int Y)
{
    return r.left <= X && X < r.right && r.top <= Y && Y < r.bottom;
}

// ClipLineF takes its limits as floats in the order left, top, right, bottom. The end points are
// changed in place, so callers pass the addresses of their own by-value parameters.
bool ClipLineToF(const CRect& Clip, float* pX1, float* pY1, float* pX2, float* pY2)
{
    const float Edges[4] = {static_cast<float>(Clip.left), static_cast<float>(Clip.top), static_cast<float>(Clip.right),
                            static_cast<float>(Clip.bottom)};
    return ClipLineF(Edges, pX1, pY1, pX2, pY2);
}
} // namespace

// Unwraps one proxy per turn until a frame that is not a proxy is reached. A proxy with nothing
// set inside ends the walk and is returned itself, so the answer is never null; pFrame must not be
// null.
CFrameInterface* GetPixelOwner(CFrameInterface* pFrame)
{
    while (pFrame->IsA(CProxyFrame::SGetClassInfo()))
    {
        CFrameInterface* pWrapped = static_cast<CProxyFrame*>(pFrame)->GetFrame();
        if (!pWrapped) break;
        pFrame = pWrapped;
    }
    return pFrame;
}

// CClippedProxyFrame

void CClippedProxyFrame::SetFrame(CFrameInterface* pFrame)
{
    // Setting a frame replaces any clipping rectangle set earlier, so a narrower one has to be set
    // afterwards. A null frame leaves the old rectangle in place.
    m_pFrame = pFrame;
    if (pFrame) pFrame->GetRect(&m_ClippingRect);
}

void CClippedProxyFrame::SetClippingRect(const CRect* pClippingRect)
{
    JASSERT(pClippingRect->top <= pClippingRect->bottom);
    JASSERT(pClippingRect->left <= pClippingRect->right);
    m_ClippingRect = *pClippingRect;
}

void CClippedProxyFrame::ClearRect(CRect* pRect)
{
    if (ClipRect(m_ClippingRect, pRect)) m_pFrame->ClearRect(*pRect);
}

bool CClippedProxyFrame::Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType)
{
    // Both rectangles belong to the caller and stay clipped after the call; a caller that needs
    // the full ones again must keep copies.
    if (!ClipRects(m_ClippingRect, pSourceRect, pDestRect)) return false;
    return m_pFrame->Blit(pSource, pSourceRect, pDestRect, pBlitType);
}

void CClippedProxyFrame::FillRect(const CRect& Rect, const CColor& Colour)
{
    CRect r = Normalised(Rect);
    if (ClipRect(m_ClippingRect, &r)) m_pFrame->FillRect(r, Colour);
}

void CClippedProxyFrame::GetRect(CRect* pOut)
{
    CRect Frame;
    m_pFrame->GetRect(&Frame);
    *pOut = m_ClippingRect;
    // Without an overlap, right and bottom are pulled back to left and top, so callers see zero
    // width and height and Contains rejects every point.
    if (ClipRect(Frame, pOut)) return;
    pOut->right = pOut->left;
    pOut->bottom = pOut->top;
}

void CClippedProxyFrame::DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour)
{
    if (ClipLine(m_ClippingRect, &X1, &Y1, &X2, &Y2)) m_pFrame->DrawLine(X1, Y1, X2, Y2, Colour);
}

void CClippedProxyFrame::DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width)
{
    if (ClipLineToF(m_ClippingRect, &X1, &Y1, &X2, &Y2)) m_pFrame->DrawLineF(X1, Y1, X2, Y2, Colour, Width);
}

u32 CClippedProxyFrame::GetPixel(int X, int Y)
{
    // Outside the rectangle the answer is 0, which a caller cannot tell from a pixel that reads 0.
    // GetPixelColor answers false there and leaves pOut untouched.
    return Contains(m_ClippingRect, X, Y) ? m_pFrame->GetPixel(X, Y) : 0;
}

bool CClippedProxyFrame::GetPixelColor(int X, int Y, CColor* pOut)
{
    return Contains(m_ClippingRect, X, Y) && m_pFrame->GetPixelColor(X, Y, pOut);
}

void CClippedProxyFrame::SetPixel(int X, int Y, const CColor& Colour)
{
    if (Contains(m_ClippingRect, X, Y)) m_pFrame->SetPixel(X, Y, Colour);
}

bool CClippedProxyFrame::HitTest(int X, int Y)
{
    return Contains(m_ClippingRect, X, Y) && m_pFrame->HitTest(X, Y);
}

void CClippedProxyFrame::RemapRect(const CRect& Rect, const u8* pTable)
{
    CRect r = Rect;
    if (ClipRect(m_ClippingRect, &r)) m_pFrame->RemapRect(r, pTable);
}

// COffsetProxyFrame

void COffsetProxyFrame::ClearRect(CRect* pRect)
{
    CRect r = *pRect;
    r.Offset(-m_XOffset, -m_YOffset);
    m_pFrame->ClearRect(r);
}

bool COffsetProxyFrame::Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType)
{
    // The caller's rectangle stays moved: with an x offset of 10, a left of 50 becomes 40, and
    // passing the same rectangle again would make it 30.
    pDestRect->Offset(-m_XOffset, -m_YOffset);
    return m_pFrame->Blit(pSource, pSourceRect, pDestRect, pBlitType);
}

bool COffsetProxyFrame::BlitX(CBlitXParams& Params)
{
    // The request is moved in a copy so that the caller's position survives. With an x offset of
    // 10, m_X 50 is drawn at 40, and a drawn rectangle starting at 40 is reported as starting at
    // 50. It is copied back whatever the result.
    CBlitXParams Moved = Params;
    Moved.m_X -= static_cast<float>(m_XOffset);
    Moved.m_Y -= static_cast<float>(m_YOffset);
    const bool bResult = m_pFrame->BlitX(Moved);
    Params.m_DrawnRect = Moved.m_DrawnRect;
    Params.m_DrawnRect.Offset(m_XOffset, m_YOffset);
    return bResult;
}

void COffsetProxyFrame::FillRect(const CRect& Rect, const CColor& Colour)
{
    CRect r = Rect;
    r.Offset(-m_XOffset, -m_YOffset);
    m_pFrame->FillRect(r, Colour);
}

void COffsetProxyFrame::GetRect(CRect* pOut)
{
    // The reverse of the drawing direction: a wrapped frame spanning 0 to 100 with an offset of 10
    // is seen as 10 to 110.
    m_pFrame->GetRect(pOut);
    pOut->Offset(m_XOffset, m_YOffset);
}

void COffsetProxyFrame::DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour)
{
    m_pFrame->DrawLine(X1 - m_XOffset, Y1 - m_YOffset, X2 - m_XOffset, Y2 - m_YOffset, Colour);
}

void COffsetProxyFrame::DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width)
{
    const float dx = static_cast<float>(m_XOffset), dy = static_cast<float>(m_YOffset);
    m_pFrame->DrawLineF(X1 - dx, Y1 - dy, X2 - dx, Y2 - dy, Colour, Width);
}

void COffsetProxyFrame::RemapRect(const CRect& Rect, const u8* pTable)
{
    CRect r = Rect;
    r.Offset(-m_XOffset, -m_YOffset);
    m_pFrame->RemapRect(r, pTable);
}

// COffsetClippedProxyFrame

void COffsetClippedProxyFrame::SetFrame(CFrameInterface* pFrame)
{
    // The offset proxy is linked to this object's own clip proxy. Setting the clip proxy's frame
    // resets the clipping rectangle to the whole frame, so SetClippingRect must come after this
    // call; the offset is kept.
    m_OffsetProxy.SetFrame(&m_ClipProxy);
    m_ClipProxy.SetFrame(pFrame);
    m_pFrame = pFrame;
}

void COffsetClippedProxyFrame::SetOffset(int X, int Y)
{
    JASSERT(X < 1000000 && X > -1000000);
    JASSERT(Y < 1000000 && Y > -1000000);
    m_OffsetProxy.SetOffset(X, Y);
}

void COffsetClippedProxyFrame::SetClippingRect(const CRect& Rect)
{
    CRect r = Rect;
    // Uses the offset in force now: a left of 30 with an x offset of 10 is stored as 20. The clip
    // proxy copies the rectangle, so passing the address of a local is fine.
    r.Offset(-m_OffsetProxy.m_XOffset, -m_OffsetProxy.m_YOffset);
    m_ClipProxy.SetClippingRect(&r);
}

// Writes the moved coordinates back even when the answer is false. The callers pass their by-value
// parameters and go on to the wrapped frame only on true, so it receives moved, visible points.
bool COffsetClippedProxyFrame::MoveInside(int* pX, int* pY)
{
    *pX -= m_OffsetProxy.m_XOffset;
    *pY -= m_OffsetProxy.m_YOffset;
    return Contains(GetVisibleRect(), *pX, *pY);
}

void COffsetClippedProxyFrame::ClearRect(CRect* pRect)
{
    pRect->Offset(-m_OffsetProxy.m_XOffset, -m_OffsetProxy.m_YOffset);
    if (ClipRect(GetVisibleRect(), pRect)) m_pFrame->ClearRect(*pRect);
}

bool COffsetClippedProxyFrame::Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect,
                                    CBlitType* pBlitType)
{
    // Moving must come before clipping, since the visible rectangle is in the wrapped frame's
    // coordinates. Even when false is returned, the caller's destination has already been moved.
    pDestRect->Offset(-m_OffsetProxy.m_XOffset, -m_OffsetProxy.m_YOffset);
    if (!ClipRects(GetVisibleRect(), pSourceRect, pDestRect)) return false;
    return m_pFrame->Blit(pSource, pSourceRect, pDestRect, pBlitType);
}

bool COffsetClippedProxyFrame::BlitX(CBlitXParams& Params)
{
    CBlitXParams Moved = Params;
    Moved.m_X -= static_cast<float>(m_OffsetProxy.m_XOffset);
    Moved.m_Y -= static_cast<float>(m_OffsetProxy.m_YOffset);
    const bool bResult = m_pFrame->BlitX(Moved);
    Params.m_DrawnRect = Moved.m_DrawnRect;
    Params.m_DrawnRect.Offset(m_OffsetProxy.m_XOffset, m_OffsetProxy.m_YOffset);
    return bResult;
}

void COffsetClippedProxyFrame::FillRect(const CRect& Rect, const CColor& Colour)
{
    CRect r = Normalised(Rect);
    r.Offset(-m_OffsetProxy.m_XOffset, -m_OffsetProxy.m_YOffset);
    if (ClipRect(GetVisibleRect(), &r)) m_pFrame->FillRect(r, Colour);
}

void COffsetClippedProxyFrame::GetRect(CRect* pOut)
{
    *pOut = GetVisibleRect();
    pOut->Offset(m_OffsetProxy.m_XOffset, m_OffsetProxy.m_YOffset);
}

void COffsetClippedProxyFrame::DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour)
{
    const int dx = m_OffsetProxy.m_XOffset, dy = m_OffsetProxy.m_YOffset;
    // The parameters are copies, so they can be moved and then clipped in place.
    X1 -= dx, X2 -= dx, Y1 -= dy, Y2 -= dy;
    if (ClipLine(GetVisibleRect(), &X1, &Y1, &X2, &Y2)) m_pFrame->DrawLine(X1, Y1, X2, Y2, Colour);
}

void COffsetClippedProxyFrame::DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width)
{
    const float dx = static_cast<float>(m_OffsetProxy.m_XOffset), dy = static_cast<float>(m_OffsetProxy.m_YOffset);
    X1 -= dx, X2 -= dx, Y1 -= dy, Y2 -= dy;
    if (ClipLineToF(GetVisibleRect(), &X1, &Y1, &X2, &Y2)) m_pFrame->DrawLineF(X1, Y1, X2, Y2, Colour, Width);
}

u32 COffsetClippedProxyFrame::GetPixel(int X, int Y)
{
    return MoveInside(&X, &Y) ? m_pFrame->GetPixel(X, Y) : 0;
}

bool COffsetClippedProxyFrame::GetPixelColor(int X, int Y, CColor* pOut)
{
    return MoveInside(&X, &Y) && m_pFrame->GetPixelColor(X, Y, pOut);
}

void COffsetClippedProxyFrame::SetPixel(int X, int Y, const CColor& Colour)
{
    if (MoveInside(&X, &Y)) m_pFrame->SetPixel(X, Y, Colour);
}

bool COffsetClippedProxyFrame::HitTest(int X, int Y)
{
    return MoveInside(&X, &Y) && m_pFrame->HitTest(X, Y);
}

void COffsetClippedProxyFrame::RemapRect(const CRect& Rect, const u8* pTable)
{
    CRect r = Rect;
    r.Offset(-m_OffsetProxy.m_XOffset, -m_OffsetProxy.m_YOffset);
    if (ClipRect(GetVisibleRect(), &r)) m_pFrame->RemapRect(r, pTable);
}

// COpacityProxyFrame

CColor COpacityProxyFrame::Faded(const CColor& Colour) const
{
    // Adding 0.5 rounds to the nearest step: alpha 255 at opacity 0.5 gives 128. A faint colour
    // can still reach 0, as alpha 1 does at opacity 0.4.
    return CColor(Colour.GetRed(), Colour.GetGreen(), Colour.GetBlue(),
                  static_cast<u32>(static_cast<float>(Colour.GetAlpha()) * m_Opacity + 0.5f));
}

bool COpacityProxyFrame::Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType)
{
    if (!IsVisible()) return false;
    // The blit type is the caller's object, so its level is changed only around the call. Nested
    // opacity proxies multiply: level 1 through two proxies of 0.5 draws at 0.25, and each puts
    // back the level it found.
    const float Level = pBlitType->GetBlendLevel();
    pBlitType->SetBlendLevel(Level * m_Opacity);
    const bool bResult = m_pFrame->Blit(pSource, pSourceRect, pDestRect, pBlitType);
    pBlitType->SetBlendLevel(Level);
    return bResult;
}

bool COpacityProxyFrame::BlitX(CBlitXParams& Params)
{
    if (!IsVisible()) return false;
    // This local hides the method of the same name, so the alpha is scaled inline with the same
    // rounding. The fading happens in a copy, leaving the caller's colour alone; only the drawn
    // rectangle is copied back. At opacity 0 the early return leaves that rectangle as it was.
    CBlitXParams Faded = Params;
    const CColor& c = Params.m_Color;
    Faded.m_Color.SetForGamePalette(c.GetRed(), c.GetGreen(), c.GetBlue(),
                                    static_cast<u32>(static_cast<float>(c.GetAlpha()) * m_Opacity + 0.5f));
    const bool bResult = m_pFrame->BlitX(Faded);
    Params.m_DrawnRect = Faded.m_DrawnRect;
    return bResult;
}

void COpacityProxyFrame::Fill(const CColor& Colour)
{
    if (IsVisible()) m_pFrame->Fill(Faded(Colour));
}

void COpacityProxyFrame::FillRect(const CRect& Rect, const CColor& Colour)
{
    if (IsVisible()) m_pFrame->FillRect(Rect, Faded(Colour));
}

void COpacityProxyFrame::DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour)
{
    if (IsVisible()) m_pFrame->DrawLine(X1, Y1, X2, Y2, Faded(Colour));
}

void COpacityProxyFrame::DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width)
{
    if (IsVisible()) m_pFrame->DrawLineF(X1, Y1, X2, Y2, Faded(Colour), Width);
}

void COpacityProxyFrame::SetPixel(int X, int Y, const CColor& Colour)
{
    if (IsVisible()) m_pFrame->SetPixel(X, Y, Faded(Colour));
}
