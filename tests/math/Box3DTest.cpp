// Tests of CBox3D, CFrustum3D and the 3D segment, sphere and plane helpers.
#include "math/Box3D.h"

#include "math/Misc3D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

::testing::AssertionResult Near(const CVector3D& v, float x, float y, float z, float Tolerance = 1e-6f)
{
    // Compares each axis on its own, and a difference equal to the tolerance still passes. A NaN
    // component fails, since its comparison is false.
    if (std::fabs(v.x - x) <= Tolerance && std::fabs(v.y - y) <= Tolerance && std::fabs(v.z - z) <= Tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << v.GetDescription();
}

} // namespace

TEST(CBox3D, GrowsAroundPointsAndNamesItsCornersByBits)
{
    CBox3D Box;
    Box.Clear();
    // The first point after Clear becomes both minimum and maximum, whatever the box held before.
    Box.AddPoint(CVector3D(1, 2, 3));
    EXPECT_TRUE(Near(Box.GetMin(), 1, 2, 3, 1e-9f));
    EXPECT_TRUE(Near(Box.GetMax(), 1, 2, 3, 1e-9f));
    // Each axis grows separately: x falls to 0, y rises to 5 and z falls to 2, while the maxima of
    // x and z stay at 1 and 3.
    Box.AddPoint(CVector3D(0, 5, 2));
    EXPECT_TRUE(Near(Box.GetMin(), 0, 2, 2, 1e-9f));
    EXPECT_TRUE(Near(Box.GetMax(), 1, 5, 3, 1e-9f));

    CBox3D Unit;
    Unit.Clear();
    Unit.AddPoint(CVector3D(0, 0, 0));
    Unit.AddPoint(CVector3D(1, 2, 3));
    // Bit 0 of the index picks the maximum of x, bit 1 that of y and bit 2 that of z. Index 5 is
    // binary 101, giving (1, 0, 3), and 6 is 110, giving (0, 2, 3).
    EXPECT_TRUE(Near(Unit.GetCorner(5), 1, 0, 3, 1e-9f));
    EXPECT_TRUE(Near(Unit.GetCorner(0), 0, 0, 0, 1e-9f));
    EXPECT_TRUE(Near(Unit.GetCorner(6), 0, 2, 3, 1e-9f));
    // Death tests run the call in a child process, so the failed assertion does not end the test
    // run.
    EXPECT_DEATH(Unit.GetCorner(8), "failed assertion `CornerIndex < 8'");
    EXPECT_DEATH(Unit.GetCorner(-1), "failed assertion `CornerIndex >= 0'");

    // An emptied box still adds its stale extent.
    CBox3D Stale = Unit;
    Stale.Clear();
    CBox3D Target;
    Target.Clear();
    Target.AddPoint(CVector3D(5, 5, 5));
    // Clear leaves the old minimum and maximum in place and AddBox does not look for emptiness, so
    // Target's minimum drops from (5, 5, 5) to (0, 0, 0).
    Target.AddBox(Stale);
    EXPECT_TRUE(Near(Target.GetMin(), 0, 0, 0, 1e-9f));
    CBox3D Corners;
    Corners.Clear();
    Corners.AddBoxCorners(Unit);
    EXPECT_TRUE(Near(Corners.GetMax(), 1, 2, 3, 1e-9f));
}

TEST(CBox3D, WorldBoundingBoxOfARotatedUnitBox)
{
    CBox3D Unit;
    Unit.Clear();
    Unit.AddPoint(CVector3D(0, 0, 0));
    Unit.AddPoint(CVector3D(1, 1, 1));
    CMatrix4X4 M;
    // A turn of 45 degrees about z. Corner (0, 1) lands at x = -0.7071 and (1, 1) at y = 1.4142,
    // which gives the bounds expected below, while z keeps its range from 0 to 1.
    M.SetRotation(2, static_cast<float>(M_PI / 4));
    CBox3D World;
    Unit.GetWorldBoundingBox(M, &World);
    EXPECT_TRUE(Near(World.GetMin(), -0.70710678f, 0, 0, 1e-6f));
    EXPECT_TRUE(Near(World.GetMax(), 0.70710678f, 1.41421356f, 1, 1e-6f));
    EXPECT_DEATH(Unit.GetWorldBoundingBox(M, nullptr), "failed assertion `pWorldBoundingBox != NULL'");
}

TEST(CFrustum3D, KeepsItsBoundsAndScreenRectangle)
{
    CFrustum3D f;
    const CVector3D Corners[8] = {{-0.5f, 1, 0}, {3.2f, 1, 0}, {3.2f, 2, 0}, {-0.5f, 2, 0},
                                  {0, 1.5f, 5},  {1, 1.5f, 5}, {1, 1.5f, 5}, {0, 1.5f, -5}};
    for (int i = 0; i < 8; ++i)
        f.SetCorner(i, Corners[i]);
    // The x and y extents are rounded outwards to whole pixels: -0.5 to 3.2 becomes -1 to 4. Depth
    // plays no part here, but it does count in Bounds.
    EXPECT_EQ(f.ScreenRect, CRect(-1, 1, 4, 2));
    EXPECT_TRUE(Near(f.Bounds.GetMin(), -0.5f, 1, -5, 1e-9f));

    CVector3D Centre;
    // The centre is the mean of the eight corners and not the middle of the bounds: the x values
    // add up to 7.4, and 7.4 / 8 = 0.925, where the middle would be 1.35.
    f.GetCentre(&Centre);
    EXPECT_TRUE(Near(Centre, 0.925f, 1.5f, 1.25f, 1e-6f));
    // Scaling moves the corners away from that centre: x goes from -0.5 to 0.925 - 2 * 1.425 =
    // -1.925. The screen rectangle is brought up to date as well.
    f.Scale(2.0f);
    EXPECT_TRUE(Near(*f.GetCorner(0), -1.925f, 0.5f, -1.25f, 1e-5f));
    EXPECT_EQ(f.ScreenRect, CRect(-2, 0, 6, 3));
    EXPECT_DEATH(f.SetCorner(8, Centre), "failed assertion `Index < 8'");
    // A negative index fails the same assertion as one that is too large, so one check covers both
    // ends.
    EXPECT_DEATH(f.SetCorner(-1, Centre), "failed assertion `Index < 8'");
}

TEST(Misc3D, SegmentAgainstSphere)
{
    const CLine3D Line(CVector3D(0, 0, 0), CVector3D(10, 0, 0));
    EXPECT_EQ(Line.Length, 10.0f);
    CVector3D Normal;
    float Distance = -1.0f;
    // The sphere spans x from 4 to 6, so the entry is at 4. The normal points from the sphere's
    // centre to the entry point.
    ASSERT_TRUE(CollideLineWithSphere(Line, CVector3D(5, 0, 0), 1.0f, &Normal, &Distance, false));
    EXPECT_NEAR(Distance, 4.0f, 0.02f);
    EXPECT_TRUE(Near(Normal, -1, 0, 0, 1e-5f));
    EXPECT_TRUE(CollideLineWithSphere(Line, CVector3D(5, 0, 0), 1.0f, nullptr, nullptr, false));

    // Entering off the axis: the entry point lies on the sphere, checked in double precision.
    ASSERT_TRUE(CollideLineWithSphere(Line, CVector3D(6, 1, 1), 2.0f, &Normal, &Distance, false));
    // The centre is sqrt(2) away from the line, so half the chord is sqrt(4 - 2) = 1.414 and the
    // entry lies at about 4.586.
    const double Expected = 6.0 - std::sqrt(4.0 - 2.0);
    EXPECT_NEAR(Distance, Expected, Expected * 0.012);
    EXPECT_NEAR(Normal.GetLength(), 1.0f, 1e-6f);

    EXPECT_FALSE(CollideLineWithSphere(Line, CVector3D(5, 3, 0), 1.0f, &Normal, &Distance, false));
    EXPECT_FALSE(CollideLineWithSphere(Line, CVector3D(12, 0, 0), 1.0f, &Normal, &Distance, false)); // past the end

    // Wholly inside: only with bStartInsideHits, at distance 0.
    EXPECT_FALSE(CollideLineWithSphere(Line, CVector3D(5, 0, 0), 20.0f, nullptr, &Distance, false));
    Distance = -1.0f;
    ASSERT_TRUE(CollideLineWithSphere(Line, CVector3D(5, 0, 0), 20.0f, &Normal, &Distance, true));
    EXPECT_EQ(Distance, 0.0f);
    // With no entry point, the normal runs from the sphere's centre to the segment's start.
    EXPECT_NEAR(Normal.x, -1.0f, 0.02f);
    // Starting inside and leaving: the exit.
    ASSERT_TRUE(CollideLineWithSphere(Line, CVector3D(1, 0, 0), 2.0f, &Normal, &Distance, false));
    EXPECT_NEAR(Distance, 3.0f, 0.04f);
    // A line of zero length has no direction, so the constructor refuses it.
    EXPECT_DEATH(CLine3D(CVector3D(1, 1, 1), CVector3D(1, 1, 1)), "failed assertion `dist != 0.f'");
}

TEST(Misc3D, PlanesIntersectClipAndBounce)
{
    const CVector3D Up(0, 0, 1);
    CVector3D A(0, 0, 1), B(0, 0, -1);
    // Keeps the part of the segment on the normal's side and moves the end behind the plane onto
    // it, in place. Either end may be the one that moves.
    EXPECT_TRUE(ClipLineToPlane(Up, 0.0f, A, B));
    EXPECT_TRUE(Near(A, 0, 0, 1, 1e-9f));
    EXPECT_TRUE(Near(B, 0, 0, 0, 1e-9f));
    CVector3D C(2, 0, -3), D(2, 0, 1);
    EXPECT_TRUE(ClipLineToPlane(Up, 0.0f, C, D));
    EXPECT_TRUE(Near(C, 2, 0, 0, 1e-6f));
    CVector3D E(0, 0, -1), F(1, 1, -2);
    // With both ends behind the plane nothing is left, so the result is false and the points stay
    // as they were.
    EXPECT_FALSE(ClipLineToPlane(Up, 0.0f, E, F));
    EXPECT_TRUE(Near(F, 1, 1, -2, 1e-9f));

    CVector3D Clip;
    float t = 0.0f;
    ASSERT_TRUE(IntersectLineWithPlane(Up, 5.0f, CVector3D(0, 0, 0), CVector3D(0, 1, 1), &Clip, &t));
    EXPECT_EQ(t, 5.0f); // the whole line, not just the segment
    EXPECT_TRUE(Near(Clip, 0, 5, 5, 1e-6f));
    // This line runs parallel to the plane and never meets it. The parameter output may be null,
    // while the clip point is required.
    EXPECT_FALSE(IntersectLineWithPlane(Up, 5.0f, CVector3D(0, 0, 0), CVector3D(1, 1, 0), &Clip, nullptr));
    EXPECT_DEATH(IntersectLineWithPlane(Up, 5.0f, CVector3D(0, 0, 0), CVector3D(0, 1, 1), nullptr, nullptr),
                 "failed assertion `pClip'");

    CVector3D v(1, -1, 0);
    float NormalSpeedSquared = 0.0f;
    // The part of the velocity along the normal is turned round and scaled by the bounce factor,
    // and the part along the surface is kept. A factor of 1 gives (1, 1, 0), and 0 leaves (1, 0,
    // 0).
    BounceVelocity(v, CVector3D(0, 1, 0), 1.0f, &NormalSpeedSquared);
    EXPECT_TRUE(Near(v, 1, 1, 0, 1e-9f));
    EXPECT_EQ(NormalSpeedSquared, 1.0f);
    v = CVector3D(1, -1, 0);
    BounceVelocity(v, CVector3D(0, 1, 0), 0.0f, nullptr);
    EXPECT_TRUE(Near(v, 1, 0, 0, 1e-9f));
    EXPECT_DEATH(BounceVelocity(v, CVector3D(0, 1, 0), 1.5f, nullptr),
                 "failed assertion `Bounce >= 0.f && Bounce <= 1.0f'");
}
