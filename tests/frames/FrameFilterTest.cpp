// CFrameFilter chains and the clean-up filters: order, copies, refusals, and each filter's pixels in and out.
#include "frames/FrameFilter.h"

#include "blit/BlitType.h"
#include "blit/Pixels.h"
#include "frames/CleanUpFilters.h"
#include "frames/FilterBitDepth.h"
#include "frames/FilterRLE.h"
#include "frames/Frame.h"
#include "frames/Palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The walk starts at Head.GetNext(), so the head, which only anchors the chain, never shows up in
// the result. An empty chain gives an empty vector.
std::vector<int> ChainIds(const CFrameFilter& Head)
{
    std::vector<int> Ids;
    for (CFrameFilter* p = Head.GetNext(); p; p = p->GetNext())
        Ids.push_back(p->GetFilterType());
    return Ids;
}

// A 32-bit frame from pixels given as 0xAARRGGBB.
void Make32(CFrame& Frame, int Width, int Height, const std::vector<u32>& Pixels)
{
    // The copy length comes from Pixels, not from the frame, so Pixels must hold no more than
    // Width * Height values. On a little-endian machine 0xAARRGGBB lies in the buffer as blue,
    // green, red, alpha.
    Frame.Create(Width, Height, 32);
    std::memcpy(Frame.m_pBuffer, Pixels.data(), Pixels.size() * 4);
}

// Here i counts pixels from the start of the buffer, so pixel (x, y) is y * width + x. The memcpy
// reads the four bytes without an alignment or aliasing assumption.
u32 Pixel32(CFrame& Frame, int i)
{
    u32 v;
    std::memcpy(&v, Frame.m_pBuffer + 4 * i, 4);
    return v;
}

class FrameFilters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitBlitters();
        // The game depth is global state that the chains fall back on: the tests below expect 16
        // from an empty chain and from the change made by id 12. TearDown sets it back to 0 so
        // that it does not reach later tests.
        SetGameBitDepth(16);
    }
    void TearDown() override { SetGameBitDepth(0); }
};
} // namespace

TEST_F(FrameFilters, ChainKeepsIdOrderAndRefusesRepeatsAndUnknownIds)
{
    CFrameFilter Head;
    // The ids go in unsorted on purpose, so the ascending list below can only come from the
    // insertion itself.
    for (int Id : {7, 3, 11, 6})
        EXPECT_TRUE(Head.AddFilter(Id));
    EXPECT_EQ(ChainIds(Head), (std::vector<int>{3, 6, 7, 11}));
    // Two kinds of refusal are mixed here. 3 is a repeat, and 12 fails because it is stored as
    // filter 11, which the chain already holds; the rest name no filter.
    for (int Id : {0, 1, 3, 12, 13, -1})
        EXPECT_FALSE(Head.AddFilter(Id)) << Id;
    EXPECT_EQ(ChainIds(Head), (std::vector<int>{3, 6, 7, 11}));

    EXPECT_TRUE(Head.RemoveFilter(11));
    // With 11 gone, 12 is accepted, but the chain then holds an 11 with dithering switched on.
    // Looking for 12 afterwards finds nothing.
    EXPECT_TRUE(Head.AddFilter(12));
    auto* pChange = static_cast<CFilterChangeBitDepth*>(Head.FindFilter(11));
    ASSERT_NE(pChange, nullptr);
    EXPECT_TRUE(pChange->m_bDither);
    EXPECT_EQ(pChange->m_BitDepth, 16);
    EXPECT_FALSE(Head.CheckForFilter(12));

    // Id 9 works the same way: it is stored as filter 8 with the 8-bit alpha type, so callers must
    // look it up as 8.
    EXPECT_TRUE(Head.AddFilter(9));
    EXPECT_FALSE(Head.CheckForFilter(9));
    EXPECT_TRUE(Head.CheckForFilter(8));
    EXPECT_EQ(static_cast<CFilterRLEColor0*>(Head.FindFilter(8))->m_AlphaType, CFilterRLEColor0::ALPHA_8_BIT);

    // Removing the first keeps the rest linked and alive.
    EXPECT_TRUE(Head.RemoveFilter(3));
    EXPECT_EQ(ChainIds(Head), (std::vector<int>{6, 7, 8, 11}));
    EXPECT_FALSE(Head.RemoveFilter(3));

    // While the lock is set, adding and removing both return false, even for an id that would
    // otherwise be accepted (2) or is present (6). The lock is lifted again before Clear.
    Head.m_bLocked = 1;
    EXPECT_FALSE(Head.AddFilter(2));
    EXPECT_FALSE(Head.RemoveFilter(6));
    Head.m_bLocked = 0;
    Head.Clear();
    EXPECT_TRUE(ChainIds(Head).empty());
}

TEST_F(FrameFilters, BlackBiasBringsTheBlendUndoAboveEightBitsAndDepthsComeFromTheChange)
{
    CFrameFilter Head;
    Head.m_PostFilterDepth = 16;
    EXPECT_EQ(Head.GetPostFilterDepth(), 16);
    // One call adds two filters at this depth: 4 brings 7 along. The chain at 8 bits below gets
    // only the 4.
    EXPECT_TRUE(Head.AddFilter(4));
    EXPECT_EQ(ChainIds(Head), (std::vector<int>{4, 7}));

    CFrameFilter Eight;
    // The depth change in the chain wins over the game depth of 16, so this chain ends at 8. It
    // has to go in first, because the additions of 4 and 8 depend on that depth.
    Eight.InsertFilter(JNEW CFilterChangeBitDepth(false, 8));
    EXPECT_EQ(Eight.GetPostFilterDepth(), 8);
    EXPECT_TRUE(Eight.AddFilter(4));
    EXPECT_TRUE(Eight.AddFilter(8));
    EXPECT_EQ(ChainIds(Eight), (std::vector<int>{4, 8, 11}));
    EXPECT_EQ(static_cast<CFilterRLEColor0*>(Eight.FindFilter(8))->m_AlphaType, CFilterRLEColor0::ALPHA_5_LEVELS);

    CFrameFilter Empty;
    EXPECT_EQ(Empty.GetPostFilterDepth(), 16) << "the game depth";
}

TEST_F(FrameFilters, CopyToClonesParametersIntoTheSortedDestination)
{
    CFrameFilter Source, Dest;
    Source.AddFilter(12);
    Source.AddFilter(3);
    // The threshold of 40 is given by hand so the check on the copy can tell a cloned parameter
    // from a freshly built filter.
    Source.InsertFilter(JNEW CFilterZeroAlphaOnBlack(40));
    Source.SetIsDefault();
    Dest.AddFilter(6);
    Dest.AddFilter(3);
    // The result is a merge: 6 stays from the destination, 5 and 11 arrive from the source, and 3,
    // held by both, appears once. The copied 11 is a separate object from the one in the source.
    Source.CopyTo(&Dest);
    EXPECT_EQ(ChainIds(Dest), (std::vector<int>{3, 5, 6, 11}));
    EXPECT_EQ(static_cast<CFilterZeroAlphaOnBlack*>(Dest.FindFilter(5))->m_Threshold, 40u);
    EXPECT_TRUE(static_cast<CFilterChangeBitDepth*>(Dest.FindFilter(11))->m_bDither);
    EXPECT_EQ(static_cast<CFilterRemoveDeadAlpha*>(Dest.FindFilter(3))->m_Threshold, 5u);
    EXPECT_NE(Dest.FindFilter(11), Source.FindFilter(11));
    EXPECT_EQ(Dest.m_bIsDefault, 1u);
}

TEST_F(FrameFilters, ApplyRunsEveryFilterInOrderAndReportsAnyFailure)
{
    // Dead alpha first, then the crop: the faint pixel is gone before the crop measures.
    CFrame Frame;
    Make32(Frame, 4, 1, {0x04FFFFFF, 0, 0xFF102030, 0});
    CFrameFilter Head;
    // Added as 6, 3, 2 but run as 2, 3, 6. The hot spot gives x offset -2, alpha 4 is then
    // cleared, and the crop keeps column 2 and adds 2, which ends at 0.
    Head.AddFilter(6);
    Head.AddFilter(3);
    Head.AddFilter(2);
    EXPECT_TRUE(Head.ApplyFilters(&Frame));
    EXPECT_EQ(Frame.m_Width, 1);
    EXPECT_EQ(Pixel32(Frame, 0), 0xFF102030u);
    // The hot spot moved first (half of 4 x 1), then the crop moved the offsets to the kept pixel.
    EXPECT_EQ(Frame.m_XOffset, -2 + 2);

    // A 32-bit-only filter fails on 16 bits; the others still run.
    CFrame Frame16;
    Frame16.Create(6, 4, 16);
    // No pixel is zero after this fill, so the crop has nothing to cut and the offsets stay at the
    // halves of 6 x 4.
    Frame16.FillWithByte(0x11);
    EXPECT_FALSE(Head.ApplyFilters(&Frame16));
    EXPECT_EQ(Frame16.m_XOffset, -3);
    EXPECT_EQ(Frame16.m_YOffset, -2);

    CFrameFilter Empty;
    EXPECT_TRUE(Empty.ApplyFilters(&Frame16));
}

TEST_F(FrameFilters, AlphaFiltersChangeExactlyTheirPixels)
{
    struct Case
    {
        int Filter;
        u32 In, Out;
    };
    // Dead alpha clears alpha 4 and keeps 5, while zero-on-black clears the whole word only when
    // every channel is under 15. Unblending multiplies by 255 / alpha: alpha 51 turns 40 into 200.
    // If the strongest channel would pass 255, it limits the factor: 200 at alpha 100 would give
    // 510, so the factor is 255 / 200 and 10 becomes 13. Alpha 0 and 255 change nothing.
    const Case Cases[] = {
        {FILTER_REMOVE_DEAD_ALPHA, 0x04102030, 0x00102030},     {FILTER_REMOVE_DEAD_ALPHA, 0x05102030, 0x05102030},
        {FILTER_ZERO_ALPHA_ON_BLACK, 0xC80E0E0E, 0x00000000},   {FILTER_ZERO_ALPHA_ON_BLACK, 0xC80F0000, 0xC80F0000},
        {FILTER_REMOVE_BLACK_BLENDING, 0x33281400, 0x33C86400}, {FILTER_REMOVE_BLACK_BLENDING, 0x64C80A0A, 0x64FF0D0D},
        {FILTER_REMOVE_BLACK_BLENDING, 0xC8643200, 0xC87F4000}, {FILTER_REMOVE_BLACK_BLENDING, 0xFF281400, 0xFF281400},
        {FILTER_REMOVE_BLACK_BLENDING, 0x00281400, 0x00281400},
    };
    for (const Case& c : Cases)
    {
        CFrame Frame;
        Make32(Frame, 1, 1, {c.In});
        CFrameFilter Head;
        ASSERT_TRUE(Head.AddFilter(c.Filter));
        EXPECT_TRUE(Head.ApplyFilters(&Frame));
        EXPECT_EQ(Pixel32(Frame, 0), c.Out) << c.Filter << " " << std::hex << c.In;

        CFrame Frame24;
        Frame24.Create(1, 1, 24);
        EXPECT_FALSE(Head.ApplyFilters(&Frame24)) << "32 bits only";
    }
}

TEST_F(FrameFilters, BlackBiasMakesAlphaFollowBrightnessOrDarkPixelsColourZero)
{
    CFrame Frame;
    Make32(Frame, 2, 1, {0xFFC86400, 0x05C86400});
    CFilterBlackBias Bias;
    // Applied directly, without a chain, the filter has to be told the final depth by hand. Above
    // 8 bits, alpha falls to the strongest channel: 255 becomes 200 (0xC8), while an alpha of 5,
    // already lower, stays.
    Bias.m_PostFilterDepth = 16;
    EXPECT_TRUE(Bias.Apply(&Frame, nullptr));
    EXPECT_EQ(Pixel32(Frame, 0), 0xC8C86400u);
    EXPECT_EQ(Pixel32(Frame, 1), 0x05C86400u);

    // A 24-bit frame becomes 32-bit first.
    CFrame Frame24;
    Frame24.Create(1, 1, 24);
    // The bytes are blue, green, red. Green is strongest at 90, so the new alpha is 0x5A.
    Frame24.m_pBuffer[0] = 10, Frame24.m_pBuffer[1] = 90, Frame24.m_pBuffer[2] = 20;
    EXPECT_TRUE(Bias.Apply(&Frame24, nullptr));
    EXPECT_EQ(Frame24.GetBitDepth(), 32);
    EXPECT_EQ(Pixel32(Frame24, 0), 0x5A145A0Au);

    // At 8 bits the filter zeroes dark pixels instead of changing alpha: a strongest channel of 39
    // goes to 0 and 40 is kept whole.
    Bias.m_PostFilterDepth = 8;
    Make32(Frame, 2, 1, {0xFF270000, 0xFF280000});
    EXPECT_TRUE(Bias.Apply(&Frame, nullptr));
    EXPECT_EQ(Pixel32(Frame, 0), 0u);
    EXPECT_EQ(Pixel32(Frame, 1), 0xFF280000u);

    CFrame Empty;
    EXPECT_FALSE(Bias.Apply(&Empty, nullptr)) << "width 0";
}

TEST_F(FrameFilters, CropKeepsTheVisiblePixelsWhereTheyWereDrawn)
{
    CFilterCropColor0 Crop;
    CFrame Frame;
    std::vector<u32> Pixels(20 * 12, 0);
    // Row 7, column 10. Cropping adds these to the offset, -20 + 10 and -30 + 7, so the pixel
    // keeps its place on screen.
    Pixels[7 * 20 + 10] = 0xFF00FF00;
    Make32(Frame, 20, 12, Pixels);
    Frame.SetOffset(-20, -30);
    EXPECT_TRUE(Crop.Apply(&Frame, nullptr));
    EXPECT_EQ(Frame.m_Width, 1);
    EXPECT_EQ(Frame.m_Height, 1);
    EXPECT_EQ(Frame.m_XOffset, -10);
    EXPECT_EQ(Frame.m_YOffset, -23);
    EXPECT_EQ(Pixel32(Frame, 0), 0xFF00FF00u);

    // Alpha 7 does not count, but stays when inside the box of the others.
    Pixels.assign(20 * 12, 0);
    Pixels[0] = 0x07FFFFFF;
    // The two pixels of alpha 8 span columns 2 to 5 and rows 2 to 4, a box of 4 x 3. The faint
    // pixel at (3, 3) lands at (1, 1) in it, while the one at (0, 0) is cut off.
    Pixels[2 * 20 + 2] = 0x08FFFFFF, Pixels[4 * 20 + 5] = 0x08FFFFFF, Pixels[3 * 20 + 3] = 0x07123456;
    Make32(Frame, 20, 12, Pixels);
    EXPECT_TRUE(Crop.Apply(&Frame, nullptr));
    EXPECT_EQ(Frame.m_Width, 4);
    EXPECT_EQ(Frame.m_Height, 3);
    EXPECT_EQ(Frame.m_XOffset, 2);
    EXPECT_EQ(Frame.m_YOffset, 2);
    EXPECT_EQ(Pixel32(Frame, 1 * 4 + 1), 0x07123456u);

    // With no pixel reaching alpha 8 the crop still succeeds, but leaves a frame without size,
    // buffer or offset. Code after it must cope with a null buffer.
    Make32(Frame, 5, 5, std::vector<u32>(25, 0x07FFFFFF));
    Frame.SetOffset(-3, -3);
    EXPECT_TRUE(Crop.Apply(&Frame, nullptr));
    EXPECT_EQ(Frame.m_Width, 0);
    EXPECT_EQ(Frame.m_pBuffer, nullptr);
    EXPECT_EQ(Frame.m_XOffset, 0);
}

TEST_F(FrameFilters, CenterHotSpotHalvesTheArea)
{
    CFrame Frame;
    // The odd width shows the rounding: 33 / 2 gives 16, not 17.
    Frame.Create(33, 20, 16);
    CFrameFilter Head;
    Head.AddFilter(2);
    EXPECT_TRUE(Head.ApplyFilters(&Frame));
    EXPECT_EQ(Frame.m_XOffset, -16);
    EXPECT_EQ(Frame.m_YOffset, -10);
}

TEST_F(FrameFilters, SubtractTakesTheReferenceAlphaAway)
{
    CFrame Reference, Frame;
    Make32(Reference, 2, 1, {0x40FFFFFF, 0x00FFFFFF});
    // The offset of 1 puts the reference pixels over frame pixels 1 and 2, leaving pixel 0
    // uncovered. At pixel 1, 0x30 - 0x40 stops at 0 instead of wrapping, and the colour stays.
    Reference.SetOffset(1, 0);
    Make32(Frame, 3, 1, {0xFF0000FF, 0x30FF0000, 0x90FF0000});
    CFilterSubtract Subtract(&Reference);
    EXPECT_TRUE(Subtract.Apply(&Frame, nullptr));
    ASSERT_EQ(Frame.m_Width, 3);
    EXPECT_EQ(Pixel32(Frame, 0), 0xFF0000FFu);
    EXPECT_EQ(Pixel32(Frame, 1), 0x00FF0000u);
    EXPECT_EQ(Pixel32(Frame, 2), 0x90FF0000u);
}

TEST_F(FrameFilters, BestPaletteFitsTwentyFourBitFramesAndRefusesOthers)
{
    CFrame Frame;
    Frame.Create(4, 1, 24);
    // In blue, green, red order: three pixels of red 252, then one of green 128 with blue 8. They
    // take entries 1 and 2.
    const u8 Bytes[] = {0, 0, 252, 0, 0, 252, 0, 0, 252, 8, 128, 0};
    std::memcpy(Frame.m_pBuffer, Bytes, sizeof Bytes);
    CFilterCreateBestPalette Best;
    EXPECT_TRUE(Best.Apply(&Frame, nullptr));
    CPalette* pPalette = Frame.GetPalette();
    ASSERT_NE(pPalette, nullptr);
    u8 r, g, b;
    pPalette->GetColor(1, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{252, 0, 0}));
    pPalette->GetColor(2, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 128, 8}));
    // Entries beyond the colours found are black, except 255, which is white (3 * 255 = 765).
    pPalette->GetColor(3, r, g, b);
    EXPECT_EQ(r + g + b, 0);
    pPalette->GetColor(255, r, g, b);
    EXPECT_EQ(r + g + b, 765);

    CFrame Frame16;
    Frame16.Create(4, 4, 16);
    EXPECT_FALSE(Best.Apply(&Frame16, nullptr));
    EXPECT_EQ(Frame16.GetPalette(), nullptr);
}
