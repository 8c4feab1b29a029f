// Quorvane::CShape2D: a vector path of move, line and curve commands for the frames' shape renderer.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/PooledClassBase.h"
#include "foundation/Types.h"
#include "math/FPoint.h"

namespace Quorvane
{

// Commands and the points they consume, in order; the renderer reads both lists directly.
class CShape2D : public CPooledClassBase
{
public:
    enum ECommand
    {
        COMMAND_MOVE_TO = 0,  // 1 point: the start of a new sub-path
        COMMAND_LINE_TO = 1,  // 1 point: the end
        COMMAND_QUAD_TO = 2,  // 2 points: the control point, the end
        COMMAND_CUBIC_TO = 3, // 3 points: the two control points, the end
    };

    explicit CShape2D(int InitialPointCapacity);
    ~CShape2D() override = default;
    CShape2D(const CShape2D&) = delete;
    CShape2D& operator=(const CShape2D&) = delete;

    void MoveTo(const CFPoint& Point) { Append(COMMAND_MOVE_TO, &Point, 1); }
    void MoveTo(float X, float Y) { MoveTo(CFPoint(X, Y)); }
    void LineTo(const CFPoint& Point) { Append(COMMAND_LINE_TO, &Point, 1); }
    void LineTo(float X, float Y) { LineTo(CFPoint(X, Y)); }
    void QuadTo(float CX, float CY, float X, float Y);
    void CubicTo(float C1X, float C1Y, float C2X, float C2Y, float X, float Y);
    // A line back to the very first point of the shape (not of the current sub-path).
    void Close();
    // Empties both lists and keeps their storage.
    void Reset();
    void CopyFrom(const CShape2D& Other);

    CArrayPOD<CFPoint> m_Points;
    CArrayPOD<s32> m_Commands;

private:
    void Append(s32 Command, const CFPoint* pPoints, int NumPoints);
};

} // namespace Quorvane
