// AGG over frames and the extended blit: the pixel formats' blends, the frames' rendering buffers, filled shapes,
// and BlitX with opacity, tint, addition, scale, mip levels, rotation, mirroring, culling and refused requests.
#include "frames/AggFrame.h"

#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "frames/Frame.h"
#include "frames/FrameProperty.h"
#include "math/Shape2D.h"
#include "support/RunLengthFrames.h"

#include <agg_image_accessors.h>
#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_span_image_filter_rgba.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
class ExtendedBlit : public ::testing::Test
{
protected:
    void SetUp() override { InitBlitters(); }
};

u8* At(CFrameInterface& Frame, int x, int y)
{
    return Frame.GetBufferForRead() + (Frame.GetRowTable()[y] + x) * Frame.GetBytesPerPixel();
}

u32 Pixel(CFrameInterface& Frame, int x, int y)
{
    u32 v = 0;
    std::memcpy(&v, At(Frame, x, y), static_cast<std::size_t>(Frame.GetBytesPerPixel()));
    return v;
}

u32 Word(u8 b, u8 g, u8 r, u8 a)
{
    return static_cast<u32>(b) | static_cast<u32>(g) << 8 | static_cast<u32>(r) << 16 | static_cast<u32>(a) << 24;
}

// A 4 x 3 opaque source whose every pixel differs, hot spot at its top left.
void MakeSource(CFrame& Source)
{
    Source.Create(4, 3, 32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const u32 v =
                Word(static_cast<u8>(10 + 20 * x), static_cast<u8>(100 + 30 * y), static_cast<u8>(7 * x + y), 255);
            std::memcpy(At(Source, x, y), &v, 4);
        }
}

// One pixel blended through a pixel format.
template <class TFormat> u32 Blend32(u32 Dest, agg::rgba8 Source, u8 Cover, u32 Tint)
{
    CFrame Frame;
    Frame.Create(1, 1, 32);
    std::memcpy(At(Frame, 0, 0), &Dest, 4);
    TFormat Format(*GetAggRenderingBuffer(&Frame)->m_pRenderingBuffer, Tint);
    Format.blend_color_hspan(0, 0, 1, &Source, &Cover, 0);
    return Pixel(Frame, 0, 0);
}

// The destination as it would be with every pixel the function gives written, others black.
template <class F> void ExpectPixels(CFrameInterface& Frame, F Expected, const char* Label)
{
    for (int y = 0; y < static_cast<int>(Frame.GetHeight()); ++y)
        for (int x = 0; x < static_cast<int>(Frame.GetWidth()); ++x)
            ASSERT_EQ(Pixel(Frame, x, y), Expected(x, y)) << Label << " at " << x << "," << y;
}
} // namespace

TEST_F(ExtendedBlit, PixelFormatsBlendByCoverageAndTint)
{
    typedef CFramePixelFormatNormal<CFrameDest32> CNormal;
    typedef CFramePixelFormatTinted<CFrameDest32> CTinted;
    typedef CFramePixelFormatAdditive<CFrameDest32> CAdditive;
    const u32 Dest = Word(0, 0, 0, 7);
    // Opaque under full coverage: the whole source pixel, alpha included.
    EXPECT_EQ(Blend32<CNormal>(Dest, agg::rgba8(30, 20, 10, 255), 255, 0), Word(10, 20, 30, 255));
    // a = 4 x 255 = 1020 leaves the pixel; a = 1275 blends: 200 x 1275 >> 16 = 3; the alpha byte stays.
    EXPECT_EQ(Blend32<CNormal>(Dest, agg::rgba8(200, 200, 200, 4), 255, 0), Dest);
    EXPECT_EQ(Blend32<CNormal>(Dest, agg::rgba8(200, 200, 200, 5), 255, 0), Word(3, 3, 3, 7));
    // Half coverage: a = 255 x 128, 200 x 32640 >> 16 = 99.
    EXPECT_EQ(Blend32<CNormal>(Dest, agg::rgba8(200, 200, 200, 255), 128, 0), Word(99, 99, 99, 7));
    // A white tint takes one off a full channel ((255 x 255) >> 8 = 254) and an opaque result clears alpha.
    EXPECT_EQ(Blend32<CTinted>(Dest, agg::rgba8(255, 255, 255, 255), 255, 0xFFFFFFFF), Word(254, 254, 254, 0));
    EXPECT_EQ(Blend32<CTinted>(Dest, agg::rgba8(255, 255, 255, 255), 255, Word(255, 128, 0, 255)),
              Word(254, 127, 0, 0));
    // Addition saturates: 200 + 97 is 255.
    EXPECT_EQ(Blend32<CAdditive>(Word(200, 10, 0, 9), agg::rgba8(100, 100, 100, 255), 255, 0xFFFFFFFF),
              Word(255, 107, 97, 9));

    // Other depths go through their channels: 16 bits pack to the nearest 5-6-5.
    CFrame Frame16;
    Frame16.Create(1, 1, 16);
    CFramePixelFormatNormal<CFrameDest16> Format16(*GetAggRenderingBuffer(&Frame16)->m_pRenderingBuffer, 0);
    const agg::rgba8 Colour(200, 100, 50, 255);
    const agg::int8u Full = 255;
    Format16.blend_color_hspan(0, 0, 1, &Colour, &Full, 0);
    EXPECT_EQ(Pixel(Frame16, 0, 0), PackRGB565(200, 100, 50));
}

TEST_F(ExtendedBlit, BilinearSetUpsSampleExactlyAtPixelCentres)
{
    // Not chosen by the extended blit (its filtering switch stays off), but built: at whole-pixel positions the
    // bilinear samples are the source pixels themselves.
    CFrame Source, Dest;
    MakeSource(Source);
    Dest.Create(10, 10, 32);
    CAggRasterizer Rasterizer;
    CAggScanline Scanline;
    CAggSpanAllocator Allocator;
    agg::trans_affine Inverse = agg::trans_affine_translation(-2.0, -3.0);
    CAggInterpolator Interpolator(Inverse);
    Rasterizer.move_to_d(2.0, 3.0);
    Rasterizer.line_to_d(6.0, 3.0);
    Rasterizer.line_to_d(6.0, 6.0);
    Rasterizer.line_to_d(2.0, 6.0);
    RenderAggImage(AGG_BILINEAR_NORMAL, &Dest, &Source, 0xFFFFFFFF, Interpolator, Allocator, Rasterizer, Scanline);
    ExpectPixels(
        Dest, [&](int x, int y) { return x >= 2 && x < 6 && y >= 3 && y < 6 ? Pixel(Source, x - 2, y - 3) : 0u; },
        "bilinear");
}

// The nearest-neighbour set-ups against AGG's own nearest-neighbour filter over a clipping image accessor, rendered
// through the same pixel formats by AGG's scanline renderer: the same bytes over turns, scales, mirrors, clipping at
// every edge, opacity levels, tints and addition, into every depth AGG writes but 8 bits.
TEST_F(ExtendedBlit, NearestSetUpsDrawAsAggsOwnFilter)
{
    // 13 x 9, odd sizes; alpha 0, 4 and 5 (either side of the blends' threshold), ramps and opaque pixels.
    CFrame Source;
    Source.Create(13, 9, 32);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x)
        {
            static const u8 kAlphas[] = {0, 4, 5, 255, 128, 255, 1, 200, 255, 64, 255, 254, 255, 17};
            const u32 v = Word(static_cast<u8>(19 * x + 7 * y), static_cast<u8>(255 - 11 * x * y),
                               static_cast<u8>(x * 29 ^ y * 53), kAlphas[(x + 3 * y) % 14]);
            std::memcpy(At(Source, x, y), &v, 4);
        }
    struct SSetup
    {
        EAggImageSetup Setup;
        u32 Colour;
    } Setups[] = {{AGG_NEAREST_NORMAL, 0xFFFFFFFF},
                  {AGG_NEAREST_TINTED, Word(255, 255, 255, 128)},
                  {AGG_NEAREST_TINTED, Word(255, 255, 255, 3)},
                  {AGG_NEAREST_TINTED, Word(50, 100, 200, 255)},
                  {AGG_NEAREST_TINTED, Word(90, 250, 10, 77)},
                  {AGG_NEAREST_ADDITIVE, Word(200, 255, 128, 160)}};
    // Turn in degrees, scales (negative: mirrored), where the pivot (the source's centre) lands.
    struct STransform
    {
        double Angle, ScaleX, ScaleY, X, Y;
    } Transforms[] = {
        {.Angle = 0, .ScaleX = 1, .ScaleY = 1, .X = 20, .Y = 15},
        {.Angle = 30, .ScaleX = 1, .ScaleY = 1, .X = 20.5, .Y = 15.25},
        {.Angle = -17, .ScaleX = 1, .ScaleY = 1, .X = 1, .Y = 2},
        {.Angle = 45, .ScaleX = 2.5, .ScaleY = 1.5, .X = 38, .Y = 29},
        {.Angle = 90, .ScaleX = 1, .ScaleY = 1, .X = 20, .Y = 15},
        {.Angle = 163, .ScaleX = 0.6, .ScaleY = 0.8, .X = 20, .Y = 15},
        {.Angle = 250, .ScaleX = 3, .ScaleY = 3, .X = 4, .Y = 27},
        {.Angle = 7.5, .ScaleX = -1, .ScaleY = 1, .X = 37, .Y = 3},
        {.Angle = 120, .ScaleX = 1.3, .ScaleY = -2, .X = 20, .Y = 0},
        {.Angle = 300, .ScaleX = 4, .ScaleY = 4, .X = 20, .Y = 15},
        {.Angle = 0.3, .ScaleX = 1.7, .ScaleY = 0.4, .X = -2, .Y = 15},
        {.Angle = 60, .ScaleX = 1, .ScaleY = 1, .X = 39.5, .Y = 30.5},
    };
    // bClipBox: the rasteriser clips to the destination, as the extended blit sets it up; else the renderers clip.
    auto Draw = [&](CFrame& Dest, CFrame& Source, const SSetup& s, const STransform& t, bool bClipBox,
                    bool bReference) {
        const double Width = Source.GetWidth(), Height = Source.GetHeight();
        agg::trans_affine Transform = agg::trans_affine_translation(-Width / 2, -Height / 2);
        Transform *= agg::trans_affine_scaling(t.ScaleX, t.ScaleY);
        Transform *= agg::trans_affine_rotation(t.Angle * agg::pi / 180.0);
        Transform *= agg::trans_affine_translation(t.X, t.Y);
        double Corners[4][2] = {{0, 0}, {Width, 0}, {Width, Height}, {0, Height}};
        CAggRasterizer Rasterizer;
        if (bClipBox) Rasterizer.clip_box(0, 0, Dest.GetWidth(), Dest.GetHeight());
        for (int i = 0; i < 4; ++i)
        {
            Transform.transform(&Corners[i][0], &Corners[i][1]);
            if (i == 0)
                Rasterizer.move_to_d(Corners[i][0], Corners[i][1]);
            else
                Rasterizer.line_to_d(Corners[i][0], Corners[i][1]);
        }
        agg::trans_affine Inverse = Transform;
        Inverse.invert();
        CAggInterpolator Interpolator(Inverse);
        CAggScanline Scanline;
        CAggSpanAllocator Allocator;
        if (!bReference)
            return RenderAggImage(s.Setup, &Dest, &Source, s.Colour, Interpolator, Allocator, Rasterizer, Scanline);
        agg::rendering_buffer& Target = *GetAggRenderingBuffer(&Dest)->m_pRenderingBuffer;
        agg::pixfmt_bgra32 SourceFormat(*GetAggRenderingBuffer(&Source)->m_pRenderingBuffer);
        agg::image_accessor_clip<agg::pixfmt_bgra32> Accessor(SourceFormat, agg::rgba8(0, 0, 0, 0));
        agg::span_image_filter_rgba_nn<decltype(Accessor), CAggInterpolator> Spans(Accessor, Interpolator);
        auto Render = [&](auto Format) {
            agg::renderer_base<decltype(Format)> Base(Format);
            agg::render_scanlines_aa(Rasterizer, Scanline, Base, Allocator, Spans);
        };
        auto RenderTo = [&](auto DestTag) {
            typedef decltype(DestTag) TDest;
            if (s.Setup == AGG_NEAREST_NORMAL)
                Render(CFramePixelFormatNormal<TDest>(Target, s.Colour));
            else if (s.Setup == AGG_NEAREST_TINTED)
                Render(CFramePixelFormatTinted<TDest>(Target, s.Colour));
            else
                Render(CFramePixelFormatAdditive<TDest>(Target, s.Colour));
        };
        if (Dest.GetBitDepth() == 16)
            RenderTo(CFrameDest16());
        else if (Dest.GetBitDepth() == 24)
            RenderTo(CFrameDest24());
        else
            RenderTo(CFrameDest32());
    };
    for (int Depth : {16, 24, 32})
        for (const SSetup& s : Setups)
            for (const STransform& t : Transforms)
                for (bool bClipBox : {true, false})
                {
                    SCOPED_TRACE("depth " + std::to_string(Depth) + ", set-up " + std::to_string(s.Setup) +
                                 ", colour " + std::to_string(s.Colour) + ", angle " + std::to_string(t.Angle) +
                                 " at " + std::to_string(t.X) + "," + std::to_string(t.Y) +
                                 (bClipBox ? "" : ", no clip box"));
                    CFrame Fast, Reference;
                    for (CFrame* pDest : {&Fast, &Reference})
                    {
                        pDest->Create(40, 31, Depth);
                        u8* p = pDest->GetBufferForRead();
                        const std::size_t Size = static_cast<std::size_t>(pDest->GetScanWidth()) * 31 * (Depth / 8);
                        for (std::size_t i = 0; i < Size; ++i)
                            p[i] = static_cast<u8>(i * 2654435761u >> 13);
                    }
                    Draw(Fast, Source, s, t, bClipBox, false);
                    Draw(Reference, Source, s, t, bClipBox, true);
                    const std::size_t Size = static_cast<std::size_t>(Fast.GetScanWidth()) * 31 * (Depth / 8);
                    ASSERT_EQ(std::memcmp(Fast.GetBufferForRead(), Reference.GetBufferForRead(), Size), 0);
                }

    // Many turns and scales (long spans, where a sample a 256th of a pixel off shows): opaque and half level.
    for (int k = 0; k < 400; ++k)
    {
        const STransform t = {k * 7.31, 0.8 + (k % 13) * 0.37, 0.6 + (k % 7) * 0.55, 8.0 + (k * 37) % 25,
                              5.0 + (k * 53) % 21};
        const SSetup& s = Setups[k % 2];
        SCOPED_TRACE("turn " + std::to_string(t.Angle) + ", scales " + std::to_string(t.ScaleX) + " and " +
                     std::to_string(t.ScaleY));
        CFrame Fast, Reference;
        for (CFrame* pDest : {&Fast, &Reference})
        {
            pDest->Create(40, 31, 16);
            pDest->Clear();
        }
        Draw(Fast, Source, s, t, true, false);
        Draw(Reference, Source, s, t, true, true);
        ASSERT_EQ(std::memcmp(Fast.GetBufferForRead(), Reference.GetBufferForRead(), 2 * 40 * 31), 0);
    }

    // Every 5-6-5 value under every channel value and many alphas: a 256 x 256 source drawn as it is over a
    // destination holding each value once.
    CFrame Wide;
    Wide.Create(256, 256, 32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            const u8 Alpha = (x + y) % 3 ? 255 : static_cast<u8>(x * y + y);
            const u32 v = Word(static_cast<u8>(x), static_cast<u8>(y), static_cast<u8>(x ^ y), Alpha);
            std::memcpy(At(Wide, x, y), &v, 4);
        }
    for (const SSetup& s : Setups)
    {
        SCOPED_TRACE("every 5-6-5 value, set-up " + std::to_string(s.Setup) + ", colour " + std::to_string(s.Colour));
        CFrame Fast, Reference;
        for (CFrame* pDest : {&Fast, &Reference})
        {
            pDest->Create(256, 256, 16);
            for (u32 i = 0; i < 65536; ++i)
                Store16(At(*pDest, static_cast<int>(i & 255), static_cast<int>(i >> 8)), i);
        }
        Draw(Fast, Wide, s, {0, 1, 1, 128, 128}, true, false);
        Draw(Reference, Wide, s, {0, 1, 1, 128, 128}, true, true);
        ASSERT_EQ(std::memcmp(Fast.GetBufferForRead(), Reference.GetBufferForRead(), 2 * 65536), 0);
    }
}

TEST_F(ExtendedBlit, RenderingBuffersFollowTheirFramesPixels)
{
    CFrame Frame;
    Frame.Create(8, 8, 32);
    agg::rendering_buffer* pBuffer = GetAggRenderingBuffer(&Frame)->m_pRenderingBuffer;
    EXPECT_EQ(pBuffer->buf(), Frame.m_pBuffer);
    EXPECT_EQ(pBuffer->stride(), 32);
    Frame.Create(16, 4, 16);
    EXPECT_EQ(GetAggRenderingBuffer(&Frame)->m_pRenderingBuffer, pBuffer);
    EXPECT_EQ(pBuffer->buf(), Frame.m_pBuffer);
    EXPECT_EQ(pBuffer->width(), 16u);
    EXPECT_EQ(pBuffer->stride(), 32);
    // The same pixels described smaller: the description follows, so AGG never writes past the rows it has.
    Frame.m_Height = 2;
    EXPECT_EQ(GetAggRenderingBuffer(&Frame)->m_pRenderingBuffer->height(), 2u);
    Frame.m_Height = 4;
}

TEST_F(ExtendedBlit, ShapesCoverIntegerEdgesExactly)
{
    for (int Depth : {32, 16, 24})
    {
        CFrame Frame;
        Frame.Create(20, 20, Depth);
        CShape2D Rect(4);
        Rect.MoveTo(2.0f, 3.0f);
        Rect.LineTo(12.0f, 3.0f);
        Rect.LineTo(12.0f, 9.0f);
        Rect.LineTo(2.0f, 9.0f);
        Rect.Close();
        CShapeFill Paint;
        Paint.m_Color = CColor(30, 20, 10, 255);
        ASSERT_TRUE(Frame.RenderShape2D(Rect, Paint));
        EXPECT_EQ(Paint.m_DrawnRect, CRect(2, 3, 12, 9));
        CFrame Expected;
        Expected.Create(20, 20, Depth);
        Expected.FillRect(Paint.m_DrawnRect, Paint.m_Color);
        ExpectPixels(
            Frame, [&](int x, int y) { return Pixel(Expected, x, y); }, "rectangle");
    }

    // A triangle: its drawn rect, a full pixel inside, nothing outside the rect.
    CFrame Frame;
    Frame.Create(100, 100, 32);
    CShape2D Triangle(3);
    Triangle.MoveTo(0.5f, 0.5f);
    Triangle.LineTo(10.2f, 0.5f);
    Triangle.LineTo(5.0f, 7.7f);
    Triangle.Close();
    CShapeFill Paint;
    Paint.m_Color = CColor(255, 255, 255, 255);
    ASSERT_TRUE(Frame.RenderShape2D(Triangle, Paint));
    EXPECT_EQ(Paint.m_DrawnRect, CRect(0, 0, 11, 8));
    EXPECT_EQ(Pixel(Frame, 5, 3), 0xFFFFFFFFu);
    const u32 Edge = Pixel(Frame, 5, 0); // half covered: a = 255 x 128 or so
    EXPECT_GT(Edge & 0xFF, 0u);
    EXPECT_LT(Edge & 0xFF, 255u);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
        {
            const CRect& r = Paint.m_DrawnRect;
            if (x < r.left || x >= r.right || y < r.top || y >= r.bottom)
            {
                ASSERT_EQ(Pixel(Frame, x, y), 0u) << x << "," << y;
            }
        }

    // Additive fill adds colour x coverage x alpha; an empty path is refused.
    Frame.Fill(CColor(0, 0, 200, 0));
    Paint.m_Color = CColor(100, 0, 100, 255);
    Paint.m_Flags = 1;
    Frame.RenderShape2D(Triangle, Paint);
    EXPECT_EQ(Pixel(Frame, 5, 3), Word(255, 0, 99, 0));
    EXPECT_FALSE(Frame.RenderShape2D(CShape2D(0), Paint));
}

TEST_F(ExtendedBlit, OpacityDecidesWhetherAndHowMuchIsDrawn)
{
    CFrame Source, Dest;
    MakeSource(Source);
    Dest.Create(20, 20, 32);
    CBlitXParams Params(&Source, 5.0f, 6.0f);
    Params.m_DrawnRect.Set(1, 2, 3, 4);
    // (255 x 9) >> 8 = 8: invisible, nothing touched.
    Params.m_Color = CColor(255, 255, 255, 9);
    EXPECT_TRUE(Dest.BlitX(Params));
    EXPECT_EQ(Params.m_DrawnRect, CRect(1, 2, 3, 4));
    ExpectPixels(
        Dest, [](int, int) { return 0u; }, "opacity 9");
    Params.m_Color = CColor(255, 255, 255, 10);
    EXPECT_TRUE(Dest.BlitX(Params));
    EXPECT_EQ(Params.m_DrawnRect, CRect(5, 6, 9, 9));
    EXPECT_NE(Pixel(Dest, 5, 6), 0u);

    // Full opacity at a whole position is a plain copy.
    Dest.Clear();
    Params.m_Color = g_OpaqueWhite;
    Dest.BlitX(Params);
    ExpectPixels(
        Dest, [&](int x, int y) { return x >= 5 && x < 9 && y >= 6 && y < 9 ? Pixel(Source, x - 5, y - 6) : 0u; },
        "opaque");

    // Half opacity off the whole pixels takes the tinted pixel format: m = (s x 255) >> 8, a = 32512.
    Dest.Clear();
    CBlitXParams Half(&Source, 5.0f, 6.0f, 90.0f, 1.0f, 1.0f, CColor(255, 255, 255, 128));
    Dest.BlitX(Half);
    const u8* s = At(Source, 0, 0);
    const u8* d = At(Dest, 4, 6); // source (0, 0) lands left of the pivot when turned a quarter
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d[i], ((s[i] * 255) >> 8) * 32512 >> 16) << i;
}

TEST_F(ExtendedBlit, TintsAndAdditionsChangeTheColour)
{
    CFrame Source, Dest;
    MakeSource(Source);
    Dest.Create(20, 20, 32);
    const CColor Tint(0, 128, 255, 255);
    // The fast path (multiplying blit type) and the transformed path (tinted pixel format) agree.
    for (float x : {5.0f, 5.5f})
    {
        Dest.Clear();
        CBlitXParams Params(&Source, x, 6.0f, 0.0f, 1.0f, 1.0f, Tint);
        Dest.BlitX(Params);
        const u8* s = At(Source, 1, 1);
        const u8* d = At(Dest, 6, 7);
        EXPECT_EQ(d[0], (s[0] * 255) >> 8) << x;
        EXPECT_EQ(d[1], (s[1] * 128) >> 8) << x;
        EXPECT_EQ(d[2], 0) << x;
        EXPECT_EQ(d[3], 0) << x;
    }
    // An additive draw off the whole pixels draws too, and reports its rect.
    Dest.Fill(CColor(0, 0, 0, 0));
    CBlitXParams Add(&Source, 5.5f, 6.0f, 0.0f, 1.0f, 1.0f, CColor(255, 255, 255, 255), 0.0f, 0.0f,
                     CBlitXParams::FLAG_ADDITIVE);
    EXPECT_TRUE(Dest.BlitX(Add));
    EXPECT_EQ(Add.m_DrawnRect, CRect(5, 6, 10, 9));
    EXPECT_EQ(At(Dest, 7, 7)[1], ((At(Source, 2, 1)[1] * 255 >> 8) * 64770) >> 16);
}

TEST_F(ExtendedBlit, ScalesUseNearestSamplesAndMipLevels)
{
    CFrame Source, Dest;
    MakeSource(Source);
    Dest.Create(20, 20, 32);
    CBlitXParams Double(&Source, 4.0f, 4.0f, 0.0f, 2.0f, 2.0f);
    EXPECT_TRUE(Dest.BlitX(Double));
    EXPECT_EQ(Double.m_DrawnRect, CRect(4, 4, 12, 10));
    ExpectPixels(
        Dest,
        [&](int x, int y) {
            return x >= 4 && x < 12 && y >= 4 && y < 10 ? Pixel(Source, (x - 4) / 2, (y - 4) / 2) : 0u;
        },
        "2x");

    // Half size draws mip level 0 (the 2 x 2 means) at the remaining scale 1.
    CFrame Even, Halves;
    Even.Create(4, 4, 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const u32 v = Word(static_cast<u8>(40 * x), static_cast<u8>(50 * y), 9, 255);
            std::memcpy(At(Even, x, y), &v, 4);
        }
    Halves.Create(2, 2, 32);
    CMipMapFrameProperty::MakeHalfSizeFrame(&Halves, &Even);
    Dest.Clear();
    CBlitXParams Half(&Even, 3.0f, 3.0f, 0.0f, 0.5f, 0.5f);
    Dest.BlitX(Half);
    EXPECT_EQ(Half.m_DrawnRect, CRect(3, 3, 5, 5));
    ExpectPixels(
        Dest, [&](int x, int y) { return x >= 3 && x < 5 && y >= 3 && y < 5 ? Pixel(Halves, x - 3, y - 3) : 0u; },
        "0.5x");
    // A pivot is in the full-size frame's pixels, also when a level is drawn: (2, 2) of the 4 x 4 lands on (10, 10).
    Dest.Clear();
    CBlitXParams Pivoted(&Even, 10.0f, 10.0f, 0.0f, 0.5f, 0.5f, g_OpaqueWhite, 2.0f, 2.0f);
    Dest.BlitX(Pivoted);
    EXPECT_EQ(Pivoted.m_DrawnRect, CRect(9, 9, 11, 11));
}

TEST_F(ExtendedBlit, QuarterTurnsAndMirrorsMatchPlainCopies)
{
    for (int Depth : {32, 16})
    {
        CFrame Source, Dest;
        MakeSource(Source);
        Dest.Create(20, 20, Depth);
        auto Expect = [&](int sx, int sy) {
            const u32 v = Pixel(Source, sx, sy);
            return Depth == 32 ? v : PackRGB565(v >> 16 & 255, v >> 8 & 255, v & 255);
        };
        // A quarter turn (y down): source (i, j) lands on (X - 1 - j, Y + i).
        CBlitXParams Turn(&Source, 10.0f, 5.0f, 90.0f);
        EXPECT_TRUE(Dest.BlitX(Turn));
        // The table cosine of a quarter turn is a hair below 0: the rect may reach one pixel further up and left.
        const CRect& r = Turn.m_DrawnRect;
        EXPECT_TRUE(r.left >= 6 && r.left <= 7 && r.top >= 4 && r.top <= 5 && r.right == 10 && r.bottom == 9);
        ExpectPixels(
            Dest, [&](int x, int y) { return x >= 7 && x < 10 && y >= 5 && y < 9 ? Expect(y - 5, 9 - x) : 0u; },
            "quarter turn");

        // Mirrored vertically at a whole position: upside down above the pivot.
        Dest.Clear();
        CBlitXParams Flip(&Source, 10.0f, 5.0f, 0.0f, 1.0f, 1.0f, g_OpaqueWhite, 0.0f, 0.0f,
                          CBlitXParams::FLAG_MIRROR_Y);
        Dest.BlitX(Flip);
        EXPECT_EQ(Flip.m_DrawnRect, CRect(10, 2, 14, 5));
        ExpectPixels(
            Dest, [&](int x, int y) { return x >= 10 && x < 14 && y >= 2 && y < 5 ? Expect(x - 10, 4 - y) : 0u; },
            "mirror");
    }
}

TEST_F(ExtendedBlit, PathChoiceCullingAndRefusals)
{
    CFrame Source, Dest;
    MakeSource(Source);
    Dest.Create(40, 40, 32);
    // Within half a degree of upright at whole pixels: the plain copy's rect; beyond, the turned corners.
    CBlitXParams Upright(&Source, 10.0f, 20.0f, 0.4f);
    Dest.BlitX(Upright);
    EXPECT_EQ(Upright.m_DrawnRect, CRect(10, 20, 14, 23));
    CBlitXParams Tilted(&Source, 10.0f, 20.0f, 0.6f);
    Dest.BlitX(Tilted);
    EXPECT_EQ(Tilted.m_DrawnRect, CRect(9, 20, 14, 24));
    CBlitXParams Between(&Source, 10.5f, 20.0f);
    Dest.BlitX(Between);
    EXPECT_EQ(Between.m_DrawnRect, CRect(10, 20, 15, 23));

    // Nothing drawn, the rect reported.
    Dest.Clear();
    CBlitXParams Measure(&Source, 3.0f, 4.0f, 0.0f, 1.0f, 1.0f, g_OpaqueWhite, 0.0f, 0.0f, 0, 0);
    Dest.BlitX(Measure);
    EXPECT_EQ(Measure.m_DrawnRect, CRect(3, 4, 7, 7));
    ExpectPixels(
        Dest, [](int, int) { return 0u; }, "measure only");

    // Culling: a 10 x 10 sprite 30 pixels left of the frame cannot reach in; at 14 its diagonal can.
    CFrame Ten;
    Ten.Create(10, 10, 32);
    Ten.Fill(g_OpaqueWhite);
    CBlitXParams Far(&Ten, -30.0f, 5.0f, 45.0f);
    EXPECT_TRUE(Dest.BlitX(Far));
    EXPECT_EQ(Far.m_DrawnRect, CRect(0, 0, 0, 0));
    CBlitXParams Near(&Ten, -14.0f, 5.0f, 45.0f);
    Dest.BlitX(Near);
    EXPECT_NE(Near.m_DrawnRect, CRect(0, 0, 0, 0));

    // Refused: drawing a (visible) frame into itself, scales not above 0. Unplaceable numbers draw nothing.
    Dest.Fill(g_OpaqueWhite);
    CBlitXParams Self(&Dest, 1.0f, 1.0f);
    EXPECT_FALSE(Dest.BlitX(Self));
    CBlitXParams Flat(&Source, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_FALSE(Dest.BlitX(Flat));
    Flat.m_ScaleX = NAN;
    EXPECT_FALSE(Dest.BlitX(Flat));
    Dest.Clear();
    for (CBlitXParams Odd : {CBlitXParams(&Source, INFINITY, 1.0f), CBlitXParams(&Source, 1.0f, 1.0e30f),
                             CBlitXParams(&Source, 1.0f, 1.0f, NAN), CBlitXParams(&Source, 5.0f, 5.0f, 0.0f, 1.0e30f),
                             CBlitXParams(&Source, 5.0f, 5.0f, 30.0f, 1.0f, 1.0e-9f)})
    {
        EXPECT_TRUE(Dest.BlitX(Odd));
        ExpectPixels(
            Dest, [](int, int) { return 0u; }, "unplaceable");
    }
}

TEST_F(ExtendedBlit, SourcesOfOtherDepthsDrawThroughACopyAndStayAsTheyAre)
{
    CFrame Source, Dest;
    Source.Create(3, 2, 16);
    Source.Fill(CColor(255, 0, 0, 255));
    Source.SetOffset(-1, -2);
    const u32 Flags = Source.GetFlags();
    Dest.Create(10, 10, 32);
    // Untransformed and turned: both draw red, the source keeps its depth, pixels and hot spot.
    for (float Angle : {0.0f, 90.0f})
    {
        SCOPED_TRACE(Angle);
        Dest.Clear();
        CBlitXParams Params(&Source, 4.0f, 4.0f, Angle);
        EXPECT_TRUE(Dest.BlitX(Params));
        EXPECT_EQ(Source.GetBitDepth(), 16);
        EXPECT_EQ(Source.GetFlags(), Flags);
        EXPECT_EQ(Pixel(Source, 2, 1), 0xF800u);
        EXPECT_EQ(Source.GetXOffset(), -1);
        EXPECT_EQ(Source.GetYOffset(), -2);
        const CRect& r = Params.m_DrawnRect;
        EXPECT_EQ(Pixel(Dest, r.left + 1, r.top + 1), Word(0, 0, 255, 255));
    }
    CBlitXParams Plain(&Source, 4.0f, 4.0f);
    Dest.BlitX(Plain);
    EXPECT_EQ(Plain.m_DrawnRect, CRect(3, 2, 6, 4));
    // Pixels replaced (here by a frame of another size) are drawn, not the copy of the old ones.
    Source.Create(2, 3, 16);
    Source.Fill(CColor(0, 0, 255, 255));
    Dest.Clear();
    CBlitXParams Turned(&Source, 4.0f, 4.0f, 90.0f);
    Dest.BlitX(Turned);
    EXPECT_EQ(Pixel(Dest, Turned.m_DrawnRect.left + 1, Turned.m_DrawnRect.top + 1), Word(255, 0, 0, 255));
}

TEST_F(ExtendedBlit, SixteenBitDestinationsTakeOpacityTintAndAddition)
{
    // A white 8 x 8 sprite as the game keeps it (16-bit run-length) and as 32 bits, onto black 16 bits.
    CFrame RunLength, Wide;
    MakeRunLength16(RunLength, 8, 8, std::vector<u16>(64, 0xFFFF));
    Wide.Create(8, 8, 32);
    Wide.Fill(g_OpaqueWhite);
    const u32 Flags = RunLength.GetFlags();
    u32 PlaneSize;
    std::memcpy(&PlaneSize, RunLength.GetBufferForRead(), 4);
    const std::vector<u8> Plane(RunLength.GetBufferForRead(), RunLength.GetBufferForRead() + PlaneSize);
    struct SCase
    {
        CColor Colour;
        u32 Flags;
        u32 Expected;
    } Cases[] = {{CColor(255, 255, 255, 255), 0, 0xFFFF},
                 {CColor(255, 255, 255, 128), 0, 0x7BEF},
                 {CColor(255, 0, 0, 255), 0, 0xF800},
                 {CColor(0, 0, 255, 255), CBlitXParams::FLAG_ADDITIVE, 0x001F}};
    for (CFrame* pSource : {&RunLength, &Wide})
        for (const SCase& Case : Cases)
        {
            SCOPED_TRACE(std::to_string(pSource->GetBitDepth()) + " bits, expecting " + std::to_string(Case.Expected));
            CFrame Dest;
            Dest.Create(32, 32, 16);
            CBlitXParams Params(pSource, 10.0f, 10.0f, 0.0f, 1.0f, 1.0f, Case.Colour, 0.0f, 0.0f, Case.Flags);
            EXPECT_TRUE(Dest.BlitX(Params));
            EXPECT_EQ(Params.m_DrawnRect, CRect(10, 10, 18, 18));
            EXPECT_EQ(Pixel(Dest, 12, 12), Case.Expected);
            EXPECT_EQ(Pixel(Dest, 9, 12), 0u);
        }
    // The run-length sprite is as it was: same format, same runs, and a later colour-key blit at 0.5 still blends.
    EXPECT_EQ(RunLength.GetFlags(), Flags);
    EXPECT_EQ(RunLength.GetBitDepth(), 16);
    EXPECT_EQ(std::vector<u8>(RunLength.GetBufferForRead(), RunLength.GetBufferForRead() + PlaneSize), Plane);
    CFrame Dest;
    Dest.Create(32, 32, 16);
    GetBlitTrans().SetBlendLevel(0.5f);
    Dest.BlitClipped(&RunLength, 10, 10, &GetBlitTrans());
    GetBlitTrans().SetBlendLevel(1.0f);
    EXPECT_EQ(Pixel(Dest, 12, 12), 0x7BEFu);
}

TEST_F(ExtendedBlit, FloatLinesAndPolygonsDraw)
{
    // 32 bits: a filled quad of the given width; other depths: the anti-aliased line.
    CFrame Deep, Shallow;
    Deep.Create(20, 20, 32);
    Shallow.Create(20, 20, 16);
    Deep.DrawLineF(2.0f, 10.0f, 18.0f, 10.0f, g_OpaqueWhite, 2.0f);
    EXPECT_EQ(Pixel(Deep, 10, 9), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(Deep, 10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(Deep, 10, 12), 0u);
    Shallow.DrawLineF(2.0f, 10.0f, 18.0f, 10.0f, g_OpaqueWhite, 2.0f);
    // Full weight moves a 5-bit channel 31/32 of the way: 30, and green 62.
    EXPECT_EQ(Pixel(Shallow, 10, 10), 30u << 11 | 62u << 5 | 30u);
}
