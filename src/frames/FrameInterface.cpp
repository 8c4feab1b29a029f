// CFrameInterface: its class record, constant colours, the non-virtual drawing helpers and the clipping functions.
#include "frames/FrameInterface.h"

#include "foundation/Assert.h"
#include "math/FPoint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Turns higher-level drawing requests into calls of the frame's own Blit, FillRect, RemapRect,
// DrawLine and SetPixel. The blit helpers place a source rect at a destination, and one of them
// first trims both through ClipRects. Outlines of compressed sources come from scanning their
// run-length codes for the covered part of a row. The clipping functions at the end work on plain
// coordinates and need no frame; they return false when nothing is left to draw. Rects are
// half-open throughout: right and bottom lie one past the last pixel.
IMPLEMENT_ABSTRACT_CLASS_INFO(CFrameInterface, CObject, 1.0f)

const CColor g_OpaqueBlack(0, 0, 0, 255);
const CColor g_OpaqueWhite(255, 255, 255, 255);
const CColor g_TransparentBlack(0, 0, 0, 0);

// Trims nothing itself: the whole source rect goes to Blit together with its copy moved by X, Y. A
// move that OffsetWithinLimit refuses draws nothing.
void CFrameInterface::BlitClipped(CFrameInterface* pSource, int X, int Y, CBlitType* pBlitType)
{
    CRect SourceRect;
    pSource->GetRect(&SourceRect);
    JASSERT((SourceRect.top < SourceRect.bottom) && (SourceRect.left < SourceRect.right));
    CRect DestRect = SourceRect;
    if (!DestRect.OffsetWithinLimit(X, Y)) return;
    Blit(pSource, &SourceRect, &DestRect, pBlitType);
}

void CFrameInterface::BlitClipped(CFrameInterface* pSource, int X, int Y, const CRect* pDestClipRect,
                                  CBlitType* pBlitType)
{
    JASSERT(pDestClipRect);
    CRect SourceRect;
    pSource->GetRect(&SourceRect);
    JASSERT((SourceRect.top < SourceRect.bottom) && (SourceRect.left < SourceRect.right));
    CRect DestRect = SourceRect;
    if (!DestRect.OffsetWithinLimit(X, Y)) return;
    // Cuts both rects by the same amounts, so the remaining pixels land where they would have
    // without the clip.
    if (!ClipRects(*pDestClipRect, &SourceRect, &DestRect)) return;
    Blit(pSource, &SourceRect, &DestRect, pBlitType);
}

// The caller's own source rect goes on to Blit, not a copy. False can mean either that the move
// was refused or that Blit failed.
bool CFrameInterface::BlitRect(CFrameInterface* pSource, CRect* pSourceRect, int X, int Y, CBlitType* pBlitType)
{
    CRect DestRect = *pSourceRect;
    if (!DestRect.OffsetWithinLimit(X, Y)) return false;
    return Blit(pSource, pSourceRect, &DestRect, pBlitType);
}

void CFrameInterface::FillRect(int Left, int Top, int Right, int Bottom, const CColor& Colour)
{
    JASSERT(!(GetFlags() & FLAG_COMPRESSION_BITS));
    FillRect(CRect(Left, Top, Right, Bottom), Colour);
}

void CFrameInterface::RemapRect(int Left, int Top, int Right, int Bottom, const u8* pTable)
{
    // Inverted rects leave before the compression check; rects with equal edges go on as empty
    // ones.
    if (Left > Right || Top > Bottom) return;
    JASSERT(!(GetFlags() & FLAG_COMPRESSION_BITS));
    RemapRect(CRect(Left, Top, Right, Bottom), pTable);
}

void CFrameInterface::DrawRect(const CRect& Rect, const CColor& Colour)
{
    DrawRect(Rect.left, Rect.top, Rect.right, Rect.bottom, Colour);
}

void CFrameInterface::DrawRect(int Left, int Top, int Right, int Bottom, const CColor& Colour)
{
    // The strips below need ordered edges, so corners given in either order describe the same
    // frame.
    if (Left > Right) std::swap(Left, Right);
    if (Top > Bottom) std::swap(Top, Bottom);
    // The four one-pixel strips lie inside the rect: for 10, 10, 20, 20 they are rows 10 and 19
    // and columns 10 and 19.
    FillRect(Left, Top, Right, Top + 1, Colour);
    FillRect(Left, Bottom - 1, Right, Bottom, Colour);
    FillRect(Left, Top, Left + 1, Bottom, Colour);
    FillRect(Right - 1, Top, Right, Bottom, Colour);
}

void CFrameInterface::DrawShadedRect(const CRect& Rect, const CColor& TopLeft, const CColor& BottomRight)
{
    // Unlike DrawRect, this does not reorder the edges. The order of the lines matters where they
    // share a corner, since a later colour lies over an earlier one.
    DrawLine(Rect.left, Rect.top, Rect.right - 1, Rect.top, TopLeft);
    DrawLine(Rect.left, Rect.bottom - 1, Rect.right - 1, Rect.bottom - 1, BottomRight);
    DrawLine(Rect.left, Rect.top, Rect.left, Rect.bottom - 1, TopLeft);
    DrawLine(Rect.right - 1, Rect.top, Rect.right - 1, Rect.bottom - 1, BottomRight);
}

void CFrameInterface::DrawLine(const CFPoint& From, const CFPoint& To, const CColor& Colour, float Width)
{
    DrawLineF(From.x, From.y, To.x, To.y, Colour, Width);
}

namespace
{
// Starts inverted, so a row without drawn pixels keeps Left >= Right, which DrawOutline takes as
// empty. Minimum and maximum then merge the extents of several planes.
struct CRowExtent
{
    int Left = 999;
    int Right = 0;
};

// Widens the row extents by the runs of one run-length plane (skips before the first drawn run push the left
// extent, every drawn run the right one). Damaged codes end the row.
void ScanPlaneExtents(const u8* pPlane, const u32* pRows, int Rows, int Width, int Bpp, CRowExtent* pExtents)
{
    // A source may lack a plane; its absence leaves the extents as they are, so the caller need
    // not test for it.
    if (!pPlane || !pRows) return;
    u32 Size;
    // A plane begins with its total size in bytes, which bounds all reading below. It is copied
    // out bytewise, so the buffer needs no alignment.
    std::memcpy(&Size, pPlane, 4);
    for (int r = 0; r < Rows; ++r)
    {
        // Offsets below 4 would point into the size field, and those from Size on lie past the
        // plane. Such a row adds nothing.
        if (pRows[r] < 4 || pRows[r] >= Size) continue;
        const u8* p = pPlane + pRows[r];
        const u8* pEnd = pPlane + Size;
        int x = 0, Left = -1;
        while (x < Width && p < pEnd)
        {
            const u32 Code = *p++;
            // With 0x80 set the low 7 bits count skipped pixels; otherwise the low 6 bits count
            // drawn ones. At 2 bytes per pixel, 0x85 0x43 and six data bytes mean skip 5, then
            // draw 3, giving Left 5 and Right 8.
            const int n = static_cast<int>(Code & (Code & 0x80 ? 0x7F : 0x3F));
            // A zero count would not advance x, so it ends the row.
            if (n == 0) break;
            if (!(Code & 0x80))
            {
                if (Left < 0) Left = x;
                pExtents[r].Right = std::max(pExtents[r].Right, x + n);
                // With 0x40 set the run carries n separate pixels; without it a single pixel is
                // stored for the whole run.
                const std::ptrdiff_t Step = static_cast<std::ptrdiff_t>((Code & 0x40) ? n : 1) * Bpp;
                // The run has already widened the extent, so one whose data are cut short still
                // counts towards the outline.
                if (pEnd - p < Step) break;
                p += Step;
            }
            x += n;
        }
        if (Left >= 0) pExtents[r].Left = std::min(pExtents[r].Left, Left);
    }
}
} // namespace

void CFrameInterface::DrawOutline(CFrameInterface* pSource, int X, int Y, const CColor& Colour)
{
    const int Depth = pSource->GetBitDepth();
    JASSERT(Depth == 8 || Depth == 16 || Depth == 24 || Depth == 32);
    const int x0 = X + pSource->GetXOffset(), y0 = Y + pSource->GetYOffset();
    const int Width = static_cast<int>(pSource->GetWidth()), Height = static_cast<int>(pSource->GetHeight());
    const u32 Compression = pSource->GetFlags() & FLAG_COMPRESSION_BITS;
    if (!Compression)
    {
        // A plain source has no shape to follow, so its bounding box is drawn. The right and
        // bottom lines lie at x0 + Width and y0 + Height, just outside the pixels.
        DrawLine(x0, y0, x0 + Width, y0, Colour);
        DrawLine(x0 + Width, y0, x0 + Width, y0 + Height, Colour);
        DrawLine(x0 + Width, y0 + Height, x0, y0 + Height, Colour);
        DrawLine(x0, y0 + Height, x0, y0, Colour);
        return;
    }
    // The extents live in a fixed array on the stack; rows from 512 on are not scanned or
    // outlined.
    const int Rows = std::min(Height, 512);
    CRowExtent Extents[512];
    const int Bpp = pSource->GetBytesPerPixel();
    // The planes share one set of extents, so a row's outline encloses what they draw together.
    ScanPlaneExtents(pSource->GetBufferForRead(), pSource->GetRowTable(), Rows, Width, Bpp, Extents);
    ScanPlaneExtents(pSource->GetBuffer80(), pSource->GetRowTable80(), Rows, Width, Bpp, Extents);
    if (Compression == FLAG_RLE_OPACITY_LAYERS)
        ScanPlaneExtents(pSource->GetBuffer60(), pSource->GetRowTable60(), Rows, Width, Bpp, Extents);
    bool bInSpan = false;
    int LastLeft = 0, LastRight = 0;
    for (int r = 0; r < Rows; ++r)
    {
        const int y = y0 + r;
        const CRowExtent& e = Extents[r];
        // The first empty row after a span carries the closing line, directly under the last drawn
        // row. Further empty rows draw nothing.
        if (e.Left >= e.Right)
        {
            if (bInSpan) DrawLine(x0 + LastLeft, y, x0 + LastRight, y, Colour);
            bInSpan = false;
            continue;
        }
        if (!bInSpan)
            DrawLine(x0 + e.Left, y, x0 + e.Right, y, Colour);
        else
        {
            // The edge moved inwards: the step is drawn on this row, where the pixels between the
            // old and new edge are no longer covered.
            if (e.Left > LastLeft)
                DrawLine(x0 + LastLeft, y, x0 + e.Left, y, Colour);
            else
            {
                // The edge moved outwards or stayed: the step goes on the row above, outside the
                // shape. From 10 to 6 at row 5, the line covers 10 to 6 on row 4 and the pixel is
                // 6 on row 5.
                DrawLine(x0 + LastLeft, y - 1, x0 + e.Left, y - 1, Colour);
                SetPixel(x0 + e.Left, y, Colour);
            }
            // Mirrors the left side. Right is one past the last drawn pixel, so this edge runs
            // just beside the shape.
            if (e.Right > LastRight)
            {
                DrawLine(x0 + LastRight, y - 1, x0 + e.Right, y - 1, Colour);
                SetPixel(x0 + e.Right, y, Colour);
            }
            else
                DrawLine(x0 + LastRight, y, x0 + e.Right, y, Colour);
        }
        bInSpan = true;
        LastLeft = e.Left;
        LastRight = e.Right;
    }
}

namespace
{
// Rounds half away from zero.
u32 RoundChannel(float v)
{
    const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
    // Clamped because the gradients add their steps up in floats, and the rounding errors can
    // carry a sum slightly past the channel range.
    return static_cast<u32>(std::clamp(static_cast<int>(r), 0, 255));
}
} // namespace

void CFrameInterface::FillGradientVertical(const CRect& Rect, const CColor& Top, const CColor& Bottom)
{
    JASSERT(Rect.bottom >= Rect.top);
    const float h = static_cast<float>(Rect.bottom - Rect.top);
    float r = Top.GetRed(), g = Top.GetGreen(), b = Top.GetBlue();
    // Dividing by the height, not height - 1, leaves the last row one step short of Bottom: 0 to
    // 100 over 4 rows gives 0, 25, 50, 75. For an empty rect the quotients are meaningless, but
    // the loop then draws no row and uses none.
    const float dr = (Bottom.GetRed() - r) / h, dg = (Bottom.GetGreen() - g) / h, db = (Bottom.GetBlue() - b) / h;
    for (int y = Rect.top; y < Rect.bottom; ++y, r += dr, g += dg, b += db)
        DrawLine(Rect.left, y, Rect.right - 1, y, CColor(RoundChannel(r), RoundChannel(g), RoundChannel(b), 255));
}

// The same scheme by columns: 200 to 0 over 5 columns gives 200, 160, 120, 80, 40. The colours'
// own alpha is ignored and 255 is used.
void CFrameInterface::FillGradientHorizontal(const CRect& Rect, const CColor& Left, const CColor& Right)
{
    JASSERT(Rect.right >= Rect.left);
    const float w = static_cast<float>(Rect.right - Rect.left);
    float r = Left.GetRed(), g = Left.GetGreen(), b = Left.GetBlue();
    const float dr = (Right.GetRed() - r) / w, dg = (Right.GetGreen() - g) / w, db = (Right.GetBlue() - b) / w;
    for (int x = Rect.left; x < Rect.right; ++x, r += dr, g += dg, b += db)
        DrawLine(x, Rect.top, x, Rect.bottom - 1, CColor(RoundChannel(r), RoundChannel(g), RoundChannel(b), 255));
}

// Moves a source edge by as much as the destination edge it belongs to. With a clip from 0 to 100,
// a destination of -10 to 40 and a source of 0 to 50 become 0 to 40 and 10 to 50. After a false
// result the rects may be partly changed, so callers must not use them.
bool ClipRects(const CRect& Clip, CRect* pSourceRect, CRect* pDestRect)
{
    // Most calls lie wholly inside: nothing moves, and inside a clip within the limit the destination is too.
    if (pDestRect->left >= Clip.left && pDestRect->top >= Clip.top && pDestRect->right <= Clip.right &&
        pDestRect->bottom <= Clip.bottom)
        return Clip.IsWithinCoordinateLimit() && pDestRect->top < pDestRect->bottom &&
               pDestRect->left < pDestRect->right;
    // A clip or destination reaching beyond the coordinate limit draws nothing. The source is not bounded (wrapping
    // blits read it wrapped): its edges move in 64 bits, and a move that would leave the int range draws nothing.
    if (!Clip.IsWithinCoordinateLimit() || !pDestRect->IsWithinCoordinateLimit()) return false;
    auto Move = [](s32* pEdge, s64 By) {
        const s64 Moved = *pEdge + By;
        if (Moved < INT32_MIN || Moved > INT32_MAX) return false;
        *pEdge = static_cast<s32>(Moved);
        return true;
    };
    // Rects of different sizes cannot be cut alike (a programming error); the source's size is taken in 64 bits.
    auto CheckSameHeight = [&] {
        // Checked only when a vertical cut is needed. An earlier cut at the top does not upset it,
        // as both rects shrink equally.
        if (static_cast<s64>(pSourceRect->bottom) - pSourceRect->top != pDestRect->Height())
            JAssertFailed(__FILE__, __LINE__, "pSourceRect->Height() == pDestRect->Height()");
    };
    auto CheckSameWidth = [&] {
        if (static_cast<s64>(pSourceRect->right) - pSourceRect->left != pDestRect->Width())
            JAssertFailed(__FILE__, __LINE__, "pSourceRect->Width() == pDestRect->Width()");
    };
    if (pDestRect->top < Clip.top)
    {
        CheckSameHeight();
        // The source has to move first: the distance comes from the destination edge that the next
        // line overwrites.
        if (!Move(&pSourceRect->top, static_cast<s64>(Clip.top) - pDestRect->top)) return false;
        pDestRect->top = Clip.top;
        // The destination lay wholly above the clip.
        if (pDestRect->top >= pDestRect->bottom) return false;
    }
    if (pDestRect->bottom > Clip.bottom)
    {
        CheckSameHeight();
        if (!Move(&pSourceRect->bottom, static_cast<s64>(Clip.bottom) - pDestRect->bottom)) return false;
        pDestRect->bottom = Clip.bottom;
        if (pDestRect->bottom <= pDestRect->top) return false;
    }
    if (pDestRect->left < Clip.left)
    {
        CheckSameWidth();
        if (!Move(&pSourceRect->left, static_cast<s64>(Clip.left) - pDestRect->left)) return false;
        pDestRect->left = Clip.left;
        if (pDestRect->left >= pDestRect->right) return false;
    }
    if (pDestRect->right > Clip.right)
    {
        CheckSameWidth();
        if (!Move(&pSourceRect->right, static_cast<s64>(Clip.right) - pDestRect->right)) return false;
        pDestRect->right = Clip.right;
        if (pDestRect->right <= pDestRect->left) return false;
    }
    // An axis that needed no cut has not been tested yet and may have been empty from the start.
    return pDestRect->top < pDestRect->bottom && pDestRect->left < pDestRect->right;
}

// Leaves the intersection in *pRect. Without an overlap the result is false and the rect is left
// empty or inverted.
bool ClipRect(const CRect& Clip, CRect* pRect)
{
    pRect->left = std::max(pRect->left, Clip.left);
    pRect->top = std::max(pRect->top, Clip.top);
    pRect->right = std::min(pRect->right, Clip.right);
    pRect->bottom = std::min(pRect->bottom, Clip.bottom);
    return pRect->left < pRect->right && pRect->top < pRect->bottom;
}

namespace
{
// A computed coordinate: truncated toward zero for integers; a value beyond the int range (or not finite) becomes
// a coordinate far outside any frame instead of an undefined conversion.
template <class T> T ToCoordinate(float v)
{
    // The replacement value fails the Inside tests that follow, so the line is dropped or another
    // edge is tried.
    if constexpr (std::is_integral_v<T>)
        return std::isfinite(v) && std::fabs(v) < 1.0e9f ? static_cast<T>(v) : static_cast<T>(-1000000000);
    else
        return v;
}

// Moves (px, py) onto the clip edges its outcode names, along the line through (ox, oy). The integer form truncates
// each computed coordinate toward zero.
template <class T> void MovePointOntoClip(T l, T t, T r, T b, T& px, T& py, int Code, T ox, T oy)
{
    auto Inside = [&](T x, T y) { return l <= x && x < r && t <= y && y < b; };
    // A vertical line would divide by zero below. ClipLineT has already rejected lines with both
    // ends beyond the same side, so just y can be outside here.
    if (px == ox)
    {
        py = py < t ? t : b - 1;
        return;
    }
    if (py == oy)
    {
        px = px < l ? l : r - 1;
        return;
    }
    // The line as y = m * x + c, solved for x at the top and bottom edges and for y at the side
    // edges.
    const float m = static_cast<float>(py - oy) / static_cast<float>(px - ox);
    const float c = static_cast<float>(py) - m * static_cast<float>(px);
    // A point beyond a corner has two bits set, and the first crossing inside the clip wins. For a
    // clip of 0 to 100 and a line from (-30, -10) to (30, 50), the code is 9: the top edge gives x
    // = -20, which is outside, so the left edge is used and gives (0, 20).
    if (Code & 1)
    {
        py = t;
        px = ToCoordinate<T>((static_cast<float>(t) - c) / m);
        if (Inside(px, py)) return;
    }
    if (Code & 2)
    {
        // The clip's right side is exclusive, so the point moves to the last column inside it; the
        // bottom edge is treated likewise.
        px = r - 1;
        py = ToCoordinate<T>(m * static_cast<float>(px) + c);
        if (Inside(px, py)) return;
    }
    if (Code & 4)
    {
        py = b - 1;
        px = ToCoordinate<T>((static_cast<float>(py) - c) / m);
        if (Inside(px, py)) return;
    }
    if (Code & 8)
    {
        // The last candidate is not tested here; ClipLineT checks the final point itself.
        px = l;
        py = ToCoordinate<T>(m * static_cast<float>(px) + c);
    }
}

template <class T> bool ClipLineT(T l, T t, T r, T b, T* pX1, T* pY1, T* pX2, T* pY2)
{
    auto Inside = [&](T x, T y) { return l <= x && x < r && t <= y && y < b; };
    auto OutCode = [&](T x, T y) { return (y < t ? 1 : 0) | (x >= r ? 2 : 0) | (y >= b ? 4 : 0) | (x < l ? 8 : 0); };
    if (Inside(*pX1, *pY1) && Inside(*pX2, *pY2)) return true;
    const int Code1 = OutCode(*pX1, *pY1), Code2 = OutCode(*pX2, *pY2);
    // Both ends lie beyond the same side, so no part of the line can cross the clip.
    if (Code1 & Code2) return false;
    // Works on copies: a rejected line leaves the caller's points alone, and both moves can use
    // the original opposite end, so the truncated first point does not tilt the second
    // calculation.
    T x1 = *pX1, y1 = *pY1, x2 = *pX2, y2 = *pY2;
    if (Code1) MovePointOntoClip(l, t, r, b, x1, y1, Code1, *pX2, *pY2);
    if (Code2) MovePointOntoClip(l, t, r, b, x2, y2, Code2, *pX1, *pY1);
    // A line can pass a corner without touching the clip; its moved ends then still lie outside.
    if (!Inside(x1, y1) || !Inside(x2, y2)) return false;
    *pX1 = x1, *pY1 = y1, *pX2 = x2, *pY2 = y2;
    return true;
}

// Whether a float converted to int is defined: finite and well inside the int range.
bool FitsInt(float v)
{
    return std::isfinite(v) && std::fabs(v) < 1.0e9f;
}
} // namespace

bool ClipLine(const CRect& Clip, int* pX1, int* pY1, int* pX2, int* pY2)
{
    // End points beyond the coordinate limit draw nothing (their differences would not fit an int).
    if (!IsWithinCoordinateLimit(*pX1) || !IsWithinCoordinateLimit(*pY1) || !IsWithinCoordinateLimit(*pX2) ||
        !IsWithinCoordinateLimit(*pY2) || !Clip.IsWithinCoordinateLimit())
        return false;
    return ClipLineT<int>(Clip.left, Clip.top, Clip.right, Clip.bottom, pX1, pY1, pX2, pY2);
}

// Clip holds left, top, right, bottom. The end points are checked, but the clip values are used as
// given.
bool ClipLineF(const float Clip[4], float* pX1, float* pY1, float* pX2, float* pY2)
{
    if (!FitsInt(*pX1) || !FitsInt(*pY1) || !FitsInt(*pX2) || !FitsInt(*pY2)) return false;
    return ClipLineT<float>(Clip[0], Clip[1], Clip[2], Clip[3], pX1, pY1, pX2, pY2);
}
