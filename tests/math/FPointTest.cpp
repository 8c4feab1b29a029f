// Tests of the 2D point: difference, length, normalisation, rotation and angle.
#include "math/FPoint.h"

#include "math/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Pins the 2D point's arithmetic with exact float comparisons where the rounding is known, and
// measures angle and rotation against double-precision library trigonometry within tolerances. The
// cases share no local state, since each builds its own points.
TEST(CFPoint, DifferenceIsComponentWise)
{
    const CFPoint d = CFPoint(5, 7) - CFPoint(2, 10);
    EXPECT_EQ(d.x, 3.0f);
    EXPECT_EQ(d.y, -3.0f);
    EXPECT_EQ(CFPoint(), CFPoint(0, 0));
}

TEST(CFPoint, LengthSumsInSinglePrecision)
{
    EXPECT_EQ(CFPoint(3, 4).GetLength(), 5.0f);
    EXPECT_EQ(CFPoint(-3, 4).GetLength(), 5.0f);
    // The squares are summed as floats, so they overflow where a double sum would not.
    EXPECT_EQ(CFPoint(1e20f, 1e20f).GetLength(), std::numeric_limits<float>::infinity());
}

TEST(CFPoint, NormalizeMultipliesByTheReciprocalAndKeepsZero)
{
    CFPoint Zero(0, 0);
    Zero.Normalize();
    EXPECT_EQ(Zero, CFPoint(0, 0));

    CFPoint p(3, 4);
    p.Normalize();
    // Equality holds for the same two roundings, the reciprocal first and then the product. A
    // direct 3 / 5 rounds once and may differ in the last bit.
    EXPECT_EQ(p.x, 3.0f * (1.0f / 5.0f));
    EXPECT_EQ(p.y, 4.0f * (1.0f / 5.0f));
    EXPECT_NEAR(p.x, 0.6f, 1e-7f);
    EXPECT_NEAR(p.y, 0.8f, 1e-7f);
}

TEST(CFPoint, AngleOnTheAxesLiesInZeroToTwoPi)
{
    const struct
    {
        CFPoint p;
        float Angle;
    } Cases[] = {
        {CFPoint(1, 0), 0.0f},       {CFPoint(0, 1), HALF_PI},
        {CFPoint(-1, 0), PI},        {CFPoint(0, -1), -HALF_PI + TWO_PI},
        {CFPoint(1, -1e-30f), 0.0f}, // just below the axis: a full turn, folded back to 0
        {CFPoint(0, 0), 0.0f},
    };
    for (const auto& c : Cases)
        EXPECT_EQ(c.p.GetAngle(), c.Angle) << c.p.x << ", " << c.p.y;

    for (int i = 0; i < 3600; ++i)
    {
        const double a = i * (2 * M_PI / 3600);
        const CFPoint p(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
        const float Angle = p.GetAngle();
        ASSERT_TRUE(Angle >= 0.0f && Angle <= TWO_PI) << a;
        // The angle needs no wrap before comparing: i = 0 gives the point (1, 0) and angle 0, and
        // the last sample stays about 0.0017 below a full turn.
        ASSERT_NEAR(Angle, a, 1e-5) << a;
    }
}

TEST(CFPoint, AngleOfNaNIsNaNNotAnAbort)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(CFPoint(NaN, 1).GetAngle()));
}

TEST(CFPoint, RotateTurnsClockwiseOnScreenAtTablePrecision)
{
    CFPoint p(1, 0);
    p.Rotate(HALF_PI);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_EQ(p.y, 1.0f);

    constexpr double Step = 2 * M_PI / 4000;
    // Covers about 14.6 radians each way, more than two turns, so wrapping is included.
    for (int i = -200; i <= 200; ++i)
    {
        const float Angle = static_cast<float>(i) * 0.0731f;
        CFPoint q(3, -2);
        q.Rotate(Angle);
        const double c = std::cos(static_cast<double>(Angle)), s = std::sin(static_cast<double>(Angle));
        // |(3, -2)| is about 3.6, and the table angle is at most one step off.
        ASSERT_NEAR(q.x, 3 * c + 2 * s, 3.7 * Step) << Angle;
        ASSERT_NEAR(q.y, 3 * s - 2 * c, 3.7 * Step) << Angle;
        // Tighter than the coordinate checks: sine and cosine of one slightly wrong angle still
        // preserve length, so the table step moves q along its circle, not off it.
        ASSERT_NEAR(q.GetLength(), std::sqrt(13.0), 1e-4) << Angle;
    }
}
