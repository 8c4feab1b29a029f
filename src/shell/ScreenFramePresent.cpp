// CScreenFrame's presenting: the listed rectangles compared with what the display was last handed, the changed parts
// converted into the display's pixels where the frame converts, and handed to the display.
#include "shell/ScreenFrame.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace
{
CScreenFrame::UpdateFunction g_pUpdateFunction = nullptr;
} // namespace

void CScreenFrame::SetUpdateFunction(UpdateFunction pFunction)
{
    g_pUpdateFunction = pFunction;
}

namespace
{
// The cells the display's copy is compared in: 32x32 pixels.
constexpr int kCellShift = 5;
constexpr int kCellSize = 1 << kCellShift;
} // namespace

void CScreenFrame::ResetShownCopy()
{
    m_Changed.clear();
    if (!m_pSurface)
    {
        m_Shown.clear();
        m_CellKnown.clear();
        m_CellsAcross = 0;
        return;
    }
    m_Shown.assign(static_cast<size_t>(m_pSurface->pitch) * static_cast<size_t>(m_pSurface->h), 0);
    m_CellsAcross = static_cast<u32>((m_pSurface->w + kCellSize - 1) >> kCellShift);
    const u32 CellsDown = static_cast<u32>((m_pSurface->h + kCellSize - 1) >> kCellShift);
    m_CellKnown.assign(static_cast<size_t>(m_CellsAcross) * CellsDown, 0);
}

bool CScreenFrame::TakeChangedPart(const u8* pPixels, int Pitch, int BytesPerPixel, CRect* pPart, u8* pKnown)
{
    const CRect Part = *pPart;
    const size_t Bytes = static_cast<size_t>(Part.Width()) * static_cast<size_t>(BytesPerPixel);
    auto OffsetOf = [&](int y) {
        return static_cast<size_t>(y) * static_cast<size_t>(Pitch) +
               static_cast<size_t>(Part.left) * static_cast<size_t>(BytesPerPixel);
    };
    auto Differs = [&](int y) { return std::memcmp(pPixels + OffsetOf(y), &m_Shown[OffsetOf(y)], Bytes) != 0; };
    if (*pKnown)
    {
        // Only the rows from the first to the last that differ need go: the others show already.
        while (pPart->top < Part.bottom && !Differs(pPart->top))
            ++pPart->top;
        if (pPart->top == Part.bottom) return false;
        while (!Differs(pPart->bottom - 1))
            --pPart->bottom;
    }
    for (int y = pPart->top; y < pPart->bottom; ++y)
        std::memcpy(&m_Shown[OffsetOf(y)], pPixels + OffsetOf(y), Bytes);
    if (!*pKnown)
    {
        const int Left = Part.left & ~(kCellSize - 1), Top = Part.top & ~(kCellSize - 1);
        *pKnown = Part.left == Left && Part.top == Top && Part.right == std::min(Left + kCellSize, m_pSurface->w) &&
                  Part.bottom == std::min(Top + kCellSize, m_pSurface->h);
    }
    return true;
}

void CScreenFrame::AddChangedPart(const CRect& Part, size_t FirstOfRect)
{
    // A part right under one of the same rectangle with the same sides lengthens it.
    for (size_t i = FirstOfRect; i < m_Changed.size(); ++i)
    {
        CRect& Above = m_Changed[i];
        if (Above.left == Part.left && Above.right == Part.right && Above.bottom == Part.top)
        {
            Above.bottom = Part.bottom;
            return;
        }
    }
    m_Changed.push_back(Part);
}

void CScreenFrame::FindChangedParts(const CRect* pListed, u32 NumListed)
{
    m_Changed.clear();
    const bool bLock = MustLock();
    if (bLock && SDL_LockSurface(m_pSurface) != 0)
    {
        // Without the pixels nothing can be compared: all that was listed goes, and the copy is forgotten.
        m_Changed.assign(pListed, pListed + NumListed);
        std::fill(m_CellKnown.begin(), m_CellKnown.end(), 0);
        return;
    }
    const u8* pPixels = static_cast<const u8*>(m_pSurface->pixels);
    const int Pitch = m_pSurface->pitch, BytesPerPixel = m_pSurface->format->BytesPerPixel;
    for (u32 i = 0; i < NumListed; ++i)
    {
        const CRect& Rect = pListed[i];
        const size_t First = m_Changed.size();
        for (int cy = Rect.top >> kCellShift; cy <= (Rect.bottom - 1) >> kCellShift; ++cy)
        {
            const int Top = std::max(Rect.top, cy << kCellShift);
            const int Bottom = std::min(Rect.bottom, (cy + 1) << kCellShift);
            u8* pKnown = &m_CellKnown[static_cast<size_t>(cy) * m_CellsAcross];
            // Cells side by side that changed go as one part, over the rows any of them changed in.
            CRect Run(-1, Bottom, -1, Top);
            for (int cx = Rect.left >> kCellShift; cx <= (Rect.right - 1) >> kCellShift; ++cx)
            {
                const int Left = std::max(Rect.left, cx << kCellShift);
                const int Right = std::min(Rect.right, (cx + 1) << kCellShift);
                CRect Part(Left, Top, Right, Bottom);
                if (TakeChangedPart(pPixels, Pitch, BytesPerPixel, &Part, pKnown + cx))
                {
                    if (Run.left < 0) Run.left = Left;
                    Run.right = Right;
                    Run.top = std::min(Run.top, Part.top);
                    Run.bottom = std::max(Run.bottom, Part.bottom);
                }
                else if (Run.left >= 0)
                {
                    AddChangedPart(Run, First);
                    Run = CRect(-1, Bottom, -1, Top);
                }
            }
            if (Run.left >= 0) AddChangedPart(Run, First);
        }
    }
    if (bLock) SDL_UnlockSurface(m_pSurface);
}

namespace
{
// One row of 5-6-5 pixels into 32-bit pixels of 8-bit channels at the given places, each channel shifted up with
// its low bits clear. The usual places (red high, blue low) take a loop the compiler can widen.
void ConvertRow(const u8* pFrom, u8* pTo, int Count, int Red, int Green, int Blue)
{
    if (Red == 16 && Green == 8 && Blue == 0)
    {
        const auto Convert = [](const u8* pPixel, u8* pShown) {
            u16 Pixel;
            std::memcpy(&Pixel, pPixel, 2);
            const u32 Wide = Pixel;
            const u32 Shown = (Wide & 0xF800) << 8 | (Wide & 0x07E0) << 5 | (Wide & 0x001F) << 3;
            std::memcpy(pShown, &Shown, 4);
        };
        int x = 0;
#if defined(__SSE2__)
        // Eight at a time in wide registers, the same shifts and masks.
        const __m128i Zero = _mm_setzero_si128(), RedMask = _mm_set1_epi32(0xF800);
        const __m128i GreenMask = _mm_set1_epi32(0x07E0), BlueMask = _mm_set1_epi32(0x001F);
        const auto Widen = [&](__m128i Wide) {
            return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(_mm_and_si128(Wide, RedMask), 8),
                                             _mm_slli_epi32(_mm_and_si128(Wide, GreenMask), 5)),
                                _mm_slli_epi32(_mm_and_si128(Wide, BlueMask), 3));
        };
        const auto Eight = [&](int At) {
            const __m128i Pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pFrom + At * 2));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pTo + At * 4), Widen(_mm_unpacklo_epi16(Pixels, Zero)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pTo + At * 4 + 16), Widen(_mm_unpackhi_epi16(Pixels, Zero)));
        };
        for (; x + 8 <= Count; x += 8)
            Eight(x);
        // The last few of a row of eight or more go as the row's last eight: the pixels taken twice come out alike.
        if (x < Count && Count >= 8)
        {
            Eight(Count - 8);
            return;
        }
#endif
        for (; x < Count; ++x)
            Convert(pFrom + x * 2, pTo + x * 4);
        return;
    }
    for (int x = 0; x < Count; ++x)
    {
        u16 Pixel;
        std::memcpy(&Pixel, pFrom + x * 2, 2);
        const u32 Shown = static_cast<u32>(Pixel >> 11) << 3 << Red | static_cast<u32>(Pixel >> 5 & 63) << 2 << Green |
                          static_cast<u32>(Pixel & 31) << 3 << Blue;
        std::memcpy(pTo + x * 4, &Shown, 4);
    }
}
} // namespace

void CScreenFrame::ConvertToDisplay(const CRect& Rect)
{
    const SDL_PixelFormat& To = *m_pDisplay->format;
    for (int y = Rect.top; y < Rect.bottom; ++y)
        ConvertRow(static_cast<const u8*>(m_pSurface->pixels) + static_cast<size_t>(y) * m_pSurface->pitch +
                       static_cast<size_t>(Rect.left) * 2,
                   static_cast<u8*>(m_pDisplay->pixels) + static_cast<size_t>(y) * m_pDisplay->pitch +
                       static_cast<size_t>(Rect.left) * 4,
                   Rect.Width(), To.Rshift, To.Gshift, To.Bshift);
}

void CScreenFrame::Present(bool bOverflow)
{
    if (m_Changed.empty()) return;
    for (const CRect& Rect : m_Changed)
        m_PresentedPixels += static_cast<u64>(Rect.Width()) * static_cast<u64>(Rect.Height());
    // Past the list's size the whole surface was compared; when all of it changed it goes in one flip.
    const bool bFlip = bOverflow && m_Changed.size() == 1 && m_Changed[0] == CRect(0, 0, m_pSurface->w, m_pSurface->h);
    SDL_Surface* pShown = GetDisplaySurface();
    if (m_pDisplay)
    {
        // The frame's own picture needs no lock; the display's may.
        const bool bLock = SDL_MUSTLOCK(m_pDisplay);
        if (bLock && SDL_LockSurface(m_pDisplay) != 0) return;
        for (const CRect& Rect : m_Changed)
            ConvertToDisplay(Rect);
        if (bLock) SDL_UnlockSurface(m_pDisplay);
    }
    if (g_pUpdateFunction)
    {
        g_pUpdateFunction(pShown, bFlip ? 0 : static_cast<int>(m_Changed.size()), m_Changed.data());
        return;
    }
    if (bFlip)
    {
        SDL_Flip(pShown);
        return;
    }
    SDL_Rect Rects[kMaxUpdateRects];
    for (size_t First = 0; First < m_Changed.size(); First += kMaxUpdateRects)
    {
        int Count = 0;
        for (size_t i = First; i < m_Changed.size() && Count < kMaxUpdateRects; ++i)
        {
            const CRect& Rect = m_Changed[i];
            Rects[Count++] = SDL_Rect{static_cast<Sint16>(Rect.left), static_cast<Sint16>(Rect.top),
                                      static_cast<Uint16>(Rect.Width()), static_cast<Uint16>(Rect.Height())};
        }
        SDL_UpdateRects(pShown, Count, Rects);
    }
}
