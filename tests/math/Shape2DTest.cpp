// Tests of Quorvane::CShape2D: commands, their points, closing, reset and copy.
#include "math/Shape2D.h"

#include <gtest/gtest.h>

using Quorvane::CShape2D;

TEST(CShape2D, EachCommandAppendsItsPointsInOrder)
{
    CShape2D* pShape = JNEW CShape2D(10);
    pShape->MoveTo(1, 2);
    pShape->QuadTo(3, 4, 5, 6);
    pShape->CubicTo(7, 8, 9, 10, 11, 12);
    pShape->LineTo(CFPoint(13, 14));
    // The stored command numbers are 0 for a move, 1 for a line, 2 for a quadratic and 3 for a
    // cubic curve.
    const s32 Commands[] = {0, 2, 3, 1};
    ASSERT_EQ(pShape->m_Commands.GetNumItems(), 4u);
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(pShape->m_Commands[i], Commands[i]);
    ASSERT_EQ(pShape->m_Points.GetNumItems(), 7u);
    // The commands add 1, 2, 3 and 1 points to one flat array. The coordinates count up from 1, so
    // point i is (2i + 1, 2i + 2), and point 6 is (13, 14).
    for (u32 i = 0; i < 7; ++i)
        EXPECT_EQ(pShape->m_Points[i], CFPoint(2.0f * i + 1, 2.0f * i + 2)) << i;
    delete pShape;
}

TEST(CShape2D, CloseIsALineBackToTheShapesFirstPoint)
{
    CShape2D Quad(10);
    Quad.MoveTo(0, 0);
    Quad.LineTo(4, 0);
    Quad.LineTo(4, 1);
    Quad.LineTo(0, 1);
    Quad.Close();
    ASSERT_EQ(Quad.m_Commands.GetNumItems(), 5u);
    ASSERT_EQ(Quad.m_Points.GetNumItems(), 5u);
    // Closing has no command of its own: it adds an ordinary line and one point, which makes five
    // of each.
    EXPECT_EQ(Quad.m_Commands[4], CShape2D::COMMAND_LINE_TO);
    EXPECT_EQ(Quad.m_Points[4], CFPoint(0, 0));

    // A second sub-path still closes back to the first one's start.
    Quad.MoveTo(10, 10);
    Quad.LineTo(12, 10);
    Quad.Close();
    EXPECT_EQ(Quad.m_Points[Quad.m_Points.GetNumItems() - 1], CFPoint(0, 0));
}

TEST(CShape2D, ResetKeepsTheStorageAndCopyReproducesTheShape)
{
    CShape2D Shape(2);
    for (int i = 0; i < 20; ++i)
        Shape.LineTo(static_cast<float>(i), 0.0f);
    // The pointer is taken after the last append, since growing from 2 to 20 points may move the
    // storage.
    const CFPoint* pStorage = Shape.m_Points.GetData();
    const u32 Slots = Shape.m_Points.m_NumAllocatedSlots;
    Shape.Reset();
    EXPECT_EQ(Shape.m_Points.GetNumItems(), 0u);
    EXPECT_EQ(Shape.m_Commands.GetNumItems(), 0u);
    Shape.MoveTo(5, 5);
    Shape.CubicTo(1, 2, 3, 4, 6, 7);
    EXPECT_EQ(Shape.m_Points.GetData(), pStorage);
    EXPECT_EQ(Shape.m_Points.m_NumAllocatedSlots, Slots);

    CShape2D Copy(0);
    // This old content shows that CopyFrom replaces and does not append: the counts end at 2 and
    // 4, not 3 and 5.
    Copy.LineTo(99, 99);
    Copy.CopyFrom(Shape);
    ASSERT_EQ(Copy.m_Commands.GetNumItems(), 2u);
    ASSERT_EQ(Copy.m_Points.GetNumItems(), 4u);
    EXPECT_EQ(Copy.m_Commands[1], CShape2D::COMMAND_CUBIC_TO);
    EXPECT_EQ(Copy.m_Points[3], CFPoint(6, 7));
}
