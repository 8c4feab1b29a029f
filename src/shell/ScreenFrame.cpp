// CScreenFrame: the frame over the video surface, the update list, the mode choice, brightness and fades.
#include "shell/ScreenFrame.h"

#include "blit/BlitNormal.h"
#include "blit/BlitNormalWithGammaCorrection.h"
#include "blit/BlitType.h"
#include "blit/Pixels.h"
#include "foundation/Debug.h"
#include "foundation/HalClock.h"
#include "frames/Color.h"
#include "platform/HalSettings.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

IMPLEMENT_CLASS_INFO(CScreenFrame, CFrame, 1.0f)

namespace
{
CScreenFrame* g_pScreenFrame = nullptr;
int g_bScreenModeSet = 0;
CScreenFrame::UpdateFunction g_pUpdateFunction = nullptr;
u32 (*g_pFadeClock)() = nullptr;
void (*g_pFadeSleep)(u32) = nullptr;

u32 FadeClock()
{
    return g_pFadeClock ? g_pFadeClock() : HalGetMilliseconds();
}

void FadeSleep(u32 Milliseconds)
{
    if (g_pFadeSleep)
        g_pFadeSleep(Milliseconds);
    else
        SDL_Delay(Milliseconds);
}
} // namespace

void CScreenFrame::SetFadeClock(u32 (*pClock)(), void (*pSleep)(u32))
{
    g_pFadeClock = pClock;
    g_pFadeSleep = pSleep;
}

CDisplayFramePacer::CDisplayFramePacer(u32 (*pClock)(), void (*pSleep)(u32))
    : m_pClock(pClock), m_pSleep(pSleep), m_Start(pClock())
{
}

void CDisplayFramePacer::Wait()
{
    constexpr u32 kFramesPerSecond = 60;
    ++m_Frames;
    // Whole milliseconds, rounded up: frame n is due n x 16.67 ms after the start.
    const u32 Due = m_Start + (m_Frames * 1000 + kFramesPerSecond - 1) / kFramesPerSecond;
    u32 Now = m_pClock();
    if (static_cast<s32>(Now - Due) >= static_cast<s32>(1000 / kFramesPerSecond))
    {
        m_Start = Now;
        m_Frames = 0;
        return;
    }
    while (static_cast<s32>(Due - Now) > 0)
    {
        m_pSleep(Due - Now);
        Now = m_pClock();
    }
}

void CScreenFrame::SetUpdateFunction(UpdateFunction pFunction)
{
    g_pUpdateFunction = pFunction;
}

CScreenFrame* GetScreenFrame()
{
    if (!g_pScreenFrame) g_pScreenFrame = JNEW CScreenFrame;
    return g_pScreenFrame;
}

bool IsScreenFrameCreated()
{
    return g_pScreenFrame != nullptr;
}

int IsScreenModeSet()
{
    return g_bScreenModeSet;
}

void MarkScreenModeSet()
{
    g_bScreenModeSet = 1;
}

CScreenFrame::CScreenFrame()
{
    ResetUpdateList();
    // Black until a mode or a palette sets it.
    m_ScreenPalette.SetType(CPalette::kTypeRGB);
    std::memset(m_ScreenPalette.GetTable(), 0, CPalette::GetTableSize(CPalette::kTypeRGB));
    m_ShownPalette.Copy(m_ScreenPalette);
}

CScreenFrame::~CScreenFrame()
{
    // The surface's pixels leave the frame; a buffer of the frame's own is freed with it.
    UnlockSurface();
    delete m_pSnapshot;
    if (g_pScreenFrame == this)
    {
        g_pScreenFrame = nullptr;
        g_bScreenModeSet = 0;
    }
}

void CScreenFrame::AttachSurface(SDL_Surface* pSurface, SDL_Surface* pDisplay)
{
    UnlockSurface();
    FreeBuffers();
    // A picture of the frame's own goes with the display it was made for.
    if (m_pDisplay && m_pSurface != pSurface) SDL_FreeSurface(m_pSurface);
    m_pSurface = pSurface;
    m_pDisplay = pSurface ? pDisplay : nullptr;
    if (!pSurface)
    {
        ResetShownCopy();
        return;
    }
    const int Bpp = pSurface->format->BytesPerPixel;
    m_Width = static_cast<u16>(pSurface->w);
    m_Height = static_cast<u16>(pSurface->h);
    SetBitDepth(pSurface->format->BitsPerPixel);
    InitGeometry(Bpp ? pSurface->pitch / Bpp : 0, true);
    m_bSurface555 = Bpp == 2 && std::popcount(static_cast<u32>(pSurface->format->Gmask)) != 6;
    ResetShownCopy();
}

bool CScreenFrame::MustLock() const
{
    return m_pSurface && SDL_MUSTLOCK(m_pSurface);
}

void CScreenFrame::LockSurface()
{
    if (m_pBuffer || !m_pSurface) return;
    if (MustLock() && SDL_LockSurface(m_pSurface) != 0) return;
    m_pBuffer = static_cast<u8*>(m_pSurface->pixels);
    m_bLocked = true;
}

void CScreenFrame::UnlockSurface()
{
    if (!m_bLocked) return;
    if (MustLock()) SDL_UnlockSurface(m_pSurface);
    m_pBuffer = nullptr;
    m_bLocked = false;
}

namespace
{
// Every drawing call on the screen works on the locked surface: locked already, or locked around the call.
class CScreenLock
{
public:
    explicit CScreenLock(CScreenFrame* pScreen) : m_pScreen(pScreen), m_bOwn(!pScreen->IsLocked())
    {
        if (m_bOwn) m_pScreen->LockSurface();
    }
    ~CScreenLock()
    {
        if (m_bOwn) m_pScreen->UnlockSurface();
    }
    bool HasPixels() const { return m_pScreen->m_pBuffer != nullptr; }

private:
    CScreenFrame* m_pScreen;
    bool m_bOwn;
};
} // namespace

bool CScreenFrame::Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType)
{
    if (pDestRect) AddDirtyRect(*pDestRect);
    // An 8-bit screen is brightened and faded through its palette, not by its pixels.
    CBlitType* pType =
        GetBitDepth() == 8 ? pBlitType : ChooseScreenBlitType(pBlitType, m_Gamma, m_FadeLevel, m_bSurface555);
    CScreenLock Lock(this);
    if (!Lock.HasPixels()) return false;
    return CFrame::Blit(pSource, pSourceRect, pDestRect, pType);
}

void CScreenFrame::Clear()
{
    FillRectBlack(CRect(0, 0, m_Width, m_Height));
}

void CScreenFrame::Fill(const CColor& Colour)
{
    FillRect(CRect(0, 0, m_Width, m_Height), Colour);
}

void CScreenFrame::FillRectBlack(const CRect& Rect)
{
    FillRect(Rect, CColor(0, 0, 0, 255));
}

void CScreenFrame::FillRect(const CRect& Rect, const CColor& Colour)
{
    AddDirtyRect(Rect);
    if (Colour.GetAlpha() == 255 && m_pSurface)
    {
        const int Left = std::max(Rect.left, 0), Top = std::max(Rect.top, 0);
        const int Right = std::min(Rect.right, static_cast<int>(m_Width));
        const int Bottom = std::min(Rect.bottom, static_cast<int>(m_Height));
        if (Left >= Right || Top >= Bottom) return;
        SDL_Rect Area{static_cast<Sint16>(Left), static_cast<Sint16>(Top), static_cast<Uint16>(Right - Left),
                      static_cast<Uint16>(Bottom - Top)};
        // The video layer fills an unlocked surface.
        const bool bWasLocked = m_bLocked;
        UnlockSurface();
        SDL_FillRect(m_pSurface, &Area,
                     SDL_MapRGB(m_pSurface->format, Colour.GetRed(), Colour.GetGreen(), Colour.GetBlue()));
        if (bWasLocked) LockSurface();
        return;
    }
    CScreenLock Lock(this);
    if (Lock.HasPixels()) CFrame::FillRect(Rect, Colour);
}

void CScreenFrame::DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour)
{
    CScreenLock Lock(this);
    if (Lock.HasPixels()) CFrame::DrawLine(X1, Y1, X2, Y2, Colour);
}

void CScreenFrame::DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width)
{
    CScreenLock Lock(this);
    if (Lock.HasPixels()) CFrame::DrawLineF(X1, Y1, X2, Y2, Colour, Width);
}

u32 CScreenFrame::GetPixel(int X, int Y)
{
    CScreenLock Lock(this);
    return Lock.HasPixels() ? CFrame::GetPixel(X, Y) : 0;
}

bool CScreenFrame::GetPixelColor(int X, int Y, CColor* pOut)
{
    CScreenLock Lock(this);
    return Lock.HasPixels() && CFrame::GetPixelColor(X, Y, pOut);
}

void CScreenFrame::SetPixel(int X, int Y, const CColor& Colour)
{
    CScreenLock Lock(this);
    if (Lock.HasPixels()) CFrame::SetPixel(X, Y, Colour);
}

void CScreenFrame::RemapRect(const CRect& Rect, const u8* pTable)
{
    CScreenLock Lock(this);
    if (Lock.HasPixels()) CFrame::RemapRect(Rect, pTable);
}

void CScreenFrame::ResetUpdateList()
{
    std::memset(m_Pool, 0, sizeof(m_Pool));
    for (u32 i = 0; i + 1 < kMaxUpdateRects; ++i)
        m_Pool[i].pNext = &m_Pool[i + 1];
    m_pFree = &m_Pool[0];
    m_pUsed = nullptr;
    m_NumNodes = 0;
}

void CScreenFrame::AddDirtyRect(const CRect& Given)
{
    // Put in order and kept on the surface (or the frame when there is none), so that the 16-bit fields and the
    // display's update only ever see rectangles inside it.
    CRect Rect(std::min(Given.left, Given.right), std::min(Given.top, Given.bottom), std::max(Given.left, Given.right),
               std::max(Given.top, Given.bottom));
    Rect.left = std::max(Rect.left, 0);
    Rect.top = std::max(Rect.top, 0);
    Rect.right = std::min(Rect.right, static_cast<int>(m_Width));
    Rect.bottom = std::min(Rect.bottom, static_cast<int>(m_Height));
    if (Rect.right <= Rect.left || Rect.bottom <= Rect.top) return;
    InsertDirtyRect(Rect);
}

void CScreenFrame::InsertDirtyRect(const CRect& Rect)
{
    if (m_NumNodes >= kMaxUpdateRects) return;
    if (Rect.Width() <= 0 || Rect.Height() <= 0) return;
    for (const SNode* pNode = m_pUsed; pNode; pNode = pNode->pNext)
    {
        const int NodeRight = pNode->x + pNode->w, NodeBottom = pNode->y + pNode->h;
        if (pNode->x < Rect.right && Rect.left < NodeRight && pNode->y < Rect.bottom && Rect.top < NodeBottom)
        {
            const int BandTop = std::max<int>(pNode->y, Rect.top), BandBottom = std::min(NodeBottom, Rect.bottom);
            // Copies: the recursion may change the list this node belongs to.
            const int NodeX = pNode->x, NodeY = pNode->y;
            if (Rect.left < NodeX) InsertDirtyRect(CRect(Rect.left, BandTop, NodeX, BandBottom));
            if (NodeRight < Rect.right) InsertDirtyRect(CRect(NodeRight, BandTop, Rect.right, BandBottom));
            if (Rect.top < NodeY) InsertDirtyRect(CRect(Rect.left, Rect.top, Rect.right, NodeY));
            if (NodeBottom < Rect.bottom) InsertDirtyRect(CRect(Rect.left, NodeBottom, Rect.right, Rect.bottom));
            return;
        }
    }
    SNode* pNew = m_pFree;
    if (!pNew) return;
    m_pFree = pNew->pNext;
    pNew->x = static_cast<s16>(Rect.left);
    pNew->y = static_cast<s16>(Rect.top);
    pNew->w = static_cast<u16>(Rect.Width());
    pNew->h = static_cast<u16>(Rect.Height());
    SNode** ppLink = &m_pUsed;
    while (*ppLink && (*ppLink)->y < Rect.top)
        ppLink = &(*ppLink)->pNext;
    pNew->pNext = *ppLink;
    *ppLink = pNew;
    ++m_NumNodes;
}

void CScreenFrame::GetDirtyRects(CRect* pOut, u32 Max) const
{
    u32 i = 0;
    for (const SNode* pNode = m_pUsed; pNode && i < Max; pNode = pNode->pNext, ++i)
        pOut[i].Set(pNode->x, pNode->y, pNode->x + pNode->w, pNode->y + pNode->h);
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

int CScreenFrame::UpdateScreen()
{
    if (m_NumNodes == 0) return 0;
    if (m_pSurface)
    {
        UnlockSurface();
        const bool bOverflow = m_NumNodes >= kMaxUpdateRects;
        CRect Listed[kMaxUpdateRects];
        const u32 NumListed = bOverflow ? 1 : m_NumNodes;
        if (bOverflow)
            Listed[0].Set(0, 0, m_pSurface->w, m_pSurface->h);
        else
            GetDirtyRects(Listed, NumListed);
        FindChangedParts(Listed, NumListed);
        Present(bOverflow);
    }
    ResetUpdateList();
    return 1;
}

int UpdateScreen()
{
    return IsScreenFrameCreated() ? GetScreenFrame()->UpdateScreen() : 0;
}

void AddDirtyRect(const CRect& Rect)
{
    GetScreenFrame()->AddDirtyRect(Rect);
}

void CScreenFrame::SetGamma(float Gamma)
{
    m_Gamma = std::isnan(Gamma) ? 1.0f : std::max(Gamma, 0.0f);
    if (GetBitDepth() == 8) ShowPalette(m_ShownPalette, 1);
}

void CScreenFrame::ApplyPalette(const CPalette& Palette, int AllEntries)
{
    if (Palette.GetType() != CPalette::kTypeRGB || !Palette.HasTable()) return;
    if (&Palette != &m_ScreenPalette) m_ScreenPalette.Copy(Palette);
    m_ScreenPalette.SetColor(0, 0, 0, 0);
    m_ScreenPalette.SetColor(255, 255, 255, 255);
    ShowPalette(m_ScreenPalette, AllEntries);
}

void CScreenFrame::ShowPalette(const CPalette& Palette, int AllEntries)
{
    if (Palette.GetType() != CPalette::kTypeRGB || !Palette.HasTable()) return;
    if (&Palette != &m_ShownPalette) m_ShownPalette.Copy(Palette);
    const int Lift = m_Gamma > 1.01f ? static_cast<int>((std::min(m_Gamma, 4.0f) - 1.0f) * 128.0f) : 0;
    CPalette Shown;
    Shown.SetType(CPalette::kTypeRGB);
    SDL_Color Colours[256] = {};
    for (int i = 0; i < 256; ++i)
    {
        u8 Red, Green, Blue;
        m_ShownPalette.GetColor(i, Red, Green, Blue);
        Red = static_cast<u8>(std::clamp(Red + Lift, 0, 255));
        Green = static_cast<u8>(std::clamp(Green + Lift, 0, 255));
        Blue = static_cast<u8>(std::clamp(Blue + Lift, 0, 255));
        Shown.SetColor(i, Red, Green, Blue);
        if (AllEntries || (i >= 10 && i <= 244)) Colours[i] = SDL_Color{Red, Green, Blue, 0};
    }
    if (m_pSurface && m_pSurface->format->BitsPerPixel == 8)
        SDL_SetPalette(m_pSurface, SDL_LOGPAL | SDL_PHYSPAL, Colours, 0, 256);
    SetGamePalette(Shown);
}

void CScreenFrame::StartFadeDown(float Duration, int Blocking, float BlackHold)
{
    m_BlackHold = BlackHold;
    m_FadeState = kFadeDown;
    m_FadeDuration = m_FadeTimeLeft = Duration;
    if (Blocking == 1) RunFade();
}

void CScreenFrame::StartFadeUp(float Duration, int Blocking)
{
    m_BlackHold = 5.0f;
    m_FadeState = kFadeUp;
    m_FadeDuration = m_FadeTimeLeft = Duration;
    if (Blocking == 1) RunFade();
}

void CScreenFrame::FadeStep(float Seconds)
{
    if (m_FadeLevel <= 0.001f)
    {
        m_BlackHold -= Seconds;
        if (m_BlackHold < 0.0f)
        {
            m_FadeState = kFadeUp;
            m_FadeDuration = m_FadeTimeLeft = 1.0f;
            m_BlackHold = 5.0f;
        }
    }
    if (m_FadeState == kFadeIdle) return;
    m_FadeTimeLeft = std::max(m_FadeTimeLeft - Seconds, 0.0f);
    // A fade of no length is over at once.
    const float Part = m_FadeDuration > 0.0f ? m_FadeTimeLeft / m_FadeDuration : 0.0f;
    m_FadeLevel = m_FadeState == kFadeDown ? Part : 1.0f - Part;
    if (m_FadeTimeLeft == 0.0f)
    {
        m_FadeLevel = m_FadeState == kFadeUp ? 1.0f : 0.0f;
        m_FadeState = kFadeIdle;
    }
}

void CScreenFrame::RunFade()
{
    if (!m_pSurface)
    {
        // Nothing to show: the fade only runs its course.
        while (m_FadeState != kFadeIdle)
            FadeStep(m_FadeDuration > 0.0f ? m_FadeDuration : 1.0f);
        return;
    }
    if (!m_pSnapshot) m_pSnapshot = JNEW CFrame;
    {
        CScreenLock Lock(this);
        if (Lock.HasPixels()) m_pSnapshot->CopyFrom(this);
    }
    // One picture a display frame: the fade's length comes from the clock, not from how often it is drawn.
    CDisplayFramePacer Pacer(FadeClock, FadeSleep);
    u32 Last = FadeClock();
    while (m_FadeState != kFadeIdle)
    {
        const u32 Now = FadeClock();
        FadeStep(static_cast<float>(Now - Last) * 0.001f);
        Last = Now;
        CRect Source(0, 0, m_pSnapshot->GetWidth(), m_pSnapshot->GetHeight()), Dest = Source;
        Blit(m_pSnapshot, &Source, &Dest, &GetBlitNormal());
        UpdateScreen();
        if (m_FadeState != kFadeIdle) Pacer.Wait();
    }
}

namespace
{
void DrawFadingFrame(CScreenFrame* pScreen, CFrameInterface* pFrame, const CRect* pSourceRect, const CRect* pDestRect,
                     CBlitType* pBlitType)
{
    if (pSourceRect && pDestRect && pBlitType)
    {
        CRect Source = *pSourceRect, Dest = *pDestRect;
        pScreen->Blit(pFrame, &Source, &Dest, pBlitType);
    }
    else
    {
        CRect Source, Dest;
        pFrame->GetRect(&Source);
        Dest = CRect(0, 0, Source.Width(), Source.Height());
        pScreen->Blit(pFrame, &Source, &Dest, &GetBlitNormal());
    }
    pScreen->UpdateScreen();
}

// The fade of FadePalette; toward black the screen palette is kept, so that the colours can come back.
void RunPaletteFade(CScreenFrame* pScreen, CFrameInterface* pFrame, const CRect* pSourceRect, const CRect* pDestRect,
                    CBlitType* pBlitType, const CPalette* pPalette, u32 Milliseconds, int AllEntries, bool bToBlack)
{
    if (!pScreen) return;
    const bool bDraw = pFrame && pScreen->GetBitDepth() != 8;
    if (pPalette && pPalette->GetType() == CPalette::kTypeRGB && pPalette->HasTable())
    {
        // Copies: the game palette may be the target, and every step changes it.
        CPalette Target, Source, Work;
        Target.Copy(*pPalette);
        Source.Copy(pScreen->GetShownPalette());
        Work.Copy(Source);
        const u8* t = Target.GetTable();
        const u8* s = Source.GetTable();
        u8* w = Work.GetTable();
        const u32 Bytes = CPalette::GetTableSize(CPalette::kTypeRGB);
        CDisplayFramePacer Pacer(FadeClock, FadeSleep);
        const u32 Begin = FadeClock();
        // Between equal palettes there is nothing to see: no time is spent.
        while (Source.IsDifferent(Target))
        {
            const u32 Elapsed = FadeClock() - Begin;
            if (Elapsed >= Milliseconds) break;
            const float Part = static_cast<float>(Elapsed) / static_cast<float>(Milliseconds);
            for (u32 i = 0; i < Bytes; ++i)
                w[i] = static_cast<u8>(s[i] + static_cast<int>(static_cast<float>(t[i] - s[i]) * Part));
            pScreen->ShowPalette(Work, AllEntries);
            if (bDraw) DrawFadingFrame(pScreen, pFrame, pSourceRect, pDestRect, pBlitType);
            Pacer.Wait();
        }
        if (bToBlack)
            pScreen->ShowPalette(Target, AllEntries);
        else
            pScreen->ApplyPalette(Target, AllEntries);
    }
    if (bDraw)
        for (int i = 0; i < 4; ++i)
            DrawFadingFrame(pScreen, pFrame, pSourceRect, pDestRect, pBlitType);
}
} // namespace

void FadePalette(CScreenFrame* pScreen, CFrameInterface* pFrame, const CRect* pSourceRect, const CRect* pDestRect,
                 CBlitType* pBlitType, const CPalette* pPalette, u32 Milliseconds, int AllEntries)
{
    RunPaletteFade(pScreen, pFrame, pSourceRect, pDestRect, pBlitType, pPalette, Milliseconds, AllEntries, false);
}

void FadePaletteToBlack(CScreenFrame* pScreen, CFrameInterface* pFrame, const CRect* pSourceRect,
                        const CRect* pDestRect, CBlitType* pBlitType, u32 Milliseconds)
{
    CPalette Black;
    Black.SetType(CPalette::kTypeRGB);
    std::memset(Black.GetTable(), 0, CPalette::GetTableSize(CPalette::kTypeRGB));
    RunPaletteFade(pScreen, pFrame, pSourceRect, pDestRect, pBlitType, &Black, Milliseconds, 1, true);
}

namespace
{
// A display the frame converts 5-6-5 pictures for: 32-bit pixels of 8-bit red, green and blue.
bool IsConvertibleDisplay(const SDL_PixelFormat& Format)
{
    return Format.BitsPerPixel == 32 && Format.Rloss == 0 && Format.Gloss == 0 && Format.Bloss == 0 &&
           std::popcount(Format.Rmask) == 8 && std::popcount(Format.Gmask) == 8 && std::popcount(Format.Bmask) == 8;
}

// The number of full-screen modes: SDL answers none (null), any size ((SDL_Rect**)-1) or a null-ended list.
int CountFullScreenModes()
{
    SDL_Rect** ppModes = SDL_ListModes(nullptr, SDL_FULLSCREEN);
    if (!ppModes || ppModes == reinterpret_cast<SDL_Rect**>(-1)) return 0;
    int Count = 0;
    while (ppModes[Count])
        ++Count;
    return Count;
}
} // namespace

bool SetScreenMode(int& Width, int& Height, int& BitDepth, int BitDepthValue)
{
    (void)BitDepth;
    g_bScreenModeSet = 1;
    CScreenFrame* pScreen = GetScreenFrame();
    SDL_Surface* pOld = pScreen->GetSurface();
    if (pOld && pScreen->GetDisplaySurface() == SDL_GetVideoSurface() && BitDepthValue == pScreen->GetBitDepth() &&
        Width == static_cast<int>(pScreen->GetWidth()) && Height == static_cast<int>(pScreen->GetHeight()) &&
        ((pScreen->GetDisplaySurface()->flags & SDL_FULLSCREEN) != 0) == pScreen->IsFullScreen())
        return true;
    if (Width <= 0 || Height <= 0 || Width > 0x7FFF || Height > 0x7FFF) return false;
    CountFullScreenModes();
    SDL_WM_SetCaption("Tavolin: Umbervale", "tavolin");
    // Without character translation every typed character would reach the keyboard state as 0.
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(500, 30);
    pScreen->AttachSurface(nullptr);
    const Uint32 Flags = pScreen->IsFullScreen() ? SDL_FULLSCREEN : SDL_SWSURFACE;
    SDL_Surface* pDisplay = nullptr;
    SDL_Surface* pSurface = nullptr;
    // A 16-bit picture on a display of 32-bit pixels: the display keeps its format and the frame converts only what
    // it presents, faster than the video layer would convert.
    const SDL_VideoInfo* pInfo = SDL_GetVideoInfo();
    if (BitDepthValue == 16 && pInfo && pInfo->vfmt && IsConvertibleDisplay(*pInfo->vfmt))
    {
        pDisplay = SDL_SetVideoMode(Width, Height, 32, Flags);
        if (pDisplay && IsConvertibleDisplay(*pDisplay->format))
            pSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, Width, Height, 16, 0xF800, 0x07E0, 0x001F, 0);
        if (!pSurface) pDisplay = nullptr;
    }
    if (!pSurface) pSurface = SDL_SetVideoMode(Width, Height, BitDepthValue, Flags);
    if (!pSurface) return false;
    if (pScreen->IsFullScreen())
    {
        SDL_Event Focus;
        SDL_memset(&Focus, 0, sizeof(Focus));
        Focus.type = SDL_ACTIVEEVENT;
        Focus.active.gain = 1;
        Focus.active.state = SDL_APPINPUTFOCUS;
        SDL_PushEvent(&Focus);
    }
    pScreen->AttachSurface(pSurface, pDisplay);
    if (pSurface->format->BitsPerPixel == 8)
    {
        // A grey ramp until the game gives its own colours; it becomes the game palette too, so 8-bit pictures are
        // drawn and matched in the colours the display shows.
        CPalette Grey;
        Grey.SetType(CPalette::kTypeRGB);
        for (int i = 0; i < 256; ++i)
            Grey.SetColor(i, static_cast<u8>(i), static_cast<u8>(i), static_cast<u8>(i));
        pScreen->ApplyPalette(Grey, 1);
    }
    return true;
}

bool ChooseScreenMode(CScreenFrame* pScreen, bool FullScreen)
{
    if (!pScreen) return false;
    pScreen->SetFullScreenFlag(FullScreen);
    int Width = 800, Height = 600, Depth = GetGameBitDepth();
    bool bSet = SetScreenMode(Width, Height, Depth, Depth);
    if (!bSet && Depth == 32)
    {
        int Depth24 = 24, Depth16 = 16;
        bSet = SetScreenMode(Width, Height, Depth24, 24) || SetScreenMode(Width, Height, Depth16, 16);
    }
    if (!bSet) return false;
    GetOptionsFile().WriteInt("Full Screen", FullScreen ? 1 : 0);
    return true;
}

void SetWindowedMode()
{
    if (g_bScreenModeSet && GetScreenFrame()->IsFullScreen()) ChooseScreenMode(GetScreenFrame(), false);
}

void SetFullScreenMode()
{
    if (g_bScreenModeSet && !GetScreenFrame()->IsFullScreen()) ChooseScreenMode(GetScreenFrame(), true);
}

float ReadScreenBrightnessSetting()
{
    const COptionsFile& Options = GetOptionsFile();
    const float Brightness = HalReadIniFloat(Options.GetFile(), Options.GetSection(), "Screen Brightness", 1.0f);
    if (!std::isfinite(Brightness)) return 1.0f;
    return std::clamp(Brightness, 0.0f, 4.0f);
}
