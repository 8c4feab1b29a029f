// CScreenFrame: the frame over the video surface, the update list, the mode choice, brightness and fades.
#include "shell/ScreenFrame.h"

#include "blit/BlitNormal.h"
#include "blit/BlitNormalWithGammaCorrection.h"
#include "blit/BlitType.h"
#include "foundation/Debug.h"
#include "frames/Color.h"
#include "platform/HalSettings.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>

IMPLEMENT_CLASS_INFO(CScreenFrame, CFrame, 1.0f)

namespace
{
CScreenFrame* g_pScreenFrame = nullptr;
int g_bScreenModeSet = 0;
CScreenFrame::UpdateFunction g_pUpdateFunction = nullptr;
} // namespace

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

void CScreenFrame::AttachSurface(SDL_Surface* pSurface)
{
    UnlockSurface();
    FreeBuffers();
    m_pSurface = pSurface;
    if (!pSurface) return;
    const int Bpp = pSurface->format->BytesPerPixel;
    m_Width = static_cast<u16>(pSurface->w);
    m_Height = static_cast<u16>(pSurface->h);
    SetBitDepth(pSurface->format->BitsPerPixel);
    InitGeometry(Bpp ? pSurface->pitch / Bpp : 0, true);
    m_bSurface555 = Bpp == 2 && std::popcount(static_cast<u32>(pSurface->format->Gmask)) != 6;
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
    CBlitType* pType = ChooseScreenBlitType(pBlitType, m_Gamma, m_FadeLevel, m_bSurface555);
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

int CScreenFrame::UpdateScreen()
{
    if (m_NumNodes == 0) return 0;
    if (m_pSurface)
    {
        UnlockSurface();
        if (g_pUpdateFunction)
        {
            CRect Rects[kMaxUpdateRects];
            GetDirtyRects(Rects, kMaxUpdateRects);
            g_pUpdateFunction(m_pSurface, m_NumNodes < kMaxUpdateRects ? static_cast<int>(m_NumNodes) : 0, Rects);
        }
        else if (m_NumNodes < kMaxUpdateRects)
        {
            SDL_Rect Rects[kMaxUpdateRects];
            int Count = 0;
            for (const SNode* pNode = m_pUsed; pNode; pNode = pNode->pNext)
                Rects[Count++] = SDL_Rect{pNode->x, pNode->y, pNode->w, pNode->h};
            SDL_UpdateRects(m_pSurface, Count, Rects);
        }
        else
        {
            SDL_Flip(m_pSurface);
        }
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
    Uint32 Last = SDL_GetTicks();
    while (m_FadeState != kFadeIdle)
    {
        const Uint32 Now = SDL_GetTicks();
        FadeStep(static_cast<float>(Now - Last) * 0.001f);
        Last = Now;
        CRect Dest(0, 0, m_pSnapshot->GetWidth(), m_pSnapshot->GetHeight());
        Blit(m_pSnapshot, nullptr, &Dest, &GetBlitNormal());
        UpdateScreen();
    }
}

namespace
{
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
    if (pOld && pOld == SDL_GetVideoSurface() && BitDepthValue == pScreen->GetBitDepth() &&
        Width == static_cast<int>(pScreen->GetWidth()) && Height == static_cast<int>(pScreen->GetHeight()) &&
        ((pOld->flags & SDL_FULLSCREEN) != 0) == pScreen->IsFullScreen())
        return true;
    if (Width <= 0 || Height <= 0 || Width > 0x7FFF || Height > 0x7FFF) return false;
    CountFullScreenModes();
    SDL_WM_SetCaption("Tavolin: Umbervale", "tavolin");
    // Without character translation every typed character would reach the keyboard state as 0.
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(500, 30);
    pScreen->AttachSurface(nullptr);
    SDL_Surface* pSurface =
        SDL_SetVideoMode(Width, Height, BitDepthValue, pScreen->IsFullScreen() ? SDL_FULLSCREEN : SDL_SWSURFACE);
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
    if (pSurface->format->BitsPerPixel == 8)
    {
        SDL_Color Grey[256];
        for (int i = 0; i < 256; ++i)
            Grey[i].r = Grey[i].g = Grey[i].b = static_cast<Uint8>(i);
        SDL_SetPalette(pSurface, SDL_LOGPAL | SDL_PHYSPAL, Grey, 0, 256);
    }
    pScreen->AttachSurface(pSurface);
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
