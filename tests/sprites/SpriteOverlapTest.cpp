// Tests of the overlap tests at every depth, the outline helpers and the sprite window.
#include "foundation/Debug.h"
#include "frames/Color.h"
#include "frames/ProxyFrame.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteOutline.h"
#include "sprites/SpriteTestHelpers.h"
#include "sprites/SpriteWindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Checks sprite overlap from whole sprites down to raw pixel comparison, then the outline helpers
// and the sprite window. Tests built on this class take the depth as parameter and set the game
// depth to it before making frames of that depth. Expected answers come from boxes placed by hand
// or from a bool pattern kept beside the frame drawn from it. Tests at one fixed depth use the
// plain fixture, and the outline tests draw into a recorder and examine the captured lines.
class SpriteOverlapTest : public SpriteTest, public ::testing::WithParamInterface<int>
{
};

// The caller owns the sprite and deletes it. Whole coordinates keep rounding out of the overlap
// answers.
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
    // A covers 0 to 3 each way and B covers 3 to 6, so (3, 3) is the one shared pixel.
    CSprite* pB = MakeSprite(pSolid, 3, 3);
    EXPECT_TRUE(pA->OverlapsSpritePixels(pB));
    EXPECT_TRUE(pB->OverlapsSpritePixels(pA));
    // Boxes touching along an edge do not overlap.
    pB->SetPosition(CFPoint(4, 0));
    EXPECT_FALSE(pA->OverlapsSpritePixels(pB));
    // Boxes overlapping on one transparent pixel only, then on one opaque pixel.
    CSprite* pC = MakeSprite(pHoled, 3, 3);
    EXPECT_FALSE(pA->OverlapsSpritePixels(pC));
    // The boxes now share four pixels, 2 to 3 each way; the hole takes (2, 2) and the other three
    // are opaque in both.
    pC->SetPosition(CFPoint(2, 2));
    EXPECT_TRUE(pA->OverlapsSpritePixels(pC));
    // Dead, invisible or not solid: never.
    for (u32 Flags : {u32(SPRITE_FLAG_VISIBLE | SPRITE_FLAG_SOLID | SPRITE_FLAG_DEAD), u32(SPRITE_FLAG_SOLID),
                      u32(SPRITE_FLAG_VISIBLE)})
    {
        // The sprite stays at (2, 2), where it has just overlapped, so a false answer can come
        // only from the flags.
        pC->m_Flags = Flags;
        EXPECT_FALSE(pA->OverlapsSpritePixels(pC)) << Flags;
    }
    delete pA;
    delete pB;
    delete pC;
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, SpriteOverlapTest, ::testing::Values(8, 16, 24, 32));

namespace
{
// A frame of W x H at Depth with the pixels of Pattern (row by row) opaque white, every other pixel 0.
void MakePatternFrame(CFrame& Frame, int W, int H, int Depth, const std::vector<bool>& Pattern)
{
    Frame.Create(W, H, Depth);
    // Only the set pixels are written below, so the rest must be cleared first.
    Frame.FillWithByte(0);
    const int Bpp = Depth / 8;
    // The row table counts in pixels, not bytes, so row start plus x is scaled by Bpp: x = 3 at 24
    // bits adds 9 bytes.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (Pattern[static_cast<size_t>(y * W + x)])
                std::memset(Frame.m_pBuffer + (static_cast<size_t>(Frame.m_pRowTable[y]) + x) * Bpp, 0xFF, Bpp);
}

// The same picture twice: Pattern is the reference for the brute-force answer, Frame is what the
// tested code reads.
struct SPatternFrame
{
    int W, H;
    std::vector<bool> Pattern;
    CFrame Frame;
};

// Sizes are drawn before pixels, so one generator state always leads to the same frame. Density is
// the chance of each pixel being set.
void MakeRandomPattern(SPatternFrame& F, int Depth, std::mt19937& Random, double Density)
{
    F.W = std::uniform_int_distribution<int>(1, 48)(Random);
    F.H = std::uniform_int_distribution<int>(1, 48)(Random);
    std::bernoulli_distribution Set(Density);
    F.Pattern.assign(static_cast<size_t>(F.W * F.H), false);
    for (size_t i = 0; i < F.Pattern.size(); ++i)
        F.Pattern[i] = Set(Random);
    MakePatternFrame(F.Frame, F.W, F.H, Depth, F.Pattern);
}

// Taking the rectangles by value lets callers pass temporaries, although ComparePixelRects wants
// addresses.
bool Compare(CFrame& A, CRect RectA, CFrame& B, CRect RectB)
{
    return ComparePixelRects(&A, &RectA, &B, &RectB);
}
} // namespace

// Random patterns in frames of random sizes, compared over random equal-sized parts, against the answer found pixel
// by pixel; the scratch frames keep whatever each question left in them.
TEST_P(SpriteOverlapTest, PixelCompareAgreesWithBruteForce)
{
    const int Depth = GetParam();
    SetGameBitDepth(Depth);
    // A fixed seed for each depth makes a failing case repeatable, and the depths see different
    // patterns.
    std::mt19937 Random(static_cast<unsigned>(Depth) * 7919u);
    int Answers[2] = {0, 0};
    for (int Case = 0; Case < 400; ++Case)
    {
        // Both frames use the same density, so a shared pixel is set in both with a chance of
        // 0.0004, 0.01 or 0.25. Sparse cases give most of the false answers, dense ones the true
        // answers.
        const double Density = std::array<double, 3>{0.02, 0.1, 0.5}[static_cast<size_t>(Case % 3)];
        SPatternFrame A, B;
        MakeRandomPattern(A, Depth, Random, Density);
        MakeRandomPattern(B, Depth, Random, Density);
        // The part is no larger than the smaller frame, and its offset stops at W - w. With A.W =
        // 48 and w = 10, ax is at most 38 and the right edge at most 48.
        const int w = std::uniform_int_distribution<int>(1, std::min(A.W, B.W))(Random);
        const int h = std::uniform_int_distribution<int>(1, std::min(A.H, B.H))(Random);
        const int ax = std::uniform_int_distribution<int>(0, A.W - w)(Random);
        const int ay = std::uniform_int_distribution<int>(0, A.H - h)(Random);
        const int bx = std::uniform_int_distribution<int>(0, B.W - w)(Random);
        const int by = std::uniform_int_distribution<int>(0, B.H - h)(Random);
        // Each pattern is indexed with its own frame's width, since A and B usually differ in
        // size. One shared set pixel settles the answer.
        bool bExpected = false;
        for (int y = 0; y < h && !bExpected; ++y)
            for (int x = 0; x < w && !bExpected; ++x)
                bExpected = A.Pattern[static_cast<size_t>((ay + y) * A.W + ax + x)] &&
                            B.Pattern[static_cast<size_t>((by + y) * B.W + bx + x)];
        // Right and bottom edges are exclusive, hence ax + w without a minus one. The assertion
        // stops at the first mismatch and prints the geometry needed to rebuild it.
        ASSERT_EQ(Compare(A.Frame, CRect(ax, ay, ax + w, ay + h), B.Frame, CRect(bx, by, bx + w, by + h)), bExpected)
            << "case " << Case << ": " << A.W << "x" << A.H << " at " << ax << "," << ay << " against " << B.W << "x"
            << B.H << " at " << bx << "," << by << ", " << w << "x" << h;
        ++Answers[bExpected];
    }
    // Both answers were asked for often enough to mean something.
    EXPECT_GT(Answers[0], 50);
    EXPECT_GT(Answers[1], 50);
}

// A small question gives the same answer after a large one has filled the shared scratch frames.
TEST_P(SpriteOverlapTest, PixelCompareIgnoresWhatEarlierQuestionsLeft)
{
    const int Depth = GetParam();
    SetGameBitDepth(Depth);
    std::vector<bool> Corner(64, false), OtherCorner(64, false);
    // In an 8 x 8 pattern index 0 is (0, 0) and index 63 is (7, 7), so the two frames have no set
    // pixel in common.
    Corner[0] = true;
    OtherCorner[63] = true;
    CFrame A, B, BigA, BigB;
    MakePatternFrame(A, 8, 8, Depth, Corner);
    MakePatternFrame(B, 8, 8, Depth, OtherCorner);
    const CRect Small(0, 0, 8, 8), Big(0, 0, 64, 64);
    EXPECT_FALSE(Compare(A, Small, B, Small));
    const std::vector<bool> Solid(64 * 64, true);
    MakePatternFrame(BigA, 64, 64, Depth, Solid);
    MakePatternFrame(BigB, 64, 64, Depth, Solid);
    // Every pixel overlaps here, over an area that contains the whole small one; leftovers from
    // this call would turn the next answer true.
    EXPECT_TRUE(Compare(BigA, Big, BigB, Big));
    EXPECT_FALSE(Compare(A, Small, B, Small));
    // A frame against itself must still hit, which rules out a comparison that answers false after
    // the large one.
    EXPECT_TRUE(Compare(A, Small, A, Small));
}

TEST_F(SpriteTest, TwentyFourBitBlackIsEmpty)
{
    SetGameBitDepth(24);
    // Filled with 0x00, this frame has no opaque pixel, so the first answer is false whatever the
    // other frame holds.
    CSequence* pSolid = MakeSequence("Solid", 1, 1, 1, 24, 0x00);
    CFrame Frame;
    Frame.Create(1, 1, 24);
    CRect A(0, 0, 1, 1), B(0, 0, 1, 1);
    EXPECT_FALSE(ComparePixelRects(pSolid->GetFrame(0), &A, &Frame, &B));
    // The two non-zero bytes belong to the same pixel but sit at different positions in it. The
    // answer must be formed per pixel: combining the buffers byte by byte would find nothing in
    // common.
    pSolid->GetFrame(0)->m_pBuffer[0] = 1;
    Frame.m_pBuffer[2] = 1;
    EXPECT_TRUE(ComparePixelRects(pSolid->GetFrame(0), &A, &Frame, &B));
    // The rectangles are passed by address, and the call must leave the caller's copy as it was.
    EXPECT_EQ(A, CRect(0, 0, 1, 1));
}

TEST_F(SpriteTest, LayerOffsetMovesWhereTheSpriteOverlaps)
{
    CSequence* pDot = MakeSequence("Dot", 1, 1, 1, 16);
    CLayeredSprite Layered;
    Layered.AddLayer(pDot);
    // Sprite position (10, 10) plus this offset puts the single pixel at (14, 10); the sprite's
    // own position is then empty.
    Layered.GetLayer(0)->m_Offset = CPoint(4, 0);
    Layered.SetPosition(CFPoint(10, 10));
    EXPECT_TRUE(Layered.HitTestPoint(14, 10));
    EXPECT_FALSE(Layered.HitTestPoint(10, 10));
    EXPECT_TRUE(Layered.OverlapsRect(CRect(14, 10, 15, 11)));
    // Edges are half-open: the dot fills 14 to 15, so a rectangle starting at 15 only touches it.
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
    // Only m_Position is written, so the answer must follow the unrounded position: 24 across
    // still touches, 24.5 does not.
    pCircle->m_Position.x = 124.5f;
    EXPECT_FALSE(pCircle->OverlapsBox(pBox));
    pCircle->m_Position = CFPoint(100, 117);
    EXPECT_TRUE(pCircle->OverlapsBox(pBox));
    // The circle is then moved right onto the box, which leaves the dead flag as the only reason
    // for a miss.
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
    // Nothing is forwarded to the wrapped frame, so the lines are captured without being drawn.
    // The colour is dropped.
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
    // The counts fit radius times the second argument over four, held to 10 to 25: 20 gives 5,
    // raised to 10; 60 gives 15; 200 gives 50, cut to 25; 40 at 2.0 gives 20.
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
    // The circle starts at angle 0, at 50 + 60 = 110, and its last line must come back there to
    // close it.
    EXPECT_NEAR(Circle.m_Lines.front().X1, 110.0f, 1e-3f);
    EXPECT_NEAR(Circle.m_Lines.back().X2, 110.0f, 1e-2f);
    EXPECT_NEAR(Circle.m_Lines.back().Y2, 50.0f, 1e-2f);

    CLineRecorder Pie(&Frame);
    DrawPie(&Pie, CFPoint(0, 0), 40, 1.0f, 0.0f, 1.5707964f, White);
    ASSERT_EQ(Pie.m_Lines.size(), 12u); // ten arc segments and the two radii
    // Order matters here: first the radius from the centre out to (40, 0), then the arc, last the
    // radius back to the centre.
    EXPECT_EQ(Pie.m_Lines.front().X1, 0.0f);
    EXPECT_NEAR(Pie.m_Lines.front().X2, 40.0f, 1e-3f);
    EXPECT_EQ(Pie.m_Lines.back().X2, 0.0f);
    EXPECT_EQ(Pie.m_Lines.back().Y2, 0.0f);

    CLineRecorder Arrow(&Frame);
    DrawArrow(&Arrow, CFPoint(0, 0), 0.0f, White, 1.0f);
    ASSERT_EQ(Arrow.m_Lines.size(), 3u);
    EXPECT_NEAR(Arrow.m_Lines[0].X2, 30.0f, 1e-3f);
    // The shaft ends at 30. Both barbs end 8.2 behind the tip and 5.7 to the side, about 10 away
    // from it; the checks accept either side first but require opposite ones.
    EXPECT_NEAR(Arrow.m_Lines[1].X2, 21.8f, 0.05f);
    EXPECT_NEAR(std::fabs(Arrow.m_Lines[1].Y2), 5.7f, 0.05f);
    EXPECT_NEAR(Arrow.m_Lines[1].Y2, -Arrow.m_Lines[2].Y2, 0.05f);
    for (const auto& Line : Arrow.m_Lines)
        EXPECT_EQ(Line.Width, 1.0f);
}

TEST_F(SpriteTest, SpriteWindowPlacesTheFrameAtItsOrigin)
{
    CSequence* pSequence = MakeSequence("Offset", 1, 32, 16, 16);
    // The frame is drawn 8 left of and 4 above the sprite's position, so the window must move the
    // sprite to (8, 4) to bring the frame's corner to its origin.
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
    // Larger than the 32 x 16 frame, so that pixel (32, 0), just past its right edge, can be
    // checked as untouched.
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
