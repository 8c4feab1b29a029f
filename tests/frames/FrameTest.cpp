// CFrame: creation and geometry, the blit dispatch and its clipping, copying at each depth, the palette holder,
// memory accounting; and the clipping functions of the drawing interface.
#include "frames/Frame.h"

#include "blit/BlitNormal.h"
#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "object/ClassInfo.h"
#include "object/ClassInfoList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Google Test builds a new fixture object for each test, so no frame state passes from one test to
// the next. The ClipRects and ClipLine suites do without the fixture because they work on plain
// rectangles and coordinates.
class Frames : public ::testing::Test
{
protected:
    void SetUp() override { InitBlitters(); }
};

// Records the rects its loop receives.
class CRecordingBlitType : public CBlitType
{
public:
    // The tests that use this type create both frames at depth 16 to match the 16s registered
    // here.
    CRecordingBlitType() { AddFuncInfo(16, 0, 16, 0, Record); }
    static void Record(CFrameInterface*, const CRect* pSourceRect, CFrameInterface*, const CRect* pDestRect,
                       CBlitType* pType)
    {
        // A static function has no this, so the type arrives as the last argument. The downcast
        // holds because Record is registered by this class's own constructor.
        auto* pSelf = static_cast<CRecordingBlitType*>(pType);
        pSelf->Source = *pSourceRect;
        pSelf->Dest = *pDestRect;
        ++pSelf->Calls;
    }
    // Both keep the values of the last call, so after a refused blit they still show the one
    // before. Calls tells the two situations apart.
    CRect Source, Dest;
    int Calls = 0;
};

// A frame whose pixel i holds i + 1 in each of its bytes' low part.
void MakeNumbered(CFrame& Frame, int Width, int Height, int Depth)
{
    Frame.Create(Width, Height, Depth);
    // Example at 32 bits: pixel 13 holds 14, 30, 46 and 62. The 6 x 5 frames of the copy test
    // reach at most 30 + 48 = 78, so no value wraps in its byte.
    const int Bpp = Depth / 8;
    for (int i = 0; i < Width * Height; ++i)
        for (int b = 0; b < Bpp; ++b)
            Frame.m_pBuffer[i * Bpp + b] = static_cast<u8>(i + 1 + 16 * b);
}
} // namespace

TEST_F(Frames, CreateSetsGeometryAndKeepsMatchingBuffers)
{
    CFrame Frame;
    ASSERT_TRUE(Frame.Create(1, 1, 16));
    EXPECT_EQ(Frame.GetShiftX(), 0u);
    EXPECT_EQ(Frame.GetRowTable()[0], 0u);
    // The table has an entry after the last row. Entries count pixels, not bytes: a 16-bit row of
    // one pixel takes two bytes, yet the next row starts at 1.
    EXPECT_EQ(Frame.GetRowTable()[1], 1u);
    EXPECT_EQ(Frame.GetScanWidth(), 1u);

    Frame.Create(640, 480, 32);
    // The shift is the base-two logarithm rounded down: 512 <= 640 < 1024 gives 9, and 256 <= 480
    // < 512 gives 8.
    EXPECT_EQ(Frame.GetShiftX(), 9u);
    EXPECT_EQ(Frame.GetShiftY(), 8u);
    u8* pBuffer = Frame.GetBufferForRead();
    // A marker byte: it shows below whether Create kept the pixels or made new ones.
    pBuffer[100] = 7;
    Frame.SetOffset(-3, -4);
    // Same size and depth: the buffer and its contents stay, but the offset goes back to zero.
    Frame.Create(640, 480, 32);
    EXPECT_EQ(Frame.GetBufferForRead(), pBuffer);
    EXPECT_EQ(Frame.GetBufferForRead()[100], 7);
    EXPECT_EQ(Frame.GetXOffset(), 0);
    Frame.Create(640, 480, 16);
    EXPECT_EQ(Frame.GetBitDepth(), 16);
    // Another depth at the same size starts from zeroed pixels. The contents are compared rather
    // than the address, since an allocator may hand out the same address again.
    EXPECT_EQ(Frame.GetBufferForRead()[100], 0);

    // A depth that is not supported leaves a frame with its size but without pixels, and its depth
    // reads as 0. Callers cannot take a nonzero width as proof of a buffer.
    Frame.Create(100, 50, 12);
    EXPECT_EQ(Frame.GetBufferForRead(), nullptr);
    EXPECT_EQ(Frame.GetBitDepth(), 0);
    EXPECT_EQ(Frame.GetWidth(), 100u);
    EXPECT_EQ(Frame.AllocateBuffer(100, 50, 12), 0);
}

TEST_F(Frames, SizesBeyondTheSixteenBitFieldsAreRefused)
{
    CFrame Frame;
    // Starting from a valid frame shows that a refused Create empties it instead of leaving the
    // old 4 x 4 pixels.
    Frame.Create(4, 4, 16);
    // Cut to sixteen bits, 70000 would become 4464, a plausible but wrong width.
    EXPECT_FALSE(Frame.Create(70000, 2, 16));
    EXPECT_EQ(Frame.GetWidth(), 0u);
    EXPECT_EQ(Frame.GetBufferForRead(), nullptr);
    EXPECT_FALSE(Frame.Create(-1, 2, 16));
    // The largest value the field holds is still accepted, and a frame that refused a size can be
    // created again.
    EXPECT_TRUE(Frame.Create(65535, 1, 8));
    EXPECT_EQ(Frame.GetWidth(), 65535u);
}

TEST_F(Frames, AFrameInAFileImageForgetsItsBuffersInsteadOfFreeingThem)
{
    u8 Image[64] = {1, 2, 3};
    u32 Rows[2] = {0, 4};
    CFrame Frame;
    // Both arrays live on the stack, so a frame that tried to free them would corrupt memory.
    Frame.m_pBuffer = Image;
    Frame.m_pRowTable = Rows;
    Frame.m_Width = 4, Frame.m_Height = 2;
    Frame.m_Flags = CFrameInterface::FLAG_DEPTH_16 | CFrameInterface::FLAG_IN_FILE_IMAGE;
    // The size and depth match what the frame already has, which would normally keep the buffer.
    // The file image flag overrides that, and the frame gets zeroed pixels of its own.
    Frame.Create(4, 2, 16);
    EXPECT_NE(Frame.GetBufferForRead(), Image);
    EXPECT_EQ(Frame.GetBufferForRead()[0], 0);
    EXPECT_EQ(Image[0], 1);
    // The flag has to go, or the new buffers would be forgotten in their turn and leak.
    EXPECT_FALSE(Frame.GetFlags() & CFrameInterface::FLAG_IN_FILE_IMAGE);
}

TEST_F(Frames, BlitClipsTheDestinationAndMovesTheSourceAlike)
{
    CFrame Dest, Source;
    Dest.Create(30, 30, 16);
    Dest.SetOffset(-10, -10);
    Source.Create(20, 20, 16);
    CRecordingBlitType Type;
    // With its offset Dest covers (-10, -10) to (20, 20), so 5 pixels are cut at the left and top.
    // The source start moves by the same 5.
    CRect SourceRect(0, 0, 20, 20), DestRect(-15, -15, 5, 5);
    EXPECT_TRUE(Dest.Blit(&Source, &SourceRect, &DestRect, &Type));
    // Blit changes the caller's rectangles in place. The loop's destination is counted from the
    // buffer's first pixel, so -10 becomes 0.
    EXPECT_EQ(SourceRect, CRect(5, 5, 20, 20));
    EXPECT_EQ(Type.Dest, CRect(0, 0, 15, 15));
    EXPECT_EQ(Type.Source, CRect(5, 5, 20, 20));
    // Entirely outside: nothing reaches the loop.
    SourceRect.Set(0, 0, 20, 20), DestRect.Set(40, 0, 60, 20);
    EXPECT_FALSE(Dest.Blit(&Source, &SourceRect, &DestRect, &Type));
    EXPECT_EQ(Type.Calls, 1);
    // A frame without pixels draws nothing.
    CFrame Empty;
    // The rectangles are set again because an earlier Blit may have changed them.
    SourceRect.Set(0, 0, 20, 20), DestRect.Set(0, 0, 20, 20);
    EXPECT_FALSE(Empty.Blit(&Source, &SourceRect, &DestRect, &Type));
}

TEST_F(Frames, SourceRectsOutsideTheSourceAreKeptInside)
{
    CFrame Dest, Source;
    Dest.Create(10, 10, 16);
    Source.Create(4, 4, 16);
    CRecordingBlitType Type;
    // The source is 4 x 4, so 2 columns go at the left, 2 at the right and 4 rows at the bottom.
    // The destination loses the same: 0..8 becomes 2..6 across, and 0..6 becomes 0..2 down.
    CRect SourceRect(-2, 2, 6, 8), DestRect(0, 0, 8, 6);
    Dest.Blit(&Source, &SourceRect, &DestRect, &Type);
    EXPECT_EQ(Type.Source, CRect(0, 2, 4, 4));
    EXPECT_EQ(Type.Dest, CRect(2, 0, 6, 2));
}

TEST_F(Frames, BlitClippedPutsTheHotSpotAtThePosition)
{
    CFrame Dest, Sprite;
    Dest.Create(200, 200, 16);
    Sprite.Create(20, 10, 16);
    Sprite.Fill(g_OpaqueWhite);
    // The offset is where the top left pixel lies relative to the hot spot: drawn at 100, the
    // sprite starts at 100 - 10 = 90 across and 100 - 5 = 95 down.
    Sprite.SetOffset(-10, -5);
    CRect Rect;
    Sprite.GetRect(&Rect);
    EXPECT_EQ(Rect, CRect(-10, -5, 10, 5));
    Dest.BlitClipped(&Sprite, 100, 100, &GetBlitNormal());
    Dest.GetOpaqueRect(&Rect);
    EXPECT_EQ(Rect, CRect(90, 95, 110, 105));
    // Without this the columns from 95 to 110 of the first blit would still count as opaque and
    // hide the effect of the clip.
    Dest.Clear();
    const CRect Clip(0, 0, 95, 200);
    Dest.BlitClipped(&Sprite, 100, 100, &Clip, &GetBlitNormal());
    Dest.GetOpaqueRect(&Rect);
    EXPECT_EQ(Rect, CRect(90, 95, 95, 105));
}

TEST(ClipRects, EachEdgeTrimsTheSourceByTheSameAmount)
{
    const CRect Clip(0, 0, 10, 10);
    struct
    {
        // Each case crosses one edge. In the first, top -3 is cut to 0, so the source top goes
        // from 100 to 103 while its bottom stays at 107.
        CRect Dest, ExpectedDest, ExpectedSource;
    } const Cases[] = {
        {CRect(2, -3, 6, 4), CRect(2, 0, 6, 4), CRect(100, 103, 104, 107)},
        {CRect(2, 7, 6, 14), CRect(2, 7, 6, 10), CRect(100, 100, 104, 103)},
        {CRect(-3, 2, 4, 6), CRect(0, 2, 4, 6), CRect(103, 100, 107, 104)},
        {CRect(8, 2, 12, 6), CRect(8, 2, 10, 6), CRect(100, 100, 102, 104)},
    };
    for (const auto& Case : Cases)
    {
        CRect Dest = Case.Dest;
        // The source has the destination's size, as there is no scaling, and starts at 100 so that
        // its coordinates cannot be confused with the destination's.
        CRect Source(100, 100, 100 + Dest.Width(), 100 + Dest.Height());
        EXPECT_TRUE(ClipRects(Clip, &Source, &Dest));
        EXPECT_EQ(Dest, Case.ExpectedDest);
        EXPECT_EQ(Source, Case.ExpectedSource);
    }
    // Wholly inside: nothing moves. Refused: an empty rectangle inside, and any inside a clip beyond the limit.
    struct
    {
        CRect Clip, Dest;
        bool bKept;
    } const Inside[] = {
        {Clip, CRect(2, 3, 6, 9), true},
        {Clip, CRect(4, 3, 4, 9), false},
        {CRect(-kCoordinateLimit, 0, 10, 10), CRect(2, 3, 6, 9), false},
    };
    for (const auto& Case : Inside)
    {
        CRect Dest = Case.Dest, Source(100, 100, 100 + Dest.Width(), 100 + Dest.Height());
        const CRect Given = Source;
        EXPECT_EQ(ClipRects(Case.Clip, &Source, &Dest), Case.bKept);
        EXPECT_EQ(Dest, Case.Dest);
        EXPECT_EQ(Source, Given);
    }
    CRect Above(0, -8, 5, -2), Source(0, 0, 5, 6);
    EXPECT_FALSE(ClipRects(Clip, &Source, &Above));
    // The top was moved to the clip's edge before the rectangle turned out to be outside. After a
    // false result the rectangles must not be used.
    EXPECT_EQ(Above.top, 0); // left partly changed
    CRect r(-5, 3, 50, 8);
    EXPECT_TRUE(ClipRect(Clip, &r));
    EXPECT_EQ(r, CRect(0, 3, 10, 8));
}

TEST(ClipLine, LinesAreCutAtTheEdgesOrRejected)
{
    const CRect Clip(0, 0, 20, 20);
    int x1 = -5, y1 = 3, x2 = 50, y2 = 3;
    EXPECT_TRUE(ClipLine(Clip, &x1, &y1, &x2, &y2));
    // End points belong to the line while the clip's right and bottom edges do not, so 50 is cut
    // to 19 and not to 20.
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{0, 3, 19, 3}));
    // Both ends lie left of the clip, so the line is rejected although its rows overlap it.
    x1 = -5, y1 = 1, x2 = -1, y2 = 30;
    EXPECT_FALSE(ClipLine(Clip, &x1, &y1, &x2, &y2));
    x1 = -10, y1 = -10, x2 = 30, y2 = 30;
    EXPECT_TRUE(ClipLine(Clip, &x1, &y1, &x2, &y2));
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{0, 0, 19, 19}));
    const float ClipF[4] = {0, 0, 20, 20};
    // A finite coordinate can still be too large to clip, and the line is then refused rather than
    // cut.
    float a = 10, b = 10, c = 1e30f, d = 10;
    EXPECT_FALSE(ClipLineF(ClipF, &a, &b, &c, &d));
    // Comparisons with NaN are false, so a check that merely looks for values out of range would
    // let it pass.
    a = 10, b = 10, c = 5, d = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(ClipLineF(ClipF, &a, &b, &c, &d));
}

TEST_F(Frames, CopyRectCopiesEachDepth)
{
    for (int Depth : {8, 16, 24, 32})
    {
        CFrame Source, Copy;
        MakeNumbered(Source, 6, 5, Depth);
        Source.SetOffset(-1, -1);
        Copy.CopyRect(&Source, CRect(0, 1, 3, 3)); // pixels (1, 2) .. (3, 3) of the source
        ASSERT_EQ(Copy.GetBitDepth(), Depth);
        ASSERT_EQ(Copy.GetWidth(), 3u);
        ASSERT_EQ(Copy.GetHeight(), 2u);
        EXPECT_EQ(Copy.GetXOffset(), 0);
        const int Bpp = Depth / 8;
        // Rows in the copy are packed at 3 pixels. Row 0 is compared with the source from pixel 2
        // * 6 + 1 = 13.
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(std::memcmp(Copy.m_pBuffer + y * 3 * Bpp, Source.m_pBuffer + ((y + 2) * 6 + 1) * Bpp, 3u * Bpp),
                      0)
                << Depth;
        CFrame Whole;
        // Unlike CopyRect, a whole copy takes over the offset.
        Whole.CopyFrom(&Source);
        EXPECT_EQ(Whole.GetXOffset(), -1);
        EXPECT_EQ(std::memcmp(Whole.m_pBuffer, Source.m_pBuffer, 30u * Bpp), 0);
    }
    CFrame Source, Empty;
    Source.Create(4, 4, 24);
    // An empty rectangle still passes on the source's depth, though no buffer is made.
    Empty.CopyRect(&Source, CRect(2, 2, 2, 4));
    EXPECT_EQ(Empty.GetWidth(), 0u);
    EXPECT_EQ(Empty.GetBitDepth(), 24);
    EXPECT_EQ(Empty.GetBufferForRead(), nullptr);
}

TEST_F(Frames, CopyRectBringsTheAlphaPlaneAndThePalette)
{
    CFrame Source, Copy;
    MakeNumbered(Source, 4, 3, 16);
    // One byte for each of the 4 x 3 pixels, left to the frame to free.
    Source.m_pBuffer80 = JNEW u8[12];
    for (int i = 0; i < 12; ++i)
        Source.m_pBuffer80[i] = static_cast<u8>(200 + i);
    CPalette Palette;
    Palette.SetType(CPalette::kTypeRGB);
    Palette.SetColor(3, 1, 2, 3);
    Source.SetPalette(Palette);
    // The 2 x 2 rectangle takes pixels 5, 6, 9 and 10, hence 205, 206, 209 and 210 in the alpha
    // plane.
    Copy.CopyRect(&Source, CRect(1, 1, 3, 3));
    ASSERT_NE(Copy.GetBuffer80(), nullptr);
    EXPECT_EQ((std::vector<u8>(Copy.GetBuffer80(), Copy.GetBuffer80() + 4)), (std::vector<u8>{205, 206, 209, 210}));
    ASSERT_NE(Copy.GetPalette(), nullptr);
    EXPECT_FALSE(Copy.GetPalette()->IsDifferent(Palette));
    Copy.RemovePaletteHolder();
    EXPECT_EQ(Copy.GetPalette(), nullptr);
}

TEST_F(Frames, MemoryUsageCountsThePixels)
{
    CFrame Frame;
    Frame.Create(10, 10, 32);
    // 10 x 10 pixels of 4 bytes make the 400. The row table is not part of the sum.
    EXPECT_EQ(Frame.GetMemoryUsage(), CFrame::SGetClassInfo()->GetObjectSize() + 400);
}

TEST_F(Frames, ClassRecordsAndCreationByName)
{
    EXPECT_TRUE(CFrameInterface::SGetClassInfo()->IsAbstract());
    EXPECT_EQ(CFrame::SGetClassInfo()->GetParent(), CFrameInterface::SGetClassInfo());
    CObject* pObject = CClassInfoList::Instance()->CreateObject("CFrame", __FILE__, __LINE__);
    ASSERT_NE(pObject, nullptr);
    EXPECT_TRUE(pObject->IsA(CFrameInterface::SGetClassInfo()));
    static_cast<CFrame*>(pObject)->SetPalette(CPalette());
    delete pObject; // the palette holder goes with it
    EXPECT_EQ(CClassInfoList::Instance()->FindClass("CPaletteHolder"), CPaletteHolder::SGetClassInfo());
}

// Every way of writing a frame's pixels gives it a new pixel generation, so that whoever keeps what a frame showed
// (the kept drawing's sources) sees the change; reading it, or blitting from it, leaves the generation as it was.
TEST_F(Frames, EveryWriteMovesThePixelGenerationAndReadsDoNot)
{
    CFrame Frame, Other;
    Frame.Create(16, 16, 16);
    Other.Create(8, 8, 16);
    // Opaque pixels, so that the blits into Frame have something to write.
    Other.Fill(CColor(200, 10, 10, 255));
    const struct
    {
        const char* What;
        bool bWrites;
        // Lambdas without captures convert to plain function pointers, which is why both frames
        // come in as arguments.
        void (*Act)(CFrame& Frame, CFrame& Other);
    } kCases[] = {
        {"a blit into it", true, [](CFrame& f, CFrame& o) { f.BlitClipped(&o, 2, 2, &GetBlitNormal()); }},
        {"a blit of another type", true, [](CFrame& f, CFrame& o) { f.BlitClipped(&o, 2, 2, &GetBlitTrans()); }},
        {"a fill", true, [](CFrame& f, CFrame&) { f.Fill(g_OpaqueWhite); }},
        {"a rectangle filled", true, [](CFrame& f, CFrame&) { f.FillRect(CRect(1, 1, 4, 4), g_OpaqueWhite); }},
        {"filled with a byte", true, [](CFrame& f, CFrame&) { f.FillWithByte(7); }},
        {"cleared", true, [](CFrame& f, CFrame&) { f.Clear(); }},
        {"a rectangle cleared", true, [](CFrame& f, CFrame&) { f.ClearRect(CRect(0, 0, 3, 3)); }},
        {"a line", true, [](CFrame& f, CFrame&) { f.DrawLine(0, 0, 9, 5, g_OpaqueWhite); }},
        {"a smoothed line", true, [](CFrame& f, CFrame&) { f.DrawLineF(0.5f, 0.5f, 9.5f, 5.0f, g_OpaqueWhite, 1); }},
        {"a pixel", true, [](CFrame& f, CFrame&) { f.SetPixel(3, 3, g_OpaqueWhite); }},
        {"its buffer to write", true, [](CFrame& f, CFrame&) { f.GetBuffer(CRect(0, 0, 1, 1))[0] = 9; }},
        {"read", false, [](CFrame& f, CFrame&) { (void)f.GetPixel(3, 3); }},
        {"its buffer to read", false, [](CFrame& f, CFrame&) { (void)f.GetBufferForRead(); }},
        {"blitted from", false, [](CFrame& f, CFrame& o) { o.BlitClipped(&f, 0, 0, &GetBlitNormal()); }},
    };
    for (const auto& Case : kCases)
    {
        SCOPED_TRACE(Case.What);
        // Read again for each case, because the cases share one frame and its generation keeps
        // moving. Just a difference is checked, not its size.
        const u32 Before = Frame.GetPixelsGeneration();
        Case.Act(Frame, Other);
        EXPECT_EQ(Frame.GetPixelsGeneration() != Before, Case.bWrites);
    }
}
