// Display formulas: the shared conversions between stored and shown values.
#include "properties/Formula.h"

#include <gtest/gtest.h>

#include <climits>

TEST(CFormula, AngleShowsDegreesAndStoresRadians)
{
    // 1.57079637 is half of pi as a float, which is 90 degrees. The inverse turns 45 degrees into
    // a quarter of pi.
    EXPECT_FLOAT_EQ(g_RadiansToDegreesFormula.Apply(1.57079637f), 90.0f);
    EXPECT_NEAR(g_RadiansToDegreesFormula.Inverse(45.0f), 0.785398f, 1e-6f);
}

TEST(CFormula, PercentAndOneBasedRoundTrip)
{
    EXPECT_FLOAT_EQ(g_FractionToPercentFormula.Apply(0.5f), 50.0f);
    EXPECT_FLOAT_EQ(g_FractionToPercentFormula.Inverse(80.0f), 0.8f);
    // Stored values count from 0 and shown values from 1, so Apply adds one and Inverse takes it
    // away.
    EXPECT_EQ(g_OneBasedFormula.Apply(0u), 1u);
    EXPECT_EQ(g_OneBasedFormula.Inverse(1u), 0u);
    EXPECT_EQ(g_OneBasedFormula.Inverse(10u), 9u);
    // Unsigned sums wrap, so the inverse of 0 is the largest value and Apply brings it back.
    EXPECT_EQ(g_OneBasedFormula.Apply(g_OneBasedFormula.Inverse(0u)), 0u);
}

TEST(CFormula, NullFormulaKeepsEveryValue)
{
    EXPECT_EQ(CNullFormula<int>::Shared()->Apply(-7), -7);
    EXPECT_EQ(CNullFormula<int>::Shared()->Inverse(0), 0);
    // Too large for a float or a double to hold exactly, so any detour through floating point
    // would change it.
    const long long Big = LLONG_MAX - 1;
    EXPECT_EQ(CNullFormula<long long>::Shared()->Apply(Big), Big);
    EXPECT_EQ(CNullFormula<long long>::Shared()->Inverse(Big), Big);
    // Compares addresses: each type has a single shared instance.
    EXPECT_EQ(CNullFormula<int>::Shared(), CNullFormula<int>::Shared());
}

TEST(CFormula, SquareFormulasUseTheTableRoot)
{
    EXPECT_FLOAT_EQ(g_SquareFormula.Apply(3.0f), 9.0f);
    EXPECT_EQ(g_SquareRootFormula.Apply(0.0f), 0.0f);
    // The root is approximate, so an error of 3/256 of the result is allowed, about 0.047 for a
    // root of 4. Zero is expected to be exact.
    EXPECT_NEAR(g_SquareRootFormula.Apply(16.0f), 4.0f, 4.0f * 3.0f / 256.0f);
    // Undoing a square takes the same root, hence the same tolerance.
    EXPECT_NEAR(g_SquareFormula.Inverse(16.0f), 4.0f, 4.0f * 3.0f / 256.0f);
    EXPECT_FLOAT_EQ(g_ReciprocalFormula.Apply(4.0f), 0.25f);
}
