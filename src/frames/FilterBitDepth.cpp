// CFilterChangeBitDepth: in-place conversion of plain pixels and run-length planes to 8, 16 or 24 bits; CDither:
// single-precision error diffusion.
#include "frames/FilterBitDepth.h"

#include "blit/BlitLoops.h"
#include "blit/Pixels.h"
#include "foundation/Assert.h"
#include "frames/FilterRLE.h"
#include "frames/Frame.h"
#include "frames/Palette.h"

#include <algorithm>
#include <cstring>

// Converts a frame's pixels to a lower bit depth inside their existing buffers, without allocating
// new ones. Apply picks a conversion by target depth, and that conversion branches on the frame's
// compression bits: plain pixels are walked as one array, run-length planes are all checked and
// then rewritten code by code. Values never grow and are written front to back, so output stays at
// or behind the input still to be read. Dithering is optional and touches plain pixels alone; each
// BeginPixel must be followed by EndPixel calls until one returns false, with pixels fed in row
// order.
CPalette* GetColorMatchPalette()
{
    return &GetGamePalette();
}

// ---- CDither ----

CDither::CDither(u32 Width, CPalette* pColourPalette, CPalette* pMatchPalette, float Strength)
    : m_Width(Width), m_RingLength(Width + 1), m_Strength(Strength), m_StrengthSquared(Strength * Strength),
      m_pColourPalette(pColourPalette), m_pMatchPalette(pMatchPalette)
{
    // The trailing parentheses zero the rings, so the first pixels start with no error owed to
    // them.
    m_pErrorRed = JNEW float[m_RingLength]();
    m_pErrorGreen = JNEW float[m_RingLength]();
    m_pErrorBlue = JNEW float[m_RingLength]();
}

CDither::~CDither()
{
    delete[] m_pErrorRed;
    delete[] m_pErrorGreen;
    delete[] m_pErrorBlue;
}

// Keeps the colour as asked in m_Requested and the corrected one in m_Adjusted; EndPixel needs
// both. The position is advanced here, so by the time EndPixel runs, m_Position already names the
// next pixel's slot.
void CDither::BeginPixel(float& Red, float& Green, float& Blue)
{
    m_Requested[0] = Red, m_Requested[1] = Green, m_Requested[2] = Blue;
    Red = Red - m_pErrorRed[m_Position];
    Green = Green - m_pErrorGreen[m_Position];
    Blue = Blue - m_pErrorBlue[m_Position];
    // The slot must be emptied once used: with a ring of width + 1, it next serves the pixel below
    // and to the right, and EndPixel adds to it.
    m_pErrorRed[m_Position] = m_pErrorGreen[m_Position] = m_pErrorBlue[m_Position] = 0.0f;
    // The two counters wrap at different lengths. With a width of 4 the ring has 5 slots, so a
    // given column falls on another slot in each row.
    if (++m_Position == m_RingLength) m_Position = 0;
    if (++m_Column == m_Width) m_Column = 0;
    Red = std::clamp(Red, 0.0f, 1.0f);
    Green = std::clamp(Green, 0.0f, 1.0f);
    Blue = std::clamp(Blue, 0.0f, 1.0f);
    m_Adjusted[0] = Red, m_Adjusted[1] = Green, m_Adjusted[2] = Blue;
    m_bErrorDropped = 0;
}

// Tests the choice against the requested colour, not the adjusted one. A strength of 0.5 gives a
// squared limit of 0.25, so being off by 0.6 in one channel (0.36) asks for a retry.
bool CDither::EndPixel(float& Red, float& Green, float& Blue)
{
    if (!m_bErrorDropped)
    {
        const float dr = Red - m_Requested[0], dg = Green - m_Requested[1], db = Blue - m_Requested[2];
        const float Distance = dr * dr + dg * dg + db * db;
        if (Distance > m_StrengthSquared)
        {
            // The flag skips the distance test on the next call, so a pixel is retried once at
            // most and the callers' loops end.
            m_bErrorDropped = 1;
            Red = m_Adjusted[0] = m_Requested[0];
            Green = m_Adjusted[1] = m_Requested[1];
            Blue = m_Adjusted[2] = m_Requested[2];
            return true;
        }
    }
    // The error is chosen minus adjusted, and BeginPixel subtracts it. Choosing 0.6 for 0.5 leaves
    // 0.1, of which the next pixel is lowered by 0.04375.
    const float e[3] = {Red - m_Adjusted[0], Green - m_Adjusted[1], Blue - m_Adjusted[2]};
    float* Rings[3] = {m_pErrorRed, m_pErrorGreen, m_pErrorBlue};
    // m_Column has already moved on, so the current column is one back; 0 means the pixel was the
    // last of its row.
    const u32 Column = m_Column == 0 ? m_Width - 1 : m_Column - 1;
    const u32 L = m_RingLength;
    for (int c = 0; c < 3; ++c)
    {
        float* pRing = Rings[c];
        pRing[m_Position] += e[c] * 7.0f / 16.0f;
        // Counted from the current pixel, below left is width - 1 slots ahead, below is width and
        // below right is width + 1. Each offset is one less here because m_Position is already one
        // ahead. The column tests keep the diagonal shares from landing in a wrong row.
        if (Column != 0) pRing[(m_Position + m_Width + L - 2) % L] += e[c] * 3.0f / 16.0f;
        pRing[(m_Position + m_Width - 1) % L] += e[c] * 5.0f / 16.0f;
        if (Column != m_Width - 1) pRing[(m_Position + m_Width) % L] += e[c] * 1.0f / 16.0f;
    }
    return false;
}

// The index comes from the match palette, but the error is measured against that entry's colour in
// the colour palette, so the two may differ. Without a match palette the result is index 0.
u8 CDither::PickIndex(float Red, float Green, float Blue)
{
    BeginPixel(Red, Green, Blue);
    auto ToByte = [](float c) {
        const float v = c * 255.0f;
        return static_cast<int>(v < 0.0f ? v - 0.5f : v + 0.5f);
    };
    u8 Index = 0;
    do
    {
        // The clamp matters on a retry, when EndPixel has put back the requested colour, which
        // BeginPixel did not clamp.
        const int r = std::clamp(ToByte(Red), 0, 255), g = std::clamp(ToByte(Green), 0, 255),
                  b = std::clamp(ToByte(Blue), 0, 255);
        Index = m_pMatchPalette ? m_pMatchPalette->FindClosestColor(r, g, b, 1, 256) : 0;
        u8 cr = 0, cg = 0, cb = 0;
        if (m_pColourPalette) m_pColourPalette->GetColor(Index, cr, cg, cb);
        Red = cr / 255.0f, Green = cg / 255.0f, Blue = cb / 255.0f;
    } while (EndPixel(Red, Green, Blue));
    return Index;
}

// ---- CFilterChangeBitDepth ----

namespace
{
// Each kind writes no more bytes per value than it reads, which the in-place rewrite relies on.
enum class EConvert
{
    ToIndex, // 24 or 32 bits to the match palette's index
    To565,
    ToAlpha, // 32 bits to their alpha byte, codes dropped
    To24,
};

// Whether the planes of a frame are sound for conversion: valid runs of SourceBpp values, rows in ascending order
// (the conversion rewrites the plane in place, front to back).
bool IsPlaneSound(const u8* pPlane, const u32* pRows, u32 Width, u32 Height, int SourceBpp)
{
    // An absent plane counts as sound, so optional layers need no test by the callers.
    if (!pPlane) return true;
    if (!ValidateRunLengthPlane(pPlane, pRows, Height, Width, SourceBpp, nullptr, nullptr)) return false;
    // Equal offsets pass; only a step backwards is refused, since that row could be overwritten
    // before it is read.
    for (u32 y = 1; y < Height; ++y)
        if (pRows[y] < pRows[y - 1]) return false;
    return true;
}

// Rewrites one plane, moving each row up behind the previous one and replacing its row offset. The
// plane must have passed IsPlaneSound with the same SourceBpp, because values are read here
// without a bounds check of their own.
void ConvertRLEPlane(u8* pPlane, u32* pRows, u32 Width, u32 Height, int SourceBpp, EConvert Conversion,
                     CPalette* pPalette)
{
    if (!pPlane) return;
    u32 Size;
    std::memcpy(&Size, pPlane, 4);
    const bool bWriteCodes = Conversion != EConvert::ToAlpha;
    // Output starts after the four-byte size word, which is replaced at the end.
    u32 Written = 4;
    auto Convert = [&](const u8* s, u8* d) -> u32 {
        switch (Conversion)
        {
        case EConvert::ToIndex:
            *d = pPalette->FindClosestColor(s[2], s[1], s[0], 1, 255);
            return 1;
        case EConvert::To565:
            Store16(d, PackRGB565(s[2], s[1], s[0]));
            return 2;
        // Only the alpha bytes remain, one per stored value, so this plane can no longer be walked
        // by itself: its run lengths must come from the matching colour plane.
        case EConvert::ToAlpha:
            *d = s[3];
            return 1;
        case EConvert::To24:
            // Source and destination can overlap by up to three bytes, hence memmove.
            std::memmove(d, s, 3);
            return 3;
        }
        return 0;
    };
    for (u32 y = 0; y < Height; ++y)
    {
        // Checked before: offsets ascend, so the source row still lies at or after what was written.
        const u8* s = pPlane + pRows[y];
        const u8* pEnd = pPlane + Size;
        // The old offset has been taken into s, so its entry can be replaced; later rows still
        // hold their source offsets.
        pRows[y] = Written;
        u32 Left = Width;
        while (Left && s < pEnd)
        {
            const u8 Code = *s++;
            if (bWriteCodes) pPlane[Written++] = Code;
            // The top bit marks a skip of up to 127 pixels, otherwise 0x40 marks a copy and
            // neither bit a fill, both up to 63. So 0x85 skips 5 pixels, 0x45 is followed by 5
            // values, and 0x0C by one value for 12 pixels.
            const u32 n = Code & (Code & 0x80 ? 0x7F : 0x3F);
            if (n == 0 || n > Left) break;
            Left -= n;
            // A skip carries no values, so its code is all there is to move.
            if (Code & 0x80) continue;
            const u32 Values = (Code & 0x40) ? n : 1;
            for (u32 i = 0; i < Values; ++i, s += SourceBpp)
                Written += Convert(s, pPlane + Written);
        }
    }
    JASSERT(Written <= Size);
    // The allocation keeps its old length; just the size word shrinks to the bytes in use.
    std::memcpy(pPlane, &Written, 4);
}

// Pairs a plane with its row table so that the five opacity layers can be checked and converted in
// loops.
struct CPlaneSlot
{
    u8* pPlane;
    u32* pRows;
};
} // namespace

CFilterChangeBitDepth::CFilterChangeBitDepth(bool bDither, int BitDepth)
    : CFrameFilter(FILTER_CHANGE_BIT_DEPTH), m_BitDepth(BitDepth), m_bDither(bDither ? 1 : 0)
{
}

CFrameFilter* CFilterChangeBitDepth::Clone() const
{
    return JNEW CFilterChangeBitDepth(m_bDither != 0, m_BitDepth);
}

// The area argument is ignored: the whole frame is converted. Target depths other than 8, 16 and
// 24 give false, unless the frame has no pixels or is already at that depth.
bool CFilterChangeBitDepth::Apply(CFrameInterface* pInput, CRect*)
{
    if (!pInput || !pInput->IsA(CFrame::SGetClassInfo())) return false;
    CFrame* pFrame = static_cast<CFrame*>(pInput);
    if (!pFrame->m_pBuffer)
    {
        pFrame->SetBitDepth(m_BitDepth);
        return true;
    }
    if (pFrame->GetBitDepth() == m_BitDepth) return true;
    if (!pFrame->m_pRowTable) return false;
    // Run-length planes are rewritten in place: the checked mark is taken again from what they hold afterwards.
    bool bResult = false;
    switch (m_BitDepth)
    {
    case 8:
        bResult = ConvertTo8(pFrame, GetColorMatchPalette());
        break;
    case 16:
        bResult = ConvertTo16(pFrame);
        break;
    case 24:
        bResult = ConvertTo24(pFrame);
        break;
    default:
        break;
    }
    // Also runs after a refusal. For a plain frame it merely clears the mark.
    MarkRunLengthFrameChecked(pFrame);
    return bResult;
}

// Writes pixel i to byte i while reading from i * Bpp, so with 4 bytes per pixel, pixel 3 is read
// from bytes 12 to 15 and stored in byte 3. The match palette must not be null when dithering is
// off.
void CFilterChangeBitDepth::ConvertPlainTo8(CFrame* pFrame, bool bDither, CPalette* pMatchPalette)
{
    const int Bpp = pFrame->GetBytesPerPixel();
    const std::size_t Count = static_cast<std::size_t>(pFrame->m_Width) * pFrame->m_Height;
    u8* pBits = pFrame->m_pBuffer;
    CDither* pDither = bDither ? JNEW CDither(pFrame->m_Width, &GetGamePalette(), pMatchPalette, 0.5f) : nullptr;
    for (std::size_t i = 0; i < Count; ++i)
    {
        const u8* s = pBits + i * Bpp;
        u32 r, g, b;
        if (Bpp == 2)
        {
            const u32 v = Load16(s);
            // Splits 5-6-5 bits and widens them by table: 0xF81F gives the table positions 31, 0
            // and 31.
            r = g_Expand5To8[v >> 11], g = g_Expand6To8[(v >> 5) & 63], b = g_Expand5To8[v & 31];
        }
        else
            r = s[2], g = s[1], b = s[0];
        pBits[i] = pDither ? pDither->PickIndex(r / 255.0f, g / 255.0f, b / 255.0f)
                           : pMatchPalette->FindClosestColor(r, g, b, 1, 255);
    }
    delete pDither;
}

bool CFilterChangeBitDepth::ConvertTo8(CFrame* pFrame, CPalette* pMatchPalette)
{
    // Without a palette every colour would become index 0, the transparent colour.
    if (!pMatchPalette || !pMatchPalette->HasTable()) return false;
    const int Depth = pFrame->GetBitDepth();
    const u32 Kind = pFrame->m_Flags & CFrameInterface::FLAG_COMPRESSION_BITS;
    const u32 w = pFrame->m_Width, h = pFrame->m_Height;
    if (Kind == 0)
    {
        if (!GetPlainFilterFrame(pFrame, 0) || Depth == 8) return false;
        ConvertPlainTo8(pFrame, m_bDither != 0, pMatchPalette);
    }
    else if (Kind == CFrameInterface::FLAG_RLE_OPACITY_LAYERS && (Depth == 24 || Depth == 32))
    {
        const int Bpp = Depth / 8;
        const CPlaneSlot Planes[5] = {{pFrame->m_pBuffer, pFrame->m_pRowTable},
                                      {pFrame->m_pBuffer80, pFrame->m_pRowTable80},
                                      {pFrame->m_pBuffer60, pFrame->m_pRowTable60},
                                      {pFrame->m_pBuffer40, pFrame->m_pRowTable40},
                                      {pFrame->m_pBuffer20, pFrame->m_pRowTable20}};
        // 24-bit values come only from 8-bit style frames with the main layer alone.
        for (int i = 0; i < 5; ++i)
            if ((Depth == 24 && i > 0 && Planes[i].pPlane) ||
                !IsPlaneSound(Planes[i].pPlane, Planes[i].pRows, w, h, Bpp))
                return false;
        // Conversion starts after all five planes have passed, so a refusal leaves none of them
        // half rewritten.
        for (const CPlaneSlot& Plane : Planes)
            ConvertRLEPlane(Plane.pPlane, Plane.pRows, w, h, Bpp, EConvert::ToIndex, pMatchPalette);
    }
    else if (Kind == CFrameInterface::FLAG_RLE_ALPHA_PLANE && (Depth == 24 || Depth == 32))
    {
        // Colours of alpha-plane frames stay 5-6-5 even for 8-bit games; only the pixel readers know the form.
        return ConvertTo16(pFrame) && (pFrame->SetBitDepth(8), true);
    }
    else
        return false;
    // The depth label changes last, once the bytes match it.
    pFrame->SetBitDepth(8);
    return true;
}

bool CFilterChangeBitDepth::ConvertTo16(CFrame* pFrame)
{
    const int Depth = pFrame->GetBitDepth();
    const u32 Kind = pFrame->m_Flags & CFrameInterface::FLAG_COMPRESSION_BITS;
    const u32 w = pFrame->m_Width, h = pFrame->m_Height;
    if (Kind == 0)
    {
        if (!GetPlainFilterFrame(pFrame, 0) || (Depth != 24 && Depth != 32)) return false;
        const int Bpp = Depth / 8;
        const std::size_t Count = static_cast<std::size_t>(w) * h;
        u8* pBits = pFrame->m_pBuffer;
        if (!m_bDither)
            for (std::size_t i = 0; i < Count; ++i)
            {
                const u8* s = pBits + i * Bpp;
                Store16(pBits + 2 * i, PackRGB565(s[2], s[1], s[0]));
            }
        else
        {
            // No palettes are needed, as PickIndex is not used here; the loop below does its own
            // rounding to levels.
            CDither Dither(w, nullptr, nullptr, 0.5f);
            for (std::size_t i = 0; i < Count; ++i)
            {
                const u8* s = pBits + i * Bpp;
                float r = s[2] / 255.0f, g = s[1] / 255.0f, b = s[0] / 255.0f;
                Dither.BeginPixel(r, g, b);
                // Levels are cut down, not rounded: 0.5 * 31 is 15.5, so 15 is kept, about 0.484.
                // The negative error then brightens the neighbours and makes up for the loss.
                do
                {
                    // Green takes 31 levels too, like red and blue.
                    r = static_cast<float>(static_cast<int>(r * 31.0f)) / 31.0f;
                    g = static_cast<float>(static_cast<int>(g * 31.0f)) / 31.0f;
                    b = static_cast<float>(static_cast<int>(b * 31.0f)) / 31.0f;
                } while (Dither.EndPixel(r, g, b));
                // The levels go back to the 0 to 255 range before packing: level 15 becomes 123.
                Store16(pBits + 2 * i,
                        PackRGB565(static_cast<u32>(r * 255.0f + 0.5f), static_cast<u32>(g * 255.0f + 0.5f),
                                   static_cast<u32>(b * 255.0f + 0.5f)));
            }
        }
    }
    else if (Kind == CFrameInterface::FLAG_RLE_ALPHA_PLANE && (Depth == 32 || Depth == 24))
    {
        const int Bpp = Depth / 8;
        // A 24-bit value has no fourth byte to take alpha from, so translucent planes are refused
        // at that depth.
        if (Depth == 24 && (pFrame->m_pBuffer80 || pFrame->m_pBuffer60)) return false;
        // The translucent colours and their alpha form a pair; one without the other is refused.
        if ((pFrame->m_pBuffer80 == nullptr) != (pFrame->m_pBuffer60 == nullptr)) return false;
        if (!IsPlaneSound(pFrame->m_pBuffer, pFrame->m_pRowTable, w, h, Bpp) ||
            !IsPlaneSound(pFrame->m_pBuffer80, pFrame->m_pRowTable80, w, h, Bpp) ||
            !IsPlaneSound(pFrame->m_pBuffer60, pFrame->m_pRowTable60, w, h, Bpp))
            return false;
        ConvertRLEPlane(pFrame->m_pBuffer, pFrame->m_pRowTable, w, h, Bpp, EConvert::To565, nullptr);
        ConvertRLEPlane(pFrame->m_pBuffer80, pFrame->m_pRowTable80, w, h, Bpp, EConvert::To565, nullptr);
        // This plane passed the check as full four-byte values with codes; afterwards it holds
        // bare alpha bytes and must not be converted again.
        ConvertRLEPlane(pFrame->m_pBuffer60, pFrame->m_pRowTable60, w, h, Bpp, EConvert::ToAlpha, nullptr);
    }
    else
        return false;
    pFrame->SetBitDepth(16);
    return true;
}

// True does not promise a 24-bit frame: a plain frame with any alpha below 250 is left at 32 bits
// and still reports success, so callers should read the depth back.
bool CFilterChangeBitDepth::ConvertTo24(CFrame* pFrame)
{
    const int Depth = pFrame->GetBitDepth();
    const u32 Kind = pFrame->m_Flags & CFrameInterface::FLAG_COMPRESSION_BITS;
    const u32 w = pFrame->m_Width, h = pFrame->m_Height;
    if (Depth != 32) return false;
    if (Kind == 0)
    {
        if (!GetPlainFilterFrame(pFrame, 32)) return false;
        const std::size_t Count = static_cast<std::size_t>(w) * h;
        u8* pBits = pFrame->m_pBuffer;
        // Translucent pixels need their alpha: such frames stay 32-bit.
        for (std::size_t i = 0; i < Count; ++i)
            if (pBits[4 * i + 3] < 250) return true;
        // Runs after the full alpha scan, so the early return finds the pixels untouched. Pixel 1
        // moves from bytes 4 to 6 down to bytes 3 to 5, which overlap.
        for (std::size_t i = 0; i < Count; ++i)
            std::memmove(pBits + 3 * i, pBits + 4 * i, 3);
    }
    else if (Kind == CFrameInterface::FLAG_RLE_ALPHA_PLANE)
    {
        if ((pFrame->m_pBuffer80 == nullptr) != (pFrame->m_pBuffer60 == nullptr)) return false;
        if (!IsPlaneSound(pFrame->m_pBuffer, pFrame->m_pRowTable, w, h, 4) ||
            !IsPlaneSound(pFrame->m_pBuffer80, pFrame->m_pRowTable80, w, h, 4) ||
            !IsPlaneSound(pFrame->m_pBuffer60, pFrame->m_pRowTable60, w, h, 4))
            return false;
        // Same pairing as at 16 bits: two colour planes keep their codes, and the third is reduced
        // to alpha bytes.
        ConvertRLEPlane(pFrame->m_pBuffer, pFrame->m_pRowTable, w, h, 4, EConvert::To24, nullptr);
        ConvertRLEPlane(pFrame->m_pBuffer80, pFrame->m_pRowTable80, w, h, 4, EConvert::To24, nullptr);
        ConvertRLEPlane(pFrame->m_pBuffer60, pFrame->m_pRowTable60, w, h, 4, EConvert::ToAlpha, nullptr);
    }
    else
        return false;
    pFrame->SetBitDepth(24);
    return true;
}
