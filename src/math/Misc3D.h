// 3D segments against spheres and planes, and the velocity bounce.
#pragma once

#include "math/Vector3D.h"

// A segment: a start, a unit direction and a length.
class CLine3D
{
public:
    CLine3D() = default;
    // The segment from Start to End, which must differ.
    CLine3D(const CVector3D& Start, const CVector3D& End);

    CVector3D Start;
    CVector3D Direction;
    float Length = 0.0f;
};

// Whether the segment enters the sphere. With an output given, the distance along the segment to the entry and
// the sphere's normal there. A segment starting inside counts only with bStartInsideHits (distance 0, normal from
// the centre to the start); one lying wholly inside never does.
bool CollideLineWithSphere(const CLine3D& Line, const CVector3D& Centre, float Radius, CVector3D* pNormal,
                           float* pDistance, bool bStartInsideHits);

// The planes are the points P with P . Normal = D; the positive side has P . Normal >= D.

// Where the whole line through Start and End meets the plane (*pT: 0 at Start, 1 at End); false when parallel.
bool IntersectLineWithPlane(const CVector3D& Normal, float D, const CVector3D& Start, const CVector3D& End,
                            CVector3D* pClip, float* pT);
// Cuts the segment A-B to the plane's positive side; false when it lies wholly on the negative side.
bool ClipLineToPlane(const CVector3D& Normal, float D, CVector3D& A, CVector3D& B);
// Reflects the velocity's component along the unit Normal scaled by Bounce (1: mirror, 0: removed).
void BounceVelocity(CVector3D& Velocity, const CVector3D& Normal, float Bounce, float* pNormalSpeedSquared);
