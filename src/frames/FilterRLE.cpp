// CFilterRLEColor0: run-length planes of colour-0 runs, copy runs and fill runs, built row by row from plain
// frames, with translucency split into opacity layers or into a translucent layer and its alpha plane.
#include "frames/FilterRLE.h"

#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "blit/Pixels.h"
#include "foundation/Assert.h"
#include "frames/FilterBitDepth.h"
#include "frames/Frame.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

u32 CFilterRLEColor0::s_FillThreshold = 8;

namespace
{
// The palette index a 32-bit pixel will become; without a palette the colour itself stands in, so that pixels of
// different colours never share a fill.
u32 MatchKey(const u8* p)
{
    CPalette* pMatch = GetColorMatchPalette();
    if (!pMatch->HasTable()) return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16;
    return pMatch->FindClosestColor(p[2], p[1], p[0], 1, 255);
}

// How the pixels of one plane are compared: which are holes, which may share a fill.
enum class EEqual
{
    Byte,         // 8-bit indices
    Word,         // 16-bit values
    PaletteKey,   // 32 bits: same game-palette index
    Pack565,      // 32 bits: same 5-6-5 value
    Never,        // 32 bits: copies only
    Pack565Alpha, // 32 bits: same 5-6-5 value and alpha >> 3
    Colour,       // 32 bits: same colour bytes
    ColourAlpha,  // 32 bits: same four bytes
};

struct CRowEncoder
{
    CRowEncoder(EEqual TheEqual, int TheBpp, u32 Threshold) : Equal(TheEqual), Bpp(TheBpp), FillThreshold(Threshold) {}
    EEqual Equal;
    int Bpp;
    u32 FillThreshold;

    bool IsHole(const u8* p) const
    {
        switch (Bpp)
        {
        case 1:
            return *p == 0;
        case 2:
            return p[0] == 0 && p[1] == 0;
        default:
            return p[3] == 0;
        }
    }
    // The palette index of every pixel of the row being encoded, looked up once per pixel.
    mutable std::vector<u32> Keys;

    bool Same(const u8* pRow, u32 i, u32 j) const
    {
        const u8* a = pRow + i * Bpp;
        const u8* b = pRow + j * Bpp;
        switch (Equal)
        {
        case EEqual::Byte:
            return *a == *b;
        case EEqual::Word:
            return a[0] == b[0] && a[1] == b[1];
        case EEqual::PaletteKey:
            return Keys[i] == Keys[j];
        case EEqual::Pack565:
            return PackRGB565(a[2], a[1], a[0]) == PackRGB565(b[2], b[1], b[0]);
        case EEqual::Never:
            return false;
        case EEqual::Pack565Alpha:
            return PackRGB565(a[2], a[1], a[0]) == PackRGB565(b[2], b[1], b[0]) && (a[3] >> 3) == (b[3] >> 3);
        case EEqual::Colour:
            return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
        case EEqual::ColourAlpha:
            return std::memcmp(a, b, 4) == 0;
        }
        return false;
    }
    // The number of pixels from i equal to pixel i, at most Limit.
    u32 RunAt(const u8* pRow, u32 i, u32 Limit) const
    {
        u32 n = 1;
        while (n < Limit && Same(pRow, i + n, i))
            ++n;
        return Limit ? std::min(n, Limit) : 0;
    }

    void RLEEncodeRow(const u8* pRow, u32 Width, std::vector<u8>& Out) const
    {
        if (Equal == EEqual::PaletteKey)
        {
            Keys.resize(Width);
            for (u32 i = 0; i < Width; ++i)
                Keys[i] = IsHole(pRow + i * Bpp) ? 0 : MatchKey(pRow + i * Bpp);
        }
        u32 p = 0;
        while (p < Width)
        {
            u32 Skip = 0;
            while (p + Skip < Width && Skip < 127 && IsHole(pRow + (p + Skip) * Bpp))
                ++Skip;
            if (Skip)
            {
                Out.push_back(static_cast<u8>(0x80 + Skip));
                p += Skip;
            }
            u32 SpanEnd = p;
            while (SpanEnd < Width && !IsHole(pRow + SpanEnd * Bpp))
                ++SpanEnd;
            while (p < SpanEnd)
            {
                const u32 Left = SpanEnd - p;
                const u32 Run = RunAt(pRow, p, std::min<u32>(63, Left));
                if (Run > FillThreshold)
                {
                    Out.push_back(static_cast<u8>(Run));
                    Out.insert(Out.end(), pRow + p * Bpp, pRow + (p + 1) * Bpp);
                    p += Run;
                    continue;
                }
                // A copy ends where a run long enough for a fill begins, at the span's end, or at 63 pixels.
                u32 Probe = p + 1;
                while (Probe < SpanEnd && Probe - p < 63 &&
                       RunAt(pRow, Probe, std::min(FillThreshold, SpanEnd - Probe)) != FillThreshold)
                    ++Probe;
                const u32 Copy = Probe - p;
                Out.push_back(static_cast<u8>(0x40 + Copy));
                Out.insert(Out.end(), pRow + p * Bpp, pRow + Probe * Bpp);
                p = Probe;
            }
        }
    }
};

// Replaces the plain frame's main buffer and row table by a run-length plane and sets the compression bit. False
// (frame unchanged) when the plane would not fit its 32-bit size word.
bool RLEEncodeFrame(CFrame* pFrame, const CRowEncoder& Encoder, u32 KindBit)
{
    const u32 Width = pFrame->m_Width, Height = pFrame->m_Height;
    std::vector<u8> Plane(4, 0);
    Plane.reserve(std::max<std::size_t>(1024, static_cast<std::size_t>(Width) * Height * Encoder.Bpp + Height * 2));
    u32* pRows = JNEW u32[std::max<u32>(Height, 2)]();
    for (u32 y = 0; y < Height; ++y)
    {
        if (Plane.size() > std::numeric_limits<u32>::max())
        {
            delete[] pRows;
            return false;
        }
        pRows[y] = static_cast<u32>(Plane.size());
        Encoder.RLEEncodeRow(pFrame->m_pBuffer + static_cast<std::size_t>(pFrame->m_pRowTable[y]) * Encoder.Bpp, Width,
                             Plane);
    }
    if (Plane.size() > std::numeric_limits<u32>::max())
    {
        delete[] pRows;
        return false;
    }
    const u32 Size = static_cast<u32>(Plane.size());
    std::memcpy(Plane.data(), &Size, 4);
    u8* pBlock = JNEW u8[Size];
    std::memcpy(pBlock, Plane.data(), Size);
    delete[] pFrame->m_pBuffer;
    delete[] pFrame->m_pRowTable;
    pFrame->m_pBuffer = pBlock;
    pFrame->m_pRowTable = pRows;
    pFrame->m_Flags |= KindBit;
    return true;
}

// Drops the planes beside the main buffer (an uncompressed frame may carry a plain alpha plane there, which the
// compressed forms would misread).
void FreeLayerPlanes(CFrame* pFrame)
{
    for (u8** ppBuffer : {&pFrame->m_pBuffer80, &pFrame->m_pBuffer60, &pFrame->m_pBuffer40, &pFrame->m_pBuffer20})
    {
        delete[] * ppBuffer;
        *ppBuffer = nullptr;
    }
    for (u32** ppRows :
         {&pFrame->m_pRowTable80, &pFrame->m_pRowTable60, &pFrame->m_pRowTable40, &pFrame->m_pRowTable20})
    {
        delete[] * ppRows;
        *ppRows = nullptr;
    }
}

bool HasAlpha(CFrame& Frame)
{
    const std::size_t Count = static_cast<std::size_t>(Frame.m_Width) * Frame.m_Height;
    for (std::size_t i = 0; i < Count; ++i)
        if (Frame.m_pBuffer[4 * i + 3]) return true;
    return false;
}

// Moves the main plane of Layer into the given plane slot of the frame.
void MovePlane(CFrame& Layer, u8** ppBuffer, u32** ppRows)
{
    delete[] * ppBuffer;
    delete[] * ppRows;
    *ppBuffer = Layer.m_pBuffer;
    *ppRows = Layer.m_pRowTable;
    Layer.m_pBuffer = nullptr;
    Layer.m_pRowTable = nullptr;
    Layer.m_Flags &= ~static_cast<u32>(CFrameInterface::FLAG_COMPRESSION_BITS);
    Layer.FreeBuffers();
}

bool FollowingDither(const CFrameFilter* pFilter)
{
    const CFrameFilter* pChange = pFilter->FindFilter(FILTER_CHANGE_BIT_DEPTH);
    return pChange && static_cast<const CFilterChangeBitDepth*>(pChange)->m_bDither;
}
} // namespace

void MarkRunLengthFrameChecked(CFrame* pFrame)
{
    pFrame->m_Flags &= ~static_cast<u32>(kRunLengthCheckedFlag);
    if ((pFrame->m_Flags & CFrameInterface::FLAG_COMPRESSION_BITS) && ValidateRunLengthFrame(pFrame))
        pFrame->m_Flags |= kRunLengthCheckedFlag;
}

// Five layers are made for 8-bit games, but a new filter cannot know the chain it will join (its own depth is the
// game's), so any alpha type is accepted here.
CFilterRLEColor0::CFilterRLEColor0(int AlphaType) : CFrameFilter(FILTER_RLE_0), m_AlphaType(AlphaType) {}

CFrameFilter* CFilterRLEColor0::Clone() const
{
    return JNEW CFilterRLEColor0(m_AlphaType);
}

void CFilterRLEColor0::CopyAlphaRange(CFrame* pDest, CFrame* pSource, u32 MinAlpha, u32 MaxAlpha)
{
    MaxAlpha = std::min<u32>(MaxAlpha, 255);
    JASSERT(MinAlpha < 256 && MaxAlpha < 256 && MinAlpha < MaxAlpha);
    JASSERT(GetPlainFilterFrame(pSource, 32));
    const u32 Width = pSource->m_Width, Height = pSource->m_Height;
    if (pDest != pSource)
        pDest->Create(static_cast<int>(Width), static_cast<int>(Height), 32);
    else
        pDest->SetOffset(0, 0);
    const std::size_t Count = static_cast<std::size_t>(Width) * Height;
    const u8* s = pSource->m_pBuffer;
    u8* d = pDest->m_pBuffer;
    for (std::size_t i = 0; i < Count; ++i)
    {
        const u32 Alpha = s[4 * i + 3];
        if (Alpha > MinAlpha && Alpha <= MaxAlpha)
            std::memcpy(d + 4 * i, s + 4 * i, 4);
        else
            std::memset(d + 4 * i, 0, 4);
    }
}

void CFilterRLEColor0::DitherToGamePalette(CFrame* pFrame)
{
    JASSERT(pFrame->m_Width);
    CPalette& Game = GetGamePalette();
    CDither Dither(pFrame->m_Width, &Game, GetColorMatchPalette(), 0.5f);
    for (u32 y = 0; y < pFrame->m_Height; ++y)
    {
        u8* p = pFrame->m_pBuffer + static_cast<std::size_t>(pFrame->m_pRowTable[y]) * 4;
        for (u32 x = 0; x < pFrame->m_Width; ++x, p += 4)
        {
            const u8 Index = Dither.PickIndex(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f);
            Game.GetColor(Index, p[2], p[1], p[0]);
        }
    }
}

void CFilterRLEColor0::DitherTo565Levels(CFrame* pFrame)
{
    JASSERT(pFrame->m_Width);
    // A strength no colour distance reaches: the carried error is never dropped.
    CDither Dither(pFrame->m_Width, nullptr, nullptr, 100.8f);
    for (u32 y = 0; y < pFrame->m_Height; ++y)
    {
        u8* p = pFrame->m_pBuffer + static_cast<std::size_t>(pFrame->m_pRowTable[y]) * 4;
        for (u32 x = 0; x < pFrame->m_Width; ++x, p += 4)
        {
            float r = p[2] / 255.0f, g = p[1] / 255.0f, b = p[0] / 255.0f;
            Dither.BeginPixel(r, g, b);
            u32 lr, lg, lb;
            do
            {
                lr = static_cast<u32>(r * 31.0f), lg = static_cast<u32>(g * 63.0f), lb = static_cast<u32>(b * 31.0f);
                r = lr / 31.0f, g = lg / 63.0f, b = lb / 31.0f;
            } while (Dither.EndPixel(r, g, b));
            JASSERT(lr < 256 && lg < 256 && lb < 256);
            p[2] = static_cast<u8>(lr / 31.0f * 255.0f + 0.5f);
            p[1] = static_cast<u8>(lg / 63.0f * 255.0f + 0.5f);
            p[0] = static_cast<u8>(lb / 31.0f * 255.0f + 0.5f);
        }
    }
}

bool CFilterRLEColor0::Apply(CFrameInterface* pInput, CRect*)
{
    if (!pInput || !pInput->IsA(CFrame::SGetClassInfo())) return false;
    CFrame* pFrame = static_cast<CFrame*>(pInput);
    if (!pFrame->m_pBuffer) return true;
    if (pFrame->m_Flags & CFrameInterface::FLAG_COMPRESSION_BITS) return false;
    if (!GetPlainFilterFrame(pFrame, 0)) return false;
    const int Depth = pFrame->GetBitDepth();
    const int PostDepth = GetPostFilterDepth();
    const bool bFiveLayers = m_AlphaType == ALPHA_5_LEVELS;
    // The planes are made for the depths the bit-depth change produces; at other depths the frame stays plain.
    if ((Depth == 24 || Depth == 32) && !bFiveLayers && PostDepth != 8 && PostDepth != 16 && PostDepth != 24)
    {
        if (Depth == 32) pFrame->m_Flags |= CFrameInterface::FLAG_ALPHA_KEPT;
        return false;
    }
    if (Depth == 24 && bFiveLayers && PostDepth != 8) return false;

    const s16 XOffset = pFrame->m_XOffset, YOffset = pFrame->m_YOffset;
    bool bResult = false;
    switch (Depth)
    {
    case 8:
        FreeLayerPlanes(pFrame);
        bResult = RLEEncodeFrame(pFrame, {EEqual::Byte, 1, s_FillThreshold}, CFrameInterface::FLAG_RLE_OPACITY_LAYERS);
        break;
    case 16:
        FreeLayerPlanes(pFrame);
        bResult = RLEEncodeFrame(pFrame, {EEqual::Word, 2, s_FillThreshold}, CFrameInterface::FLAG_RLE_ALPHA_PLANE);
        break;
    case 24:
    case 32: {
        if (Depth == 24)
        {
            CFrame Wide;
            Wide.Create(pFrame->m_Width, pFrame->m_Height, 32);
            CRect SourceRect(0, 0, pFrame->m_Width, pFrame->m_Height), DestRect = SourceRect;
            Wide.BlitRectNoClip(pFrame, &SourceRect, &DestRect, &GetBlitNormal());
            Wide.SetOffset(XOffset, YOffset);
            pFrame->CopyFrom(&Wide);
        }
        const bool bDither = FollowingDither(this);
        bResult = bFiveLayers ? CompressFiveLayers(pFrame, bDither) : CompressAlphaPlane(pFrame, PostDepth, bDither);
        break;
    }
    default:
        break;
    }
    pFrame->SetOffset(XOffset, YOffset);
    MarkRunLengthFrameChecked(pFrame);
    return bResult;
}

bool CFilterRLEColor0::CompressFiveLayers(CFrame* pFrame, bool bDither)
{
    CFrame Copy;
    Copy.CopyFrom(pFrame);
    CopyAlphaRange(pFrame, &Copy, 229, 280);
    static const u32 kRanges[4][2] = {{178, 229}, {127, 178}, {76, 127}, {25, 76}};
    CFrame Layers[4];
    for (int i = 0; i < 4; ++i)
        CopyAlphaRange(&Layers[i], &Copy, kRanges[i][0], kRanges[i][1]);
    if (bDither) DitherToGamePalette(pFrame);
    const CRowEncoder Encoder{EEqual::PaletteKey, 4, s_FillThreshold};
    if (!RLEEncodeFrame(pFrame, Encoder, CFrameInterface::FLAG_RLE_OPACITY_LAYERS)) return false;
    u8** ppBuffers[4] = {&pFrame->m_pBuffer80, &pFrame->m_pBuffer60, &pFrame->m_pBuffer40, &pFrame->m_pBuffer20};
    u32** ppRows[4] = {&pFrame->m_pRowTable80, &pFrame->m_pRowTable60, &pFrame->m_pRowTable40, &pFrame->m_pRowTable20};
    for (int i = 0; i < 4; ++i)
    {
        if (HasAlpha(Layers[i]) && RLEEncodeFrame(&Layers[i], Encoder, CFrameInterface::FLAG_RLE_OPACITY_LAYERS))
            MovePlane(Layers[i], ppBuffers[i], ppRows[i]);
        else
        {
            delete[] * ppBuffers[i];
            delete[] * ppRows[i];
            *ppBuffers[i] = nullptr;
            *ppRows[i] = nullptr;
        }
    }
    return true;
}

bool CFilterRLEColor0::CompressAlphaPlane(CFrame* pFrame, int PostDepth, bool bDither)
{
    CFrame Copy, Translucent;
    Copy.CopyFrom(pFrame);
    CopyAlphaRange(pFrame, &Copy, 250, 255);
    CopyAlphaRange(&Translucent, &Copy, 5, 250);
    EEqual OpaqueEqual = EEqual::Colour, TranslucentEqual = EEqual::ColourAlpha;
    if (PostDepth == 8)
    {
        if (bDither) DitherToGamePalette(pFrame);
        OpaqueEqual = EEqual::PaletteKey, TranslucentEqual = EEqual::Never;
    }
    else if (PostDepth == 16)
    {
        if (bDither) DitherTo565Levels(pFrame);
        OpaqueEqual = EEqual::Pack565, TranslucentEqual = EEqual::Pack565Alpha;
    }
    if (!RLEEncodeFrame(pFrame, {OpaqueEqual, 4, s_FillThreshold}, CFrameInterface::FLAG_RLE_ALPHA_PLANE)) return false;
    FreeLayerPlanes(pFrame);
    if (!HasAlpha(Translucent)) return true;
    // Two identical planes: the bit-depth change turns the first into colours and the second into the alpha plane.
    CFrame AlphaCopy;
    AlphaCopy.CopyFrom(&Translucent);
    const CRowEncoder Encoder{TranslucentEqual, 4, s_FillThreshold};
    if (!RLEEncodeFrame(&Translucent, Encoder, CFrameInterface::FLAG_RLE_ALPHA_PLANE) ||
        !RLEEncodeFrame(&AlphaCopy, Encoder, CFrameInterface::FLAG_RLE_ALPHA_PLANE))
        return false;
    MovePlane(Translucent, &pFrame->m_pBuffer80, &pFrame->m_pRowTable80);
    MovePlane(AlphaCopy, &pFrame->m_pBuffer60, &pFrame->m_pRowTable60);
    return true;
}
