// 2D collision primitives: the move and result records, and the circle, segment and vertex sweeps.
#include "math/Collide.h"

#include "foundation/Rect.h"

#include <cmath>

namespace
{

// Extra reach of the segment sweep, so a circle resting on a segment is still seen as touching it.
constexpr float kSegmentSkin = 0.1f;

// Normalised, or (1, 0) when the vector has no length.
CFPoint NormalizedOrX(CFPoint v)
{
    if (v.GetLength() == 0.0f) return CFPoint(1.0f, 0.0f);
    v.Normalize();
    return v;
}

} // namespace

bool CMoveVector::Set(const CFPoint& Vector)
{
    vector = Vector;
    return Normalize();
}

bool CMoveVector::SetFromPoints(const CFPoint& From, const CFPoint& To)
{
    vector = To - From;
    return Normalize();
}

bool CMoveVector::Normalize()
{
    direction = vector;
    length = vector.GetLength();
    if (!(length > 0.0f)) return false;
    direction *= 1.0f / length;
    return true;
}

void CMoveVector::SetPointAndFactors(const CFPoint& Point, float F0, float F1, float F2, float F3)
{
    point = Point;
    bounce = F0;
    minBounce = F1;
    friction = F2;
    minFriction = F3;
}

CMoveVector CMoveVector::GetReversed() const
{
    CMoveVector Reversed = *this;
    Reversed.vector = -vector;
    Reversed.direction = -direction;
    return Reversed;
}

void CMoveVector::GrowRect(CRect* pRect) const
{
    if (direction.x > 0.0f)
    {
        pRect->right += CeilToInt(length * direction.x + 1.0f);
        pRect->left -= 1;
    }
    else
    {
        pRect->left -= CeilToInt(1.0f - direction.x * length);
        pRect->right += 1;
    }
    if (direction.y > 0.0f)
    {
        pRect->bottom += CeilToInt(length * direction.y + 1.0f);
        pRect->top -= 1;
    }
    else
    {
        pRect->top -= CeilToInt(1.0f - direction.y * length);
        pRect->bottom += 1;
    }
}

void CCollideOutputs::Reverse()
{
    offset = -offset;
    normal = -normal;
    point += offset + normal;
}

bool CircleMayTouchSegment(const CFPoint& A, float L, const CFPoint& Dir, const CFPoint& C, float R)
{
    const CFPoint v = C - A;
    const float t = Dot(v, Dir);
    return t > -R && t < L + R && R * R > Dot(v, v) - t * t;
}

bool CollideCircleWithSegment(const CFPoint& A, float L, const CFPoint& Dir, const CFPoint& C, float R,
                              CFPoint* pNormal, float* pDistance, float* pAlong)
{
    const CFPoint v = C - A;
    const float t = Dot(v, Dir);
    if (!(t > -R && t < L + R)) return false;
    const float SquaredSide = Dot(v, v) - t * t;
    if (!(R * R > SquaredSide)) return false;

    // The nearest point lies inside the segment.
    if (t >= 0.0f && t < L)
    {
        if (!pNormal) return true;
        const CFPoint Nearest = A + Dir * t;
        if (pAlong) *pAlong = t;
        if (SquaredSide > 0.0001f)
        {
            CFPoint Normal = C - Nearest;
            const float Distance = Normal.GetLength();
            if (pDistance) *pDistance = Distance;
            Normal.Normalize();
            if (Distance == 0.0f) Normal.x = 1.0f;
            *pNormal = Normal;
        }
        else
        {
            // The centre lies practically on the segment's line: push out along the edge's own normal.
            if (pDistance) *pDistance = 0.0f;
            GetEdgeNormal(pNormal, Dir);
        }
        return true;
    }

    // Round caps: the start, then the end.
    if (Dot(v, v) < R * R)
    {
        CFPoint Normal = v;
        if (pDistance) *pDistance = Normal.GetLength();
        Normal.Normalize();
        if (pNormal) *pNormal = Normal;
        if (pAlong) *pAlong = 0.0f;
        return true;
    }
    const CFPoint End = A + Dir * L;
    const CFPoint FromEnd = C - End;
    if (Dot(FromEnd, FromEnd) < R * R)
    {
        if (pDistance) *pDistance = FromEnd.GetLength();
        if (pNormal) *pNormal = NormalizedOrX(FromEnd);
        if (pAlong) *pAlong = L;
        return true;
    }
    return false;
}

bool SweepCircleAgainstSegment(const CFPoint& P, const CFPoint& Dir, float MoveLength, const CMoveVector& Move,
                               const CFPoint& S, const CFPoint& E, float Radius, const CFPoint& EdgeNormal,
                               const CFPoint& EdgeDir, float EdgeLength, float* pFraction, CFPoint* pOffset,
                               CFPoint* pNormal)
{
    if (!CircleMayTouchSegment(S, EdgeLength, EdgeDir, P, MoveLength + Radius + kSegmentSkin)) return false;

    // Already touching (within the skin) and heading in: the overlap, as a fraction at or below 0.
    CFPoint TouchNormal;
    float Distance = 0.0f;
    if (CollideCircleWithSegment(S, EdgeLength, EdgeDir, P, Radius + kSegmentSkin, &TouchNormal, &Distance, nullptr))
    {
        const float Depth = (Distance < Radius ? Distance : Radius) - Radius;
        if (Depth < *pFraction && Dot(Dir, TouchNormal) < 0.0f)
        {
            *pFraction = Depth;
            *pOffset = CFPoint(0.0f, 0.0f);
            *pNormal = TouchNormal;
            return true;
        }
    }

    // The face: the centre's path against the segment shifted outward by the radius. Only a move that heads into
    // the face meets it: a centre resting inside the band between the face and its shifted copy would otherwise
    // cross the copy from behind on its way out, and a move leaving the face would be stopped at once.
    if (*pFraction > 0.0f && Dot(Move.vector, EdgeNormal) < 0.0f)
    {
        const CFPoint Shift = EdgeNormal * Radius;
        const CFPoint S2 = S + Shift;
        const CFPoint E2 = E + Shift;
        const CFPoint To = P + Move.vector;
        float t = 0.0f;
        if (IntersectSegmentsParametric(P.x, P.y, To.x, To.y, S2.x, S2.y, E2.x, E2.y, &t) == 1 && t < *pFraction)
        {
            *pOffset = Move.vector * t;
            *pFraction = t;
            *pNormal = EdgeNormal;
            return true;
        }
    }

    // The end caps: the first corner that lies near the centre's path.
    CFPoint Corner;
    if (CollideCircleWithSegment(P, MoveLength, Dir, S, Radius, nullptr, nullptr, nullptr))
        Corner = S;
    else if (CollideCircleWithSegment(P, MoveLength, Dir, E, Radius, nullptr, nullptr, nullptr))
        Corner = E;
    else
        return false;

    const CFPoint D = P - Corner;
    const float Coefficients[2] = {Dot(D, D) - Radius * Radius, 2.0f * Dot(Dir, D)};
    float Roots[2];
    const int NumRoots = SolveMonicQuadratic(Coefficients, Roots);
    float Smallest = 0.0f;
    if (NumRoots == 1)
        Smallest = Roots[0];
    else if (NumRoots == 2)
        Smallest = Roots[0] < Roots[1] ? Roots[0] : Roots[1];
    if (!(Smallest > 0.0f)) return false;
    float Fraction = Smallest / MoveLength;
    if (Fraction < 0.0f) Fraction = 0.0f;
    if (!(Fraction < *pFraction)) return false;
    *pOffset = Move.vector * Fraction;
    *pFraction = Fraction;
    *pNormal = NormalizedOrX((P + *pOffset) - Corner);
    return true;
}

bool SweepCircleAgainstEdgeFace(const CFPoint& C, float R, float Tolerance, const CFPoint& S, const CFPoint& EdgeNormal,
                                const CFPoint& EdgeDir, float EdgeLength, const CMoveVector& Move,
                                CCollideOutputs* pOut)
{
    const float Approach = Dot(Move.vector, EdgeNormal);
    if (!(Approach < 0.0f)) return false;
    const CFPoint D = C - S;
    const float Distance = Dot(D, EdgeNormal);
    if (!(Distance > 0.0f)) return false;
    const float t = (R - Distance) / Approach;
    if (!(t < pOut->fraction)) return false;
    // A circle that already reaches the face's line touches it where it is now. Going back along the move to
    // the line would slide the contact along the face, by up to the whole move when the move nearly follows it.
    const CFPoint AtContact = t <= 0.0f ? D : D + Move.vector * t;
    const float Along = Dot(AtContact, EdgeDir);
    if (Along < 0.0f || Along > EdgeLength) return false;

    if (t <= 0.0f)
    {
        // Only a touch within the tolerance counts, and the centre is pushed out to just clear the face.
        if (FAbs(Distance - R) > Tolerance) return false;
        pOut->fraction = 0.0f;
        pOut->normal = EdgeNormal;
        pOut->point = S + EdgeDir * Along + EdgeNormal * (R + Tolerance);
        pOut->offset = pOut->point - C;
        return true;
    }
    pOut->fraction = t;
    pOut->normal = EdgeNormal;
    pOut->offset = Move.vector * t;
    pOut->point = C + pOut->offset;
    return true;
}

bool SweepCircleAgainstVertex(const CFPoint& C, float R, float Tolerance, const CFPoint& V, const CMoveVector& Move,
                              CCollideOutputs* pOut)
{
    const CFPoint D = C - V;
    if (!(Dot(Move.vector, D) < 0.0f)) return false;
    const float SquaredDistance = Dot(D, D);
    const float Reach = R + Tolerance + Move.vector.GetLength();
    if (SquaredDistance > Reach * Reach + Tolerance) return false;

    const float Inner = R - Tolerance;
    const float Outer = R + Tolerance;
    if (Inner * Inner <= SquaredDistance && SquaredDistance <= Outer * Outer)
    {
        // Touching now: push the centre out to just clear the vertex.
        CFPoint Normal = D;
        Normal.Normalize();
        pOut->normal = Normal;
        pOut->point = V + Normal * Outer;
        pOut->fraction = 0.0f;
        pOut->offset = pOut->point - C;
        return true;
    }

    const double vx = Move.vector.x, vy = Move.vector.y;
    const double dx = D.x, dy = D.y;
    const double a = vx * vx + vy * vy;
    const double b = 2.0 * (vx * dx + vy * dy);
    const double c = dx * dx + dy * dy - static_cast<double>(R) * R;
    const double Discriminant = b * b - 4.0 * a * c;
    if (Discriminant < 0.0) return false;
    const double t = (-b - std::sqrt(Discriminant)) / (2.0 * a);
    if (!(t < pOut->fraction) || t < 0.0) return false;
    pOut->fraction = static_cast<float>(t);
    pOut->offset = Move.vector * pOut->fraction;
    pOut->point = C + pOut->offset;
    CFPoint Normal = pOut->point - V;
    Normal.Normalize();
    pOut->normal = Normal;
    return true;
}

namespace
{

// False when the intervals [min(a1, a2), max(a1, a2)] and [min(b1, b2), max(b1, b2)] do not overlap.
bool IntervalsOverlap(float a1, float a2, float b1, float b2)
{
    const float Lo = a2 - a1 < 0.0f ? a2 : a1;
    const float Hi = a2 - a1 < 0.0f ? a1 : a2;
    if (b1 - b2 > 0.0f) return !(Hi < b2 || b1 < Lo);
    return !(Hi < b1 || b2 < Lo);
}

// True when Value lies between 0 and Den (either order).
bool WithinDenominator(float Value, float Den)
{
    if (Den > 0.0f) return !(Value < 0.0f || Value > Den);
    return !(Value > 0.0f || Value < Den);
}

} // namespace

int IntersectSegmentsParametric(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4, float Y4,
                                float* pT)
{
    if (!IntervalsOverlap(X1, X2, X3, X4) || !IntervalsOverlap(Y1, Y2, Y3, Y4)) return 0;
    const float Ax = X2 - X1, Bx = X3 - X4;
    const float Ay = Y2 - Y1, By = Y3 - Y4;
    const float Cx = X1 - X3, Cy = Y1 - Y3;
    const float d = Ay * Bx - Ax * By;
    const float e = By * Cx - Bx * Cy;
    if (!WithinDenominator(e, d)) return 0;
    const float f = Ax * Cy - Ay * Cx;
    if (!WithinDenominator(f, d)) return 0;
    if (d > -0.0001f && d < 0.0001f) return 2;
    *pT = e / d;
    return 1;
}

int SolveMonicQuadratic(const float Coefficients[2], float Roots[2])
{
    const float h = Coefficients[1] * 0.5f;
    const float q = h * h - Coefficients[0];
    if (q > -0.00001f && q < 0.00001f)
    {
        Roots[0] = -h;
        return 1;
    }
    if (q < 0.0f) return 0;
    const float s = std::sqrt(q);
    Roots[0] = s - h;
    Roots[1] = -s - h;
    return 2;
}

void GetEdgeNormal(CFPoint* pOut, const CFPoint& EdgeVector)
{
    CFPoint Normal(EdgeVector.y, -EdgeVector.x);
    if (Normal.GetLength() == 0.0f)
    {
        *pOut = CFPoint(0.0f, 1.0f);
        return;
    }
    Normal.Normalize();
    *pOut = Normal;
}

float GetTurnAngle(const CFPoint& From, const CFPoint& To)
{
    float Turn = To.GetAngle() - From.GetAngle();
    if (Turn > PI)
        Turn -= TWO_PI;
    else if (Turn < -PI)
        Turn += TWO_PI;
    return Turn;
}

float GetDirectedAngleDistance(float From, float To, int Direction)
{
    float d = From - To;
    if (d > PI)
        d -= TWO_PI;
    else if (d < -PI)
        d += TWO_PI;
    // Far outside one turn, subtracting turns one at a time would take long or never change d; reduce it
    // first (an infinite angle gives NaN).
    if (!(FAbs(d) <= 64.0f * PI)) d = std::fmod(d, TWO_PI);
    if (Direction == 1)
    {
        while (d >= 0.0f)
            d -= TWO_PI;
    }
    else if (Direction == 2)
    {
        while (d <= 0.0f)
            d += TWO_PI;
    }
    return FAbs(d);
}

bool FloatRectsOverlap(const float A[4], const float B[4])
{
    const float Left = A[0] > B[0] ? A[0] : B[0];
    const float Right = A[2] < B[2] ? A[2] : B[2];
    const float Top = A[1] > B[1] ? A[1] : B[1];
    const float Bottom = A[3] < B[3] ? A[3] : B[3];
    return Left < Right && Top < Bottom;
}
