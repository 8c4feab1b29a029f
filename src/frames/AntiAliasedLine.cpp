// DrawAALine: Wu lines in 16.16 fixed point for 8-, 16-, 24- and 32-bit frames, and their 8-bit tables.
#include "frames/AntiAliasedLine.h"

#include "blit/BlitLoops.h"
#include "blit/Pixels.h"
#include "foundation/Assert.h"
#include "foundation/Debug.h"
#include "frames/FrameInterface.h"
#include "frames/Palette.h"
#include "platform/HalSystem.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
// Null until InitAntiAliasedLines has found a usable palette, and null again after
// FreeAntiAliasedLines; while it is null, 8-bit lines draw nothing.
SAntiAliasTables* g_pAntiAliasTables = nullptr;

constexpr int kOne = 1 << NUM_FRACTIONAL_BITS;
constexpr int kWholeMask = ~(kOne - 1);

// One line walk for every depth: Blend(pixel address, weight 0..255). Both end points lie inside the frame; pWithin,
// when given, limits the pixels blended to those it holds, the walk itself unchanged.
template <int Bpp, class TBlend>
void WalkLine(CFrameInterface* pFrame, int X1, int Y1, int X2, int Y2, const CRect* pWithin, TBlend Blend)
{
    u8* pDestBits = pFrame->GetBufferForRead();
    JASSERT(pDestBits);
    const u32* pRows = pFrame->GetRowTable();
    const int Width = static_cast<int>(pFrame->GetWidth());
    const int Height = static_cast<int>(pFrame->GetHeight());
    // The row table counts in pixels, not bytes: x is added to the row's entry before the sum is
    // multiplied by Bpp. There is no bounds check here, so callers must have proved the position
    // first.
    auto Plot = [&](int x, int y, u32 Weight) {
        Blend(pDestBits + (static_cast<std::size_t>(pRows[y]) + static_cast<std::size_t>(x)) * Bpp, Weight);
    };
    // Starts as the whole frame and is narrowed to the part pWithin shares with it, so a pWithin
    // reaching past the frame cannot let a pixel outside through.
    CRect Plotted(0, 0, Width, Height);
    if (pWithin && !ClipRect(*pWithin, &Plotted)) return;
    auto PlotGuarded = [&](int x, int y, u32 Weight) {
        if (x >= Plotted.left && x < Plotted.right && y >= Plotted.top && y < Plotted.bottom) Plot(x, y, Weight);
    };

    int DistX = X2 - X1, DistY = Y2 - Y1;
    // The longer axis is stepped one pixel at a time so that the line has no gaps; equal distances
    // take the column walk below.
    if (std::abs(DistX) < std::abs(DistY))
    {
        // Rows are whole; the column carries the fraction.
        Y1 &= kWholeMask;
        Y2 &= kWholeMask;
        // The loop only counts upward, so a line running up is walked from its other end. Both
        // distances change sign together, which keeps the slope.
        if (DistY < 0)
        {
            std::swap(X1, X2);
            std::swap(Y1, Y2);
            DistX = -DistX;
            DistY = -DistY;
        }
        JASSERT(Y1 <= Y2);
        // Column change per row in 16.16: 1.5 columns over 3 rows gives 0.5, or 32768. DistY still
        // holds the distance from before the rows were made whole: rows 0.9 to 2.1 hold one whole
        // row of distance, yet the loop visits rows 0, 1 and 2, which is two steps.
        int XStep = HalFixedDivide(DistX, std::abs(DistY), NUM_FRACTIONAL_BITS);
        // Pulls the step toward zero until the whole rows of the distance no longer carry the
        // column past DistX, whichever way the division rounded.
        while (std::llabs(static_cast<s64>(XStep) * (DistY >> NUM_FRACTIONAL_BITS)) > std::abs(DistX))
            XStep += XStep > 0 ? -1 : 1;
        JASSERT(std::llabs(static_cast<s64>(XStep) * (DistY >> NUM_FRACTIONAL_BITS)) <= std::abs(DistX));
        // The walk may end up to one column past X2 (one more row than the distance holds): two columns of margin
        // keep the pixel and its neighbour inside.
        const int c1 = X1 >> NUM_FRACTIONAL_BITS, c2 = X2 >> NUM_FRACTIONAL_BITS;
        // The column moves in one direction only, so testing both ends covers the rows between.
        // With a width of 100 the ends lie in 1 to 97; one column too far gives 98, and its right
        // neighbour 99 is still inside.
        const bool bFast = !pWithin && c1 > 0 && c1 < Width - 2 && c2 > 0 && c2 < Width - 2;
        int m = X1;
        for (int y = Y1 >> NUM_FRACTIONAL_BITS; y <= Y2 >> NUM_FRACTIONAL_BITS; ++y, m += XStep)
        {
            // The top 8 bits of the fraction split the weight between two neighbours, the sum
            // staying 255: at column 5.5, f is 128, so column 5 gets 127 and column 6 gets 128.
            const u32 f = static_cast<u32>(m >> 8) & 255;
            // The extra step can take m below zero at the left edge, where the shift alone would
            // give column -1.
            const int x = m < 0 ? 0 : m >> NUM_FRACTIONAL_BITS;
            if (bFast)
            {
                Plot(x, y, 255 - f);
                Plot(x + 1, y, f);
            }
            else
            {
                PlotGuarded(x, y, 255 - f);
                // In the frame's last column this neighbour lies outside and is dropped, while the
                // pixel before it is still drawn.
                PlotGuarded(x + 1, y, f);
            }
        }
    }
    else
    {
        // The same walk with the axes exchanged: columns are whole, and the row carries the
        // fraction and is shared between y and y + 1.
        X1 &= kWholeMask;
        X2 &= kWholeMask;
        if (DistX < 0)
        {
            std::swap(X1, X2);
            std::swap(Y1, Y2);
            DistX = -DistX;
            DistY = -DistY;
        }
        JASSERT(X2 >= X1);
        int YStep = HalFixedDivide(DistY, std::abs(DistX), NUM_FRACTIONAL_BITS);
        while (std::llabs(static_cast<s64>(YStep) * (DistX >> NUM_FRACTIONAL_BITS)) > std::abs(DistY))
            YStep += YStep > 0 ? -1 : 1;
        JASSERT(std::llabs(static_cast<s64>(YStep) * (DistX >> NUM_FRACTIONAL_BITS)) <= std::abs(DistY));
        const int r1 = Y1 >> NUM_FRACTIONAL_BITS, r2 = Y2 >> NUM_FRACTIONAL_BITS;
        const bool bFast = !pWithin && r1 > 0 && r1 < Height - 2 && r2 > 0 && r2 < Height - 2;
        int m = Y1;
        for (int x = X1 >> NUM_FRACTIONAL_BITS; x <= X2 >> NUM_FRACTIONAL_BITS; ++x, m += YStep)
        {
            const u32 f = static_cast<u32>(m >> 8) & 255;
            const int y = m < 0 ? 0 : m >> NUM_FRACTIONAL_BITS;
            if (bFast)
            {
                Plot(x, y, 255 - f);
                Plot(x, y + 1, f);
            }
            else
            {
                PlotGuarded(x, y, 255 - f);
                PlotGuarded(x, y + 1, f);
            }
        }
    }
}

// old + w (colour - old) / 256, the division truncating toward zero.
inline int Toward256(int Old, int Colour, int Weight)
{
    // The result stays between Old and Colour. Weight 255 is not quite full: from 0 to 255 it
    // gives 254.
    return Old + Weight * (Colour - Old) / 256;
}
} // namespace

// Palette indices cannot be mixed directly, so each pixel is looked up as red, green and blue,
// blended there, and turned back into an index by Match.
void DrawAALine8(CFrameInterface* pFrame, int X1, int Y1, int X2, int Y2, u8 ColourIndex, const CRect* pWithin)
{
    const SAntiAliasTables* t = g_pAntiAliasTables;
    if (!t) return;
    const int cr = t->Red[ColourIndex], cg = t->Green[ColourIndex], cb = t->Blue[ColourIndex];
    WalkLine<1>(pFrame, X1, Y1, X2, Y2, pWithin, [t, cr, cg, cb](u8* p, u32 w) {
        const int Weight = static_cast<int>(w);
        *p = t->Match(static_cast<u32>(Toward256(t->Red[*p], cr, Weight)),
                      static_cast<u32>(Toward256(t->Green[*p], cg, Weight)),
                      static_cast<u32>(Toward256(t->Blue[*p], cb, Weight)));
    });
}

void DrawAALine16(CFrameInterface* pFrame, int X1, int Y1, int X2, int Y2, u16 Colour565, const CRect* pWithin)
{
    const int cr = Colour565 >> 11, cg = (Colour565 >> 5) & 63, cb = Colour565 & 31;
    WalkLine<2>(pFrame, X1, Y1, X2, Y2, pWithin, [cr, cg, cb](u8* p, u32 w) {
        const u32 Old = Load16(p);
        const int r = static_cast<int>(Old >> 11), g = static_cast<int>((Old >> 5) & 63),
                  b = static_cast<int>(Old & 31);
        // The weight is cut to the width of the channel, 0..31 for red and blue and 0..63 for
        // green.
        const int w5 = static_cast<int>(w >> 3), w6 = static_cast<int>(w >> 2);
        // Arithmetic shifts: these divisions go toward minus infinity.
        const int nr = r + ((w5 * (cr - r)) >> 5);
        // Rounding down makes the two directions differ: at full weight red rises from 0 toward 31
        // only to 30, but falls from 31 to 0.
        const int ng = g + ((w6 * (cg - g)) >> 6);
        const int nb = b + ((w5 * (cb - b)) >> 5);
        // No masking is needed, because each blended channel stays between its old value and the
        // colour's.
        Store16(p, static_cast<u32>(nr << 11 | ng << 5 | nb));
    });
}

void DrawAALine24(CFrameInterface* pFrame, int X1, int Y1, int X2, int Y2, const u8 Colour[3], const CRect* pWithin)
{
    const int c0 = Colour[0], c1 = Colour[1], c2 = Colour[2];
    WalkLine<3>(pFrame, X1, Y1, X2, Y2, pWithin, [c0, c1, c2](u8* p, u32 w) {
        const int Weight = static_cast<int>(w);
        p[0] = static_cast<u8>(Toward256(p[0], c0, Weight));
        p[1] = static_cast<u8>(Toward256(p[1], c1, Weight));
        p[2] = static_cast<u8>(Toward256(p[2], c2, Weight));
    });
}

// The top byte of Colour32 is an alpha that scales the coverage: alpha 128 with weight 255 gives
// 127. The pixel's own fourth byte is left as it was.
void DrawAALine32(CFrameInterface* pFrame, int X1, int Y1, int X2, int Y2, u32 Colour32, const CRect* pWithin)
{
    const int c[3] = {static_cast<int>(Colour32 & 255), static_cast<int>((Colour32 >> 8) & 255),
                      static_cast<int>((Colour32 >> 16) & 255)};
    const u32 Alpha = Colour32 >> 24;
    WalkLine<4>(pFrame, X1, Y1, X2, Y2, pWithin, [c, Alpha](u8* p, u32 w) {
        const int Weight = static_cast<int>((Alpha * w) >> 8);
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<u8>(p[i] + Weight * (c[i] - p[i]) / 255);
    });
}

// The end points are shifted by the frame's offset, but pWithin is passed on unshifted, so it must
// already be in the frame's pixels.
void DrawAALine(CFrameInterface* pFrame, float X1, float Y1, float X2, float Y2, const CColor& Colour,
                const CRect* pWithin)
{
    JASSERT(!(pFrame->GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS));
    // The line is walked in the frame's pixel coordinates and clipped to its pixels.
    const float dx = static_cast<float>(pFrame->GetXOffset()), dy = static_cast<float>(pFrame->GetYOffset());
    X1 -= dx, Y1 -= dy, X2 -= dx, Y2 -= dy;
    const int Width = static_cast<int>(pFrame->GetWidth()), Height = static_cast<int>(pFrame->GetHeight());
    // The frame's edges must fit 16.16 in 32 bits, and so must the differences of the end points that the clipping
    // takes: end points further out than half that are clipped in floats first (to the frame, so non-negative).
    constexpr int kMaxExtent = 32767;
    // 32767 << 16 is 2147418112, which still fits a signed 32-bit integer; 32768 would not. Larger
    // or empty frames draw nothing.
    if (Width <= 0 || Height <= 0 || Width > kMaxExtent || Height > kMaxExtent) return;
    // A NaN would pass the limit test below, as its comparisons are false, and converting it to an
    // integer is undefined.
    for (float v : {X1, Y1, X2, Y2})
        if (!std::isfinite(v)) return;
    // Two ends at -16383 and 16383 differ by 32766, which still fits 16.16.
    constexpr float kLimit = 16383.0f;
    if (std::fabs(X1) >= kLimit || std::fabs(Y1) >= kLimit || std::fabs(X2) >= kLimit || std::fabs(Y2) >= kLimit)
    {
        const float Clip[4] = {0.0f, 0.0f, static_cast<float>(Width), static_cast<float>(Height)};
        if (!ClipLineF(Clip, &X1, &Y1, &X2, &Y2)) return;
    }
    int x1 = static_cast<int>(X1 * 65536.0), y1 = static_cast<int>(Y1 * 65536.0);
    int x2 = static_cast<int>(X2 * 65536.0), y2 = static_cast<int>(Y2 * 65536.0);
    const CRect Clip(0, 0, Width << NUM_FRACTIONAL_BITS, Height << NUM_FRACTIONAL_BITS);
    // Still needed after the float clipping, which is skipped for nearer end points such as x =
    // -20.
    if (!ClipLine(Clip, &x1, &y1, &x2, &y2)) return;

    switch (pFrame->GetFlags() & CFrameInterface::FLAG_DEPTH_BITS)
    {
    case CFrameInterface::FLAG_DEPTH_8:
        // The 8-bit line drops the fractions of its end points, so a level line at row 5.5 is
        // drawn as if at row 5.
        DrawAALine8(pFrame, x1 & kWholeMask, y1 & kWholeMask, x2 & kWholeMask, y2 & kWholeMask, Colour.GetColor8(), pWithin);
        break;
    case CFrameInterface::FLAG_DEPTH_16:
        DrawAALine16(pFrame, x1, y1, x2, y2, Colour.m_Color16, pWithin);
        break;
    case CFrameInterface::FLAG_DEPTH_24: {
        const u8 Bytes[3] = {Colour.m_Color24.Blue, Colour.m_Color24.Green, Colour.m_Color24.Red};
        DrawAALine24(pFrame, x1, y1, x2, y2, Bytes, pWithin);
        break;
    }
    case CFrameInterface::FLAG_DEPTH_32: {
        u32 Word;
        std::memcpy(&Word, &Colour.m_Color32, 4);
        DrawAALine32(pFrame, x1, y1, x2, y2, Word, pWithin);
        break;
    }
    default:
        JASSERT(0);
    }
}

// The tables are a copy of the palette's colours, so a later palette change shows only after
// another call, which refills the same object. Without an RGB table the call leaves things as they
// were.
void InitAntiAliasedLines()
{
    CPalette& Palette = GetGamePalette();
    if (Palette.GetType() != CPalette::kTypeRGB || !Palette.HasTable()) return;
    if (!g_pAntiAliasTables) g_pAntiAliasTables = JNEW SAntiAliasTables;
    SAntiAliasTables& t = *g_pAntiAliasTables;
    for (int i = 0; i < 256; ++i)
        Palette.GetColor(i, t.Red[i], t.Green[i], t.Blue[i]);
    for (u32 v = 0; v < 256; ++v)
    {
        // Each channel keeps its top 5 bits, placed so that the three shares add up to an index
        // into Inverse: red 200, green 100, blue 50 give 25600 + 384 + 6 = 25990, the cell whose
        // centre is 204, 100, 52.
        t.RedShare[v] = static_cast<u16>((v >> 3) << 10);
        t.GreenShare[v] = static_cast<u16>((v >> 3) << 5);
        t.BlueShare[v] = static_cast<u16>(v >> 3);
    }
    // Each cell is matched by its centre; 0 (transparent) and 255 are never chosen.
    for (u32 i = 0; i < 32768; ++i)
        t.Inverse[i] = Palette.FindClosestColor((i >> 10) * 8 + 4, ((i >> 5) & 31) * 8 + 4, (i & 31) * 8 + 4, 1, 255);
}

// Pointers obtained earlier from GetAntiAliasTables dangle after this. Clearing the global lets a
// later InitAntiAliasedLines allocate afresh and makes a second call harmless.
void FreeAntiAliasedLines()
{
    delete g_pAntiAliasTables;
    g_pAntiAliasTables = nullptr;
}

const SAntiAliasTables* GetAntiAliasTables()
{
    return g_pAntiAliasTables;
}
