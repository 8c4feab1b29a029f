// 3D segments against spheres and planes, and the velocity bounce.
#include "math/Misc3D.h"

#include "foundation/Assert.h"
#include "math/FastMath.h"

// Tests and cuts straight segments against spheres and planes, and turns a velocity at a surface.
// The constructor splits a segment into a unit direction and a length, and the sphere test relies
// on that form, since its projections are distances only while the direction has length 1. The
// plane routines take plain end points instead; clipping finds the side each end is on and leaves
// the crossing point to the intersection routine.
CLine3D::CLine3D(const CVector3D& StartIn, const CVector3D& End)
{
    Start = StartIn;
    Direction = End - StartIn;
    Length = Direction.GetLength();
    Direction.Normalize();
}

bool CollideLineWithSphere(const CLine3D& Line, const CVector3D& Centre, float Radius, CVector3D* pNormal,
                           float* pDistance, bool bStartInsideHits)
{
    const CVector3D D = Centre - Line.Start;
    const float Proj = Dot(D, Line.Direction);
    // Proj is how far along the line the point nearest the centre lies; beyond either end by
    // Radius or more, nothing can touch.
    if (Proj <= -Radius || Proj >= Line.Length + Radius) return false;
    const bool bInSpan = Proj >= 0.0f && Proj < Line.Length;
    const float RadiusSquared = Radius * Radius;
    const bool bAnswerOnly = !pNormal && !pDistance;

    const bool bStartInside = Dot(D, D) < RadiusSquared;
    if (bStartInside)
    {
        if (bAnswerOnly) return true;
        if (bStartInsideHits)
        {
            if (pDistance) *pDistance = 0.0f;
            if (pNormal)
            {
                CVector3D N = Line.Start - Centre;
                const float SquaredLength = Dot(N, N);
                if (SquaredLength == 0.0f)
                    N = CVector3D(1.0f, 0.0f, 0.0f);
                else
                    N *= 1.0f / FastSqrt(SquaredLength);
                *pNormal = N;
            }
            return true;
        }
    }
    if (Line.Length == 0.0f) return false;

    const CVector3D E = Line.Start + Line.Direction * Line.Length;
    const CVector3D FromEnd = Centre - E;
    const bool bEndInside = Dot(FromEnd, FromEnd) < RadiusSquared;
    if (bEndInside && bAnswerOnly) return true;
    if (bStartInside && bEndInside) return false; // the segment lies inside the sphere
    if (!bInSpan && !bStartInside && !bEndInside) return false;

    // Pythagoras: with D = (10, 3, 0), direction (1, 0, 0) and Radius 5, Proj is 10, PerpSquared
    // 109 - 100 = 9, H 4 and the entry T 6.
    const float PerpSquared = Dot(D, D) - Proj * Proj;
    if (PerpSquared >= RadiusSquared) return false;
    if (bAnswerOnly) return true;

    const float H = FastSqrt(RadiusSquared - PerpSquared);
    const float T = Proj - H >= 0.0f ? Proj - H : Proj + H;
    if (pDistance) *pDistance = T;
    if (pNormal)
    {
        const CVector3D P = Line.Start + Line.Direction * T;
        CVector3D N = P - Centre;
        const float Length = N.GetLength();
        if (Length != 0.0f)
        {
            N.x /= Length;
            N.y /= Length;
            N.z /= Length;
        }
        *pNormal = N;
    }
    return true;
}

bool IntersectLineWithPlane(const CVector3D& Normal, float D, const CVector3D& Start, const CVector3D& End,
                            CVector3D* pClip, float* pT)
{
    JASSERT(pClip);
    const CVector3D Delta = End - Start;
    const float Den = Dot(Delta, Normal);
    if (Den == 0.0f) return false;
    // T is not limited to 0..1. With Normal (0, 1, 0), D 2 and end heights 0 and 8, T is 2 / 8 =
    // 0.25.
    const float T = (D - Dot(Start, Normal)) / Den;
    *pClip = Start + Delta * T;
    if (pT) *pT = T;
    return true;
}

bool ClipLineToPlane(const CVector3D& Normal, float D, CVector3D& A, CVector3D& B)
{
    const float dA = Dot(A, Normal) - D;
    const float dB = Dot(B, Normal) - D;
    if (dA >= 0.0f && dB >= 0.0f) return true;
    if (dA < 0.0f && dB < 0.0f) return false;
    // The end that stays is passed as Start; the end to be replaced is read before the result
    // overwrites it.
    if (dA >= 0.0f) return IntersectLineWithPlane(Normal, D, A, B, &B, nullptr);
    return IntersectLineWithPlane(Normal, D, B, A, &A, nullptr);
}

void BounceVelocity(CVector3D& Velocity, const CVector3D& Normal, float Bounce, float* pNormalSpeedSquared)
{
    JASSERT(Bounce >= 0.f && Bounce <= 1.0f);
    const float Dn = Dot(Velocity, Normal);
    const CVector3D Vn = Normal * Dn;
    if (pNormalSpeedSquared) *pNormalSpeedSquared = Dot(Vn, Vn);
    // Velocity (3, -4, 0), Normal (0, 1, 0) and Bounce 0.5: Vn is (0, -4, 0) and the result (3, 2,
    // 0).
    Velocity = Velocity - Vn * (1.0f + Bounce);
}
