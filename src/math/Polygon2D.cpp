// CPolygon2D: the outline through which bricks, balls, sprites and the ship collide, with its collision queries.
#include "math/Polygon2D.h"

#include "files/File.h"
#include "foundation/Assert.h"
#include "foundation/Debug.h"
#include "foundation/PerformanceMonitor.h"
#include "math/FastMath.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{

// Keeps an outline as a list of points and answers where points, circles, arcs and other outlines
// touch it. Edge i runs from point i to point i + 1, so N points make N - 1 edges and a closed
// outline repeats its first point at the end. Edits to the points are followed by
// RecomputeDerived, because the queries read stored edge normals, lengths and bounds instead of
// working them out. Collide and CollideCircle compare boxes before the costlier tests of vertices
// and edges, and gather their result in one output object handed from test to test.
CPerformanceMonitor s_CollideCircleMonitor("Polygon2D_CollideCircle", 0, 0.0f);
CPerformanceMonitor s_CollideLineMonitor("Polygon2D_CollideLine", 0, 0.0f);
CPerformanceMonitor s_CollideMonitor("Polygon2D_Collide", 0, 0.0f);

// The intermediate store of every copy between polygons, so that a polygon can be copied onto itself.
CFPoint s_ScratchPoints[CPolygon2D::MAX_POINTS];

// Starting values of the nearest-vertex and nearest-edge searches.
constexpr float kFarAway = 100000000.0f;

// The unit direction of an edge, from its outward normal.
inline CFPoint EdgeDirection(const CFPoint& Normal)
{
    // A quarter turn of the normal gives the direction back, so edges need to store only normal
    // and length: the normal (0, -1) gives (1, 0).
    return CFPoint(-Normal.y, Normal.x);
}

// Whole-number sums of the broad phase, kept inside the int range whatever the coordinates.
inline s32 ClampToS32(s64 v)
{
    if (v > std::numeric_limits<s32>::max()) return std::numeric_limits<s32>::max();
    if (v < std::numeric_limits<s32>::min()) return std::numeric_limits<s32>::min();
    return static_cast<s32>(v);
}

inline int Min(int a, int b)
{
    return a < b ? a : b;
}

inline int Max(int a, int b)
{
    return a > b ? a : b;
}

} // namespace

// The assignment deletes the old arrays before it allocates, so the pointers must already be null
// from their initialisers here.
CPolygon2D::CPolygon2D(const CPolygon2D& Source)
{
    *this = Source;
}

// InsertPoint drops a point equal to the one before it, so repeated neighbours in the list
// collapse. A list that already ends with its first point gains no second closing point, since
// Close goes through the same check.
CPolygon2D::CPolygon2D(int NumPoints, const CFPoint* pPoints)
{
    for (int i = 0; i < NumPoints; ++i)
        InsertPoint(pPoints[i].x, pPoints[i].y, -1);
    Close();
}

CPolygon2D::~CPolygon2D()
{
    Clear();
}

// Leaves a valid empty polygon: the pointers are nulled so that a later Clear, assignment or
// destructor does not free the arrays twice.
void CPolygon2D::Clear()
{
    delete[] m_pPoints;
    delete[] m_pEdges;
    m_pPoints = nullptr;
    m_pEdges = nullptr;
    m_NumPoints = 0;
    m_Bounds = CRect();
    m_Centre = CFPoint();
}

CPolygon2D& CPolygon2D::operator=(const CPolygon2D& Source)
{
    // Without this test, assigning a polygon to itself would free the very arrays it is about to
    // copy.
    if (this == &Source) return *this;
    delete[] m_pPoints;
    delete[] m_pEdges;
    m_pPoints = nullptr;
    m_pEdges = nullptr;
    // Bounds, centre and edges are taken over as they stand, with nothing recomputed, so they are
    // only as current as those of Source.
    m_NumPoints = Source.m_NumPoints;
    m_Bounds = Source.m_Bounds;
    m_Centre = Source.m_Centre;
    if (m_NumPoints > 0)
    {
        m_pPoints = new (__FILE__, __LINE__) CFPoint[m_NumPoints];
        std::memcpy(static_cast<void*>(m_pPoints), Source.m_pPoints, m_NumPoints * sizeof(CFPoint));
        if (m_NumPoints > 1)
        {
            // One edge fewer than points; a single point has none, and m_pEdges then stays null.
            m_pEdges = new (__FILE__, __LINE__) SPolygonEdge[m_NumPoints - 1];
            std::memcpy(static_cast<void*>(m_pEdges), Source.m_pEdges, (m_NumPoints - 1) * sizeof(SPolygonEdge));
        }
    }
    return *this;
}

// Copies the points alone and works the rest out again. The order matters: Source may be this
// polygon, so its count and points are saved before Clear wipes them. The scratch array is shared
// by all polygons, so two threads must not be in here at once.
void CPolygon2D::CopyFrom(const CPolygon2D& Source)
{
    const u32 NumPoints = Source.m_NumPoints;
    JASSERT(NumPoints <= MAX_POINTS);
    if (NumPoints > 0) std::memcpy(static_cast<void*>(s_ScratchPoints), Source.m_pPoints, NumPoints * sizeof(CFPoint));
    Clear();
    m_pPoints = new (__FILE__, __LINE__) CFPoint[NumPoints + 1];
    if (NumPoints > 0) std::memcpy(static_cast<void*>(m_pPoints), s_ScratchPoints, NumPoints * sizeof(CFPoint));
    m_NumPoints = NumPoints;
    RecomputeDerived();
}

// Puts a point behind AfterIndex, or at the end when the index is negative or past the last point.
// With 5 points, AfterIndex 2 gives At 3, while -1 and 9 both give At 5. A full polygon ignores
// the call without a report, so callers that need the point must compare the count.
void CPolygon2D::InsertPoint(float X, float Y, int AfterIndex)
{
    if (m_NumPoints >= MAX_POINTS) return;
    const CFPoint Point(X, Y);
    u32 At = 0;
    if (m_NumPoints > 0)
    {
        At = (AfterIndex < 0 || static_cast<u32>(AfterIndex) >= m_NumPoints) ? m_NumPoints
                                                                             : static_cast<u32>(AfterIndex) + 1;
        // Only the point in front is compared; an edge of zero length would have no direction. A
        // match leaves the polygon as it was.
        if (m_pPoints[At - 1] == Point) return;
    }
    // Reallocated to the exact new size: outlines are edited rarely and kept long.
    CFPoint* pPoints = new (__FILE__, __LINE__) CFPoint[m_NumPoints + 1];
    // The points before At keep their places and the rest move up by one. The old array is freed
    // only after both parts have been copied.
    if (At > 0) std::memcpy(static_cast<void*>(pPoints), m_pPoints, At * sizeof(CFPoint));
    pPoints[At] = Point;
    if (At < m_NumPoints)
        std::memcpy(static_cast<void*>(pPoints + At + 1), m_pPoints + At, (m_NumPoints - At) * sizeof(CFPoint));
    delete[] m_pPoints;
    m_pPoints = pPoints;
    ++m_NumPoints;
    RecomputeDerived();
}

// Closing means repeating the first point at the end. On a closed outline, or one with a single
// point, the last point already equals the first and InsertPoint adds nothing. At MAX_POINTS there
// is no room left for the closing point.
void CPolygon2D::Close()
{
    if (m_NumPoints == 0) return;
    const CFPoint First = m_pPoints[0];
    InsertPoint(First.x, First.y, -1);
}

void CPolygon2D::SetPoint(int Index, float X, float Y)
{
    JASSERT(Index >= 0 && static_cast<u32>(Index) < m_NumPoints);
    // Asked before the write: once one of the two equal end points has changed, the outline would
    // no longer look closed and its partner would not follow.
    const bool bClosed = IsClosed();
    const CFPoint Point(X, Y);
    m_pPoints[Index] = Point;
    if (bClosed)
    {
        if (Index == 0)
            m_pPoints[m_NumPoints - 1] = Point;
        else if (static_cast<u32>(Index) == m_NumPoints - 1)
            m_pPoints[0] = Point;
    }
    RecomputeDerived();
}

// Goes through SetPoint, so that moving the first or last point of a closed outline takes its
// duplicate along.
void CPolygon2D::MovePoint(int Index, float DX, float DY)
{
    JASSERT(Index >= 0 && static_cast<u32>(Index) < m_NumPoints);
    const CFPoint Moved = m_pPoints[Index] + CFPoint(DX, DY);
    SetPoint(Index, Moved.x, Moved.y);
}

void CPolygon2D::RemovePoint(int Index)
{
    JASSERT(Index >= 0 && static_cast<u32>(Index) < m_NumPoints);
    // Read before the points shift, as the shift would hide that first and last were equal.
    const bool bClosed = IsClosed();
    if (static_cast<u32>(Index) + 1 < m_NumPoints)
        std::memmove(static_cast<void*>(m_pPoints + Index), m_pPoints + Index + 1,
                     (m_NumPoints - Index - 1) * sizeof(CFPoint));
    --m_NumPoints;
    // After the first point is gone, the closing point still repeats the old one. The outline A B
    // C D A becomes B C D A by the shift, and this turns it into B C D B, closed again.
    if (bClosed && Index == 0 && m_NumPoints > 0) m_pPoints[m_NumPoints - 1] = m_pPoints[0];
    RecomputeDerived();
}

// Splits the first edge, in index order, that the circle touches, which need not be the nearest
// one. The new point goes between the ends of that edge; if no edge is touched, nothing changes.
void CPolygon2D::InsertPointNear(float X, float Y, float Radius)
{
    if (m_NumPoints < 2) return;
    const CFPoint C(X, Y);
    for (u32 i = 0; i + 1 < m_NumPoints; ++i)
    {
        const SPolygonEdge& Edge = m_pEdges[i];
        if (CollideCircleWithSegment(m_pPoints[i], Edge.length, EdgeDirection(Edge.normal), C, Radius, nullptr, nullptr,
                                     nullptr))
        {
            InsertPoint(X, Y, static_cast<int>(i));
            // The loop must end here, since the insertion has replaced the point array it was
            // walking through.
            return;
        }
    }
}

// Builds the reversed list in a temporary polygon and copies it back. A closed outline stays
// closed, because its equal end points merely change places.
void CPolygon2D::ReverseWinding()
{
    CPolygon2D Reversed;
    // The index is unsigned, so it is tested before it is lowered; a test for i >= 0 would never
    // fail.
    for (u32 i = m_NumPoints; i-- > 0;)
        Reversed.InsertPoint(m_pPoints[i].x, m_pPoints[i].y, -1);
    CopyFrom(Reversed);
}

// A positive total turn is taken as clockwise here and in SetWindingClockwise. A total of 0 has no
// winding, and both methods then leave the points alone.
void CPolygon2D::SetWindingCounterClockwise()
{
    if (GetTotalTurn() > 0.0f) ReverseWinding();
}

void CPolygon2D::SetWindingClockwise()
{
    if (GetTotalTurn() < 0.0f) ReverseWinding();
}

// Moves each edge along its normal by Distance and puts each vertex where its two shifted edges
// meet; a negative Distance shrinks. In a square from (0, 0) to (10, 10) grown by 1, the top edge
// at y = 0 moves to y = -1 and the edge at x = 10 to x = 11, so the corner (10, 0) goes to (11,
// -1).
void CPolygon2D::Grow(float Distance)
{
    if (m_NumPoints < 2) return;
    const u32 m = m_NumPoints - 1;
    CPolygon2D Grown(*this);
    for (u32 i = 0; i < m; ++i)
    {
        // Indices wrap at the number of edges, not points, so the closing duplicate is never used
        // as a vertex of its own. For a closed square m is 4, and i = 3 gives j = 0 and k = 1;
        // SetPoint then moves the closing point together with point 0.
        const u32 j = (i + 1) % m;
        const u32 k = (i + 2) % m;
        // Both lines come from this polygon, which stays as it was until the end.
        const CFPoint ShiftI = m_pEdges[i].normal * Distance;
        const CFPoint ShiftJ = m_pEdges[j].normal * Distance;
        const CFPoint A1 = m_pPoints[i] + ShiftI, A2 = m_pPoints[j] + ShiftI;
        const CFPoint B1 = m_pPoints[j] + ShiftJ, B2 = m_pPoints[k] + ShiftJ;
        float x = 0.0f, y = 0.0f;
        // When the two shifted lines have no single crossing, vertex j keeps its old place.
        if (IntersectLines2D(A1.x, A1.y, A2.x, A2.y, B1.x, B1.y, B2.x, B2.y, &x, &y) == 1)
            Grown.SetPoint(static_cast<int>(j), x, y);
    }
    CopyFrom(Grown);
}

void CPolygon2D::ComputeBounds()
{
    if (m_NumPoints > 0)
    {
        float MinX = 9999999.0f, MinY = 9999999.0f;
        float MaxX = -9999999.0f, MaxY = -9999999.0f;
        for (u32 i = 0; i < m_NumPoints; ++i)
        {
            // Rounding outwards keeps the whole outline within the integer box: x values from 2.3
            // to 7.1 give 2 to 8.
            const float FloorX = FloorToFloat(m_pPoints[i].x), FloorY = FloorToFloat(m_pPoints[i].y);
            const float CeilX = CeilToFloat(m_pPoints[i].x), CeilY = CeilToFloat(m_pPoints[i].y);
            if (FloorX < MinX) MinX = FloorX;
            if (FloorY < MinY) MinY = FloorY;
            if (CeilX > MaxX) MaxX = CeilX;
            if (CeilY > MaxY) MaxY = CeilY;
        }
        m_Bounds.Set(RoundToInt(MinX), RoundToInt(MinY), RoundToInt(MaxX), RoundToInt(MaxY));
        // A box never has zero width or height.
        if (m_Bounds.left == m_Bounds.right)
        {
            // A box for points that all have x = 5 becomes 5 to 6. At the top of the int range the
            // left side moves instead, as adding 1 would overflow.
            if (m_Bounds.left < std::numeric_limits<s32>::max())
                m_Bounds.right = m_Bounds.left + 1;
            else
                m_Bounds.left = m_Bounds.right - 1;
        }
        if (m_Bounds.top == m_Bounds.bottom)
        {
            if (m_Bounds.top < std::numeric_limits<s32>::max())
                m_Bounds.bottom = m_Bounds.top + 1;
            else
                m_Bounds.top = m_Bounds.bottom - 1;
        }
    }
    ComputeCentre();
}

// The centre is the mean of the vertices, not of the area, so a side with many points pulls it
// over. For the closed square from (0, 0) to (10, 10) the x sum is 20 over 4 points, giving 5;
// counting the closing point would give 4.
void CPolygon2D::ComputeCentre()
{
    m_Centre = CFPoint(0.0f, 0.0f);
    if (m_NumPoints > 1)
    {
        // The last point, normally the closing duplicate, is left out.
        const u32 Count = m_NumPoints - 1;
        float SumX = 0.0f, SumY = 0.0f;
        for (u32 i = 0; i < Count; ++i)
        {
            SumX += m_pPoints[i].x;
            SumY += m_pPoints[i].y;
        }
        m_Centre = CFPoint(SumX / static_cast<float>(Count), SumY / static_cast<float>(Count));
    }
    else if (m_NumPoints == 1)
    {
        m_Centre = m_pPoints[0];
    }
    // A centre this close to the vertical axis counts as on it, so symmetric outlines mirror exactly.
    if (m_Centre.x > -0.05f && m_Centre.x < 0.05f) m_Centre.x = 0.0f;
}

// Must run after a change to the points, since the collision queries take normals and lengths from
// here. The old array goes first, so that fewer than two points leave m_pEdges null, which
// GetVertexEdges tests for.
void CPolygon2D::ComputeEdges()
{
    delete[] m_pEdges;
    m_pEdges = nullptr;
    if (m_NumPoints < 2) return;
    m_pEdges = new (__FILE__, __LINE__) SPolygonEdge[m_NumPoints - 1];
    for (u32 i = 0; i + 1 < m_NumPoints; ++i)
    {
        const CFPoint Edge = m_pPoints[i + 1] - m_pPoints[i];
        GetEdgeNormal(&m_pEdges[i].normal, Edge);
        m_pEdges[i].length = Edge.GetLength();
    }
}

bool CPolygon2D::IsClosed() const
{
    return m_NumPoints > 1 && m_pPoints[0] == m_pPoints[m_NumPoints - 1];
}

// Adds up the signed turn at each vertex; the sign of the sum tells the winding. Edge 0 is paired
// with the last edge, which covers the corner where a closed outline starts.
float CPolygon2D::GetTotalTurn() const
{
    if (m_NumPoints < 2) return 0.0f;
    const u32 NumEdges = m_NumPoints - 1;
    float Total = 0.0f;
    for (u32 i = 0; i < NumEdges; ++i)
    {
        const u32 Previous = i == 0 ? NumEdges - 1 : i - 1;
        Total += GetTurnAngle(m_pEdges[Previous].normal, m_pEdges[i].normal);
    }
    return Total;
}

// Tells whether the outline turns both ways, as a shape with a notch does. A turn of exactly 0 is
// counted with the negative ones, so a straight joint among positive turns also gives true.
bool CPolygon2D::HasMixedTurns() const
{
    if (m_NumPoints < 2) return false;
    const u32 NumEdges = m_NumPoints - 1;
    u32 NumRight = 0, NumOther = 0;
    for (u32 i = 0; i < NumEdges; ++i)
    {
        const u32 Previous = i == 0 ? NumEdges - 1 : i - 1;
        if (GetTurnAngle(m_pEdges[Previous].normal, m_pEdges[i].normal) > 0.0f)
            ++NumRight;
        else
            ++NumOther;
    }
    return NumRight != 0 && NumOther != 0;
}

float CPolygon2D::GetSegmentLength(int Index) const
{
    JASSERT(Index >= 0 && static_cast<u32>(Index) + 1 < m_NumPoints);
    return m_pEdges[Index].length;
}

// Sums the first NumSegments edges, where 0 stands for the whole outline: edges of 3, 4 and 5 give
// 7 for 2 and 12 for 0.
float CPolygon2D::GetLength(int NumSegments) const
{
    if (m_NumPoints < 2) return 0.0f;
    const u32 NumEdges = m_NumPoints - 1;
    JASSERT(NumSegments >= 0 && static_cast<u32>(NumSegments) <= NumEdges);
    const u32 Count = NumSegments == 0 ? NumEdges : static_cast<u32>(NumSegments);
    float Length = 0.0f;
    for (u32 i = 0; i < Count; ++i)
        Length += m_pEdges[i].length;
    return Length;
}

// Distance is measured from the segment's first point and is not limited to its length, so larger
// values run on past the end. From (2, 0) to (12, 0), Distance 4 gives (6, 0). The segment must
// not have zero length, as that is the divisor.
void CPolygon2D::GetPointOnSegment(int Index, float Distance, CFPoint* pOut) const
{
    JASSERT(Index >= 0 && static_cast<u32>(Index) + 1 < m_NumPoints);
    const CFPoint& A = m_pPoints[Index];
    const CFPoint Edge = m_pPoints[Index + 1] - A;
    const float Length = m_pEdges[Index].length;
    *pOut = CFPoint(A.x + Edge.x * Distance / Length, A.y + Edge.y * Distance / Length);
}

void CPolygon2D::GetBoundingRect(const CFPoint& Position, CRect* pOut) const
{
    pOut->Set(RoundToInt(static_cast<float>(m_Bounds.left) + Position.x),
              RoundToInt(static_cast<float>(m_Bounds.top) + Position.y),
              RoundToInt(static_cast<float>(m_Bounds.right) + Position.x),
              RoundToInt(static_cast<float>(m_Bounds.bottom) + Position.y));
}

CRect CPolygon2D::GetBoundingRect(const CFPoint& Position) const
{
    CRect Rect;
    GetBoundingRect(Position, &Rect);
    return Rect;
}

void CPolygon2D::GetSweptBoundingRect(const CFPoint& Position, const CMoveVector& Move, CRect* pOut) const
{
    GetBoundingRect(Position, pOut);
    Move.GrowRect(pOut);
}

// Follows the outline round the point and counts changes of quadrant, which needs no angles. A
// step to a neighbouring quadrant adds or takes away one quarter turn; going from 3 to 0 gives -3
// and counts as +1. The box test in front settles distant points cheaply.
bool CPolygon2D::IsPointInside(float X, float Y) const
{
    if (X < static_cast<float>(m_Bounds.left) || X > static_cast<float>(m_Bounds.right) ||
        Y < static_cast<float>(m_Bounds.top) || Y > static_cast<float>(m_Bounds.bottom) || m_NumPoints < 2)
        return false;

    // Quadrant count: the winding of the outline about (X, Y) in quarter turns.
    auto Quadrant = [X, Y](const CFPoint& p) -> int {
        if (p.x > X) return p.y > Y ? 0 : 3;
        return p.y > Y ? 1 : 2;
    };
    int Sum = 0;
    int qa = Quadrant(m_pPoints[0]);
    for (u32 i = 1; i < m_NumPoints; ++i)
    {
        const CFPoint& a = m_pPoints[i - 1];
        const CFPoint& b = m_pPoints[i];
        const int qb = Quadrant(b);
        const int Delta = qb - qa;
        if (Delta == 1 || Delta == -3)
            ++Sum;
        else if (Delta == -1 || Delta == 3)
            --Sum;
        else if (Delta == 2 || Delta == -2)
        {
            // A diagonal step: which side of the point the edge crosses the horizontal line through it.
            const float xi = b.x - (b.y - Y) * (a.x - b.x) / (a.y - b.y);
            Sum += xi > X ? -Delta : Delta;
        }
        qa = qb;
    }
    // One full turn in either direction means inside, so the winding does not matter. An outline
    // that circles the point twice sums to 8 and does not count.
    return Sum == 4 || Sum == -4;
}

bool CPolygon2D::IsCircleTouching(float X, float Y, float Radius) const
{
    if (X < static_cast<float>(m_Bounds.left) - Radius || X > static_cast<float>(m_Bounds.right) + Radius ||
        Y < static_cast<float>(m_Bounds.top) - Radius || Y > static_cast<float>(m_Bounds.bottom) + Radius)
        return false;
    // A circle lying wholly inside touches no edge, so the centre is tested before the edges are.
    if (IsPointInside(X, Y)) return true;
    return FindNearestEdgeHit(CFPoint(X, Y), Radius, nullptr, -1, nullptr) != -1;
}

// Returns -1 when no vertex qualifies, and *pDistanceSquared is then left unwritten. The search
// starts from kFarAway as a squared distance, so vertices 10000 units away or more are not found.
// On a tie the lower index wins.
int CPolygon2D::FindNearestPoint(const CFPoint& C, float* pDistanceSquared, int SkipIndex) const
{
    const u32 NumVertices = GetNumDistinctPoints();
    float Best = kFarAway;
    int BestIndex = -1;
    for (u32 i = 0; i < NumVertices; ++i)
    {
        if (static_cast<int>(i) == SkipIndex) continue;
        const CFPoint d = m_pPoints[i] - C;
        const float DistanceSquared = Dot(d, d);
        if (DistanceSquared < Best)
        {
            Best = DistanceSquared;
            BestIndex = static_cast<int>(i);
            if (pDistanceSquared) *pDistanceSquared = DistanceSquared;
        }
    }
    return BestIndex;
}

// Looks at the first NumEdges edges, or at all of them for -1, and returns the index of the
// nearest one touched. After a miss *pDistance keeps its old value, so the index must be checked
// first.
int CPolygon2D::FindNearestEdgeHit(const CFPoint& C, float Radius, float* pDistance, int NumEdges, float* pAlong) const
{
    if (m_NumPoints < 2) return -1;
    const u32 AllEdges = m_NumPoints - 1;
    JASSERT(NumEdges == -1 || (NumEdges >= 0 && static_cast<u32>(NumEdges) <= AllEdges));
    const u32 Count = NumEdges == -1 ? AllEdges : static_cast<u32>(NumEdges);
    float Best = kFarAway;
    float BestAlong = 0.0f;
    int BestIndex = -1;
    for (u32 i = 0; i < Count; ++i)
    {
        const SPolygonEdge& Edge = m_pEdges[i];
        CFPoint Normal;
        float Distance = 0.0f, Along = 0.0f;
        if (CollideCircleWithSegment(m_pPoints[i], Edge.length, EdgeDirection(Edge.normal), C, Radius, &Normal,
                                     &Distance, &Along) &&
            Distance < Best)
        {
            Best = Distance;
            BestIndex = static_cast<int>(i);
            BestAlong = Along;
            if (pDistance) *pDistance = Distance;
        }
    }
    if (pAlong) *pAlong = BestAlong;
    return BestIndex;
}

// Turns a touch into a path length from point 0: with edges of length 10, a touch 3 along edge 2
// gives 10 + 10 + 3 = 23. A miss leaves both outputs as they were.
bool CPolygon2D::GetDistanceAlongOutline(const CFPoint& C, float Radius, float* pPathDistance, float* pAlong) const
{
    float Along = 0.0f;
    const int Edge = FindNearestEdgeHit(C, Radius, nullptr, -1, &Along);
    if (Edge < 0) return false;
    if (pAlong) *pAlong = Along;
    float Before = 0.0f;
    for (int i = 0; i < Edge; ++i)
        Before += m_pEdges[i].length;
    *pPathDistance = Before + Along;
    return true;
}

bool CPolygon2D::FindArcHit(const CFPoint& Centre, float Radius, float StartAngle, CFPoint* pHitPoint, float* pAngle,
                            int Direction) const
{
    // *pAngle is both input and output. On entry it holds the angle where the arc ends, which sets
    // the farthest distance a hit may have; on success it receives the angle of the hit. Centre is
    // in the outline's own coordinates, like m_Bounds below.
    float Best = GetDirectedAngleDistance(StartAngle, *pAngle, Direction);
    const int R = CeilToInt(Radius);
    const CRect Box(FloorToInt(Centre.x) - R, FloorToInt(Centre.y) - R, CeilToInt(Centre.x) + R,
                    CeilToInt(Centre.y) + R);
    if (!Box.Intersects(m_Bounds)) return false;

    bool bFound = false;
    float FoundAngle = 0.0f;
    CFPoint FoundPoint;
    for (u32 i = 0; i + 1 < m_NumPoints; ++i)
    {
        const CFPoint& p = m_pPoints[i];
        const CFPoint& n = m_pEdges[i].normal;
        const CFPoint d = EdgeDirection(n);
        const float Length = m_pEdges[i].length;
        const CFPoint D = p - Centre;
        // Where the edge's line meets the circle, in double precision.
        const double a = static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y;
        const double b = 2.0 * (static_cast<double>(d.x) * D.x + static_cast<double>(d.y) * D.y);
        const double c =
            static_cast<double>(D.x) * D.x + static_cast<double>(D.y) * D.y - static_cast<double>(Radius) * Radius;
        // Solves |D + d * t| = Radius for t, the distance along the edge. With D = (-5, 3), d =
        // (1, 0) and Radius 5, b is -10 and c is 9, the discriminant is 64 and t is 9 or 1, for
        // the points (4, 3) and (-4, 3).
        const double Discriminant = b * b - 4.0 * a * c;
        // Written as a negated comparison so that a NaN is rejected too; the range test on t below
        // works the same way.
        if (!(Discriminant >= 0.0)) continue;
        const double Root = std::sqrt(Discriminant);
        const double Roots[2] = {(Root - b) / (2.0 * a), (-b - Root) / (2.0 * a)};
        for (double t : Roots)
        {
            if (!(t >= 0.0 && t <= Length)) continue;
            const float tf = static_cast<float>(t);
            const CFPoint Q = D + d * tf;
            const float Theta = Q.GetAngle();
            if (Direction == 1 || Direction == 2)
            {
                float s, co;
                FastSinCos(Theta, &s, &co);
                // The tangent of the circle at the hit: Direction 1 moves towards growing angles,
                // 2 towards falling ones. For any other Direction edges count from both sides.
                const CFPoint Heading = Direction == 1 ? CFPoint(-s, co) : CFPoint(s, -co);
                // Leaving the outline through this edge is no hit.
                if (Dot(n, Heading) > 0.0f) continue;
            }
            const float Distance = GetDirectedAngleDistance(StartAngle, Theta, Direction);
            // The equal case is let in, so that a hit exactly at the arc's end angle still counts.
            if (Distance <= Best)
            {
                Best = Distance;
                bFound = true;
                FoundAngle = Theta;
                FoundPoint = p + d * tf;
            }
        }
    }
    if (!bFound) return false;
    *pAngle = FoundAngle;
    if (pHitPoint) *pHitPoint = FoundPoint;
    return true;
}

bool CPolygon2D::SweptBoundsOverlap(const CFPoint& Position, const CPolygon2D& Other, const CFPoint& OtherPosition,
                                    const CMoveVector& Move, int Margin) const
{
    // This polygon's swept box in Other's local frame.
    const CFPoint End(Position.x + Move.vector.x - OtherPosition.x, Position.y + Move.vector.y - OtherPosition.y);
    // The box must cover both ends of the move. With bounds from 0 to 10, this polygon at x = 100,
    // Other at 90 and a move of 20, the offsets are 10 and 30, and with Margin 1 the box spans 9
    // to 41.
    const int MinX = Min(RoundToInt(FloorToFloat(End.x)), RoundToInt(FloorToFloat(Position.x) - OtherPosition.x));
    const int MinY = Min(RoundToInt(FloorToFloat(End.y)), RoundToInt(FloorToFloat(Position.y) - OtherPosition.y));
    const int MaxX = Max(RoundToInt(CeilToFloat(End.x)), RoundToInt(CeilToFloat(Position.x - OtherPosition.x)));
    const int MaxY = Max(RoundToInt(CeilToFloat(End.y)), RoundToInt(CeilToFloat(Position.y - OtherPosition.y)));
    // The sums are made in 64 bits and clamped afterwards, because bounds plus offset could
    // overflow an int and wrap to the wrong side.
    const CRect Swept(ClampToS32(static_cast<s64>(m_Bounds.left) + MinX - Margin),
                      ClampToS32(static_cast<s64>(m_Bounds.top) + MinY - Margin),
                      ClampToS32(static_cast<s64>(m_Bounds.right) + MaxX + Margin),
                      ClampToS32(static_cast<s64>(m_Bounds.bottom) + MaxY + Margin));
    return Other.m_Bounds.Intersects(Swept);
}

// Gives the two edges that meet at a vertex, or false when there are no edges. In a closed square
// with 5 points the last edge is 3, so vertex 0 gets edges 0 and 3, and vertex 2 gets 1 and 2. The
// first vertex of an open outline gets edge 0 twice. Callers treat both edges alike, so their
// order does not matter.
bool CPolygon2D::GetVertexEdges(u32 Vertex, u32* pB, u32* pA) const
{
    if (!m_pEdges) return false;
    const u32 LastEdge = m_NumPoints - 2;
    if (Vertex == 0)
    {
        *pB = 0;
        *pA = IsClosed() ? LastEdge : 0;
    }
    else if (Vertex == m_NumPoints - 1)
    {
        // The last vertex of an open outline has only one edge.
        *pB = LastEdge;
        *pA = LastEdge;
    }
    else
    {
        *pB = Vertex - 1;
        *pA = Vertex;
    }
    return true;
}

// Sweeps one moving point, starting at Start, against the edges of the outline. pOut->fraction is
// the limit to beat and has to be set on entry. As only an earlier hit overwrites pOut, the same
// object can go through many calls and ends up with the earliest contact.
bool CPolygon2D::CollideLine(const CFPoint& Position, const CFPoint& Start, const CMoveVector& Move,
                             CCollideOutputs* pOut) const
{
    CPerformanceMonitorScope Timer(s_CollideLineMonitor);
    if (m_NumPoints < 2) return false;
    bool bHit = false;
    for (u32 j = 0; j + 1 < m_NumPoints; ++j)
    {
        const SPolygonEdge& Edge = m_pEdges[j];
        const CFPoint S = Position + m_pPoints[j];
        const CFPoint E = Position + m_pPoints[j + 1];
        float Fraction = pOut->fraction;
        CFPoint Offset(0.0f, 0.0f), Normal(0.0f, 0.0f);
        if (SweepCircleAgainstSegment(Start, Move.direction, Move.length, Move, S, E, 1.0f, Edge.normal,
                                      EdgeDirection(Edge.normal), Edge.length, &Fraction, &Offset, &Normal) &&
            Fraction < pOut->fraction)
        {
            pOut->fraction = Fraction;
            pOut->offset = Offset;
            pOut->normal = Normal;
            pOut->point = Start + Offset;
            bHit = true;
        }
    }
    return bHit;
}

bool CPolygon2D::CollideVertices(const CFPoint& Position, const CPolygon2D& Other, const CFPoint& OtherPosition,
                                 const CMoveVector& Move, CCollideOutputs* pOut) const
{
    const u32 NumVertices = GetNumDistinctPoints();
    bool bHit = false;
    for (u32 i = 0; i < NumVertices; ++i)
    {
        u32 b = 0, a = 0;
        // A vertex whose both edges face away from the move is behind the leading side.
        if (GetVertexEdges(i, &b, &a) && Dot(Move.direction, m_pEdges[b].normal) < 0.0f &&
            Dot(Move.direction, m_pEdges[a].normal) < 0.0f)
            continue;
        // Each vertex passes on the same pOut, so a later vertex can only replace the hit with an
        // earlier one.
        if (Other.CollideLine(OtherPosition, Position + m_pPoints[i], Move, pOut)) bHit = true;
    }
    return bHit;
}

bool CPolygon2D::Collide(const CFPoint& Position, const CPolygon2D& Other, const CFPoint& OtherPosition,
                         const CMoveVector& Move, CCollideOutputs* pOut) const
{
    CPerformanceMonitorScope Timer(s_CollideMonitor);
    // A single point may be the moving side, but Other must have at least one edge for the
    // vertices to run into.
    if (!SweptBoundsOverlap(Position, Other, OtherPosition, Move, 1) || m_NumPoints < 1 || Other.m_NumPoints < 2)
        return false;
    bool bHit = CollideVertices(Position, Other, OtherPosition, Move, pOut);
    // A contact at the very start of the move cannot be bettered; otherwise Other's vertices may meet this
    // polygon's edges first, which is found with the roles exchanged.
    if (!(bHit && pOut->offset.x == 0.0f && pOut->offset.y == 0.0f))
    {
        // This polygon moving by +10 meets Other just as Other moving by -10 meets this one, so
        // the second pass can use the same routine.
        const CMoveVector Reversed = Move.GetReversed();
        // The second pass continues with the first one's pOut and returns true only if it found
        // something earlier. Only then is the result turned round; reversing a hit from the first
        // pass would spoil it.
        if (Other.CollideVertices(OtherPosition, *this, Position, Reversed, pOut))
        {
            bHit = true;
            pOut->Reverse();
        }
    }
    return bHit;
}

bool CPolygon2D::CollideCircle(const CFPoint& Position, const CFPoint& Centre, float Radius, const CMoveVector& Move,
                               CCollideOutputs* pOut) const
{
    CPerformanceMonitorScope Timer(s_CollideCircleMonitor);
    constexpr float kTolerance = 0.1f;
    // The box is wider than the circle by 0.2, more than the 0.1 tolerance of the exact tests, so
    // a contact they would accept is not discarded here.
    const float m = Radius + 0.2f;
    const float EndX = Centre.x + Move.vector.x, EndY = Centre.y + Move.vector.y;
    const float Swept[4] = {(Centre.x < EndX ? Centre.x : EndX) - m, (Centre.y < EndY ? Centre.y : EndY) - m,
                            (Centre.x > EndX ? Centre.x : EndX) + m, (Centre.y > EndY ? Centre.y : EndY) + m};
    const float Placed[4] = {
        static_cast<float>(m_Bounds.left) + Position.x, static_cast<float>(m_Bounds.top) + Position.y,
        static_cast<float>(m_Bounds.right) + Position.x, static_cast<float>(m_Bounds.bottom) + Position.y};
    if (!FloatRectsOverlap(Swept, Placed)) return false;

    bool bHit = false;
    // Faces come first, then vertices, because a circle can reach a corner without touching the
    // flat part of either edge.
    for (u32 i = 0; i + 1 < m_NumPoints; ++i)
    {
        const SPolygonEdge& Edge = m_pEdges[i];
        if (SweepCircleAgainstEdgeFace(Centre, Radius, kTolerance, Position + m_pPoints[i], Edge.normal,
                                       EdgeDirection(Edge.normal), Edge.length, Move, pOut))
            bHit = true;
    }
    const u32 NumVertices = GetNumDistinctPoints();
    for (u32 i = 0; i < NumVertices; ++i)
    {
        // Opposite normals stand in for a lone point, which has no edges of its own.
        CFPoint B(0.0f, -1.0f), A(0.0f, 1.0f);
        u32 b = 0, a = 0;
        if (GetVertexEdges(i, &b, &a))
        {
            B = m_pEdges[b].normal;
            A = m_pEdges[a].normal;
        }
        // Only a move against one of the faces that meet at the vertex can reach it.
        if (Dot(Move.vector, B) >= 0.0f && Dot(Move.vector, A) >= 0.0f) continue;
        if (SweepCircleAgainstVertex(Centre, Radius, kTolerance, Position + m_pPoints[i], Move, pOut)) bHit = true;
    }
    return bHit;
}

// Works in three stages: vertices of this polygon inside the other, vertices of the other inside
// this one, then edges crossing. The last is needed because two long bars laid across each other
// overlap without either having a vertex inside the other.
bool CPolygon2D::Overlaps(const CFPoint& Position, const CPolygon2D* pOther, const CFPoint& OtherPosition) const
{
    if (m_NumPoints == 0 || !pOther || pOther->m_NumPoints == 0) return false;
    const CPolygon2D& Other = *pOther;
    if (!SweptBoundsOverlap(Position, Other, OtherPosition, CMoveVector(), 1)) return false;

    const u32 NumVertices = GetNumDistinctPoints();
    for (u32 i = 0; i < NumVertices; ++i)
    {
        // The vertex goes from this polygon's coordinates into Other's, where the point test
        // works; the second loop does the reverse.
        const CFPoint p = m_pPoints[i] + Position - OtherPosition;
        if (Other.IsPointInside(p.x, p.y)) return true;
    }
    const u32 NumOtherVertices = Other.GetNumDistinctPoints();
    for (u32 i = 0; i < NumOtherVertices; ++i)
    {
        const CFPoint p = Other.m_pPoints[i] + OtherPosition - Position;
        if (IsPointInside(p.x, p.y)) return true;
    }

    for (u32 i = 0; i + 1 < m_NumPoints; ++i)
    {
        const CFPoint A1 = m_pPoints[i] + Position, A2 = m_pPoints[i + 1] + Position;
        for (u32 j = 0; j + 1 < Other.m_NumPoints; ++j)
        {
            const CFPoint B1 = Other.m_pPoints[j] + OtherPosition, B2 = Other.m_pPoints[j + 1] + OtherPosition;
            // Catches outlines that share a starting point of two edges, such as two equal
            // polygons in the same place, whose edges coincide instead of crossing.
            if (A1 == B1) return true;
            float x = 0.0f, y = 0.0f;
            if (IntersectSegments2D(A1.x, A1.y, A2.x, A2.y, B1.x, B1.y, B2.x, B2.y, &x, &y, false) == 1) return true;
        }
    }
    return false;
}

namespace
{

// "POLY2D", a zero byte and the form's number.
const u8 kBinaryTag[8] = {'P', 'O', 'L', 'Y', '2', 'D', 0, 7};

} // namespace

// Stores the tag, the count and an x, y pair for each point, the closing duplicate included.
// Edges, bounds and centre are left out because they follow from the points. Read expects the same
// order and 8 bytes a point, so 5 points take 8 + 4 + 40 = 52 bytes.
bool CPolygon2D::Write(CFile& File) const
{
    File.Write(kBinaryTag, sizeof(kBinaryTag));
    File << m_NumPoints;
    for (u32 i = 0; i < m_NumPoints; ++i)
        File << m_pPoints[i].x << m_pPoints[i].y;
    return true;
}

bool CPolygon2D::Read(CFile& File)
{
    u8 Tag[sizeof(kBinaryTag)] = {};
    const int NumRead = File.Read(Tag, sizeof(Tag));
    // Emptied before the tag is judged, so a failed read leaves an empty polygon and not the
    // previous outline.
    Clear();
    if (NumRead != static_cast<int>(sizeof(Tag)) || std::memcmp(Tag, kBinaryTag, sizeof(Tag)) != 0) return false;
    // The count comes from the file: every copy goes through the 300-point scratch array, and the points must
    // all be there.
    if (File.GetBytesLeft() < 4) return false;
    u32 NumPoints = 0;
    File >> NumPoints;
    // The limit is tested first, since the product is 32 bits wide: a count of 536870912 times 8
    // would wrap to 0 and pass as fitting.
    if (NumPoints > MAX_POINTS || NumPoints * 8 > File.GetBytesLeft()) return false;
    if (NumPoints > 0)
    {
        m_pPoints = new (__FILE__, __LINE__) CFPoint[NumPoints];
        for (u32 i = 0; i < NumPoints; ++i)
            File >> m_pPoints[i].x >> m_pPoints[i].y;
    }
    m_NumPoints = NumPoints;
    // The file holds points only, so the derived data has to be rebuilt before a query can use the
    // polygon.
    RecomputeDerived();
    return true;
}
