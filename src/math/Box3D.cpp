// CBox3D and CFrustum3D: the axis-aligned 3D box that grows around points, and the eight-corner volume.
#include "math/Box3D.h"

#include "foundation/Assert.h"
#include "math/FastMath.h"

#include <cstddef>

// Grows a box around points and keeps the bounds of an eight-corner volume. The first point after
// Clear overwrites both Min and Max, so leftovers from earlier use don't count. The other box
// operations and UpdateBounds all feed their points through AddPoint.
void CBox3D::AddPoint(const CVector3D& P)
{
    if (IsValid == 0)
    {
        Min = Max = P;
        IsValid = 1;
        return;
    }
    if (!(P.x - Min.x >= 0.0f)) Min.x = P.x;
    if (!(P.y - Min.y >= 0.0f)) Min.y = P.y;
    if (!(P.z - Min.z >= 0.0f)) Min.z = P.z;
    if (P.x - Max.x >= 0.0f) Max.x = P.x;
    if (P.y - Max.y >= 0.0f) Max.y = P.y;
    if (P.z - Max.z >= 0.0f) Max.z = P.z;
}

void CBox3D::AddBox(const CBox3D& Other)
{
    // Two opposite corners suffice, since every other corner only recombines their coordinates.
    AddPoint(Other.Min);
    AddPoint(Other.Max);
}

void CBox3D::AddBoxCorners(const CBox3D& Other)
{
    for (int i = 0; i < 8; ++i)
        AddPoint(Other.GetCorner(i));
}

CVector3D CBox3D::GetCorner(int CornerIndex) const
{
    JASSERT(CornerIndex >= 0);
    JASSERT(CornerIndex < 8);
    // Corner 5 (binary 101) is Max.x, Min.y, Max.z.
    return CVector3D((CornerIndex & 1) ? Max.x : Min.x, (CornerIndex & 2) ? Max.y : Min.y,
                     (CornerIndex & 4) ? Max.z : Min.z);
}

void CBox3D::GetWorldBoundingBox(const CMatrix4X4& Matrix, CBox3D* pWorldBoundingBox) const
{
    JASSERT(pWorldBoundingBox != NULL);
    // The output must be a different box: the first AddPoint overwrites Min and Max, which
    // GetCorner still reads for later corners.
    pWorldBoundingBox->Clear();
    for (int i = 0; i < 8; ++i)
    {
        // All eight are needed, as a rotation can make any corner the outermost one.
        CVector3D Corner = GetCorner(i);
        Matrix.TransformPoint(Corner);
        pWorldBoundingBox->AddPoint(Corner);
    }
}

void CFrustum3D::SetCorner(int IndexIn, const CVector3D& Point)
{
    // Unsigned, so that negative indices fail the same test.
    const unsigned Index = static_cast<unsigned>(IndexIn);
    JASSERT(Index < 8);
    Corners[Index] = Point;
    UpdateBounds();
}

CVector3D* CFrustum3D::GetCorner(int IndexIn)
{
    const unsigned Index = static_cast<unsigned>(IndexIn);
    JASSERT(Index < 8);
    return &Corners[Index];
}

void CFrustum3D::GetCentre(CVector3D* pOut) const
{
    CVector3D Sum(0.0f, 0.0f, 0.0f);
    for (const CVector3D& Corner : Corners)
        Sum += Corner;
    *pOut = Sum * 0.125f;
}

void CFrustum3D::Scale(float Factor)
{
    CVector3D Centre;
    // Taken before any corner moves, so all scale about the same point; a Factor of 0 collapses
    // them onto it.
    GetCentre(&Centre);
    for (CVector3D& Corner : Corners)
        Corner = (Corner - Centre) * Factor + Centre;
    UpdateBounds();
}

void CFrustum3D::UpdateBounds()
{
    // Without this the box could only grow, never shrink after corners move inward.
    Bounds.Clear();
    for (const CVector3D& Corner : Corners)
        Bounds.AddPoint(Corner);
    // Rounds outward: a y extent of 1.2 to 3.7 gives top 1 and bottom 4.
    ScreenRect.top = FloorToInt(Bounds.Min.y);
    ScreenRect.bottom = CeilToInt(Bounds.Max.y);
    ScreenRect.left = FloorToInt(Bounds.Min.x);
    ScreenRect.right = CeilToInt(Bounds.Max.x);
}
