// The shared display formulas.
#include "properties/Formula.h"

#include "math/FastMath.h"

// Takes the root, so 9 gives about 3; the sign of a number that was squared does not come back.
template <> float CSquareFormula<float>::Inverse(float Value) const
{
    return FastSqrt(Value);
}

// Uses the same root as CSquareFormula<float>::Inverse, so a change to FastSqrt affects both.
template <> float CSquareRootFormula<float>::Apply(float Value) const
{
    return FastSqrt(Value);
}

CMultipleFormula<float> g_RadiansToDegreesFormula(57.2957763671875f);
CMultipleFormula<float> g_FractionToPercentFormula(100.0f);
CMultipleFormula<float> g_ThousandFoldFormula(1000.0f);
CAddFormula<unsigned int> g_OneBasedFormula(1u);
CReciprocalFormula<float> g_ReciprocalFormula;
CSquareFormula<float> g_SquareFormula;
CSquareRootFormula<float> g_SquareRootFormula;
