// 2D collision primitives: the move and result records, and the circle, segment and vertex sweeps.
#pragma once

#include "foundation/Types.h"
#include "math/FastMath.h"
#include "math/FPoint.h"

class CRect;

// One straight move of a body. Copied by value.
class CMoveVector
{
public:
    CFPoint vector;    // the whole displacement
    CFPoint direction; // vector / length (unit), or equal to vector when the length is 0
    float length = 0.0f;
    // Carried for the sprite layer's bounce response (the mover's velocity and its response factors);
    // no collision test reads them.
    CFPoint point;
    float bounce = 0.0f;
    float minBounce = 0.0f;
    float friction = 0.0f;
    float minFriction = 0.0f;

    // Each returns what Normalize returns: true when the move has a length above 0.
    bool Set(const CFPoint& Vector);
    bool SetFromPoints(const CFPoint& From, const CFPoint& To);
    // From two integer points (anything with integer x and y): each difference is converted to float.
    template <class TPoint> bool SetFromIntPoints(const TPoint& From, const TPoint& To)
    {
        vector = CFPoint(static_cast<float>(static_cast<s64>(To.x) - From.x),
                         static_cast<float>(static_cast<s64>(To.y) - From.y));
        return Normalize();
    }
    // direction and length from vector; false (direction left equal to vector) when the length is not above 0.
    bool Normalize();
    void SetPointAndFactors(const CFPoint& Point, float F0, float F1, float F2, float F3);

    // The same move seen from the other body: vector and direction negated, everything else kept.
    CMoveVector GetReversed() const;

    // Widens an integer rectangle to cover the move, with a pixel to spare on each side.
    void GrowRect(CRect* pRect) const;
};

// The result of a collision query. Queries only write contacts earlier than the fraction already held,
// so one record collects the earliest of several queries.
class CCollideOutputs
{
public:
    float fraction = 1.0f; // 0 at the start of the move, 1 at its end; 1 also means no contact yet
    CFPoint offset;        // the mover's displacement from its start to the contact
    CFPoint normal;        // unit normal at the contact, from the obstacle towards the mover
    CFPoint point;         // the contact point (each query says which)
    CFPoint velocity;      // the mover's velocity after the contact, filled by the sprite layer's response

    // True unless the fraction lies outside [0, 1]; a NaN fraction passes.
    bool Validate() const { return !(fraction > 1.0f || fraction < 0.0f); }
    void SetFraction(float Fraction) { fraction = Fraction; }
    void ResetFraction() { fraction = 1.0f; }
    float TakeFraction()
    {
        const float Fraction = fraction;
        fraction = 1.0f;
        return Fraction;
    }
    // Turns a result found with mover and obstacle exchanged (the reversed move) into the mover's view.
    void Reverse();
};

// Quick, generous test of C within R of the segment from A along the unit Dir for length L (square end caps).
bool CircleMayTouchSegment(const CFPoint& A, float L, const CFPoint& Dir, const CFPoint& C, float R);

// Exact test of C within R of that segment (round end caps). When it holds, the normal at the nearest point,
// the distance from it and its position along the segment are written to the outputs that are given.
bool CollideCircleWithSegment(const CFPoint& A, float L, const CFPoint& Dir, const CFPoint& C, float R,
                              CFPoint* pNormal, float* pDistance, float* pAlong);

// Earliest contact of a circle whose centre moves from P by Move (unit Dir, MoveLength) with the segment S-E
// (outward unit normal, unit direction, length), earlier than *pFraction. A circle that already touches and
// heads into the segment gives minus its overlap, in [-Radius, 0], as the fraction and a zero offset. All three
// outputs are required.
bool SweepCircleAgainstSegment(const CFPoint& P, const CFPoint& Dir, float MoveLength, const CMoveVector& Move,
                               const CFPoint& S, const CFPoint& E, float Radius, const CFPoint& EdgeNormal,
                               const CFPoint& EdgeDir, float EdgeLength, float* pFraction, CFPoint* pOffset,
                               CFPoint* pNormal);

// Contact of a circle moving by Move with the outer face of the edge from S. A circle already touching the face
// (within Tolerance) gives fraction 0 and is pushed straight out from where it is.
bool SweepCircleAgainstEdgeFace(const CFPoint& C, float R, float Tolerance, const CFPoint& S, const CFPoint& EdgeNormal,
                                const CFPoint& EdgeDir, float EdgeLength, const CMoveVector& Move,
                                CCollideOutputs* pOut);

// Contact of a circle moving by Move with the single point V.
bool SweepCircleAgainstVertex(const CFPoint& C, float R, float Tolerance, const CFPoint& V, const CMoveVector& Move,
                              CCollideOutputs* pOut);

// 0: the segments P1-P2 and P3-P4 do not meet; 1: they meet at *pT along P1 -> P2 (0 at P1, 1 at P2);
// 2: parallel or collinear.
int IntersectSegmentsParametric(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4, float Y4,
                                float* pT);

// Real roots of t*t + b*t + c = 0 with Coefficients = {c, b}: returns their number, the larger root first.
int SolveMonicQuadratic(const float Coefficients[2], float Roots[2]);

// Outward unit normal of an edge of an outline that runs clockwise on screen; (0, 1) for a zero edge.
void GetEdgeNormal(CFPoint* pOut, const CFPoint& EdgeVector);

// Signed angle from one direction to another, in [-PI, PI]; positive turns clockwise on screen.
float GetTurnAngle(const CFPoint& From, const CFPoint& To);

// Angular distance from From to To going the way of increasing angles (Direction 1), of decreasing angles
// (Direction 2) or the shorter way (any other Direction).
float GetDirectedAngleDistance(float From, float To, int Direction);

// Positive-area overlap of two float rectangles {left, top, right, bottom}.
bool FloatRectsOverlap(const float A[4], const float B[4]);
