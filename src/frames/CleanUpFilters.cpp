// The clean-up and utility filters: whole-buffer passes over full-colour frames, cropping, the hot spot, the
// subtraction of a reference, and the fitted palette.
#include "frames/CleanUpFilters.h"

#include "blit/BlitNormal.h"
#include "blit/Pixels.h"
#include "foundation/Log.h"
#include "foundation/Rect.h"
#include "frames/FilterBitDepth.h"
#include "frames/FilterRLE.h"
#include "frames/Frame.h"
#include "frames/Palette.h"
#include "frames/Sequence.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
// Filters that change a frame in place: they clear or rebuild alpha and colour, crop, move the
// offset, subtract a reference or fit a palette. The per-pixel passes ask GetPlainFilterFrame for
// an uncompressed frame of the depth they need, then walk its buffer as width times height packed
// pixels. Apply returns false for input the filter does not take, while true can also mean that
// there was nothing to do. CFilterSubtract builds on the crop filter and a filter chain, and
// counts reference frames from call to call, so the order of its calls matters.
std::size_t PixelCount(const CFrame* pFrame)
{
    return static_cast<std::size_t>(pFrame->m_Width) * pFrame->m_Height;
}

// Reads the first three bytes only, so it serves 24-bit and 32-bit pixels alike and the order of
// the colour channels does not matter.
u32 Brightest(const u8* p)
{
    return std::max({p[0], p[1], p[2]});
}

// Makes a plain frame 32-bit through the normal blit, keeping its offsets.
void WidenTo32(CFrame* pFrame)
{
    // The caller's frame object stays the same but its buffers are replaced, so a buffer pointer
    // taken earlier must be fetched again.
    CFrame Wide;
    Wide.Create(pFrame->m_Width, pFrame->m_Height, 32);
    CRect SourceRect(0, 0, pFrame->m_Width, pFrame->m_Height), DestRect = SourceRect;
    Wide.BlitRectNoClip(pFrame, &SourceRect, &DestRect, &GetBlitNormal());
    Wide.SetOffset(pFrame->m_XOffset, pFrame->m_YOffset);
    pFrame->CopyFrom(&Wide);
}
} // namespace

// Alpha strictly below the threshold becomes 0 and the colour bytes are kept; a threshold of 0
// changes nothing.
bool CFilterRemoveDeadAlpha::Apply(CFrameInterface* pInput, CRect*)
{
    CFrame* pFrame = GetPlainFilterFrame(pInput, 32);
    if (!pFrame) return false;
    u8* p = pFrame->m_pBuffer;
    for (std::size_t i = 0, n = PixelCount(pFrame); i < n; ++i, p += 4)
        if (p[3] < m_Threshold) p[3] = 0;
    return true;
}

// The fraction is clamped and truncated to the alpha scale: 0.1 gives 25, so alpha 24 is cleared
// and 25 stays.
CFilterRemoveDeadAlpha::CFilterRemoveDeadAlpha(float Threshold)
    : CFrameFilter(FILTER_REMOVE_DEAD_ALPHA), m_Threshold(static_cast<u32>(std::clamp(Threshold, 0.0f, 1.0f) * 255.0f))
{
}

CFrameFilter* CFilterRemoveDeadAlpha::Clone() const
{
    // The fraction of the stored threshold truncates back to the same integer.
    auto* pClone = JNEW CFilterRemoveDeadAlpha(0.0f);
    pClone->m_Threshold = m_Threshold;
    return pClone;
}

// Clears all four bytes of a pixel darker than the threshold, so even an opaque black one becomes
// fully transparent.
bool CFilterZeroAlphaOnBlack::Apply(CFrameInterface* pInput, CRect*)
{
    CFrame* pFrame = GetPlainFilterFrame(pInput, 32);
    if (!pFrame) return false;
    u8* p = pFrame->m_pBuffer;
    for (std::size_t i = 0, n = PixelCount(pFrame); i < n; ++i, p += 4)
        if (Brightest(p) < m_Threshold) std::memset(p, 0, 4);
    return true;
}

// Undoes a blend towards black by dividing the colour by its alpha: with alpha 51 the divisor is
// 0.2, and a channel of 20 becomes 100. Alpha itself is unchanged.
bool CFilterRemoveBlackBlending::Apply(CFrameInterface* pInput, CRect*)
{
    CFrame* pFrame = GetPlainFilterFrame(pInput, 32);
    if (!pFrame) return false;
    u8* p = pFrame->m_pBuffer;
    for (std::size_t i = 0, n = PixelCount(pFrame); i < n; ++i, p += 4)
    {
        // Opaque pixels would divide by 1, and a black pixel with alpha 0 would divide by zero.
        if (p[3] == 0 || p[3] == 255) continue;
        // Taking the larger of alpha and brightness keeps the channels in range: with alpha 51 and
        // a brightest channel of 102 the divisor is 0.4, and that channel becomes 255 rather than
        // 510.
        const float d = static_cast<float>(std::max<u32>(p[3], Brightest(p))) * (1.0f / 255.0f);
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<u8>(std::min(255.0f, static_cast<float>(static_cast<u32>(p[c] / d + 0.5f))));
    }
    return true;
}

// The depth the filters finally lead to picks the method: for 8 bits, pixels darker than 40 become
// zero; otherwise alpha is replaced by brightness. A frame without a buffer counts as done.
bool CFilterBlackBias::Apply(CFrameInterface* pInput, CRect*)
{
    if (!pInput || !pInput->IsA(CFrame::SGetClassInfo())) return false;
    CFrame* pFrame = static_cast<CFrame*>(pInput);
    if (pFrame->m_Width == 0) return false;
    if (!pFrame->m_pBuffer) return true;
    const int Depth = pFrame->GetBitDepth();
    if (GetPostFilterDepth() == 8)
    {
        // Dark pixels become colour 0.
        CFrame* pPlain = GetPlainFilterFrame(pFrame, 0);
        if (!pPlain) return true;
        u8* p = pPlain->m_pBuffer;
        const std::size_t n = PixelCount(pPlain);
        if (Depth == 8)
        {
            const CPalette& Game = GetGamePalette();
            for (std::size_t i = 0; i < n; ++i)
            {
                // Index 0 is already the result, so its palette colour is not looked up.
                if (!p[i]) continue;
                u8 r, g, b;
                Game.GetColor(p[i], r, g, b);
                if (std::max({r, g, b}) < 40) p[i] = 0;
            }
        }
        else if (Depth == 24 || Depth == 32)
        {
            const int Bpp = Depth / 8;
            // For 32-bit pixels this clears the alpha byte along with the colour.
            for (std::size_t i = 0; i < n; ++i, p += Bpp)
                if (Brightest(p) < 40) std::memset(p, 0, static_cast<std::size_t>(Bpp));
        }
        return true;
    }
    // Alpha follows brightness.
    if (Depth == 24 && GetPlainFilterFrame(pFrame, 24)) WidenTo32(pFrame);
    // Asked for after the widening, so a plain 24-bit frame now passes as 32-bit with an alpha
    // byte to write. Frames that still do not fit are left alone.
    CFrame* pPlain = GetPlainFilterFrame(pFrame, 32);
    if (!pPlain) return true;
    u8* p = pPlain->m_pBuffer;
    // Alpha of 5 or less is kept. Above that, a pixel with channels 10, 90 and 30 gets alpha 90
    // whatever it had before.
    for (std::size_t i = 0, n = PixelCount(pPlain); i < n; ++i, p += 4)
        if (p[3] > 5) p[3] = static_cast<u8>(Brightest(p));
    return true;
}

// Cuts the frame to its opaque part and shifts the offset by the margin removed, so the picture
// stays in place: offset (-10, -20) with 3 columns and 4 rows cut becomes (-7, -16). A frame with
// nothing opaque loses its buffers, which callers must check for.
bool CFilterCropColor0::Apply(CFrameInterface* pInput, CRect*)
{
    if (!pInput || !pInput->IsA(CFrame::SGetClassInfo())) return false;
    CFrame* pFrame = static_cast<CFrame*>(pInput);
    if (!pFrame->m_pBuffer || !pFrame->m_pRowTable) return true;
    const int XOffset = pFrame->m_XOffset, YOffset = pFrame->m_YOffset;
    // With the offset at zero the opaque rectangle counts from the frame's own corner, as the crop
    // and the offset sum below need.
    pFrame->SetOffset(0, 0);
    CRect Used;
    pFrame->GetOpaqueRect(&Used);
    if (Used.Width() == pFrame->m_Width && Used.Height() == pFrame->m_Height)
        pFrame->SetOffset(XOffset, YOffset);
    else if (Used.Width() > 0 && Used.Height() > 0)
    {
        CFrame Cropped;
        Cropped.CopyRect(pFrame, Used);
        pFrame->CopyFrom(&Cropped);
        pFrame->SetOffset(XOffset + Used.left, YOffset + Used.top);
    }
    else
        pFrame->FreeBuffers();
    return true;
}

// Only the size of pArea counts, not its position. Halves round down, so a width of 65 moves the
// offset by 32; the area must be normalised, because its sides are taken as unsigned.
bool CFilterCenterHotSpot::Apply(CFrameInterface* pInput, CRect* pArea)
{
    if (!pInput || !pInput->IsA(CFrame::SGetClassInfo()) || !pArea) return false;
    CFrame* pFrame = static_cast<CFrame*>(pInput);
    const u32 HalfWidth = static_cast<u32>(pArea->right - pArea->left) >> 1;
    const u32 HalfHeight = static_cast<u32>(pArea->bottom - pArea->top) >> 1;
    pFrame->SetOffset(pFrame->m_XOffset - static_cast<int>(HalfWidth),
                      pFrame->m_YOffset - static_cast<int>(HalfHeight));
    return true;
}

CFilterSubtract::CFilterSubtract(CFrameInterface* pReferenceFrame)
    : CFrameFilter(FILTER_SUBTRACT), m_pReferenceFrame(pReferenceFrame)
{
}

CFilterSubtract::CFilterSubtract(CSequence* pReferenceSequence)
    : CFrameFilter(FILTER_SUBTRACT), m_pReferenceSequence(pReferenceSequence)
{
}

// The clone shares the same reference but not the count of frames used, so it steps through a
// sequence on its own.
CFrameFilter* CFilterSubtract::Clone() const
{
    if (m_pReferenceFrame) return JNEW CFilterSubtract(m_pReferenceFrame);
    return JNEW CFilterSubtract(m_pReferenceSequence);
}

// A reference frame, when set, serves every call; otherwise each call takes the next frame of the
// sequence. The input is cropped or unpacked, the reference brought to 32 bits, and the two are
// matched in drawing coordinates, offsets included.
bool CFilterSubtract::Apply(CFrameInterface* pInput, CRect*)
{
    if (!pInput || !pInput->IsA(CFrame::SGetClassInfo())) return false;
    CFrame* pFrame = static_cast<CFrame*>(pInput);
    CFrameInterface* pReference = m_pReferenceFrame;
    if (!pReference && m_pReferenceSequence && m_pReferenceSequence->GetTotalFrames() > 0)
    {
        if (m_NextFrame >= m_pReferenceSequence->GetTotalFrames())
        {
            // The sequence subtracted runs out of frames before the one it is subtracted from: the program ends here.
            Log(ELogLevel::Error, "Fatal Error: There were less frames is the sequence you were subtracting than in "
                                  "the sequence you were subtracting from.");
            std::exit(-1);
        }
        // The count moves on before the input is checked for a buffer, so an empty frame still
        // uses up its partner and later pairs stay matched.
        pReference = m_pReferenceSequence->GetFrame(m_NextFrame++);
        if (!pReference) return true;
    }
    if (!pReference || !pFrame->m_pBuffer || !pFrame->m_pRowTable) return true;

    // Depth and compression are noted before the unpacking below changes both.
    const int FormerDepth = pFrame->GetBitDepth();
    const bool bWasCompressed = (pFrame->m_Flags & CFrameInterface::FLAG_COMPRESSION_BITS) != 0;
    if (!bWasCompressed)
        m_Crop.Apply(pFrame, nullptr);
    else
    {
        CFrame Wide;
        Wide.Create(pFrame->m_Width, pFrame->m_Height, 32);
        CRect SourceRect(0, 0, pFrame->m_Width, pFrame->m_Height), DestRect = SourceRect;
        Wide.BlitRectNoClip(pFrame, &SourceRect, &DestRect, &GetBlitNormal());
        const s16 XOffset = pFrame->m_XOffset, YOffset = pFrame->m_YOffset;
        pFrame->CopyFrom(&Wide);
        pFrame->SetOffset(XOffset, YOffset);
    }
    // The crop frees the buffers of a frame with nothing opaque, leaving nothing to subtract from.
    if (!pFrame->m_pBuffer) return true;

    CFrame WideReference;
    if (pReference->GetBitDepth() != 32)
    {
        WideReference.Create(static_cast<int>(pReference->GetWidth()), static_cast<int>(pReference->GetHeight()), 32);
        // The negated offsets cancel the reference's own, so its corner lands at 0, 0 of the new
        // frame; the offset is then set again for the lookup by drawing coordinates.
        WideReference.BlitClipped(pReference, -pReference->GetXOffset(), -pReference->GetYOffset(), &GetBlitNormal());
        WideReference.SetOffset(pReference->GetXOffset(), pReference->GetYOffset());
        pReference = &WideReference;
    }
    CRect Rect;
    pFrame->GetRect(&Rect);
    // Only 32-bit frames have alpha to reduce. At other depths a pixel is cleared outright
    // wherever the reference pixel is not zero.
    if (pFrame->GetBitDepth() == 32 && GetPlainFilterFrame(pFrame, 32))
    {
        for (int y = Rect.top; y < Rect.bottom; ++y)
            for (int x = Rect.left; x < Rect.right; ++x)
            {
                const u32 Reference = pReference->GetPixel(x, y);
                const u32 ReferenceAlpha = Reference >> 24;
                if (!ReferenceAlpha) continue;
                u8* p = pFrame->m_pBuffer +
                        (static_cast<std::size_t>(pFrame->m_pRowTable[y - Rect.top]) + (x - Rect.left)) * 4;
                // Stops at zero instead of wrapping: 200 less 60 leaves 140, while 50 less 60
                // leaves 0. The colour bytes stay.
                p[3] = static_cast<u8>(p[3] > ReferenceAlpha ? p[3] - ReferenceAlpha : 0);
            }
    }
    else
        for (int y = Rect.top; y < Rect.bottom; ++y)
            for (int x = Rect.left; x < Rect.right; ++x)
                if (pReference->GetPixel(x, y)) pFrame->SetPixel(x, y, g_TransparentBlack);

    // Only a compressed frame was widened above, so only then are the former depth and the
    // compression put back.
    if (bWasCompressed)
    {
        CFrameFilter Chain;
        Chain.InsertFilter(JNEW CFilterChangeBitDepth(false, FormerDepth));
        Chain.InsertFilter(JNEW CFilterRLEColor0(CFilterRLEColor0::ALPHA_8_BIT));
        Chain.ApplyFilters(pFrame);
    }
    return true;
}

bool CFilterCreateBestPalette::Apply(CFrameInterface* pInput, CRect*)
{
    // The histogram reads three bytes a pixel: other depths would be misread (or read past the buffer).
    CFrame* pFrame = GetPlainFilterFrame(pInput, 24);
    if (!pFrame) return false;
    std::unique_ptr<u32[]> pHistogram(JNEW u32[64 * 64 * 64]());
    const u8* p = pFrame->m_pBuffer;
    for (std::size_t i = 0, n = PixelCount(pFrame); i < n; ++i, p += 3)
    {
        // Each channel keeps its top six bits, so near colours share a cell: bytes 255, 128 and 4
        // count in 63 * 4096 + 32 * 64 + 1 = 260097.
        u32& Cell = pHistogram[(p[0] >> 2) * 4096u + (p[1] >> 2) * 64u + (p[2] >> 2)];
        // A full counter stays at its maximum; wrapping to zero would make the commonest colour
        // look unused.
        if (Cell != ~0u) ++Cell;
    }
    // The palette is attached to the frame as the only result; the pixels stay 24-bit.
    CPalette& Palette = pFrame->GetOrCreatePaletteHolder()->m_Palette;
    Palette.SetType(CPalette::kTypeRGB);
    Palette.BuildBestPalette(pHistogram.get(), 1, 254);
    return true;
}
