// CFrame pixel operations: clears and fills, solid rectangles with alpha, lines, single pixels, hit tests,
// remapping, and the scans the fonts, filters and sprites use.
#include "frames/Frame.h"

#include "blit/BlitLoops.h"
#include "blit/Pixels.h"
#include "foundation/Assert.h"
#include "foundation/Point.h"
#include "frames/AntiAliasedLine.h"
#include "frames/Font.h"
#include "math/FastMath.h"
#include "math/Random.h"
#include "math/Shape2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The rect intersected with the frame's rect and moved into pixel coordinates; false when empty.
bool ToPixelRect(CFrame& Frame, CRect* pRect)
{
    CRect Bounds;
    Frame.GetRect(&Bounds);
    // The clip comes before the shift because Bounds is in drawing coordinates. Afterwards left
    // and top are at least 0 and can index rows directly. With x offset -10 and width 32, a rect
    // from -20 to 0 is clipped to -10 to 0 and shifted to 0 to 10.
    if (!ClipRect(Bounds, pRect)) return false;
    pRect->Offset(-Frame.GetXOffset(), -Frame.GetYOffset());
    return true;
}

// The guard before direct pixel access: in a run-length frame the buffer holds codes, so row start
// plus x would not address a pixel.
bool IsPlain(CFrame& Frame)
{
    return Frame.m_pBuffer && Frame.m_pRowTable && !(Frame.m_Flags & CFrameInterface::FLAG_COMPRESSION_BITS);
}

// Writes the colour in the frame's form at p.
inline void PutColour(u8* p, int Bpp, const CColor& Colour)
{
    switch (Bpp)
    {
    case 1:
        *p = Colour.GetColor8();
        break;
    case 2:
        Store16(p, Colour.m_Color16);
        break;
    case 3:
        // Copied as three bytes, because a wider store would run into the next pixel.
        std::memcpy(p, &Colour.m_Color24, 3);
        break;
    case 4:
        std::memcpy(p, &Colour.m_Color32, 4);
        break;
    default:
        break;
    }
}
} // namespace

void CFrame::Clear()
{
    // Announced before the test for a plain frame, so a compressed frame that stays untouched is
    // reported as changed too. The other writing methods here keep the same order.
    MarkPixelsChanged();
    if (!IsPlain(*this)) return;
    // The scan width counts pixels, hence the factor of bytes per pixel; padding at the row ends
    // is cleared along with the rows.
    std::memset(m_pBuffer, 0, static_cast<std::size_t>(GetScanWidth()) * m_Height * GetBytesPerPixel());
}

void CFrame::ClearRect(const CRect& Rect)
{
    MarkPixelsChanged();
    CRect r = Rect;
    if (!IsPlain(*this) || !ToPixelRect(*this, &r)) return;
    const int Bpp = GetBytesPerPixel();
    // Row table entries count pixels, not bytes, so the column is added before scaling: entry 640,
    // left 5 and 2 bytes per pixel start at byte 1290.
    for (int y = r.top; y < r.bottom; ++y)
        std::memset(m_pBuffer + (static_cast<std::size_t>(m_pRowTable[y]) + r.left) * Bpp, 0,
                    static_cast<std::size_t>(r.Width()) * Bpp);
}

void CFrame::Fill(const CColor& Colour)
{
    MarkPixelsChanged();
    if (!IsPlain(*this)) return;
    const int Bpp = GetBytesPerPixel();
    if (Bpp == 1)
    {
        std::memset(m_pBuffer, Colour.GetColor8(), static_cast<std::size_t>(m_Width) * m_Height);
        return;
    }
    // The colour replaces the pixels whatever its alpha; blending is left to FillRect.
    for (u32 y = 0; y < m_Height; ++y)
    {
        u8* p = m_pBuffer + static_cast<std::size_t>(m_pRowTable[y]) * Bpp;
        for (u32 x = 0; x < m_Width; ++x, p += Bpp)
            PutColour(p, Bpp, Colour);
    }
}

void CFrame::FillWithByte(int Value)
{
    MarkPixelsChanged();
    if (!IsPlain(*this)) return;
    // Value goes into each byte rather than each pixel: 0x12 in a 16-bit frame gives pixels of
    // 0x1212.
    FillBytes(m_pBuffer, Value, static_cast<int>(m_Width) * m_Height * GetBytesPerPixel());
}

void CFrame::FillRect(const CRect& Rect, const CColor& Colour)
{
    MarkPixelsChanged();
    // The corners are ordered before clipping, since swapped ones would form an empty rect and
    // nothing would be drawn.
    CRect r(std::min(Rect.left, Rect.right), std::min(Rect.top, Rect.bottom), std::max(Rect.left, Rect.right),
            std::max(Rect.top, Rect.bottom));
    if (!IsPlain(*this) || !ToPixelRect(*this, &r)) return;
    const int Bpp = GetBytesPerPixel();
    const u32 Alpha = Colour.GetAlpha();
    for (int y = r.top; y < r.bottom; ++y)
    {
        u8* p = m_pBuffer + (static_cast<std::size_t>(m_pRowTable[y]) + r.left) * Bpp;
        const int Count = r.Width();
        switch (Bpp)
        {
        // Alpha plays no part at 8 bits, nor at 24 bits below: both overwrite the span.
        case 1:
            std::memset(p, Colour.GetColor8(), static_cast<std::size_t>(Count));
            break;
        case 2:
            // Below 4 the blend moves no field of a 5-6-5 pixel.
            if (Alpha < 4) return;
            if (Alpha == 255)
                for (int i = 0; i < Count; ++i)
                    Store16(p + 2 * i, Colour.m_Color16);
            else
                BlendSpan565(p, nullptr, Colour.m_Color16, Alpha, static_cast<u32>(Count));
            break;
        case 3:
            for (int i = 0; i < Count; ++i)
                std::memcpy(p + 3 * i, &Colour.m_Color24, 3);
            break;
        case 4:
            // Alphas 0 to 7 draw nothing, 8 to 247 blend, and 248 to 255 store the colour
            // directly. Leaving the whole method is right here because the alpha is the same for
            // every row.
            if (Alpha <= 7) return;
            if (Alpha >= 248)
                for (int i = 0; i < Count; ++i)
                    std::memcpy(p + 4 * i, &Colour.m_Color32, 4);
            else
                BlendFill32(p,
                            static_cast<u32>(Colour.GetRed()) << 16 | static_cast<u32>(Colour.GetGreen()) << 8 |
                                Colour.GetBlue(),
                            Alpha, static_cast<u32>(Count));
            break;
        default:
            return;
        }
    }
}

void CFrame::DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour)
{
    DrawLinePart(X1, Y1, X2, Y2, Colour, nullptr);
}

void CFrame::DrawLinePart(int X1, int Y1, int X2, int Y2, const CColor& Colour, const CRect* pPart)
{
    MarkPixelsChanged();
    if (!IsPlain(*this)) return;
    CRect Bounds;
    GetRect(&Bounds);
    if (!ClipLine(Bounds, &X1, &Y1, &X2, &Y2)) return;
    // The line steps from the same ends whatever part is drawn: a slanted line cut at the part's edge would start
    // again there and step through other pixels. An upright, level or diagonal one steps through the same pixels cut.
    CRect Part = Bounds;
    if (pPart && !ClipRect(*pPart, &Part)) return;
    const bool bStraight = X1 == X2 || Y1 == Y2 || std::abs(X2 - X1) == std::abs(Y2 - Y1);
    if (pPart && bStraight && !ClipLine(Part, &X1, &Y1, &X2, &Y2)) return;
    // Clipping worked in drawing coordinates, stepping works in pixel coordinates; the part and
    // the end points have to move together or the test in Put would compare different systems.
    Part.Offset(-m_XOffset, -m_YOffset);
    X1 -= m_XOffset, X2 -= m_XOffset, Y1 -= m_YOffset, Y2 -= m_YOffset;
    const int Bpp = GetBytesPerPixel();
    u8* pBits = GetBufferForRead();
    const u32* pRows = GetRowTable();
    if (!pBits || !pRows || !Bpp) return;
    // For a slanted line this test does the cutting: all its pixels are walked and those outside
    // the part are dropped. A straight line arrives with its ends already inside the part.
    auto Put = [&](int x, int y) {
        if (x >= Part.left && x < Part.right && y >= Part.top && y < Part.bottom)
            PutColour(pBits + (static_cast<std::size_t>(pRows[y]) + x) * Bpp, Bpp, Colour);
    };
    const int dx = std::abs(X2 - X1), dy = std::abs(Y2 - Y1);
    const int sx = X2 >= X1 ? 1 : -1, sy = Y2 >= Y1 ? 1 : -1;
    int x = X1, y = Y1;
    if (dx >= dy)
    {
        // Integer line stepping along x, with y following when the error reaches dx; starting at
        // half of dx centres the steps. From (0,0) to (5,2) the error starts at 2 and y runs 0, 0,
        // 1, 1, 2, 2 for x from 0 to 5.
        int Error = dx >> 1;
        for (;;)
        {
            Put(x, y);
            // Tested between drawing and stepping, so both ends are drawn and a line of a single
            // point puts one pixel and stops.
            if (x == X2) break;
            Error += dy;
            if (Error >= dx) Error -= dx, y += sy;
            x += sx;
        }
    }
    else
    {
        // The same with the axes swapped for steep lines: y advances on every step, so no row is
        // left without a pixel.
        int Error = dy >> 1;
        for (;;)
        {
            Put(x, y);
            if (y == Y2) break;
            Error += dx;
            if (Error >= dy) Error -= dy, x += sx;
            y += sy;
        }
    }
}

void CFrame::DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width)
{
    DrawLineFPart(X1, Y1, X2, Y2, Colour, Width, nullptr);
}

// Takes one of two routes. Below 32 bits the line goes to DrawAALine, which is not given the
// width, so Width has no effect there beyond having to be finite and within the limit. At 32 bits
// the line becomes a four-cornered shape of that width and is rendered like any other shape.
void CFrame::DrawLineFPart(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width,
                           const CRect* pPart)
{
    MarkPixelsChanged();
    if (!m_pBuffer) return;
    // Coordinates go through integer conversions downstream: refuse what has no integer meaning.
    for (float v : {X1, Y1, X2, Y2, Width})
        if (!std::isfinite(v) || std::fabs(v) > 1.0e9f) return;
    // Both draws take the part in the frame's pixels.
    CRect Part;
    if (pPart)
        Part =
            CRect(pPart->left - m_XOffset, pPart->top - m_YOffset, pPart->right - m_XOffset, pPart->bottom - m_YOffset);
    if (GetBitDepth() != 32)
    {
        // The end points are passed on as given; only the part has been shifted by the frame's
        // offsets.
        DrawAALine(this, X1, Y1, X2, Y2, Colour, pPart ? &Part : nullptr);
        return;
    }
    // A quarter turn added to the line's direction gives its normal, and (hx, hy) is half the
    // width along it. For a line from (0,0) to (10,0) of width 2 that is about (0,1), so the
    // corners are (0,-1), (10,-1), (10,1) and (0,1).
    float Angle = FastAtan2(Y2 - Y1, X2 - X1) + 1.5707964f;
    if (Angle < 0.0f) Angle += 6.2831855f;
    if (Angle >= 6.2831855f) Angle -= 6.2831855f;
    float Sin, Cos;
    FastSinCos(Angle, &Sin, &Cos);
    const float hx = Cos * Width * 0.5f, hy = Sin * Width * 0.5f;
    CShape2D Shape(4);
    Shape.MoveTo(X1 - hx, Y1 - hy);
    Shape.LineTo(X2 - hx, Y2 - hy);
    Shape.LineTo(X2 + hx, Y2 + hy);
    Shape.LineTo(X1 + hx, Y1 + hy);
    Shape.Close();
    CShapeFill Paint;
    Paint.m_Color = Colour;
    Paint.m_Flags = 0;
    // Whole, as any other shape drawn into this frame; a part only as the frame's own pixels.
    if (pPart)
        RenderShapePart(Shape, Paint, &Part);
    else
        RenderShape2D(Shape, Paint);
}

// Finds the run that covers pixel X of row Y in one run-length plane. A code with bit 7 set skips
// as many pixels as its low 7 bits say. Otherwise the low 6 bits count the pixels, followed by one
// value per pixel if bit 6 is set, or by a single repeated value if not. False means the plane
// does not cover the pixel, is absent, or its data breaks off. Y is not checked here, so callers
// must test it against the height first.
bool CFrame::FindInRun(const u8* pPlane, const u32* pRows, int X, int Y, int Bpp, const u8** ppValue, int* pAlphaIndex)
{
    if (!pPlane || !pRows) return false;
    u32 Size;
    // The plane opens with its own size in four bytes, and that size bounds the reads below. A row
    // offset under 4 would point into this header.
    std::memcpy(&Size, pPlane, 4);
    if (pRows[Y] < 4 || pRows[Y] >= Size) return false;
    const u8* p = pPlane + pRows[Y];
    const u8* pEnd = pPlane + Size;
    int x = 0, AlphaIndex = 0;
    // With one-byte values, the codes 83 42 0A 0B 03 07 (hex) skip pixels 0 to 2, give 0A and 0B
    // to pixels 3 and 4, and 07 to pixels 5 to 7. X = 4 yields 0B with alpha index 1; X = 6 yields
    // 07 with alpha index 2.
    while (x <= X && x < m_Width && p < pEnd)
    {
        const u32 Code = *p++;
        const int n = static_cast<int>(Code & (Code & 0x80 ? 0x7F : 0x3F));
        if (n == 0) return false; // damaged row
        if (Code & 0x80)
        {
            // A skip is not compared with X: once it has passed X, the loop condition ends the
            // walk and the answer is false.
            x += n;
            continue;
        }
        const bool bCopy = (Code & 0x40) != 0;
        const std::ptrdiff_t Values = bCopy ? n : 1;
        // Checked before a pointer is handed out, so a caller can read a full value through
        // ppValue.
        if (pEnd - p < Values * Bpp) return false;
        if (X < x + n)
        {
            if (ppValue) *ppValue = bCopy ? p + static_cast<std::ptrdiff_t>(X - x) * Bpp : p;
            if (pAlphaIndex) *pAlphaIndex = AlphaIndex + (bCopy ? X - x : 0);
            return true;
        }
        p += Values * Bpp;
        // Counts stored values, not pixels: a repeated run of five pixels adds 1. GetPixelColor
        // relies on this to find the matching alpha byte.
        AlphaIndex += static_cast<int>(Values);
        x += n;
    }
    return false;
}

// Only an uncompressed frame answers its raw value. A run-length frame answers all bits set where
// a plane covers the pixel and 0 elsewhere, which is enough for callers that merely compare with
// 0, such as GetOpaqueRect.
u32 CFrame::GetPixel(int X, int Y)
{
    if (!m_pRowTable) return 0;
    X -= m_XOffset, Y -= m_YOffset;
    if (X < 0 || Y < 0 || X >= m_Width || Y >= m_Height) return 0;
    const u32 Kind = m_Flags & FLAG_COMPRESSION_BITS;
    if (Kind == FLAG_RLE_OPACITY_LAYERS)
    {
        for (auto [pPlane, pRows] : {std::pair{m_pBuffer, m_pRowTable}, std::pair{m_pBuffer80, m_pRowTable80},
                                     std::pair{m_pBuffer60, m_pRowTable60}, std::pair{m_pBuffer40, m_pRowTable40},
                                     std::pair{m_pBuffer20, m_pRowTable20}})
            if (FindInRun(pPlane, pRows, X, Y, 1, nullptr, nullptr)) return 0xFFFFFFFF;
        return 0;
    }
    if (Kind == FLAG_RLE_ALPHA_PLANE)
    {
        if (GetBitDepth() != 16) return 0;
        return FindInRun(m_pBuffer, m_pRowTable, X, Y, 2, nullptr, nullptr) ||
                       FindInRun(m_pBuffer80, m_pRowTable80, X, Y, 2, nullptr, nullptr)
                   ? 0xFFFFFFFF
                   : 0;
    }
    const int Bpp = GetBytesPerPixel();
    if (!m_pBuffer || !Bpp) return 0;
    // Zeroed first because the copy fills only as many bytes as a pixel has; a 16-bit pixel leaves
    // the other two at 0.
    u32 Value = 0;
    std::memcpy(&Value, m_pBuffer + (static_cast<std::size_t>(m_pRowTable[Y]) + X) * Bpp,
                static_cast<std::size_t>(Bpp));
    return Value;
}

// True means that the point lies inside and was read, not that something is visible there: a
// run-length pixel covered by no plane still gives true, with palette index 0 or with transparent
// black.
bool CFrame::GetPixelColor(int X, int Y, CColor* pOut)
{
    const int px = X - m_XOffset, py = Y - m_YOffset;
    if (!m_pRowTable || px < 0 || py < 0 || px >= m_Width || py >= m_Height)
    {
        *pOut = g_TransparentBlack;
        return false;
    }
    auto From565 = [pOut](u32 v, u32 Alpha) {
        pOut->Set(g_Expand5To8[(v >> 11) & 31], g_Expand6To8[(v >> 5) & 63], g_Expand5To8[v & 31], Alpha);
    };
    const u32 Kind = m_Flags & FLAG_COMPRESSION_BITS;
    const u8* pValue = nullptr;
    if (Kind == FLAG_RLE_OPACITY_LAYERS)
    {
        // Stays 0 when no plane covers the pixel, so an uncovered pixel takes the colour of
        // palette index 0.
        u32 Index = 0;
        for (auto [pPlane, pRows] : {std::pair{m_pBuffer, m_pRowTable}, std::pair{m_pBuffer80, m_pRowTable80},
                                     std::pair{m_pBuffer60, m_pRowTable60}, std::pair{m_pBuffer40, m_pRowTable40},
                                     std::pair{m_pBuffer20, m_pRowTable20}})
            if (FindInRun(pPlane, pRows, px, py, 1, &pValue, nullptr))
            {
                Index = *pValue;
                break;
            }
        pOut->SetFromPaletteIndex(Index);
        return true;
    }
    if (Kind == FLAG_RLE_ALPHA_PLANE)
    {
        int AlphaIndex = 0;
        if (FindInRun(m_pBuffer, m_pRowTable, px, py, 2, &pValue, nullptr))
            From565(Load16(pValue), 255);
        else if (FindInRun(m_pBuffer80, m_pRowTable80, px, py, 2, &pValue, &AlphaIndex))
        {
            // The alpha plane runs in step with the translucent plane's codes: one byte per value.
            u32 Alpha = 0;
            if (m_pBuffer60 && m_pRowTable60)
            {
                u32 Size;
                std::memcpy(&Size, m_pBuffer60, 4);
                // The row's start in the alpha plane plus the index counted by FindInRun: a row at
                // 40 and alpha index 2 read byte 42. If the offset fails the test below, Alpha
                // stays 0 and the pixel comes out as transparent black.
                const u32 Offset = m_pRowTable60[py] + static_cast<u32>(AlphaIndex);
                if (m_pRowTable60[py] >= 4 && Offset < Size) Alpha = m_pBuffer60[Offset];
            }
            From565(Alpha ? Load16(pValue) : 0, Alpha);
        }
        else
            From565(0, 0);
        return true;
    }
    const u8* p = m_pBuffer + (static_cast<std::size_t>(m_pRowTable[py]) + px) * GetBytesPerPixel();
    switch (GetBitDepth())
    {
    case 8:
        pOut->SetFromPaletteIndex(*p);
        break;
    case 16:
        From565(Load16(p), 255);
        break;
    case 24:
        // The bytes lie in memory as blue, green, red. A 24-bit pixel stores no alpha and counts
        // as opaque.
        pOut->Set(p[2], p[1], p[0], 255);
        break;
    case 32:
        pOut->Set(p[2], p[1], p[0], p[3]);
        break;
    default:
        *pOut = g_TransparentBlack;
        return false;
    }
    return true;
}

void CFrame::SetPixel(int X, int Y, const CColor& Colour)
{
    MarkPixelsChanged();
    if (!IsPlain(*this)) return;
    X -= m_XOffset, Y -= m_YOffset;
    if (X < 0 || Y < 0 || X >= m_Width || Y >= m_Height) return;
    const int Bpp = GetBytesPerPixel();
    // Overwrites the pixel whatever the colour's alpha.
    PutColour(m_pBuffer + (static_cast<std::size_t>(m_pRowTable[Y]) + X) * Bpp, Bpp, Colour);
}

bool CFrame::HitTest(int X, int Y)
{
    const int px = X - m_XOffset, py = Y - m_YOffset;
    if (!m_pRowTable || px < 0 || py < 0 || px >= m_Width || py >= m_Height) return false;
    const u32 Kind = m_Flags & FLAG_COMPRESSION_BITS;
    if (Kind == FLAG_RLE_ALPHA_PLANE)
    {
        // The runs are searched here rather than through GetPixel, which answers 0 for a frame
        // with an alpha plane at any depth other than 16. The value size has to match the depth,
        // or the walk would lose its place among the codes.
        const int Bpp = GetBitDepth() == 24 ? 3 : GetBitDepth() == 8 ? 1 : 2;
        return FindInRun(m_pBuffer, m_pRowTable, px, py, Bpp, nullptr, nullptr) ||
               FindInRun(m_pBuffer80, m_pRowTable80, px, py, Bpp, nullptr, nullptr);
    }
    // A raw value of 0 is a miss. At 32 bits any non-zero byte makes a hit, while GetOpaqueRect
    // goes by the alpha alone.
    return GetPixel(X, Y) != 0;
}

void CFrame::RemapRect(const CRect& Rect, const u8* pTable)
{
    MarkPixelsChanged();
    CRect r = Rect;
    if (!IsPlain(*this) || !pTable) return;
    CRect Bounds;
    GetRect(&Bounds);
    // The rect stays in drawing coordinates for now, because the 16-bit route hands it to
    // FillRect, which does its own shift. The 8-bit and 24-bit routes shift it themselves.
    if (!ClipRect(Bounds, &r)) return;
    const int Depth = GetBitDepth();
    if (Depth == 8)
    {
        r.Offset(-m_XOffset, -m_YOffset);
        for (int y = r.top; y < r.bottom; ++y)
        {
            u8* p = m_pBuffer + m_pRowTable[y] + r.left;
            for (int x = 0; x < r.Width(); ++x)
                p[x] = pTable[p[x]];
        }
        return;
    }
    // A 32-bit frame is left as it is.
    if (Depth != 16 && Depth != 24) return;
    // The table is reduced to one brightness ratio, measured on the game palette's middle grey.
    CPalette& Game = GetGamePalette();
    if (!Game.HasTable() || Game.GetType() != CPalette::kTypeRGB) return;
    const int Grey = Game.FindClosestColor(128, 128, 128, 0, 256);
    u8 r0, g0, b0, r1, g1, b1;
    Game.GetColor(Grey, r0, g0, b0);
    Game.GetColor(pTable[Grey], r1, g1, b1);
    if (r0 == 0) return; // no ratio to a black grey
    // Red alone stands for the brightness of the grey before and after the table. A grey of 128
    // that maps to 64 gives 0.5.
    const float Ratio = static_cast<float>(r1) / static_cast<float>(r0);
    if (Depth == 16)
    {
        // Brightening blends white at a fifth of the excess, so 1.5 gives alpha 25; darkening
        // blends black, so 0.5 gives alpha 127. The limit of 1 keeps a large ratio from pushing
        // alpha past 255. A ratio of 1 gives alpha 0, which FillRect drops.
        if (Ratio > 1.0f)
            FillRect(r, CColor(255, 255, 255, static_cast<u32>(std::min((Ratio - 1.0f) * 0.2f, 1.0f) * 255.0f)));
        else
            FillRect(r, CColor(0, 0, 0, static_cast<u32>((1.0f - Ratio) * 255.0f)));
        return;
    }
    static float s_LastRatio = -1.0f;
    static u8 s_Table[256];
    // The table outlives the call and is shared by all frames, so it is rebuilt only when the
    // ratio changes. The initial -1 equals no real ratio, which forces the first build. Results
    // are capped: 200 at a ratio of 1.5 would be 300 and becomes 255.
    if (Ratio != s_LastRatio)
    {
        for (int v = 0; v < 256; ++v)
            s_Table[v] = static_cast<u8>(std::min(255, static_cast<int>(static_cast<float>(v) * Ratio + 0.5f)));
        s_LastRatio = Ratio;
    }
    r.Offset(-m_XOffset, -m_YOffset);
    for (int y = r.top; y < r.bottom; ++y)
    {
        u8* p = m_pBuffer + (static_cast<std::size_t>(m_pRowTable[y]) + r.left) * 3;
        // Each of the three channel bytes goes through the same table, hence three times the
        // width.
        for (int i = 0; i < r.Width() * 3; ++i)
            p[i] = s_Table[p[i]];
    }
}

void CFrame::FillRectWithIndex(int Left, int Top, int Right, int Bottom, int Value)
{
    MarkPixelsChanged();
    CRect r(Left, Top, Right, Bottom);
    // Corners must arrive in order, since they are not swapped here as in FillRect. Frames of
    // other depths are left alone, a palette index having no meaning in them.
    if (GetBitDepth() != 8 || !IsPlain(*this) || !ToPixelRect(*this, &r)) return;
    for (int y = r.top; y < r.bottom; ++y)
        FillBytes(m_pBuffer + m_pRowTable[y] + r.left, Value, r.Width());
}

void CFrame::EraseFrameAt(CFrameInterface* pSource, int X, int Y)
{
    // The offsets are the negated hot spot, so adding them gives the corner of the source as drawn
    // at (X, Y). With an x offset of -8 and a width of 16, X = 100 clears 92 to 108. The whole
    // rectangle is cleared, including places where the source is transparent.
    const int Left = X + pSource->GetXOffset(), Top = Y + pSource->GetYOffset();
    ClearRect(
        CRect(Left, Top, Left + static_cast<int>(pSource->GetWidth()), Top + static_cast<int>(pSource->GetHeight())));
}

void CFrame::GetOpaqueRect(CRect* pOut)
{
    pOut->Set(0, 0, 0, 0);
    // The edges start inverted so that the first pixel found sets all four, and Right stays 0 only
    // when none is found. The result counts from the frame's top left pixel, not in drawing
    // coordinates, with right and bottom exclusive: a single pixel at (3,5) gives (3,5,4,6).
    int Left = m_Width, Top = m_Height, Right = 0, Bottom = 0;
    const bool b32 = GetBitDepth() == 32 && IsPlain(*this);
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
        {
            // Alphas up to 7 count as empty, the same limit below which FillRect draws nothing at
            // 32 bits. GetPixel takes drawing coordinates, so the offsets are added for it.
            const bool bSet = b32 ? m_pBuffer[(static_cast<std::size_t>(m_pRowTable[y]) + x) * 4 + 3] > 7
                                  : GetPixel(x + m_XOffset, y + m_YOffset) != 0;
            if (!bSet) continue;
            Left = std::min(Left, x), Top = std::min(Top, y);
            Right = std::max(Right, x + 1), Bottom = std::max(Bottom, y + 1);
        }
    if (Right > 0) pOut->Set(Left, Top, Right, Bottom);
}

bool CFrame::HasVisiblePixels()
{
    if (!IsPlain(*this)) return false;
    const std::size_t Count = static_cast<std::size_t>(m_Width) * m_Height;
    switch (GetBitDepth())
    {
    // At these depths a pixel counts as visible when one of its bytes is not 0: any index but 0,
    // or any colour but pure black. At 32 bits the alpha alone decides.
    case 8:
    case 24:
        return std::any_of(m_pBuffer, m_pBuffer + Count * GetBytesPerPixel(), [](u8 b) { return b != 0; });
    case 32:
        for (std::size_t i = 0; i < Count; ++i)
            if (m_pBuffer[4 * i + 3]) return true;
        return false;
    default:
        return false;
    }
}

bool CFrame::HasColor0()
{
    // The answer is kept in the flags, so the scan is not repeated until FLAG_COLOR0_TESTED is
    // cleared. A frame that is not plain is recorded as tested with no colour 0.
    if (m_Flags & FLAG_COLOR0_TESTED) return (m_Flags & FLAG_HAS_COLOR0) != 0;
    bool bFound = false;
    if (IsPlain(*this))
        for (int y = 0; y < m_Height && !bFound; ++y)
            bFound = std::memchr(m_pBuffer + m_pRowTable[y], 0, m_Width) != nullptr;
    if (bFound) m_Flags |= FLAG_HAS_COLOR0;
    m_Flags |= FLAG_COLOR0_TESTED;
    return bFound;
}

bool CFrame::RandomOpaquePoint(CPoint* pOut)
{
    // Draws random points until one hits, with a cap so that an empty frame cannot loop forever.
    // False therefore does not prove that the frame is empty, and pOut then holds the last miss.
    // Where one pixel in four hits, all 30 tries fail about twice in 10,000 calls.
    for (int Try = 0; Try < 30; ++Try)
    {
        pOut->x = static_cast<int>(GetGlobalRandom().GetRandom(m_Width)) + m_XOffset;
        pOut->y = static_cast<int>(GetGlobalRandom().GetRandom(m_Height)) + m_YOffset;
        if (HitTest(pOut->x, pOut->y)) return true;
    }
    return false;
}

int CFrame::GetAverageColorIndex(CPalette* pPalette, const u8* pRGBTable)
{
    // An empty frame has to leave here, since the pixel count is the divisor below.
    if (GetBitDepth() != 8 || !IsPlain(*this) || !m_Width || !m_Height) return 0;
    // In 64 bits, because a 32-bit sum of channel bytes could overflow from about 16.8 million
    // pixels on.
    u64 Sum[3] = {};
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
        {
            // The table holds three bytes per index, in the order red, green, blue. Pixels of
            // index 0 count towards the average like the others.
            const u8* pEntry = pRGBTable + 3 * m_pBuffer[m_pRowTable[y] + x];
            Sum[0] += pEntry[0], Sum[1] += pEntry[1], Sum[2] += pEntry[2];
        }
    const u64 Count = static_cast<u64>(m_Width) * m_Height;
    return pPalette->FindClosestColor(static_cast<u32>(Sum[0] / Count), static_cast<u32>(Sum[1] / Count),
                                      static_cast<u32>(Sum[2] / Count), 0, 256);
}

void CFrame::DrawPaletteChart(int SelectedIndex, CFont* pFont)
{
    CPalette* pPalette = GetPalette();
    if (!pPalette) return;
    for (int Index = 0; Index < 256; ++Index)
    {
        u8 r, g, b;
        pPalette->GetColor(Index, r, g, b);
        const int c = Index % 16, Row = Index / 16;
        // Index 35 is column 3 of row 2 and fills (48,32) to (64,48). The call is qualified to
        // reach the overload taking four edges, which an override of the same name in a derived
        // class hides.
        CFrameInterface::FillRect(16 * c, 16 * Row, 16 * c + 16, 16 * Row + 16, CColor(r, g, b, 255));
    }
    if (SelectedIndex >= 0 && SelectedIndex < 256)
    {
        const int c = SelectedIndex % 16, Row = SelectedIndex / 16;
        // The outline starts one pixel left of and above the cell, at -1 for the first column or
        // row.
        DrawRect(16 * c - 1, 16 * Row - 1, 16 * c + 16, 16 * Row + 16, g_OpaqueWhite);
        if (pFont)
        {
            u8 r, g, b;
            pPalette->GetColor(SelectedIndex, r, g, b);
            CJString Text;
            Text.Format("I:%d, R:%d, G:%d, B:%d", SelectedIndex, r, g, b);
            // 256 is the height of the chart, 16 rows of 16 pixels, so the text starts right below
            // it.
            pFont->DrawText(this, 0, 256, Text, 0, 0);
        }
    }
}
