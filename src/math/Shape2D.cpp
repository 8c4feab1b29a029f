// Quorvane::CShape2D: a vector path of move, line and curve commands for the frames' shape renderer.
#include "math/Shape2D.h"

#include "foundation/Assert.h"

namespace Quorvane
{

CShape2D::CShape2D(int InitialPointCapacity)
{
    if (InitialPointCapacity > 0) m_Points.Reserve(static_cast<u32>(InitialPointCapacity));
}

void CShape2D::QuadTo(float CX, float CY, float X, float Y)
{
    const CFPoint Points[2] = {{CX, CY}, {X, Y}};
    Append(COMMAND_QUAD_TO, Points, 2);
}

void CShape2D::CubicTo(float C1X, float C1Y, float C2X, float C2Y, float X, float Y)
{
    const CFPoint Points[3] = {{C1X, C1Y}, {C2X, C2Y}, {X, Y}};
    Append(COMMAND_CUBIC_TO, Points, 3);
}

void CShape2D::Close()
{
    JASSERT(m_Points.GetNumItems() > 0);
    const CFPoint First = m_Points[0];
    LineTo(First);
}

void CShape2D::Reset()
{
    // Both hold plain values: emptying the count keeps the storage for the next shape.
    m_Points.m_NumItems = 0;
    m_Commands.m_NumItems = 0;
}

void CShape2D::CopyFrom(const CShape2D& Other)
{
    if (&Other == this) return;
    Reset();
    m_Points.Reserve(Other.m_Points.GetNumItems());
    m_Commands.Reserve(Other.m_Commands.GetNumItems());
    for (u32 i = 0; i < Other.m_Points.GetNumItems(); ++i)
        m_Points.Add(Other.m_Points[i]);
    for (u32 i = 0; i < Other.m_Commands.GetNumItems(); ++i)
        m_Commands.Add(Other.m_Commands[i]);
}

void CShape2D::Append(s32 Command, const CFPoint* pPoints, int NumPoints)
{
    m_Commands.Add(Command);
    for (int i = 0; i < NumPoints; ++i)
        m_Points.Add(pPoints[i]);
}

} // namespace Quorvane
