// Table trigonometry and square root, and the small numeric helpers the whole engine shares.
#pragma once

#include <atomic>
#include <bit>
#include <cmath>
#include <limits>

class CFPoint;

// Single-precision constants: several results depend on these exact float values.
inline constexpr float PI = 3.14159265358979f;          // 3.1415927
inline constexpr float HALF_PI = 1.57079632679490f;     // 1.5707964
inline constexpr float TWO_PI = 6.28318530717959f;      // 6.2831855
inline constexpr float INV_PI = 0.318309886183791f;     // 0.31830987
inline constexpr float INV_TWO_PI = 0.159154943091895f; // 0.15915494

inline float FAbs(float x)
{
    return std::fabs(x);
}

// Float to int, truncating towards zero; values beyond the int range saturate and NaN gives 0, so no
// conversion is ever undefined.
inline int TruncateToInt(double x)
{
    if (!(x > -2147483649.0)) return x != x ? 0 : std::numeric_limits<int>::min();
    if (x >= 2147483648.0) return std::numeric_limits<int>::max();
    return static_cast<int>(x);
}

// Nearest whole number, halves rounded away from zero (2.5 gives 3, -2.5 gives -3). The half is added in
// double precision, where the sum is exact, so 0.49999997 still rounds to 0.
inline int RoundToInt(float x)
{
    return TruncateToInt(x >= 0.0f ? static_cast<double>(x) + 0.5 : static_cast<double>(x) - 0.5);
}

// Largest whole number not above x; exact for every float within the int range.
inline int FloorToInt(float x)
{
    int r = RoundToInt(x);
    if (static_cast<double>(r) > static_cast<double>(x) && r != std::numeric_limits<int>::min()) --r;
    return r;
}

// Smallest whole number not below x; exact for every float within the int range.
inline int CeilToInt(float x)
{
    int r = RoundToInt(x);
    if (static_cast<double>(r) < static_cast<double>(x) && r != std::numeric_limits<int>::max()) ++r;
    return r;
}

// The same as floats. Beyond the int range every float is already whole and is returned as it is.
float FloorToFloat(float x);
float CeilToFloat(float x);

// Square root with 7 significant mantissa bits, never above the true root: the argument's mantissa is cut to
// 7 bits before the look-up, so the relative error reaches 3/256 (about 1.2%). x must not be negative.
float FastSqrt(float x);

// Table sine, cosine and tangent of an angle in radians, 4000 steps per turn, the index truncated
// (defined below).
inline float FastSin(float a);
inline float FastCos(float a);
inline float FastTan(float a);
inline void FastSinCos(float a, float* pSin, float* pCos);

// Angle of (x, y) in -PI..PI from the arctangent table (steps of 0.001 in the tangent).
float FastAtan2(float y, float x);

// 0: no intersection; 1: intersection written to *pX, *pY; 2: parallel or collinear (nothing written).
// Unless bInfiniteLines, the intersection must lie on both segments.
int IntersectSegments2D(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float* pX,
                        float* pY, bool bInfiniteLines);
// 1: intersection of the two infinite lines written; 2: parallel.
int IntersectLines2D(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float* pX,
                     float* pY);

// Number of significant bits of v (0 for 0), and that number minus one (-1 for 0).
int GetNumBitsRequired(unsigned v);
int GetHighestBitIndex(unsigned v);

// Ease curve from 0 at t = 0 to 1 at t = 1: speeding up along a quarter sine until a, constant until b,
// slowing down along a quarter sine until 1.
float EaseInOut(float t, float a, float b);
float EaseInOutSymmetric(float t, float a);

// a + (b - a) * t, rounded to a whole number with halves away from zero.
float LerpRounded(float a, float b, float t);

// Current moved towards Target by at most MaxStep.
float MoveTowards(float Current, float Target, float MaxStep);

// Distance of P from the line through A and B, or through A along Dir whose length is Length.
float DistanceToLine2D(const CFPoint& P, const CFPoint& A, const CFPoint& B);
float DistanceToLine2D(const CFPoint& P, const CFPoint& A, const CFPoint& Dir, float Length);

// Brings an angle below Min or above Max into [Min, Max) by one turn, else pins it to that end.
float WrapAngleIntoRange(float Angle, float Min, float Max);

// Value mapped linearly from InMin..InMax to OutMin..OutMax; OutMin when either range is empty.
float RemapRange(float InMin, float OutMin, float InMax, float OutMax, float Value);

// Linear through (x0, y0), (x1, y1), (x2, y2); a segment of zero width or height gives its starting y.
float InterpolatePiecewise(float x0, float y0, float x1, float y1, float x2, float y2, float Value);

// The table sine, cosine and tangent are inline: they sit in per-frame loops of sprites and particles,
// where a call would cost as much as the look-up itself.
namespace FastMathDetail
{

inline constexpr int kTrigSteps = 4000;
inline constexpr float kTrigIndexScale = 636.61975f; // kTrigSteps / TWO_PI in single precision

// Filled by BuildTables on the first call of any table function; entry i is at angle 2 (i (PI / 4000)),
// entry 4000 at TWO_PI.
extern float g_SinTable[kTrigSteps + 1];
extern float g_CosTable[kTrigSteps + 1];
extern float g_TanTable[kTrigSteps + 1];
extern std::atomic<bool> g_bTablesBuilt;

[[gnu::cold]] void BuildTables();
// Index of an angle outside 0..TWO_PI, brought into it by whole turns.
[[gnu::const]] int WrappedTrigIndex(float a);

inline int TrigIndex(float a)
{
    if (!g_bTablesBuilt.load(std::memory_order_acquire)) [[unlikely]]
        BuildTables();
    // One unsigned comparison of the bits finds 0 <= a <= TWO_PI: negative numbers (and -0) have the sign bit
    // set, and NaN and infinity lie above.
    if (std::bit_cast<unsigned>(a) <= std::bit_cast<unsigned>(TWO_PI)) [[likely]]
        return static_cast<int>(a * kTrigIndexScale);
    return WrappedTrigIndex(a);
}

} // namespace FastMathDetail

inline float FastSin(float a)
{
    return FastMathDetail::g_SinTable[FastMathDetail::TrigIndex(a)];
}

inline float FastCos(float a)
{
    return FastMathDetail::g_CosTable[FastMathDetail::TrigIndex(a)];
}

inline float FastTan(float a)
{
    return FastMathDetail::g_TanTable[FastMathDetail::TrigIndex(a)];
}

inline void FastSinCos(float a, float* pSin, float* pCos)
{
    const int Index = FastMathDetail::TrigIndex(a);
    *pSin = FastMathDetail::g_SinTable[Index];
    *pCos = FastMathDetail::g_CosTable[Index];
}
