// Tests of drawing a collision outline onto frames.
#include "frames/PolygonDraw.h"

#include "blit/BlitType.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "math/Polygon2D.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The 10 x 10 square from the origin, running clockwise on screen, closed: 5 points.
CPolygon2D Square()
{
    const CFPoint Points[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    return CPolygon2D(4, Points);
}

} // namespace

namespace
{

class CRecordingFrame : public CFrame
{
public:
    void DrawLineF(float X1, float Y1, float X2, float Y2, const CColor&, float Width) override
    {
        Lines.push_back({X1, Y1, X2, Y2, Width});
    }
    void SetPixel(int X, int Y, const CColor&) override { Pixels.push_back({X, Y}); }
    // A rectangle outline arrives as its four strips.
    void FillRect(const CRect& Rect, const CColor&) override { Rects.push_back(Rect); }
    std::vector<std::vector<float>> Lines;
    std::vector<std::vector<int>> Pixels;
    std::vector<CRect> Rects;
};

} // namespace

TEST(DrawPolygon, DrawsItsEdgesOrAMarkedPoint)
{
    const CColor White(255, 255, 255, 255);
    CRecordingFrame Frame;
    DrawPolygon(&Frame, Square(), 0.5f, 1.0f, White, nullptr, 1);
    ASSERT_EQ(Frame.Lines.size(), 3u);
    EXPECT_EQ(Frame.Lines[1], (std::vector<float>{10.5f, 1.0f, 10.5f, 11.0f, 1.0f}));

    CRecordingFrame PointFrame;
    CPolygon2D One;
    One.InsertPoint(2.5f, -2.5f, -1);
    DrawPolygon(&PointFrame, One, 0.0f, 0.0f, White, nullptr, 0);
    ASSERT_EQ(PointFrame.Pixels.size(), 1u);
    EXPECT_EQ(PointFrame.Pixels[0], (std::vector<int>{3, -3}));
    ASSERT_EQ(PointFrame.Rects.size(), 4u);
    EXPECT_EQ(PointFrame.Rects[0], CRect(-3, -8, 8, -7));
    EXPECT_EQ(PointFrame.Rects[3], CRect(7, -8, 8, 3));
    DrawPolygon(&PointFrame, CPolygon2D(), 0.0f, 0.0f, White, nullptr, 0);
    EXPECT_EQ(PointFrame.Pixels.size(), 1u);
}

TEST(DrawPolygon, EdgesReachThePixelsOfRealFrames)
{
    InitBlitters();
    // 16 bits draw anti-aliased lines, 32 bits one-pixel-wide quads: the edges of the square at (2, 2) show.
    for (int Depth : {16, 32})
    {
        CFrame Frame;
        Frame.Create(20, 20, Depth);
        DrawPolygon(&Frame, Square(), 2.0f, 2.0f, CColor(255, 255, 255, 255), nullptr, 0);
        EXPECT_NE(Frame.GetPixel(7, 2), 0u) << Depth;  // top edge
        EXPECT_NE(Frame.GetPixel(12, 7), 0u) << Depth; // right edge
        EXPECT_NE(Frame.GetPixel(2, 7), 0u) << Depth;  // closing edge back to the start
        EXPECT_EQ(Frame.GetPixel(7, 7), 0u) << Depth;  // inside stays empty
    }
}

