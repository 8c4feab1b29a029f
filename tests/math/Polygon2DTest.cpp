// Tests of CPolygon2D: edits, derived data, inside tests, nearest searches, sweeps and overlap.
#include "math/Polygon2D.h"

#include "files/File.h"
#include "files/MemFileBuf.h"
#include "foundation/Debug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

// The 10 x 10 square from the origin, running clockwise on screen, closed: 5 points.
CPolygon2D Square(float Size = 10.0f)
{
    // Coordinates grow to the right and downwards, so this order is clockwise on screen. Edge i
    // runs from point i to point i + 1, which makes edge 0 the top, 1 the right, 2 the bottom and
    // 3 the left side; the tests below use these numbers. The closing copy of the first point is
    // left to the constructor.
    const CFPoint Points[] = {{0, 0}, {Size, 0}, {Size, Size}, {0, Size}};
    return CPolygon2D(4, Points);
}

// Takes the corners without a closing duplicate; the constructor adds it, so three corners give a
// polygon of four points.
CPolygon2D FromPoints(const std::vector<CFPoint>& Points)
{
    return CPolygon2D(static_cast<int>(Points.size()), Points.data());
}

// The vector is the whole displacement of a sweep. Contact fractions are shares of it: 0.35 of
// MoveOf(20, 0) is 7 units of travel.
CMoveVector MoveOf(float x, float y)
{
    CMoveVector Move;
    Move.Set(CFPoint(x, y));
    return Move;
}

// Independent inside test in double precision: even-odd crossings of a ray to the right.
bool InsideByCrossings(const CPolygon2D& Polygon, double X, double Y)
{
    bool bInside = false;
    // Stops one short of the end because each step also reads point i + 1. The polygon must be
    // closed, or its last side would not be counted.
    for (u32 i = 0; i + 1 < Polygon.GetNumPoints(); ++i)
    {
        const double ax = Polygon.GetPoint(i).x, ay = Polygon.GetPoint(i).y;
        const double bx = Polygon.GetPoint(i + 1).x, by = Polygon.GetPoint(i + 1).y;
        // An end exactly on the ray's height counts as not above it, so a vertex shared by two
        // sides is not counted twice when the outline passes through it. A horizontal side fails
        // the first test, which also keeps by - ay from being zero in the division.
        if ((ay > Y) != (by > Y) && X < ax + (Y - ay) * (bx - ax) / (by - ay)) bInside = !bInside;
    }
    return bInside;
}

double DistanceToSegment(double px, double py, const CFPoint& A, const CFPoint& B)
{
    const double dx = B.x - A.x, dy = B.y - A.y;
    // t is the foot of the perpendicular as a share of the segment. A and B must differ, since
    // equal ends would divide zero by zero.
    double t = ((px - A.x) * dx + (py - A.y) * dy) / (dx * dx + dy * dy);
    // Clamping turns the distance to the line into the distance to the segment. For (13, 4) and
    // the segment (0, 0) to (10, 0), t = 1.3 becomes 1 and the result is hypot(3, 4) = 5.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(px - (A.x + t * dx), py - (A.y + t * dy));
}

} // namespace

TEST(CPolygon2D, ClosedSquareHasItsDerivedData)
{
    const CPolygon2D p = Square();
    ASSERT_EQ(p.GetNumPoints(), 5u);
    EXPECT_TRUE(p.IsClosed());
    EXPECT_EQ(p.GetBounds(), CRect(0, 0, 10, 10));
    EXPECT_EQ(p.GetCentre(), CFPoint(5, 5));
    // The normals point out of the square, one per edge in edge order, starting with the top
    // side's (0, -1).
    const CFPoint Normals[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(p.GetEdges()[i].normal, Normals[i]) << i;
        EXPECT_EQ(p.GetSegmentLength(i), 10.0f);
    }
    // The turn is signed: four clockwise quarter turns add up to +2 pi, and the same outline run
    // the other way gives -2 pi.
    EXPECT_NEAR(p.GetTotalTurn(), 2.0 * M_PI, 1e-5);
    EXPECT_FALSE(p.HasMixedTurns());
    EXPECT_EQ(p.GetLength(0), 40.0f);
    EXPECT_EQ(p.GetLength(2), 20.0f);
    EXPECT_EQ(CPolygon2D().GetLength(0), 0.0f);
}

TEST(CPolygon2D, ReverseWindingAndWindingChoice)
{
    CPolygon2D p = Square();
    p.ReverseWinding();
    ASSERT_EQ(p.GetNumPoints(), 5u);
    // Reversing the closed list of five leaves (0, 0) at both ends and moves the old point 3 to
    // place 1. Point 1 therefore tells the two windings apart.
    EXPECT_EQ(p.GetPoint(1), CFPoint(0, 10));
    EXPECT_NEAR(p.GetTotalTurn(), -2.0 * M_PI, 1e-5);
    p.SetWindingCounterClockwise(); // already counter-clockwise: unchanged
    EXPECT_EQ(p.GetPoint(1), CFPoint(0, 10));
    p.SetWindingClockwise();
    EXPECT_EQ(p.GetPoint(1), CFPoint(10, 0));
    EXPECT_NEAR(p.GetTotalTurn(), 2.0 * M_PI, 1e-5);
}

TEST(CPolygon2D, InsertRefusesAThreeHundredAndFirstPointAndRepeats)
{
    CPolygon2D p;
    // Each x is different because a point equal to the one it would follow is refused. Index -1
    // appends.
    for (int i = 0; i < 300; ++i)
        p.InsertPoint(static_cast<float>(i), 0.0f, -1);
    ASSERT_EQ(p.GetNumPoints(), 300u);
    // The point differs from the last one, so only the limit of 300 can refuse it; the count shows
    // that it was dropped.
    p.InsertPoint(1000.0f, 5.0f, -1);
    EXPECT_EQ(p.GetNumPoints(), 300u);

    CPolygon2D q = Square();
    q.InsertPoint(10.0f, 0.0f, 1); // equal to point 1, which it would follow
    q.Close();                     // already closed
    EXPECT_EQ(q.GetNumPoints(), 5u);
    // The index names the point to insert after: (10, 5) becomes point 2 and the corner (10, 10)
    // moves up to place 3.
    q.InsertPoint(10.0f, 5.0f, 1); // into the right side
    ASSERT_EQ(q.GetNumPoints(), 6u);
    EXPECT_EQ(q.GetPoint(2), CFPoint(10, 5));
    EXPECT_EQ(q.GetPoint(3), CFPoint(10, 10));
    // Appending behind the closing duplicate leaves the first and last points different, so the
    // outline is open again.
    q.InsertPoint(-1.0f, -1.0f, 99); // past the end appends
    EXPECT_EQ(q.GetPoint(6), CFPoint(-1, -1));
    EXPECT_FALSE(q.IsClosed());

    // An out-of-range index on an empty polygon still stores the point. One point makes no edge,
    // and GetEdges() then returns null, so callers must check the count before indexing edges.
    CPolygon2D One;
    One.InsertPoint(3.0f, 4.0f, 7);
    ASSERT_EQ(One.GetNumPoints(), 1u);
    EXPECT_EQ(One.GetEdges(), nullptr);
}

TEST(CPolygon2D, EditsKeepAClosedOutlineClosed)
{
    CPolygon2D p = Square();
    // Points 0 and 4 are the two copies of the same corner. Writing to either must update the
    // other, so the test sets the first copy here and then moves the last one.
    p.SetPoint(0, -2.0f, -2.0f);
    EXPECT_EQ(p.GetPoint(4), CFPoint(-2, -2));
    p.MovePoint(4, 1.0f, 0.5f);
    EXPECT_EQ(p.GetPoint(0), CFPoint(-1, -1.5f));
    // The box is rounded outwards to whole units: the top at -1.5 goes down to -2.
    EXPECT_EQ(p.GetBounds(), CRect(-1, -2, 10, 10));

    // Removing the shared corner must replace both copies. The next corner, (10, 0), becomes the
    // start and is repeated at the end, leaving (10, 0), (10, 10), (0, 10), (10, 0).
    p.RemovePoint(0);
    ASSERT_EQ(p.GetNumPoints(), 4u);
    EXPECT_TRUE(p.IsClosed());
    EXPECT_EQ(p.GetPoint(0), CFPoint(10, 0));
    EXPECT_EQ(p.GetPoint(3), CFPoint(10, 0));
    EXPECT_NEAR(p.GetSegmentLength(2), std::sqrt(200.0), 1e-5); // the new closing edge (0, 10) -> (10, 0)
}

TEST(CPolygon2D, RemoveUpdatesEdgesAndBounds)
{
    CPolygon2D p = Square();
    p.RemovePoint(2); // (10, 10)
    ASSERT_EQ(p.GetNumPoints(), 4u);
    // Edge 1 now joins (10, 0) to (0, 10), so its length has to be computed afresh. Those two
    // corners still span the old box, and the remaining triangle still makes one full turn.
    EXPECT_NEAR(p.GetSegmentLength(1), std::sqrt(200.0), 1e-5);
    EXPECT_EQ(p.GetBounds(), CRect(0, 0, 10, 10));
    EXPECT_NEAR(p.GetTotalTurn(), 2.0 * M_PI, 1e-5);
}

TEST(CPolygon2D, DegenerateBoxesWidenToOneUnit)
{
    // Left and top round down, right and bottom round up. A fractional coordinate already gives a
    // box one unit wide, as 2.5 gives 2 to 3; a whole one gives zero width, and the right or
    // bottom side is then pushed out by one, as 2 gives 2 to 3.
    const struct
    {
        float x, y;
        CRect Expected;
    } Cases[] = {
        {2.0f, -3.0f, {2, -3, 3, -2}},
        {2.5f, -2.5f, {2, -3, 3, -2}},
        {-0.5f, 0.0f, {-1, 0, 0, 1}},
    };
    for (const auto& c : Cases)
    {
        CPolygon2D p;
        p.InsertPoint(c.x, c.y, -1);
        EXPECT_EQ(p.GetBounds(), c.Expected) << c.x << "," << c.y;
        EXPECT_EQ(p.GetCentre(), CFPoint(c.x, c.y));
    }
    // A horizontal segment gets one unit of height.
    const CPolygon2D Flat = FromPoints({{0.25f, 1.0f}, {4.75f, 1.0f}});
    EXPECT_EQ(Flat.GetBounds(), CRect(0, 1, 5, 2));
}

TEST(CPolygon2D, CentreSnapsOnlyItsXNearZero)
{
    // An x of 0.04 becomes zero while -0.05 is kept, so the snap acts only below 0.05 in size. The
    // same 0.04 in y comes back unchanged.
    CPolygon2D a;
    a.InsertPoint(0.04f, 7.0f, -1);
    EXPECT_EQ(a.GetCentre(), CFPoint(0.0f, 7.0f));
    CPolygon2D b;
    b.InsertPoint(7.0f, 0.04f, -1);
    EXPECT_EQ(b.GetCentre(), CFPoint(7.0f, 0.04f));
    CPolygon2D c;
    c.InsertPoint(-0.05f, 1.0f, -1);
    EXPECT_EQ(c.GetCentre().x, -0.05f);
    // The closing duplicate does not weigh in the mean.
    const CPolygon2D t = FromPoints({{0, 0}, {9, 0}, {0, 9}});
    // The mean is taken over three corners, 9 / 3 = 3. Counting the repeated (0, 0) as a fourth
    // would give 9 / 4 = 2.25.
    EXPECT_EQ(t.GetCentre(), CFPoint(3, 3));
}

TEST(CPolygon2D, CopiesAreIndependentAndSelfCopyIsSafe)
{
    CPolygon2D p = Square();
    CPolygon2D q(p);
    // Changing the copy must not reach the source, so the two cannot share their point storage.
    // The copy's box must follow its own new corner.
    q.SetPoint(2, 20.0f, 20.0f);
    EXPECT_EQ(p.GetPoint(2), CFPoint(10, 10));
    EXPECT_EQ(q.GetBounds(), CRect(0, 0, 20, 20));

    // Source and target are the same object, so the copy must not clear or release the points
    // before reading them. The edges are checked too, as they are derived data that could be lost
    // separately.
    p.CopyFrom(p);
    ASSERT_EQ(p.GetNumPoints(), 5u);
    EXPECT_EQ(p.GetPoint(3), CFPoint(0, 10));
    EXPECT_EQ(p.GetEdges()[3].normal, CFPoint(-1, 0));

    CPolygon2D& Alias = p;
    p = Alias;
    EXPECT_EQ(p.GetNumPoints(), 5u);
    // Assigning an empty polygon must also drop the old points and reset the box, not just skip
    // the copy.
    q = CPolygon2D();
    EXPECT_EQ(q.GetNumPoints(), 0u);
    EXPECT_EQ(q.GetBounds(), CRect());
}

TEST(CPolygon2D, MixedTurnsCountAStraightContinuation)
{
    // The corner at (5, 0) turns by zero while the others turn by a quarter. A zero turn does not
    // match the sign of the rest, so even this convex outline reports mixed turns.
    EXPECT_TRUE(FromPoints({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}).HasMixedTurns());
    // An arrow head pointing in: one reflex corner.
    EXPECT_TRUE(FromPoints({{0, 0}, {10, 0}, {5, 3}, {10, 10}, {0, 10}}).HasMixedTurns());
    const CPolygon2D Triangle = FromPoints({{0, 0}, {10, 0}, {5, 8}});
    EXPECT_FALSE(Triangle.HasMixedTurns());
    EXPECT_NEAR(Triangle.GetTotalTurn(), 2.0 * M_PI, 1e-5);
}

TEST(CPolygon2D, PointInsideSquareCountsLeftAndTopSides)
{
    const CPolygon2D p = Square();
    // A point on the left or top side is inside and one on the right or bottom side is outside.
    // Two squares placed side by side therefore do not both claim a point on their common side.
    const struct
    {
        float x, y;
        bool Inside;
    } Cases[] = {
        {5, 5, true},   {11, 5, false}, {0, 5, true},         {5, 0, true},         {10, 5, false},
        {5, 10, false}, {-1, 5, false}, {9.99f, 9.99f, true}, {0.01f, 0.01f, true}, {5, -0.01f, false},
    };
    for (const auto& c : Cases)
        EXPECT_EQ(p.IsPointInside(c.x, c.y), c.Inside) << c.x << "," << c.y;
    // Both windings give the same answer away from the sides.
    CPolygon2D r = Square();
    // Only points off the sides are compared here, because which side owns a boundary point is
    // checked for the clockwise square alone.
    r.ReverseWinding();
    EXPECT_TRUE(r.IsPointInside(5, 5));
    EXPECT_FALSE(r.IsPointInside(11, 5));
    EXPECT_FALSE(CPolygon2D().IsPointInside(0, 0));
}

TEST(CPolygon2D, PointInsideAgreesWithCrossingsOnAConcaveStar)
{
    // A twelve-pointed star (concave), both windings, against an even-odd count in double precision.
    std::vector<CFPoint> Points;
    // Radii of 30 and 12 alternate every 15 degrees about (40, 35). The star spans 10 to 70 in x
    // and 5 to 65 in y, so the samples from 0 to 80 surround it on all sides.
    for (int i = 0; i < 24; ++i)
    {
        const double a = i * M_PI / 12.0;
        const double r = (i % 2) ? 12.0 : 30.0;
        Points.emplace_back(static_cast<float>(40.0 + r * std::cos(a)), static_cast<float>(35.0 + r * std::sin(a)));
    }
    CPolygon2D Star = FromPoints(Points);
    // The fixed seed gives the same engine sequence in each run. The second winding carries on
    // with that sequence and so tests different points.
    std::mt19937 Random(7);
    std::uniform_real_distribution<float> Coordinate(0.0f, 80.0f);
    for (int Winding = 0; Winding < 2; ++Winding)
    {
        int NumInside = 0;
        for (int n = 0; n < 4000; ++n)
        {
            const float x = Coordinate(Random), y = Coordinate(Random);
            double Nearest = 1e9;
            for (u32 i = 0; i + 1 < Star.GetNumPoints(); ++i)
                Nearest = std::min(Nearest, DistanceToSegment(x, y, Star.GetPoint(i), Star.GetPoint(i + 1)));
            // Points closer than 0.001 to a side are left out: there the rounding of float and
            // double, or the rule for points on a side, may decide the two answers differently.
            if (Nearest < 1e-3) continue;
            const bool Expected = InsideByCrossings(Star, x, y);
            NumInside += Expected;
            ASSERT_EQ(Star.IsPointInside(x, y), Expected) << x << "," << y << " winding " << Winding;
        }
        // Guards against a run that compares almost nothing but outside points. The star covers
        // about 1118 of the 6400 square units sampled, so some 700 of 4000 points should fall
        // inside.
        EXPECT_GT(NumInside, 300);
        Star.ReverseWinding();
    }
}

TEST(CPolygon2D, NearestVertexSkipsTheClosingDuplicateAndKeepsTheLowerIndexOnTies)
{
    const CPolygon2D p = Square();
    float d = -1.0f;
    EXPECT_EQ(p.FindNearestPoint(CFPoint(1, 2), &d, -1), 0);
    // The value returned is the squared distance: 1 + 4 = 5.
    EXPECT_EQ(d, 5.0f);
    // The last argument names a vertex to leave out. Without vertex 0, (0, 10) wins with 1 + 64 =
    // 65 against 81 + 4 = 85 for (10, 0). The closing duplicate of vertex 0 would win with 5 if it
    // were not skipped.
    EXPECT_EQ(p.FindNearestPoint(CFPoint(1, 2), &d, 0), 3);
    EXPECT_EQ(d, 65.0f);
    EXPECT_EQ(p.FindNearestPoint(CFPoint(5, 5), nullptr, -1), 0); // all four at the same distance
    EXPECT_EQ(CPolygon2D().FindNearestPoint(CFPoint(5, 5), &d, -1), -1);
}

TEST(CPolygon2D, NearestEdgeAndDistanceAlongTheOutline)
{
    const CPolygon2D p = Square();
    // Along is measured from the start of the edge found, and Path adds the full length of the
    // edges before it. For (2, 9.5), edge 2 runs left from (10, 10), so Along is 10 - 2 = 8 and
    // Path is 20 + 8 = 28. Distance is positive on both sides of the outline.
    const struct
    {
        CFPoint C;
        float Radius;
        int Edge;
        float Distance, Along, Path;
    } Cases[] = {
        {.C = {5, -0.5f}, .Radius = 1.0f, .Edge = 0, .Distance = 0.5f, .Along = 5.0f, .Path = 5.0f},
        {.C = {10.25f, 3}, .Radius = 1.0f, .Edge = 1, .Distance = 0.25f, .Along = 3.0f, .Path = 13.0f},
        {.C = {2, 9.5f}, .Radius = 1.0f, .Edge = 2, .Distance = 0.5f, .Along = 8.0f, .Path = 28.0f},
        {.C = {-0.75f, 6}, .Radius = 1.0f, .Edge = 3, .Distance = 0.75f, .Along = 4.0f, .Path = 34.0f},
        // inside, nearer the top than the left
        {.C = {3, 2}, .Radius = 2.5f, .Edge = 0, .Distance = 2.0f, .Along = 3.0f, .Path = 3.0f},
    };
    for (const auto& c : Cases)
    {
        float Distance = -1.0f, Along = -1.0f, Path = -1.0f;
        EXPECT_EQ(p.FindNearestEdgeHit(c.C, c.Radius, &Distance, -1, &Along), c.Edge) << c.C.x << "," << c.C.y;
        EXPECT_NEAR(Distance, c.Distance, 1e-5f);
        EXPECT_NEAR(Along, c.Along, 1e-5f);
        // Reset so that the next check proves the second call wrote the value itself.
        Along = -1.0f;
        ASSERT_TRUE(p.GetDistanceAlongOutline(c.C, c.Radius, &Path, &Along));
        EXPECT_NEAR(Path, c.Path, 1e-4f);
        EXPECT_NEAR(Along, c.Along, 1e-5f);
    }
    float Path = -1.0f, Along = -1.0f;
    // The top side is 3 away and the radius is 1. A miss returns -1 and still writes zero to
    // Along, so the result must be tested before Along is used.
    EXPECT_EQ(p.FindNearestEdgeHit(CFPoint(5, -3), 1.0f, nullptr, -1, &Along), -1);
    EXPECT_EQ(Along, 0.0f);
    EXPECT_FALSE(p.GetDistanceAlongOutline(CFPoint(5, -3), 1.0f, &Path, nullptr));
    // Only the first edge searched: the point near edge 1 finds nothing.
    EXPECT_EQ(p.FindNearestEdgeHit(CFPoint(10.25f, 3), 1.0f, nullptr, 1, nullptr), -1);
}

TEST(CPolygon2D, CircleTouching)
{
    const CPolygon2D p = Square();
    // A centre inside touches whatever the radius; here the nearest side is 5 away and the radius
    // is 0.1.
    EXPECT_TRUE(p.IsCircleTouching(5, 5, 0.1f));
    EXPECT_TRUE(p.IsCircleTouching(5, -0.9f, 1.0f));
    EXPECT_FALSE(p.IsCircleTouching(5, -1.1f, 1.0f));
    // The box widened by the radius would contain this centre, so only the true distance to the
    // corner rejects it. At (-0.6, -0.6) that distance is about 0.85 and the circle touches.
    EXPECT_FALSE(p.IsCircleTouching(-0.8f, -0.8f, 1.0f)); // the corner is 1.13 away
    EXPECT_TRUE(p.IsCircleTouching(-0.6f, -0.6f, 1.0f));
}

TEST(CPolygon2D, SegmentPointsAndBoundingRects)
{
    const CPolygon2D p = Square();
    CFPoint Out;
    p.GetPointOnSegment(1, 2.5f, &Out);
    EXPECT_EQ(Out, CFPoint(10, 2.5f));
    p.GetPointOnSegment(2, 12.0f, &Out); // not clamped
    EXPECT_EQ(Out, CFPoint(-2, 10));

    // The position is added to each side before rounding, and halves round away from zero. The top
    // is -0.5, giving -1, and the bottom 9.5, giving 10, so the box is 11 high although the
    // polygon is 10 high.
    EXPECT_EQ(p.GetBoundingRect(CFPoint(0.5f, -0.5f)), CRect(1, -1, 11, 10));
    EXPECT_EQ(p.GetBoundingRect(CFPoint(-2.5f, 1.49f)), CRect(-3, 1, 8, 11));
    CRect Swept;
    // The result joins the boxes at the start and end of the move and adds one unit all round: x
    // covers 0 to 15 and becomes -1 to 16.
    p.GetSweptBoundingRect(CFPoint(0, 0), MoveOf(5, 0), &Swept);
    EXPECT_EQ(Swept, CRect(-1, -1, 16, 11));
    p.GetSweptBoundingRect(CFPoint(0, 0), MoveOf(0, -3), &Swept);
    EXPECT_EQ(Swept, CRect(-1, -4, 11, 11));
}

TEST(CPolygon2D, GrowMovesEveryEdgeOutward)
{
    CPolygon2D p = Square();
    p.Grow(1.0f);
    // Each side shifts along its normal and each corner goes to where its two shifted sides meet.
    // The closing point has to land on the new first corner.
    const CFPoint Expected[] = {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}, {-1, -1}};
    ASSERT_EQ(p.GetNumPoints(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(p.GetPoint(i).x, Expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(p.GetPoint(i).y, Expected[i].y, 1e-5f) << i;
    }
    EXPECT_EQ(p.GetBounds(), CRect(-1, -1, 11, 11));

    // A right triangle shrunk by 1: each side moves in by 1, checked against the line equations.
    CPolygon2D t = FromPoints({{0, 0}, {12, 0}, {0, 12}});
    t.Grow(-1.0f);
    const double r2 = std::sqrt(2.0);
    EXPECT_NEAR(t.GetPoint(0).x, 1.0, 1e-4);
    EXPECT_NEAR(t.GetPoint(0).y, 1.0, 1e-4);
    // The slanted side x + y = 12 moves in to x + y = 12 - sqrt(2). Where it meets y = 1, x is 11
    // - sqrt(2), about 9.59.
    EXPECT_NEAR(t.GetPoint(1).x, 12.0 - 1.0 - r2, 1e-4);
    EXPECT_NEAR(t.GetPoint(1).y, 1.0, 1e-4);
    EXPECT_NEAR(t.GetPoint(2).x, 1.0, 1e-4);
    EXPECT_NEAR(t.GetPoint(2).y, 12.0 - 1.0 - r2, 1e-4);
    EXPECT_TRUE(t.IsClosed());
}

TEST(CPolygon2D, InsertPointNearSplitsTheFirstNearEdge)
{
    CPolygon2D p = Square();
    // The point is 0.5 from edge 1, so it goes in after point 1. It is stored as given and not
    // moved onto the side, which now bends out to x = 10.5.
    p.InsertPointNear(10.5f, 4.0f, 1.0f);
    ASSERT_EQ(p.GetNumPoints(), 6u);
    EXPECT_EQ(p.GetPoint(2), CFPoint(10.5f, 4.0f));
    p.InsertPointNear(30.0f, 4.0f, 1.0f);
    EXPECT_EQ(p.GetNumPoints(), 6u);
}

TEST(CPolygon2D, ArcHitFindsTheFirstEdgeCrossedInTheTurningDirection)
{
    // An arm of length 6 about (-5, 5) pointing left sweeps into the square's left side.
    const CPolygon2D p = Square();
    // The circle of radius 6 about (-5, 5) meets the line x = 0 where the cosine is 5 / 6, about
    // 0.586 rad either way, at sqrt(36 - 25) = sqrt(11) above and below y = 5.
    const double Half = std::acos(5.0 / 6.0);
    const double Across = std::sqrt(11.0);
    CFPoint Hit;
    float Angle = 0.0f; // limit: half a turn on
    // Angle goes in as the limit and comes back as the angle of the hit. Starting from PI,
    // direction 1 turns through rising angles, which on screen leads over the top, so the upper
    // crossing is met first.
    ASSERT_TRUE(p.FindArcHit(CFPoint(-5, 5), 6.0f, PI, &Hit, &Angle, 1));
    EXPECT_NEAR(Angle, 2.0 * M_PI - Half, 1e-5);
    EXPECT_NEAR(Hit.x, 0.0, 1e-5);
    EXPECT_NEAR(Hit.y, 5.0 - Across, 1e-5);

    // The previous call replaced the limit with its hit, so it must be set again. Direction 2
    // turns through falling angles and meets the lower crossing first.
    Angle = 0.0f;
    ASSERT_TRUE(p.FindArcHit(CFPoint(-5, 5), 6.0f, PI, &Hit, &Angle, 2));
    EXPECT_NEAR(Angle, Half, 1e-5);
    EXPECT_NEAR(Hit.y, 5.0 + Across, 1e-5);

    // The limit comes before the side: no hit and the angle is kept.
    Angle = 5.0f;
    // The crossing lies at 2 pi - 0.586, about 5.70, and the turn from PI stops at 5.
    EXPECT_FALSE(p.FindArcHit(CFPoint(-5, 5), 6.0f, PI, &Hit, &Angle, 1));
    EXPECT_EQ(Angle, 5.0f);
    // Far away: the box test rejects it.
    Angle = 0.0f;
    EXPECT_FALSE(p.FindArcHit(CFPoint(-50, 5), 6.0f, PI, nullptr, &Angle, 0));
    // A NaN start angle finds nothing sensible but reads nothing out of range.
    Angle = 0.0f;
    p.FindArcHit(CFPoint(-5, 5), 6.0f, std::nanf(""), nullptr, &Angle, 1);
}

TEST(CPolygon2D, SweptBoundsOverlapInTheOtherFrame)
{
    const CPolygon2D a = Square(2.0f);
    const CPolygon2D b = Square(4.0f);
    // In the first case the boxes at the start (0 to 2) and the end (20 to 22) both miss the
    // target at 10 to 14; only the path between them meets it. With a move of 7.5 the right side,
    // 9.5, rounds up to 10 and merely meets the target's left side, which counts only with the
    // margin.
    const struct
    {
        CFPoint Position, OtherPosition, Move;
        int Margin;
        bool Expected;
    } Cases[] = {
        {.Position = {0, 0}, .OtherPosition = {10, 0}, .Move = {20, 0}, .Margin = 1, .Expected = true},
        // ends one pixel short of the other's left side
        {.Position = {0, 0}, .OtherPosition = {10, 0}, .Move = {6, 0}, .Margin = 1, .Expected = false},
        // the end box's ceiling reaches 10 with the margin
        {.Position = {0, 0}, .OtherPosition = {10, 0}, .Move = {7.5f, 0}, .Margin = 1, .Expected = true},
        {.Position = {0, 0}, .OtherPosition = {10, 0}, .Move = {7.5f, 0}, .Margin = 0, .Expected = false},
        {.Position = {30, 0}, .OtherPosition = {10, 0}, .Move = {-20, 0}, .Margin = 1, .Expected = true},
        // passes below
        {.Position = {0, 10}, .OtherPosition = {10, 0}, .Move = {20, 0}, .Margin = 1, .Expected = false},
    };
    for (const auto& c : Cases)
        EXPECT_EQ(a.SweptBoundsOverlap(c.Position, b, c.OtherPosition, MoveOf(c.Move.x, c.Move.y), c.Margin),
                  c.Expected)
            << c.Position.x << "," << c.Position.y << " move " << c.Move.x << " margin " << c.Margin;
}

TEST(CPolygon2D, CollideFindsTheLeadingVertexAgainstTheFace)
{
    // A 2 x 2 square moving 20 to the right into a 4 x 4 square at (10, -1.5); vertices sweep with radius 1.
    const CPolygon2D a = Square(2.0f);
    const CPolygon2D b = Square(4.0f);
    CCollideOutputs Out;
    ASSERT_TRUE(a.Collide(CFPoint(0, 0), b, CFPoint(10, -1.5f), MoveOf(20, 0), &Out));
    // The leading vertices start at x = 2 and stop one radius short of the face at x = 10: 10 - 2
    // - 1 = 7 of 20 units.
    EXPECT_NEAR(Out.fraction, 7.0 / 20.0, 1e-6);
    EXPECT_NEAR(Out.offset.x, 7.0, 1e-5);
    EXPECT_EQ(Out.offset.y, 0.0f);
    EXPECT_EQ(Out.normal, CFPoint(-1, 0));
    EXPECT_NEAR(Out.point.x, 9.0, 1e-5); // the vertex (2, 0) at contact
    EXPECT_EQ(Out.point.y, 0.0f);

    // An earlier contact already held is kept.
    CCollideOutputs Earlier;
    // The output is also an input: only a contact earlier than the fraction held replaces it. The
    // hit at 0.35 loses to 0.2, so the call returns false. One output can thus be passed through
    // several tests to keep the earliest contact.
    Earlier.fraction = 0.2f;
    EXPECT_FALSE(a.Collide(CFPoint(0, 0), b, CFPoint(10, -1.5f), MoveOf(20, 0), &Earlier));
    EXPECT_EQ(Earlier.fraction, 0.2f);
    // Far apart: the broad phase answers.
    CCollideOutputs Miss;
    EXPECT_FALSE(a.Collide(CFPoint(0, 40), b, CFPoint(10, -1.5f), MoveOf(20, 0), &Miss));
    EXPECT_EQ(Miss.fraction, 1.0f);
}

TEST(CPolygon2D, CollideFindsTheOtherPolygonsVertexWithRolesExchanged)
{
    // A wedge whose tip (10, 1) points at the moving square's right side: the tip arrives first.
    const CPolygon2D a = Square(2.0f);
    const CPolygon2D Wedge = FromPoints({{0, 0}, {4, -2}, {4, 2}});
    CCollideOutputs Out;
    ASSERT_TRUE(a.Collide(CFPoint(0, 0), Wedge, CFPoint(10, 1), MoveOf(20, 0), &Out));
    EXPECT_NEAR(Out.fraction, 7.0 / 20.0, 1e-6);
    EXPECT_NEAR(Out.offset.x, 7.0, 1e-5); // turned back into the square's view
    EXPECT_EQ(Out.normal, CFPoint(-1, 0));
    EXPECT_NEAR(Out.point.x, 9.0, 1e-5); // the tip's contact (3, 1), moved by the offset and the normal
    EXPECT_NEAR(Out.point.y, 1.0, 1e-5);

    // The square's own vertices alone meet the wedge's slanted sides later: at 12 - sqrt(5) - 2.
    CCollideOutputs VerticesOnly;
    ASSERT_TRUE(a.CollideVertices(CFPoint(0, 0), Wedge, CFPoint(10, 1), MoveOf(20, 0), &VerticesOnly));
    // The square's corners at y = 0 and y = 2 face the slanted sides at x = 12. A radius of 1
    // measured across that slope takes sqrt(5) of horizontal travel, so contact comes after about
    // 7.76 units, later than the tip's 7.
    EXPECT_NEAR(VerticesOnly.fraction, (10.0 - std::sqrt(5.0)) / 20.0, 1e-5);
}

TEST(CPolygon2D, CollideWithAContactAtTheStartSkipsTheExchangedPass)
{
    // The square's corners touch the wedge's sides (within the skin) while the wedge's tip is already 0.5 deep.
    const CPolygon2D a = Square(2.0f);
    const CPolygon2D Wedge = FromPoints({{0, 0}, {4, -4}, {4, 4}});
    const CFPoint WedgeAt(2.5f, 1.0f);
    CCollideOutputs Exchanged;
    ASSERT_TRUE(Wedge.CollideVertices(WedgeAt, a, CFPoint(0, 0), MoveOf(-10, 0), &Exchanged));
    // The tip is 0.5 from the square's side and sweeps with radius 1, so it starts 0.5 deep. The
    // fraction is negative and here equals that depth, not a share of the 10-unit move.
    EXPECT_NEAR(Exchanged.fraction, -0.5, 1e-6);

    CCollideOutputs Out;
    // The corner (2, 0) is 1.5 / sqrt(2), about 1.06, from the wedge's side, just over the radius
    // of 1, and gives a contact at fraction 0. Running the exchanged pass as well would let its
    // -0.5 win as the smaller fraction.
    ASSERT_TRUE(a.Collide(CFPoint(0, 0), Wedge, WedgeAt, MoveOf(10, 0), &Out));
    EXPECT_EQ(Out.fraction, 0.0f);
    EXPECT_EQ(Out.offset, CFPoint(0, 0));
}

TEST(CPolygon2D, CollideLineSweepsAPointOfRadiusOne)
{
    const CPolygon2D p = Square();
    CCollideOutputs Out;
    // The arguments are the polygon's position, the start of the point and its move. The top side
    // lies at y = 100, so the point stops at 99 after 19 of 20 units.
    ASSERT_TRUE(p.CollideLine(CFPoint(100, 100), CFPoint(105, 80), MoveOf(0, 20), &Out));
    EXPECT_NEAR(Out.fraction, 19.0 / 20.0, 1e-6);
    EXPECT_EQ(Out.normal, CFPoint(0, -1));
    EXPECT_NEAR(Out.point.y, 99.0, 1e-4);
    EXPECT_EQ(Out.point.x, 105.0f);
    EXPECT_FALSE(CPolygon2D().CollideLine(CFPoint(0, 0), CFPoint(5, -5), MoveOf(0, 20), &Out));
}

TEST(CPolygon2D, CollideCircleAgainstFacesAndCorners)
{
    const CPolygon2D p = Square();
    const struct
    {
        CFPoint Centre;
        float Radius;
        CFPoint Move;
        double Fraction;
        CFPoint Normal;
    } Hits[] = {
        // Straight down onto the top face: (10 - 2) / 20.
        {.Centre = {5, -10}, .Radius = 2.0f, .Move = {0, 20}, .Fraction = 8.0 / 20.0, .Normal = {0, -1}},
        // Left into the right face.
        {.Centre = {20, 5}, .Radius = 1.0f, .Move = {-20, 0}, .Fraction = 9.0 / 20.0, .Normal = {1, 0}},
        // Diagonally onto the corner (0, 0): the centre reaches 1 from it after 3 sqrt(2) - 1.
        {.Centre = {-3, -3},
         .Radius = 1.0f,
         .Move = {10, 10},
         .Fraction = (3.0 * std::sqrt(2.0) - 1.0) / (10.0 * std::sqrt(2.0)),
         .Normal = {-static_cast<float>(M_SQRT1_2), -static_cast<float>(M_SQRT1_2)}},
    };
    for (const auto& h : Hits)
    {
        CCollideOutputs Out;
        ASSERT_TRUE(p.CollideCircle(CFPoint(0, 0), h.Centre, h.Radius, MoveOf(h.Move.x, h.Move.y), &Out))
            << h.Centre.x << "," << h.Centre.y;
        EXPECT_NEAR(Out.fraction, h.Fraction, 1e-5);
        EXPECT_NEAR(Out.normal.x, h.Normal.x, 1e-5f);
        EXPECT_NEAR(Out.normal.y, h.Normal.y, 1e-5f);
        // The reported point is the circle's centre at contact, not the spot touched: in the first
        // case (5, -10 + 0.4 * 20) = (5, -2).
        EXPECT_NEAR(Out.point.x, h.Centre.x + h.Move.x * h.Fraction, 1e-4);
        EXPECT_NEAR(Out.point.y, h.Centre.y + h.Move.y * h.Fraction, 1e-4);
    }
    // Placed elsewhere, moving away, or passing beside: nothing.
    CCollideOutputs Out;
    EXPECT_FALSE(p.CollideCircle(CFPoint(50, 0), CFPoint(5, -10), 2.0f, MoveOf(0, 20), &Out));
    EXPECT_FALSE(p.CollideCircle(CFPoint(0, 0), CFPoint(5, -10), 2.0f, MoveOf(0, -20), &Out));
    // The circle's right edge passes at x = -0.1, just beside the left side. The three misses
    // leave the fraction at 1, which the next call relies on, as a smaller value would hide its
    // hit.
    EXPECT_FALSE(p.CollideCircle(CFPoint(0, 0), CFPoint(-2.1f, -10), 2.0f, MoveOf(0, 20), &Out));
    EXPECT_EQ(Out.fraction, 1.0f);
    // A single point is a vertex only.
    CPolygon2D Dot;
    Dot.InsertPoint(0, 0, -1);
    ASSERT_TRUE(Dot.CollideCircle(CFPoint(0, 0), CFPoint(-10, -10), 1.0f, MoveOf(20, 20), &Out));
    EXPECT_NEAR(Out.fraction, (10.0 * std::sqrt(2.0) - 1.0) / (20.0 * std::sqrt(2.0)), 1e-6);
}

TEST(CPolygon2D, CollideCircleAgreesWithDoublePrecisionOnRandomDrops)
{
    // Circles dropped onto the top face from random heights: (start gap - radius) / fall.
    const CPolygon2D p = Square(40.0f);
    std::mt19937 Random(3);
    std::uniform_real_distribution<float> X(5.0f, 35.0f), Height(3.0f, 30.0f), Radius(0.5f, 4.0f);
    for (int n = 0; n < 200; ++n)
    {
        // Adding the radius to the height leaves a gap of at least 3 at the start. With x from 5
        // to 35 and radii up to 4, the circle stays clear of the corners at 0 and 40, so only the
        // top face can be hit.
        const float x = X(Random), r = Radius(Random), h = Height(Random) + r;
        // The centre ends 10 below the top face, so each drop must hit before its move is over.
        const float Fall = h + 10.0f;
        CCollideOutputs Out;
        ASSERT_TRUE(p.CollideCircle(CFPoint(0, 0), CFPoint(x, -h), r, MoveOf(0, Fall), &Out));
        const double Expected = (static_cast<double>(h) - r) / Fall;
        EXPECT_NEAR(Out.fraction, Expected, 1e-5 + Expected * 1e-5);
    }
}

TEST(CPolygon2D, OverlapsByVerticesOrCrossingEdges)
{
    const CPolygon2D Wide = FromPoints({{0, 0}, {30, 0}, {30, 4}, {0, 4}});
    const CPolygon2D Tall = FromPoints({{0, 0}, {4, 0}, {4, 30}, {0, 30}});
    const CPolygon2D Small = Square(2.0f);
    // A plus sign: no vertex inside the other, only the edges cross.
    EXPECT_TRUE(Wide.Overlaps(CFPoint(0, 13), &Tall, CFPoint(13, 0)));
    EXPECT_TRUE(Tall.Overlaps(CFPoint(13, 0), &Wide, CFPoint(0, 13)));
    // A vertex inside.
    EXPECT_TRUE(Wide.Overlaps(CFPoint(0, 0), &Small, CFPoint(5, 1)));
    // All of the small square's corners lie inside the wide one, none the other way round, and no
    // edges cross. Both polygons' vertices must be tested for the answer not to depend on the
    // order.
    EXPECT_TRUE(Small.Overlaps(CFPoint(5, 1), &Wide, CFPoint(0, 0)));
    // Apart.
    EXPECT_FALSE(Wide.Overlaps(CFPoint(0, 0), &Small, CFPoint(5, 10)));
    EXPECT_FALSE(Wide.Overlaps(CFPoint(0, 0), nullptr, CFPoint(5, 1)));
    EXPECT_FALSE(CPolygon2D().Overlaps(CFPoint(0, 0), &Small, CFPoint(0, 0)));
}

namespace
{

std::vector<u8> Written(const CPolygon2D& Polygon)
{
    CFile File;
    CMemFileBuf* pBuffer = JNEW CMemFileBuf;
    EXPECT_TRUE(File.Attach(pBuffer, CFile::modeRead | CFile::modeWrite));
    EXPECT_TRUE(Polygon.Write(File));
    // The bytes are copied into the vector before File, which the buffer is attached to, is
    // destroyed.
    return std::vector<u8>(pBuffer->GetData(), pBuffer->GetData() + pBuffer->GetLengthU32());
}

// Reads Bytes into a polygon that held the square before.
bool ReadFrom(std::vector<u8> Bytes, CPolygon2D* pPolygon)
{
    *pPolygon = Square();
    CFile File;
    // The buffer works on the memory of Bytes. Being a parameter, Bytes outlives the local File,
    // so that memory stays valid for the whole read.
    EXPECT_TRUE(File.Attach(JNEW CMemFileBuf(Bytes.data(), static_cast<u32>(Bytes.size()), 0), CFile::modeRead));
    return pPolygon->Read(File);
}

// Builds the 12-byte header: a six-letter tag, a zero, the version at offset 7 and the count with
// its highest byte first. A count of 301 ends in the bytes 1 and 45.
std::vector<u8> Header(u32 Count, u8 Version = 7)
{
    return {'P',
            'O',
            'L',
            'Y',
            '2',
            'D',
            0,
            Version,
            static_cast<u8>(Count >> 24),
            static_cast<u8>(Count >> 16),
            static_cast<u8>(Count >> 8),
            static_cast<u8>(Count)};
}

} // namespace

TEST(CPolygon2D, BinaryFormRoundTripsBigEndian)
{
    const CPolygon2D Source = FromPoints({{0, 0}, {10, 0}, {-2.5f, 7}});
    const std::vector<u8> Bytes = Written(Source);
    // The closing duplicate is stored as well: four points of two 4-byte floats follow the 12-byte
    // header, 44 bytes in all.
    ASSERT_EQ(Bytes.size(), 12u + 4 * 8);
    std::vector<u8> Expected = Header(4);
    const u8 Points[] = {0,    0,    0, 0, 0,    0,    0, 0, 0x41, 0x20, 0, 0, 0, 0, 0, 0,
                         0xC0, 0x20, 0, 0, 0x40, 0xE0, 0, 0, 0,    0,    0, 0, 0, 0, 0, 0};
    Expected.insert(Expected.end(), std::begin(Points), std::end(Points));
    EXPECT_EQ(Bytes, Expected);

    CPolygon2D Read;
    ASSERT_TRUE(ReadFrom(Bytes, &Read));
    ASSERT_EQ(Read.GetNumPoints(), 4u);
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(Read.GetPoint(i), Source.GetPoint(i));
    // Box and normals are not part of the 44 bytes, so they can match only if Read rebuilds them
    // from the points.
    EXPECT_EQ(Read.GetBounds(), Source.GetBounds());
    EXPECT_EQ(Read.GetEdges()[1].normal, Source.GetEdges()[1].normal);
    EXPECT_TRUE(Read.IsClosed());

    CPolygon2D Empty;
    ASSERT_TRUE(ReadFrom(Written(CPolygon2D()), &Empty));
    EXPECT_EQ(Empty.GetNumPoints(), 0u);
}

TEST(CPolygon2D, DamagedBinaryFormsReadAsFalseAndLeaveThePolygonEmpty)
{
    std::vector<u8> BadTag = Written(Square());
    BadTag[2] = 'X';
    std::vector<u8> BadVersion = Written(Square());
    BadVersion[7] = 8;
    std::vector<u8> Short = Written(Square());
    Short.pop_back();
    std::vector<u8> TooMany = Header(301);
    // All 301 points are present, so the count alone must cause the refusal, not a lack of data.
    TooMany.resize(12 + 301 * 8);
    std::vector<u8> CutCount = Header(1);
    CutCount.resize(10);
    // The two huge counts probe the size arithmetic. 0x20000000 points of 8 bytes make 2 to the
    // power 32, which wraps to zero in 32 bits, and 0xFFFFFFFF would be -1 as a signed number.
    // Both must be refused before any size is derived from them.
    const std::vector<std::vector<u8>> Cases = {
        BadTag,   BadVersion, Short, TooMany, Header(0xFFFFFFFFu), Header(0x20000000u), {'P', 'O', 'L', 'Y'},
        CutCount, {},
    };
    for (size_t i = 0; i < Cases.size(); ++i)
    {
        CPolygon2D p;
        EXPECT_FALSE(ReadFrom(Cases[i], &p)) << i;
        // ReadFrom puts a square into the polygon first, so a count of zero proves that the failed
        // read removed the old contents.
        EXPECT_EQ(p.GetNumPoints(), 0u) << i;
        EXPECT_EQ(p.GetEdges(), nullptr) << i;
    }
    // Exactly 300 points is the limit.
    std::vector<u8> Full = Header(300);
    // The added bytes are zero, so all 300 points are equal. Read keeps them all, unlike
    // InsertPoint, which refuses a repeat.
    Full.resize(12 + 300 * 8);
    CPolygon2D p;
    EXPECT_TRUE(ReadFrom(Full, &p));
    EXPECT_EQ(p.GetNumPoints(), 300u);
}

TEST(CPolygon2D, NonFiniteCoordinatesFromAFileAreQueriedSafely)
{
    std::vector<u8> Bytes = Header(4);
    const u8 Points[] = {0x7F, 0xC0, 0, 0, 0,    0,    0, 0, 0x41, 0x20, 0, 0, 0x7F, 0x80, 0, 0,
                         0,    0,    0, 0, 0x41, 0x20, 0, 0, 0x7F, 0xC0, 0, 0, 0,    0,    0, 0};
    Bytes.insert(Bytes.end(), std::begin(Points), std::end(Points));
    CPolygon2D p;
    // Read checks the form of the data, not the values of the coordinates, so the calls below have
    // to cope with such points. Their results are not checked; what matters is that each call
    // returns.
    ASSERT_TRUE(ReadFrom(Bytes, &p));
    CCollideOutputs Out;
    float Angle = 1.0f;
    p.IsPointInside(1, 1);
    p.IsCircleTouching(1, 1, 2);
    p.FindArcHit(CFPoint(0, 0), 5.0f, 0.0f, nullptr, &Angle, 1);
    p.CollideCircle(CFPoint(0, 0), CFPoint(-5, -5), 1.0f, MoveOf(10, 10), &Out);
    p.Collide(CFPoint(0, 0), Square(), CFPoint(0, 0), MoveOf(3, 3), &Out);
    // Here the damaged polygon is the argument and not the object called, so the other role is
    // exercised as well.
    const CPolygon2D s = Square();
    s.Overlaps(CFPoint(0, 0), &p, CFPoint(1, 1));
    p.GetTotalTurn();
    p.Grow(1.0f);
    EXPECT_EQ(p.GetNumPoints(), 4u);
}
