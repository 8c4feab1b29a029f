// CBlitFilterScale and CFilterScaler: the filter, its taps, the two passes and the entries of each source depth.
#include "blit/BlitFilterScale.h"

#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "blit/Pixels.h"
#include "frames/FilterBitDepth.h"
#include "frames/ProxyFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

u32 RoundingTable8To5Bit[512];
u32 RoundingTable8To5BitShift11[512];
u32 RoundingTable8To6BitShift5[512];

float MitchellFilter(float t)
{
    // B = C = 1/3: the cubic's coefficients times 6, then the division by 6 as a multiplication.
    const float tt = t * t;
    if (t < 0.0f) t = -t;
    if (t < 1.0f) return ((7.0f * (t * tt)) + (-12.0f * tt) + 5.3333335f) * 0.16666667f;
    if (t < 2.0f) return ((-2.3333333f * (t * tt)) + (12.0f * tt) + (-20.0f * t) + 10.666667f) * 0.16666667f;
    return 0.0f;
}

CFilterScaler::CFilterScaler()
{
    for (int k = 0; k < 512; ++k)
    {
        const float x = static_cast<float>(k - 128);
        const float v5 = std::clamp(x * (31.0f / 255.0f) + 0.5f, 0.0f, 31.0f);
        const float v6 = std::clamp(x * (63.0f / 255.0f) + 0.5f, 0.0f, 63.0f);
        RoundingTable8To5Bit[k] = static_cast<u32>(v5);
        RoundingTable8To5BitShift11[k] = RoundingTable8To5Bit[k] << 11;
        RoundingTable8To6BitShift5[k] = static_cast<u32>(v6) << 5;
    }
}

void CFilterScaler::BuildContributions(CContributionSet& Set, int SourceSize, float Scale, int First, int Count)
{
    Set.m_First.clear();
    Set.m_Taps.clear();
    const float Width = Scale < 1.0f ? (1.0f / Scale) * 2.0f : 2.0f;
    for (int i = First; i < First + Count; ++i)
    {
        Set.m_First.push_back(static_cast<u32>(Set.m_Taps.size()));
        const float Center = static_cast<float>(i) * (1.0f / Scale);
        const int Left = static_cast<int>(std::ceil(Center - Width));
        const int Right = static_cast<int>(std::floor(Center + Width));
        for (int j = Left; j <= Right; ++j)
        {
            const float Weight = Scale < 1.0f ? MitchellFilter((Center - static_cast<float>(j)) * Scale) * Scale
                                              : MitchellFilter(Center - static_cast<float>(j));
            // Reflected at the edges (-1 reads 1, n reads n - 1); a source too small for one reflection holds the
            // tap at its edge.
            int Pixel = j < 0 ? -j : (j >= SourceSize ? 2 * SourceSize - 1 - j : j);
            Pixel = std::clamp(Pixel, 0, SourceSize - 1);
            Set.m_Taps.push_back({Pixel, Weight});
        }
    }
    Set.m_First.push_back(static_cast<u32>(Set.m_Taps.size()));
    Set.m_Scale = Scale;
    Set.m_NumContributions = static_cast<u32>(Count);
    Set.m_SourceSize = SourceSize;
    Set.m_FirstIndex = First;
}

namespace
{
// The channels of Count 5-6-5 pixels, Step pixels apart, widened to 8 bits.
void ExpandPixels(const u8* pPixels, std::size_t Step, u32 Count, float* pRed, float* pGreen, float* pBlue)
{
    for (u32 i = 0; i < Count; ++i)
    {
        const u32 p = Load16(pPixels + i * Step * 2);
        pBlue[i] = g_Expand5To8[p & 31];
        pGreen[i] = g_Expand6To8[(p >> 5) & 63];
        pRed[i] = g_Expand5To8[p >> 11];
    }
}

// The weighted sum of each channel over one tap list, rounded half up and packed to 5-6-5 through the tables.
u32 FilterPixel(const CContribution* pTap, const CContribution* pEnd, const float* pRed, const float* pGreen,
                const float* pBlue)
{
    float Red = 0.0f, Green = 0.0f, Blue = 0.0f;
    for (; pTap < pEnd; ++pTap)
    {
        Red += pTap->m_Weight * pRed[pTap->m_Pixel];
        Green += pTap->m_Weight * pGreen[pTap->m_Pixel];
        Blue += pTap->m_Weight * pBlue[pTap->m_Pixel];
    }
    auto Index = [](float Sum) { return std::clamp(static_cast<int>(Sum + 0.5f + 128.0f), 0, 511); };
    return RoundingTable8To5BitShift11[Index(Red)] + RoundingTable8To6BitShift5[Index(Green)] +
           RoundingTable8To5Bit[Index(Blue)];
}

bool SetNeedsBuilding(const CContributionSet& Set, int SourceSize, float Scale, int First, int Count)
{
    return Set.m_Scale != Scale || Set.m_NumContributions != static_cast<u32>(Count) ||
           Set.m_SourceSize != SourceSize || Set.m_FirstIndex != First;
}
} // namespace

void CFilterScaler::Scale(CFrame* pDest, CFrame* pSource)
{
    ScaleWindow(pDest, pSource, static_cast<int>(pDest->GetWidth()), static_cast<int>(pDest->GetHeight()), 0, 0);
}

void CFilterScaler::ScaleWindow(CFrame* pDest, CFrame* pSource, int DestWidth, int DestHeight, int Left, int Top)
{
    const int sw = static_cast<int>(pSource->GetWidth()), sh = static_cast<int>(pSource->GetHeight());
    const int ww = static_cast<int>(pDest->GetWidth()), wh = static_cast<int>(pDest->GetHeight());
    if (sw <= 0 || sh <= 0 || ww <= 0 || wh <= 0 || DestWidth <= 0 || DestHeight <= 0 || !pSource->m_pBuffer ||
        !pDest->m_pBuffer)
        return;
    if (Left < 0 || Top < 0 || Left > DestWidth - ww || Top > DestHeight - wh) return;
    if (static_cast<int>(m_Intermediate.GetWidth()) != ww || static_cast<int>(m_Intermediate.GetHeight()) != sh ||
        !m_Intermediate.m_pBuffer)
        m_Intermediate.Create(ww, sh, 16);
    const float XScale = static_cast<float>(DestWidth) / static_cast<float>(sw);
    const float YScale = static_cast<float>(DestHeight) / static_cast<float>(sh);
    if (SetNeedsBuilding(m_XContributions, sw, XScale, Left, ww))
        BuildContributions(m_XContributions, sw, XScale, Left, ww);

    // Rows are addressed through each frame's own scan width.
    const std::size_t SourcePitch = pSource->GetScanWidth(), MidPitch = m_Intermediate.GetScanWidth();
    const std::size_t DestPitch = pDest->GetScanWidth();
    std::vector<float> Channels(3 * static_cast<std::size_t>(std::max(sw, sh)));
    float* pRed = Channels.data();
    float* pGreen = pRed + std::max(sw, sh);
    float* pBlue = pGreen + std::max(sw, sh);
    const CContribution* pTaps = m_XContributions.m_Taps.data();
    for (int y = 0; y < sh; ++y)
    {
        ExpandPixels(pSource->m_pBuffer + y * SourcePitch * 2, 1, static_cast<u32>(sw), pRed, pGreen, pBlue);
        u8* pRow = m_Intermediate.m_pBuffer + y * MidPitch * 2;
        for (int x = 0; x < ww; ++x)
            Store16(pRow + 2 * x, FilterPixel(pTaps + m_XContributions.m_First[x],
                                              pTaps + m_XContributions.m_First[x + 1], pRed, pGreen, pBlue));
    }

    if (SetNeedsBuilding(m_YContributions, sh, YScale, Top, wh))
        BuildContributions(m_YContributions, sh, YScale, Top, wh);
    pTaps = m_YContributions.m_Taps.data();
    for (int x = 0; x < ww; ++x)
    {
        ExpandPixels(m_Intermediate.m_pBuffer + 2 * x, MidPitch, static_cast<u32>(sh), pRed, pGreen, pBlue);
        for (int y = 0; y < wh; ++y)
            Store16(pDest->m_pBuffer + (y * DestPitch + x) * 2,
                    FilterPixel(pTaps + m_YContributions.m_First[y], pTaps + m_YContributions.m_First[y + 1], pRed,
                                pGreen, pBlue));
    }
}

namespace
{
CFilterScaler& GetFilterScaler()
{
    static CFilterScaler s_Scaler;
    return s_Scaler;
}

// Every entry: the source rect (kept inside the source) copied into a 16-bit scratch frame, the part of its scale to
// the destination rect's size that lands inside the destination frame computed into a second one, and that drawn
// in place with the normal blit.
template <bool b8Bit>
void FilterScale(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                 CBlitType* pBlitType)
{
    CRect SourceRect = *pSourceRect;
    CFrameInterface* pOwner = GetPixelOwner(pSource);
    if (!ClipRect(CRect(0, 0, static_cast<int>(pOwner->GetWidth()), static_cast<int>(pOwner->GetHeight())),
                  &SourceRect))
        return;
    // The destination rect may reach far beyond the frame: its size in 64 bits, and only the visible part made.
    const s64 dw = static_cast<s64>(pDestRect->right) - pDestRect->left;
    const s64 dh = static_cast<s64>(pDestRect->bottom) - pDestRect->top;
    if (dw <= 0 || dh <= 0 || dw > INT32_MAX || dh > INT32_MAX) return;
    CRect Visible = *pDestRect;
    if (!ClipRect(CRect(0, 0, static_cast<int>(pDest->GetWidth()), static_cast<int>(pDest->GetHeight())), &Visible))
        return;
    IsOpaqueLevelElseSetBlendRow(pBlitType); // the level does not change what is drawn
    CFrame Source, Dest;
    if (!Source.Create(SourceRect.Width(), SourceRect.Height(), 16) ||
        !Dest.Create(Visible.Width(), Visible.Height(), 16))
        return;
    CRect Whole(0, 0, SourceRect.Width(), SourceRect.Height());
    Source.BlitRectNoClip(pSource, &SourceRect, &Whole, &GetBlitNormal());
    GetFilterScaler().ScaleWindow(&Dest, &Source, static_cast<int>(dw), static_cast<int>(dh),
                                  static_cast<int>(static_cast<s64>(Visible.left) - pDestRect->left),
                                  static_cast<int>(static_cast<s64>(Visible.top) - pDestRect->top));
    if constexpr (b8Bit)
    {
        // Dithered to the palette over the visible part alone.
        CFilterChangeBitDepth ToPalette(true, 8);
        ToPalette.ApplyFilters(&Dest);
    }
    pDest->BlitClipped(&Dest, Visible.left + pDest->GetXOffset(), Visible.top + pDest->GetYOffset(), &GetBlitNormal());
}
} // namespace

CBlitFilterScale::CBlitFilterScale()
{
    AddFuncInfo(8, 0, 8, 0, FilterScale<true>);
    AddFuncInfo(16, 0, 16, 0, FilterScale<false>);
    AddFuncInfo(24, 0, 24, 0, FilterScale<false>);
    AddFuncInfo(32, 0, 24, 0, FilterScale<false>);
    AddFuncInfo(16, 0, 32, 0, FilterScale<false>);
    AddFuncInfo(32, 0, 16, 0, FilterScale<false>);
    AddFuncInfo(32, 0, 32, 0, FilterScale<false>);
}

CBlitFilterScale& GetBlitFilterScale()
{
    static CBlitFilterScale s_BlitFilterScale;
    return s_BlitFilterScale;
}
