// The dissolve blit: frames chosen by time in both play modes, the composite of image, mask and overlay against a
// reference composed here (the mask away from the image's corner, the image clipped), and the cases that draw
// nothing.
#include "BlitTestFrames.h"
#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "blit/BlitNormalWithOverlayAndAlpha.h"
#include "frames/Sequence.h"
#include "support/RunLengthFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace
{
// A run-length frame's pixels and alphas (0 hole, 255 opaque), with the frame built from them.
struct CLayer
{
    int Width, Height;
    std::vector<u16> Pixels;
    std::vector<u8> Alphas;
    u32 At(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Width + x)]; }
    u8 AlphaAt(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < Width && y < Height ? Alphas[static_cast<std::size_t>(y * Width + x)] : 0;
    }
    CFrame* Make() const
    {
        CFrame* pFrame = JNEW CFrame;
        MakeRunLength16(*pFrame, Width, Height, Pixels, &Alphas);
        return pFrame;
    }
};

class BlitOverlay : public ::testing::Test
{
protected:
    void SetUp() override { InitBlitters(); }
    void TearDown() override { g_SequenceList.RemoveAll(); }

    // A sequence of the frames at the rate; its index in the list.
    static int AddSequence(std::initializer_list<CFrame*> Frames, float FramesPerSecond)
    {
        CSequence* pSequence = JNEW CSequence;
        const int Index = g_SequenceList.AddItem(pSequence, "Test");
        for (CFrame* pFrame : Frames)
            pSequence->AddFrame(pFrame, false, false);
        pSequence->SetFramesPerSecond(FramesPerSecond);
        return Index;
    }
};

const CLayer kImage = {6,
                       5,
                       {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0xFFFF, 0xF800, 0x07E0, 0x001F,
                        0x8410, 0x4208, 0x1234, 0x1234, 0x1234, 0x1234, 0xABCD, 0xDCBA, 0x0F0F, 0xF0F0,
                        0x7777, 0x7777, 0x8888, 0x9999, 0xFFFF, 0xEEEE, 0xDDDD, 0xCCCC, 0xBBBB, 0xAAAA},
                       {255, 255, 255, 255, 255, 255, 255, 128, 200, 0,   255, 255, 255, 255, 255,
                        255, 50,  255, 255, 0,   128, 128, 255, 255, 255, 255, 255, 255, 255, 0}};
const CLayer kMask = {
    4, 4, std::vector<u16>(16, 0x0001), {255, 255, 255, 255, 255, 100, 255, 0, 255, 255, 255, 255, 0, 0, 255, 255}};
const CLayer kOverlay = {3,
                         3,
                         {0xF800, 0xF800, 0x07E0, 0x0000, 0x001F, 0x001F, 0xFFFF, 0x0000, 0x4321},
                         {255, 255, 64, 0, 255, 255, 255, 0, 128}};

// Image at drawing offset (-1, -1) drawn at (X, Y) into a 10 x 8 frame; mask and overlay at (2, 1) from the
// image's drawing position: each pixel of their meeting area blended by min(image alpha, mask alpha) toward the
// image colour with the overlay drawn over it.
std::vector<u32> Reference(int X, int Y)
{
    std::vector<u32> Dest(80, 0x4A69);
    for (int py = -1; py < 4; ++py)
        for (int px = -1; px < 5; ++px)
        {
            const int mx = px - 2, my = py - 1;
            const int dx = px + X, dy = py + Y;
            if (mx < 0 || my < 0 || mx >= 4 || my >= 4 || dx < 0 || dy < 0 || dx >= 10 || dy >= 8) continue;
            const u8 ImageAlpha = kImage.AlphaAt(px + 1, py + 1);
            u32 Colour = ImageAlpha ? kImage.At(px + 1, py + 1) : 0;
            if (const u8 OverlayAlpha = kOverlay.AlphaAt(mx, my))
                Colour =
                    OverlayAlpha == 255 ? kOverlay.At(mx, my) : Blend565(Colour, kOverlay.At(mx, my), OverlayAlpha);
            const u8 Alpha = std::min(ImageAlpha, kMask.AlphaAt(mx, my));
            u32& d = Dest[static_cast<std::size_t>(dy * 10 + dx)];
            d = Blend565(d, Colour, Alpha);
        }
    return Dest;
}
} // namespace

TEST_F(BlitOverlay, FrameIndexHoldsTheLastFrameOnceOrWrapsInLoops)
{
    const int Index = AddSequence({JNEW CFrame, JNEW CFrame, JNEW CFrame}, 10.0f);
    CSequence* pSequence = g_SequenceList.GetItem(Index);
    CBlitNormalWithOverlayAndAlpha Dissolve(0, 0, 0, 0);
    Dissolve.AdvanceTime(0.15f);
    EXPECT_EQ(Dissolve.GetFrameIndex(0, pSequence), 1);
    Dissolve.AdvanceTime(0.1f); // 2.5: the last frame, not past it
    EXPECT_EQ(Dissolve.GetFrameIndex(0, pSequence), 2);
    EXPECT_EQ(Dissolve.m_Finished, 0);
    Dissolve.AdvanceTime(0.45f); // 7.0
    EXPECT_EQ(Dissolve.GetFrameIndex(1, pSequence), 1);
    EXPECT_EQ(Dissolve.m_Finished, 0);
    EXPECT_EQ(Dissolve.GetFrameIndex(0, pSequence), 2);
    EXPECT_EQ(Dissolve.m_Finished, 1);
    // Nothing to show: no frames, a negative time, a time that is not a number.
    CSequence Empty;
    EXPECT_EQ(Dissolve.GetFrameIndex(0, &Empty), -1);
    EXPECT_EQ(Dissolve.GetFrameIndex(0, nullptr), -1);
    Dissolve.m_Time = -1.0f;
    EXPECT_EQ(Dissolve.GetFrameIndex(1, pSequence), -1);
    Dissolve.m_Time = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Dissolve.GetFrameIndex(0, pSequence), -1);
}

TEST_F(BlitOverlay, CompositeMatchesAReferenceWithTheMaskAwayFromTheCorner)
{
    const int Mask = AddSequence({kMask.Make()}, 10.0f);
    const int Overlay = AddSequence({kOverlay.Make()}, 10.0f);
    CBlitNormalWithOverlayAndAlpha Dissolve(Mask, Overlay, 2, 1);
    CFrame Image;
    MakeRunLength16(Image, kImage.Width, kImage.Height, kImage.Pixels, &kImage.Alphas);
    Image.SetOffset(-1, -1);
    // At (-2, 1) the image hangs over the frame's left edge.
    for (const auto& At : {std::pair{3, 2}, std::pair{-2, 1}})
    {
        CFrame Dest;
        MakeFilled(Dest, 10, 8, 16, 0x4A69);
        Dest.BlitClipped(&Image, At.first, At.second, &Dissolve);
        EXPECT_EQ(PixelsOf(Dest), Reference(At.first, At.second)) << At.first << "," << At.second;
    }
    // Played past its only frame: held there, finished.
    EXPECT_EQ(Dissolve.m_Finished, 0);
    Dissolve.AdvanceTime(1.0f);
    CFrame Dest;
    MakeFilled(Dest, 10, 8, 16, 0x4A69);
    Dest.BlitClipped(&Image, 3, 2, &Dissolve);
    EXPECT_EQ(Dissolve.m_Finished, 1);
    EXPECT_EQ(PixelsOf(Dest), Reference(3, 2));
}

TEST_F(BlitOverlay, NothingIsDrawnWithoutAMaskFrameOverTheImage)
{
    const int Mask = AddSequence({kMask.Make()}, 10.0f);
    const int Overlay = AddSequence({kOverlay.Make()}, 10.0f);
    const int Empty = AddSequence({}, 10.0f);
    CFrame Image;
    MakeRunLength16(Image, kImage.Width, kImage.Height, kImage.Pixels, &kImage.Alphas);
    struct
    {
        int MaskSequence, OffsetX;
        float Time;
    } const Cases[] = {{Mask, 40, 0.0f}, {Empty, 0, 0.0f}, {Mask, 0, -0.5f}, {99, 0, 0.0f}};
    for (const auto& Case : Cases)
    {
        CBlitNormalWithOverlayAndAlpha Dissolve(Case.MaskSequence, Overlay, Case.OffsetX, 0);
        Dissolve.AdvanceTime(Case.Time);
        CFrame Dest;
        MakeFilled(Dest, 10, 8, 16, 0x4A69);
        Dest.BlitClipped(&Image, 0, 0, &Dissolve);
        EXPECT_EQ(PixelsOf(Dest), std::vector<u32>(80, 0x4A69)) << Case.MaskSequence << "," << Case.OffsetX;
    }
}
