// Tests of the overlap tests at every depth, the outline helpers and the sprite window.
#include "foundation/Debug.h"
#include "frames/Color.h"
#include "frames/ProxyFrame.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteOutline.h"
#include "sprites/SpriteTestHelpers.h"
#include "sprites/SpriteWindow.h"

#include <cmath>
#include <vector>

namespace
{
class SpriteOverlapTest : public SpriteTest, public ::testing::WithParamInterface<int>
{
};

CSprite* MakeSprite(CSequence* pSequence, int X, int Y)
{
    CSprite* pSprite = JNEW CSprite;
    pSprite->UseSequence(pSequence);
    pSprite->SetPosition(CFPoint(static_cast<float>(X), static_cast<float>(Y)));
    return pSprite;
}
} // namespace

TEST_P(SpriteOverlapTest, SpritesOverlappingByOnePixel)
{
    const int Depth = GetParam();
    SetGameBitDepth(Depth);
    CSequence* pSolid = MakeSequence("Solid", 1, 4, 4, Depth, 0x40);
    CSequence* pHoled = MakeSequence("Holed", 1, 4, 4, Depth, 0x40);
    // Pixel (0, 0) left transparent.
    pHoled->GetFrame(0)->ClearRect(CRect(0, 0, 1, 1));
    CSprite* pA = MakeSprite(pSolid, 0, 0);
    CSprite* pB = MakeSprite(pSolid, 3, 3);
    EXPECT_TRUE(pA->OverlapsSpritePixels(pB));
    EXPECT_TRUE(pB->OverlapsSpritePixels(pA));
    // Boxes touching along an edge do not overlap.
    pB->SetPosition(CFPoint(4, 0));
    EXPECT_FALSE(pA->OverlapsSpritePixels(pB));
    // Boxes overlapping on one transparent pixel only, then on one opaque pixel.
    CSprite* pC = MakeSprite(pHoled, 3, 3);
    EXPECT_FALSE(pA->OverlapsSpritePixels(pC));
    pC->SetPosition(CFPoint(2, 2));
    EXPECT_TRUE(pA->OverlapsSpritePixels(pC));
    // Dead, invisible or not solid: never.
    for (u32 Flags : {u32(SPRITE_FLAG_VISIBLE | SPRITE_FLAG_SOLID | SPRITE_FLAG_DEAD), u32(SPRITE_FLAG_SOLID),
                      u32(SPRITE_FLAG_VISIBLE)})
    {
        pC->m_Flags = Flags;
        EXPECT_FALSE(pA->OverlapsSpritePixels(pC)) << Flags;
    }
    delete pA;
    delete pB;
    delete pC;
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, SpriteOverlapTest, ::testing::Values(8, 16, 24, 32));

TEST_F(SpriteTest, TwentyFourBitBlackIsEmpty)
{
    SetGameBitDepth(24);
    CSequence* pSolid = MakeSequence("Solid", 1, 1, 1, 24, 0x00);
    CFrame Frame;
    Frame.Create(1, 1, 24);
    CRect A(0, 0, 1, 1), B(0, 0, 1, 1);
    EXPECT_FALSE(ComparePixelRects(pSolid->GetFrame(0), &A, &Frame, &B));
    pSolid->GetFrame(0)->m_pBuffer[0] = 1;
    Frame.m_pBuffer[2] = 1;
    EXPECT_TRUE(ComparePixelRects(pSolid->GetFrame(0), &A, &Frame, &B));
    EXPECT_EQ(A, CRect(0, 0, 1, 1));
}

TEST_F(SpriteTest, LayerOffsetMovesWhereTheSpriteOverlaps)
{
    CSequence* pDot = MakeSequence("Dot", 1, 1, 1, 16);
    CLayeredSprite Layered;
    Layered.AddLayer(pDot);
    Layered.GetLayer(0)->m_Offset = CPoint(4, 0);
    Layered.SetPosition(CFPoint(10, 10));
    EXPECT_TRUE(Layered.HitTestPoint(14, 10));
    EXPECT_FALSE(Layered.HitTestPoint(10, 10));
    EXPECT_TRUE(Layered.OverlapsRect(CRect(14, 10, 15, 11)));
    EXPECT_FALSE(Layered.OverlapsRect(CRect(15, 10, 16, 11)));
    CSprite* pOther = MakeSprite(pDot, 14, 10);
    EXPECT_TRUE(Layered.OverlapsSpritePixels(pOther));
    pOther->SetPosition(CFPoint(10, 10));
    EXPECT_FALSE(Layered.OverlapsSpritePixels(pOther));
    // Not solid: the rectangle and point tests skip the layer.
    Layered.GetLayer(0)->m_Flags = SPRITE_LAYER_VISIBLE;
    EXPECT_FALSE(Layered.HitTestPoint(14, 10));
    delete pOther;
}

TEST_F(SpriteTest, CircleAgainstBoxIncludesItsEdges)
{
    CSequence* pDot = MakeSequence("Dot", 1, 1, 1, 16);
    CSprite* pBox = MakeSprite(pDot, 100, 100);
    CSprite* pCircle = MakeSprite(pDot, 124, 100);
    EXPECT_TRUE(pCircle->OverlapsBox(pBox));
    pCircle->m_Position.x = 124.5f;
    EXPECT_FALSE(pCircle->OverlapsBox(pBox));
    pCircle->m_Position = CFPoint(100, 117);
    EXPECT_TRUE(pCircle->OverlapsBox(pBox));
    pBox->m_Flags |= SPRITE_FLAG_DEAD;
    pCircle->m_Position = CFPoint(100, 100);
    EXPECT_FALSE(pCircle->OverlapsBox(pBox));
    delete pBox;
    delete pCircle;
}

namespace
{
// Records the lines drawn through it.
class CLineRecorder : public CProxyFrame
{
public:
    explicit CLineRecorder(CFrameInterface* pFrame) : CProxyFrame(pFrame) {}
    void DrawLineF(float X1, float Y1, float X2, float Y2, const CColor&, float Width) override
    {
        m_Lines.push_back({X1, Y1, X2, Y2, Width});
    }
    struct SLine
    {
        float X1, Y1, X2, Y2, Width;
    };
    std::vector<SLine> m_Lines;
};
} // namespace

TEST_F(SpriteTest, OutlinesUseTenToTwentyFiveSegments)
{
    EXPECT_EQ(GetOutlineSegmentCount(20, 1.0f), 10);
    EXPECT_EQ(GetOutlineSegmentCount(60, 1.0f), 15);
    EXPECT_EQ(GetOutlineSegmentCount(200, 1.0f), 25);
    EXPECT_EQ(GetOutlineSegmentCount(40, 2.0f), 20);

    CFrame Frame;
    Frame.Create(8, 8, 16);
    const CColor White(255, 255, 255, 255);
    CLineRecorder Circle(&Frame);
    DrawCircle(&Circle, CFPoint(50, 50), 60, White);
    ASSERT_EQ(Circle.m_Lines.size(), 15u);
    EXPECT_NEAR(Circle.m_Lines.front().X1, 110.0f, 1e-3f);
    EXPECT_NEAR(Circle.m_Lines.back().X2, 110.0f, 1e-2f);
    EXPECT_NEAR(Circle.m_Lines.back().Y2, 50.0f, 1e-2f);

    CLineRecorder Pie(&Frame);
    DrawPie(&Pie, CFPoint(0, 0), 40, 1.0f, 0.0f, 1.5707964f, White);
    ASSERT_EQ(Pie.m_Lines.size(), 12u); // ten arc segments and the two radii
    EXPECT_EQ(Pie.m_Lines.front().X1, 0.0f);
    EXPECT_NEAR(Pie.m_Lines.front().X2, 40.0f, 1e-3f);
    EXPECT_EQ(Pie.m_Lines.back().X2, 0.0f);
    EXPECT_EQ(Pie.m_Lines.back().Y2, 0.0f);

    CLineRecorder Arrow(&Frame);
    DrawArrow(&Arrow, CFPoint(0, 0), 0.0f, White, 1.0f);
    ASSERT_EQ(Arrow.m_Lines.size(), 3u);
    EXPECT_NEAR(Arrow.m_Lines[0].X2, 30.0f, 1e-3f);
    EXPECT_NEAR(Arrow.m_Lines[1].X2, 21.8f, 0.05f);
    EXPECT_NEAR(std::fabs(Arrow.m_Lines[1].Y2), 5.7f, 0.05f);
    EXPECT_NEAR(Arrow.m_Lines[1].Y2, -Arrow.m_Lines[2].Y2, 0.05f);
    for (const auto& Line : Arrow.m_Lines)
        EXPECT_EQ(Line.Width, 1.0f);
}

TEST_F(SpriteTest, SpriteWindowPlacesTheFrameAtItsOrigin)
{
    CSequence* pSequence = MakeSequence("Offset", 1, 32, 16, 16);
    pSequence->GetFrame(0)->SetOffset(-8, -4);
    CSprite* pSprite = JNEW CSprite;
    pSprite->UseSequence(pSequence);
    // A window is deleted through Destroy, like every window of the tree.
    CSpriteWindow& Window = *JNEW CSpriteWindow(nullptr, pSprite);
    EXPECT_EQ(Window.GetWidth(), 32);
    EXPECT_EQ(Window.GetHeight(), 16);
    EXPECT_EQ(pSprite->m_Position, CFPoint(8, 4));
    EXPECT_EQ(pSprite->m_DrawX, 8);
    CFrame Dest;
    Dest.Create(40, 20, 16);
    Window.Draw(&Dest);
    EXPECT_NE(Dest.GetPixel(0, 0), 0u);
    EXPECT_NE(Dest.GetPixel(31, 15), 0u);
    EXPECT_EQ(Dest.GetPixel(32, 0), 0u);

    // Null leaves the size; a sprite without a frame gives a zero rectangle at the origin.
    Window.SetSprite(nullptr);
    EXPECT_EQ(Window.GetWidth(), 32);
    CSprite* pBare = JNEW CSprite;
    pBare->SetPosition(CFPoint(5, 5));
    Window.SetSprite(pBare);
    EXPECT_EQ(Window.GetWidth(), 0);
    EXPECT_EQ(pBare->m_Position, CFPoint(0, 0));
    Window.Destroy();
}
