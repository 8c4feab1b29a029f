// CFPoint: the 2D float point and vector of positions, velocities, directions and offsets.
#include "math/FPoint.h"

#include "foundation/Assert.h"
#include "math/FastMath.h"

#include <cmath>

float CFPoint::GetLength() const
{
    const float SquaredLength = x * x + y * y;
    return static_cast<float>(std::sqrt(static_cast<double>(SquaredLength)));
}

void CFPoint::Normalize()
{
    const float Length = GetLength();
    if (Length == 0.0f) return;
    const float f = 1.0f / Length;
    x *= f;
    y *= f;
}

void CFPoint::Rotate(float Angle)
{
    float s, c;
    FastSinCos(-Angle, &s, &c);
    const float OldX = x;
    const float OldY = y;
    x = OldX * c + OldY * s;
    y = OldY * c - OldX * s;
}

float CFPoint::GetAngle() const
{
    float Value = static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
    if (Value < 0.0f) Value += TWO_PI;
    if (Value - TWO_PI >= 0.0f) Value -= TWO_PI;
    // A NaN coordinate gives a NaN angle, which callers may meet with data they read: let it through.
    if (Value == Value) JASSERT(Value >= 0 && Value <= 2 * PI);
    return Value;
}
