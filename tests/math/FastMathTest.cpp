// Tests of the table trigonometry, the table square root and the numeric helpers.
#include "math/FastMath.h"

#include "math/FPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{

// Holds the table trigonometry, the table square root, the rounding functions and the 2D helpers
// to exact floats where a table entry or an integer fixes the result, and to tolerances against
// double-precision library functions elsewhere. The trigonometric tables are shared global state
// built by a trigonometric call, so a case that reads them directly has to make such a call first.
// Random sweeps use fixed seeds, which lets a failure be reproduced with the same standard
// library. The step below is the angle between neighbouring table entries, about 0.00157 radians,
// and sets the trigonometric tolerances.
constexpr double kTrigStep = 2.0 * 3.14159265358979323846 / 4000.0;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

} // namespace

TEST(FastMath, ConstantsAreTheSinglePrecisionValues)
{
    EXPECT_EQ(PI, static_cast<float>(M_PI));
    EXPECT_EQ(HALF_PI, static_cast<float>(M_PI / 2));
    EXPECT_EQ(TWO_PI, 6.2831855f);
    EXPECT_EQ(INV_TWO_PI, 0.15915494f);
    EXPECT_EQ(INV_PI, 0.31830987f);
}

TEST(FastMath, FloorAndCeilOfHalvesAndNearHalves)
{
    struct Case
    {
        float x;
        int Floor, Ceil;
    };
    // Values where shortcuts through adding 0.5 go wrong. 0.49999997f is the largest float below
    // one half, and adding 0.5 to it rounds to 1. At 8388609 floats are 1 apart, so adding 0.5 is
    // a tie that rounds to 8388610. 2147483520 is the largest float below 2^31, and -2147483648 is
    // exactly the smallest int.
    const Case Cases[] = {
        {2.5f, 2, 3},
        {-2.5f, -3, -2},
        {-2.3f, -3, -2},
        {2.0f, 2, 2},
        {-2.0f, -2, -2},
        {0.0f, 0, 0},
        {-0.0f, 0, 0},
        {0.49999997f, 0, 1},
        {-0.49999997f, -1, 0},
        {0.5f, 0, 1},
        {-0.5f, -1, 0},
        {1e-30f, 0, 1},
        {-1e-30f, -1, 0},
        {8388609.0f, 8388609, 8388609},
        {4194304.5f, 4194304, 4194305},
        {-8388609.0f, -8388609, -8388609},
        {2147483520.0f, 2147483520, 2147483520},
        {-2147483648.0f, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
    };
    for (const Case& c : Cases)
    {
        EXPECT_EQ(FloorToInt(c.x), c.Floor) << c.x;
        EXPECT_EQ(CeilToInt(c.x), c.Ceil) << c.x;
        // Float comparison treats 0 and -0 as equal, so the sign of a zero result is not pinned
        // here.
        EXPECT_EQ(FloorToFloat(c.x), static_cast<float>(c.Floor)) << c.x;
        EXPECT_EQ(CeilToFloat(c.x), static_cast<float>(c.Ceil)) << c.x;
    }
}

TEST(FastMath, FloorAndCeilMatchTheLibraryAcrossTheIntRange)
{
    std::mt19937 Random(7);
    std::uniform_int_distribution<std::uint32_t> Bits;
    int Tested = 0;
    while (Tested < 200000)
    {
        // Random bit patterns spread the samples over the exponents, with about half of them below
        // 1 in magnitude. A uniform draw over the int range would hardly reach the small values.
        const std::uint32_t b = Bits(Random);
        float x;
        std::memcpy(&x, &b, sizeof x);
        // The negated comparison also rejects NaN, for which the inner test is false. The bound
        // keeps the library results inside int, so the casts below are defined.
        if (!(std::fabs(x) < 2147483520.0f)) continue;
        ++Tested;
        ASSERT_EQ(FloorToInt(x), static_cast<int>(std::floor(x))) << x;
        ASSERT_EQ(CeilToInt(x), static_cast<int>(std::ceil(x))) << x;
    }
}

TEST(FastMath, RoundingOutsideTheIntRangeSaturatesWithoutUndefinedConversions)
{
    EXPECT_EQ(FloorToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(CeilToInt(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(FloorToInt(-kInf), std::numeric_limits<int>::min());
    EXPECT_EQ(CeilToInt(kInf), std::numeric_limits<int>::max());
    EXPECT_EQ(FloorToInt(kNaN), 0);
    // The float forms must return values beyond the int range unchanged. A float this large is
    // already whole, and saturating through int would give about 2.147e9.
    EXPECT_EQ(FloorToFloat(3e9f), 3e9f);
    EXPECT_EQ(CeilToFloat(-3e9f), -3e9f);
    // Halves round away from zero, hence 3 and -3. The near half below must give 0, which floor(x
    // + 0.5) in floats would miss.
    EXPECT_EQ(RoundToInt(2.5f), 3);
    EXPECT_EQ(RoundToInt(-2.5f), -3);
    EXPECT_EQ(RoundToInt(0.49999997f), 0);
}

TEST(FastMath, SqrtOfExactSquaresAndSevenBitMantissa)
{
    EXPECT_EQ(FastSqrt(0.0f), 0.0f);
    EXPECT_EQ(FastSqrt(1.0f), 1.0f);
    EXPECT_EQ(FastSqrt(4.0f), 2.0f);
    // The root 1.41421 keeps 7 mantissa bits: 0.41421 * 128 is 53.02, cut to 53, and 1 + 53 / 128
    // is 1.4140625. The argument 0.5 further down has the same mantissa as 2 and a root with half
    // the value.
    EXPECT_EQ(FastSqrt(2.0f), 1.4140625f);
    EXPECT_EQ(FastSqrt(0.25f), 0.5f);
    EXPECT_EQ(FastSqrt(0.5f), 1.4140625f / 2.0f);
    EXPECT_EQ(FastSqrt(65536.0f), 256.0f);
}

TEST(FastMath, SqrtStaysWithinThreePartsIn256AcrossExponents)
{
    std::mt19937 Random(11);
    std::uniform_real_distribution<double> Mantissa(1.0, 2.0);
    for (int Exponent = -120; Exponent <= 120; ++Exponent)
    {
        for (int i = 0; i < 200; ++i)
        {
            const float x = static_cast<float>(std::ldexp(Mantissa(Random), Exponent));
            const float Root = FastSqrt(x);
            const double Exact = std::sqrt(static_cast<double>(x));
            // Both the argument and the result keep 7 mantissa bits: up to 1/256 plus 1/128 below the root.
            ASSERT_LT(std::fabs(Root - Exact) / Exact, 3.0 / 256.0) << x;
            // Cutting bits from the argument and from the result both move the root down, so it
            // may equal the exact root but not exceed it.
            ASSERT_LE(Root, Exact) << "the table keeps truncated mantissa bits: " << x;
            std::uint32_t Bits;
            std::memcpy(&Bits, &Root, sizeof Bits);
            // A float stores 23 mantissa bits. With 7 kept, the low 16 must be zero, which is what
            // the mask tests.
            ASSERT_EQ(Bits & 0xFFFFu, 0u) << x;
        }
    }
}

TEST(FastMath, SineAndCosineAtTheTableEnds)
{
    EXPECT_EQ(FastSin(0.0f), 0.0f);
    EXPECT_EQ(FastCos(0.0f), 1.0f);
    // TWO_PI itself is not wrapped to 0 but reads the last entry, 4000. The float lies slightly
    // above the true full turn, so its sine is a small positive number and not 0.
    EXPECT_EQ(FastSin(TWO_PI), static_cast<float>(std::sin(static_cast<double>(TWO_PI))));
    EXPECT_NEAR(FastSin(TWO_PI), 1.7484555e-7f, 1e-12f);
    EXPECT_EQ(FastSin(-HALF_PI), -1.0f); // wraps to 3 PI / 2, entry 3000
    EXPECT_EQ(FastSin(HALF_PI), 1.0f);
    EXPECT_EQ(FastCos(PI), -1.0f);
    EXPECT_EQ(FastTan(0.0f), 0.0f);
}

TEST(FastMath, TableIndexIsTruncatedNotRounded)
{
    // 0.0015 is 0.95 of a step: still entry 0. 0.0016 is just past the first step: entry 1.
    EXPECT_EQ(FastSin(0.0015f), 0.0f);
    EXPECT_EQ(FastCos(0.0015f), 1.0f);
    // M_PI / 4000 is half a step. Rounding it to float before doubling repeats how the table
    // angles are formed, which the exact comparison depends on.
    const float FirstStep = 2.0f * static_cast<float>(M_PI / 4000);
    EXPECT_EQ(FastSin(0.0016f), static_cast<float>(std::sin(static_cast<double>(FirstStep))));
}

TEST(FastMath, SineCosineAndTangentFollowTheLibraryWithinOneStep)
{
    for (int i = -30000; i <= 30000; ++i)
    {
        const float a = static_cast<float>(i) * 0.000731f; // about -22 .. 22 radians, crossing the wraps
        const double Exact = static_cast<double>(a);
        // Truncating the index loses less than one step, and sine and cosine change by at most the
        // change in angle. The extra 2e-5 covers the float rounding of the wrap.
        ASSERT_NEAR(FastSin(a), std::sin(Exact), kTrigStep + 2e-5) << a;
        ASSERT_NEAR(FastCos(a), std::cos(Exact), kTrigStep + 2e-5) << a;
        float s, c;
        FastSinCos(a, &s, &c);
        ASSERT_EQ(s, FastSin(a));
        ASSERT_EQ(c, FastCos(a));
        const double Tan = std::tan(Exact);
        // Near its poles the tangent's slope has no bound, so those angles are skipped. At the
        // limit of 3 the slope is 10, which allows about 0.017. The factor 1.1 below leaves room
        // for the slope growing within a step.
        if (std::fabs(Tan) < 3.0) // the slope of tan is 1 + tan^2
        {
            ASSERT_NEAR(FastTan(a), Tan, 1.1 * (1.0 + Tan * Tan) * kTrigStep + 2e-5) << a;
        }
    }
}

TEST(FastMath, TableEntriesAreTheLibraryValuesAtSinglePrecisionAngles)
{
    (void)FastSin(0.0f); // builds the tables
    const float Step = static_cast<float>(M_PI / 4000);
    for (int i = 0; i <= 4000; ++i)
    {
        // The grouping matters: i * Step is rounded in float, then doubled, and only then widened
        // to double. The last entry uses TWO_PI directly, not a product that could round
        // differently.
        const double Angle = i < 4000 ? 2.0f * (static_cast<float>(i) * Step) : TWO_PI;
        ASSERT_EQ(FastMathDetail::g_SinTable[i], static_cast<float>(std::sin(Angle))) << i;
        ASSERT_EQ(FastMathDetail::g_CosTable[i], static_cast<float>(std::cos(Angle))) << i;
        ASSERT_EQ(FastMathDetail::g_TanTable[i], static_cast<float>(std::tan(Angle))) << i;
    }
}

namespace
{

// The wrap as written: whole turns added or taken with FloorToInt, then limited to one turn.
float WrapAsWritten(float a)
{
    if (a < 0.0f)
    {
        // The added 1 lifts a partial turn above zero: -HALF_PI gives floor(0.25) + 1, one turn,
        // and ends near 4.712. At exactly -TWO_PI the product rounds to 1, so two turns are added
        // and the result is TWO_PI, not 0.
        a = a + static_cast<float>(FloorToInt(a * -INV_TWO_PI) + 1) * TWO_PI;
        // Float rounding can leave the sum just outside the turn. The limits keep the index
        // computed from it within entries 0 to 4000.
        a = a < 0.0f ? 0.0f : (a > TWO_PI ? TWO_PI : a);
    }
    else if (a > TWO_PI)
    {
        // The strict comparison above leaves TWO_PI itself alone. For 7, floor(1.11) takes off one
        // turn and leaves about 0.717.
        a = a - static_cast<float>(FloorToInt(a * INV_TWO_PI)) * TWO_PI;
        a = a < 0.0f ? 0.0f : (a > TWO_PI ? TWO_PI : a);
    }
    return a;
}

} // namespace

TEST(FastMath, WrappedAnglesReadTheEntryOfTheWrittenWrap)
{
    std::mt19937 Random(13);
    // Near 100000 neighbouring floats are 1/128 apart, about five table steps, so rounding in the
    // wrap decides which entry is read. The expected entry therefore comes from the same float
    // arithmetic, not from the library sine.
    std::uniform_real_distribution<float> Angle(-100000.0f, 100000.0f);
    std::vector<float> Angles;
    for (int i = 0; i < 100000; ++i)
        Angles.push_back(Angle(Random));
    // Whole turns and their neighbours, where the turn count changes.
    for (int k = -50; k <= 50; ++k)
    {
        const float Turn = static_cast<float>(k) * TWO_PI;
        Angles.insert(Angles.end(), {Turn, std::nextafter(Turn, -1e9f), std::nextafter(Turn, 1e9f)});
    }
    for (float a : Angles)
    {
        const float Wrapped = WrapAsWritten(a);
        // The factor is 4000 steps per turn divided by 2 pi, so HALF_PI maps to entry 1000 and
        // TWO_PI to entry 4000.
        const int Index = FloorToInt(Wrapped * 636.61975f);
        ASSERT_EQ(FastSin(a), FastMathDetail::g_SinTable[Index]) << a;
        ASSERT_EQ(FastCos(a), FastMathDetail::g_CosTable[Index]) << a;
        ASSERT_EQ(FastTan(a), FastMathDetail::g_TanTable[Index]) << a;
    }
}

TEST(FastMath, NonFiniteAnglesReadInsideTheTables)
{
    for (float a : {kNaN, -kNaN, kInf, -kInf, 1e30f, -1e30f, 3e9f})
    {
        float s = FastSin(a), c = FastCos(a);
        // A NaN fails both comparisons, so the range check rules it out too. The tangent has no
        // such range and is tested for NaN directly.
        EXPECT_TRUE(s >= -1.0f && s <= 1.0f) << a;
        EXPECT_TRUE(c >= -1.0f && c <= 1.0f) << a;
        FastSinCos(a, &s, &c);
        EXPECT_TRUE(s >= -1.0f && s <= 1.0f) << a;
        EXPECT_FALSE(std::isnan(FastTan(a))) << a;
    }
}

TEST(FastMath, Atan2OnTheAxesAndDiagonals)
{
    struct Case
    {
        float y, x, Angle;
    };
    // The origin gives PI here, where std::atan2(0, 0) gives 0, so this case is not
    // interchangeable with the library.
    const Case Cases[] = {
        {0.0f, 0.0f, PI},      {0.0f, -1.0f, PI},       {0.0f, 1.0f, 0.0f},
        {1.0f, 0.0f, HALF_PI}, {-1.0f, 0.0f, -HALF_PI}, {-0.0f, 2.0f, 0.0f},
    };
    for (const Case& c : Cases)
        EXPECT_EQ(FastAtan2(c.y, c.x), c.Angle) << c.y << ", " << c.x;

    // (1, 1) takes the x <= y branch: PI/2 minus entry 1000, whose tangent argument is formed in floats.
    const float Entry1000 = static_cast<float>(std::atan2(10.0, (1.0f / 1000.0f) * 10.0f * 1000.0f));
    EXPECT_EQ(FastAtan2(1.0f, 1.0f), HALF_PI - Entry1000);
    EXPECT_NEAR(FastAtan2(1.0f, 1.0f), M_PI / 4, 1e-6);
    EXPECT_NEAR(FastAtan2(-1.0f, -1.0f), -3 * M_PI / 4, 1e-6);
    EXPECT_NEAR(FastAtan2(1.0f, -1.0f), 3 * M_PI / 4, 1e-6);
    EXPECT_NEAR(FastAtan2(-1.0f, 1.0f), -M_PI / 4, 1e-6);
}

TEST(FastMath, Atan2FollowsTheLibraryInEveryOctant)
{
    for (int i = 0; i < 3600; ++i)
    {
        // The half offset keeps samples off the axes, the diagonals and the seam at PI, where a
        // tiny error could change the sign and appear as a difference of a full turn.
        const double Angle = -M_PI + (i + 0.5) * (2 * M_PI / 3600);
        // The angle depends on the ratio of y to x, so the same tolerance has to hold at each
        // radius.
        for (double Radius : {0.01, 1.0, 750.0})
        {
            const float x = static_cast<float>(Radius * std::cos(Angle));
            const float y = static_cast<float>(Radius * std::sin(Angle));
            // Steps of 0.001 in the tangent, rounded to the nearest: at most half a step of angle.
            ASSERT_NEAR(FastAtan2(y, x), std::atan2(static_cast<double>(y), static_cast<double>(x)), 0.00051)
                << y << ", " << x;
        }
    }
}

TEST(FastMath, Atan2OfNonFiniteInputsStaysInRange)
{
    for (float v : {kNaN, kInf, -kInf})
    {
        for (float w : {kNaN, kInf, -kInf, 1.0f, -1.0f})
        {
            const float a = FastAtan2(v, w), b = FastAtan2(w, v);
            EXPECT_TRUE(a >= -PI && a <= PI) << v << ", " << w;
            EXPECT_TRUE(b >= -PI && b <= PI) << w << ", " << v;
        }
    }
}

TEST(FastMath, SegmentAndLineIntersection)
{
    float x = -7.0f, y = -7.0f;
    EXPECT_EQ(IntersectSegments2D(0, 0, 2, 2, 0, 2, 2, 0, &x, &y, false), 1);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);

    // The marker values are restored because the crossing above wrote (1, 1). Without this the
    // later check could not tell whether the parallel calls wrote x.
    x = y = -7.0f;
    EXPECT_EQ(IntersectSegments2D(0, 0, 1, 1, 2, 0, 3, 1, &x, &y, false), 0);
    EXPECT_EQ(IntersectSegments2D(0, 0, 1, 1, 2, 0, 3, 1, &x, &y, true), 2);
    EXPECT_EQ(IntersectLines2D(0, 0, 1, 1, 2, 0, 3, 1, &x, &y), 2);
    EXPECT_EQ(x, -7.0f) << "nothing is written for parallel lines";

    // Crossing lines whose segments stop short of each other: only line mode finds the point.
    EXPECT_EQ(IntersectSegments2D(0, 0, 1, 0, 2, -1, 2, 1, &x, &y, false), 0);
    EXPECT_EQ(IntersectSegments2D(0, 0, 1, 0, 2, -1, 2, 1, &x, &y, true), 1);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(y, 0.0f);

    // Segments whose boxes overlap but which miss each other, and one that touches at an end point.
    EXPECT_EQ(IntersectSegments2D(0, 0, 4, 4, 3, 0, 4, 1, &x, &y, false), 0);
    // The end point (4, 0) is shared, and touching there counts as an intersection.
    EXPECT_EQ(IntersectSegments2D(0, 0, 4, 0, 4, 0, 4, 3, &x, &y, false), 1);
    EXPECT_EQ(x, 4.0f);
    // The parallel threshold is absolute: nearly parallel small segments count as parallel.
    EXPECT_EQ(IntersectLines2D(0, 0, 0.1f, 0, 0, 1, 0.1f, 1.05f, &x, &y), 2);
}

TEST(FastMath, BitCounts)
{
    const struct
    {
        unsigned v;
        int Bits;
    } Cases[] = {{0, 0}, {1, 1}, {2, 2}, {255, 8}, {256, 9}, {0x80000000u, 32}, {0xFFFFFFFFu, 32}};
    for (const auto& c : Cases)
    {
        EXPECT_EQ(GetNumBitsRequired(c.v), c.Bits) << c.v;
        // Zero needs no bits, so its highest index is expected to be -1.
        EXPECT_EQ(GetHighestBitIndex(c.v), c.Bits - 1) << c.v;
    }
}

TEST(FastMath, EaseCurveRunsFromZeroToOneWithoutGoingBack)
{
    EXPECT_FLOAT_EQ(EaseInOut(0.5f, 0.25f, 0.75f), 0.5f);
    for (float a : {0.1f, 0.25f, 0.4f, 0.5f})
    {
        EXPECT_NEAR(EaseInOutSymmetric(0.0f, a), 0.0f, 1e-6f) << a;
        EXPECT_NEAR(EaseInOutSymmetric(1.0f, a), 1.0f, 1e-6f) << a;
        // Starts below the curve's range so that the first sample passes the comparison.
        float Last = -1.0f;
        for (int i = 0; i <= 1000; ++i)
        {
            const float t = static_cast<float>(i) / 1000.0f;
            const float v = EaseInOutSymmetric(t, a);
            ASSERT_GE(v, Last - 1e-6f) << "t " << t << " a " << a;
            Last = v;
        }
    }
    // The middle section runs at constant speed.
    const float Speed = EaseInOut(0.6f, 0.25f, 0.75f) - EaseInOut(0.5f, 0.25f, 0.75f);
    // Both pairs lie 0.1 apart inside 0.25 to 0.75, so equal differences mean equal speed.
    EXPECT_NEAR(EaseInOut(0.4f, 0.25f, 0.75f) - EaseInOut(0.3f, 0.25f, 0.75f), Speed, 1e-5f);
}

TEST(FastMath, LerpRoundedAndMoveTowards)
{
    // 2.5 rounds away from zero to 3, and its negative to -3, while 2.4 gives 2. The 1e20 case
    // further down has to survive although it does not fit an int.
    EXPECT_EQ(LerpRounded(0.0f, 10.0f, 0.25f), 3.0f);
    EXPECT_EQ(LerpRounded(0.0f, -10.0f, 0.25f), -3.0f);
    EXPECT_EQ(LerpRounded(0.0f, 10.0f, 0.24f), 2.0f);
    EXPECT_EQ(LerpRounded(4.0f, 8.0f, 1.0f), 8.0f);
    EXPECT_EQ(LerpRounded(0.0f, 1e20f, 1.0f), 1e20f);

    EXPECT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    // The step is a positive amount and the target decides the direction. A step that would pass
    // the target stops on it: 5 + 3 would be 8, but the result is 6.
    EXPECT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_EQ(MoveTowards(5.0f, 6.0f, 3.0f), 6.0f);
    EXPECT_EQ(MoveTowards(5.0f, 5.0f, 3.0f), 5.0f);
}

TEST(FastMath, DistanceToLine)
{
    EXPECT_FLOAT_EQ(DistanceToLine2D(CFPoint(5, 3), CFPoint(0, 0), CFPoint(10, 0)), 3.0f);
    EXPECT_FLOAT_EQ(DistanceToLine2D(CFPoint(5, -3), CFPoint(0, 0), CFPoint(10, 0)), 3.0f);
    // The line, not the segment: a point beyond the end is measured to the extended line.
    EXPECT_FLOAT_EQ(DistanceToLine2D(CFPoint(20, 4), CFPoint(0, 0), CFPoint(10, 0)), 4.0f);
    EXPECT_FLOAT_EQ(DistanceToLine2D(CFPoint(0, 2), CFPoint(0, 0), CFPoint(1, 1)), std::sqrt(2.0f));
    // The optional last argument is the length between the two line points, here sqrt(18) for (3,
    // 3). The cross product has magnitude 6, and 6 / sqrt(18) is sqrt(2).
    EXPECT_FLOAT_EQ(DistanceToLine2D(CFPoint(0, 2), CFPoint(0, 0), CFPoint(3, 3), std::sqrt(18.0f)), std::sqrt(2.0f));
}

TEST(FastMath, WrapRemapAndPiecewise)
{
    EXPECT_FLOAT_EQ(WrapAngleIntoRange(-1.0f, 0.0f, TWO_PI), TWO_PI - 1.0f);
    EXPECT_FLOAT_EQ(WrapAngleIntoRange(7.0f, 0.0f, TWO_PI), 7.0f - TWO_PI);
    EXPECT_EQ(WrapAngleIntoRange(1.0f, 0.0f, TWO_PI), 1.0f);
    // One turn is the largest correction: -10 + TWO_PI is about -3.7, still below Min, and 20 -
    // TWO_PI is about 13.7, still above Max.
    EXPECT_EQ(WrapAngleIntoRange(-10.0f, 0.0f, TWO_PI), 0.0f) << "more than a turn below: pinned to Min";
    EXPECT_EQ(WrapAngleIntoRange(20.0f, 0.0f, TWO_PI), TWO_PI) << "more than a turn above: pinned to Max";
    EXPECT_FLOAT_EQ(WrapAngleIntoRange(4.0f, -PI, PI), 4.0f - TWO_PI);

    EXPECT_FLOAT_EQ(RemapRange(0, 100, 10, 200, 5), 150.0f);
    // Input 20 lies outside 0 to 10 and is extrapolated, not limited: 100 + 100 * 20 / 10 is 300.
    EXPECT_FLOAT_EQ(RemapRange(0, 100, 10, 200, 20), 300.0f);
    // Equal input ends would divide by zero, so the first output value is expected.
    EXPECT_EQ(RemapRange(3, 100, 3, 200, 5), 100.0f);
    EXPECT_EQ(RemapRange(0, 100, 10, 100, 5), 100.0f);

    EXPECT_FLOAT_EQ(InterpolatePiecewise(0, 0, 10, 100, 20, 50, 5), 50.0f);
    EXPECT_FLOAT_EQ(InterpolatePiecewise(0, 0, 10, 100, 20, 50, 10), 100.0f);
    // The second piece falls from (10, 100) to (20, 50), and halfway along it the value is 75.
    EXPECT_FLOAT_EQ(InterpolatePiecewise(0, 0, 10, 100, 20, 50, 15), 75.0f);
    EXPECT_EQ(InterpolatePiecewise(0, 0, 0, 100, 20, 50, -5), 0.0f) << "zero width gives the starting y";
    EXPECT_EQ(InterpolatePiecewise(0, 0, 10, 100, 20, 100, 15), 100.0f) << "zero height gives the starting y";
}
