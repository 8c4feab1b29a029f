// CPoint: the 2D integer point of pointer positions, placements and drawing origins.
#pragma once

#include "foundation/Types.h"

class CPoint
{
public:
    s32 x = 0;
    s32 y = 0;

    CPoint() = default;
    CPoint(int X, int Y) : x(X), y(Y) {}

    friend bool operator==(const CPoint& A, const CPoint& B) { return A.x == B.x && A.y == B.y; }
};
