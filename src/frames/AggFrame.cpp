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

// Nearest-neighbour samples of a 32-bit source for AGG's span renderer: what AGG's nearest-neighbour filter over a
// clipping image accessor gives (transparent black outside the source), read straight from the rows.
class CSpanNearest32
{
public:
    CSpanNearest32(agg::rendering_buffer& Source, CAggInterpolator& Interpolator)
        : m_pSource(&Source), m_pInterpolator(&Interpolator)
    {
    }
    void prepare() {}
    void generate(agg::rgba8* pSpan, int x, int y, unsigned Length)
    {
        const unsigned Width = m_pSource->width(), Height = m_pSource->height();
        m_pInterpolator->begin(x + 0.5, y + 0.5, Length);
        do
        {
            int sx, sy;
            m_pInterpolator->coordinates(&sx, &sy);
            sx >>= agg::image_subpixel_shift;
            sy >>= agg::image_subpixel_shift;
            if (static_cast<unsigned>(sx) < Width && static_cast<unsigned>(sy) < Height)
            {
                const u8* p = m_pSource->row_ptr(sy) + static_cast<std::ptrdiff_t>(sx) * 4;
                pSpan->b = p[0], pSpan->g = p[1], pSpan->r = p[2], pSpan->a = p[3];
            }
            else
                pSpan->clear();
            ++pSpan;
            ++*m_pInterpolator;
        } while (--Length);
    }

private:
    agg::rendering_buffer* m_pSource;
    CAggInterpolator* m_pInterpolator;
};

template <class TPixelFormat>
void RenderNearest(agg::rendering_buffer& Dest, agg::rendering_buffer& Source, u32 Colour,
                   CAggInterpolator& Interpolator, CAggSpanAllocator& Allocator, CAggRasterizer& Rasterizer,
                   CAggScanline& Scanline)
{
    TPixelFormat DestFormat(Dest, Colour);
    agg::renderer_base<TPixelFormat> Base(DestFormat);
    CSpanNearest32 Spans(Source, Interpolator);
    agg::render_scanlines_aa(Rasterizer, Scanline, Base, Allocator, Spans);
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
        else if (Setup == AGG_NEAREST_NORMAL)
            RenderNearest<CFramePixelFormatNormal<TDest>>(Dest, Source, Colour, Interpolator, Allocator, Rasterizer,
                                                          Scanline);
        else if (Setup == AGG_NEAREST_TINTED)
            RenderNearest<CFramePixelFormatTinted<TDest>>(Dest, Source, Colour, Interpolator, Allocator, Rasterizer,
                                                          Scanline);
        else
            RenderNearest<CFramePixelFormatAdditive<TDest>>(Dest, Source, Colour, Interpolator, Allocator, Rasterizer,
                                                            Scanline);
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
