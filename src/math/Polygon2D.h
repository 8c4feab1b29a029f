// CPolygon2D: the outline through which bricks, balls, sprites and the ship collide, with its collision queries.
#pragma once

#include "foundation/Rect.h"
#include "foundation/Types.h"
#include "math/Collide.h"
#include "math/FPoint.h"

class CFile;

// One record per edge: the edge from point i to point i + 1.
struct SPolygonEdge
{
    CFPoint normal; // outward for an outline that runs clockwise on screen: (dy, -dx) normalised
    float length = 0.0f;
};

// At most 300 points in local coordinates. A polygon holds no position: queries that place it in the world take
// the position as an argument. The points are a polyline of count - 1 edges; a closed outline repeats its first
// point at the end, so its closing edge is simply the last edge. Every edit recomputes the bounds, the centre and
// the edge records; queries recompute nothing and allocate nothing. Main thread only: copies go through one
// shared scratch array.
class CPolygon2D
{
public:
    enum
    {
        MAX_POINTS = 300
    };

    CPolygon2D() = default;
    CPolygon2D(const CPolygon2D& Source);
    // The given points, then Close.
    CPolygon2D(int NumPoints, const CFPoint* pPoints);
    ~CPolygon2D();
    CPolygon2D& operator=(const CPolygon2D& Source);

    // Frees the arrays and zeroes every field.
    void Clear();
    // Rebuilds from Source's points (through the scratch array, so copying a polygon onto itself is safe).
    void CopyFrom(const CPolygon2D& Source);

    // Inserts after point AfterIndex; an index past the last point (-1 too) appends. Refused without change when
    // 300 points exist or when the point equals the one it would follow.
    void InsertPoint(float X, float Y, int AfterIndex);
    // Appends a copy of the first point; a closed polygon stays as it is.
    void Close();
    // Moves a point; on a closed polygon the first and last points move together.
    void SetPoint(int Index, float X, float Y);
    void MovePoint(int Index, float DX, float DY);
    // Removes a point; removing the first point of a closed polygon keeps it closed.
    void RemovePoint(int Index);
    // Inserts (X, Y) into the first edge within Radius of it; nothing when no edge is that near.
    void InsertPointNear(float X, float Y, float Radius);
    void ReverseWinding();
    void SetWindingCounterClockwise();
    void SetWindingClockwise();
    // Moves every edge outward along its normal by Distance (inward for a negative one).
    void Grow(float Distance);

    void ComputeBounds();
    void ComputeCentre();
    void ComputeEdges();

    u32 GetNumPoints() const { return m_NumPoints; }
    const CFPoint& GetPoint(u32 Index) const { return m_pPoints[Index]; }
    const CFPoint* GetPoints() const { return m_pPoints; }
    // count - 1 records, null for fewer than two points.
    const SPolygonEdge* GetEdges() const { return m_pEdges; }
    // Integer bounding box in local coordinates.
    const CRect& GetBounds() const { return m_Bounds; }
    const CFPoint& GetCentre() const { return m_Centre; }

    // More than one point, and the last equals the first exactly.
    bool IsClosed() const;
    // Sum of the turns between consecutive edges, the closing turn included: +2*PI for an outline running
    // clockwise on screen, -2*PI counter-clockwise.
    float GetTotalTurn() const;
    // The outline turns both ways (a straight continuation counts as a turn the other way).
    bool HasMixedTurns() const;
    float GetSegmentLength(int Index) const;
    // Sum of the first NumSegments edge lengths; 0 means all.
    float GetLength(int NumSegments) const;
    // The point Distance along edge Index, not clamped to the edge.
    void GetPointOnSegment(int Index, float Distance, CFPoint* pOut) const;
    // The bounds placed at Position, rounded to whole numbers (halves away from zero).
    void GetBoundingRect(const CFPoint& Position, CRect* pOut) const;
    CRect GetBoundingRect(const CFPoint& Position) const;
    // The placed bounds widened to cover Move.
    void GetSweptBoundingRect(const CFPoint& Position, const CMoveVector& Move, CRect* pOut) const;

    // Local point inside the closed outline. Points on the left and top sides count as inside, points on the
    // right and bottom sides as outside.
    bool IsPointInside(float X, float Y) const;
    // Local circle inside or within Radius of an edge.
    bool IsCircleTouching(float X, float Y, float Radius) const;
    // Nearest distinct vertex other than SkipIndex, -1 if none; ties keep the lower index.
    int FindNearestPoint(const CFPoint& C, float* pDistanceSquared, int SkipIndex) const;
    // Nearest of the first NumEdges edges (-1: all) within Radius of the local point C, -1 if none.
    int FindNearestEdgeHit(const CFPoint& C, float Radius, float* pDistance, int NumEdges, float* pAlong) const;
    // Distance along the outline from the first point to the projection of C on its nearest edge within Radius.
    bool GetDistanceAlongOutline(const CFPoint& C, float Radius, float* pPathDistance, float* pAlong) const;
    // First edge crossed by a point turning on the circle of Radius about Centre from StartAngle, no further than
    // *pAngle, the way Direction says (1 increasing angles, 2 decreasing, 0 either). On a hit *pAngle gets the
    // angle of the crossing.
    bool FindArcHit(const CFPoint& Centre, float Radius, float StartAngle, CFPoint* pHitPoint, float* pAngle,
                    int Direction) const;

    // Broad phase: whether this polygon's box swept by Move, grown by Margin, overlaps Other's box.
    bool SweptBoundsOverlap(const CFPoint& Position, const CPolygon2D& Other, const CFPoint& OtherPosition,
                            const CMoveVector& Move, int Margin) const;
    // Earliest contact of this polygon at Position moving by Move with Other at OtherPosition. Like every
    // collision query below, it writes *pOut only with a contact earlier than the fraction it holds, and answers
    // true only when it did.
    bool Collide(const CFPoint& Position, const CPolygon2D& Other, const CFPoint& OtherPosition,
                 const CMoveVector& Move, CCollideOutputs* pOut) const;
    // This polygon's vertices against Other's edges only.
    bool CollideVertices(const CFPoint& Position, const CPolygon2D& Other, const CFPoint& OtherPosition,
                         const CMoveVector& Move, CCollideOutputs* pOut) const;
    // A point of radius 1 moving by Move from the world point Start against every edge of this polygon.
    bool CollideLine(const CFPoint& Position, const CFPoint& Start, const CMoveVector& Move,
                     CCollideOutputs* pOut) const;
    // A circle moving by Move against this polygon; pOut's point is the circle's centre at contact.
    bool CollideCircle(const CFPoint& Position, const CFPoint& Centre, float Radius, const CMoveVector& Move,
                       CCollideOutputs* pOut) const;
    // Static overlap of the two placed polygons.
    bool Overlaps(const CFPoint& Position, const CPolygon2D* pOther, const CFPoint& OtherPosition) const;

    // The binary form: "POLY2D", a zero byte, the byte 7, the point count, then x and y of each point, all
    // big-endian. Always true: the file reports a failed write when it is closed.
    bool Write(CFile& File) const;
    // False, with the polygon left empty, for a wrong header, a count above 300 or more points than bytes left.
    bool Read(CFile& File);

private:
    // Number of distinct vertices: the closing duplicate is left out.
    u32 GetNumDistinctPoints() const { return IsClosed() ? m_NumPoints - 1 : m_NumPoints; }
    // The two edges meeting at a distinct vertex; false when there are no edge records.
    bool GetVertexEdges(u32 Vertex, u32* pB, u32* pA) const;
    void RecomputeDerived()
    {
        ComputeBounds();
        ComputeEdges();
    }

    CFPoint* m_pPoints = nullptr;
    SPolygonEdge* m_pEdges = nullptr;
    u32 m_NumPoints = 0;
    CRect m_Bounds;
    CFPoint m_Centre;
};
