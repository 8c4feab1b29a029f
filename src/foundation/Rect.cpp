// CRect: the integer rectangle of dirty areas, window placement, blits and bounding boxes.
#include "foundation/Rect.h"

#include <algorithm>

void CRect::IncludePoint(int x, int y)
{
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
}

void CRect::Union(const CRect& Other)
{
    if (left == 0 && top == 0 && right == 0 && bottom == 0)
    {
        *this = Other;
        return;
    }
    left = std::min(left, Other.left);
    top = std::min(top, Other.top);
    right = std::max(right, Other.right);
    bottom = std::max(bottom, Other.bottom);
}
