// AGG over frames: the AGG rendering buffer each frame carries, the pixel formats through which AGG blends into
// frames of the engine's own depths, and the renderer set-ups of the extended blit and of filled shapes.
#pragma once

#include "blit/BlitLoops.h"
#include "blit/Pixels.h"
#include "foundation/Types.h"
#include "frames/AntiAliasedLine.h"
#include "object/Object.h"

#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

class CFrameInterface;

// A frame's AGG rendering buffer, held in the frame's "Agg Rendering Buffer Frame Property" dynamic property.
class CAggRenderingBufferFrameProperty : public CObject
{
    DECLARE_CLASS_INFO(CAggRenderingBufferFrameProperty)
    static void DeclareProperties() {}

public:
    CAggRenderingBufferFrameProperty();
    ~CAggRenderingBufferFrameProperty() override;
    CAggRenderingBufferFrameProperty(const CAggRenderingBufferFrameProperty&) = delete;
    CAggRenderingBufferFrameProperty& operator=(const CAggRenderingBufferFrameProperty&) = delete;

    agg::rendering_buffer* m_pRenderingBuffer;
};

// The frame's property object, made on first use, its buffer describing the frame's main pixels. It is attached
// again whenever the pixel pointer, the size or the row stride changed: a buffer that outlived its pixels must
// never be written through.
CAggRenderingBufferFrameProperty* GetAggRenderingBuffer(CFrameInterface* pFrame);

typedef agg::rasterizer_scanline_aa<> CAggRasterizer;
typedef agg::scanline_u8 CAggScanline;
typedef agg::span_interpolator_linear<> CAggInterpolator;
typedef agg::span_allocator<agg::rgba8> CAggSpanAllocator;

// Destination pixels as three colour channels (blue, green, red) for the blends below. 32-bit pixels keep their
// alpha byte unless a blend writes a whole pixel; 16-bit pixels widen through the expansion tables and pack to the
// nearest 5-6-5 value; 8-bit pixels go through the anti-aliased lines' palette tables (which must be built).
struct CFrameDest32
{
    enum
    {
        Bpp = 4
    };
    static void Load(const u8* p, int d[3]) { d[0] = p[0], d[1] = p[1], d[2] = p[2]; }
    static void Store(u8* p, const int v[3])
    {
        p[0] = static_cast<u8>(v[0]), p[1] = static_cast<u8>(v[1]), p[2] = static_cast<u8>(v[2]);
    }
    static void StoreWhole(u8* p, int b, int g, int r, int a)
    {
        p[0] = static_cast<u8>(b), p[1] = static_cast<u8>(g), p[2] = static_cast<u8>(r), p[3] = static_cast<u8>(a);
    }
};
struct CFrameDest24
{
    enum
    {
        Bpp = 3
    };
    static void Load(const u8* p, int d[3]) { d[0] = p[0], d[1] = p[1], d[2] = p[2]; }
    static void Store(u8* p, const int v[3])
    {
        p[0] = static_cast<u8>(v[0]), p[1] = static_cast<u8>(v[1]), p[2] = static_cast<u8>(v[2]);
    }
    static void StoreWhole(u8* p, int b, int g, int r, int)
    {
        p[0] = static_cast<u8>(b), p[1] = static_cast<u8>(g), p[2] = static_cast<u8>(r);
    }
};
struct CFrameDest16
{
    enum
    {
        Bpp = 2
    };
    static void Load(const u8* p, int d[3])
    {
        const u32 v = Load16(p);
        d[0] = g_Expand5To8[v & 31], d[1] = g_Expand6To8[(v >> 5) & 63], d[2] = g_Expand5To8[v >> 11];
    }
    // PackRGB565, inline once the packing tables are built.
    static u32 Pack(int r, int g, int b)
    {
        if (g_Blue5Table[128]) [[likely]]
            return g_Red565Table[r] + g_Green565Table[g] + g_Blue5Table[b];
        return PackRGB565(static_cast<u32>(r), static_cast<u32>(g), static_cast<u32>(b));
    }
    static void Store(u8* p, const int v[3]) { Store16(p, Pack(v[2], v[1], v[0])); }
    static void StoreWhole(u8* p, int b, int g, int r, int) { Store16(p, Pack(r, g, b)); }
};
struct CFrameDest8
{
    enum
    {
        Bpp = 1
    };
    static void Load(const u8* p, int d[3])
    {
        const SAntiAliasTables* t = GetAntiAliasTables();
        d[0] = t->Blue[*p], d[1] = t->Green[*p], d[2] = t->Red[*p];
    }
    static void Store(u8* p, const int v[3])
    {
        *p = GetAntiAliasTables()->Match(static_cast<u32>(v[2]), static_cast<u32>(v[1]), static_cast<u32>(v[0]));
    }
    static void StoreWhole(u8* p, int b, int g, int r, int)
    {
        const int v[3] = {b, g, r};
        Store(p, v);
    }
};

// Per-pixel blends of a source colour s (coverage k 0..255) into a destination pixel, with the tint c (blue,
// green, red, alpha bytes). 1020 = 4 x 255: below it a pixel is left alone; above 64004 = 255 x 255 - 1021 a
// pixel counts as opaque.
struct CBlendNormal
{
    template <class TDest> static void Blend(u8* p, const agg::rgba8& s, u32 k, const u8*)
    {
        const int a = static_cast<int>(s.a * k);
        if (a <= 1020) return;
        if (a > 64004) return TDest::StoreWhole(p, s.b, s.g, s.r, s.a);
        int d[3];
        TDest::Load(p, d);
        const int v[3] = {s.b, s.g, s.r};
        for (int i = 0; i < 3; ++i)
            d[i] = (d[i] * 65536 + (v[i] - d[i]) * a) >> 16;
        TDest::Store(p, d);
    }
};
struct CBlendTinted
{
    template <class TDest> static void Blend(u8* p, const agg::rgba8& s, u32 k, const u8* c)
    {
        const int a = static_cast<int>((s.a * k * c[3]) >> 8);
        if (a <= 1020) return;
        const int m[3] = {(s.b * c[0]) >> 8, (s.g * c[1]) >> 8, (s.r * c[2]) >> 8};
        if (a > 64004) return TDest::StoreWhole(p, m[0], m[1], m[2], 0);
        int d[3];
        TDest::Load(p, d);
        for (int i = 0; i < 3; ++i)
            d[i] = (d[i] * 65536 + (m[i] - d[i]) * a) >> 16;
        TDest::Store(p, d);
    }
};
struct CBlendAdditive
{
    template <class TDest> static void Blend(u8* p, const agg::rgba8& s, u32 k, const u8* c)
    {
        const u32 a = (s.a * k * c[3]) >> 8;
        if (a <= 1020) return;
        int d[3];
        TDest::Load(p, d);
        const u32 v[3] = {s.b, s.g, s.r};
        for (int i = 0; i < 3; ++i)
            d[i] = static_cast<int>(g_ClampTable[static_cast<u32>(d[i]) + ((((v[i] * c[i]) >> 8) * a) >> 16)]);
        TDest::Store(p, d);
    }
};
// The additive fill of shapes: the colour itself, weighed by coverage and its alpha (no tint).
struct CBlendSolidAdditive
{
    template <class TDest> static void Blend(u8* p, const agg::rgba8& s, u32 k, const u8*)
    {
        const u32 a = k * s.a;
        if (a <= 1020) return;
        int d[3];
        TDest::Load(p, d);
        const u32 v[3] = {s.b, s.g, s.r};
        for (int i = 0; i < 3; ++i)
            d[i] = static_cast<int>(g_ClampTable[static_cast<u32>(d[i]) + ((v[i] * a) >> 16)]);
        TDest::Store(p, d);
    }
};

// The tint bytes (blue, green, red, alpha) of a colour word, made through floats 0..1 and back.
inline void MakeTint(u32 Colour, u8 Tint[4])
{
    for (int i = 0; i < 4; ++i)
    {
        const float Channel = static_cast<float>((Colour >> (8 * i)) & 255) / 255.0f;
        Tint[i] = static_cast<u8>(Channel * 255.0f + 0.5f);
    }
}

// What AGG's scanline renderers ask of a pixel format, over a destination rendering buffer.
template <class TDest, class TBlend> class CFramePixelFormat
{
public:
    typedef agg::rgba8 color_type;
    typedef agg::order_bgra order_type;
    typedef agg::int8u value_type;
    typedef agg::const_row_info<agg::int8u> row_data;

    CFramePixelFormat(agg::rendering_buffer& Buffer, u32 Tint) : m_pBuffer(&Buffer) { MakeTint(Tint, m_Tint); }

    unsigned width() const { return m_pBuffer->width(); }
    unsigned height() const { return m_pBuffer->height(); }

    void blend_color_hspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u* covers,
                           agg::int8u cover)
    {
        u8* p = Pixel(x, y);
        for (unsigned i = 0; i < len; ++i, p += TDest::Bpp)
            TBlend::template Blend<TDest>(p, colors[i], covers ? covers[i] : cover, m_Tint);
    }
    void blend_solid_hspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers)
    {
        u8* p = Pixel(x, y);
        for (unsigned i = 0; i < len; ++i, p += TDest::Bpp)
            TBlend::template Blend<TDest>(p, c, covers[i], m_Tint);
    }
    void blend_hline(int x, int y, unsigned len, const color_type& c, agg::int8u cover)
    {
        u8* p = Pixel(x, y);
        for (unsigned i = 0; i < len; ++i, p += TDest::Bpp)
            TBlend::template Blend<TDest>(p, c, cover, m_Tint);
    }

private:
    u8* Pixel(int x, int y) { return m_pBuffer->row_ptr(y) + static_cast<std::ptrdiff_t>(x) * TDest::Bpp; }

    agg::rendering_buffer* m_pBuffer;
    u8 m_Tint[4];
};

template <class TDest> using CFramePixelFormatNormal = CFramePixelFormat<TDest, CBlendNormal>;
template <class TDest> using CFramePixelFormatTinted = CFramePixelFormat<TDest, CBlendTinted>;
template <class TDest> using CFramePixelFormatAdditive = CFramePixelFormat<TDest, CBlendAdditive>;

// The renderer set-ups of the extended blit: how the source is sampled and which pixel format writes.
enum EAggImageSetup
{
    AGG_BILINEAR_ADDITIVE,
    AGG_BILINEAR_NORMAL,
    AGG_BILINEAR_TINTED,
    AGG_NEAREST_NORMAL,
    AGG_NEAREST_TINTED,
    AGG_NEAREST_ADDITIVE,
};

// Whether AGG can write into the frame: uncompressed pixels of 16, 24 or 32 bits, or 8 bits once the palette
// tables of the anti-aliased lines exist.
bool CanAggRenderInto(CFrameInterface* pFrame);

// Draws the 32-bit source through the rasteriser's current shape into the destination, sampling the source through
// the interpolator (destination pixel to source pixel), with a transparent black background outside the source.
// Bilinear set-ups use AGG's filter over a clipping image accessor; nearest ones read the source rows directly and
// blend each sample as it is read, with the bytes of AGG's nearest-neighbour filter and the pixel formats above.
// Nothing happens when AGG cannot write into the destination.
void RenderAggImage(EAggImageSetup Setup, CFrameInterface* pDest, CFrameInterface* pSource, u32 Colour,
                    CAggInterpolator& Interpolator, CAggSpanAllocator& Allocator, CAggRasterizer& Rasterizer,
                    CAggScanline& Scanline);

// Fills the rasteriser's current shape with the colour word, blended normally or added. pWithin (in the frame's
// pixels), when given, limits the pixels drawn: there they are the very pixels the whole shape draws.
void RenderAggSolid(CFrameInterface* pDest, u32 Colour, bool bAdditive, CAggRasterizer& Rasterizer,
                    CAggScanline& Scanline, const CRect* pWithin = nullptr);
