// AGG over frames: the per-frame rendering buffer, the pixel formats by destination depth, and the renderer set-ups.
#include "frames/AggFrame.h"

#include "foundation/Debug.h"
#include "frames/FrameInterface.h"
#include "object/ClassInfo.h"
#include "properties/PObjectProperty.h"

#include <agg_dda_line.h>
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

// AGG's linear span interpolator over one span, stepped without a branch: begun as span_interpolator_linear begins
// (both ends of the span transformed, in 1/256 pixels), each axis stepped as its dda2_line_interpolator steps.
struct CNearestWalk
{
    struct SAxis
    {
        void Start(int From, int To, int Count)
        {
            const agg::dda2_line_interpolator Line(From, To, Count);
            At = Line.y(), Whole = Line.lft(), Remainder = Line.rem(), Mod = Line.mod(), Steps = Count <= 0 ? 1 : Count;
        }
        void Step()
        {
            Mod += Remainder;
            At += Whole;
            const int Over = Mod > 0;
            Mod -= Steps & -Over;
            At += Over;
        }
        int At, Whole, Remainder, Mod, Steps;
    };
    CNearestWalk(const agg::trans_affine& Transform, int x, int y, int Length)
    {
        const int Scale = CAggInterpolator::subpixel_scale;
        double tx = x + 0.5, ty = y + 0.5;
        Transform.transform(&tx, &ty);
        const int x1 = agg::iround(tx * Scale), y1 = agg::iround(ty * Scale);
        tx = x + 0.5 + static_cast<unsigned>(Length), ty = y + 0.5;
        Transform.transform(&tx, &ty);
        X.Start(x1, agg::iround(tx * Scale), Length);
        Y.Start(y1, agg::iround(ty * Scale), Length);
    }
    void Step() { X.Step(), Y.Step(); }
    SAxis X, Y;
};

// The nearest-neighbour draw: AGG's scanline walk with the sampling and the blend in one pass. No span of colours is
// stored, and a sample outside the source or of alpha 0 is passed over, as every blend leaves such a pixel alone.
// Each pixel's source coordinates come from the interpolator as AGG's nearest-neighbour filter takes them (begun at
// pixel centres on the whole span, before the renderer's clipping), and pixels outside the destination are clipped
// as AGG's base renderer clips them, so the bytes are those of that filter over a clipping image accessor
// (transparent black outside the source) rendered through the pixel formats above. Draw(p, Walk, Count, pCovers,
// Cover) draws the Count pixels from p on, the interpolator at the first of them, with their coverage bytes (or one
// Cover for all when pCovers is null).
template <class TDraw>
void RenderNearestFused(TDraw& Draw, agg::rendering_buffer& Dest, CAggInterpolator& Interpolator,
                        CAggRasterizer& Rasterizer, CAggScanline& Scanline)
{
    if (!Rasterizer.rewind_scanlines()) return;
    Scanline.reset(Rasterizer.min_x(), Rasterizer.max_x());
    const int Right = static_cast<int>(Dest.width()) - 1, Bottom = static_cast<int>(Dest.height()) - 1;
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
            // The part inside the destination: [First, Last) of the span.
            const int First = std::max(0, -x), Last = std::min(Length, Right - x + 1);
            if (First < Last)
            {
                CNearestWalk Walk(Interpolator.transformer(), x, y, Length);
                for (int i = 0; i < First; ++i)
                    Walk.Step();
                Draw(pRow + static_cast<std::ptrdiff_t>(x + First) * TDraw::Bpp, Walk, Last - First,
                     bOneCover ? nullptr : Span->covers + First, *Span->covers);
            }
            if (--NumSpans == 0) break;
        }
    }
}

// The 32-bit source's pixels, its geometry held by value (so that the compiler keeps it in registers while
// destination pixels are written).
struct CNearestSource
{
    explicit CNearestSource(const agg::rendering_buffer& Source)
        : pStart(Source.row_ptr(0)), Stride(Source.stride()), Width(Source.width()), Height(Source.height())
    {
    }
    // The source word (blue, green, red, alpha bytes) at the walk's position, which then moves on one pixel; 0
    // outside the source.
    u32 Sample(CNearestWalk& Walk) const
    {
        const int sx = Walk.X.At >> agg::image_subpixel_shift, sy = Walk.Y.At >> agg::image_subpixel_shift;
        Walk.Step();
        if (static_cast<unsigned>(sx) >= Width || static_cast<unsigned>(sy) >= Height) return 0;
        return Load32(pStart + static_cast<std::ptrdiff_t>(sy) * Stride + static_cast<std::ptrdiff_t>(sx) * 4);
    }
    const u8* pStart;
    std::ptrdiff_t Stride;
    unsigned Width, Height;
};

// Each pixel drawn as it is sampled, through BlendPixel(p, Word, Cover) (the source word's alpha above 0).
template <int BytesPerPixel, class TBlendPixel> struct CDrawEachPixel
{
    enum
    {
        Bpp = BytesPerPixel
    };
    void operator()(u8* p, CNearestWalk Walk, int Count, const u8* pCovers, u8 Cover) const
    {
        for (int i = 0; i < Count; ++i, p += Bpp)
            if (const u32 Word = Source.Sample(Walk); Word >= 0x01000000u)
                BlendPixel(p, Word, pCovers ? pCovers[i] : Cover);
    }
    CNearestSource Source;
    TBlendPixel BlendPixel;
};

// A blend of the pixel formats above, one source word at a time.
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
    u32 Tint[4];
};

// Blends and samples of many pixels at once, each also built for AVX2 and chosen when the processor has it: the same
// operations on the same lanes, so the same pixels. Clang refuses the 32-byte vectors in the default clone (its ABI
// check runs before inlining), so its builds (the fuzzers) leave every pixel to the callers' loops, which give the
// same result.
#if defined(__clang__)
template <bool bTinted> int Blend565Groups(u8*, const u32*, const u8*, int, const u32*)
{
    return 0;
}
int SampleGroups(const CNearestSource&, CNearestWalk&, u32*, int)
{
    return 0;
}
#else
// The same blends on eight pixels at once, in 32-bit lanes: source words, coverage and destination pixels. The
// expansion tables' entries are (i x 527 + 23) >> 6 (entry 11 raised by one) and (i x 259 + 33) >> 6, the packing
// tables' the nearest of Levels steps, floor((2 Levels c + 255) / 510). These helpers are always inlined, so no call
// passes the wide vectors across a function boundary (whose ABI would depend on the instruction set); the compiler
// reports that ABI note when the file ends, so the warning stays off to the end of the file.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef s32 CInts8 __attribute__((vector_size(32)));

[[gnu::always_inline]] inline CInts8 Expand5(CInts8 v)
{
    return ((v * 527 + 23) >> 6) + (v == 11 ? 1 : 0);
}
[[gnu::always_inline]] inline CInts8 PackLevels(CInts8 c, int Levels)
{
    const CInts8 y = (c * (2 * Levels) + 255) >> 1;
    return (y + (y >> 8) + 1) >> 8;
}
template <bool bTinted>
[[gnu::always_inline]] inline CInts8 Blend565Lanes(CInts8 Word, CInts8 Cover, CInts8 v, const u32* Tint)
{
    CInts8 b = Word & 255, g = (Word >> 8) & 255, r = (Word >> 16) & 255, a = (Word >> 24) & 255;
    if constexpr (bTinted)
    {
        a = (a * Cover * static_cast<int>(Tint[3])) >> 8;
        b = (b * static_cast<int>(Tint[0])) >> 8, g = (g * static_cast<int>(Tint[1])) >> 8,
        r = (r * static_cast<int>(Tint[2])) >> 8;
    }
    else
        a = a * Cover;
    const CInts8 db = Expand5(v & 31), dg = ((((v >> 5) & 63) * 259 + 33) >> 6), dr = Expand5(v >> 11);
    const CInts8 Opaque = a > 64004;
    b = (b & Opaque) | ((db + (((b - db) * a) >> 16)) & ~Opaque);
    g = (g & Opaque) | ((dg + (((g - dg) * a) >> 16)) & ~Opaque);
    r = (r & Opaque) | ((dr + (((r - dr) * a) >> 16)) & ~Opaque);
    const CInts8 Drawn = a > 1020;
    return ((PackLevels(r, 31) << 11 | PackLevels(g, 63) << 5 | PackLevels(b, 31)) & Drawn) | (v & ~Drawn);
}

// The groups of sixteen pixels of Count (source words, coverage bytes, 5-6-5 destination pixels); the rest is the
// caller's.
template <bool bTinted>
__attribute__((target_clones("avx2", "default"))) int Blend565Groups(u8* d, const u32* Words, const u8* Covers,
                                                                     int Count, const u32* Tint)
{
    typedef u8 CBytes16 __attribute__((vector_size(16)));
    typedef u16 CPixels16 __attribute__((vector_size(32)));
    typedef s32 CInts16 __attribute__((vector_size(64)));
    int i = 0;
    for (; i + 16 <= Count; i += 16)
    {
        u32 Any = 0;
        for (int j = 0; j < 16; ++j)
            Any |= Words[i + j];
        if (Any < 0x01000000u) continue;
        CInts16 w;
        std::memcpy(&w, Words + i, 64);
        CBytes16 k;
        std::memcpy(&k, Covers + i, 16);
        CPixels16 Old;
        std::memcpy(&Old, d + 2 * i, 32);
        const CInts16 Cover = __builtin_convertvector(k, CInts16), v = __builtin_convertvector(Old, CInts16);
        const CInts8 Low = Blend565Lanes<bTinted>(__builtin_shufflevector(w, w, 0, 1, 2, 3, 4, 5, 6, 7),
                                                  __builtin_shufflevector(Cover, Cover, 0, 1, 2, 3, 4, 5, 6, 7),
                                                  __builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7), Tint);
        const CInts8 High = Blend565Lanes<bTinted>(__builtin_shufflevector(w, w, 8, 9, 10, 11, 12, 13, 14, 15),
                                                   __builtin_shufflevector(Cover, Cover, 8, 9, 10, 11, 12, 13, 14, 15),
                                                   __builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15), Tint);
        const CPixels16 New = __builtin_convertvector(
            __builtin_shufflevector(Low, High, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), CPixels16);
        std::memcpy(d + 2 * i, &New, 32);
    }
    return i;
}

// The samples of the groups of eight of Count pixels into Words, the walk moved past them; the rest is the caller's.
// Eight lanes each walk every eighth pixel: a step of eight is the same line with eight times the increment, its
// whole part and remainder taken apart again, so each lane holds what eight single steps give.
struct SLanes
{
    CInts8 At, Mod;
    int Whole, Remainder, Steps;
    void Start(const CNearestWalk::SAxis& Axis, const CInts8& Ats, const CInts8& Mods)
    {
        At = Ats, Mod = Mods, Steps = Axis.Steps;
        const int Eight = 8 * Axis.Remainder;
        Whole = 8 * Axis.Whole + Eight / Steps, Remainder = Eight % Steps;
    }
    void Step()
    {
        Mod += Remainder;
        At += Whole;
        const CInts8 Over = Mod > 0;
        Mod -= Steps & Over;
        At -= Over;
    }
};

__attribute__((target_clones("avx2", "default"))) int SampleGroups(const CNearestSource& Source, CNearestWalk& Walk,
                                                                   u32* Words, int Count)
{
    if (Count < 8) return 0;
    CInts8 AtX, ModX, AtY, ModY;
    CNearestWalk Lane = Walk;
    for (int j = 0; j < 8; ++j)
    {
        if (j) Lane.Step();
        AtX[j] = Lane.X.At, ModX[j] = Lane.X.Mod, AtY[j] = Lane.Y.At, ModY[j] = Lane.Y.Mod;
    }
    SLanes X, Y;
    X.Start(Walk.X, AtX, ModX);
    Y.Start(Walk.Y, AtY, ModY);
    const CInts8 Width = CInts8{} + static_cast<int>(Source.Width), Height = CInts8{} + static_cast<int>(Source.Height);
    // The lanes move on only while another group follows, and the walk goes on from the last lane: no position is
    // reached that the interpolator would not reach.
    int i = 0;
    for (;;)
    {
        const CInts8 sx = X.At >> static_cast<int>(agg::image_subpixel_shift),
                     sy = Y.At >> static_cast<int>(agg::image_subpixel_shift);
        typedef u32 CUnsigned8 __attribute__((vector_size(32)));
        const CInts8 Inside = (reinterpret_cast<CUnsigned8>(sx) < reinterpret_cast<CUnsigned8>(Width)) &
                              (reinterpret_cast<CUnsigned8>(sy) < reinterpret_cast<CUnsigned8>(Height));
        for (int j = 0; j < 8; ++j)
            Words[i + j] = Inside[j] ? Load32(Source.pStart + static_cast<std::ptrdiff_t>(sy[j]) * Source.Stride +
                                              static_cast<std::ptrdiff_t>(sx[j]) * 4)
                                     : 0;
        i += 8;
        if (i + 8 > Count) break;
        X.Step();
        Y.Step();
    }
    Walk.X.At = X.At[7], Walk.X.Mod = X.Mod[7], Walk.Y.At = Y.At[7], Walk.Y.Mod = Y.Mod[7];
    Walk.Step();
    return i;
}
#endif

// 5-6-5 destinations with the packing tables built: a span is sampled in pieces, each blended sixteen pixels at a
// time and the rest one by one.
template <bool bTinted> struct CDraw565
{
    enum
    {
        Bpp = 2
    };
    void operator()(u8* p, CNearestWalk Walk, int Count, const u8* pCovers, u8 Cover) const
    {
        constexpr int kPiece = 128;
        u32 Words[kPiece];
        u8 Covers[kPiece];
        for (int Done = 0; Done < Count; Done += kPiece)
        {
            const int n = std::min(kPiece, Count - Done);
            u32 Any = 0;
            for (int i = SampleGroups(Source, Walk, Words, n); i < n; ++i)
                Words[i] = Source.Sample(Walk);
            for (int i = 0; i < n; ++i)
                Any |= Words[i];
            if (Any < 0x01000000u) continue;
            if (pCovers)
                std::memcpy(Covers, pCovers + Done, static_cast<std::size_t>(n));
            else
                std::memset(Covers, Cover, static_cast<std::size_t>(n));
            u8* d = p + 2 * Done;
            for (int i = Blend565Groups<bTinted>(d, Words, Covers, n, BlendPixel.Tint); i < n; ++i)
                if (Words[i] >= 0x01000000u) BlendPixel(d + 2 * i, Words[i], Covers[i]);
        }
    }
    CNearestSource Source;
    CBlendPixel565<bTinted> BlendPixel;
};

template <class TDest>
void RenderNearestSetup(EAggImageSetup Setup, agg::rendering_buffer& Dest, agg::rendering_buffer& Source, u32 Colour,
                        CAggInterpolator& Interpolator, CAggRasterizer& Rasterizer, CAggScanline& Scanline)
{
    auto Render = [&](auto Draw) { RenderNearestFused(Draw, Dest, Interpolator, Rasterizer, Scanline); };
    const CNearestSource Pixels(Source);
    if constexpr (std::is_same_v<TDest, CFrameDest16>)
        if (g_Blue5Table[128] && Setup != AGG_NEAREST_ADDITIVE)
        {
            if (Setup == AGG_NEAREST_NORMAL)
                Render(CDraw565<false>{Pixels, CBlendPixel565<false>(Colour)});
            else
                Render(CDraw565<true>{Pixels, CBlendPixel565<true>(Colour)});
            return;
        }
    auto RenderEachPixel = [&](auto BlendTag) {
        typedef CBlendPixel<TDest, decltype(BlendTag)> TBlendPixel;
        Render(CDrawEachPixel<TDest::Bpp, TBlendPixel>{Pixels, TBlendPixel(Colour)});
    };
    if (Setup == AGG_NEAREST_NORMAL)
        RenderEachPixel(CBlendNormal());
    else if (Setup == AGG_NEAREST_TINTED)
        RenderEachPixel(CBlendTinted());
    else
        RenderEachPixel(CBlendAdditive());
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
                    CAggScanline& Scanline, const CRect* pWithin)
{
    agg::rendering_buffer& Dest = *GetAggRenderingBuffer(pDest)->m_pRenderingBuffer;
    const agg::rgba8 Fill(Colour >> 16 & 255, Colour >> 8 & 255, Colour & 255, Colour >> 24);
    WithDestPixels(pDest, [&](auto DestTag) {
        typedef decltype(DestTag) TDest;
        auto Render = [&](auto* pFormatTag) {
            typedef std::remove_pointer_t<decltype(pFormatTag)> TFormat;
            TFormat Format(Dest, Colour);
            agg::renderer_base<TFormat> Base(Format);
            // The spans are cut, not the shape: every pixel inside keeps its coverage.
            if (pWithin && (pWithin->left >= pWithin->right || pWithin->top >= pWithin->bottom ||
                            !Base.clip_box(pWithin->left, pWithin->top, pWithin->right - 1, pWithin->bottom - 1)))
                return;
            agg::render_scanlines_aa_solid(Rasterizer, Scanline, Base, Fill);
        };
        if (bAdditive)
            Render(static_cast<CFramePixelFormat<TDest, CBlendSolidAdditive>*>(nullptr));
        else
            Render(static_cast<CFramePixelFormatNormal<TDest>*>(nullptr));
    });
}
