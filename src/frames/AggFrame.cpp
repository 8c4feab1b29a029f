// AGG over frames: the per-frame rendering buffer, the pixel formats by destination depth, and the renderer set-ups.
#include "frames/AggFrame.h"

#include "foundation/Debug.h"
#include "frames/FrameInterface.h"
#include "object/ClassInfo.h"
#include "properties/PObjectProperty.h"

#include <agg_image_accessors.h>
#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_span_image_filter_rgba.h>

#include <algorithm>
#include <type_traits>

IMPLEMENT_CLASS_INFO(CAggRenderingBufferFrameProperty, CObject, 1.0f)

namespace
{
CPObjectProperty* g_pAggBufferProperty = nullptr;

void RegisterAggBufferProperty(void*)
{
    g_pAggBufferProperty =
        JNEW CPObjectProperty("Agg Rendering Buffer Frame Property", 0, sizeof(CObject*), 0,
                              CAggRenderingBufferFrameProperty::SGetClassInfo(), EDIT_MODE_HIDDEN, nullptr);
    // A run-time cache: never written to files.
    g_pAggBufferProperty->m_bWriteText = 0;
    g_pAggBufferProperty->m_bWriteBinary = 0;
    g_pAggBufferProperty->AddAsDynamicPropertyOf(CFrameInterface::SGetClassInfo(), 1);
}
const int s_RegisterAggBufferProperty = (CallStaticFunction(nullptr, RegisterAggBufferProperty), 0);

// Calls f with the destination pixel policy of the frame's depth; false when AGG cannot write into it.
template <class F> bool WithDestPixels(CFrameInterface* pFrame, F f)
{
    if (!CanAggRenderInto(pFrame)) return false;
    switch (pFrame->GetBitDepth())
    {
    case 8:
        f(CFrameDest8());
        return true;
    case 16:
        f(CFrameDest16());
        return true;
    case 24:
        f(CFrameDest24());
        return true;
    case 32:
        f(CFrameDest32());
        return true;
    default:
        return false;
    }
}

template <class TPixelFormat, class TSpanGenerator>
void RenderImage(agg::rendering_buffer& Dest, agg::rendering_buffer& Source, u32 Colour, CAggInterpolator& Interpolator,
                 CAggSpanAllocator& Allocator, CAggRasterizer& Rasterizer, CAggScanline& Scanline)
{
    TPixelFormat DestFormat(Dest, Colour);
    agg::renderer_base<TPixelFormat> Base(DestFormat);
    agg::pixfmt_bgra32 SourceFormat(Source);
    typedef agg::image_accessor_clip<agg::pixfmt_bgra32> CAccessor;
    CAccessor Accessor(SourceFormat, agg::rgba8(0, 0, 0, 0));
    TSpanGenerator Spans(Accessor, Interpolator);
    agg::render_scanlines_aa(Rasterizer, Scanline, Base, Allocator, Spans);
}

// The nearest-neighbour draw: AGG's scanline walk with the sampling and the blend in one pass. No span of colours is
// stored, and a sample outside the source or of alpha 0 is passed over, as every blend leaves such a pixel alone.
// Each pixel's source coordinates come from the interpolator as AGG's nearest-neighbour filter takes them (begun at
// pixel centres on the whole span, before the renderer's clipping), and pixels outside the destination are clipped
// as AGG's base renderer clips them, so the bytes are those of that filter over a clipping image accessor
// (transparent black outside the source) rendered through the pixel formats above. BlendPixel(p, Word, Cover) blends
// the source word (blue, green, red, alpha bytes, alpha above 0) into the destination pixel at p.
template <int Bpp, class TBlendPixel>
void RenderNearestFused(const TBlendPixel& BlendPixel, agg::rendering_buffer& Dest, agg::rendering_buffer& Source,
                        CAggInterpolator& Interpolator, CAggRasterizer& Rasterizer, CAggScanline& Scanline)
{
    if (!Rasterizer.rewind_scanlines()) return;
    Scanline.reset(Rasterizer.min_x(), Rasterizer.max_x());
    const int Right = static_cast<int>(Dest.width()) - 1, Bottom = static_cast<int>(Dest.height()) - 1;
    const unsigned Width = Source.width(), Height = Source.height();
    while (Rasterizer.sweep_scanline(Scanline))
    {
        const int y = Scanline.y();
        if (y < 0 || y > Bottom) continue;
        u8* pRow = Dest.row_ptr(y);
        unsigned NumSpans = Scanline.num_spans();
        for (CAggScanline::const_iterator Span = Scanline.begin();; ++Span)
        {
            const int x = Span->x;
            const bool bOneCover = Span->len < 0;
            const int Length = bOneCover ? -Span->len : Span->len;
            const u8* pCovers = Span->covers;
            // Walked in a local copy, which the compiler keeps in registers.
            CAggInterpolator Walk = Interpolator;
            Walk.begin(x + 0.5, y + 0.5, static_cast<unsigned>(Length));
            // The part inside the destination: [First, Last) of the span.
            const int First = std::max(0, -x), Last = std::min(Length, Right - x + 1);
            if (First >= Last)
            {
                if (--NumSpans == 0) break;
                continue;
            }
            for (int i = 0; i < First; ++i)
                ++Walk;
            u8* p = pRow + static_cast<std::ptrdiff_t>(x + First) * Bpp;
            for (int i = First; i < Last; ++i, p += Bpp, ++Walk)
            {
                int sx, sy;
                Walk.coordinates(&sx, &sy);
                sx >>= agg::image_subpixel_shift;
                sy >>= agg::image_subpixel_shift;
                if (static_cast<unsigned>(sx) >= Width || static_cast<unsigned>(sy) >= Height) continue;
                const u32 Word = Load32(Source.row_ptr(sy) + static_cast<std::ptrdiff_t>(sx) * 4);
                if (Word < 0x01000000u) continue;
                BlendPixel(p, Word, bOneCover ? *pCovers : pCovers[i]);
            }
            if (--NumSpans == 0) break;
        }
    }
}

// A blend of the pixel formats above as RenderNearestFused calls it.
template <class TDest, class TBlend> struct CBlendPixel
{
    explicit CBlendPixel(u32 Colour) { MakeTint(Colour, Tint); }
    void operator()(u8* p, u32 Word, u32 Cover) const
    {
        const agg::rgba8 s(Word >> 16 & 255, Word >> 8 & 255, Word & 255, Word >> 24);
        TBlend::template Blend<TDest>(p, s, Cover, Tint);
    }
    u8 Tint[4];
};

// CBlendNormal and CBlendTinted into 5-6-5 pixels, once the packing tables are built: the same integers, the
// channels held in registers. bTinted: the source channels and alpha are weighed by the tint first.
template <bool bTinted> struct CBlendPixel565
{
    explicit CBlendPixel565(u32 Colour)
    {
        u8 Bytes[4];
        MakeTint(Colour, Bytes);
        for (int i = 0; i < 4; ++i)
            Tint[i] = Bytes[i];
    }
    void operator()(u8* p, u32 Word, u32 Cover) const
    {
        int b = static_cast<int>(Word & 255), g = static_cast<int>(Word >> 8 & 255),
            r = static_cast<int>(Word >> 16 & 255);
        int a;
        if constexpr (bTinted)
        {
            a = static_cast<int>(((Word >> 24) * Cover * Tint[3]) >> 8);
            if (a <= 1020) return;
            b = (b * Tint[0]) >> 8, g = (g * Tint[1]) >> 8, r = (r * Tint[2]) >> 8;
        }
        else
        {
            a = static_cast<int>((Word >> 24) * Cover);
            if (a <= 1020) return;
        }
        if (a > 64004) return Store16(p, g_Red565Table[r] + g_Green565Table[g] + g_Blue5Table[b]);
        const u32 v = Load16(p);
        const int db = g_Expand5To8[v & 31], dg = g_Expand6To8[(v >> 5) & 63], dr = g_Expand5To8[v >> 11];
        b = (db * 65536 + (b - db) * a) >> 16;
        g = (dg * 65536 + (g - dg) * a) >> 16;
        r = (dr * 65536 + (r - dr) * a) >> 16;
        Store16(p, g_Red565Table[r] + g_Green565Table[g] + g_Blue5Table[b]);
    }
    int Tint[4];
};

template <class TDest>
void RenderNearestSetup(EAggImageSetup Setup, agg::rendering_buffer& Dest, agg::rendering_buffer& Source, u32 Colour,
                        CAggInterpolator& Interpolator, CAggRasterizer& Rasterizer, CAggScanline& Scanline)
{
    constexpr int Bpp = TDest::Bpp;
    if constexpr (std::is_same_v<TDest, CFrameDest16>)
        if (g_Blue5Table[128] && Setup != AGG_NEAREST_ADDITIVE)
        {
            if (Setup == AGG_NEAREST_NORMAL)
                RenderNearestFused<Bpp>(CBlendPixel565<false>(Colour), Dest, Source, Interpolator, Rasterizer,
                                        Scanline);
            else
                RenderNearestFused<Bpp>(CBlendPixel565<true>(Colour), Dest, Source, Interpolator, Rasterizer, Scanline);
            return;
        }
    if (Setup == AGG_NEAREST_NORMAL)
        RenderNearestFused<Bpp>(CBlendPixel<TDest, CBlendNormal>(Colour), Dest, Source, Interpolator, Rasterizer,
                                Scanline);
    else if (Setup == AGG_NEAREST_TINTED)
        RenderNearestFused<Bpp>(CBlendPixel<TDest, CBlendTinted>(Colour), Dest, Source, Interpolator, Rasterizer,
                                Scanline);
    else
        RenderNearestFused<Bpp>(CBlendPixel<TDest, CBlendAdditive>(Colour), Dest, Source, Interpolator, Rasterizer,
                                Scanline);
}

template <class TDest, template <class, class> class TFilter>
void RenderImageWith(EAggImageSetup Setup, agg::rendering_buffer& Dest, agg::rendering_buffer& Source, u32 Colour,
                     CAggInterpolator& Interpolator, CAggSpanAllocator& Allocator, CAggRasterizer& Rasterizer,
                     CAggScanline& Scanline)
{
    typedef TFilter<agg::image_accessor_clip<agg::pixfmt_bgra32>, CAggInterpolator> CSpans;
    switch (Setup)
    {
    case AGG_BILINEAR_NORMAL:
    case AGG_NEAREST_NORMAL:
        return RenderImage<CFramePixelFormatNormal<TDest>, CSpans>(Dest, Source, Colour, Interpolator, Allocator,
                                                                   Rasterizer, Scanline);
    case AGG_BILINEAR_TINTED:
    case AGG_NEAREST_TINTED:
        return RenderImage<CFramePixelFormatTinted<TDest>, CSpans>(Dest, Source, Colour, Interpolator, Allocator,
                                                                   Rasterizer, Scanline);
    case AGG_BILINEAR_ADDITIVE:
    case AGG_NEAREST_ADDITIVE:
        return RenderImage<CFramePixelFormatAdditive<TDest>, CSpans>(Dest, Source, Colour, Interpolator, Allocator,
                                                                     Rasterizer, Scanline);
    }
}
} // namespace

CAggRenderingBufferFrameProperty::CAggRenderingBufferFrameProperty() : m_pRenderingBuffer(JNEW agg::rendering_buffer) {}

CAggRenderingBufferFrameProperty::~CAggRenderingBufferFrameProperty()
{
    delete m_pRenderingBuffer;
}

CAggRenderingBufferFrameProperty* GetAggRenderingBuffer(CFrameInterface* pFrame)
{
    CObject* pHeld = g_pAggBufferProperty->GetDynamicObject(pFrame);
    CAggRenderingBufferFrameProperty* pProperty = nullptr;
    if (pHeld && pHeld->IsA(CAggRenderingBufferFrameProperty::SGetClassInfo()))
        pProperty = static_cast<CAggRenderingBufferFrameProperty*>(pHeld);
    else
    {
        pProperty = JNEW CAggRenderingBufferFrameProperty;
        g_pAggBufferProperty->SetDynamicObject(pFrame, pProperty);
    }
    agg::rendering_buffer& Buffer = *pProperty->m_pRenderingBuffer;
    u8* pPixels = pFrame->GetBufferForRead();
    const int Stride = static_cast<int>(pFrame->GetScanWidth()) * pFrame->GetBytesPerPixel();
    if (Buffer.buf() != pPixels || Buffer.width() != pFrame->GetWidth() || Buffer.height() != pFrame->GetHeight() ||
        Buffer.stride() != Stride)
        Buffer.attach(pPixels, pFrame->GetWidth(), pFrame->GetHeight(), Stride);
    return pProperty;
}

bool CanAggRenderInto(CFrameInterface* pFrame)
{
    if (!pFrame->GetBufferForRead() || (pFrame->GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS)) return false;
    if (pFrame->GetWidth() == 0 || pFrame->GetHeight() == 0) return false;
    switch (pFrame->GetBitDepth())
    {
    case 8:
        return GetAntiAliasTables() != nullptr;
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

void RenderAggImage(EAggImageSetup Setup, CFrameInterface* pDest, CFrameInterface* pSource, u32 Colour,
                    CAggInterpolator& Interpolator, CAggSpanAllocator& Allocator, CAggRasterizer& Rasterizer,
                    CAggScanline& Scanline)
{
    if (pSource->GetBitDepth() != 32 || !pSource->GetBufferForRead() ||
        (pSource->GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS))
        return;
    agg::rendering_buffer& Source = *GetAggRenderingBuffer(pSource)->m_pRenderingBuffer;
    agg::rendering_buffer& Dest = *GetAggRenderingBuffer(pDest)->m_pRenderingBuffer;
    const bool bBilinear =
        Setup == AGG_BILINEAR_ADDITIVE || Setup == AGG_BILINEAR_NORMAL || Setup == AGG_BILINEAR_TINTED;
    WithDestPixels(pDest, [&](auto DestTag) {
        typedef decltype(DestTag) TDest;
        if (bBilinear)
            RenderImageWith<TDest, agg::span_image_filter_rgba_bilinear>(Setup, Dest, Source, Colour, Interpolator,
                                                                         Allocator, Rasterizer, Scanline);
        else
            RenderNearestSetup<TDest>(Setup, Dest, Source, Colour, Interpolator, Rasterizer, Scanline);
    });
}

void RenderAggSolid(CFrameInterface* pDest, u32 Colour, bool bAdditive, CAggRasterizer& Rasterizer,
                    CAggScanline& Scanline)
{
    agg::rendering_buffer& Dest = *GetAggRenderingBuffer(pDest)->m_pRenderingBuffer;
    const agg::rgba8 Fill(Colour >> 16 & 255, Colour >> 8 & 255, Colour & 255, Colour >> 24);
    WithDestPixels(pDest, [&](auto DestTag) {
        typedef decltype(DestTag) TDest;
        auto Render = [&](auto* pFormatTag) {
            typedef std::remove_pointer_t<decltype(pFormatTag)> TFormat;
            TFormat Format(Dest, Colour);
            agg::renderer_base<TFormat> Base(Format);
            agg::render_scanlines_aa_solid(Rasterizer, Scanline, Base, Fill);
        };
        if (bAdditive)
            Render(static_cast<CFramePixelFormat<TDest, CBlendSolidAdditive>*>(nullptr));
        else
            Render(static_cast<CFramePixelFormatNormal<TDest>*>(nullptr));
    });
}
