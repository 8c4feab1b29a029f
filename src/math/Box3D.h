// CBox3D and CFrustum3D: the axis-aligned 3D box that grows around points, and the eight-corner volume.
#pragma once

#include "foundation/Rect.h"
#include "math/Matrix4X4.h"
#include "math/Vector3D.h"

// Must be cleared before its first point. Corner k takes x from Max when bit 0 of k is set, y when bit 1 is set,
// z when bit 2 is set, and from Min otherwise: corner 0 is Min, corner 7 is Max.
class CBox3D
{
public:
    CVector3D Min;
    CVector3D Max;
    int IsValid = 0; // 0 until the first point after Clear

    void Clear() { IsValid = 0; }
    void AddPoint(const CVector3D& P);
    // Adds Other's Min and Max whether or not Other holds any point.
    void AddBox(const CBox3D& Other);
    void AddBoxCorners(const CBox3D& Other);
    CVector3D GetMin() const { return Min; }
    CVector3D GetMax() const { return Max; }
    CVector3D GetCorner(int CornerIndex) const;
    // The box around this box's eight corners transformed by Matrix.
    void GetWorldBoundingBox(const CMatrix4X4& Matrix, CBox3D* pWorldBoundingBox) const;
};

// Eight corners with their box and the integer screen rectangle covering the box's x and y extent, kept up to
// date by every change made through these operations.
class CFrustum3D
{
public:
    CVector3D Corners[8];
    CBox3D Bounds;
    CRect ScreenRect;

    void SetCorner(int Index, const CVector3D& Point);
    // Writing through the pointer does not update the bounds: call UpdateBounds.
    CVector3D* GetCorner(int Index);
    // The mean of the eight corners.
    void GetCentre(CVector3D* pOut) const;
    // Moves every corner along its line from the centre by Factor.
    void Scale(float Factor);
    void UpdateBounds();
};
