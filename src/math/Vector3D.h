// CVector3D: the engine's vector of three floats.
#pragma once

#include "foundation/Assert.h"

#include <cmath>

class CVector3D
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    CVector3D() = default;
    CVector3D(float X, float Y, float Z) : x(X), y(Y), z(Z) {}

    void Zero() { x = y = z = 0.0f; }

    friend CVector3D operator+(const CVector3D& A, const CVector3D& B)
    {
        return CVector3D(A.x + B.x, A.y + B.y, A.z + B.z);
    }
    friend CVector3D operator-(const CVector3D& A, const CVector3D& B)
    {
        return CVector3D(A.x - B.x, A.y - B.y, A.z - B.z);
    }
    friend CVector3D operator*(const CVector3D& A, float f) { return CVector3D(A.x * f, A.y * f, A.z * f); }
    CVector3D& operator+=(const CVector3D& B)
    {
        x += B.x;
        y += B.y;
        z += B.z;
        return *this;
    }
    CVector3D& operator-=(const CVector3D& B)
    {
        x -= B.x;
        y -= B.y;
        z -= B.z;
        return *this;
    }
    CVector3D& operator*=(float f)
    {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }

    // The squares summed in single precision, the root taken in double precision and rounded to float.
    float GetLength() const
    {
        const float SquaredLength = x * x + y * y + z * z;
        return static_cast<float>(std::sqrt(static_cast<double>(SquaredLength)));
    }
    // Divides by the length, which must not be 0.
    void Normalize()
    {
        const float dist = GetLength();
        JASSERT(dist != 0.f);
        x /= dist;
        y /= dist;
        z /= dist;
    }
    // Each component strictly within Tolerance of Other's.
    bool Equals(const CVector3D& Other, float Tolerance) const
    {
        return Other.x - Tolerance < x && x < Other.x + Tolerance && Other.y - Tolerance < y &&
               y < Other.y + Tolerance && Other.z - Tolerance < z && z < Other.z + Tolerance;
    }
    // "3DVector: x = ... : y = ... : z = ..." in one buffer shared by all vectors, overwritten by the next call.
    const char* GetDescription() const;
};

inline float Dot(const CVector3D& A, const CVector3D& B)
{
    return A.x * B.x + A.y * B.y + A.z * B.z;
}
