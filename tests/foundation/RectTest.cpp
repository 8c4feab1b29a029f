// Tests of the integer rectangle with exclusive right and bottom edges.
#include "foundation/Rect.h"

#include <gtest/gtest.h>

// Checks overlap, joining, growing and moving of rectangles whose right and bottom edges lie just
// outside the area they cover. A rectangle from 0 to 10 ends with pixel 9, so one starting at 10
// touches it without sharing a pixel, and one without width shares none with anything. Union and
// IncludeRect differ in what they take as empty: four zeros for the first, no width or no height
// for the second. Edits work in place, and a move past the coordinate limit changes nothing.
TEST(CRect, IntersectsOnlyWhenPixelsAreShared)
{
    const CRect a(0, 0, 10, 10);
    EXPECT_TRUE(a.Intersects(CRect(9, 9, 20, 20)));
    EXPECT_TRUE(a.Intersects(CRect(2, 2, 3, 3)));
    EXPECT_FALSE(a.Intersects(CRect(10, 0, 20, 10))) << "sharing the right edge";
    EXPECT_FALSE(a.Intersects(CRect(0, 10, 10, 20))) << "sharing the bottom edge";
    EXPECT_FALSE(a.Intersects(CRect(5, 0, 5, 10))) << "zero width";
    EXPECT_FALSE(CRect(5, 0, 5, 10).Intersects(CRect(-100, -100, 100, 100)));
}

TEST(CRect, UnionIntoFourZerosCopiesTheOther)
{
    // Starts as four zeros and so takes the other rectangle as it is; a true union would have kept
    // the corner at 0, 0.
    CRect r;
    r.Union(CRect(10, 10, 20, 20));
    EXPECT_EQ(r, CRect(10, 10, 20, 20));

    CRect s(0, 0, 5, 5);
    s.Union(CRect(10, 10, 20, 20));
    EXPECT_EQ(s, CRect(0, 0, 20, 20));

    // Only all four zeros count as empty: a rectangle of zero size elsewhere still pulls the union.
    CRect t(30, 30, 30, 30);
    t.Union(CRect(10, 10, 20, 20));
    EXPECT_EQ(t, CRect(10, 10, 30, 30));
}

TEST(CRect, IncludeRectCountsOnlyRectanglesThatCoverPixels)
{
    const struct
    {
        CRect Start, Other, Result;
        const char* Why;
    } kCases[] = {
        {{0, 0, 5, 5}, {10, 10, 20, 20}, {0, 0, 20, 20}, "widened right and down"},
        {{0, 0, 5, 5}, {-3, -4, 1, 1}, {-3, -4, 5, 5}, "widened left and up"},
        {{0, 0, 5, 5}, {-50, -50, -50, 100}, {0, 0, 5, 5}, "an Other of no width changes nothing"},
        {{0, 0, 5, 5}, {-50, -50, 100, -50}, {0, 0, 5, 5}, "an Other of no height changes nothing"},
        {{30, 30, 30, 40}, {10, 10, 20, 20}, {10, 10, 20, 20}, "of no width, wherever it lies, it takes Other"},
        {{30, 30, 40, 30}, {10, 10, 20, 20}, {10, 10, 20, 20}, "of no height, wherever it lies, it takes Other"},
    };
    for (const auto& Case : kCases)
    {
        CRect r = Case.Start;
        r.IncludeRect(Case.Other);
        EXPECT_EQ(r, Case.Result) << Case.Why;
    }
}

// The edge lands on the point itself: x = 7 makes the right edge 7, so column 7 stays outside the
// exclusive edge. An ordinate already within the rectangle, such as y = 3, moves nothing.
TEST(CRect, IncludePointMovesTheEdgeToThePoint)
{
    CRect r(0, 0, 5, 5);
    r.IncludePoint(7, 3);
    EXPECT_EQ(r, CRect(0, 0, 7, 5));
    r.IncludePoint(-2, -4);
    EXPECT_EQ(r, CRect(-2, -4, 7, 5));
}

// Each step goes on from the result of the one before. Grow moves both opposite edges, so 2 across
// widens 10 to 14, and a negative amount shrinks. SetSize keeps the left and top: -1 + 4 = 3 and 5
// + 6 = 11.
TEST(CRect, SizeAndPlacementHelpers)
{
    CRect r;
    r.SetPositionAndSize(3, 4, 10, 20);
    EXPECT_EQ(r, CRect(3, 4, 13, 24));
    EXPECT_EQ(r.Width(), 10);
    EXPECT_EQ(r.Height(), 20);

    r.Offset(-3, 1);
    EXPECT_EQ(r, CRect(0, 5, 10, 25));
    r.Grow(2, 1);
    EXPECT_EQ(r, CRect(-2, 4, 12, 26));
    r.Grow(-1);
    EXPECT_EQ(r, CRect(-1, 5, 11, 25));
    r.SetSize(4, 6);
    EXPECT_EQ(r, CRect(-1, 5, 3, 11));
    r.Set(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(1, 2, 3, 4));
}

// Coordinates must lie strictly between -2^30 and 2^30: one less than the limit passes, the limit
// itself doesn't. A refused move returns false and leaves all four edges alone.
TEST(CRect, MovesThatWouldLeaveTheCoordinateLimitAreRefused)
{
    CRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.OffsetWithinLimit(5, -5));
    EXPECT_EQ(r, CRect(5, -5, 15, 5));
    // INT_MAX - 5 would overflow a plain move; past the limit the rect stays where it was.
    EXPECT_FALSE(r.OffsetWithinLimit(2147483647 - 5, 0));
    EXPECT_FALSE(r.OffsetWithinLimit(0, -(1 << 30)));
    EXPECT_EQ(r, CRect(5, -5, 15, 5));
    EXPECT_TRUE(CRect(-(1 << 30) + 1, 0, (1 << 30) - 1, 4).IsWithinCoordinateLimit());
    EXPECT_FALSE(CRect(-(1 << 30), 0, 4, 4).IsWithinCoordinateLimit());
    EXPECT_FALSE(CRect(0, 0, 4, 1 << 30).IsWithinCoordinateLimit());
}
