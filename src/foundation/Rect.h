// CRect: the integer rectangle of dirty areas, window placement, blits and bounding boxes.
#pragma once

#include "foundation/Types.h"

// Coordinates at this distance from 0 or further lie beyond any frame. Rectangles and points with such a coordinate
// draw nothing; inside the limit, rectangles can be moved by frame offsets, measured and clipped within the int range.
constexpr s32 kCoordinateLimit = 1 << 30;
inline bool IsWithinCoordinateLimit(s64 v)
{
    return v > -kCoordinateLimit && v < kCoordinateLimit;
}

// Right and bottom are exclusive: the rectangle covers columns left .. right - 1 and rows top .. bottom - 1.
class CRect
{
public:
    s32 left = 0;
    s32 top = 0;
    s32 right = 0;
    s32 bottom = 0;

    CRect() = default;
    CRect(int Left, int Top, int Right, int Bottom) : left(Left), top(Top), right(Right), bottom(Bottom) {}

    void Set(int Left, int Top, int Right, int Bottom)
    {
        left = Left;
        top = Top;
        right = Right;
        bottom = Bottom;
    }
    void SetPositionAndSize(int X, int Y, int Width, int Height) { Set(X, Y, X + Width, Y + Height); }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Keep the left-top corner.
    void SetWidth(int Width) { right = left + Width; }
    void SetHeight(int Height) { bottom = top + Height; }
    void SetSize(int Width, int Height)
    {
        SetWidth(Width);
        SetHeight(Height);
    }

    void Offset(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    // Whether every edge lies inside the coordinate limit.
    bool IsWithinCoordinateLimit() const
    {
        return ::IsWithinCoordinateLimit(left) && ::IsWithinCoordinateLimit(top) && ::IsWithinCoordinateLimit(right) &&
               ::IsWithinCoordinateLimit(bottom);
    }
    // Offset for amounts that may come from outside: false, with the rectangle unchanged, when an edge would land
    // beyond the coordinate limit.
    bool OffsetWithinLimit(int dx, int dy)
    {
        const s64 l = static_cast<s64>(left) + dx, t = static_cast<s64>(top) + dy;
        const s64 r = static_cast<s64>(right) + dx, b = static_cast<s64>(bottom) + dy;
        if (!::IsWithinCoordinateLimit(l) || !::IsWithinCoordinateLimit(t) || !::IsWithinCoordinateLimit(r) ||
            !::IsWithinCoordinateLimit(b))
            return false;
        Set(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b));
        return true;
    }
    // Grows by dx on the left and right and by dy on the top and bottom (shrinks for negative amounts).
    void Grow(int dx, int dy)
    {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    void Grow(int d) { Grow(d, d); }

    // Widens the edges to reach the point; the point itself lies on the exclusive edge when it was outside.
    void IncludePoint(int x, int y);

    // The smallest rectangle holding both; a rectangle of four zeros counts as empty and takes Other as it is.
    void Union(const CRect& Other);
    // The smallest rectangle holding the pixels of both, for bounds that grow often (kept inline): an Other that
    // covers no pixel changes nothing, and a rectangle that covers none takes Other as it is.
    void IncludeRect(const CRect& Other)
    {
        if (Other.IsEmpty()) return;
        if (IsEmpty())
        {
            *this = Other;
            return;
        }
        if (Other.left < left) left = Other.left;
        if (Other.top < top) top = Other.top;
        if (Other.right > right) right = Other.right;
        if (Other.bottom > bottom) bottom = Other.bottom;
    }
    // True when the two share at least one pixel.
    bool Intersects(const CRect& Other) const
    {
        return left < Other.right && Other.left < right && top < Other.bottom && Other.top < bottom && !IsEmpty() &&
               !Other.IsEmpty();
    }
    // Covers no pixel.
    bool IsEmpty() const { return left >= right || top >= bottom; }

    friend bool operator==(const CRect& A, const CRect& B)
    {
        return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
    }
};
