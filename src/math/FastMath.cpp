// Table trigonometry and square root, and the small numeric helpers the whole engine shares.
#include "math/FastMath.h"

#include "foundation/Types.h"
#include "math/FPoint.h"

#include <atomic>
#include <bit>
#include <cstring>

namespace FastMathDetail
{

// Zero-initialised before any code runs, so they are safe to fill from any static initialiser.
float g_SinTable[kTrigSteps + 1];
float g_CosTable[kTrigSteps + 1];
float g_TanTable[kTrigSteps + 1];
std::atomic<bool> g_bTablesBuilt{false};

} // namespace FastMathDetail

using namespace FastMathDetail;

namespace
{

constexpr int kAtanSteps = 1000;

float s_AtanTable[kAtanSteps + 1];
// Bits 22..16 of sqrt(1 + i/128) for i < 128, then of sqrt(2 (1 + i/128)): one table indexed 0..255.
u32 s_SqrtTable[256];

void FillTables()
{
    const float Step = static_cast<float>(3.14159265358979323846 / kTrigSteps);
    for (int i = 0; i < kTrigSteps; ++i)
    {
        const float Angle = 2.0f * (static_cast<float>(i) * Step);
        g_SinTable[i] = static_cast<float>(std::sin(static_cast<double>(Angle)));
        g_CosTable[i] = static_cast<float>(std::cos(static_cast<double>(Angle)));
        g_TanTable[i] = static_cast<float>(std::tan(static_cast<double>(Angle)));
    }
    g_SinTable[kTrigSteps] = static_cast<float>(std::sin(static_cast<double>(TWO_PI)));
    g_CosTable[kTrigSteps] = static_cast<float>(std::cos(static_cast<double>(TWO_PI)));
    g_TanTable[kTrigSteps] = static_cast<float>(std::tan(static_cast<double>(TWO_PI)));

    s_AtanTable[0] = 0.0f;
    for (int i = 1; i <= kAtanSteps; ++i)
    {
        const float X = (1.0f / static_cast<float>(i)) * 10.0f * 1000.0f;
        s_AtanTable[i] = static_cast<float>(std::atan2(10.0, static_cast<double>(X)));
    }

    for (u32 i = 0; i < 128; ++i)
    {
        const float Even = std::bit_cast<float>((127u << 23) | (i << 16));
        const float Odd = std::bit_cast<float>((128u << 23) | (i << 16));
        s_SqrtTable[i] = (std::bit_cast<u32>(static_cast<float>(std::sqrt(static_cast<double>(Even)))) >> 16) & 0x7F;
        s_SqrtTable[128 + i] = (std::bit_cast<u32>(static_cast<float>(std::sqrt(static_cast<double>(Odd)))) >> 16) & 0x7F;
    }
}

// A turn count for the wrap, truncated: it is non-negative where it is used, so truncation is its floor.
// Values beyond the int range (angles beyond about 1e10, where no result means anything) and NaN are pinned
// inside it first, so the conversion is always defined.
int TurnCount(float x)
{
    constexpr float Limit = 2147483520.0f; // the largest float below 2^31
    x = x < Limit ? x : Limit;
    x = x > -Limit ? x : -Limit;
    return static_cast<int>(x);
}

} // namespace

namespace FastMathDetail
{

void BuildTables()
{
    // The function-level static makes a concurrent first call wait for the one build.
    static const bool s_bFilled = (FillTables(), true);
    (void)s_bFilled;
    g_bTablesBuilt.store(true, std::memory_order_release);
}

// A negative angle gains (floor(-a / TWO_PI) + 1) turns and one above TWO_PI loses floor(a / TWO_PI) turns,
// the result limited to 0..TWO_PI. A NaN angle reads entry 0.
int WrappedTrigIndex(float a)
{
    float Wrapped = a;
    if (a < 0.0f)
        Wrapped = a + static_cast<float>(TurnCount(a * -INV_TWO_PI) + 1) * TWO_PI;
    else if (a > TWO_PI)
        Wrapped = a - static_cast<float>(TurnCount(a * INV_TWO_PI)) * TWO_PI;
    Wrapped = Wrapped > 0.0f ? Wrapped : 0.0f; // NaN becomes 0
    Wrapped = Wrapped < TWO_PI ? Wrapped : TWO_PI;
    // The product of TWO_PI itself lands on the closing entry.
    const float Product = Wrapped * kTrigIndexScale;
    return static_cast<int>(Product < static_cast<float>(kTrigSteps) ? Product : static_cast<float>(kTrigSteps));
}

} // namespace FastMathDetail

namespace
{

inline void EnsureTables()
{
    if (!g_bTablesBuilt.load(std::memory_order_acquire)) [[unlikely]]
        BuildTables();
}

// Truncated table index of a non-negative product, kept inside 0..Last whatever the input (NaN reads entry 0).
inline int TableIndex(float Product, int Last)
{
    if (!(Product >= 0.0f)) return 0;
    if (Product >= static_cast<float>(Last)) return Last;
    return static_cast<int>(Product);
}

// Arctangent of r in 0..1, rounded to the nearest table step.
inline float AtanOfRatio(float r)
{
    return s_AtanTable[TableIndex(r * 1000.0f + 0.5f, kAtanSteps)];
}

} // namespace

float FloorToFloat(float x)
{
    if (!(FAbs(x) < 2147483648.0f)) return x;
    return static_cast<float>(FloorToInt(x));
}

float CeilToFloat(float x)
{
    if (!(FAbs(x) < 2147483648.0f)) return x;
    return static_cast<float>(CeilToInt(x));
}

float FastSqrt(float x)
{
    EnsureTables();
    if (x == 0.0f) return 0.0f;
    const u32 Bits = std::bit_cast<u32>(x);
    const int Exponent = static_cast<int>((Bits >> 23) & 0xFF) - 127;
    u32 Mantissa = Bits & 0x7FFFFF;
    if (Exponent & 1) Mantissa |= 1u << 23;
    const u32 Index = Mantissa >> 16;
    // The arithmetic shift rounds the halved exponent towards minus infinity.
    const u32 ResultExponent = static_cast<u32>((Exponent >> 1) + 127);
    return std::bit_cast<float>((ResultExponent << 23) | (s_SqrtTable[Index] << 16));
}

float FastAtan2(float y, float x)
{
    EnsureTables();
    if (y == 0.0f) return x > 0.0f ? 0.0f : PI;
    if (x == 0.0f) return y > 0.0f ? HALF_PI : -HALF_PI;
    if (x > 0.0f)
    {
        if (y > 0.0f) return x > y ? AtanOfRatio(y / x) : HALF_PI - AtanOfRatio(x / y);
        const float Y = -y;
        return x > Y ? -AtanOfRatio(Y / x) : AtanOfRatio(x / Y) - HALF_PI;
    }
    const float X = -x;
    if (y > 0.0f) return X > y ? PI - AtanOfRatio(y / X) : AtanOfRatio(X / y) + HALF_PI;
    // Both negative; a NaN coordinate also ends here and reads a table entry inside the table.
    const float Y = -y;
    return X > Y ? AtanOfRatio(Y / X) - PI : -HALF_PI - AtanOfRatio(X / Y);
}

int IntersectLines2D(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float* pX,
                     float* pY)
{
    const float Den = (y2 - y1) * (x3 - x4) - (x2 - x1) * (y3 - y4);
    if (Den > -0.01f && Den < 0.01f) return 2;
    const float NumA = (y3 - y4) * (x1 - x3) - (x3 - x4) * (y1 - y3);
    *pX = x1 + (x2 - x1) * NumA / Den;
    *pY = y1 + (y2 - y1) * NumA / Den;
    return 1;
}

int IntersectSegments2D(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float* pX,
                        float* pY, bool bInfiniteLines)
{
    if (!bInfiniteLines)
    {
        const float MinX12 = x1 < x2 ? x1 : x2, MaxX12 = x1 < x2 ? x2 : x1;
        const float MinX34 = x3 < x4 ? x3 : x4, MaxX34 = x3 < x4 ? x4 : x3;
        if (MaxX12 < MinX34 || MaxX34 < MinX12) return 0;
        const float MinY12 = y1 < y2 ? y1 : y2, MaxY12 = y1 < y2 ? y2 : y1;
        const float MinY34 = y3 < y4 ? y3 : y4, MaxY34 = y3 < y4 ? y4 : y3;
        if (MaxY12 < MinY34 || MaxY34 < MinY12) return 0;

        const float Den = (y2 - y1) * (x3 - x4) - (x2 - x1) * (y3 - y4);
        const float NumA = (y3 - y4) * (x1 - x3) - (x3 - x4) * (y1 - y3);
        const float NumB = (x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3);
        if (Den > 0.0f)
        {
            if (NumA < 0.0f || NumA > Den || NumB < 0.0f || NumB > Den) return 0;
        }
        else if (NumA > 0.0f || NumA < Den || NumB > 0.0f || NumB < Den)
            return 0;
    }
    return IntersectLines2D(x1, y1, x2, y2, x3, y3, x4, y4, pX, pY);
}

int GetNumBitsRequired(unsigned v)
{
    int Bits = 0;
    for (; v != 0; v >>= 1)
        ++Bits;
    return Bits;
}

int GetHighestBitIndex(unsigned v)
{
    return GetNumBitsRequired(v) - 1;
}

float EaseInOut(float t, float a, float b)
{
    const float k1 = 2.0f * a * INV_PI;
    const float k2 = 2.0f * (1.0f - b) * INV_PI;
    const float Total = k1 + (b - a) + k2;
    float D;
    if (t < a)
        D = k1 + k1 * FastSin((t / a - 1.0f) * HALF_PI);
    else if (t > b)
        D = k1 + (b - a) + k2 * FastSin((t - b) / (1.0f - b) * HALF_PI);
    else
        D = k1 + (t - a);
    return D / Total;
}

float EaseInOutSymmetric(float t, float a)
{
    return EaseInOut(t, a, 1.0f - a);
}

float LerpRounded(float a, float b, float t)
{
    const float v = (b - a) * t + a;
    if (!(FAbs(v) < 2147483648.0f)) return v;
    return static_cast<float>(RoundToInt(v));
}

float MoveTowards(float Current, float Target, float MaxStep)
{
    float Step = Target - Current;
    if (Step < -MaxStep)
        Step = -MaxStep;
    else if (Step > MaxStep)
        Step = MaxStep;
    return Current + Step;
}

float DistanceToLine2D(const CFPoint& P, const CFPoint& A, const CFPoint& B)
{
    const CFPoint Line = A - B;
    const CFPoint Offset = P - A;
    return FAbs(Line.x * Offset.y - Line.y * Offset.x) / Line.GetLength();
}

float DistanceToLine2D(const CFPoint& P, const CFPoint& A, const CFPoint& Dir, float Length)
{
    const CFPoint Offset = P - A;
    return FAbs(Dir.x * Offset.y - Dir.y * Offset.x) / Length;
}

float WrapAngleIntoRange(float Angle, float Min, float Max)
{
    if (Angle < Min)
    {
        Angle += TWO_PI;
        if (!(Angle >= Min && Angle < Max)) Angle = Min;
    }
    if (Angle > Max)
    {
        Angle -= TWO_PI;
        if (!(Angle >= Min && Angle < Max)) Angle = Max;
    }
    return Angle;
}

float RemapRange(float InMin, float OutMin, float InMax, float OutMax, float Value)
{
    if (InMax == InMin || OutMax == OutMin) return OutMin;
    return OutMin + (OutMax - OutMin) * (Value - InMin) / (InMax - InMin);
}

float InterpolatePiecewise(float x0, float y0, float x1, float y1, float x2, float y2, float Value)
{
    if (Value <= x1) return RemapRange(x0, y0, x1, y1, Value);
    return RemapRange(x1, y1, x2, y2, Value);
}
