// CScreenFrame: the frame over the video surface, its lock, drawing on it and the list of changed rectangles. How a
// picture is handed to the display, the brightness and fades, and the mode choice stand in files of their own
// (ScreenFramePresent.cpp, ScreenFrameFades.cpp, ScreenMode.cpp).
#include "shell/ScreenFrame.h"

#include "blit/BlitNormal.h"
#include "blit/BlitNormalWithGammaCorrection.h"
#include "blit/BlitType.h"
#include "blit/Pixels.h"
#include "foundation/Debug.h"
#include "frames/Color.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cstring>

// Wraps an SDL surface as a frame and records which parts of it have to reach the display.
// AttachSurface takes over the surface's size, depth and pitch; drawing calls then borrow its
// pixels through a CScreenLock, which locks only when no lock is held. Blits with a destination
// rectangle and fills also list their area, which AddDirtyRect clips and InsertDirtyRect splits
// into pieces that do not overlap. UpdateScreen ends a picture: it unlocks, has the listed areas
// compared and presented, and starts an empty list.
IMPLEMENT_CLASS_INFO(CScreenFrame, CFrame, 1.0f)

namespace
{
CScreenFrame* g_pScreenFrame = nullptr;
// Cleared together with the shared frame, so a frame created later starts with no mode set.
int g_bScreenModeSet = 0;
} // namespace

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
    // Only the shared frame resets the globals; another CScreenFrame can be destroyed without
    // disturbing them.
    if (g_pScreenFrame == this)
    {
        g_pScreenFrame = nullptr;
        g_bScreenModeSet = 0;
    }
}

void CScreenFrame::AttachSurface(SDL_Surface* pSurface, SDL_Surface* pDisplay)
{
    // Has to come first, while m_pSurface still names the surface that was locked.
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
    // The pitch is turned from bytes into pixels: 1600 bytes at 2 bytes a pixel make 800.
    InitGeometry(Bpp ? pSurface->pitch / Bpp : 0, true);
    // A 5-6-5 green mask, 0x07E0, has six bits set; a 5-5-5 one, 0x03E0, has five.
    m_bSurface555 = Bpp == 2 && std::popcount(static_cast<u32>(pSurface->format->Gmask)) != 6;
    ResetShownCopy();
}

bool CScreenFrame::MustLock() const
{
    return m_pSurface && SDL_MUSTLOCK(m_pSurface);
}

void CScreenFrame::LockSurface()
{
    // A buffer already present is either a held lock or pixels of the frame's own; the latter
    // leave m_bLocked false, so UnlockSurface does not drop them. Locks are not counted: a single
    // unlock ends them.
    if (m_pBuffer || !m_pSurface) return;
    // A failed lock is not reported. m_pBuffer stays null, and the drawing calls find out through
    // HasPixels.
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
        // The SDL_Rect sizes are cast to unsigned 16 bits, so clipping comes first: -20 to 50
        // becomes 0 with width 50, and an area wholly outside returns before a negative width
        // could wrap.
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
        // Gives a caller that held the lock its pixels back, with m_pBuffer read again from the
        // surface.
        if (bWasLocked) LockSurface();
        return;
    }
    // Blending needs the pixels underneath. A frame without a surface but with a buffer of its own
    // comes here too.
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

// Without pixels the answer is 0, which cannot be told from a real pixel of that value.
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
    // Zeroing also ends the free chain, since the loop does not set the last node's link.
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
    // On an 800x600 surface, (790, 590)-(900, 700) becomes (790, 590)-(800, 600).
    Rect.left = std::max(Rect.left, 0);
    Rect.top = std::max(Rect.top, 0);
    Rect.right = std::min(Rect.right, static_cast<int>(m_Width));
    Rect.bottom = std::min(Rect.bottom, static_cast<int>(m_Height));
    if (Rect.right <= Rect.left || Rect.bottom <= Rect.top) return;
    InsertDirtyRect(Rect);
}

// Keeps the used list free of overlaps. When the rectangle meets a listed one, only its parts
// outside that one go in, each by a recursive call because it may meet further nodes. A rectangle
// wholly covered by a listed one adds nothing.
void CScreenFrame::InsertDirtyRect(const CRect& Rect)
{
    // A full count is itself the overflow mark that UpdateScreen tests, so nothing more has to be
    // stored.
    if (m_NumNodes >= kMaxUpdateRects) return;
    if (Rect.Width() <= 0 || Rect.Height() <= 0) return;
    for (const SNode* pNode = m_pUsed; pNode; pNode = pNode->pNext)
    {
        const int NodeRight = pNode->x + pNode->w, NodeBottom = pNode->y + pNode->h;
        if (pNode->x < Rect.right && Rect.left < NodeRight && pNode->y < Rect.bottom && Rect.top < NodeBottom)
        {
            // The left and right parts span only the shared rows, the upper and lower ones the
            // full width. With (10, 10)-(20, 20) listed, adding (5, 5)-(25, 15) shares rows 10 to
            // 15 and leaves (5, 10)-(10, 15), (20, 10)-(25, 15) and (5, 5)-(25, 10).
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
    // Stops at the first node that is not higher up, which keeps the list sorted by top; among
    // equal tops the newest comes first.
    while (*ppLink && (*ppLink)->y < Rect.top)
        ppLink = &(*ppLink)->pNext;
    pNew->pNext = *ppLink;
    *ppLink = pNew;
    ++m_NumNodes;
}

// Writes at most Max entries without reporting how many; GetNumDirtyRects gives the count.
void CScreenFrame::GetDirtyRects(CRect* pOut, u32 Max) const
{
    u32 i = 0;
    for (const SNode* pNode = m_pUsed; pNode && i < Max; pNode = pNode->pNext, ++i)
        pOut[i].Set(pNode->x, pNode->y, pNode->x + pNode->w, pNode->y + pNode->h);
}

int CScreenFrame::UpdateScreen()
{
    if (m_NumNodes == 0) return 0;
    if (m_pSurface)
    {
        // Ends even a lock the caller still holds and does not take it again, because SDL must not
        // update a locked surface.
        UnlockSurface();
        // At 100 nodes later rectangles may have been dropped, so the list can no longer be relied
        // on to cover the picture, and one rectangle of the whole surface replaces it.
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
    // Tells that something was listed, even if no pixel differed or there is no surface.
    return 1;
}

int UpdateScreen()
{
    // Asks first so that updating does not create a frame; AddDirtyRect below does create one.
    return IsScreenFrameCreated() ? GetScreenFrame()->UpdateScreen() : 0;
}

void AddDirtyRect(const CRect& Rect)
{
    GetScreenFrame()->AddDirtyRect(Rect);
}
